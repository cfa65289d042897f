// What writing XML costs: a long dictionary or array is written a piece at a time, so four times
// the items cost about four times the time. libplist looks each key up among the keys of the
// dictionary it is building, in a table of a fixed number of slots; the dictionaries here hold keys
// that fall into a few slots only, so that a dictionary written whole (or all but one piece of it)
// costs time in the square of its keys already at sizes a test affords.
#include "Deadline.h"

#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <time.h>

namespace {

// The CPU time of the calling thread, so that other work on the machine does not count.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The least CPU time of up to three writes of the tree as XML, fewer once one takes less than
// enough seconds.
double WriteSeconds(CFPropertyListRef tree, double enough = 0)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 3 && best >= enough; ++run) {
        const double start = ThreadSeconds();
        CFDataRef xml = CFPropertyListCreateData(nullptr, tree, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
        best = std::min(best, ThreadSeconds() - start);
        EXPECT_NE(xml, nullptr);
        if (xml) CFRelease(xml);
    }
    return best;
}

// Keys libplist files into kSlots slots of its table: its hash (h * 33 + c) gives the blocks "aX"
// and "b7" the same sum, so keys of kBlocks such blocks and one of kSlots endings share the ending's
// slot. Up to kSlots << kBlocks keys, count / kSlots in each slot.
constexpr int kSlots = 4, kBlocks = 12;

CFPropertyListRef Dictionary(int count)
{
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    for (int i = 0; i < count; ++i) {
        std::string key;
        for (int block = 0; block < kBlocks; ++block)
            key += (i / kSlots) >> block & 1 ? "b7" : "aX";
        key += "." + std::to_string(i % kSlots);
        CFStringRef name = CFStringCreateWithCString(nullptr, key.c_str(), kCFStringEncodingUTF8);
        CFNumberRef value = CFNumberCreate(nullptr, kCFNumberIntType, &i);
        CFDictionarySetValue(dictionary, name, value);
        CFRelease(name);
        CFRelease(value);
    }
    return dictionary;
}

CFPropertyListRef Array(int count)
{
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (int i = 0; i < count; ++i) {
        CFStringRef item = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("item %d"), i);
        CFArrayAppendValue(array, item);
        CFRelease(item);
    }
    return array;
}

// In pieces, four times the items take 4 to 6 times the CPU time (the keys are sorted); a
// dictionary written whole, or all but its first piece, 13 to 16 times. Past 10 the writer has lost
// its pieces: the smaller write is timed at its best of three, and the larger is written again
// while it takes more than ten times that (three times at most), so that other work on the
// machine, which only ever adds time, fails no writer that keeps its pieces. The larger writes are held to a
// deadline of their own, far above their time even on a busy machine, so that a writer whose time
// runs away fails then, saying why.
TEST(CFPropertyListWriteCost, FourTimesTheItemsCostAboutFourTimesTheTime)
{
    constexpr double kMostRatio = 10;
    const struct
    {
        const char* name;
        int items; // the smaller write's
        std::function<CFPropertyListRef(int)> make;
    } cases[] = {
        {"dictionary keys", 4096, Dictionary},
        {"array items", 8192, Array},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFPropertyListRef small = c.make(c.items), large = c.make(4 * c.items);
        const double smallSeconds = WriteSeconds(small), bound = kMostRatio * smallSeconds;
        const std::string cause = "XML of " + std::to_string(4 * c.items) + " " + c.name +
                                  ": the writer no longer writes a long container a piece at a time";
        double largeSeconds = 0;
        {
            testsupport::Deadline deadline(std::max(10.0, 12 * bound), cause);
            largeSeconds = WriteSeconds(large, bound);
        }
        EXPECT_LT(largeSeconds, bound) << cause << " (" << largeSeconds << " s of CPU time, against "
                                       << smallSeconds << " s for a quarter of them)";
        CFRelease(large);
        CFRelease(small);
    }
}

} // namespace
