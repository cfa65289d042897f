// The colour panel's data: which PPDs it accepts, the colour mode in the PPD and in the
// print-settings ticket, the job-ticket entries and their order, long and empty feature texts, a
// commit while a refresh runs (it waits, at most 5 seconds), the summary lines, and the
// printer-address store.
#include "ExpertColorFeatures.h"
#include "TinctorData.h"
#include "TinctorItemList.h"
#include "TinctorTestSupport.h"

#include "CFText.h"
#include "LyrTestSupport.h"
#include "PrintSession.h"
#include "ServerTestSupport.h"
#include "TinctorServerSupport.h"

#include "PDE/PDEIdentity.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/Clock.h>
#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using panel_test::AtSite;
using panel_test::EntriesOf;
using tinctor_test::Boolean;
using tinctor_test::ColorMode;
using tinctor_test::Popup;
using tinctor_test::PopupWithCode;

// Holds one model, session and data at a time. Make replaces all three, so each call in a loop
// starts over with a new PPD file.
class DataTest : public ::testing::Test
{
protected:
    // Every test needs the built bundle, so a missing one stops the test before anything else
    // runs.
    void SetUp() override { ASSERT_NE(tinctor_test::TinctorBundle(), nullptr); }
    void TearDown() override
    {
        // The data goes before the session and model it was built over. Faults a test set are
        // cleared so they cannot reach the next test.
        mData.reset();
        mSession.reset();
        mPPD.reset();
        platform::printing::ClearFaults();
    }

    std::string Write(const tinctor_test::PPDParts& parts)
    {
        // Each write gets a new numbered file name, so no earlier PPD of the same test is
        // overwritten.
        std::string path = mDir.file("Color" + std::to_string(++mFiles) + ".ppd");
        EXPECT_TRUE(testsupport::WriteFile(path, tinctor_test::MakePPD(parts)));
        return path;
    }
    // The data over a PPD with these controls, its first run ended.
    TinctorData& Make(const std::string& controls, bool waitForRun = true)
    {
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        std::string path = Write(parts);
        mPPD = panel_test::ParsePPD(path);
        EXPECT_NE(mPPD, nullptr);
        mSession = std::make_unique<panel_test::Session>(path);
        mData = std::make_unique<TinctorData>(mSession->get(), mPPD.get());
        // With false the first run may still be busy, for tests that commit while it runs.
        if (waitForRun) WaitForRun();
        return *mData;
    }
    void WaitForRun()
    {
        // Polls the busy flag every millisecond, at most 10000 times on the real clock; with no
        // features it returns at once.
        for (int i = 0; i < 10000 && mData->Features() && mData->Features()->isBusy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::string> Summary()
    {
        std::vector<std::string> lines;
        // Reads at most 20 lines, each into fresh strings. A false return ends the summary without
        // adding a line.
        for (int i = 0; i < 20; ++i) {
            CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
            bool enabled = false;
            bool line = mData->GetSummaryLine(title, value, enabled);
            if (line) lines.push_back(panel_test::Text(title) + "=" + panel_test::Text(value));
            CFRelease(title);
            CFRelease(value);
            if (!line) break;
        }
        return lines;
    }
    std::string SelectedColorMode()
    {
        PPDXPopupControl* popup = mData->ColorModePopup();
        return popup && popup->GetValue() ? popup->ItemKeyword(popup->GetValue()) : "<none>";
    }

    testsupport::TempDir mDir;
    tinctor_test::HomeScope mHome;
    int mFiles = 0;
    std::unique_ptr<QalPPD> mPPD;
    std::unique_ptr<panel_test::Session> mSession;
    std::unique_ptr<TinctorData> mData;
};

// ---- Which PPDs -------------------------------------------------------------------------------

struct VerifyCase
{
    const char* name;
    tinctor_test::PPDParts parts;
    bool valid;
};

// Cases print as their names (the ctest names carry no bytes).
void PrintTo(const VerifyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the acceptance check below once for each case, on the DataTest fixture.
class VerifyTest : public DataTest, public ::testing::WithParamInterface<VerifyCase>
{
};

TEST_P(VerifyTest, AcceptsThePPDsWithTheColourFeaturesItNeeds)
{
    // The data is built directly rather than through Make, so no run is awaited. Validity and the
    // presence of features must agree with the case.
    std::string path = Write(GetParam().parts);
    mPPD = panel_test::ParsePPD(path);
    ASSERT_NE(mPPD, nullptr);
    mSession = std::make_unique<panel_test::Session>(path);
    mData = std::make_unique<TinctorData>(mSession->get(), mPPD.get());
    EXPECT_EQ(mData->IsValid(), GetParam().valid);
    EXPECT_EQ(mData->Features() != nullptr, GetParam().valid);
}

// A minimal expert feature, joined to colour modes to make a PPD acceptable.
const std::string kExpert = Popup("*QvSimulation", {"NONE", "SWOP"});
// The special option line that, in the cases below, lets an RGB item or a missing colour mode
// pass.
const std::string kTinctor = "*%QalSpecialOption *Tinctor: CTP\n";

// The defaults give the JxTinctor group on a property page, which accepted PPDs need.
tinctor_test::PPDParts Parts(const std::string& controls, const std::string& group = "JxTinctor", bool page = true)
{
    tinctor_test::PPDParts parts;
    parts.controls = controls;
    parts.group = group;
    parts.page = page;
    return parts;
}

// The cases show what acceptance requires. The colour mode needs more than one item and a
// grayscale one, and an RGB item is refused unless the Tinctor option is present. The Tinctor
// option also stands in for a missing colour mode. A scroll pane and the JxTinctor or JxColor
// group are required too.
INSTANTIATE_TEST_SUITE_P(
    PPDs, VerifyTest,
    ::testing::Values(
        VerifyCase{"GrayAndDefault", Parts(ColorMode({"CMYK", "GRAY", "QvColorModeDEF"}) + kExpert), true},
        VerifyCase{"GrayscaleAndExpert", Parts(ColorMode({"Expert", "Grayscale", "CMYK"}) + kExpert), true},
        VerifyCase{"JxColor", Parts(Popup("*QvColorMode", {"CMYK", "GRAY"}, "", "JxColor") +
                                        Popup("*QvSimulation", {"SWOP"}, "", "JxColor"),
                                    "JxColor"),
                   true},
        VerifyCase{"OneItem", Parts(ColorMode({"CMYK"}) + kExpert), false},
        VerifyCase{"NoGrayscale", Parts(ColorMode({"CMYK", "Expert"}) + kExpert), false},
        VerifyCase{"AnRGBItem", Parts(ColorMode({"CMYK", "RGB", "GRAY"}) + kExpert), false},
        VerifyCase{"AnRGBItemWithTinctor", Parts(ColorMode({"CMYK", "RGB", "GRAY"}) + kExpert + kTinctor), true},
        VerifyCase{"NoColorMode", Parts(kExpert), false},
        VerifyCase{"NoColorModeWithTinctor", Parts(kExpert + kTinctor), true},
        VerifyCase{"NoScrollPane", Parts(ColorMode() + kExpert, "JxTinctor", false), false},
        VerifyCase{"NoColourRollDown", Parts(ColorMode() + kExpert, "JxOther"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTest, AcceptedWithoutExpertFeaturesTheFeaturesCarryTheError)
{
    // Brightness is no expert feature, so the PPD is still accepted. The features then hold error
    // code 6 and build no pane features.
    TinctorData& data = Make(ColorMode() + Popup("*QvBrightness", {"Normal"}));
    EXPECT_TRUE(data.IsValid());
    EXPECT_EQ(data.Features()->getTinctorErr(), 6u);
    EXPECT_EQ(data.Features()->getPaneFeatures(), nullptr);
}

TEST_F(DataTest, WithoutAModelNothingIsBuilt)
{
    std::string path = Write(Parts(ColorMode() + kExpert));
    panel_test::Session session(path);
    // A null model leaves the data invalid with no features, and the summary has no line at all.
    TinctorData data(session.get(), nullptr);
    EXPECT_FALSE(data.IsValid());
    EXPECT_EQ(data.Features(), nullptr);
    CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
    bool enabled = false;
    EXPECT_FALSE(data.GetSummaryLine(title, value, enabled));
    CFRelease(title);
    CFRelease(value);
}

// ---- Colour mode ------------------------------------------------------------------------------

TEST_F(DataTest, SetColorModeSelectsTheModesItem)
{
    struct Case
    {
        std::vector<std::string> items;
        ColorModeValues mode;
        const char* selected;
    } cases[] = {
        {{"QvColorModeDEF", "CMYK", "GRAY", "Expert"}, kColorModeCMYK, "CMYK"},
        {{"QvColorModeDEF", "CMYK", "GRAY", "Expert"}, kColorModeGrayscale, "GRAY"},
        {{"CMYK", "Grayscale"}, kColorModeGrayscale, "Grayscale"},
        {{"QvColorModeDEF", "CMYK", "GRAY", "Expert"}, kColorModeExpert, "Expert"},
        {{"CMYK", "GRAY", "QvColorModeDEF"}, kColorModeExpert, "CMYK"},
        {{"QvColorModeDEF", "CMYK", "GRAY"}, ColorModeValues(7), "QvColorModeDEF"},
    };
    // Each case makes a fresh PPD. GRAY and Grayscale both answer the grayscale mode. The expert
    // mode selects CMYK when there is no Expert item, and an unknown mode value 7 leaves
    // QvColorModeDEF selected.
    for (const Case& c : cases) {
        Make(ColorMode(c.items) + kExpert);
        mData->SetColorMode(c.mode);
        EXPECT_EQ(SelectedColorMode(), c.selected) << c.items.front() << " mode " << c.mode;
    }
}

TEST_F(DataTest, TheColorModeKeywordOfTheCurrentItem)
{
    TinctorData& data = Make(ColorMode() + kExpert);
    char keyword[256] = "untouched";
    // It returns 1 with the keyword copied when an item is selected. At value 0 it returns 0 and
    // leaves the buffer as it was, holding the earlier keyword.
    EXPECT_EQ(data.GetColorModeValueKeyword(keyword), 1);
    EXPECT_STREQ(keyword, "QvColorModeDEF");
    data.ColorModePopup()->SetValue(0);
    EXPECT_EQ(data.GetColorModeValueKeyword(keyword), 0);
    EXPECT_STREQ(keyword, "QvColorModeDEF");
    EXPECT_STREQ(data.CMYKKey(), "CMYK");
    EXPECT_STREQ(data.GrayscaleKey(), "GRAY");
    EXPECT_STREQ(data.ExpertKey(), "Expert");
}

TEST_F(DataTest, TheColorModeItemIsWrittenOnceThePaneChoseAMode)
{
    TinctorData& data = Make(ColorMode() + kExpert);
    PrintSettingsTicket ticket(mSession->get());
    // The item's key is the client identifier with ".ColorMode" appended; it is created here, so
    // the test releases it.
    CFStringRef key = CreateClientIdentifier(CFSTR(".ColorMode"));
    EXPECT_EQ(data.SaveSettingsToJobTicket(&ticket, GetBundleID()), noErr);
    SInt32 value = 0;
    // A save before any SetColorModeValue call writes no colour-mode item.
    EXPECT_NE(ticket.GetInt(key, value), noErr) << "nothing before a choice";
    // The number given, 3 here, is what gets stored, not the title.
    data.SetColorModeValue(CFSTR("Grayscale"), 3);
    EXPECT_EQ(data.SaveSettingsToJobTicket(&ticket, GetBundleID()), noErr);
    EXPECT_EQ(ticket.GetInt(key, value), noErr);
    EXPECT_EQ(value, 3);
    ::Boolean locked = true;
    // The item must be written unlocked and under the bundle ID passed to the save.
    EXPECT_EQ(PMTicketGetLockedState(ticket.Ticket(), kPMTopLevel, kPMTopLevel, key, &locked), noErr);
    EXPECT_FALSE(locked);
    CFStringRef client = nullptr;
    EXPECT_EQ(PMTicketGetClientID(ticket.Ticket(), key, &client), noErr);
    EXPECT_EQ(panel_test::Text(client), panel_test::Text(GetBundleID()));
    // Makes the platform fail any set of this key, so the save must return that very status.
    platform::printing::FailTicketSets(key, kPMInvalidTicket);
    EXPECT_EQ(data.SaveSettingsToJobTicket(&ticket, GetBundleID()), kPMInvalidTicket) << "a failed set is told";
    CFRelease(key);
}

TEST_F(DataTest, TheColorModeItemIsTakenBackOnlyWhenItIsOneOfThePanes)
{
    struct Case
    {
        const char* name;
        std::optional<SInt32> item;
        int expected;
    } cases[] = {{"Grayscale", 3, 3}, {"Standard", 1, 1}, {"Unset", 0, 0},    {"TooLarge", 4, -1},
                 {"Negative", -1, -1}, {"Huge", 1 << 30, -1}, {"Missing", {}, -1}};
    // Only stored values 0 to 3 are taken back and restore with noErr. 4, negatives, a very large
    // number and a missing item fail the restore, and the value then reads -1.
    for (const Case& c : cases) {
        TinctorData& data = Make(ColorMode() + kExpert);
        CFStringRef key = CreateClientIdentifier(CFSTR(".ColorMode"));
        if (c.item) mSession->SetInt(kPMPrintSettingsTicketKey, panel_test::Text(key).c_str(), *c.item);
        // The session's own data under that key is not the ticket's item.
        CFNumberRef sessionValue = CFNumberCreate(nullptr, kCFNumberSInt32Type, &cases[0].expected);
        PMSessionSetDataInSession(mSession->get(), key, sessionValue);
        CFRelease(sessionValue);
        PrintSettingsTicket ticket(mSession->get());
        OSStatus status = data.RestoreSettingsFromJobTicket(&ticket);
        EXPECT_EQ(status == noErr, c.expected >= 0) << c.name;
        // 99 is none of the expected results, so the check sees whatever GetColorModeValue wrote.
        int value = 99;
        data.GetColorModeValue(value);
        EXPECT_EQ(value, c.expected) << c.name;
        CFRelease(key);
    }
}

// ---- Job-ticket entries -----------------------------------------------------------------------

TEST_F(DataTest, KeywordsFirstThenTheFeaturesThenTheSeparations)
{
    TinctorData& data = Make(tinctor_test::StandardControls());
    data.SetColorMode(kColorModeGrayscale);
    ASSERT_EQ(data.OutPostscriptData(mSession->jobTicket()), noErr);
    panel_test::Entries entries = EntriesOf(mSession->jobTicket());
    std::vector<int> sites;
    for (const auto& [site, bytes] : entries)
        sites.push_back(site);
    // Eight keyword entries at site -9 come first, then eight feature blocks at 81, then one entry
    // at 11.
    EXPECT_EQ(sites, (std::vector<int>{-9, -9, -9, -9, -9, -9, -9, -9, 81, 81, 81, 81, 81, 81, 81, 81, 11}));
    EXPECT_EQ(AtSite(entries, -9),
              (std::vector<std::string>{"*QvColorMode", "*QvBrightness", "*QvImageSmooth", "*QvSeparations",
                                        "*QvTrapping", "*QvSimulation", "*QvRGBOverride", "*QvSpotColors"}));
    std::vector<std::string> features = AtSite(entries, 81);
    std::vector<std::string> heads;
    for (const std::string& block : features)
        heads.push_back(block.substr(0, block.find('\n')));
    EXPECT_EQ(heads, (std::vector<std::string>{
                         "%%BeginFeature: *QvColorMode GRAY", "%%BeginFeature: *QvBrightness Normal",
                         "%%BeginFeature: *QvImageSmooth Auto", "%%BeginFeature: *QvSeparations False",
                         "%%BeginFeature: *QvTrapping False", "%%BeginFeature: *QvSimulation SWOP",
                         "%%BeginFeature: *QvRGBOverride sRGB", "%%BeginFeature: *QvSpotColors ON"}));
    ASSERT_EQ(AtSite(entries, 11).size(), 1u);
    // The single entry at 11 is byte for byte the fourth feature block, the *QvSeparations one.
    EXPECT_EQ(AtSite(entries, 11)[0], features[3]);
}

TEST_F(DataTest, WithoutAColorModeTheFirstFeatureIsAPanes)
{
    // No colour-mode popup, accepted through the Tinctor option. The keyword list then starts with
    // brightness, and nothing goes to site 11.
    TinctorData& data = Make(Popup("*QvBrightness", {"Normal"}) + kExpert + kTinctor);
    ASSERT_TRUE(data.IsValid());
    ASSERT_EQ(data.OutPostscriptData(mSession->jobTicket()), noErr);
    panel_test::Entries entries = EntriesOf(mSession->jobTicket());
    EXPECT_EQ(AtSite(entries, -9), (std::vector<std::string>{"*QvBrightness", "*QvSimulation"}));
    ASSERT_FALSE(AtSite(entries, 81).empty());
    EXPECT_EQ(AtSite(entries, 81)[0].rfind("%%BeginFeature: *QvBrightness", 0), 0u);
    EXPECT_TRUE(AtSite(entries, 11).empty());
}

TEST_F(DataTest, AnExpertItemWithNothingToWriteIsPassedOverKeywordAndAll)
{
    // *QvRGBOverride is declared with no options and a default naming none of them.
    TinctorData& data = Make(ColorMode() + Popup("*QvSimulation", {"NONE", "SWOP"}) +
                             Popup("*QvRGBOverride", {}, "Missing") + Popup("*QvSpotColors", {"OFF", "ON"}) +
                             Boolean("*QvSeparations"));
    // A popup without options has no current item: no feature block. (A default that names none
    // of its options is no way there: the popup starts on its first.)
    ASSERT_EQ(data.Features()->getExpertColorFeatures()->findByKeyword("*QvRGBOverride")->getFeaturePostScript(nullptr, 0),
              0);
    ASSERT_EQ(data.OutPostscriptData(mSession->jobTicket()), noErr);
    panel_test::Entries entries = EntriesOf(mSession->jobTicket());
    // The keyword entries here are not in the order the controls were declared.
    EXPECT_EQ(AtSite(entries, -9),
              (std::vector<std::string>{"*QvColorMode", "*QvSeparations", "*QvSimulation", "*QvSpotColors"}))
        << "no keyword entry for it either, so the printer's own code for it still goes";
    std::vector<std::string> features = AtSite(entries, 81);
    ASSERT_EQ(features.size(), 4u);
    EXPECT_EQ(features[2].rfind("%%BeginFeature: *QvSimulation", 0), 0u);
    EXPECT_EQ(features[3].rfind("%%BeginFeature: *QvSpotColors", 0), 0u) << "the items after it still go";
    EXPECT_EQ(AtSite(entries, 11).size(), 1u);
}

TEST_F(DataTest, LongExpertTextsGoOutWhole)
{
    // The feature block's length is the code's plus a fixed frame.
    auto ppdWithCode = [](size_t length) {
        std::string code;
        for (size_t i = 0; i < length; ++i)
            code += (i % 60 == 59) ? '\n' : 'x';
        return ColorMode() + PopupWithCode("*QvSimulation", {{"SWOP", code}}) + "*End\n";
    };
    Make(ppdWithCode(100));
    // The frame is measured once: with 100 bytes of code the block is minus the result long, so
    // the frame is that length less 100.
    int frame = mData->Features()->getExpertColorFeatures()->FirstItem()->getFeaturePostScript(nullptr, 0);
    frame = -frame - 100;
    for (int total : {1024, 1025, 3000}) {
        // The code is total minus frame bytes long, so the simulation block is exactly total
        // bytes.
        Make(ppdWithCode(size_t(total - frame)));
        TinctorItem* item = mData->Features()->getExpertColorFeatures()->FirstItem();
        ASSERT_EQ(item->getFeaturePostScript(nullptr, 0), -total);
        ASSERT_EQ(mData->OutPostscriptData(mSession->jobTicket()), noErr);
        std::vector<std::string> features = AtSite(EntriesOf(mSession->jobTicket()), 81);
        // Two blocks: the colour mode's, then the simulation block, checked whole from its header
        // line to its 13-byte end line.
        ASSERT_EQ(features.size(), 2u);
        EXPECT_EQ(features[1].size(), size_t(total));
        EXPECT_EQ(features[1].rfind("%%BeginFeature: *QvSimulation SWOP\n", 0), 0u);
        EXPECT_EQ(features[1].substr(features[1].size() - 13), "%%EndFeature\n");
    }
}

// A commit right after the data was made, while its first refresh may still run. From the PPD no
// worker runs: every expert feature goes. From a server the commit's wait holds it for the run on
// the process clock, at most 5 seconds: a delayed server's run ends sooner and its features go; a hung
// one is ended and the PPD's go. Either way the summary says what the job carries.
TEST_F(DataTest, ACommitWhileARefreshRunsWaitsAtMostFiveSecondsThenWritesThePPDsExpertEntries)
{
    enum class Server { kNone, kDelayed, kHung };
    struct Case
    {
        const char* name;
        Server server;
        std::vector<std::string> keywords;
        std::vector<std::string> lines;
        double atLeast, below;
    } cases[] = {
        {"PPD",
         Server::kNone,
         {"*QvRGBOverride", "*QvSimulation", "*QvSpotColors"},
         {"QvRGBOverride title=sRGB name", "QvSimulation title=SWOP name", "QvSpotColors title=ON name"},
         0,
         0.001},
        {"DelayedServer",
         Server::kDelayed,
         {"*QvColorRendDict", "*QvOutProfile", "*QvRGBOverride", "*QvSimulation"},
         {"*QvColorRendDict=Photographic", "*QvOutProfile=Korvo Coated", "*QvRGBOverride=sRGB",
          "*QvSimulation=Coated FOGRA39"},
         2,
         5},
        {"HungServer",
         Server::kHung,
         {"*QvRGBOverride", "*QvSimulation", "*QvSpotColors"},
         {"QvRGBOverride title=sRGB name", "QvSimulation title=SWOP name", "QvSpotColors title=ON name"},
         5,
         20},
    };
    auto sorted = [](std::vector<std::string> texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Virtual time goes on before the server and data exist, so the delays and the wait run on
        // that clock. It goes off again after the data is dropped at the end of each case.
        platform::clock::UseVirtualTime(true);
        std::optional<tinctor_test::ServerScope> server;
        if (c.server != Server::kNone) {
            server.emplace();
            // Delayed: opening the server session takes 2 seconds. Hung: a hang rule is set on the
            // next-value call.
            if (c.server == Server::kDelayed) servertest::DelayBy("CLDF_openSession", 2);
            if (c.server == Server::kHung) lyrtest::AddRule(lyrica::sim::FaultAction::Hang, "CLDF_getNextValue", "", 1);
        }
        // The two-way flag is stored only when a server runs; with it the data starts busy,
        // without it not.
        mHome.Store("Korvo", "colour.test", c.server != Server::kNone);
        tinctor_test::RunHold hold;
        TinctorData& data = Make(tinctor_test::StandardControls(), false);
        EXPECT_EQ(data.Features()->isBusy(), c.server != Server::kNone);
        if (c.server == Server::kNone) {
            // With no server the hold must count no held run.
            EXPECT_EQ(hold.Held(), 0) << "no worker";
        }
        hold.Release();
        data.SetPrintModeTitle(CFSTR("Print Mode"));
        data.SetColorModeValue(CFSTR("Expert Color"), 2);
        OSStatus status = paramErr;
        // The time the commit took on the clock. The PPD case takes no time. The delayed server
        // takes at least its 2 seconds and stays under the 5-second cap. The hung server takes at
        // least the cap.
        const double waited =
            servertest::RunWaitingOnClock([&] {
                // The commit's wait, then what it writes.
                data.Features()->FinishForCommit();
                status = data.OutPostscriptData(mSession->jobTicket());
            });
        EXPECT_EQ(status, noErr);
        EXPECT_GE(waited, c.atLeast);
        EXPECT_LT(waited, c.below);
        EXPECT_FALSE(data.Features()->isBusy());
        panel_test::Entries entries = EntriesOf(mSession->jobTicket());
        std::vector<std::string> keywords = AtSite(entries, -9);
        // The first five keywords and blocks come from the non-expert controls and are the same in
        // every case. Only the rest differ, and they are compared sorted because their order is
        // not checked.
        keywords.erase(keywords.begin(), keywords.begin() + 5);
        EXPECT_EQ(sorted(keywords), c.keywords);
        EXPECT_EQ(AtSite(entries, 81).size(), 5 + c.keywords.size()) << "each with its feature";
        std::vector<std::string> lines = Summary();
        ASSERT_GE(lines.size(), 5u);
        // Server features read keyword=option, while PPD features read title=name.
        EXPECT_EQ(sorted(std::vector<std::string>(lines.begin() + 5, lines.end())), c.lines)
            << "the summary names what the job carries";
        // The data goes while the server scope still exists, then virtual time is turned off.
        mData.reset();
        platform::clock::UseVirtualTime(false);
    }
}

// ---- Summary ----------------------------------------------------------------------------------

TEST_F(DataTest, TheSummaryIsTheColorModeThePaneAndTheExpertLines)
{
    TinctorData& data = Make(ColorMode() + Popup("*QvBrightness", {"Normal"}) + Boolean("*QvTrapping") +
                             Popup("*QvSimulation", {"SWOP"}) + Popup("*QvRGBOverride", {"sRGB"}) +
                             Popup("*QvSpotColors", {"ON"}));
    // Before SetColorModeValue the summary is empty, even though expert lines exist.
    EXPECT_TRUE(Summary().empty()) << "no colour-mode line until the pane set it";
    data.SetPrintModeTitle(CFSTR("Print Mode"));
    data.SetColorModeValue(CFSTR("Grayscale"), 3);
    std::vector<std::string> expected{"Print Mode=Grayscale",           "QvBrightness title=Normal name",
                                      "QvTrapping title=Off",           "QvSimulation title=SWOP name",
                                      "QvRGBOverride title=sRGB name", "QvSpotColors title=ON name"};
    EXPECT_EQ(Summary(), expected);
    // Running the summary twice shows that a finished walk starts again at the first line.
    EXPECT_EQ(Summary(), expected) << "the next summary starts again with the colour mode";
}

// A walk that ended while nothing asked for the features (no pane, no commit) is taken when a
// summary starts: the summary names the server's features, as a commit then sends them.
TEST_F(DataTest, ASummaryAfterAWalkEndedNamesTheServersFeatures)
{
    // The server scope is local while the data is a fixture member, so the data must be reset
    // before the scope ends, as the last line does.
    tinctor_test::ServerScope server;
    mHome.Store("Korvo", "colour.test", true);
    TinctorData& data = Make(tinctor_test::StandardControls());
    ASSERT_FALSE(data.Features()->isBusy());
    data.SetPrintModeTitle(CFSTR("Print Mode"));
    data.SetColorModeValue(CFSTR("Expert Color"), 2);
    std::vector<std::string> lines = Summary();
    ASSERT_GE(lines.size(), 5u);
    // The first five lines are the colour mode and the non-expert items.
    lines.erase(lines.begin(), lines.begin() + 5);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"*QvColorRendDict=Photographic", "*QvOutProfile=Korvo Coated",
                                               "*QvRGBOverride=sRGB", "*QvSimulation=Coated FOGRA39"}));
    // The connection closes with the data, before the server goes.
    mData.reset();
}

TEST_F(DataTest, ASummaryCutShortLeavesTheNextCommitAndSummaryWhole)
{
    TinctorData& data = Make(tinctor_test::StandardControls());
    data.SetPrintModeTitle(CFSTR("Print Mode"));
    data.SetColorModeValue(CFSTR("Standard Color"), 1);
    CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
    bool enabled = false;
    // Six of the eight lines are read, leaving the walk midway.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(data.GetSummaryLine(title, value, enabled));
    CFRelease(title);
    CFRelease(value);
    ASSERT_EQ(data.OutPostscriptData(mSession->jobTicket()), noErr);
    EXPECT_EQ(AtSite(EntriesOf(mSession->jobTicket()), 81).size(), 8u) << "the commit walks every item";
    // After ResetSummary the next summary must again start at the colour mode and run to eight
    // lines.
    data.ResetSummary();
    std::vector<std::string> lines = Summary();
    ASSERT_EQ(lines.size(), 8u) << "a new summary starts at the colour mode";
    EXPECT_EQ(lines.front(), "Print Mode=Standard Color");
}

// ---- Printer-address store --------------------------------------------------------------------

TEST_F(DataTest, TheStoredAddressAndTwoWayFlagOfThePrinter)
{
    // The store's name is lowercase while the printer is "Korvo".
    mHome.Store("korvo", "10.1.2.3", true);
    TinctorData& data = Make(ColorMode() + kExpert);
    EXPECT_EQ(panel_test::Text(data.StoredAddress()), "10.1.2.3") << "names match without case";
    bool twoWay = false;
    EXPECT_EQ(panel_test::Text(data.GetLyricaPrinterAddress(data.PrinterName(), &twoWay)), "10.1.2.3");
    EXPECT_TRUE(twoWay);
    // Reloading the printer list keeps the address found before.
    EXPECT_TRUE(data.ResetLyricaPrinterList());
    EXPECT_EQ(panel_test::Text(data.StoredAddress()), "10.1.2.3") << "kept beyond the store object";
    // A look-up for another printer returns null and clears the stored address too.
    EXPECT_EQ(data.GetLyricaPrinterAddress(CFSTR("Other"), &twoWay), nullptr);
    EXPECT_EQ(data.StoredAddress(), nullptr);
}

TEST_F(DataTest, SettingTheAddressAndTheFlagSavesTheStore)
{
    TinctorData& data = Make(ColorMode() + kExpert);
    // A host name is taken; text with a semicolon and a command word is refused.
    CString address("printserver.example");
    EXPECT_TRUE(data.SetLyricaPrinterAddress(nullptr, &address, false));
    CString bad("10.0.0.1; rm");
    EXPECT_FALSE(data.SetLyricaPrinterAddress(nullptr, &bad, false)) << "the store takes only addresses";
    // The two-way flag is set after the address, then the list is reloaded and the stored entry
    // looked up.
    data.SetIPAddressEnabled(true);
    ASSERT_TRUE(data.ResetLyricaPrinterList());
    bool twoWay = false;
    EXPECT_EQ(panel_test::Text(data.GetLyricaPrinterAddress(CFSTR("Korvo"), &twoWay)), "printserver.example");
    EXPECT_TRUE(twoWay);
    // The store file is read back with Python's plistlib, apart from the code under test. It must
    // be a three-item array of name, address and flag.
    auto read = testsupport::RunPython(
        "import plistlib,sys\nprint(plistlib.load(open(sys.argv[1] if len(sys.argv)>1 else '" + mHome.path() +
        "/Library/Preferences/Qal.LyricaPrinter.plist','rb')))");
    EXPECT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, "['Korvo', 'printserver.example', True]\n");
}

} // namespace
