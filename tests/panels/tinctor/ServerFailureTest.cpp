// A print server that fails or misbehaves after the connect, against simulated servers of the tests'
// own (in process on virtual time, and over loopback): a colour walk that fails part way, a
// connection that goes at any step (told as lost, or as a server that stopped answering, never as
// one that could not be reached), answers that can't be read, a device-link search over too many
// options, a refused or unsendable colour-profile login, a server without colour keys, a feature
// list that can't be read. Each ends the refresh with its error and leaves no list that looks
// complete.
#include "DeviceLinkList.h"
#include "ExpertColorFeatures.h"
#include "TinctorBIDIItem.h"
#include "TinctorBIDIItemList.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorProgressHandler.h"
#include "TinctorServerData.h"
#include "TinctorServerSupport.h"
#include "TinctorTestSupport.h"

#include "ServerLogin.h"
#include "ServerTestSupport.h"

#include "CFText.h"
#include "LyrTestSupport.h"
#include "PPDParseSupport.h"
#include "PanelDialog.h"

#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPD.h"

#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using lyrica::sim::FaultAction;
using tinctor_test::ColourKey;
using tinctor_test::Popup;
using tinctor_test::ServerSpec;

// The PPD's own popups beside the server's: a feature the server also offers, the output profile,
// a custom RGB setting the server never supplies.
std::string PPDControls(const std::string& extra = "")
{
    return tinctor_test::ColorMode() + Popup("*QvPureBlack", {"OFF", "ON"}, "OFF") +
           Popup("*QvOutProfile", {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain"}, "Plain") +
           Popup("*QvRGBOtherGamma", {"G18", "G22"}, "G22") + extra;
}

const char kDeviceLinks[] = "*%QalSpecialOption *DeviceLink: True\n";

// The fixture a ServerSpec describes, its server reached over the loopback server program.
std::string LoopbackFixture(const ServerSpec& spec)
{
    std::string xml = tinctor_test::FixtureXML(spec);
    const std::string hosts = "<key>Hosts</key>";
    return xml.replace(xml.find(hosts), 0, "<key>Transport</key><string>Loopback</string>");
}

// The "Bidi" popups of the model's colour roll-down.
std::vector<std::string> ServerPopups(QalPPD& ppd)
{
    std::vector<std::string> keywords;
    auto* rollDown = dynamic_cast<PPDXRollDown*>(ppd.GetGroups()->Find("JxTinctor", true));
    PPDXControls* controls = rollDown ? rollDown->Controls() : nullptr;
    CNTL_TYPE kind = kNoControl;
    for (PPDXControl* control = controls ? controls->First(kind) : nullptr; control; control = controls->Next(kind))
        if (isBidiKeyword(control->Keyword())) keywords.push_back(control->Keyword());
    return keywords;
}

class ServerFailureTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(tinctor_test::TinctorBundle(), nullptr); }

    std::unique_ptr<QalPPD> Parse(const std::string& controls = PPDControls())
    {
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        auto ppd = panel_test::ParsePPD(mDir, "Color" + std::to_string(++mFiles) + ".ppd", tinctor_test::MakePPD(parts));
        EXPECT_NE(ppd, nullptr);
        return ppd;
    }

    // A refresh from the server on a worker while virtual time moves for the answers a fault rule
    // holds back, reporting to the log's window; the features keep the result.
    std::unique_ptr<ExpertColorFeatures> Refresh(QalPPD& ppd, tinctor_test::EventLog& log)
    {
        TinctorProgressHandler handler(log.window(), nullptr);
        log.Listen();
        auto features = std::make_unique<ExpertColorFeatures>(&ppd, true, "colour.test", false, false, &handler);
        servertest::RunWaitingOnClock([&] { features->refreshFeatures(); });
        features->setProgressHandler(nullptr);
        toolbox::RunUntilIdle();
        return features;
    }

    static std::vector<std::string> Errors(const tinctor_test::EventLog& log)
    {
        std::vector<std::string> errors;
        for (const std::string& event : log.events())
            if (event.rfind("error", 0) == 0) errors.push_back(event);
        return errors;
    }

    panel_test::ToolboxScope mToolbox;
    tinctor_test::ServerScope mServer;
    testsupport::TempDir mDir;
    int mFiles = 0;
};

// ---- The colour walk ----------------------------------------------------------------------------

// The connection fails at the second call of the walk's key or option steps: the run ends with the
// failed connection's error (a silent server one that stopped answering, else a lost connection),
// reported, and the model gets none of the server's popups.
TEST_F(ServerFailureTest, AWalkThatFailsPartWayEndsTheRunWithItsError)
{
    const FaultAction actions[] = {FaultAction::Drop, FaultAction::Reset, FaultAction::Silence,
                                   FaultAction::CloseAfter};
    for (bool loopback : {false, true}) {
        for (const char* call : {"CLDF_getNextValue", "CLDF_setNextKey"}) {
            for (FaultAction action : actions) {
                // Over loopback a silent server costs the frameworks' whole time cap in real time; the
                // server suite has that case with a short cap.
                if (loopback && action == FaultAction::Silence) continue;
                SCOPED_TRACE(std::string(loopback ? "loopback " : "in process ") + call + " action " +
                             std::to_string(int(action)));
                std::string error;
                ASSERT_TRUE(lyrica::sim::LoadFixtureData(
                    loopback ? LoopbackFixture(ServerSpec()) : tinctor_test::FixtureXML(ServerSpec()), &error))
                    << error;
                lyrtest::AddRule(action, call, "", 2);
                auto ppd = Parse();
                tinctor_test::EventLog log;
                auto features = Refresh(*ppd, log);
                const unsigned long lost =
                    action == FaultAction::Silence ? kTinctorServerSilentErr : kTinctorConnLostErr;
                EXPECT_EQ(features->getTinctorErr(), lost);
                EXPECT_EQ(features->getExpertColorFeatures(), nullptr);
                EXPECT_EQ(Errors(log), std::vector<std::string>{"error " + std::to_string(lost) + " code 0"});
                EXPECT_TRUE(ServerPopups(*ppd).empty());
                lyrica::sim::ClearFaultRules();
            }
        }
    }
}

// A feature list that can't be read (dropped, beyond the bounds, a count the answer does not hold)
// is the run's error, told as a server that could not be read, never an empty list whose next read
// fails as "no device name"; the summary and the job then carry the PPD's own features.
TEST_F(ServerFailureTest, AFeatureListThatCantBeReadEndsTheRun)
{
    const struct
    {
        FaultAction action;
        unsigned long error;
    } cases[] = {
        {FaultAction::Drop, kTinctorConnLostErr},
        {FaultAction::Oversize, kTinctorGeneralErr},
        {FaultAction::Count, kTinctorGeneralErr},
    };
    for (bool loopback : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(loopback ? "loopback " : "in process ") + "action " + std::to_string(int(c.action)));
            std::string error;
            ASSERT_TRUE(lyrica::sim::LoadFixtureData(
                loopback ? LoopbackFixture(ServerSpec()) : tinctor_test::FixtureXML(ServerSpec()), &error))
                << error;
            lyrica::sim::FaultRule rule;
            rule.call = "FEAT_getFeatureList";
            rule.action = c.action;
            rule.count = 1000;
            lyrica::sim::AddFaultRule(rule);
            auto ppd = Parse();
            tinctor_test::EventLog log;
            auto features = Refresh(*ppd, log);
            EXPECT_EQ(features->getTinctorErr(), c.error);
            EXPECT_EQ(Errors(log), std::vector<std::string>{"error " + std::to_string(c.error) + " code 0"});
            EXPECT_EQ(servertest::ServerTest::Args("DEV_getPrettyDeviceNameList").size(), 0u);
            EXPECT_NE(dynamic_cast<TinctorPPDItemList*>(features->JobFeatures()), nullptr);
            EXPECT_EQ(features->getTinctorErr(), c.error) << "kept for the pane to tell";
            lyrica::sim::ClearFaultRules();
            lyrica::sim::ClearJournal();
        }
    }
}

// ---- Device links -------------------------------------------------------------------------------

// A key of n options, each a profile of the server's.
ColourKey Options(const std::string& key, int n, ServerSpec& spec, const std::string& prefix)
{
    ColourKey options{key, n ? prefix + "1" : "", {}};
    for (int i = 1; i <= n; ++i) {
        options.values.push_back(prefix + std::to_string(i));
        spec.profiles[options.values.back()] = "P-" + options.values.back();
    }
    return options;
}

// Three server calls a pair of options: at most 4096 pairs a run, over both link types; a search
// that would go beyond is the run's error and leaves no list.
TEST_F(ServerFailureTest, TheDeviceLinkSearchIsBounded)
{
    const struct
    {
        const char* name;
        int sources, simulations, outputs;
        unsigned long error;
        size_t queries;
    } cases[] = {
        {"exactly the bound", 63, 1, 64, kTinctorNoErr, 4096},
        {"one simulation more", 63, 2, 64, kTinctorInvalidItemsListErr, 4096},
        {"1024 options a key", 1024, 2, 1024, kTinctorInvalidItemsListErr, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSpec spec;
        spec.walk = {Options("*QvRGBOverride", c.sources, spec, "RGB "),
                     Options("*QvSimulation", c.simulations, spec, "CMYK "),
                     Options("*QvOutProfile", c.outputs, spec, "Out ")};
        spec.links = {{"P-RGB 1", "P-Out 1", "RGB 1 to Out 1"}};
        mServer.Load(spec);
        auto ppd = Parse(PPDControls(kDeviceLinks));
        tinctor_test::EventLog log;
        auto features = Refresh(*ppd, log);
        EXPECT_EQ(features->getTinctorErr(), c.error);
        EXPECT_EQ(servertest::ServerTest::Args("ICCM_doesDeviceLinkProfileExist").size(), c.queries);
        EXPECT_EQ(servertest::ServerTest::Args("COLR_closeSession").size(), 1u);
        auto* list = dynamic_cast<TinctorBIDIItemList*>(features->getExpertColorFeatures());
        if (c.error == kTinctorNoErr) {
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->getDeviceLinks(), nullptr);
            EXPECT_EQ(list->getDeviceLinks()->Count(), 1u);
            EXPECT_TRUE(Errors(log).empty());
        } else {
            EXPECT_EQ(list, nullptr);
            EXPECT_EQ(Errors(log), std::vector<std::string>{"error 15 code 0"});
        }
    }
}

// ---- Where the run broke ------------------------------------------------------------------------

// What the alert tells follows where the run broke: "could not be reached" only when the connect
// failed; a connection dropped at any later step (a query the server does not answer is no "no
// link") is a lost one, a request held to the time cap a server that stopped answering; a walk
// with a feature of no options, or an option or a default answered empty, gave an answer that
// can't be read.
// Each run ends with no list, the PPD's own features serving.
TEST_F(ServerFailureTest, TheErrorSaysWhereTheRunBroke)
{
    const struct
    {
        const char* call;
        FaultAction action;
        int occurrence;
        unsigned long error;
        const char* text;
    } cases[] = {
        {"INIT_connect", FaultAction::Refuse, 0, kTinctorConnErr, "The print server could not be reached."},
        {"DEV_getPrettyDeviceNameList", FaultAction::Drop, 0, kTinctorConnLostErr, nullptr},
        {"CLDF_openSession", FaultAction::Drop, 0, kTinctorConnLostErr, nullptr},
        {"CLDF_getDefaultValue", FaultAction::Drop, 2, kTinctorConnLostErr, nullptr},
        {"COLR_openSession", FaultAction::Drop, 0, kTinctorConnLostErr, nullptr},
        {"ICCM_mapDescriptionToProfile", FaultAction::Drop, 2, kTinctorConnLostErr,
         "The connection to the print server was lost while the color settings were read."},
        {"ICCM_doesDeviceLinkProfileExist", FaultAction::Drop, 0, kTinctorConnLostErr, nullptr},
        {"CLDF_getNextValue", FaultAction::Hang, 3, kTinctorServerSilentErr,
         "The print server stopped answering while the color settings were read."},
        {"CLDF_getNextValue", FaultAction::Empty, 2, kTinctorInvalidItemsListErr, "The color settings are not usable."},
        {"CLDF_getDefaultValue", FaultAction::Empty, 2, kTinctorInvalidItemsListErr, nullptr},
        {"", FaultAction::Empty, 0, kTinctorInvalidItemsListErr, nullptr}, // a feature without options
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(*c.call ? c.call : "no options") + " action " + std::to_string(int(c.action)));
        ServerSpec spec;
        spec.profiles = {{"sRGB", "P1"}, {"Adobe RGB (1998)", "P2"}, {"Korvo RGB", "P3"}, {"Coated FOGRA39", "P4"},
                         {"SWOP Coated", "P5"}, {"Korvo Coated", "P6"}, {"Korvo Plain", "P7"}};
        if (!*c.call) spec.walk[1].values.clear();
        mServer.Load(spec);
        if (*c.call) lyrtest::AddRule(c.action, c.call, "", c.occurrence);
        auto ppd = Parse(PPDControls(kDeviceLinks));
        tinctor_test::EventLog log;
        auto features = Refresh(*ppd, log);
        EXPECT_EQ(features->getTinctorErr(), c.error);
        if (c.text) {
            EXPECT_EQ(panel_test::Adopt(TinctorErrors::TinctorErrorString(c.error)), c.text);
        }
        EXPECT_EQ(Errors(log), std::vector<std::string>{"error " + std::to_string(c.error) + " code 0"});
        EXPECT_EQ(features->getExpertColorFeatures(), nullptr);
        EXPECT_NE(dynamic_cast<TinctorPPDItemList*>(features->JobFeatures()), nullptr);
        EXPECT_TRUE(ServerPopups(*ppd).empty());
        lyrica::sim::ClearFaultRules();
    }
}

// ---- The colour-profile login -------------------------------------------------------------------

// The server takes only its guest: another account is refused and named (never the password), a
// setting Mac Roman can't carry is named and never sent; either is the run's error, as a session
// that does not open is.
TEST_F(ServerFailureTest, ARefusedOrUnsendableLoginIsTheRunsError)
{
    const struct
    {
        const char* name;
        const char* account;
        const char* password;
        unsigned long error;
        std::string detail;
        bool sent;
    } cases[] = {
        {"the guest", "GUEST", "", kTinctorNoErr, "<null>", true},
        {"refused", "M\u00fcller", "geheim-42", kTinctorSessionErr,
         "The print server refused the color-profile account \u201cM\u00fcller\u201d.", true},
        {"unsendable", "M\u00fcller", "geheim-42 \u2605", kTinctorSessionErr,
         "The color-profile login setting \u201cPassword\u201d has a character the print server can't take, "
         "so it was not sent.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string settings = mDir.file("login.plist");
        testsupport::WriteFile(settings,
                               servertest::TextDictionary({{"Account", c.account}, {"Password", c.password}}));
        testsupport::ScopedEnv environment(ServerLogin::kEnvironmentVariable, settings.c_str());
        lyrica::sim::ClearJournal();
        auto ppd = Parse(PPDControls(kDeviceLinks));
        tinctor_test::EventLog log;
        auto features = Refresh(*ppd, log);
        EXPECT_EQ(features->getTinctorErr(), c.error);
        EXPECT_EQ(panel_test::Text(features->getTinctorErrDetail()), c.detail);
        EXPECT_EQ(servertest::ServerTest::Args("COLR_openSession").size(), c.sent ? 1u : 0u);
        EXPECT_EQ(features->getExpertColorFeatures() != nullptr, c.error == kTinctorNoErr);
        if (c.error != kTinctorNoErr) {
            EXPECT_EQ(Errors(log), std::vector<std::string>{"error 14 code 0"});
        }
    }
}

// ---- No colour keys -----------------------------------------------------------------------------

// The PPD's custom RGB items are there whatever the server says: a server without a colour key of
// the panel's is told all the same.
TEST_F(ServerFailureTest, AServerWithoutColourKeysIsTold)
{
    for (const std::vector<ColourKey>& walk :
         {std::vector<ColourKey>{}, std::vector<ColourKey>{{"*QvUnknown", "A", {"A", "B"}}}}) {
        SCOPED_TRACE(walk.size());
        ServerSpec spec;
        spec.walk = walk;
        mServer.Load(spec);
        auto ppd = Parse();
        tinctor_test::EventLog log;
        auto features = Refresh(*ppd, log);
        EXPECT_EQ(features->getTinctorErr(), kTinctorNotSupportedErr);
        EXPECT_EQ(features->getExpertColorFeatures(), nullptr);
    }
}

} // namespace
