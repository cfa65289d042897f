// The frame's pieces that the panels share, as the booklet panel uses them: length conversions,
// the two-decimal texts, reading a text as a number, number keys, what a paste into a number
// field comes to, the summary arrays and the current resource file.
#include "PlicatoTestSupport.h"

#include "CFText.h"
#include "PanelDialog.h"

#include "LengthUnits.h"
#include "NumericField.h"
#include "PDE/PDESummaryText.h"
#include "PDE/ResourceFileScope.h"

#include <Platform/CFRef.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using panel_test::Adopt;
using panel_test::Text;

TEST(LengthUnitsTest, ConvertsWith72PointsAnd25Point4MillimetresToTheInch)
{
    using U = LengthUnit;
    struct Case
    {
        double value;
        U from, to;
        double expected;
    };
    const Case cases[] = {
        {25.4, U::kMillimetres, U::kInches, 1.0}, {1.0, U::kInches, U::kMillimetres, 25.4},
        {72, U::kPoints, U::kInches, 1.0},        {0.5, U::kInches, U::kPoints, 36},
        {25.4, U::kMillimetres, U::kPoints, 72},  {36, U::kPoints, U::kMillimetres, 12.7},
        {-3, U::kInches, U::kInches, -3},         {0, U::kMillimetres, U::kPoints, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ConvertLength(c.value, c.from, c.to), c.expected) << c.value;
    // 50 mm in inches, then back, is not the same number: the panels keep texts, not these.
    EXPECT_NEAR(ConvertLength(50, U::kMillimetres, U::kInches), 1.9685, 1e-4);
}

TEST(NumericFieldTest, HundredthsAreShownWithTwoDecimals)
{
    struct Case
    {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {1.9685, " 1.97"}, {0.29, " 0.29"},   {0.3 - 0.1, " 0.20"},   {-0.055, "-0.06"},
        {50, "50.00"},     {0.004, " 0.00"},  {-1.9685, "-1.97"},     {123.456, "123.46"},
        // Less than half a hundredth below zero is no "-0.00", which would read back as 0.
        {-0.004, " 0.00"}, {-0.0049, " 0.00"}, {-0.0051, "-0.01"},    {-0.0, " 0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Adopt(CreateHundredthsText(c.value)), c.text) << c.value;
}

TEST(NumericFieldTest, ANumberIsTheWholeTextNeverTheNumberItStartsWith)
{
    struct Case
    {
        const char* text;
        bool number;
        double value;
    };
    const Case cases[] = {
        // What the fields show themselves, padded on the left, and what a user types.
        {" 1.97", true, 1.97}, {"0", true, 0},      {"-3", true, -3},     {"12.5", true, 12.5},
        {"-0", true, 0},       {".5", true, 0.5},   {"5.", true, 5},      {"-.5", true, -0.5},
        {" 7", true, 7},       {"7 ", true, 7},     {"  -7.25  ", true, -7.25},
        // A text with anything else in it is no number at all.
        {"7,5", false, 0},     {"0.5.5", false, 0}, {"1e2", false, 0},    {"+7", false, 0},
        {"", false, 0},        {" ", false, 0},     {"-", false, 0},      {".", false, 0},
        {"-.", false, 0},      {"--5", false, 0},   {"5-", false, 0},     {"1-2", false, 0},
        {"- 5", false, 0},     {"7 5", false, 0},   {"\t7", false, 0},    {"0x10", false, 0},
        {"inf", false, 0},     {"nan", false, 0},   {"12mm", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + std::string(c.text) + '"');
        platform::CFRef<CFStringRef> text(CFStringCreateWithCString(kCFAllocatorDefault, c.text, kCFStringEncodingUTF8));
        double value = -99;
        EXPECT_EQ(ReadNumber(text.get(), value), c.number);
        // A text that is no number leaves the value alone.
        EXPECT_DOUBLE_EQ(value, c.number ? c.value : -99);
        EXPECT_DOUBLE_EQ(NumberOrZero(text.get()), c.value);
    }
    double value = -99;
    EXPECT_FALSE(ReadNumber(nullptr, value));
    EXPECT_EQ(NumberOrZero(nullptr), 0);
}

TEST(NumericFieldTest, NumberKeys)
{
    // The comma too: a field sees "1,5" as the text it is.
    for (char c : std::string("0123456789.,-\b")) EXPECT_TRUE(IsNumberKey(c)) << int(c);
    for (char c : std::string("aE+ \t\x1c\x1d\x1e\x1f/:")) EXPECT_FALSE(IsNumberKey(c)) << int(c);
    // The caret keys: left, right, up and down; no character and no number key among them.
    for (char c : std::string("\x1c\x1d\x1e\x1f")) EXPECT_TRUE(IsCaretKey(c)) << int(c);
    for (char c : std::string("05.-\b\t\r\x1b\x01\x04\x7f a")) EXPECT_FALSE(IsCaretKey(c)) << int(c);
}

class PastedNumberTest : public ::testing::Test
{
protected:
    PastedNumberTest()
    {
        Rect bounds{10, 10, 30, 110};
        CreateEditUnicodeTextControl(mDialog.window, &bounds, CFSTR(""), false, nullptr, &mField);
    }

    // The scrap's text (none for a scrap without one), pasted over the field text's selection.
    PastedNumber Paste(const char* fieldText, SInt16 selStart, SInt16 selEnd, const std::string* scrapText,
                       std::string& text, double& value)
    {
        platform::CFRef<CFStringRef> old(CFStringCreateWithCString(kCFAllocatorDefault, fieldText, kCFStringEncodingUTF8));
        SetFieldText(mField, old.get());
        ControlEditTextSelectionRec selection{selStart, selEnd};
        SetControlData(mField, kControlEntireControl, kControlEditTextSelectionTag, sizeof(selection), &selection);
        ScrapRef scrap = nullptr;
        ClearCurrentScrap();
        GetCurrentScrap(&scrap);
        if (scrapText)
            PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(scrapText->size()), scrapText->data());
        CFStringRef result = nullptr;
        PastedNumber kind = ReadPastedNumber(mField, result, value);
        text = result ? Adopt(result) : "<none>";
        return kind;
    }

    panel_test::ToolboxScope mToolbox;
    panel_test::Dialog mDialog{Rect{10, 17, 110, 517}};
    ControlRef mField = nullptr;
};

TEST_F(PastedNumberTest, APasteIsANumberOnlyWithWhatTheFieldKeeps)
{
    using P = PastedNumber;
    struct Case
    {
        const char* field;
        SInt16 selStart, selEnd;
        std::string scrap;
        P kind;
        const char* text;  // the field's text the paste would leave, for a number
        double value;
    };
    const std::string digits29(29, '7'), digits30(30, '7');
    const Case cases[] = {
        {"", 0, 0, "12", P::kNumber, "12", 12},
        {"12", 0, 2, "-7.5", P::kNumber, "-7.5", -7.5},
        {"12", 2, 2, ".5", P::kNumber, "12.5", 12.5},
        {"12", 0, 0, "-", P::kNumber, "-12", -12},
        {"", 0, 0, digits29, P::kNumber, digits29.c_str(), 77777777777777777777777777777.0},
        // What the paste leaves is no number, though the scrap alone may be.
        {"12", 2, 2, ",5", P::kNotANumber, "<none>", 0},
        {"12", 1, 1, "-", P::kNotANumber, "<none>", 0},
        {"1.", 2, 2, ".5", P::kNotANumber, "<none>", 0},
        {"", 0, 0, "-", P::kNotANumber, "<none>", 0},
        // Bytes a number never holds.
        {"", 0, 0, "abc", P::kNotANumber, "<none>", 0},
        {"", 0, 0, "1e1", P::kNotANumber, "<none>", 0},
        {"", 0, 0, "+3", P::kNotANumber, "<none>", 0},
        {"", 0, 0, " 5", P::kNotANumber, "<none>", 0},
        {"", 0, 0, "", P::kNotANumber, "<none>", 0},
        // Longer than a field takes: a number is too long, anything else no number.
        {"", 0, 0, digits30, P::kTooLong, "<none>", 0},
        {"", 0, 0, "-" + digits29 + ".5", P::kTooLong, "<none>", 0},
        {"", 0, 0, std::string(30, 'x'), P::kNotANumber, "<none>", 0},
        {"", 0, 0, "1,5" + digits29, P::kNotANumber, "<none>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.scrap + '"');
        std::string text;
        double value = 0;
        EXPECT_EQ(Paste(c.field, c.selStart, c.selEnd, &c.scrap, text, value), c.kind);
        EXPECT_EQ(text, c.text);
        if (c.kind == P::kNumber) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
        // The field itself is left alone.
        platform::CFRef<CFStringRef> shown(CopyFieldText(mField));
        EXPECT_EQ(Text(shown.get()), c.field);
    }
    // A scrap without text, and no field.
    std::string text;
    double value = 0;
    EXPECT_EQ(Paste("12", 0, 2, nullptr, text, value), P::kNotANumber);
    CFStringRef none = nullptr;
    EXPECT_EQ(ReadPastedNumber(nullptr, none, value), P::kNotANumber);
    EXPECT_EQ(none, nullptr);
}

// A data object of three summary lines.
struct ThreeLines
{
    int next = 0;
    bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
    {
        more = next < 3;
        if (!more) {
            next = 0;
            return false;
        }
        CFStringAppend(title, CFSTR("T"));
        CFStringAppend(value, next++ == 0 ? CFSTR("a") : CFSTR("b"));
        return true;
    }
};

// Three lines, then one appended whole.
struct ThreeLinesAndOneWhole : ThreeLines
{
    void AppendSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
    {
        CFArrayAppendValue(titles, CFSTR("W"));
        CFArrayAppendValue(values, CFSTR("whole"));
    }
};

TEST(PDESummaryTextTest, ArraysOnlyWithLines)
{
    ThreeLines data;
    CFArrayRef titles = CFArrayRef(1), values = CFArrayRef(1);
    ASSERT_EQ(CollectSummaryText(&data, &titles, &values), 0);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(CFArrayGetCount(titles), 3);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 0))), "a");
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 2))), "b");
    CFRelease(titles);
    CFRelease(values);

    titles = values = CFArrayRef(1);
    EXPECT_EQ(CollectSummaryText<ThreeLines>(nullptr, &titles, &values), 0);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(CollectSummaryText(&data, nullptr, &values), -108);
}

TEST(PDESummaryTextTest, LinesAppendedWholeFollowTheLinesOnlyWhenThereAreAny)
{
    ThreeLinesAndOneWhole data;
    CFArrayRef titles = nullptr, values = nullptr;
    ASSERT_EQ(CollectSummaryText(&data, &titles, &values), 0);
    ASSERT_NE(titles, nullptr);
    ASSERT_EQ(CFArrayGetCount(titles), 4);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 2))), "b");
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 3))), "whole");
    CFRelease(titles);
    CFRelease(values);

    // No line of its own: no arrays, whatever it would append.
    data.next = 3;
    ASSERT_EQ(CollectSummaryText(&data, &titles, &values), 0);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(values, nullptr);
}

TEST(ResourceFileScopeTest, PutsBackTheFileThatWasCurrent)
{
    ASSERT_NE(plicato_test::PlicatoBundle(), nullptr);
    ResFileRefNum before = CurResFile();
    CFBundleRefNum map = CFBundleOpenBundleResourceMap(plicato_test::PlicatoBundle());
    ASSERT_NE(map, -1);
    UseResFile(before);
    {
        ResourceFileScope scope(map);
        EXPECT_EQ(CurResFile(), map);
        // The panel's map holds the parse-error texts.
        Str255 text;
        GetIndString(text, -8900, 1);
        EXPECT_GT(text[0], 0);
    }
    EXPECT_EQ(CurResFile(), before);
    CFBundleCloseBundleResourceMap(plicato_test::PlicatoBundle(), map);
}

}  // namespace
