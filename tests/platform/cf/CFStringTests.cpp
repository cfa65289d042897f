// CFString behaviours the callers rely on: all-or-nothing C strings, Pascal strings, mutation,
// comparison and search, number parsing, and the encoding settings.
#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/CFStringEncodingSettings.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Returns a new string the caller must CFRelease.
CFStringRef Utf8(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

// Converts through a 512-byte stack buffer and returns "<unconvertible>" when conversion fails,
// including text needing more than 511 bytes, so a failed conversion shows up in a comparison.
std::string Text(CFStringRef string)
{
    char buffer[512];
    return CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

// A short buffer or an unmappable character writes nothing and answers false.
TEST(CFString, GetCStringIsAllOrNothing)
{
    CFStringRef string = Utf8("caf\xC3\xA9");  // 4 characters, 5 UTF-8 bytes
    char buffer[16];
    // Filling with 'X' makes any partial write visible in the following checks.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_FALSE(CFStringGetCString(string, buffer, 5, kCFStringEncodingUTF8));  // no room for the terminator
    // All five content bytes would fit, but without room for the terminator none are written.
    EXPECT_EQ(std::string(buffer, 5), "XXXXX");
    // Five bytes plus the terminator make 6, the least size that succeeds.
    EXPECT_TRUE(CFStringGetCString(string, buffer, 6, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "caf\xC3\xA9");

    std::memset(buffer, 'X', sizeof buffer);
    // In MacRoman the last character takes one byte, so four bytes and the terminator fit in 5.
    EXPECT_TRUE(CFStringGetCString(string, buffer, 5, kCFStringEncodingMacRoman));
    EXPECT_STREQ(buffer, "caf\x8E");

    CFStringRef euro = Utf8("1 \xE2\x82\xAC");
    std::memset(buffer, 'X', sizeof buffer);
    // A character of euro has no Latin-1 byte, so the call fails and the first four bytes stay 'X'
    // although the buffer is large enough.
    EXPECT_FALSE(CFStringGetCString(euro, buffer, sizeof buffer, kCFStringEncodingISOLatin1));
    EXPECT_EQ(std::string(buffer, 4), "XXXX");
    EXPECT_FALSE(CFStringGetCString(euro, buffer, sizeof buffer, kCFStringEncodingASCII));
    // A zero-length buffer fails even for an encoding that can hold every character.
    EXPECT_FALSE(CFStringGetCString(euro, buffer, 0, kCFStringEncodingUTF8));
    // The pointer call answers null when the encoding cannot hold the text, and a pointer to
    // converted text when it can.
    EXPECT_EQ(CFStringGetCStringPtr(euro, kCFStringEncodingISOLatin1), nullptr);
    EXPECT_STREQ(CFStringGetCStringPtr(euro, kCFStringEncodingWindowsLatin1), "1 \x80");
    CFRelease(euro);
    CFRelease(string);
}

// What the callers size buffers with.
TEST(CFString, MaximumSizeForEncoding)
{
    // Bytes per character: 1 for MacRoman, 3 for UTF-8, 2 for Unicode and ShiftJIS; callers
    // multiply a length by this.
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingMacRoman), 10);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUnicode), 20);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingShiftJIS), 20);
}

TEST(CFString, PascalStrings)
{
    CFStringRef string = CFSTR("abc");
    Str255 out;
    // A Str255 is 256 bytes: a length byte followed by up to 255 characters, with no terminator.
    ASSERT_TRUE(CFStringGetPascalString(string, out, sizeof out, kCFStringEncodingMacRoman));
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(std::memcmp(out + 1, "abc", 3), 0);
    // Three characters need 4 bytes with the length byte, so a 3-byte buffer fails.
    EXPECT_FALSE(CFStringGetPascalString(string, out, 3, kCFStringEncodingMacRoman));

    CFStringRef longer = CFStringCreateWithCString(nullptr, std::string(256, 'x').c_str(), kCFStringEncodingASCII);
    // 256 characters exceed what one length byte can count, so this fails even with a full Str255.
    EXPECT_FALSE(CFStringGetPascalString(longer, out, sizeof out, kCFStringEncodingMacRoman));
    CFRelease(longer);
}

TEST(CFString, MutationCalls)
{
    CFMutableStringRef string = CFStringCreateMutable(nullptr, 0);
    CFStringAppend(string, CFSTR("abc"));
    // The result shows the contents as they were before the call are appended once.
    CFStringAppend(string, string);  // appending the string to itself
    EXPECT_EQ(Text(string), "abcabc");
    CFStringInsert(string, 3, CFSTR("-"));
    EXPECT_EQ(Text(string), "abc-abc");
    // CFRangeMake takes location and length, so this removes the first two characters "ab".
    CFStringDelete(string, CFRangeMake(0, 2));
    EXPECT_EQ(Text(string), "c-abc");
    // The one character at index 1 is replaced by three.
    CFStringReplace(string, CFRangeMake(1, 1), CFSTR("+++"));
    EXPECT_EQ(Text(string), "c+++abc");
    // One Latin-1 byte becomes one character, which Text writes back as the two UTF-8 bytes seen
    // below.
    CFStringAppendCString(string, "\xE9", kCFStringEncodingISOLatin1);
    CFStringAppendCString(string, "\xFF", kCFStringEncodingUTF8);  // not UTF-8: nothing appended
    EXPECT_EQ(Text(string), "c+++abc\xC3\xA9");
    const UniChar chars[] = {'x', 'y'};
    CFStringAppendCharacters(string, chars, 2);
    EXPECT_EQ(Text(string), "c+++abc\xC3\xA9xy");
    CFStringReplaceAll(string, CFSTR("fresh"));
    EXPECT_EQ(Text(string), "fresh");
    // A C-string pointer handed out before a change is not reused after it.
    EXPECT_STREQ(CFStringGetCStringPtr(string, kCFStringEncodingASCII), "fresh");
    CFStringAppend(string, CFSTR("er"));
    // Asked again after the change, the pointer call gives the new text rather than the earlier
    // "fresh".
    EXPECT_STREQ(CFStringGetCStringPtr(string, kCFStringEncodingASCII), "fresher");
    CFRelease(string);
}

TEST(CFString, FindAndReplace)
{
    // Matches do not overlap ("aaaa" with "aa" gives 2); anchored matches only at the start of the
    // range, or at its end when also backwards; an empty search string replaces nothing.
    struct Case
    {
        const char* text;
        const char* find;
        const char* replacement;
        CFStringCompareFlags options;
        CFIndex count;
        const char* result;
    } cases[] = {
        {"a-b-c", "-", "+", 0, 2, "a+b+c"},
        {"Hello hello HELLO", "hello", "bye", kCFCompareCaseInsensitive, 3, "bye bye bye"},
        {"aaaa", "aa", "b", 0, 2, "bb"},
        {"x.y.z", ".", "", kCFCompareAnchored, 0, "x.y.z"},
        {"x.y.z", ".z", "!", kCFCompareAnchored | kCFCompareBackwards, 1, "x.y!"},
        {"abc", "", "x", 0, 0, "abc"},
    };
    for (const Case& c : cases) {
        // Starting from an empty mutable copy and appending gives a mutable string whatever the
        // text.
        CFMutableStringRef string = CFStringCreateMutableCopy(nullptr, 0, CFSTR(""));
        CFStringAppendCString(string, c.text, kCFStringEncodingUTF8);
        CFStringRef find = Utf8(c.find);
        CFStringRef replacement = Utf8(c.replacement);
        // The range covers the whole string and the call returns the number of replacements made.
        EXPECT_EQ(CFStringFindAndReplace(string, find, replacement, CFRangeMake(0, CFStringGetLength(string)), c.options),
                  c.count)
            << c.text;
        EXPECT_EQ(Text(string), c.result) << c.text;
        CFRelease(find);
        CFRelease(replacement);
        CFRelease(string);
    }
}

TEST(CFString, CompareAndFind)
{
    // Uppercase sorts before lowercase, so "abc" is greater than "ABC"; case folding also covers
    // non-ASCII letters; numerically, digit runs compare as numbers, so 9 is less than 10 and 010
    // equals 10.
    struct Case
    {
        const char* a;
        const char* b;
        CFStringCompareFlags options;
        CFComparisonResult result;
    } cases[] = {
        {"abc", "abc", 0, kCFCompareEqualTo},
        {"abc", "ABC", 0, kCFCompareGreaterThan},
        {"abc", "ABC", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"ab", "abc", 0, kCFCompareLessThan},
        {"file9", "file10", 0, kCFCompareGreaterThan},
        {"file9", "file10", kCFCompareNumerically, kCFCompareLessThan},
        {"file010", "file10", kCFCompareNumerically, kCFCompareEqualTo},
    };
    for (const Case& c : cases) {
        CFStringRef a = Utf8(c.a), b = Utf8(c.b);
        EXPECT_EQ(CFStringCompare(a, b, c.options), c.result) << c.a << " vs " << c.b;
        CFRelease(a);
        CFRelease(b);
    }
    CFStringRef text = CFSTR("PCFileName pcfilename");
    // Forward search finds the first match at 0; backwards finds the last, at 11, just after
    // "PCFileName ".
    CFRange found = CFStringFind(text, CFSTR("pcfile"), kCFCompareCaseInsensitive);
    EXPECT_EQ(found.location, 0);
    found = CFStringFind(text, CFSTR("pcfile"), kCFCompareCaseInsensitive | kCFCompareBackwards);
    EXPECT_EQ(found.location, 11);
    // Anchored requires a match at the start of the range, and "Name" begins at 6.
    found = CFStringFind(text, CFSTR("Name"), kCFCompareAnchored);
    EXPECT_EQ(found.location, kCFNotFound);
    CFRange result;
    // The range 1 to 21 skips the "PC" at 0, and the later "pc" does not match case-sensitively.
    EXPECT_FALSE(CFStringFindWithOptions(text, CFSTR("PC"), CFRangeMake(1, 20), 0, &result));
    EXPECT_TRUE(CFStringHasPrefix(text, CFSTR("PCFile")));
}

TEST(CFString, NumberValues)
{
    // The integer read skips leading spaces, takes one sign and stops at the first non-digit
    // ("3.75" gives 3, "1e3" gives 1), clamping to INT_MAX or INT_MIN; no digits give 0.
    struct Case
    {
        const char* text;
        SInt32 integer;
        double real;
    } cases[] = {
        {"42", 42, 42.0},         {"  -17xyz", -17, -17.0},     {"+5", 5, 5.0},       {"3.75", 3, 3.75},
        {"abc", 0, 0.0},          {"", 0, 0.0},                 {"99999999999", INT_MAX, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999.0},               {"1e3", 1, 1000.0},
    };
    for (const Case& c : cases) {
        CFStringRef string = Utf8(c.text);
        EXPECT_EQ(CFStringGetIntValue(string), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(string), c.real) << c.text;
        CFRelease(string);
    }
}

// Callers read numbers a user typed or a PPD wrote: decimal text only, whatever strtod would also
// take ("nan", "inf", hexadecimal), and only as far as the text is a number.
TEST(CFString, DoubleValueReadsDecimalTextOnly)
{
    // Only digits, one sign, a point and an exponent count: "nan", "inf" and hexadecimal read no
    // further than a leading zero or nothing; an exponent without digits is dropped ("2e+" gives
    // 2); reading stops at a comma, an inner space or a second sign.
    struct Case
    {
        const char* text;
        double real;
    } cases[] = {
        {"nan", 0.0},        {"NAN(123)", 0.0},   {"-nan", 0.0},      {"inf", 0.0},       {"-Infinity", 0.0},
        {"0x1p4", 0.0},      {"0X10", 0.0},       {"-0x1.8p1", -0.0}, {"  12.5mm", 12.5}, {".5", 0.5},
        {"5.", 5.0},         {"-.25", -0.25},     {".", 0.0},         {"-", 0.0},         {"+.e3", 0.0},
        {"2e", 2.0},         {"2e+", 2.0},        {"2e-2x", 0.02},    {"1E2", 100.0},     {"1.5e+1", 15.0},
        {"1,5", 1.0},        {"\t\n 7", 7.0},    {"\xC2\xA0" "3", 3.0}, {"1 000", 1.0},  {"--1", 0.0},
        {"\xEF\xBC\x91", 0.0},  // a full-width digit is no decimal digit
    };
    for (const Case& c : cases) {
        CFStringRef string = Utf8(c.text);
        EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(string), c.real) << c.text;
        CFRelease(string);
    }
}

TEST(CFString, CopiesAndSubstrings)
{
    CFStringRef string = Utf8("hello world");
    CFStringRef copy = CFStringCreateCopy(nullptr, string);
    EXPECT_EQ(copy, string);  // an immutable string is its own copy
    CFMutableStringRef mutableCopy = CFStringCreateMutableCopy(nullptr, 0, string);
    CFStringRef frozen = CFStringCreateCopy(nullptr, mutableCopy);
    // A copy of a mutable string is a separate object, so the later append does not reach it.
    EXPECT_NE(frozen, static_cast<CFStringRef>(mutableCopy));
    CFStringAppend(mutableCopy, CFSTR("!"));
    EXPECT_EQ(Text(frozen), "hello world");
    CFStringRef part = CFStringCreateWithSubstring(nullptr, string, CFRangeMake(6, 5));
    EXPECT_EQ(Text(part), "world");
    UniChar chars[5];
    CFStringGetCharacters(string, CFRangeMake(0, 5), chars);
    EXPECT_EQ(chars[4], 'o');
    // An index past the end yields 0 rather than aborting.
    EXPECT_EQ(CFStringGetCharacterAtIndex(string, 99), 0);
    CFRelease(part);
    CFRelease(frozen);
    CFRelease(mutableCopy);
    CFRelease(copy);
    CFRelease(string);
}

TEST(CFString, ConstantStringsAreSharedAndImmortal)
{
    CFStringRef a = CFSTR("PMPrintSettingsTicket");
    CFStringRef b = CFSTR("PMPrintSettingsTicket");
    // The same literal gives the same object, and the releases below neither free it nor change
    // its 21 characters.
    EXPECT_EQ(a, b);
    CFRelease(a);
    CFRelease(a);
    EXPECT_EQ(CFStringGetLength(b), 21);
}

TEST(CFString, EncodingSettingsAreProcessSettings)
{
    // Both settings start as MacRoman; setting them changes them for the whole process, so the
    // test sets both back before ending so that later tests see the defaults.
    EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingMacRoman);
    EXPECT_EQ(platform::cf::ApplicationTextEncoding(), kCFStringEncodingMacRoman);
    platform::cf::SetSystemEncoding(kCFStringEncodingUTF8);
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingShiftJIS);
    EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingUTF8);
    EXPECT_EQ(platform::cf::ApplicationTextEncoding(), kCFStringEncodingShiftJIS);
    platform::cf::SetSystemEncoding(kCFStringEncodingMacRoman);
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingMacRoman);
}

TEST(CFString, MutatingAnImmutableStringAborts)
{
    // EXPECT_DEATH runs the statement in a child process and requires its output to contain
    // "immutable".
    EXPECT_DEATH(CFStringAppend(const_cast<CFMutableStringRef>(CFSTR("fixed")), CFSTR("x")), "immutable");
}

}  // namespace
