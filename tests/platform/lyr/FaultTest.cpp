// Fault rules per call, key and occurrence, and what the caller gets for each; rules that fit every
// host of their server; the journal; two connections used from two threads at once.
#include "FaultBook.h"
#include "LyrTestSupport.h"

#include <cstdlib>
#include <functional>
#include <set>

using namespace lyrtest;
using lyrica::sim::FaultAction;
using lyrica::sim::FaultRule;

namespace {

// Fixture with one connection. Rules added by a test are cleared by the base fixture, and this
// fixture never clears them itself.
class Faults : public LyrTest
{
protected:
    void SetUp() override
    {
        LyrTest::SetUp();
        mServer = Connect("korvo.test");
    }

    void TearDown() override
    {
        // The status is not checked, because some tests leave this connection dropped before it is
        // disconnected.
        INIT_disconnectFromServer(mServer, 0);
        EXPECT_EQ(0u, BlocksHeld());
        LyrTest::TearDown();
    }

    LyricaServer mServer = nullptr;
};

// Checks each rule action on DEV_getNumDevices: the status the caller gets, and whether count is
// written (-1 means untouched).
TEST_F(Faults, RulesShapeTheAnswer)
{
    struct Case
    {
        const char* what;
        FaultRule rule;
        LyricaStatus status;
        SInt32 count; // -1: left untouched
    };
    // Builds a rule on DEV_getNumDevices. count and status default to 0 for actions that do not
    // use them.
    auto rule = [](FaultAction action, long long count = 0, LyricaStatus status = 0) {
        FaultRule r;
        r.call = "DEV_getNumDevices";
        r.action = action;
        r.count = count;
        r.status = status;
        return r;
    };
    // Count 64 is delivered as it is, while 100000 is refused as too large and -4 as malformed. In
    // both refused cases the caller's -1 survives.
    const Case cases[] = {
        {"status", rule(FaultAction::Status, 0, kLyricaErrNoSuchDevice), kLyricaErrNoSuchDevice, -1},
        {"empty", rule(FaultAction::Empty), 0, 0},
        {"count", rule(FaultAction::Count, 5), 0, 5},
        {"count at the bound", rule(FaultAction::Count, 64), 0, 64},
        {"absurd count", rule(FaultAction::Count, 100000), kLyricaErrAnswerTooLarge, -1},
        {"negative count", rule(FaultAction::Count, -4), kLyricaErrMalformedAnswer, -1},
        {"oversize", rule(FaultAction::Oversize), kLyricaErrAnswerTooLarge, -1},
        {"drop", rule(FaultAction::Drop), kLyricaErrDisconnected, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row clears the rules and opens a fresh connection, since Drop leaves its connection
        // answering Disconnected to every later call.
        lyrica::sim::ClearFaultRules();
        LyricaServer server = Connect("korvo.test");
        // The rule is added only after Connect, so the connect itself is never shaped by it.
        lyrica::sim::AddFaultRule(c.rule);
        SInt32 count = -1;
        EXPECT_EQ(c.status, DEV_getNumDevices(server, &count, nullptr));
        EXPECT_EQ(c.count, count);
        // Disconnecting still succeeds even after a Drop.
        EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
    }
}

// The list a fixture's rule is checked against holds exactly the calls that go to the server, each
// with its key or without one: each call meets a rule that names it (and its key), a keyed call
// only with its own key; the local calls are not in the list.
TEST_F(Faults, EveryCallThatGoesToTheServerMeetsTheRulesThatNameIt)
{
    const LyricaStatus kMark = -77; // no call answers it by itself
    LyricaServer s = mServer;
    // A kind of session: its open (with the call's key, or a default for null) and its close.
    struct Session
    {
        // Takes the session to fill in and the key, which is null when the caller wants a default.
        std::function<int(LyricaSession*, const char* key)> open;
        std::function<int(LyricaSession*)> close;
    };
    const Session attr{[s](LyricaSession* x, const char*) { return int(ATTR_openSession(s, x, nullptr)); },
                       [](LyricaSession* x) { return int(ATTR_closeSession(x, nullptr)); }};
    const Session locl{[s](LyricaSession* x, const char* key) {
                           return int(LOCL_openSession(s, 0, key ? key : "en_US", "", x, nullptr));
                       },
                       [](LyricaSession* x) { return int(LOCL_closeSession(x, nullptr)); }};
    const Session jobm{[s](LyricaSession* x, const char*) { return int(JOBM_openSession(s, x, nullptr)); },
                       [](LyricaSession* x) { return int(JOBM_closeSession(x, nullptr)); }};
    const Session cldf{[s](LyricaSession* x, const char* key) {
                           return int(CLDF_openSession(s, key, "", "", "", "", 2, x, nullptr));
                       },
                       [](LyricaSession* x) { return int(CLDF_closeSession(x, nullptr)); }};
    const Session colr{[s](LyricaSession* x, const char* key) {
                           return int(
                               COLR_openSession(s, key, "CSET", "GUEST", "en_US", "test", "", x, nullptr));
                       },
                       [](LyricaSession* x) { return int(COLR_closeSession(x, nullptr)); }};
    // The open's answer, the close's, and a call's on an open session.
    auto opened = [](const Session& kind, const char* key) {
        LyricaSession session{};
        int status = kind.open(&session, key);
        kind.close(&session);
        return status;
    };
    auto closed = [](const Session& kind) {
        LyricaSession session{};
        kind.open(&session, nullptr);
        return kind.close(&session);
    };
    auto within = [](const Session& kind, const std::function<int(LyricaSession*)>& call) {
        LyricaSession session{};
        kind.open(&session, nullptr);
        int status = call(&session);
        kind.close(&session);
        return status;
    };
    // Whatever a call hands back is given back (lyrica_free passes over what the connection owns).
    auto text = [](const std::function<int(char**)>& call) {
        char* out = nullptr;
        int status = call(&out);
        lyrica_free(out);
        return status;
    };
    auto list = [](const std::function<int(char***, SInt32*)>& call) {
        char** out = nullptr;
        SInt32 count = 0;
        int status = call(&out, &count);
        lyrica_free(out);
        return status;
    };
    // Each entry names a call as the fault book lists it, the key used with it or null, and a
    // lambda that makes the call with that key and returns its status.
    const struct
    {
        const char* name;
        const char* key; // a key the call is made with, or null for a call without keys
        std::function<int(const char* key)> make;
    } calls[] = {
        {"INIT_connect", "korvo.test",
         [](const char* key) {
             LyricaServer other = nullptr;
             int status = INIT_connect(key, 0, 0, 0, 0, nullptr, -1, -1, 5, 1, 0, &other, nullptr);
             if (status == 0) INIT_disconnectFromServer(other, 0);
             return status;
         }},
        {"ATTR_openSession", nullptr, [&](const char* key) { return opened(attr, key); }},
        {"ATTR_getAttributeValues", "vidPages",
         [&](const char* key) {
             return within(attr, [&](LyricaSession* session) {
                 SInt32* aux = nullptr;
                 int status = list([&](char*** values, SInt32* count) {
                     return ATTR_getAttributeValues(session, 0, key, values, &aux, count, nullptr);
                 });
                 // aux is a separate caller-owned block and is freed apart from the values.
                 lyrica_free(aux);
                 return status;
             });
         }},
        {"ATTR_getScopes", "0",
         [&](const char* key) {
             return within(attr, [&](LyricaSession* session) {
                 return list([&](char*** scopes, SInt32* count) {
                     // For the scope, tray and message calls the key is a device number written as
                     // text, and atoi turns it back.
                     return ATTR_getScopes(session, std::atoi(key), scopes, count, nullptr);
                 });
             });
         }},
        {"ATTR_getAttributeKeys", "vidInput",
         [&](const char* key) {
             return within(attr, [&](LyricaSession* session) {
                 return list([&](char*** keys, SInt32* count) {
                     return ATTR_getAttributeKeys(session, 0, key, keys, count, nullptr);
                 });
             });
         }},
        {"ATTR_closeSession", nullptr, [&](const char*) { return closed(attr); }},
        {"DEV_getNumDevices", nullptr,
         [s](const char*) {
             SInt32 count = 0;
             return int(DEV_getNumDevices(s, &count, nullptr));
         }},
        {"DEV_getPrettyDeviceNameList", nullptr,
         [&](const char*) {
             return list([&](char*** names, SInt32* count) {
                 return DEV_getPrettyDeviceNameList(s, names, count, nullptr);
             });
         }},
        {"DEV_getTrayInfo", "0",
         [s](const char* key) {
             LyricaTrayRecord* records = nullptr;
             SInt32 count = 0;
             int status = DEV_getTrayInfo(s, std::atoi(key), &records, &count, nullptr);
             lyrica_free(records);
             return status;
         }},
        {"DEV_getMessages", "0",
         [&](const char* key) {
             char* error = nullptr;
             int status = text(
                 [&](char** status) { return DEV_getMessages(s, std::atoi(key), status, &error, nullptr); });
             lyrica_free(error);
             return status;
         }},
        {"FEAT_getFeatureList", nullptr,
         [&](const char*) {
             char** values = nullptr;
             int status = list([&](char*** names, SInt32* count) {
                 return FEAT_getFeatureList(s, names, &values, count, nullptr);
             });
             lyrica_free(values);
             return status;
         }},
        {"LOCL_openSession", "en_US", [&](const char* key) { return opened(locl, key); }},
        {"LOCL_cacheStrings", nullptr,
         [&](const char*) {
             return within(locl, [](LyricaSession* x) { return int(LOCL_cacheStrings(x, nullptr)); });
         }},
        {"LOCL_getStringWithContext", "ColorMode",
         [&](const char* key) {
             return within(locl, [&](LyricaSession* session) {
                 return text([&](char** out) {
                     return LOCL_getStringWithContext(session, nullptr, key, out, nullptr);
                 });
             });
         }},
        {"LOCL_getDefaultLocale", nullptr,
         [&](const char*) {
             return text([&](char** out) { return LOCL_getDefaultLocale(s, out, nullptr); });
         }},
        {"LOCL_getDefaultEncoding", nullptr,
         [&](const char*) {
             return text([&](char** out) { return LOCL_getDefaultEncoding(s, out, nullptr); });
         }},
        {"LOCL_getLocales", nullptr,
         [&](const char*) {
             return list([&](char*** out, SInt32* count) { return LOCL_getLocales(s, out, count, nullptr); });
         }},
        {"LOCL_getEncodings", nullptr,
         [&](const char*) {
             return list(
                 [&](char*** out, SInt32* count) { return LOCL_getEncodings(s, out, count, nullptr); });
         }},
        {"LOCL_closeSession", nullptr, [&](const char*) { return closed(locl); }},
        {"JOBM_openSession", nullptr, [&](const char* key) { return opened(jobm, key); }},
        {"JOBM_getNumJobs", nullptr,
         [&](const char*) {
             return within(jobm, [](LyricaSession* session) {
                 SInt32 count = 0;
                 return int(JOBM_getNumJobs(session, &count, nullptr));
             });
         }},
        {"JOBM_closeSession", nullptr, [&](const char*) { return closed(jobm); }},
        {"CLDF_openSession", "Korvo C5000", [&](const char* key) { return opened(cldf, key); }},
        {"CLDF_setNextKey", nullptr,
         [&](const char*) {
             return within(cldf, [](LyricaSession* x) { return int(CLDF_setNextKey(x, nullptr)); });
         }},
        {"CLDF_setCurrentKey", "USEMIXEDMEDIA",
         [&](const char* key) {
             return within(cldf, [&](LyricaSession* x) { return int(CLDF_setCurrentKey(x, key, nullptr)); });
         }},
        {"CLDF_getCurrentKey", nullptr,
         [&](const char*) {
             return within(cldf, [&](LyricaSession* x) {
                 return text([&](char** out) { return int(CLDF_getCurrentKey(x, out, nullptr)); });
             });
         }},
        {"CLDF_getDefaultValue", nullptr,
         [&](const char*) {
             return within(cldf, [&](LyricaSession* x) {
                 return text([&](char** out) { return int(CLDF_getDefaultValue(x, out, nullptr)); });
             });
         }},
        {"CLDF_getNextValue", nullptr,
         [&](const char*) {
             return within(cldf, [&](LyricaSession* x) {
                 return text([&](char** out) { return int(CLDF_getNextValue(x, out, nullptr)); });
             });
         }},
        {"CLDF_closeSession", nullptr, [&](const char*) { return closed(cldf); }},
        {"COLR_openSession", "Korvo C5000", [&](const char* key) { return opened(colr, key); }},
        {"COLR_closeSession", nullptr, [&](const char*) { return closed(colr); }},
        {"ICCM_mapDescriptionToProfile", "Coated FOGRA39",
         [&](const char* key) {
             return within(colr, [&](LyricaSession* x) {
                 return text(
                     [&](char** out) { return int(ICCM_mapDescriptionToProfile(x, key, out, nullptr)); });
             });
         }},
        {"ICCM_doesDeviceLinkProfileExist", "P-SRGB",
         [&](const char* key) {
             return within(colr, [&](LyricaSession* x) {
                 return text([&](char** out) {
                     return int(
                         ICCM_doesDeviceLinkProfileExist(x, key, "P-FOGRA39", 0x7fffffff, out, nullptr));
                 });
             });
         }},
    };
    // Collects every call tried, for the count check after the loop.
    std::set<std::string> names;
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        names.insert(c.name);
        // Each call must appear in the fault book, marked as keyed exactly when this table gives
        // it a key.
        const lyrica::FaultBook::ServerCall* listed = lyrica::FaultBook::FindCall(c.name);
        ASSERT_NE(nullptr, listed);
        EXPECT_EQ(c.key != nullptr, listed->keyed);
        FaultRule rule;
        rule.call = c.name;
        rule.key = c.key ? c.key : "";
        // First pass: a Status rule naming the call, with its key if any, must make the call
        // return kMark. That shows the call reached the rules under that name.
        rule.action = FaultAction::Status;
        rule.status = kMark;
        lyrica::sim::ClearFaultRules();
        lyrica::sim::AddFaultRule(rule);
        EXPECT_EQ(kMark, c.make(c.key));
        // Calls without keys have no second pass.
        if (!c.key) continue;
        // Second pass: the same rule under a different key must not fire. A keyed call therefore
        // matches only rules with its own key.
        rule.key = "another key";
        lyrica::sim::ClearFaultRules();
        lyrica::sim::AddFaultRule(rule);
        EXPECT_NE(kMark, c.make(c.key));
    }
    lyrica::sim::ClearFaultRules();
    EXPECT_EQ(lyrica::FaultBook::ServerCalls().size(), names.size()); // none listed twice, none left untried
    // The local calls must not appear in the book, since they never go to the server.
    for (const char* local : {"INIT_setTimeout", "INIT_handleIsValid", "INIT_disconnectFromServer",
                              "INIT_abortConnection", "NB_checkTicket", "NB_block", "NB_cancel", "NB_destroy",
                              "lyrica_malloc", "lyrica_free", "lyrica_unload"})
        EXPECT_EQ(nullptr, lyrica::FaultBook::FindCall(local)) << local;
}

TEST_F(Faults, ListAnswersOutOfBoundsAreRefusedWithoutAllocating)
{
    char** names = nullptr;
    char** values = nullptr;
    SInt32 count = -1;
    // Each row is an action on FEAT_getFeatureList, the status expected, and the count delivered,
    // with -1 meaning untouched.
    const struct
    {
        FaultAction action;
        long long count;
        LyricaStatus status;
        SInt32 delivered;
    } cases[] = {
        {FaultAction::Empty, 0, 0, 0},
        {FaultAction::Count, 2, kLyricaErrMalformedAnswer, -1}, // names and values no longer pair up
        {FaultAction::Count, 50, kLyricaErrMalformedAnswer, -1},
        {FaultAction::Count, 0xFFFFFFFFLL, kLyricaErrAnswerTooLarge, -1},
        {FaultAction::Oversize, 0, kLyricaErrAnswerTooLarge, -1},
    };
    for (const auto& c : cases) {
        lyrica::sim::ClearFaultRules();
        FaultRule r;
        r.call = "FEAT_getFeatureList";
        r.action = c.action;
        r.count = c.count;
        lyrica::sim::AddFaultRule(r);
        // Reset every row so that -1 can show the count was left alone.
        count = -1;
        EXPECT_EQ(c.status, FEAT_getFeatureList(mServer, &names, &values, &count, nullptr));
        EXPECT_EQ(c.delivered, count);
        // names stays null in every row. Even Empty, which answers 0 with a count of 0, hands back
        // no list, and the refused rows allocate nothing.
        EXPECT_EQ(nullptr, names);
    }

    // A smaller count truncates a list that stands alone.
    FaultRule one;
    one.call = "DEV_getTrayInfo";
    one.action = FaultAction::Count;
    one.count = 1;
    lyrica::sim::ClearFaultRules();
    lyrica::sim::AddFaultRule(one);
    LyricaTrayRecord* records = nullptr;
    // The device's two trays are cut to one by the Count rule.
    ASSERT_EQ(0, DEV_getTrayInfo(mServer, 0, &records, &count, nullptr));
    EXPECT_EQ(1, count);
    lyrica_free(records);
}

TEST_F(Faults, RulesMatchByKeyAndOccurrence)
{
    LyricaSession session{};
    ASSERT_EQ(0, ATTR_openSession(mServer, &session, nullptr));
    FaultRule r;
    r.call = "ATTR_getAttributeValues";
    r.key = "vidPages";
    // With occurrence 2 the rule fires only on the second matching call. Only calls with the same
    // key count toward it.
    r.occurrence = 2;
    r.action = FaultAction::Status;
    r.status = kLyricaErrNoValue;
    lyrica::sim::AddFaultRule(r);
    auto get = [&](const char* key) {
        char** values = nullptr;
        SInt32 count = 0;
        LyricaStatus s = ATTR_getAttributeValues(&session, 0, key, &values, nullptr, &count, nullptr);
        lyrica_free(values);
        return s;
    };
    EXPECT_EQ(0, get("vidPages"));
    EXPECT_EQ(0, get("vidSerial")); // another key does not count
    // The second vidPages call is the one the rule fires on.
    EXPECT_EQ(kLyricaErrNoValue, get("vidPages"));
    // The third call is past the occurrence, so it answers normally again.
    EXPECT_EQ(0, get("vidPages"));
    EXPECT_EQ(0, ATTR_closeSession(&session, nullptr));
}

TEST_F(Faults, ADroppedConnectionAnswersDisconnectedFromThenOn)
{
    // After the rule drops the connection, every later call on it answers Disconnected, including
    // handleIsValid and the 8-bit colour open.
    AddRule(FaultAction::Drop, "FEAT_getFeatureList");
    char** names = nullptr;
    char** values = nullptr;
    SInt32 count = -1;
    EXPECT_EQ(kLyricaErrDisconnected, FEAT_getFeatureList(mServer, &names, &values, &count, nullptr));
    EXPECT_EQ(kLyricaErrDisconnected, INIT_handleIsValid(mServer, 0));
    EXPECT_EQ(kLyricaErrDisconnected, DEV_getNumDevices(mServer, &count, nullptr));
    LyricaSession session{};
    EXPECT_EQ(SInt8(kLyricaErrDisconnected),
              CLDF_openSession(mServer, nullptr, "", "", "", "", 2, &session, nullptr));
    EXPECT_EQ(-1, count);
    EXPECT_NE(0u, mServer->connection); // still to be disconnected by its owner
}

TEST_F(Faults, StatusesOfColourCallsAreTheLowByte)
{
    FaultRule r;
    r.call = "CLDF_openSession";
    r.key = "Korvo C5000";
    r.action = FaultAction::Status;
    // A status wider than 8 bits, so the colour call shows only its low byte, 0x34.
    r.status = LyricaStatus(0x1234);
    lyrica::sim::AddFaultRule(r);
    LyricaSession session{};
    EXPECT_EQ(SInt8(0x34), CLDF_openSession(mServer, "Korvo C5000", "", "", "", "", 2, &session, nullptr));
    EXPECT_EQ(SInt8(kLyricaErrInvalidHandle), CLDF_setNextKey(&session, nullptr)); // the open failed
    // The journal records colour calls with the 8-bit status the caller got. That holds both for
    // the faulted open and for the setNextKey on the session that never opened.
    auto journal = lyrica::sim::Journal();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ("CLDF_openSession", journal[journal.size() - 2].call);
    EXPECT_EQ(0x34, journal[journal.size() - 2].status);
    EXPECT_EQ(SInt8(0xF0), journal.back().status);
}

TEST_F(Faults, DelaysAndRefusalsOfConnects)
{
    // A Refuse rule keyed by host refuses the connect, and the out handle stays null.
    AddRule(FaultAction::Refuse, "INIT_connect", "127.0.0.10");
    LyricaServer server = nullptr;
    EXPECT_EQ(kLyricaErrConnectionRefused,
              INIT_connect("127.0.0.10", 0, 0, 0, 0, nullptr, -1, -1, 5, 1, 0, &server, nullptr));
    EXPECT_EQ(nullptr, server);

    FaultRule delay;
    delay.call = "JOBM_getNumJobs";
    delay.action = FaultAction::Delay;
    // Delays the answer by 3 simulated seconds. With a ticket the call returns 0 at once.
    delay.seconds = 3;
    lyrica::sim::AddFaultRule(delay);
    LyricaSession session{};
    ASSERT_EQ(0, JOBM_openSession(mServer, &session, nullptr));
    LyricaTicket ticket{};
    SInt32 count = -1;
    ASSERT_EQ(0, JOBM_getNumJobs(&session, &count, &ticket));
    float progress = 0;
    SInt16 result = 0;
    platform::clock::Advance(1.5);
    ASSERT_EQ(0, NB_checkTicket(&ticket, &progress, nullptr, &result));
    // 1.5 of the 3 seconds have passed, so progress reads 50.
    EXPECT_FLOAT_EQ(50, progress);
    platform::clock::Advance(1.5);
    ASSERT_EQ(0, NB_checkTicket(&ticket, &progress, nullptr, &result));
    EXPECT_EQ(100, progress);
    // count is written only once the delayed request has finished.
    EXPECT_EQ(3, count);
    NB_destroy(&ticket);
    EXPECT_EQ(0, JOBM_closeSession(&session, nullptr));
}

// A rule names its server by one host and fits a connection made by any of them: a fixture's rule,
// written once for the server, and a test's rule naming the address, in process and over loopback.
TEST_F(Faults, ARuleFitsEveryHostOfItsServer)
{
    // Three servers: two with two hosts each, the second over loopback, both carrying a Status
    // rule on FEAT_getFeatureList. The third has a single host and no rules.
    const char* fixture = R"(<plist version="1.0"><dict><key>Servers</key><array>
        <dict><key>Hosts</key><array><string>h.test</string><string>127.0.0.77</string></array>
          <key>Faults</key><array><dict><key>Call</key><string>FEAT_getFeatureList</string>
            <key>Action</key><string>Status</string><key>Status</key><integer>-11</integer></dict></array></dict>
        <dict><key>Hosts</key><array><string>hl.test</string><string>127.0.0.78</string></array>
          <key>Transport</key><string>Loopback</string>
          <key>Faults</key><array><dict><key>Call</key><string>FEAT_getFeatureList</string>
            <key>Action</key><string>Status</string><key>Status</key><integer>-11</integer></dict></array></dict>
        <dict><key>Hosts</key><array><string>other.test</string></array></dict>
        </array></dict></plist>)";
    std::string error;
    // If loading fails, the test stops with the loader's message.
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(fixture, &error)) << error;
    FaultRule byAddress;
    // Two test rules each name a single host: the in-process server by address and the loopback
    // server by name. Every host of both servers is expected to meet both rules.
    byAddress.host = "127.0.0.77";
    byAddress.call = "DEV_getNumDevices";
    byAddress.action = FaultAction::Status;
    byAddress.status = kLyricaErrNoSuchDevice;
    lyrica::sim::AddFaultRule(byAddress);
    byAddress.host = "hl.test";
    lyrica::sim::AddFaultRule(byAddress);

    const struct
    {
        const char* host;
        LyricaStatus features, devices;
    } cases[] = {
        {"h.test", kLyricaErrNoValue, kLyricaErrNoSuchDevice},
        {"127.0.0.77", kLyricaErrNoValue, kLyricaErrNoSuchDevice},
        {"127.0.77", kLyricaErrNoValue, kLyricaErrNoSuchDevice}, // the same address, written short
        {"hl.test", kLyricaErrNoValue, kLyricaErrNoSuchDevice},
        {"127.0.0.78", kLyricaErrNoValue, kLyricaErrNoSuchDevice},
        {"other.test", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        LyricaServer server = Connect(c.host);
        ASSERT_NE(nullptr, server);
        char** names = nullptr;
        char** values = nullptr;
        SInt32 count = 0;
        EXPECT_EQ(c.features, FEAT_getFeatureList(server, &names, &values, &count, nullptr));
        lyrica_free(names);
        lyrica_free(values);
        EXPECT_EQ(c.devices, DEV_getNumDevices(server, &count, nullptr));
        EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
    }
    // Called once all the loop's connections are disconnected; the fixture's connection is still
    // open.
    lyrica_unload();
}

TEST_F(Faults, TheJournalRecordsCallsWithTheirThreadAndStatus)
{
    // Starts from an empty journal so that exactly the two calls below are in it.
    lyrica::sim::ClearJournal();
    SInt32 count = 0;
    ASSERT_EQ(0, DEV_getNumDevices(mServer, &count, nullptr));
    // The second call comes from another thread on the same connection, with device 7, which does
    // not exist.
    std::thread([&] {
        LyricaTrayRecord* records = nullptr;
        EXPECT_EQ(kLyricaErrNoSuchDevice, DEV_getTrayInfo(mServer, 7, &records, &count, nullptr));
    }).join();
    auto journal = lyrica::sim::Journal();
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ("DEV_getNumDevices", journal[0].call);
    EXPECT_EQ(0, journal[0].status);
    EXPECT_EQ(std::this_thread::get_id(), journal[0].thread);
    EXPECT_EQ("DEV_getTrayInfo", journal[1].call);
    // The recorded arguments are text giving the device number and a null ticket.
    EXPECT_EQ("device=7 ticket=NULL", journal[1].args);
    EXPECT_EQ(kLyricaErrNoSuchDevice, journal[1].status);
    EXPECT_NE(journal[0].thread, journal[1].thread);
}

TEST_F(Faults, TwoWorkersUseTheirOwnConnectionsAtOnce)
{
    // Each worker opens its own connection and runs rounds of an attribute fetch with a ticket,
    // then one step of a colour walk. Each failing check adds one to that worker's own counter.
    auto work = [](const char* host, int rounds, int& failures) {
        LyricaServer server = nullptr;
        if (INIT_connect(host, 0, 0, 0, 0, nullptr, -1, -1, 5, 1, 0, &server, nullptr) != 0) {
            ++failures;
            return;
        }
        for (int i = 0; i < rounds; ++i) {
            LyricaSession attr{}, walk{};
            char** values = nullptr;
            SInt32 count = 0;
            LyricaTicket ticket{};
            failures += ATTR_openSession(server, &attr, nullptr) != 0;
            failures +=
                ATTR_getAttributeValues(&attr, 0, "vidInput1Name", &values, nullptr, &count, &ticket) != 0;
            // Waits until the ticketed request finishes, so that values and count are complete
            // before they are read.
            failures += NB_block(&ticket) != 0;
            lyrica_free(values);
            failures += count != 1;
            failures += NB_destroy(&ticket) != 0;
            failures += ATTR_closeSession(&attr, nullptr) != 0;
            failures += CLDF_openSession(server, nullptr, "", "", "", "", 2, &walk, nullptr) != 0;
            failures += CLDF_setNextKey(&walk, nullptr) != 0;
            failures += CLDF_closeSession(&walk, nullptr) != 0;
        }
        failures += INIT_disconnectFromServer(server, 0) != 0;
        // Each worker unloads on its way out while the other may still be working.
        lyrica_unload();
    };
    int failuresA = 0, failuresB = 0;
    std::thread a(work, "korvo.test", 200, std::ref(failuresA));
    std::thread b(work, "127.0.0.10", 200, std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_EQ(0, failuresA);
    EXPECT_EQ(0, failuresB);
    // The fixture's connection is still valid after both workers have unloaded.
    EXPECT_EQ(0, INIT_handleIsValid(mServer, 0));
}

} // namespace
