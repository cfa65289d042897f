// Reference counting and identity of CF objects, also from several threads at once.
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(CFType, RetainReleaseFromSeveralThreads)
{
    CFStringRef shared = CFStringCreateWithCString(nullptr, "shared", kCFStringEncodingASCII);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                CFRetain(shared);
                CFRelease(shared);
            }
            // Each worker also makes and drops strings of its own, as a panel's worker does.
            for (int i = 0; i < 2000; ++i) {
                CFStringRef own = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d"), i);
                CFRelease(own);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(CFGetRetainCount(shared), 1);
    CFRelease(shared);
}

TEST(CFType, LastReleaseOnAnotherThreadFreesOnce)
{
    for (int round = 0; round < 200; ++round) {
        CFStringRef string = CFStringCreateWithCString(nullptr, "x", kCFStringEncodingASCII);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            CFRetain(string);
            threads.emplace_back([&go, string] {
                while (!go) {
                }
                CFRelease(string);
            });
        }
        go = true;
        CFRelease(string);
        for (std::thread& thread : threads) thread.join();
    }
}

TEST(CFType, ConstantsAreTheSameFromEveryThread)
{
    std::vector<CFStringRef> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) threads.emplace_back([&seen, t] { seen[size_t(t)] = CFSTR("made on many threads"); });
    for (std::thread& thread : threads) thread.join();
    for (CFStringRef string : seen) EXPECT_EQ(string, seen[0]);
}

TEST(CFType, TypeIdsEqualityAndDescriptions)
{
    int value = 12;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &value);
    CFStringRef twelve = CFSTR("12");
    EXPECT_EQ(CFGetTypeID(number), CFNumberGetTypeID());
    EXPECT_NE(CFGetTypeID(twelve), CFNumberGetTypeID());
    EXPECT_FALSE(CFEqual(number, twelve));
    CFStringRef description = CFCopyDescription(number);
    EXPECT_TRUE(CFEqual(description, twelve));
    CFRelease(description);
    description = CFCopyDescription(twelve);
    EXPECT_TRUE(CFEqual(description, twelve));
    CFRelease(description);
    EXPECT_EQ(CFGetRetainCount(nullptr), 0);
    CFRelease(number);
}

}  // namespace
