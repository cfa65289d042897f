// Reference counting and identity of CF objects, also from several threads at once.
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(CFType, RetainReleaseFromSeveralThreads)
{
    // Eight threads each make 20000 balanced retain and release pairs, so the count returns to 1
    // only if no update is lost.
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
    // Each round holds five references, creation plus four retains; the main thread and four
    // workers release together once go is set, so exactly one release frees the string.
    for (int round = 0; round < 200; ++round) {
        CFStringRef string = CFStringCreateWithCString(nullptr, "x", kCFStringEncodingASCII);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            CFRetain(string);
            threads.emplace_back([&go, string] {
                // The spin holds each worker until go, so the releases start at the same moment.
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
    // Each thread evaluates CFSTR itself, and all must get the same pointer.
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
    // A number and a string differ in type and are unequal, although the number's description
    // equals "12".
    EXPECT_FALSE(CFEqual(number, twelve));
    CFStringRef description = CFCopyDescription(number);
    EXPECT_TRUE(CFEqual(description, twelve));
    CFRelease(description);
    description = CFCopyDescription(twelve);
    EXPECT_TRUE(CFEqual(description, twelve));
    CFRelease(description);
    // A null reference reports a retain count of 0.
    EXPECT_EQ(CFGetRetainCount(nullptr), 0);
    CFRelease(number);
}

TEST(CFType, CStringPtrsAskedFromSeveralThreadsAtOnceAreOnePerEncodingAndLastAsLongAsTheString)
{
    // Every round a fresh string, so that the threads race to make its C-string store.
    for (int round = 0; round < 100; ++round) {
        CFStringRef string = CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8);
        std::atomic<bool> go{false};
        // One slot per thread for each encoding, written by that thread only.
        std::vector<const char*> utf8(4), latin1(4);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < utf8.size(); ++t)
            threads.emplace_back([&, t] {
                while (!go) {
                }
                utf8[t] = CFStringGetCStringPtr(string, kCFStringEncodingUTF8);
                latin1[t] = CFStringGetCStringPtr(string, kCFStringEncodingISOLatin1);
            });
        go = true;
        for (std::thread& thread : threads) thread.join();
        // Every thread got the same pointer for each encoding, so one store per encoding was kept.
        for (size_t t = 0; t < utf8.size(); ++t) {
            EXPECT_EQ(utf8[t], utf8[0]);
            EXPECT_EQ(latin1[t], latin1[0]);
        }
        // Read after the threads are gone: a pointer into a store that lost the race would be freed.
        EXPECT_STREQ(utf8[0], "caf\xC3\xA9");
        EXPECT_STREQ(latin1[0], "caf\xE9");
        CFRelease(string);
    }
}

}  // namespace
