// Connections and handles: connecting and disconnecting, bad, zero and closed handles answering error
// statuses, lyrica_unload leaving other connections alone, and the frameworks' memory.
#include "LyrTestSupport.h"

#include <cstring>

using namespace lyrtest;

namespace {

// Holds no connection of its own; each test connects and disconnects what it needs.
class Connections : public LyrTest
{
};

// Checks that a connect which fails leaves the out handle null. A host that cannot be found, a
// null host, and 2 in place of 1 in the tenth argument are all refused.
TEST_F(Connections, ASynchronousConnectWritesTheHandleOnlyOnSuccess)
{
    LyricaServer server = nullptr;
    EXPECT_EQ(kLyricaErrHostNotFound,
              INIT_connect("nowhere.test", 0, 0, 0, 0, nullptr, -1, -1, 5, 1, 0, &server, nullptr));
    EXPECT_EQ(nullptr, server);
    EXPECT_EQ(kLyricaErrBadArgument,
              INIT_connect(nullptr, 0, 0, 0, 0, nullptr, -1, -1, 5, 1, 0, &server, nullptr));
    EXPECT_EQ(kLyricaErrBadArgument,
              INIT_connect("korvo.test", 0, 0, 0, 0, nullptr, -1, -1, 5, 2, 0, &server, nullptr));
    EXPECT_EQ(nullptr, server);

    LyricaServer byName = Connect("korvo.test");
    LyricaServer byAddress = Connect("127.0.0.10");
    ASSERT_NE(nullptr, byName);
    ASSERT_NE(nullptr, byAddress);
    // An open record has a nonzero connection number, and two connections get different numbers.
    EXPECT_NE(0u, byName->connection);
    EXPECT_NE(byName->connection, byAddress->connection);
    EXPECT_EQ(0, INIT_handleIsValid(byName, 0));
    // The simulator counts both connections as open until each is disconnected.
    EXPECT_EQ(2u, lyrica::sim::OpenConnections());

    EXPECT_EQ(0, INIT_disconnectFromServer(byName, 0));
    EXPECT_EQ(0u, byName->connection); // the record stays readable after the disconnect
    // Disconnecting the same record a second time answers InvalidHandle.
    EXPECT_EQ(kLyricaErrInvalidHandle, INIT_disconnectFromServer(byName, 0));
    EXPECT_EQ(0, INIT_disconnectFromServer(byAddress, 0));
    EXPECT_EQ(0u, lyrica::sim::OpenConnections());
}

// Every call that takes a server answers InvalidHandle for a null handle, for a record never made
// by INIT_connect, and for one that is already disconnected.
TEST_F(Connections, BadZeroAndClosedServerHandlesAnswerInvalidHandle)
{
    LyricaServer closed = Connect("korvo.test");
    ASSERT_EQ(0, INIT_disconnectFromServer(closed, 0));
    // A record filled in by hand; no connect ever produced it.
    LyricaServerRecord foreign{7, 0};
    const std::pair<const char*, LyricaServer> handles[] = {
        {"zero", nullptr}, {"foreign", &foreign}, {"closed", closed}};
    // The colour opens return 8-bit statuses, so the expected value is narrowed once here.
    const SInt8 invalid8 = SInt8(kLyricaErrInvalidHandle);
    for (auto& [what, server] : handles) {
        SCOPED_TRACE(what);
        SInt32 count = -7;
        char* text = nullptr;
        char** list = nullptr;
        LyricaTrayRecord* records = nullptr;
        LyricaSession session{};
        EXPECT_EQ(kLyricaErrInvalidHandle, INIT_setTimeout(server, 5, 0));
        EXPECT_EQ(kLyricaErrInvalidHandle, INIT_handleIsValid(server, 0));
        EXPECT_EQ(kLyricaErrInvalidHandle, INIT_disconnectFromServer(server, 0));
        EXPECT_EQ(kLyricaErrInvalidHandle, DEV_getNumDevices(server, &count, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, DEV_getPrettyDeviceNameList(server, &list, &count, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, DEV_getTrayInfo(server, 0, &records, &count, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, DEV_getMessages(server, 0, &text, &text, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, FEAT_getFeatureList(server, &list, &list, &count, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, LOCL_getDefaultLocale(server, &text, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, LOCL_getEncodings(server, &list, &count, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, ATTR_openSession(server, &session, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, LOCL_openSession(server, 0, "en_US", "", &session, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, JOBM_openSession(server, &session, nullptr));
        EXPECT_EQ(invalid8, CLDF_openSession(server, nullptr, "", "", "", "", 2, &session, nullptr));
        EXPECT_EQ(invalid8, COLR_openSession(server, nullptr, "CSET", "GUEST", "en_US", "MacSonatina", "",
                                             &session, nullptr));
        // None of the failing calls writes its outputs: count keeps -7 and every pointer stays
        // null.
        EXPECT_EQ(-7, count);
        EXPECT_EQ(nullptr, text);
        EXPECT_EQ(nullptr, list);
        EXPECT_EQ(nullptr, records);
    }
}

// The same check for sessions: a zeroed one, one filled with arbitrary words, a closed one, and an
// open session of a different kind passed to job, localization and colour calls.
TEST_F(Connections, BadZeroAndClosedSessionsAnswerInvalidHandle)
{
    LyricaServer server = Connect("korvo.test");
    LyricaSession attr{}, closed{}, zero{}, garbage{{0xDEADBEEF, 0x12345678}};
    ASSERT_EQ(0, ATTR_openSession(server, &attr, nullptr));
    ASSERT_EQ(0, JOBM_openSession(server, &closed, nullptr));
    ASSERT_EQ(0, JOBM_closeSession(&closed, nullptr));
    const std::pair<const char*, LyricaSession*> sessions[] = {
        {"zero", &zero}, {"garbage", &garbage}, {"closed", &closed}, {"another kind", &attr}};
    const SInt8 invalid8 = SInt8(kLyricaErrInvalidHandle);
    for (auto& [what, session] : sessions) {
        SCOPED_TRACE(what);
        SInt32 count = -7;
        char* text = nullptr;
        EXPECT_EQ(kLyricaErrInvalidHandle, JOBM_getNumJobs(session, &count, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, JOBM_closeSession(session, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle,
                  LOCL_getStringWithContext(session, nullptr, "Gray", &text, nullptr));
        EXPECT_EQ(kLyricaErrInvalidHandle, LOCL_cacheStrings(session, nullptr));
        EXPECT_EQ(invalid8, CLDF_setNextKey(session, nullptr));
        EXPECT_EQ(invalid8, CLDF_getCurrentKey(session, &text, nullptr));
        EXPECT_EQ(invalid8, ICCM_mapDescriptionToProfile(session, "Coated FOGRA39", &text, nullptr));
        EXPECT_EQ(invalid8, COLR_closeSession(session, nullptr));
        EXPECT_EQ(-7, count);
        EXPECT_EQ(nullptr, text);
    }
    char** values = nullptr;
    SInt32 count = 0;
    // A null session or a null values pointer is a bad argument here, not an invalid handle.
    EXPECT_EQ(kLyricaErrBadArgument,
              ATTR_getAttributeValues(nullptr, 0, "vidPages", &values, nullptr, &count, nullptr));
    EXPECT_EQ(kLyricaErrBadArgument,
              ATTR_getAttributeValues(&attr, 0, "vidPages", nullptr, nullptr, &count, nullptr));
    EXPECT_EQ(0, ATTR_closeSession(&attr, nullptr));
    // The second close of the same session answers InvalidHandle.
    EXPECT_EQ(kLyricaErrInvalidHandle, ATTR_closeSession(&attr, nullptr));
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

// Disconnecting a server invalidates the sessions opened on it, even though the job session was
// never closed.
TEST_F(Connections, DisconnectEndsTheConnectionsSessions)
{
    LyricaServer server = Connect("korvo.test");
    LyricaSession jobs{};
    ASSERT_EQ(0, JOBM_openSession(server, &jobs, nullptr));
    ASSERT_EQ(0, INIT_disconnectFromServer(server, 0));
    SInt32 count = -1;
    EXPECT_EQ(kLyricaErrInvalidHandle, JOBM_getNumJobs(&jobs, &count, nullptr));
}

TEST_F(Connections, UnloadLeavesOtherConnectionsWorking)
{
    LyricaServer first = Connect("korvo.test");
    LyricaServer second = ConnectAdvancing("slow.test");
    // With a ticket, the call returns 0 at once and count stays -1 until the request completes.
    // The ticket is a block from the frameworks.
    LyricaTicket* ticket = static_cast<LyricaTicket*>(lyrica_malloc(8));
    SInt32 count = -1;
    ASSERT_EQ(0, DEV_getNumDevices(second, &count, ticket));

    // The first connection object ends its use of the frameworks while the second has a request out.
    ASSERT_EQ(0, INIT_disconnectFromServer(first, 0));
    // Called twice, after the first connection is gone and while the second still has its request
    // pending.
    lyrica_unload();
    lyrica_unload();

    EXPECT_EQ(0, INIT_handleIsValid(second, 0));
    // Advances the simulated clock. The pending request then reports progress 100, result 0 and a
    // count of 1.
    platform::clock::Advance(2);
    float progress = 0;
    SInt16 result = -1;
    EXPECT_EQ(0, NB_checkTicket(ticket, &progress, nullptr, &result));
    EXPECT_EQ(100, progress);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, count);
    EXPECT_EQ(0, NB_destroy(ticket));
    EXPECT_EQ(0, INIT_disconnectFromServer(second, 0));
    lyrica_unload();
    EXPECT_EQ(0u, BlocksHeld());
}

TEST_F(Connections, FrameworkMemoryIsZeroFilledAndFreedOnce)
{
    // A request for zero bytes gives null, and no block is counted for it.
    EXPECT_EQ(nullptr, lyrica_malloc(0));
    auto* block = static_cast<unsigned char*>(lyrica_malloc(64));
    ASSERT_NE(nullptr, block);
    // Every byte of a new block starts at zero.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(0, block[i]);
    EXPECT_EQ(1u, BlocksHeld());
    lyrica_free(block);
    lyrica_free(block); // a second free of the same block is ignored
    int local = 0;
    lyrica_free(&local); // so is memory the frameworks never gave out
    // Null is accepted as well.
    lyrica_free(nullptr);
    EXPECT_EQ(0u, BlocksHeld());
}

} // namespace
