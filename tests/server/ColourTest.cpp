// Colour sessions: the colour-defaults walk into keyword containers (localized names, defaults,
// options, the key only naming reaches, the walk's bounds and failures), the colour-profile session
// and its login settings, profile ids and device links.
#include "ServerTestSupport.h"

#include "AsyncTicket.h"
#include "ColrSession.h"
#include "DeviceLinkHelper.h"
#include "KeywordContainer.h"
#include "Localization.h"
#include "ServerInfo.h"
#include "ServerLogin.h"
#include "Sonatina.h"
#include "TinctorSession.h"

#include <Platform/Clock.h>

using namespace servertest;

namespace {

class Colour : public ServerTest
{
protected:
    void TearDown() override
    {
        mConnection.reset();
        ServerTest::TearDown();
    }

    // Connects, takes the first device's display name and opens the localization session, as the
    // colour panel's worker does.
    void Connect(const char* host = "korvo.test")
    {
        mConnection = std::make_unique<Sonatina>(host, 0);
        ASSERT_TRUE(mConnection->ConnectToServer(false, false));
        ServerInfo* info = mConnection->GetServerInfoObject();
        ASSERT_TRUE(info && info->GetPrettyNames());
        mDevice = info->GetPrettyNameIndex(0);
        ASSERT_EQ(0, mConnection->GetLocalizationObject()->OpenSession(0));
        mConnection->GetLocalizationObject()->CacheStrings();
        lyrica::sim::ClearJournal();
    }

    // The colour-defaults session on the device, read.
    TinctorSession* Walk()
    {
        TinctorSession* session = mConnection->GetTinctorObject(mDevice.c_str());
        EXPECT_EQ(0, session->OpenSession(mDevice.c_str()));
        session->GetColorSettings();
        return session;
    }

    // The journal's text of the device name argument.
    std::string DeviceArg() const { return "device=\"" + mDevice + "\""; }

    std::unique_ptr<Sonatina> mConnection;
    std::string mDevice;
};

struct Option
{
    std::string name, localized, value;
    bool operator==(const Option& other) const
    {
        return name == other.name && localized == other.localized && value == other.value;
    }
};

struct Keyword
{
    std::string keyword, localized, defaultItem;
    std::vector<Option> options;
    bool operator==(const Keyword& other) const
    {
        return keyword == other.keyword && localized == other.localized && defaultItem == other.defaultItem &&
               options == other.options;
    }
};

void PrintTo(const Keyword& k, std::ostream* out)
{
    *out << k.keyword << " (" << k.localized << ") default " << k.defaultItem << ":";
    for (const Option& o : k.options)
        *out << " [" << o.name << "|" << o.localized << "|" << o.value << "]";
}

std::vector<Keyword> Keywords(const TinctorSession& session)
{
    std::vector<Keyword> keywords;
    for (auto entry = session.KeywordObjectBegin(); entry != session.KeywordObjectEnd(); ++entry) {
        const KeywordContainer& c = *entry->second;
        EXPECT_EQ(entry->first, c.GetKeyword());
        Keyword k{c.GetKeyword(), Text(c.GetLocalizedName()), c.GetDefaultItem(), {}};
        for (auto s = c.FirstSetting(); s != c.EndSetting(); ++s)
            k.options.push_back({(*s)->GetName(), Text((*s)->GetLocalizedName()), (*s)->GetValue()});
        EXPECT_EQ(int(k.options.size()), c.GetSettingsCount());
        keywords.push_back(k);
    }
    return keywords;
}

TEST_F(Colour, TheWalkReadsEachKeywordWithItsTranslationsInKeywordOrder)
{
    Connect();
    TinctorSession* session = Walk();
    EXPECT_EQ("Korvo C5000 Précis", MacRomanText(mDevice.c_str()));
    EXPECT_EQ(
        std::vector<std::string>{
            DeviceArg() +
            " reserved1=\"\" reserved2=\"\" reserved3=\"\" reserved4=\"\" version=2 ticket=NULL"},
        Args("CLDF_openSession"));
    EXPECT_EQ(
        (std::vector<Keyword>{
            {"*QvOutProfile",
             "*QvOutProfile",
             "Coated FOGRA39",
             {{"Coated FOGRA39", "Coated FOGRA39", "Coated FOGRA39"}, {"Uncoated", "Uncoated", "Uncoated"}}},
            {"*QvPureBlack", "Pure Black", "On", {{"On", "On", "On"}, {"Off", "Off", "Off"}}},
            {"*QvRGBOverride",
             "*QvRGBOverride",
             "sRGB IEC61966-2.1",
             {{"sRGB IEC61966-2.1", "sRGB IEC61966-2.1", "sRGB IEC61966-2.1"},
              {"Adobe RGB (1998)", "Adobe RGB (1998)", "Adobe RGB (1998)"},
              {"Unmapped", "Unmapped", "Unmapped"}}},
            {"*QvSimulation",
             "CMYK Simulation",
             "SWOP",
             {{"SWOP", "SWOP (US)", "SWOP"},
              {"Euroscale", "Euroscale", "Euroscale"},
              {"Aucune", "None", "Aucune"}}},
            // reached only by naming it: its own keyword as localized name, no options
            {"USEMIXEDMEDIA", "USEMIXEDMEDIA", "ON", {}},
        }),
        Keywords(*session));
    EXPECT_EQ(std::vector<std::string>{"key=\"USEMIXEDMEDIA\""}, Args("CLDF_setCurrentKey"));
    EXPECT_EQ("Pure Black", Text(session->GetKeywordObject("*QvPureBlack")->GetLocalizedName()));
    EXPECT_EQ(nullptr, session->GetKeywordObject("*QvPureBlackBidi"));
    EXPECT_EQ(nullptr, session->GetKeywordObject(nullptr));

    // A second walk finds no further key; the named key's container is replaced, the rest kept.
    KeywordContainer* kept = session->GetKeywordObject("*QvSimulation");
    session->GetColorSettings();
    EXPECT_NE(nullptr, session->GetKeywordObject("USEMIXEDMEDIA"));
    EXPECT_EQ(kept, session->GetKeywordObject("*QvSimulation"));
    EXPECT_EQ(5u, Keywords(*session).size());

    EXPECT_EQ(0, session->CloseSession());
    EXPECT_EQ(0, session->CloseSession());
    EXPECT_EQ(1u, Calls("CLDF_closeSession").size());
}

TEST_F(Colour, AFailingCallEndsTheWalkAndKeepsWhatWasRead)
{
    FailWith("CLDF_setNextKey", kLyricaErrNoValue, "", 3);
    FailWith("CLDF_getNextValue", kLyricaErrNoValue, "", 2);
    Connect();
    TinctorSession* session = Walk();
    std::vector<Keyword> keywords = Keywords(*session);
    ASSERT_EQ(3u, keywords.size()); // two keys, then the named one
    EXPECT_EQ("*QvRGBOverride", keywords[0].keyword);
    EXPECT_EQ(3u, keywords[0].options.size());
    EXPECT_EQ("*QvSimulation", keywords[1].keyword);
    EXPECT_EQ(1u, keywords[1].options.size()); // its second value failed
    EXPECT_EQ("USEMIXEDMEDIA", keywords[2].keyword);

    // A walk that can't start still asks for the named key; one that can't reach it has nothing.
    mConnection.reset();
    lyrica::sim::ClearFaultRules();
    FailWith("CLDF_setNextKey", kLyricaErrNoValue);
    FailWith("CLDF_getDefaultValue", kLyricaErrNoValue);
    Connect();
    EXPECT_TRUE(Keywords(*Walk()).empty());
}

// A server whose walk has more keys, and a key with more values, than the layer reads.
std::string LongWalkFixture(int keys, int values)
{
    std::string walk;
    char key[32];
    for (int k = 0; k < keys; ++k) {
        std::snprintf(key, sizeof key, "*Key%05d", k);
        walk += std::string("<dict><key>Key</key><string>") + key +
                "</string><key>Default</key><string>V0</string>";
        walk += "<key>Values</key><array>";
        for (int v = 0; v < (k == 0 ? values : 1); ++v)
            walk += "<string>V" + std::to_string(v) + "</string>";
        walk += "</array></dict>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
           "version=\"1.0\"><dict><key>Servers</key><array><dict>"
           "<key>Hosts</key><array><string>long.test</string></array><key>Devices</key><array><dict>"
           "<key>Name</key><string>Long</string><key>ColorDefaults</key><dict><key>Walk</key><array>" +
           walk + "</array></dict></dict></array></dict></array></dict></plist>";
}

TEST_F(Colour, TheWalkStopsAfter1024KeysAnd1024ValuesAKey)
{
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(LongWalkFixture(1030, 1030), &error)) << error;
    Connect("long.test");
    TinctorSession* session = Walk();
    std::vector<Keyword> keywords = Keywords(*session);
    ASSERT_EQ(1024u, keywords.size());
    EXPECT_EQ("*Key01023", keywords.back().keyword);
    EXPECT_EQ(1024u, keywords.front().options.size());
    EXPECT_EQ("V1023", keywords.front().options.back().name);
}

struct LoginCase
{
    const char* name;
    const char* environment; // the settings file KORVO_SERVER_LOGIN names (content), or null
    const char* bundleFile;  // the bundle's Resources/ServerLogin.plist (content), or null
    SInt32 status;           // of the open
    bool complains;          // one line on standard error
};

const std::string kOperator = TextDictionary({{"Account", "colour-operator"}, {"Password", "t0ner-Key"}});
const std::string kWrongPassword = TextDictionary({{"Account", "colour-operator"}, {"Password", "guess"}});
const std::string kNoPassword = TextDictionary({{"Account", "colour-operator"}});
const std::string kNotAList = "Account=colour-operator\nPassword=t0ner-Key\n";

class Login : public Colour, public ::testing::WithParamInterface<LoginCase>
{
};

TEST_P(Login, TheProfileSessionLogsInWithTheSettingsAndNeverRecordsThem)
{
    const LoginCase& c = GetParam();
    Entries resources;
    if (c.bundleFile) resources["ServerLogin.plist"] = c.bundleFile;
    TestBundle bundle(Entries{{"ServerLanguage", "de_DE"}}, resources);
    testsupport::TempDir dir;
    std::string settings = dir.file("login.plist");
    if (c.environment) testsupport::WriteFile(settings, c.environment);
    testsupport::ScopedEnv environment(ServerLogin::kEnvironmentVariable,
                                       c.environment ? settings.c_str() : nullptr);
    Connect();
    ColrSession* session = mConnection->GetColrObject(mDevice.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.status, session->OpenSession());
    std::string complaint = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.status == 0, session->IsOpen());
    EXPECT_EQ(
        std::vector<std::string>{DeviceArg() +
                                 " profileSet=\"CSET\" locale=\"de_DE\" client=\"MacSonatina\" ticket=NULL"},
        Args("COLR_openSession"));
    if (c.complains) {
        std::string file = c.environment ? settings : bundle.ResourcePath("ServerLogin.plist");
        EXPECT_NE(std::string::npos, complaint.find(file)) << complaint;
    } else {
        EXPECT_EQ("", complaint);
    }
    EXPECT_EQ(std::string::npos, complaint.find("t0ner-Key"));
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal()) {
        EXPECT_EQ(std::string::npos, entry.args.find("t0ner-Key"));
        EXPECT_EQ(std::string::npos, entry.args.find("colour-operator"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Login,
    ::testing::Values(
        LoginCase{"GuestWithoutSettings", nullptr, nullptr, 0, false},
        LoginCase{"FromTheEnvironment", kOperator.c_str(), nullptr, 0, false},
        LoginCase{"FromTheBundle", nullptr, kOperator.c_str(), 0, false},
        LoginCase{"TheEnvironmentWins", kWrongPassword.c_str(), kOperator.c_str(), kLyricaErrLoginRefused,
                  false},
        LoginCase{"AMissingPasswordIsEmpty", kNoPassword.c_str(), nullptr, kLyricaErrLoginRefused, false},
        LoginCase{"AnUnreadableFileGivesTheGuest", kNotAList.c_str(), kOperator.c_str(), 0, true},
        LoginCase{"AnUnreadableBundleFileGivesTheGuest", nullptr, kNotAList.c_str(), 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Colour, AnOpenProfileSessionClosesOnceAndABackgroundOpenEndsThroughIsDone)
{
    Connect();
    ColrSession* session = mConnection->GetColrObject(nullptr);
    delete session->OpenSessionAsync(mDevice.c_str());
    float progress = 0;
    SInt32 result = -1;
    EXPECT_TRUE(session->IsDone(&progress, &result));
    EXPECT_EQ(0, result);
    EXPECT_TRUE(session->IsOpen());
    EXPECT_EQ(0, session->OpenSession()); // an open session is closed before it opens again
    EXPECT_EQ(1u, Calls("COLR_closeSession").size());
    EXPECT_EQ(0u, Args("COLR_openSession")[1].find(DeviceArg()));
    EXPECT_EQ(0, session->CloseSession());
    EXPECT_EQ(0, session->CloseSession());
    mConnection.reset();
    EXPECT_EQ(2u, Calls("COLR_closeSession").size());
    EXPECT_TRUE(Calls("CLDF_closeSession").empty());
}

TEST_F(Colour, ProfileIdsAndDeviceLinksByDescription)
{
    Connect();
    ColrSession* session = mConnection->GetColrObject(mDevice.c_str());
    ASSERT_EQ(0, session->OpenSession());
    char id[256] = "old";
    EXPECT_TRUE(session->DescriptionToProfileID("sRGB IEC61966-2.1", id));
    EXPECT_STREQ("P-SRGB", id);
    EXPECT_FALSE(session->DescriptionToProfileID("Unmapped", id));
    EXPECT_STREQ("", id);

    char link[256] = "";
    CFStringRef localized = nullptr;
    ASSERT_TRUE(
        session->GetDeviceLinkNameByKeywords("sRGB IEC61966-2.1", "Coated FOGRA39", link, &localized));
    EXPECT_STREQ("sRGB to FOGRA39", link);
    EXPECT_EQ("sRGB for coated paper", Adopt(localized));
    EXPECT_EQ("source=\"P-SRGB\" target=\"P-FOGRA39\" intentMask=2147483647 ticket=NULL",
              Args("ICCM_doesDeviceLinkProfileExist").back());
    localized = CFSTR("untouched");
    EXPECT_FALSE(session->GetDeviceLinkNameByProfileID("P-FOGRA39", "P-SRGB", link, &localized));
    EXPECT_EQ(nullptr, localized);
    EXPECT_FALSE(session->GetDeviceLinkNameByKeywords("Unmapped", "Coated FOGRA39", link, &localized));
}

struct LinkCase
{
    const char* name;
    const char* sourceOption;
    const char* targetOption;
    bool found;
    const char* link;
    bool queried; // a device-link query was made
};

class DeviceLinks : public Colour, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(DeviceLinks, FindDeviceLinkMapsBothOptionsBeforeItAsks)
{
    const LinkCase& c = GetParam();
    Connect();
    TinctorSession* tinctor = Walk();
    ColrSession* colr = mConnection->GetColrObject(mDevice.c_str());
    ASSERT_EQ(0, colr->OpenSession());
    lyrica::sim::ClearJournal();
    DeviceLinkHelper helper(tinctor, colr);
    char link[256] = "";
    CFStringRef localized = nullptr;
    EXPECT_EQ(c.found, helper.FindDeviceLink("*QvRGBOverride", c.sourceOption, "*QvOutProfile",
                                             c.targetOption, link, &localized));
    if (c.found) {
        EXPECT_EQ(c.link, MacRomanText(link));
    }
    if (localized) CFRelease(localized);
    EXPECT_EQ(c.queried, !Calls("ICCM_doesDeviceLinkProfileExist").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceLinks,
    ::testing::Values(LinkCase{"Found", "sRGB IEC61966-2.1", "Coated FOGRA39", true, "sRGB to FOGRA39", true},
                      LinkCase{"NonAsciiName", "Adobe RGB (1998)", "Uncoated", true,
                               "Adobe RGB für Naturpapier", true},
                      LinkCase{"NoLinkBetweenThem", "sRGB IEC61966-2.1", "Uncoated", false, "", true},
                      LinkCase{"NoSuchSourceOption", "ProPhoto", "Coated FOGRA39", false, "", false},
                      LinkCase{"SourceWithoutProfile", "Unmapped", "Coated FOGRA39", false, "", false},
                      LinkCase{"NoSuchTargetOption", "sRGB IEC61966-2.1", "Glossy", false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
