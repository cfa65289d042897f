// Host-name resolution: dotted addresses without a look-up, names through the process-wide resolver.
#include "HostNames.h"

#include <Platform/HostResolver.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every name FakeResolver is asked for, in order; SetUp clears it so a test can prove that no
// look-up happened or see the last name looked up.
std::vector<std::string> gAsked;

// Knows one name; everything else does not resolve (a real look-up would leave the machine).
bool FakeResolver(const char* name, in_addr* address)
{
    // The name is recorded before it is judged, so failed look-ups show up as well.
    gAsked.push_back(name);
    if (std::string(name) != "printer.korvo.test") return false;
    address->s_addr = inet_addr("127.0.2.17");
    return true;
}

class HostNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { gAsked.clear(); }
    // The resolver setting is process-wide; clearing it here keeps one test's resolver out of the
    // next.
    void TearDown() override { platform::SetHostResolver(nullptr); }
};

TEST_F(HostNamesTest, DottedAddressesAreTakenWithoutALookUp)
{
    platform::SetHostResolver(FakeResolver);
    char out[16] = "";
    EXPECT_TRUE(ResolveHostToAddrString("127.0.0.5", out));
    EXPECT_STREQ(out, "127.0.0.5");
    unsigned long address = 0;
    EXPECT_TRUE(ResolveHostToAddr("127.0.0.5", &address));
    EXPECT_EQ(address, inet_addr("127.0.0.5"));
    sockaddr_in record;
    // Filling the record with 0xAB first means the zero family and port checks below prove
    // LookupHostAddress wrote those fields.
    std::memset(&record, 0xAB, sizeof record);
    EXPECT_EQ(LookupHostAddress("127.0.0.5", &record), 0);
    EXPECT_EQ(record.sin_family, AF_INET);
    EXPECT_EQ(record.sin_port, 0);
    // Three calls with dotted text and no resolver call: the text is parsed directly.
    EXPECT_TRUE(gAsked.empty());
}

TEST_F(HostNamesTest, NamesGoToTheResolver)
{
    platform::SetHostResolver(FakeResolver);
    // Prefilled so the check below shows the success path overwrote the buffer.
    char out[16] = "untouched";
    EXPECT_TRUE(ResolveHostToAddrString("printer.korvo.test", out));
    EXPECT_STREQ(out, "127.0.2.17");

    sockaddr_in record{};
    // A name the resolver refuses makes LookupHostAddress answer 65.
    EXPECT_EQ(LookupHostAddress("no-such-printer.korvo.test", &record), 65);
    std::snprintf(out, sizeof out, "untouched");
    EXPECT_FALSE(ResolveHostToAddrString("no-such-printer.korvo.test", out));
    // A failed look-up leaves the output buffer as it was, and the numeric form below likewise
    // keeps its 7.
    EXPECT_STREQ(out, "untouched");
    unsigned long address = 7;
    EXPECT_FALSE(ResolveHostToAddr("no-such-printer.korvo.test", &address));
    EXPECT_EQ(address, 7u);

    // inet_addr answers INADDR_NONE for the broadcast address, so it is looked up as a name.
    EXPECT_EQ(LookupHostAddress("255.255.255.255", &record), 65);
    // The last name asked for shows the broadcast text went to the resolver.
    EXPECT_EQ(gAsked.back(), "255.255.255.255");
}

TEST_F(HostNamesTest, MissingArgumentsAnswer22)
{
    sockaddr_in record{};
    char out[16];
    unsigned long address = 0;
    // A null host or a null output makes LookupHostAddress answer 22 and the other functions
    // answer false.
    EXPECT_EQ(LookupHostAddress(nullptr, &record), 22);
    EXPECT_EQ(LookupHostAddress("127.0.0.5", nullptr), 22);
    EXPECT_FALSE(ResolveHostToAddrString(nullptr, out));
    EXPECT_FALSE(ResolveHostToAddr("127.0.0.5", nullptr));
    EXPECT_FALSE(ResolveHostToAddr(nullptr, &address));
}

TEST_F(HostNamesTest, WithoutAResolverInPlaceGetaddrinfoAnswers)
{
    // The one text inet_addr refuses that getaddrinfo reads without a look-up leaving the machine.
    EXPECT_EQ(platform::SetHostResolver(nullptr), nullptr);
    char out[16] = "";
    // No resolver is set, so getaddrinfo reads the broadcast text that inet_addr refuses.
    ASSERT_TRUE(ResolveHostToAddrString("255.255.255.255", out));
    EXPECT_STREQ(out, "255.255.255.255");
}

TEST_F(HostNamesTest, SettingAResolverAnswersTheOneItReplaces)
{
    // SetHostResolver answers the resolver it replaces: null the first time, then FakeResolver.
    EXPECT_EQ(platform::SetHostResolver(FakeResolver), nullptr);
    EXPECT_EQ(platform::SetHostResolver(nullptr), FakeResolver);
    in_addr address{};
    // ResolveHostName answers false when either the name or the output is null.
    EXPECT_FALSE(platform::ResolveHostName(nullptr, &address));
    EXPECT_FALSE(platform::ResolveHostName("printer.korvo.test", nullptr));
}

TEST_F(HostNamesTest, InetToAddrIsInetAddr)
{
    EXPECT_EQ(InetToAddr("127.0.2.1"), inet_addr("127.0.2.1"));
    // A name and a null both give 0xFFFFFFFF, the INADDR_NONE that inet_addr answers for text it
    // cannot parse.
    EXPECT_EQ(InetToAddr("printer.korvo.test"), 0xFFFFFFFFu);
    EXPECT_EQ(InetToAddr(nullptr), 0xFFFFFFFFu);
}

}  // namespace
