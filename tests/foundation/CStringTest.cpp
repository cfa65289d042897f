// CString, CError and the C-string helpers.
#include "CError.h"
#include "CString.h"

#include <CoreFoundation/CFStringEncodingSettings.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(CString, AppendingChangesTheLeftOperandItself)
{
    CString text("abc");
    // operator+ appends in place and returns the left operand itself.
    CString& result = text + "def";
    EXPECT_EQ(&text, &result);
    EXPECT_STREQ("abcdef", text);
    EXPECT_EQ(6u, text.Size());

    CString empty;
    // Appending an empty text to a null string leaves its buffer null.
    empty + "";
    EXPECT_EQ(nullptr, static_cast<const char*>(empty));
    empty + "x";
    EXPECT_STREQ("x", empty);
}

TEST(CString, TextsOfEveryLengthSurviveCopiesGrowthAndTheirOwnTail)
{
    // Short texts live inside the string, long ones on the heap; every change crosses the border.
    const std::string shortText = "PageSize", border(19, 'b'), past(20, 'p'), longText(300, 'l');
    for (const std::string& first : {shortText, border, past, longText})
        for (const std::string& second : {shortText, border, past, longText}) {
            CString text(first.c_str());
            CString copy(text);
            // Assigning to the copy must leave the original untouched, which the next line checks.
            copy = second.c_str();
            EXPECT_STREQ(first.c_str(), text);
            EXPECT_STREQ(second.c_str(), copy);
            EXPECT_EQ(second.size(), copy.Size());
            text = copy;
            text + first.c_str();
            EXPECT_EQ(second + first, static_cast<const char*>(text));
            // Its own tail as the new text, from whichever buffer holds it.
            text.SetBuffer(static_cast<const char*>(text) + 1);
            EXPECT_EQ((second + first).substr(1), static_cast<const char*>(text));
            EXPECT_EQ(second.size() + first.size() - 1, text.Size());
            // After ClearBuffer the string is null again, not an empty text.
            text.ClearBuffer();
            EXPECT_EQ(nullptr, static_cast<const char*>(text));
        }
}

TEST(CString, EmptyStringsCompareAsTheEmptyText)
{
    CString null;
    CString blank("");
    EXPECT_TRUE(null.Empty());
    EXPECT_TRUE(blank.Empty());
    // A null string and "" count as equal, and so does a null C string.
    EXPECT_TRUE(null == blank);
    EXPECT_TRUE(null == "");
    EXPECT_TRUE(null == static_cast<const char*>(nullptr));
    EXPECT_FALSE(blank == "a");
    // Bytes above 0x7F compare exactly like any other byte.
    EXPECT_TRUE(CString("a\xE9") == "a\xE9");

    CString copy(null);
    EXPECT_EQ(nullptr, static_cast<const char*>(copy));
    CString self("same");
    // Setting the buffer from itself and self-assigning must both keep the text.
    self.SetBuffer(self);
    EXPECT_STREQ("same", self);
    self = self;
    EXPECT_STREQ("same", self);
    self.SetBuffer(static_cast<const char*>(self) + 2);  // a text inside its own buffer
    EXPECT_STREQ("me", self);
    // Assigning a null C string leaves a size of 0.
    self = static_cast<const char*>(nullptr);
    EXPECT_EQ(0u, self.Size());
}

TEST(CString, ContainsIgnoresCase)
{
    const struct
    {
        const char* text;
        const char* pattern;
        bool contained;
    } cases[] = {
        {"PCFileName", "pcfile", true}, {"abc", "", true},    {nullptr, "", true},
        {nullptr, "a", false},          {"abc", "abcd", false}, {"A\xC9", "a\xC9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.contained, CString(c.text).Contains(c.pattern)) << (c.text ? c.text : "null") << " / " << c.pattern;
}

TEST(CString, ReplaceRemoveAndInsertEditInPlace)
{
    const struct
    {
        const char* text;
        const char* old;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"a-b-c", "-", "+", "a+b-c"},     {"a-b-c", "x", "+", "a-b-c"}, {"a-b-c", "-b", "", "a-c"},
        {"a-b-c", "a-b-c", "new", "new"}, {"abc", "c", "cdef", "abcdef"},
    };
    for (const auto& c : cases) {
        CString text(c.text);
        text.Replace(CString(c.old), CString(c.replacement));
        EXPECT_STREQ(c.result, text) << c.text << " " << c.old;
        EXPECT_EQ(std::strlen(c.result), text.Size());
    }

    CString text("hello world");
    // Remove takes a pointer into the string's own buffer.
    char* buffer = const_cast<char*>(static_cast<const char*>(text));
    text.Remove(buffer + 5, 6);
    EXPECT_STREQ("hello", text);
    // A range running past the terminator removes nothing.
    text.Remove(buffer + 3, 10);  // past the end: nothing
    EXPECT_STREQ("hello", text);
    // Inserting at the terminator appends.
    text.Insert(const_cast<char*>(static_cast<const char*>(text)) + 5, ", you");
    EXPECT_STREQ("hello, you", text);
    EXPECT_EQ(10u, text.Size());
}

TEST(CString, ConstructionUsesTheSystemEncodingAndAssignmentTheApplicationEncoding)
{
    platform::cf::SetSystemEncoding(kCFStringEncodingUTF8);
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingUTF8);
    CFStringRef cafe = CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8);

    // Construction converts with the system encoding, here UTF-8, so é takes two bytes and the
    // size is 5.
    CString constructed(cafe);
    EXPECT_STREQ("caf\xC3\xA9", constructed);
    EXPECT_EQ(5u, constructed.Size());
    CString assigned("old");
    assigned = cafe;  // five bytes for four characters: does not fit
    EXPECT_STREQ("", assigned);

    // In MacRoman é is a single byte, so the assigned text fits.
    platform::cf::SetSystemEncoding(kCFStringEncodingMacRoman);
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingMacRoman);
    assigned = cafe;
    EXPECT_STREQ("caf\x8E", assigned);
    // A null CFString constructs a null string, but assigning one gives the empty text.
    CString fromNull(static_cast<CFStringRef>(nullptr));
    EXPECT_EQ(nullptr, static_cast<const char*>(fromNull));
    assigned = static_cast<CFStringRef>(nullptr);
    EXPECT_STREQ("", assigned);
    CFRelease(cafe);
}

TEST(CString, CFStringToCStringConvertsOrSaysTranslationError)
{
    CFStringRef cafe = CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8);
    CFStringRef japanese = CFStringCreateWithCString(nullptr, "\xE6\x97\xA5\xE6\x9C\xAC", kCFStringEncodingUTF8);
    CFStringRef empty = CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
    const struct
    {
        CFStringRef string;
        const char* text;
    } cases[] = {{cafe, "caf\x8E"}, {japanese, "Translat"}, {empty, ""}};
    for (const auto& c : cases) {
        // The caller owns the returned CString and deletes it; each CFString is released after its
        // case.
        CString* text = CFStringToCString(c.string);
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.text, *text);
        delete text;
        CFRelease(c.string);
    }
}

TEST(CError, ComparesItsCodeAndHidesAnEmptyDescription)
{
    // A default CError has code 0, no description and is not fatal.
    CError none;
    EXPECT_EQ(nullptr, none.Description());
    EXPECT_FALSE(none.IsFatal());
    EXPECT_TRUE(none == 0);

    // A copy carries the code, description and fatal flag; changing the description of an assigned
    // copy leaves the original's.
    CError error(28, CString("bad header"), true);
    CError copy(error);
    EXPECT_TRUE(copy == 28);
    EXPECT_TRUE(copy != 27);
    EXPECT_STREQ("bad header", copy.Description());
    EXPECT_TRUE(copy.IsFatal());
    none = copy;
    none.Description("other");
    EXPECT_STREQ("other", none.Description());
    EXPECT_STREQ("bad header", error.Description());
}

TEST(StringHelpers, WorkOnCStringsAndLengthPrefixedStrings)
{
    char number[16];
    EXPECT_STREQ("-42", num2String(-42, number));
    // Leading spaces are skipped and the first non-digit ends the number; text without a number
    // and null both give 0.
    EXPECT_EQ(123, string2Number("  123abc"));
    EXPECT_EQ(0, string2Number("none"));
    EXPECT_EQ(0, string2Number(nullptr));

    char text[] = "a=b";
    EXPECT_EQ(text + 1, findChar(text, '='));
    EXPECT_EQ(nullptr, findChar(text, 'x'));
    // Searching for the terminator gives null, not the address of the terminator.
    EXPECT_EQ(nullptr, findChar(text, '\0'));

    // The text is allocated with malloc, so it is released with free.
    char* filled = newInitalizedCString(3, '*');
    EXPECT_STREQ("***", filled);
    std::free(filled);

    const struct
    {
        const char* text;
        short from, to;
        const char* result;  // null: answers null and leaves the text
    } deletions[] = {
        {"abcdef", 1, 3, "adef"}, {"abcdef", 2, 2, nullptr}, {"abc", 5, 7, nullptr},
        {"abc", 1, 9, "a"},       {"abc", 0, 3, ""},         {"abc", 3, 1, nullptr},
    };
    for (const auto& d : deletions) {
        char buffer[16];
        std::strcpy(buffer, d.text);
        char* result = deleteCharRangeInStr(buffer, d.from, d.to);
        if (d.result) {
            EXPECT_EQ(buffer, result);
            EXPECT_STREQ(d.result, buffer);
        } else {
            EXPECT_EQ(nullptr, result);
            EXPECT_STREQ(d.text, buffer);
        }
    }

    const struct
    {
        const char* text;
        int limit;
        int valid;
    } ranges[] = {{"12-345", 3, 1}, {"1234", 3, 0}, {"", 0, 1}, {"a1b22c333", 3, 1}, {"\xB9\xB2\xB3\xB4", 1, 1}};
    for (const auto& r : ranges)
        EXPECT_EQ(r.valid, validateRangeValues(r.text, r.limit)) << r.text;

    unsigned char pascal[256];
    const std::string longText(300, 'p');
    // ctoPStr cuts a 300-byte text to 255, the most its length byte can hold; ptoCStr then gives
    // back 255 bytes.
    ctoPStr(longText.c_str(), pascal);
    EXPECT_EQ(255, pascal[0]);
    char back[256];
    ptoCStr(pascal, back);
    EXPECT_EQ(std::string(255, 'p'), back);
}

}  // namespace
