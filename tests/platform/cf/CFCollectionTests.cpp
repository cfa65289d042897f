// CFArray, CFDictionary, CFData and CFNumber: ownership through the callbacks, Add versus Set,
// and the number conversions.
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace {

// Counts retains and releases of plain pointers held with custom callbacks.
std::map<const void*, int> gHeld;
// Counts per address and returns the same pointer, so the array stores the caller's value
// unchanged.
const void* CountRetain(CFAllocatorRef, const void* value)
{
    ++gHeld[value];
    return value;
}
// A count may drop to zero but the map keeps the entry. Tests therefore check for 0, not for
// absence.
void CountRelease(CFAllocatorRef, const void* value) { --gHeld[value]; }

TEST(CFArray, TypeCallbacksRetainAndRelease)
{
    CFStringRef item = CFStringCreateWithCString(nullptr, "item", kCFStringEncodingASCII);
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(array, item);
    CFArrayAppendValue(array, item);
    // One reference from creation plus one per append: 1 + 2 = 3.
    EXPECT_EQ(CFGetRetainCount(item), 3);
    CFArrayRemoveValueAtIndex(array, 0);
    EXPECT_EQ(CFGetRetainCount(item), 2);
    CFRelease(array);
    // Releasing the array drops the one reference it still held, leaving only the creation
    // reference.
    EXPECT_EQ(CFGetRetainCount(item), 1);
    CFRelease(item);
}

TEST(CFArray, NullAndCustomCallbacks)
{
    int a = 1, b = 2;
    // Null callbacks: the array neither retains nor releases, so stack addresses can be stored.
    CFMutableArrayRef plain = CFArrayCreateMutable(nullptr, 0, nullptr);
    CFArrayAppendValue(plain, &a);
    CFArrayAppendValue(plain, &b);
    EXPECT_EQ(CFArrayGetValueAtIndex(plain, 1), &b);
    // An index at the count or below zero reads as null here rather than aborting.
    EXPECT_EQ(CFArrayGetValueAtIndex(plain, 2), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(plain, -1), nullptr);
    CFRelease(plain);

    // The fields are version 0, retain, release, and no description or equality callbacks, so
    // values compare by pointer.
    CFArrayCallBacks counting = {0, CountRetain, CountRelease, nullptr, nullptr};
    gHeld.clear();
    CFMutableArrayRef counted = CFArrayCreateMutable(nullptr, 0, &counting);
    CFArrayAppendValue(counted, &a);
    CFArrayAppendValue(counted, &b);
    CFArrayAppendValue(counted, &a);
    // &a was appended twice, so it is counted twice.
    EXPECT_EQ(gHeld[&a], 2);
    EXPECT_EQ(gHeld[&b], 1);
    CFArrayRemoveValueAtIndex(counted, 0);
    // Removing index 0 releases only that one slot, not every slot holding &a.
    EXPECT_EQ(gHeld[&a], 1);
    CFArrayRemoveValueAtIndex(counted, 5);  // outside the array: nothing
    EXPECT_EQ(CFArrayGetCount(counted), 2);
    CFRelease(counted);
    EXPECT_EQ(gHeld[&a], 0);
    EXPECT_EQ(gHeld[&b], 0);
}

// An address store edits a copy of its root array in place: the copy is the copy's own, keeps
// the callbacks, and Set releases exactly the value it replaces.
TEST(CFArray, MutableCopyEditedInPlace)
{
    CFStringRef first = CFStringCreateWithCString(nullptr, "first", kCFStringEncodingASCII);
    CFStringRef second = CFStringCreateWithCString(nullptr, "second", kCFStringEncodingASCII);
    const void* values[] = {first, second};
    CFArrayRef source = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
    CFMutableArrayRef copy = CFArrayCreateMutableCopy(nullptr, 0, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(CFEqual(copy, source));
    // The references are creation, the source array and the copy: 1 + 1 + 1 = 3.
    EXPECT_EQ(CFGetRetainCount(first), 3);

    CFArraySetValueAtIndex(copy, 0, second);
    EXPECT_EQ(CFArrayGetValueAtIndex(copy, 0), second);
    EXPECT_EQ(CFArrayGetValueAtIndex(source, 0), first);  // the original is untouched
    EXPECT_EQ(CFGetRetainCount(first), 2);
    // Setting slot 0 releases first once (3 to 2) and retains second once more (3 to 4).
    EXPECT_EQ(CFGetRetainCount(second), 4);

    CFArraySetValueAtIndex(copy, 0, second);  // the value already there stays alive
    EXPECT_EQ(CFGetRetainCount(second), 4);
    // Index 2 equals the count of 2, so the value is appended and first goes back to 3.
    CFArraySetValueAtIndex(copy, 2, first);   // at the count: appended
    EXPECT_EQ(CFArrayGetCount(copy), 3);
    CFArraySetValueAtIndex(copy, 4, first);   // beyond it: nothing
    CFArraySetValueAtIndex(copy, -1, first);
    EXPECT_EQ(CFArrayGetCount(copy), 3);
    EXPECT_EQ(CFGetRetainCount(first), 3);

    CFRelease(copy);
    CFRelease(source);
    EXPECT_EQ(CFGetRetainCount(first), 1);
    EXPECT_EQ(CFGetRetainCount(second), 1);
    // A non-array passed as the source gives null instead of a copy.
    EXPECT_EQ(CFArrayCreateMutableCopy(nullptr, 0, reinterpret_cast<CFArrayRef>(first)), nullptr);
    CFRelease(first);
    CFRelease(second);

    int a = 1, b = 2;
    CFArrayCallBacks counting = {0, CountRetain, CountRelease, nullptr, nullptr};
    gHeld.clear();
    CFMutableArrayRef counted = CFArrayCreateMutable(nullptr, 0, &counting);
    CFArrayAppendValue(counted, &a);
    CFMutableArrayRef countedCopy = CFArrayCreateMutableCopy(nullptr, 0, counted);
    EXPECT_EQ(gHeld[&a], 2);  // the copy holds through the same callbacks
    CFArraySetValueAtIndex(countedCopy, 0, &b);
    EXPECT_EQ(gHeld[&a], 1);
    EXPECT_EQ(gHeld[&b], 1);
    CFRelease(countedCopy);
    CFRelease(counted);
    EXPECT_EQ(gHeld[&a], 0);
    EXPECT_EQ(gHeld[&b], 0);
}

TEST(CFArray, ChangingAnImmutableArrayAborts)
{
    const void* values[] = {CFSTR("c"), CFSTR("a")};
    CFArrayRef source = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
    EXPECT_EQ(CFArrayGetCount(source), 2);
    // Each call runs in a child process, and the abort message must contain "immutable".
    EXPECT_DEATH(CFArrayAppendValue(const_cast<CFMutableArrayRef>(source), CFSTR("x")), "immutable");
    EXPECT_DEATH(CFArrayRemoveValueAtIndex(const_cast<CFMutableArrayRef>(source), 0), "immutable");
    EXPECT_DEATH(CFArraySetValueAtIndex(const_cast<CFMutableArrayRef>(source), 0, CFSTR("x")), "immutable");
    CFRelease(source);
}

// Add keeps an existing value, Set replaces it; keys compare by value, not by object, and the
// stored key object is the first one added.
TEST(CFDictionary, AddAndSet)
{
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFStringRef key = CFStringCreateWithCString(nullptr, "key", kCFStringEncodingASCII);
    CFDictionaryAddValue(dictionary, key, CFSTR("first"));
    // Add with an equal key changes nothing, so both the first value and the first key object
    // stay.
    CFDictionaryAddValue(dictionary, CFSTR("key"), CFSTR("second"));
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("key")), CFSTR("first"));
    CFDictionarySetValue(dictionary, CFSTR("key"), CFSTR("third"));
    EXPECT_EQ(CFDictionaryGetValue(dictionary, key), CFSTR("third"));
    // The dictionary's own key object comes back for an equal key.
    const void* stored = nullptr;
    EXPECT_TRUE(CFDictionaryGetKeyIfPresent(dictionary, CFSTR("key"), &stored));
    EXPECT_EQ(stored, key);
    EXPECT_FALSE(CFDictionaryGetKeyIfPresent(dictionary, CFSTR("absent"), &stored));
    // A failed look-up leaves the out-parameter as it was.
    EXPECT_EQ(stored, key);
    EXPECT_FALSE(CFDictionaryContainsKey(dictionary, CFSTR("absent")));
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
    // The references are the test's own and the dictionary's stored key: 2.
    EXPECT_EQ(CFGetRetainCount(key), 2);
    CFDictionaryRemoveValue(dictionary, CFSTR("key"));
    EXPECT_EQ(CFGetRetainCount(key), 1);
    EXPECT_EQ(CFDictionaryGetValue(dictionary, key), nullptr);
    CFRelease(key);
    CFRelease(dictionary);
}

TEST(CFDictionary, CopyStringKeysAndNumberKeys)
{
    // The mutable key is used with copy-string key callbacks, so later edits must not reach the
    // stored key.
    CFMutableStringRef key = CFStringCreateMutableCopy(nullptr, 0, CFSTR("name"));
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(dictionary, key, CFSTR("value"));
    CFStringAppend(key, CFSTR("-changed"));  // the dictionary holds its own copy
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("name")), CFSTR("value"));

    int integer = 3;
    double real = 3.0;
    CFNumberRef intKey = CFNumberCreate(nullptr, kCFNumberIntType, &integer);
    CFNumberRef realKey = CFNumberCreate(nullptr, kCFNumberDoubleType, &real);
    CFDictionarySetValue(dictionary, CFSTR("n"), intKey);
    // An integer 3 and a double 3.0 are equal and hash alike, so either could look the value up.
    EXPECT_TRUE(CFEqual(intKey, realKey));
    EXPECT_EQ(CFHash(intKey), CFHash(realKey));
    const void* keys[2];
    const void* values[2];
    // Two entries, "name" and "n", fill parallel arrays in matching order, which the loop checks
    // slot by slot.
    CFDictionaryGetKeysAndValues(dictionary, keys, values);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CFDictionaryGetValue(dictionary, keys[i]), values[i]);
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, dictionary);
    EXPECT_TRUE(CFEqual(copy, dictionary));
    CFDictionaryRemoveValue(copy, CFSTR("n"));
    // Removing from the copy leaves the original with both entries.
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 2);  // the copy is the copy's own
    CFRelease(copy);
    CFRelease(intKey);
    CFRelease(realKey);
    CFRelease(dictionary);
    CFRelease(key);
}

TEST(CFData, MutableDataCalls)
{
    CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
    CFDataAppendBytes(data, reinterpret_cast<const UInt8*>("hello"), 5);
    // The mutable byte pointer writes straight into the data: "hello" becomes "hEllo".
    CFDataGetMutableBytePtr(data)[1] = 'E';
    CFDataSetLength(data, 7);
    EXPECT_EQ(CFDataGetLength(data), 7);
    EXPECT_EQ(CFDataGetBytePtr(data)[6], 0);  // new bytes are zero
    UInt8 out[3];
    CFDataGetBytes(data, CFRangeMake(1, 3), out);
    // Bytes 1 to 3 of "hEllo" are "Ell".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "Ell");
    CFMutableDataRef copy = CFDataCreateMutableCopy(nullptr, 0, data);
    EXPECT_TRUE(CFEqual(copy, data));
    // Shrinking the original to one byte leaves the 7-byte copy as it was.
    CFDataSetLength(data, 1);
    EXPECT_FALSE(CFEqual(copy, data));
    EXPECT_EQ(CFDataGetLength(copy), 7);
    CFRelease(copy);
    CFRelease(data);

    CFDataRef fixed = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("ab"), 2);
    EXPECT_DEATH(CFDataAppendBytes(const_cast<CFMutableDataRef>(fixed), reinterpret_cast<const UInt8*>("c"), 1),
                 "immutable");
    CFRelease(fixed);
}

TEST(CFNumber, GetValueConversions)
{
    SInt64 big = 5000000000LL;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt64Type, &big);
    SInt32 small = 0;
    // Five billion does not fit in 32 bits, so the conversion reports failure.
    EXPECT_FALSE(CFNumberGetValue(number, kCFNumberSInt32Type, &small));
    double real = 0;
    EXPECT_TRUE(CFNumberGetValue(number, kCFNumberDoubleType, &real));
    EXPECT_EQ(real, 5e9);
    // The number keeps the type it was created with.
    EXPECT_EQ(CFNumberGetType(number), kCFNumberSInt64Type);
    CFRelease(number);

    double fraction = -2.75;
    number = CFNumberCreate(nullptr, kCFNumberFloat64Type, &fraction);
    long truncated = 0;
    EXPECT_FALSE(CFNumberGetValue(number, kCFNumberLongType, &truncated));
    // A lossy conversion reports false but still stores the value truncated toward zero: -2.75
    // becomes -2.
    EXPECT_EQ(truncated, -2);
    float single = 0;
    EXPECT_TRUE(CFNumberGetValue(number, kCFNumberFloatType, &single));
    EXPECT_EQ(single, -2.75f);
    EXPECT_TRUE(CFNumberIsFloatType(number));
    CFRelease(number);

    double huge = 1e30;
    number = CFNumberCreate(nullptr, kCFNumberDoubleType, &huge);
    EXPECT_FALSE(CFNumberGetValue(number, kCFNumberSInt32Type, &small));
    // Out of range, the stored value saturates at INT_MAX while the call still reports failure.
    EXPECT_EQ(small, INT_MAX);
    CFRelease(number);

    short value = -3;
    number = CFNumberCreate(nullptr, kCFNumberShortType, &value);
    // A short is stored under its sized type, SInt16.
    EXPECT_EQ(CFNumberGetType(number), kCFNumberSInt16Type);
    int widened = 0;
    EXPECT_TRUE(CFNumberGetValue(number, kCFNumberIntType, &widened));
    EXPECT_EQ(widened, -3);
    CFRelease(number);
    // A type value outside CFNumberType gives no number.
    EXPECT_EQ(CFNumberCreate(nullptr, 99, &value), nullptr);
}

TEST(CFBoolean, Constants)
{
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));
    CFRelease(kCFBooleanTrue);  // constants outlive any number of releases
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
}

}  // namespace
