// Gestalt, the user name and the primary hardware address.
#include <CoreFoundation/CFString.h>
#include <CoreServices/Gestalt.h>
#include <CoreServices/UserName.h>
#include <Platform/PrimaryMACAddress.h>

#include "../../../platform/managers/src/PrimaryInterface.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using platform::managers::NetworkInterface;

TEST(Gestalt, TellsARegisteredZeroFromNone)
{
    long value = 42;
    // An unregistered selector leaves value untouched at 42. Replacing or deleting it is refused
    // too.
    EXPECT_EQ(gestaltUndefSelectorErr, Gestalt('Tst0', &value));
    EXPECT_EQ(42, value);
    EXPECT_EQ(gestaltUndefSelectorErr, ReplaceGestaltValue('Tst0', 1));
    EXPECT_EQ(gestaltUndefSelectorErr, DeleteGestaltValue('Tst0'));

    // After registering zero, Gestalt succeeds with 0. That tells a registered zero apart from no
    // entry.
    ASSERT_EQ(noErr, NewGestaltValue('Tst0', 0));
    EXPECT_EQ(noErr, Gestalt('Tst0', &value));
    EXPECT_EQ(0, value);
    // Registering the same selector a second time gives gestaltDupSelectorErr.
    EXPECT_EQ(gestaltDupSelectorErr, NewGestaltValue('Tst0', 5));

    // Any long value round-trips, including one that holds an address.
    long address = reinterpret_cast<long>(&value);
    EXPECT_EQ(noErr, ReplaceGestaltValue('Tst0', address));
    EXPECT_EQ(noErr, Gestalt('Tst0', &value));
    EXPECT_EQ(address, value);
    EXPECT_EQ(noErr, DeleteGestaltValue('Tst0'));
    EXPECT_EQ(gestaltUndefSelectorErr, Gestalt('Tst0', &value));
}

// The system version that the panels test: above 0x102F and with the bits 0x1000 and 0x20; a
// test may change it for the older branch and put it back.
TEST(Gestalt, AnswersADocumentedSystemVersionThatTestsCanChange)
{
    long version = 0;
    ASSERT_EQ(noErr, Gestalt(gestaltSystemVersion, &version));
    EXPECT_EQ(kPlatformSystemVersion, version);
    EXPECT_GT(version, 0x102F);
    EXPECT_EQ(0x1000, version & 0x1000);
    EXPECT_EQ(0x20, version & 0x20);

    // The value is process-wide, so after reading the lower value back the test restores
    // kPlatformSystemVersion.
    ASSERT_EQ(noErr, ReplaceGestaltValue(gestaltSystemVersion, 0x1028));
    EXPECT_EQ(noErr, Gestalt(gestaltSystemVersion, &version));
    EXPECT_EQ(0x1028, version);
    ASSERT_EQ(noErr, ReplaceGestaltValue(gestaltSystemVersion, kPlatformSystemVersion));
}

// Takes ownership of string and releases it, so it is meant for the result of a Copy call. Text
// longer than the 1024-byte buffer fails the conversion.
std::string Text(CFStringRef string)
{
    char buffer[1024] = "";
    EXPECT_TRUE(CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8));
    CFRelease(string);
    return buffer;
}

TEST(UserName, IsThePasswdEntrysFullNameElseTheLoginName)
{
    const passwd* entry = getpwuid(geteuid());
    if (!entry)
        GTEST_SKIP() << "no passwd entry for this user";
    const std::string login = entry->pw_name;
    const std::string comment = entry->pw_gecos ? entry->pw_gecos : "";
    // The full name is the comment field up to its first comma. If that is empty, the login name
    // is expected instead.
    const std::string full = comment.substr(0, comment.find(','));
    // true asks for the short name, which must be the login name.
    EXPECT_EQ(login, Text(CSCopyUserName(true)));
    EXPECT_EQ(full.empty() ? login : full, Text(CSCopyUserName(false)));
}

TEST(PrimaryMACAddress, PrefersTheDefaultRoutesInterface)
{
    // lo is marked as loopback, and dummy0 has an all-zero address.
    const std::array<UInt8, 6> none{}, a{2, 0, 0, 0, 0, 1}, b{2, 0, 0, 0, 0, 2}, loop{0, 0, 0, 0, 0, 9};
    const std::vector<NetworkInterface> interfaces = {
        {"lo", true, loop}, {"dummy0", false, none}, {"eth0", false, a}, {"wlan0", false, b}};
    const struct
    {
        std::string route;
        const char* chosen;
    } cases[] = {{"wlan0", "wlan0"}, {"", "eth0"}, {"dummy0", "eth0"}, {"tun0", "eth0"}, {"lo", "lo"}};
    for (const auto& c : cases) {
        const NetworkInterface* chosen = platform::managers::ChoosePrimaryInterface(interfaces, c.route);
        ASSERT_NE(nullptr, chosen) << c.route;
        EXPECT_EQ(c.chosen, chosen->name) << c.route;
    }
    // With only loopback and a zero address, and no route, nothing is chosen: loopback is not a
    // fallback.
    EXPECT_EQ(nullptr, platform::managers::ChoosePrimaryInterface({{"lo", true, loop}, {"x", false, none}}, ""));

    // The table has the layout of the Linux route table. eth1 is not a default destination, and
    // eth2 has a zero destination but lacks the up flag (1). Only eth0 has destination 0 with
    // flags 0003, so it is the default route.
    const std::string routes = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                               "eth1\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
                               "eth2\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\n"
                               "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n";
    EXPECT_EQ("eth0", platform::managers::DefaultRouteInterface(routes));
    // A header with no rows gives an empty name.
    EXPECT_EQ("", platform::managers::DefaultRouteInterface("Iface\tDestination\n"));
}

TEST(PrimaryMACAddress, IsTheAddressOfAnInterfaceOfThisMachine)
{
    UInt8 address[6] = {1, 1, 1, 1, 1, 1};
    const int status = GetPrimaryMACAddress(address);
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    // On failure the status must be 5, and the address must be overwritten with zeros instead of
    // keeping the 1s.
    if (status != 0) {
        EXPECT_EQ(5, status);
        EXPECT_STREQ("00:00:00:00:00:00", text);
        return;
    }
    const auto listed = testsupport::RunCommand("cat /sys/class/net/*/address");
    // The address is formatted as lowercase hex with colons to match sysfs, and it must be among
    // the machine's interfaces.
    EXPECT_NE(std::string::npos, listed.out.find(text)) << text;
}

}  // namespace
