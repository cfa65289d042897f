// The fixture's host-name resolver: the fixture's names answer with their server's loopback address,
// numeric addresses as they are, nothing else is looked up; in place as the process-wide resolver, it
// leads the callers to the server the frameworks connect to by name.
#include "LyrTestSupport.h"

#include <Platform/HostResolver.h>

#include <arpa/inet.h>

using namespace lyrtest;

namespace {

std::string Resolved(const char* name)
{
    in_addr address{};
    if (!lyrica::sim::ResolveFixtureHost(name, &address)) return "(none)";
    return inet_ntoa(address);
}

class FixtureResolver : public LyrTest
{
protected:
    void TearDown() override
    {
        platform::SetHostResolver(nullptr);
        lyrica_unload();
        LyrTest::TearDown();
    }

    // The first device's display name on the server a host text reaches (the demo's answers take time).
    std::string FirstDevice(const char* host)
    {
        std::string first;
        RunAdvancing([&] {
            LyricaServer server = Connect(host);
            if (!server) return;
            char** names = nullptr;
            SInt32 count = 0;
            if (DEV_getPrettyDeviceNameList(server, &names, &count, nullptr) == 0 && count > 0)
                first = names[0];
            INIT_disconnectFromServer(server, 0);
        });
        return first;
    }
};

TEST_F(FixtureResolver, AnswersTheFixturesNamesAndNumericAddressesOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"korvo.test", "127.0.0.10"},
        {"127.0.0.10", "127.0.0.10"},
        {"127.0.10", "127.0.0.10"},
        {"127.9.9.9", "127.9.9.9"}, // numeric, as it is, served or not
        {"slow.test", "(none)"},    // its server lists no address: callers fall back to the name
        {"nowhere.test", "(none)"}, // never looked up anywhere else
        {"", "(none)"},
    };
    for (auto& [name, address] : cases)
        EXPECT_EQ(address, Resolved(name)) << name;
    in_addr untouched{};
    EXPECT_FALSE(lyrica::sim::ResolveFixtureHost(nullptr, &untouched));
    EXPECT_FALSE(lyrica::sim::ResolveFixtureHost("korvo.test", nullptr));
}

TEST_F(FixtureResolver, ServesAsTheProcessWideResolver)
{
    platform::SetHostResolver(lyrica::sim::ResolveFixtureHost);
    in_addr address{};
    ASSERT_TRUE(platform::ResolveHostName("korvo.test", &address));
    EXPECT_STREQ("127.0.0.10", inet_ntoa(address));
    EXPECT_FALSE(platform::ResolveHostName("nowhere.test", &address));
}

TEST_F(FixtureResolver, ANameAndTheAddressItResolvesToReachTheSameServer)
{
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixture(testsupport::SourcePath("samples/server/korvo.plist"), &error))
        << error;
    EXPECT_EQ("127.0.0.50", Resolved("korvo-c7000.test"));
    EXPECT_EQ("Korvo C7000 Color Server", FirstDevice("korvo-c7000.test"));
    EXPECT_EQ(FirstDevice("korvo-c7000.test"), FirstDevice(Resolved("korvo-c7000.test").c_str()));
    // The loopback server has no address of its own: it is reached by its name.
    EXPECT_EQ("(none)", Resolved("korvo-loop.test"));
    EXPECT_EQ("Korvo C7000 Color Server (loopback)", FirstDevice("korvo-loop.test"));
}

} // namespace
