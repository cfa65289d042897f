// Colour sessions: the colour-defaults walk into keyword containers in the server's order
// (localized names, defaults, options, the key only naming reaches, texts kept whole, the walk's
// bounds and failures), background opens and their tickets, the colour-profile session and its
// login settings (Mac Roman), profile ids and device links.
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

#include "LyrTestSupport.h"

#include <Platform/Clock.h>

using namespace servertest;

namespace {

// Base fixture for every test here: Connect fills mConnection and mDevice, and Walk, DeviceArg and
// the parameterised fixtures below all rely on both, so Connect has to run first in each test.
class Colour : public ServerTest
{
protected:
    void TearDown() override
    {
        // The connection goes before the base teardown, so closes that its sessions still owe
        // happen while the base fixture still stands. The profile-session test counts such a close
        // when it resets the connection.
        mConnection.reset();
        ServerTest::TearDown();
    }

    // Connects, takes the first device's display name and opens the localization session, as the
    // colour panel's worker does.
    void Connect(const char* host = "korvo.test", int timeout = 0)
    {
        // A timeout of 0 is the default for every test but the loopback one, which passes 2 so
        // that a silent server ends the walk as timed out.
        mConnection = std::make_unique<Sonatina>(host, timeout);
        ASSERT_TRUE(mConnection->ConnectToServer(false, false));
        ServerInfo* info = mConnection->GetServerInfoObject();
        ASSERT_TRUE(info && info->GetPrettyNames());
        // Every session in these tests is opened on this first device name. The journal
        // expectations are built from it through DeviceArg.
        mDevice = info->GetPrettyNameIndex(0);
        ASSERT_EQ(0, mConnection->GetLocalizationObject()->OpenSession(0));
        // The strings are cached before the journal is cleared, so the localization calls of the
        // connect never show up in what the tests count.
        mConnection->GetLocalizationObject()->CacheStrings();
        // From here on, Args and Calls see only the calls a test itself makes, so counts such as
        // one CLDF_openSession start from zero.
        lyrica::sim::ClearJournal();
    }

    // The colour-defaults session on the device, read; the walk's answer into status.
    TinctorSession* Walk(LyricaStatus expected = 0)
    {
        // The session is returned whatever the walk answers, so fault tests can still read which
        // keyword containers were kept after a failure.
        TinctorSession* session = mConnection->GetTinctorObject(mDevice.c_str());
        EXPECT_EQ(0, session->OpenSession(mDevice.c_str()));
        // GetColorSettings runs the whole walk and its status is checked against the expected one.
        // Failure cases pass their expected error here instead of 0.
        EXPECT_EQ(expected, session->GetColorSettings());
        return session;
    }

    // The journal's text of the device name argument.
    std::string DeviceArg() const { return "device=\"" + mDevice + "\""; }

    // Owned by the fixture and reset in TearDown. The loopback test resets it early to check that
    // its server stops.
    std::unique_ptr<Sonatina> mConnection;
    std::string mDevice;
};

// One option of a keyword as the tests compare it: its name, its localized name as plain text, and
// its value. Equality needs all three to match.
struct Option
{
    std::string name, localized, value;
    bool operator==(const Option& other) const
    {
        return name == other.name && localized == other.localized && value == other.value;
    }
};

// A keyword container flattened for comparison. Its options keep the container's own order, and
// equality compares them in that order.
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

// Googletest calls this to print Keyword values in failure messages. It gives a line such as
// "*QvPureBlack (Pure Black) default On: [On|On|On] [Off|Off|Off]".
void PrintTo(const Keyword& k, std::ostream* out)
{
    *out << k.keyword << " (" << k.localized << ") default " << k.defaultItem << ":";
    for (const Option& o : k.options)
        *out << " [" << o.name << "|" << o.localized << "|" << o.value << "]";
}

// Walks the session's keyword map in its iteration order, which the first test shows to be the
// server's walk order rather than sorted. It checks that each map key equals the container's own
// keyword, and that the settings count matches the options actually iterated.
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

// Checks the whole result of a successful walk on the default server: the open's arguments, each
// keyword with its translations and options, lookups by name, and what a second walk keeps or
// replaces.
TEST_F(Colour, TheWalkReadsEachKeywordWithItsTranslationsInTheServersOrder)
{
    Connect();
    TinctorSession* session = Walk();
    // The device name arrives as Mac Roman bytes, so it is compared only after MacRomanText
    // converts it.
    EXPECT_EQ("Korvo C5000 Précis", MacRomanText(mDevice.c_str()));
    EXPECT_EQ(
        std::vector<std::string>{
            DeviceArg() +
            " reserved1=\"\" reserved2=\"\" reserved3=\"\" reserved4=\"\" version=2 ticket=NULL"},
        Args("CLDF_openSession"));
    // A keyword without a translation keeps its own keyword as its localized name, as
    // *QvRGBOverride shows. An option's name and value can differ from its localized name, as
    // Aucune and None do.
    EXPECT_EQ(
        (std::vector<Keyword>{
            {"*QvSimulation",
             "CMYK Simulation",
             "SWOP",
             {{"SWOP", "SWOP (US)", "SWOP"},
              {"Euroscale", "Euroscale", "Euroscale"},
              {"Aucune", "None", "Aucune"}}},
            {"*QvRGBOverride",
             "*QvRGBOverride",
             "sRGB IEC61966-2.1",
             {{"sRGB IEC61966-2.1", "sRGB IEC61966-2.1", "sRGB IEC61966-2.1"},
              {"Adobe RGB (1998)", "Adobe RGB (1998)", "Adobe RGB (1998)"},
              {"Unmapped", "Unmapped", "Unmapped"}}},
            {"*QvOutProfile",
             "*QvOutProfile",
             "Coated FOGRA39",
             {{"Coated FOGRA39", "Coated FOGRA39", "Coated FOGRA39"}, {"Uncoated", "Uncoated", "Uncoated"}}},
            {"*QvPureBlack", "Pure Black", "On", {{"On", "On", "On"}, {"Off", "Off", "Off"}}},
            // reached only by naming it: its own keyword as localized name, no options
            {"USEMIXEDMEDIA", "USEMIXEDMEDIA", "ON", {}},
        }),
        Keywords(*session));
    // The walk asks for exactly one key by name, and only after the walked keys are read.
    EXPECT_EQ(std::vector<std::string>{"key=\"USEMIXEDMEDIA\""}, Args("CLDF_setCurrentKey"));
    EXPECT_EQ("Pure Black", Text(session->GetKeywordObject("*QvPureBlack")->GetLocalizedName()));
    // Lookup is by the whole name: a longer name that starts with a known keyword finds nothing,
    // and a null name gives null.
    EXPECT_EQ(nullptr, session->GetKeywordObject("*QvPureBlackBidi"));
    EXPECT_EQ(nullptr, session->GetKeywordObject(nullptr));

    // A second walk finds no further key; the named key's container is replaced in its first place,
    // the rest kept.
    KeywordContainer* kept = session->GetKeywordObject("*QvSimulation");
    KeywordContainer* named = session->GetKeywordObject("USEMIXEDMEDIA");
    const std::vector<Keyword> first = Keywords(*session);
    EXPECT_EQ(0, session->GetColorSettings());
    // The container for the named key is a new object after the second walk, while the walked
    // key's container keeps its address. The flattened contents of both walks are still equal.
    EXPECT_NE(named, session->GetKeywordObject("USEMIXEDMEDIA"));
    EXPECT_EQ(kept, session->GetKeywordObject("*QvSimulation"));
    EXPECT_EQ(first, Keywords(*session));

    EXPECT_EQ(0, session->CloseSession());
    // A second close still answers 0 but sends nothing, so the server sees only one close.
    EXPECT_EQ(0, session->CloseSession());
    EXPECT_EQ(1u, Calls("CLDF_closeSession").size());
}

// One row of the walk fault table. The fault rule hits the occurrence-th call, counting from 1, of
// the named call.
struct WalkFaultCase
{
    const char* name;
    const char* call;
    lyrica::sim::FaultAction action;
    LyricaStatus status; // the rule's, for FaultAction::Status
    // Counts only the named call. For example, CLDF_getNextValue is called once per option and
    // then once more to end each key. On this server the first key's three options take calls 1 to
    // 3 and its end is call 4, so call 5 is the first option of *QvRGBOverride.
    int occurrence;
    LyricaStatus walk;                 // the walk's answer
    std::vector<std::string> keywords; // read before it ended
    // Is true only in rows where the walk over the server's keys finished. Every row with a failed
    // walk has it false.
    bool namedKeyAsked;                // "USEMIXEDMEDIA"
};

class WalkFault : public Colour, public ::testing::WithParamInterface<WalkFaultCase>
{
};

// Only the end of the walk ends it quietly; any other failure is the walk's answer, and a key whose
// reading failed is not kept.
TEST_P(WalkFault, OnlyTheRealEndEndsTheWalkQuietly)
{
    const WalkFaultCase& c = GetParam();
    Connect();
    lyrica::sim::FaultRule rule;
    rule.call = c.call;
    rule.occurrence = c.occurrence;
    rule.action = c.action;
    rule.status = c.status;
    // The rule is added after Connect, so the connection and the localization session are made
    // without the fault.
    lyrica::sim::AddFaultRule(rule);
    TinctorSession* session = Walk(c.walk);
    std::vector<std::string> keywords;
    for (const Keyword& keyword : Keywords(*session))
        keywords.push_back(keyword.keyword);
    EXPECT_EQ(c.keywords, keywords);
    // CLDF_setCurrentKey shows up in the journal only when the walk went on to the named key.
    EXPECT_EQ(c.namedKeyAsked, !Calls("CLDF_setCurrentKey").empty());
}

using lyrica::sim::FaultAction;
// The first two keys in the server's walk order, which is what remains when the third
// CLDF_setNextKey fails.
const std::vector<std::string> kTwoKeys{"*QvSimulation", "*QvRGBOverride"};
// The four walked keys in walk order, without the named key. Rows that reach the named key but
// keep nothing for it expect this list.
const std::vector<std::string> kAllKeys{"*QvSimulation", "*QvRGBOverride", "*QvOutProfile", "*QvPureBlack"};

INSTANTIATE_TEST_SUITE_P(
    Table, WalkFault,
    ::testing::Values(
        WalkFaultCase{"NextKeyFails", "CLDF_setNextKey", FaultAction::Status, kLyricaErrNoValue, 3,
                      kLyricaErrNoValue, kTwoKeys, false},
        WalkFaultCase{"FirstNextKeyFails", "CLDF_setNextKey", FaultAction::Status, kLyricaErrNoValue, 1,
                      kLyricaErrNoValue, {}, false},
        WalkFaultCase{"NextValueFails", "CLDF_getNextValue", FaultAction::Status, kLyricaErrNoValue, 5,
                      kLyricaErrNoValue, {"*QvSimulation"}, false},
        WalkFaultCase{"NextValueDropped", "CLDF_getNextValue", FaultAction::Drop, 0, 2, kLyricaErrDisconnected,
                      {}, false},
        WalkFaultCase{"NextKeyDropped", "CLDF_setNextKey", FaultAction::Drop, 0, 2, kLyricaErrDisconnected,
                      {"*QvSimulation"}, false},
        WalkFaultCase{"DefaultFails", "CLDF_getDefaultValue", FaultAction::Status, kLyricaErrMalformedAnswer, 2,
                      kLyricaErrMalformedAnswer, {"*QvSimulation"}, false},
        WalkFaultCase{"KeyWithoutAName", "CLDF_getCurrentKey", FaultAction::Empty, 0, 1, kLyricaErrMalformedAnswer,
                      {}, false},
        // A key nobody could choose from, or an option without a name, is no answer to go by.
        WalkFaultCase{"KeyWithoutOptions", "CLDF_getNextValue", FaultAction::Status, kLyricaErrEndOfWalk, 5,
                      kLyricaErrMalformedAnswer, {"*QvSimulation"}, false},
        WalkFaultCase{"OptionAnsweredEmpty", "CLDF_getNextValue", FaultAction::Empty, 0, 2,
                      kLyricaErrMalformedAnswer, {}, false},
        // A walked key's default without a name is no more readable; the named key's tells nothing,
        // and nothing is kept for it.
        WalkFaultCase{"DefaultAnsweredEmpty", "CLDF_getDefaultValue", FaultAction::Empty, 0, 2,
                      kLyricaErrMalformedAnswer, {"*QvSimulation"}, false},
        WalkFaultCase{"NamedKeysDefaultAnsweredEmpty", "CLDF_getDefaultValue", FaultAction::Empty, 0, 5, 0,
                      kAllKeys, true},
        WalkFaultCase{"NamedKeyDropped", "CLDF_setCurrentKey", FaultAction::Drop, 0, 1, kLyricaErrDisconnected,
                      kAllKeys, true},
        // A server without the named key has simply none.
        WalkFaultCase{"NoNamedKey", "CLDF_setCurrentKey", FaultAction::Status, kLyricaErrNoValue, 1, 0, kAllKeys,
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// Like WalkFaultCase, but the occurrence is always the second call and the transport is a real
// loopback socket.
struct LoopbackFaultCase
{
    const char* name;
    const char* call;
    FaultAction action;
    LyricaStatus walk;
    std::vector<std::string> keywords;
};

class LoopbackWalkFault : public Colour, public ::testing::WithParamInterface<LoopbackFaultCase>
{
};

// Over the socket, in real time: a connection dropped, reset, closed mid-answer or silent (one time
// cap of 2 seconds) at the second call of the walk's steps ends the walk with that failure.
TEST_P(LoopbackWalkFault, AConnectionThatFailsMidWalkIsTheWalksAnswer)
{
    const LoopbackFaultCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Servers</key><array><dict>"
        "<key>Hosts</key><array><string>walk-loop.test</string></array><key>Transport</key><string>Loopback</string>"
        "<key>Devices</key><array><dict><key>Name</key><string>Loop</string><key>ColorDefaults</key><dict>"
        "<key>Walk</key><array><dict><key>Key</key><string>*QvSimulation</string><key>Default</key><string>A</string>"
        "<key>Values</key><array><string>A</string><string>B</string></array></dict><dict><key>Key</key>"
        "<string>*QvPureBlack</string><key>Default</key><string>On</string><key>Values</key><array>"
        "<string>On</string></array></dict></array></dict></dict></array></dict></array></dict></plist>",
        &error))
        << error;
    // The 2 is the time cap that turns FaultAction::Silence into kLyricaErrTimedOut in the table
    // below.
    Connect("walk-loop.test", 2);
    lyrica::sim::FaultRule rule;
    rule.call = c.call;
    rule.occurrence = 2;
    rule.action = c.action;
    // Only FaultAction::CloseAfter uses bytes. The other actions in this table leave it unused.
    rule.bytes = 6; // what CloseAfter sends of the answer
    lyrica::sim::AddFaultRule(rule);
    std::vector<std::string> keywords;
    for (const Keyword& keyword : Keywords(*Walk(c.walk)))
        keywords.push_back(keyword.keyword);
    EXPECT_EQ(c.keywords, keywords);
    mConnection.reset();
    // Resetting the connection after a failed walk has to leave no loopback server running.
    EXPECT_EQ(0u, lyrica::sim::LoopbackServersRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoopbackWalkFault,
    ::testing::Values(
        LoopbackFaultCase{"NextValueDropped", "CLDF_getNextValue", FaultAction::Drop, kLyricaErrDisconnected, {}},
        LoopbackFaultCase{"NextValueReset", "CLDF_getNextValue", FaultAction::Reset, kLyricaErrDisconnected, {}},
        LoopbackFaultCase{"NextValueClosedMidAnswer", "CLDF_getNextValue", FaultAction::CloseAfter,
                          kLyricaErrDisconnected, {}},
        LoopbackFaultCase{"NextValueSilent", "CLDF_getNextValue", FaultAction::Silence, kLyricaErrTimedOut, {}},
        LoopbackFaultCase{"NextKeyDropped", "CLDF_setNextKey", FaultAction::Drop, kLyricaErrDisconnected,
                          {"*QvSimulation"}},
        LoopbackFaultCase{"NextKeySilent", "CLDF_setNextKey", FaultAction::Silence, kLyricaErrTimedOut,
                          {"*QvSimulation"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A server whose walk has keys keys, the first with first values, each other with others.
std::string LongWalkFixture(int keys, int first, int others)
{
    std::string walk;
    char key[32];
    for (int k = 0; k < keys; ++k) {
        std::snprintf(key, sizeof key, "*Key%05d", k);
        walk += std::string("<dict><key>Key</key><string>") + key +
                "</string><key>Default</key><string>V0</string>";
        walk += "<key>Values</key><array>";
        // The first key gets first values and every later key gets others, so one fixture can push
        // either a single key or the total past a bound.
        for (int v = 0; v < (k == 0 ? first : others); ++v)
            walk += "<string>V" + std::to_string(v) + "</string>";
        walk += "</array></dict>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
           "version=\"1.0\"><dict><key>Servers</key><array><dict>"
           "<key>Hosts</key><array><string>long.test</string></array><key>Devices</key><array><dict>"
           "<key>Name</key><string>Long</string><key>ColorDefaults</key><dict><key>Walk</key><array>" +
           walk + "</array></dict></dict></array></dict></array></dict></plist>";
}

// keywords and options are the counts kept after the walk. options is the sum over all kept
// keywords.
struct BoundCase
{
    const char* name;
    int keys, first, others;
    LyricaStatus walk;
    size_t keywords, options; // kept
};

class WalkBound : public Colour, public ::testing::WithParamInterface<BoundCase>
{
};

// 1024 keys, 1024 options a key and 16384 in all are read; one more is a cut, the walk's answer.
TEST_P(WalkBound, AWalkBeyondTheBoundsIsCut)
{
    const BoundCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(LongWalkFixture(c.keys, c.first, c.others), &error)) << error;
    Connect("long.test");
    std::vector<Keyword> keywords = Keywords(*Walk(c.walk));
    EXPECT_EQ(c.keywords, keywords.size());
    size_t options = 0;
    for (const Keyword& keyword : keywords)
        options += keyword.options.size();
    EXPECT_EQ(c.options, options);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalkBound,
    ::testing::Values(BoundCase{"AtTheKeyBounds", 1024, 1024, 1, 0, 1024, 2047},
                      BoundCase{"OneKeyMore", 1025, 1, 1, kLyricaErrAnswerTooLarge, 1024, 1024},
                      BoundCase{"OneValueMore", 2, 1025, 1, kLyricaErrAnswerTooLarge, 0, 0},
                      BoundCase{"AtTheWalksBound", 16, 1024, 1024, 0, 16, 16384},
                      BoundCase{"OneOptionMore", 17, 1024, 1024, kLyricaErrAnswerTooLarge, 16, 16384}),
    [](const auto& info) { return std::string(info.param.name); });

// One login row: the content of the file named by the environment variable, the content of the
// bundle's file, the expected status of the open, and the reason expected on standard error.
struct LoginCase
{
    const char* name;
    const char* environment; // the settings file KORVO_SERVER_LOGIN names (content), or null
    const char* bundleFile;  // the bundle's Resources/ServerLogin.plist (content), or null
    SInt32 status;           // of the open
    const char* why;         // the one line on standard error says, or null for none
};

// On the default server this account and password log in. The refused rows rely on that.
const std::string kOperator = TextDictionary({{"Account", "colour-operator"}, {"Password", "t0ner-Key"}});
const std::string kWrongPassword = TextDictionary({{"Account", "colour-operator"}, {"Password", "guess"}});
const std::string kNoPassword = TextDictionary({{"Account", "colour-operator"}});
// Key=value lines, not a property list, so it is reported as kNotALoginFile.
const std::string kNotAList = "Account=colour-operator\nPassword=t0ner-Key\n";
// The password without its account: sent with the guest account it would be refused.
const std::string kNumberAccount =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "<key>Account</key><integer>7</integer>\n"
    "<key>Password</key><string>t0ner-Key</string>\n</dict>\n</plist>\n";
const std::string kEmptyAccount = TextDictionary({{"Account", ""}, {"Password", "t0ner-Key"}});
const std::string kPasswordAlone = TextDictionary({{"Password", "t0ner-Key"}});
// A password that is there but no text is no empty one.
const std::string kNumberPassword =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "<key>Account</key><string>ADMIN</string>\n"
    "<key>Password</key><integer>3</integer>\n</dict>\n</plist>\n";
// Each why text is the part of the standard error line between the file name and "; using the
// guest account".
const char kNotALoginFile[] = "not a login settings file (not a property list)";
const char kNoAccount[] = "not a login settings file (it needs the text \"Account\", not empty)";
const char kPasswordNoText[] = "not a login settings file (its \"Password\" is not text)";
// Settings at and just past the longest that is read.
const std::string kLongestAccount =
    TextDictionary({{"Account", std::string(ServerLogin::kLongestSetting, 'a')}, {"Password", "t0ner-Key"}});
const std::string kOverlongAccount =
    TextDictionary({{"Account", std::string(ServerLogin::kLongestSetting + 1, 'a')}, {"Password", "t0ner-Key"}});
const std::string kOverlongPassword =
    TextDictionary({{"Account", "colour-operator"}, {"Password", std::string(ServerLogin::kLongestSetting + 1, 'p')}});

class Login : public Colour, public ::testing::WithParamInterface<LoginCase>
{
};

// Checks which login settings the profile session uses, what it reports when it falls back to the
// guest account, and that neither account nor password ever reaches standard error or the journal.
TEST_P(Login, TheProfileSessionLogsInWithTheSettingsAndNeverRecordsThem)
{
    const LoginCase& c = GetParam();
    Entries resources;
    if (c.bundleFile) resources["ServerLogin.plist"] = c.bundleFile;
    // The bundle's ServerLanguage is what appears as locale="de_DE" in the open's arguments.
    TestBundle bundle(Entries{{"ServerLanguage", "de_DE"}}, resources);
    testsupport::TempDir dir;
    std::string settings = dir.file("login.plist");
    if (c.environment) testsupport::WriteFile(settings, c.environment);
    // The variable points at the settings file only when the row has environment content, so
    // bundle-only rows are read without it.
    testsupport::ScopedEnv environment(ServerLogin::kEnvironmentVariable,
                                       c.environment ? settings.c_str() : nullptr);
    Connect();
    ColrSession* session = mConnection->GetColrObject(mDevice.c_str());
    // Standard error is captured around the open alone, so complaint holds only what the open
    // wrote.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.status, session->OpenSession());
    std::string complaint = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.status == 0, session->IsOpen());
    // Exactly one COLR_openSession goes out in every row, refused or guest alike. Its arguments
    // never carry the account or the password.
    EXPECT_EQ(
        std::vector<std::string>{DeviceArg() +
                                 " profileSet=\"CSET\" locale=\"de_DE\" client=\"MacSonatina\" ticket=NULL"},
        Args("COLR_openSession"));
    if (c.why) {
        // The message names the file it came from. The environment's file gets "
        // (KORVO_SERVER_LOGIN)" appended, while a bundle file is named by its resource path.
        std::string file =
            c.environment ? settings + " (KORVO_SERVER_LOGIN)" : bundle.ResourcePath("ServerLogin.plist");
        EXPECT_EQ("ServerLogin: " + file + ": " + c.why + "; using the guest account\n", complaint);
    } else {
        EXPECT_EQ("", complaint);
    }
    EXPECT_EQ(std::string::npos, complaint.find("t0ner-Key"));
    // The operator's account and password must not occur in any journaled argument, whichever file
    // supplied them.
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal()) {
        EXPECT_EQ(std::string::npos, entry.args.find("t0ner-Key"));
        EXPECT_EQ(std::string::npos, entry.args.find("colour-operator"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Login,
    ::testing::Values(
        LoginCase{"GuestWithoutSettings", nullptr, nullptr, 0, nullptr},
        LoginCase{"FromTheEnvironment", kOperator.c_str(), nullptr, 0, nullptr},
        LoginCase{"FromTheBundle", nullptr, kOperator.c_str(), 0, nullptr},
        LoginCase{"TheEnvironmentWins", kWrongPassword.c_str(), kOperator.c_str(), kLyricaErrLoginRefused,
                  nullptr},
        LoginCase{"AMissingPasswordIsEmpty", kNoPassword.c_str(), nullptr, kLyricaErrLoginRefused, nullptr},
        LoginCase{"AnUnreadableFileGivesTheGuest", kNotAList.c_str(), kOperator.c_str(), 0, kNotALoginFile},
        LoginCase{"AnUnreadableBundleFileGivesTheGuest", nullptr, kNotAList.c_str(), 0, kNotALoginFile},
        LoginCase{"TheLongestAccountIsSent", kLongestAccount.c_str(), nullptr, kLyricaErrLoginRefused,
                  nullptr},
        LoginCase{"ALongerAccountGivesTheGuest", kOverlongAccount.c_str(), kOperator.c_str(), 0,
                  "\"Account\" is longer than 1024 characters"},
        LoginCase{"ALongerPasswordGivesTheGuest", kOverlongPassword.c_str(), kOperator.c_str(), 0,
                  "\"Password\" is longer than 1024 characters"},
        // The file's password never goes out with the guest account.
        LoginCase{"AnAccountThatIsNoTextGivesTheGuest", kNumberAccount.c_str(), kOperator.c_str(), 0,
                  kNoAccount},
        LoginCase{"AnEmptyAccountGivesTheGuest", kEmptyAccount.c_str(), nullptr, 0, kNoAccount},
        LoginCase{"APasswordAloneGivesTheGuest", kPasswordAlone.c_str(), nullptr, 0, kNoAccount},
        LoginCase{"ABundleFileWithoutAccountGivesTheGuest", nullptr, kPasswordAlone.c_str(), 0, kNoAccount},
        LoginCase{"APasswordThatIsNoTextGivesTheGuest", kNumberPassword.c_str(), kOperator.c_str(), 0,
                  kPasswordNoText}),
    [](const auto& info) { return std::string(info.param.name); });

// A server whose colour-profile account has letters beyond ASCII.
const char kMacRomanAccountFixture[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Servers</key><array><dict>"
    "<key>Hosts</key><array><string>accounts.test</string></array>"
    "<key>Devices</key><array><dict><key>Name</key><string>Korvo</string></dict></array>"
    "<key>ColorProfiles</key><dict><key>Accounts</key><dict><key>M\u00fcller</key><string>p\u00e4sswort</string>"
    "</dict></dict></dict></array></dict></plist>";

// unsendable is an empty string when both settings can be sent, otherwise the name of the setting
// that could not be.
struct MacRomanCase
{
    const char* name;
    const char* account;
    const char* password;
    SInt32 status;
    const char* unsendable; // the setting that was not sent
};

class MacRomanLogin : public Colour, public ::testing::WithParamInterface<MacRomanCase>
{
};

// The frameworks read text arguments as Mac Roman: the login goes so, or, when a setting has a
// character Mac Roman lacks, not at all (and that setting is named, never its value).
TEST_P(MacRomanLogin, TheLoginGoesAsMacRomanOrNotAtAll)
{
    const MacRomanCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(kMacRomanAccountFixture, &error)) << error;
    testsupport::TempDir dir;
    const std::string settings = dir.file("login.plist");
    testsupport::WriteFile(settings, TextDictionary({{"Account", c.account}, {"Password", c.password}}));
    testsupport::ScopedEnv environment(ServerLogin::kEnvironmentVariable, settings.c_str());
    Connect("accounts.test");
    ColrSession* session = mConnection->GetColrObject(mDevice.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.status, session->OpenSession());
    // An unsendable setting is reported only through the status and UnsendableSetting, never on
    // standard error.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.status == 0, session->IsOpen());
    EXPECT_EQ(c.unsendable, session->UnsendableSetting());
    // When a setting cannot be converted to Mac Roman, no COLR_openSession is sent at all.
    EXPECT_EQ(*c.unsendable ? 0u : 1u, Calls("COLR_openSession").size());
    if (!*c.unsendable) {
        EXPECT_EQ(c.account, session->LoginAccount());
    }
    // Closed so that the background open below starts from a closed session.
    session->CloseSession();

    // The background open tells the same through its ticket.
    AsyncTicket* ticket = session->OpenSessionAsync();
    ASSERT_NE(nullptr, ticket);
    EXPECT_TRUE(ticket->BlockUntilDone());
    EXPECT_EQ(c.status, ticket->GetLastResult());
    delete ticket;
    EXPECT_EQ(c.status == 0, session->IsOpen());
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal()) {
        // These are ASCII tails of the fixture's account and password. The search finds them
        // whether the bytes went out as UTF-8 or as Mac Roman.
        EXPECT_EQ(std::string::npos, entry.args.find("ller")) << entry.args;
        EXPECT_EQ(std::string::npos, entry.args.find("sswort")) << entry.args;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MacRomanLogin,
    ::testing::Values(MacRomanCase{"Accepted", "M\u00fcller", "p\u00e4sswort", 0, ""},
                      MacRomanCase{"WrongPassword", "M\u00fcller", "passwort", kLyricaErrLoginRefused, ""},
                      MacRomanCase{"AccountOutsideMacRoman", "M\u00fcller \u2605", "p\u00e4sswort",
                                   kLyricaErrBadArgument, "Account"},
                      MacRomanCase{"PasswordOutsideMacRoman", "M\u00fcller", "p\u00e4sswort \u2605",
                                   kLyricaErrBadArgument, "Password"}),
    [](const auto& info) { return std::string(info.param.name); });

// device is the name the background open is given, and password is written to the login settings
// for colour-operator.
struct TicketCase
{
    const char* name;
    bool profileSession;
    const char* device;   // null: the server's first
    const char* password; // of the profile session's account
    SInt32 status;
};

class OpenTicket : public Colour, public ::testing::WithParamInterface<TicketCase>
{
};

// Waiting on the ticket, and polling the session, give the open's own result; only an open that
// succeeded is open, and only an open session is closed.
TEST_P(OpenTicket, ABackgroundOpensTicketCarriesTheOpen)
{
    const TicketCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string settings = dir.file("login.plist");
    testsupport::WriteFile(settings, TextDictionary({{"Account", "colour-operator"}, {"Password", c.password}}));
    testsupport::ScopedEnv environment(ServerLogin::kEnvironmentVariable, settings.c_str());
    Connect();
    TinctorSession* session = c.profileSession ? mConnection->GetColrObject(nullptr)
                                               : mConnection->GetTinctorObject(nullptr);
    AsyncTicket* ticket = session->OpenSessionAsync(c.device ? c.device : mDevice.c_str());
    ASSERT_NE(nullptr, ticket);
    float progress = 0;
    // The result starts at 1, so a result that IsDone leaves unwritten cannot pass in the rows
    // that expect 0.
    SInt32 result = 1;
    EXPECT_TRUE(session->IsDone(&progress, &result));
    EXPECT_EQ(c.status, result);
    EXPECT_TRUE(ticket->BlockUntilDone());
    EXPECT_EQ(c.status, ticket->GetLastResult());
    delete ticket;
    EXPECT_EQ(c.status == 0, session->IsOpen());
    EXPECT_EQ(c.status, session->GetLastError());
    // Closing answers 0 either way. A close is sent only when the open succeeded, which the count
    // below checks per row.
    EXPECT_EQ(0, session->CloseSession());
    const char* close = c.profileSession ? "COLR_closeSession" : "CLDF_closeSession";
    EXPECT_EQ(c.status == 0 ? 1u : 0u, Calls(close).size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenTicket,
    ::testing::Values(TicketCase{"ColourDefaults", false, nullptr, "t0ner-Key", 0},
                      TicketCase{"ColourDefaultsOnAnUnknownDevice", false, "No Such Printer", "t0ner-Key",
                                 kLyricaErrNoSuchDevice},
                      TicketCase{"Profiles", true, nullptr, "t0ner-Key", 0},
                      TicketCase{"ProfilesRefused", true, nullptr, "guess", kLyricaErrLoginRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that a profile session opened in the background is open afterwards, that a second open
// first closes it, and that a closed session is not closed again.
TEST_F(Colour, AnOpenProfileSessionClosesOnceAndABackgroundOpenEndsThroughIsDone)
{
    Connect();
    ColrSession* session = mConnection->GetColrObject(nullptr);
    // The ticket is deleted at once, but the session still reports the open's result through
    // IsDone.
    delete session->OpenSessionAsync(mDevice.c_str());
    float progress = 0;
    SInt32 result = -1;
    EXPECT_TRUE(session->IsDone(&progress, &result));
    EXPECT_EQ(0, result);
    EXPECT_TRUE(session->IsOpen());
    EXPECT_EQ(0, session->OpenSession()); // an open session is closed before it opens again
    EXPECT_EQ(1u, Calls("COLR_closeSession").size());
    // The second open was not given a device, yet it sends the one the background open used, even
    // though the session was obtained with a null device.
    EXPECT_EQ(0u, Args("COLR_openSession")[1].find(DeviceArg()));
    EXPECT_EQ(0, session->CloseSession());
    EXPECT_EQ(0, session->CloseSession());
    mConnection.reset();
    // The reset adds no close, so there are two in all: one from the reopen and one from the first
    // CloseSession.
    EXPECT_EQ(2u, Calls("COLR_closeSession").size());
    EXPECT_TRUE(Calls("CLDF_closeSession").empty());
}

TEST_F(Colour, ProfileIdsAndDeviceLinksByDescription)
{
    Connect();
    ColrSession* session = mConnection->GetColrObject(mDevice.c_str());
    ASSERT_EQ(0, session->OpenSession());
    std::string id = "old";
    // On success the id is replaced, as "old" becomes P-SRGB. On failure it is cleared to an empty
    // string.
    EXPECT_TRUE(session->DescriptionToProfileID("sRGB IEC61966-2.1", id));
    EXPECT_EQ("P-SRGB", id);
    EXPECT_FALSE(session->DescriptionToProfileID("Unmapped", id));
    EXPECT_EQ("", id);
    // LastQueryStatus tells a description the server has no profile for (kLyricaErrNoValue) apart
    // from a failed query (kLyricaErrDisconnected below).
    EXPECT_EQ(kLyricaErrNoValue, session->LastQueryStatus());

    std::string link;
    CFStringRef localized = nullptr;
    // Both descriptions are mapped to profile ids first, then the device link is looked up by
    // those ids, as the journaled source and target show.
    ASSERT_TRUE(
        session->GetDeviceLinkNameByKeywords("sRGB IEC61966-2.1", "Coated FOGRA39", link, &localized));
    EXPECT_EQ("sRGB to FOGRA39", link);
    EXPECT_EQ(0, session->LastQueryStatus());
    // The localized name comes back as a CF string that Adopt takes over.
    EXPECT_EQ("sRGB for coated paper", Adopt(localized));
    EXPECT_EQ("source=\"P-SRGB\" target=\"P-FOGRA39\" intentMask=2147483647 ticket=NULL",
              Args("ICCM_doesDeviceLinkProfileExist").back());
    // A constant string, so the failing call below must write nullptr over it rather than release
    // it.
    localized = CFSTR("untouched");
    EXPECT_FALSE(session->GetDeviceLinkNameByProfileID("P-FOGRA39", "P-SRGB", link, &localized));
    EXPECT_EQ(nullptr, localized);
    EXPECT_FALSE(session->GetDeviceLinkNameByKeywords("Unmapped", "Coated FOGRA39", link, &localized));

    // A query that fails is told apart from one the server has no answer to.
    lyrtest::AddRule(lyrica::sim::FaultAction::Drop, "ICCM_mapDescriptionToProfile");
    EXPECT_FALSE(session->DescriptionToProfileID("sRGB IEC61966-2.1", id));
    EXPECT_EQ(kLyricaErrDisconnected, session->LastQueryStatus());
}

// Texts of 255, 256, 300 and 4096 bytes (the frameworks' bound): keys' defaults and options,
// profile ids and device-link names all arrive whole.
TEST_F(Colour, LongTextsAreKeptWhole)
{
    const std::string t255(255, 'a'), t256(256, 'b'), t300 = std::string(299, 'c') + "\xc3\xa9";
    const std::string t4096(4096, 'd'), id300(300, 'p'), id4096(4096, 'q'), link300(300, 'l');
    auto text = [](const std::string& s) { return "<string>" + s + "</string>"; };
    auto key = [](const std::string& s) { return "<key>" + s + "</key>"; };
    const std::string fixture =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Servers</key><array><dict>"
        "<key>Hosts</key><array><string>long.test</string></array><key>Devices</key><array><dict>"
        "<key>Name</key><string>Long</string><key>ColorDefaults</key><dict><key>Walk</key><array><dict>"
        "<key>Key</key><string>*QvSimulation</string><key>Default</key>" +
        text(t4096) + "<key>Values</key><array>" + text(t255) + text(t256) + text(t300) + text(t4096) +
        "</array></dict></array></dict></dict></array><key>ColorProfiles</key><dict><key>Accounts</key><dict>"
        "<key>GUEST</key><string></string></dict><key>Profiles</key><dict>" +
        key(t300) + text(id300) + key(t4096) + text(id4096) + "</dict><key>DeviceLinks</key><array><dict>" +
        key("Source") + text(id300) + key("Target") + text(id4096) + key("Name") + text(link300) +
        "</dict></array></dict></dict></array></dict></plist>";
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(fixture, &error)) << error;
    Connect("long.test");
    const std::vector<Keyword> keywords = Keywords(*Walk());
    ASSERT_EQ(1u, keywords.size());
    // The 4096-byte default is kept whole and compared byte for byte.
    EXPECT_EQ(t4096, keywords[0].defaultItem);
    std::vector<std::string> names;
    for (const Option& option : keywords[0].options) {
        // On this server each option's name and value are the same text.
        EXPECT_EQ(option.name, option.value);
        names.push_back(MacRomanText(option.name.c_str()));
    }
    EXPECT_EQ((std::vector<std::string>{t255, t256, t300, t4096}), names);

    ColrSession* session = mConnection->GetColrObject(mDevice.c_str());
    ASSERT_EQ(0, session->OpenSession());
    std::string id;
    EXPECT_TRUE(session->DescriptionToProfileID(MacRomanBytes(t300).c_str(), id));
    EXPECT_EQ(id300, id);
    std::string link;
    // A null localized pointer is accepted when only the link name is needed.
    EXPECT_TRUE(session->GetDeviceLinkNameByKeywords(MacRomanBytes(t300).c_str(), t4096.c_str(), link, nullptr));
    EXPECT_EQ(link300, link);
}

// queried tells whether the helper got as far as asking the server for a device link.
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

// Checks that the helper looks up both options in the walked keywords and maps each to a profile
// id before it queries the server for a link.
TEST_P(DeviceLinks, FindDeviceLinkMapsBothOptionsBeforeItAsks)
{
    const LinkCase& c = GetParam();
    Connect();
    // The walk has to run first, because the helper finds its options in the session's keyword
    // containers.
    TinctorSession* tinctor = Walk();
    ColrSession* colr = mConnection->GetColrObject(mDevice.c_str());
    ASSERT_EQ(0, colr->OpenSession());
    // Cleared after both opens, so the query count below sees only the helper's calls.
    lyrica::sim::ClearJournal();
    DeviceLinkHelper helper(tinctor, colr);
    std::string link;
    CFStringRef localized = nullptr;
    EXPECT_EQ(c.found, helper.FindDeviceLink("*QvRGBOverride", c.sourceOption, "*QvOutProfile",
                                             c.targetOption, link, &localized));
    if (c.found) {
        EXPECT_EQ(c.link, MacRomanText(link.c_str()));
    }
    // Released only when set, since failing rows may leave it null.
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
