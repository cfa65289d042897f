// CFArray, CFDictionary, CFData and CFNumber: ownership through the callbacks, Add versus Set,
// and the number conversions.
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Counts retains and releases of plain pointers held with custom callbacks.
std::map<const void*, int> gHeld;
const void* CountRetain(CFAllocatorRef, const void* value)
{
    ++gHeld[value];
    return value;
}
void CountRelease(CFAllocatorRef, const void* value) { --gHeld[value]; }

TEST(CFArray, TypeCallbacksRetainAndRelease)
{
    CFStringRef item = CFStringCreateWithCString(nullptr, "item", kCFStringEncodingASCII);
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(array, item);
    CFArrayAppendValue(array, item);
    EXPECT_EQ(CFGetRetainCount(item), 3);
    CFArrayRef copy = CFArrayCreateCopy(nullptr, array);
    EXPECT_EQ(CFGetRetainCount(item), 5);
    EXPECT_TRUE(CFEqual(copy, array));
    CFArrayRemoveValueAtIndex(array, 0);
    EXPECT_EQ(CFGetRetainCount(item), 4);
    CFRelease(copy);
    CFRelease(array);
    EXPECT_EQ(CFGetRetainCount(item), 1);
    CFRelease(item);
}

TEST(CFArray, NullAndCustomCallbacks)
{
    int a = 1, b = 2;
    CFMutableArrayRef plain = CFArrayCreateMutable(nullptr, 0, nullptr);
    CFArrayAppendValue(plain, &a);
    CFArrayInsertValueAtIndex(plain, 0, &b);
    EXPECT_EQ(CFArrayGetValueAtIndex(plain, 0), &b);
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(plain, CFRangeMake(0, 2), &a), 1);
    EXPECT_EQ(CFArrayGetValueAtIndex(plain, 2), nullptr);
    CFRelease(plain);

    CFArrayCallBacks counting = {0, CountRetain, CountRelease, nullptr, nullptr};
    gHeld.clear();
    CFMutableArrayRef counted = CFArrayCreateMutable(nullptr, 0, &counting);
    CFArrayAppendValue(counted, &a);
    CFArraySetValueAtIndex(counted, 0, &b);
    CFArrayAppendValue(counted, &a);
    EXPECT_EQ(gHeld[&a], 1);
    EXPECT_EQ(gHeld[&b], 1);
    CFArrayRemoveAllValues(counted);
    EXPECT_EQ(gHeld[&a], 0);
    EXPECT_EQ(gHeld[&b], 0);
    CFRelease(counted);
}

TEST(CFArray, ExchangeSortAndAppendArray)
{
    const void* values[] = {CFSTR("c"), CFSTR("a"), CFSTR("b")};
    CFArrayRef source = CFArrayCreate(nullptr, values, 3, &kCFTypeArrayCallBacks);
    CFMutableArrayRef array = CFArrayCreateMutableCopy(nullptr, 0, source);
    CFArraySortValues(array, CFRangeMake(0, 3),
                      [](const void* x, const void* y, void*) {
                          return CFStringCompare(static_cast<CFStringRef>(x), static_cast<CFStringRef>(y), 0);
                      },
                      nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), CFSTR("a"));
    CFArrayExchangeValuesAtIndices(array, 0, 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), CFSTR("c"));
    CFArrayAppendArray(array, source, CFRangeMake(1, 2));
    EXPECT_EQ(CFArrayGetCount(array), 5);
    EXPECT_TRUE(CFArrayContainsValue(array, CFRangeMake(3, 2), CFSTR("b")));
    EXPECT_DEATH(CFArrayAppendValue(const_cast<CFMutableArrayRef>(source), CFSTR("x")), "immutable");
    CFRelease(array);
    CFRelease(source);
}

// Add keeps an existing value, Set replaces it, Replace changes only what exists; keys compare
// by value, not by object.
TEST(CFDictionary, AddSetAndReplace)
{
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFStringRef key = CFStringCreateWithCString(nullptr, "key", kCFStringEncodingASCII);
    CFDictionaryAddValue(dictionary, key, CFSTR("first"));
    CFDictionaryAddValue(dictionary, CFSTR("key"), CFSTR("second"));
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("key")), CFSTR("first"));
    CFDictionarySetValue(dictionary, CFSTR("key"), CFSTR("third"));
    EXPECT_EQ(CFDictionaryGetValue(dictionary, key), CFSTR("third"));
    CFDictionaryReplaceValue(dictionary, CFSTR("absent"), CFSTR("x"));
    EXPECT_FALSE(CFDictionaryContainsKey(dictionary, CFSTR("absent")));
    CFDictionaryReplaceValue(dictionary, CFSTR("key"), CFSTR("fourth"));
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
    EXPECT_EQ(CFDictionaryGetValue(dictionary, key), CFSTR("fourth"));
    EXPECT_TRUE(CFDictionaryContainsValue(dictionary, CFSTR("fourth")));
    EXPECT_EQ(CFGetRetainCount(key), 2);
    CFDictionaryRemoveValue(dictionary, CFSTR("key"));
    EXPECT_EQ(CFGetRetainCount(key), 1);
    EXPECT_EQ(CFDictionaryGetValue(dictionary, key), nullptr);
    CFRelease(key);
    CFRelease(dictionary);
}

TEST(CFDictionary, CopyStringKeysAndNumberKeys)
{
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
    EXPECT_TRUE(CFEqual(intKey, realKey));
    EXPECT_EQ(CFHash(intKey), CFHash(realKey));
    const void* keys[2];
    const void* values[2];
    CFDictionaryGetKeysAndValues(dictionary, keys, values);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CFDictionaryGetValue(dictionary, keys[i]), values[i]);
    CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, dictionary);
    EXPECT_TRUE(CFEqual(copy, dictionary));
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
    CFDataReplaceBytes(data, CFRangeMake(1, 3), reinterpret_cast<const UInt8*>("EY"), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data))), "hEYo");
    CFDataIncreaseLength(data, 2);
    EXPECT_EQ(CFDataGetLength(data), 6);
    EXPECT_EQ(CFDataGetBytePtr(data)[5], 0);
    CFDataDeleteBytes(data, CFRangeMake(0, 1));
    UInt8 out[3];
    CFDataGetBytes(data, CFRangeMake(0, 3), out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "EYo");
    CFDataRef copy = CFDataCreateCopy(nullptr, data);
    EXPECT_TRUE(CFEqual(copy, data));
    CFDataSetLength(data, 1);
    EXPECT_FALSE(CFEqual(copy, data));
    CFRelease(copy);
    CFRelease(data);

    auto* owned = static_cast<UInt8*>(malloc(4));
    std::memcpy(owned, "abcd", 4);
    CFDataRef adopted = CFDataCreateWithBytesNoCopy(nullptr, owned, 4, kCFAllocatorDefault);
    EXPECT_EQ(CFDataGetBytePtr(adopted), owned);
    CFRelease(adopted);  // frees the bytes (the leak checker would notice otherwise)
}

TEST(CFNumber, GetValueConversions)
{
    SInt64 big = 5000000000LL;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt64Type, &big);
    SInt32 small = 0;
    EXPECT_FALSE(CFNumberGetValue(number, kCFNumberSInt32Type, &small));
    double real = 0;
    EXPECT_TRUE(CFNumberGetValue(number, kCFNumberDoubleType, &real));
    EXPECT_EQ(real, 5e9);
    EXPECT_EQ(CFNumberGetType(number), kCFNumberSInt64Type);
    CFRelease(number);

    double fraction = -2.75;
    number = CFNumberCreate(nullptr, kCFNumberFloat64Type, &fraction);
    long truncated = 0;
    EXPECT_FALSE(CFNumberGetValue(number, kCFNumberLongType, &truncated));
    EXPECT_EQ(truncated, -2);
    float single = 0;
    EXPECT_TRUE(CFNumberGetValue(number, kCFNumberFloatType, &single));
    EXPECT_EQ(single, -2.75f);
    EXPECT_TRUE(CFNumberIsFloatType(number));
    CFRelease(number);

    double huge = 1e30;
    number = CFNumberCreate(nullptr, kCFNumberDoubleType, &huge);
    EXPECT_FALSE(CFNumberGetValue(number, kCFNumberSInt32Type, &small));
    EXPECT_EQ(small, INT_MAX);
    CFRelease(number);

    short value = -3;
    number = CFNumberCreate(nullptr, kCFNumberShortType, &value);
    EXPECT_EQ(CFNumberGetType(number), kCFNumberSInt16Type);
    int widened = 0;
    EXPECT_TRUE(CFNumberGetValue(number, kCFNumberIntType, &widened));
    EXPECT_EQ(widened, -3);
    int other = 4;
    CFNumberRef four = CFNumberCreate(nullptr, kCFNumberIntType, &other);
    EXPECT_EQ(CFNumberCompare(number, four, nullptr), kCFCompareLessThan);
    CFRelease(four);
    CFRelease(number);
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
