// Defaults a PPD gives outside what its control can hold: a range's default outside its limits
// starts at the nearer limit, a popup's default that names none of its options starts on the
// first option, each told as a warning with its line; a range whose limits can't be held (the
// minimum above the maximum, a limit or step past 32 bits, a limit, step or default that is no
// number) is a parse error and no control.
#include "PPDParseSupport.h"
#include "PPDTestControls.h"
#include "PPDTestSupport.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXProperties.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace ppdtest;

namespace {

const char kHeader[] = "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                       "*%QalPropPage Page/Page: True\n*%QalGroupName Pane/Pane: True\n"
                       "*%QalGroupName Roll/Roll: True\n*%QalParent Pane/Page: True|Scrollpane\n"
                       "*%QalParent Roll/Pane: True|Rolldown\n";

// (code, keyword, line) of each record of a list.
using Record = std::tuple<int, std::string, long>;
std::vector<Record> Records(PPDXErrors* list)
{
    std::vector<Record> records;
    for (PPDXErrorObj* record = list->First(); record; record = list->Next())
        records.emplace_back(record->Code(), record->Keyword() ? record->Keyword() : "<none>", record->Line());
    return records;
}

long LineCount(const std::string& text)
{
    return long(std::count(text.begin(), text.end(), '\n'));
}

// A PPD text parsed from a temporary file.
std::unique_ptr<QalPPD> Parsed(const std::string& text)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(testsupport::WriteFile(dir.file("defaults.ppd"), text));
    return ParseFile(dir.file("defaults.ppd"));
}

TEST(RangeDefaults, ADefaultOutsideItsLimitsStartsAtTheNearerOneAndUnusableLimitsMakeNoControl)
{
    struct Case
    {
        const char* keyword;
        const char* line;  // the range line after the keyword and its text, the code on lines of its own
        bool built;
        SInt32 minimum, maximum, value;  // of a control built: its default and its value alike
        int error, warning;              // the record about the line, 0 for none
    };
    const Case cases[] = {
        {"*Inside", "*%QalUnitRange *Inside/Inside: (0;720;9;360)", true, 0, 720, 360, 0, 0},
        {"*AtMaximum", "*%QalRange *AtMaximum/At Maximum: (0;720;9;720)", true, 0, 720, 720, 0, 0},
        {"*Creep", "*%QalUnitRange *Creep/Creep: (0;720;9;9999)", true, 0, 720, 720, 0, kPPDWarnDefaultOutsideRange},
        {"*Below", "*%QalRange *Below/Below: (18;720;9;-5)", true, 18, 720, 18, 0, kPPDWarnDefaultOutsideRange},
        {"*Priority", "*%QalRange *Priority/Job Priority: (0;100;10;500)", true, 0, 100, 100, 0,
         kPPDWarnDefaultOutsideRange},
        {"*OneValue", "*%QalRange *OneValue/One Value: (5;5;1;0)", true, 5, 5, 5, 0, kPPDWarnDefaultOutsideRange},
        // A default past 32 bits is outside any limits the model holds, also at their very end.
        {"*WideDefault", "*%QalRange *WideDefault/Wide: (0;2147483647;1;99999999999)", true, 0, 2147483647,
         2147483647, 0, kPPDWarnDefaultOutsideRange},
        {"*WideNegative", "*%QalRange *WideNegative/Wide: (-5;5;1;-99999999999)", true, -5, 5, -5, 0,
         kPPDWarnDefaultOutsideRange},
        {"*Widest", "*%QalRange *Widest/Widest: (-2147483648;2147483647;1;0)", true, -2147483648, 2147483647, 0, 0,
         0},
        {"*Reversed", "*%QalUnitRange *Reversed/Reversed: (720;0;9;0)", false, 0, 0, 0, kPPDErrRangeLimitsReversed,
         0},
        {"*WideMinimum", "*%QalRange *WideMinimum/Wide: (-2147483649;0;1;0)", false, 0, 0, 0,
         kPPDErrRangeBeyond32Bits, 0},
        {"*WideMaximum", "*%QalRange *WideMaximum/Wide: (0;4294967296;1;0)", false, 0, 0, 0,
         kPPDErrRangeBeyond32Bits, 0},
        {"*WideStep", "*%QalRange *WideStep/Wide: (0;10;99999999999;0)", false, 0, 0, 0, kPPDErrRangeBeyond32Bits,
         0},
        // A sign and blanks around the digits are a number's; anything else is none, never 0.
        {"*Signed", "*%QalRange *Signed/Signed: ( -5 ;+5;1; +2)", true, -5, 5, 2, 0, 0},
        {"*Letters", "*%QalRange *Letters/Letters: (a;b;c;d)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        {"*Maximum", "*%QalUnitRange *Maximum/Maximum: (10;abc;1;5)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        {"*Trailing", "*%QalRange *Trailing/Trailing: (1x;999;1;999)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        {"*Hex", "*%QalRange *Hex/Hex: (0x4;10;1;5)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        {"*Blank", "*%QalUnitRange *Blank/Blank: (10; ;1;5)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        {"*Fraction", "*%QalRange *Fraction/Fraction: (0;10;0.5;0)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        {"*WordDefault", "*%QalRange *WordDefault/Word: (0;720;9;abc)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        // No number is told before a number past 32 bits or limits in the wrong order.
        {"*Both", "*%QalRange *Both/Both: (99999999999;x;1;0)", false, 0, 0, 0, kPPDErrRangeNotANumber, 0},
        {"*Priority2", "*%QalRange *Priority2/Job Priority: (100;0;x;50)", false, 0, 0, 0, kPPDErrRangeNotANumber,
         0},
    };
    std::string text = kHeader;
    std::vector<long> lines;
    for (const Case& c : cases) {
        text += std::string("*%QalFlags ") + c.keyword + ": Setup\n*%QalGroup " + c.keyword + ": Roll\n" + c.line +
                " \"\n";
        lines.push_back(LineCount(text));
        // The code runs over lines of its own, which a range left out takes with it: the page line
        // inside it is code, not the PPD's.
        text += std::string("*%QalPropPage Ghost/Ghost: True\n(<") + c.keyword + ">) pop\"\n";
    }
    auto ppd = Parsed(text + "*%QalFlags *After: Setup\n*%QalGroup *After: Roll\n"
                             "*%QalRange *After/After: (0;9;1;3) \"<*After>\"\n");

    std::vector<Record> errors, warnings;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.keyword);
        if (c.error) errors.emplace_back(c.error, c.keyword, lines[i]);
        if (c.warning) warnings.emplace_back(c.warning, c.keyword, lines[i]);
        auto* range = dynamic_cast<PPDXRangeControl*>(Control(*ppd, c.keyword));
        ASSERT_EQ(range != nullptr, c.built);
        if (!range) continue;
        EXPECT_EQ(range->MinVal(), c.minimum);
        EXPECT_EQ(range->MaxVal(), c.maximum);
        EXPECT_EQ(range->DefaultValue(), c.value);
        EXPECT_EQ(range->GetValue(), c.value);
        const std::string value = std::to_string(c.value);
        // A code line that begins with "*%" gives the rest of the line.
        EXPECT_EQ(Send(*range), std::string("%%BeginFeature: ") + c.keyword + " " + value +
                                    "\n\nQalPropPage Ghost/Ghost: True\n(" + value + ") pop\n%%EndFeature\n");
        range->SetValue(c.value == c.minimum ? c.maximum : c.minimum);
        range->ResetToDefaultValue();
        EXPECT_EQ(range->GetValue(), c.value);
    }
    EXPECT_EQ(Records(ppd->GetErrors()), errors);
    EXPECT_EQ(Records(ppd->GetWarnings()), warnings);
    EXPECT_TRUE(ppd->IsValidPPD());
    EXPECT_EQ(ppd->GetProperties()->Count(), 1) << "a page line inside a range's code was read as the PPD's";
    ASSERT_NE(Control(*ppd, "*After"), nullptr);
    EXPECT_EQ(static_cast<PPDXRangeControl*>(Control(*ppd, "*After"))->GetValue(), 3);
}

TEST(RangeDefaults, EveryKindOfRangeStartsWithinItsLimits)
{
    // The parser makes integer ranges of *%QalRange and *%QalUnitRange lines alike (the table above);
    // the floating-point range, made by no parser, holds its default the same way.
    PointerList words;
    PPDXFloatRangeControl above("*QvF", nullptr, words, nullptr, 0, 0, 10, 1, 99, true);
    EXPECT_EQ(above.DefaultValue(), 10.0f);
    EXPECT_EQ(above.GetValue(), 10.0f);
    PPDXFloatRangeControl below("*QvF", nullptr, words, nullptr, 0, -10, 10, 1, -99, true);
    EXPECT_EQ(below.GetValue(), -10.0f);
    auto range = MakeRange("*QvR", "<*QvR>", 0, 100, 10, 500);
    EXPECT_EQ(range->DefaultValue(), 100);
    EXPECT_EQ(Send(*range), "%%BeginFeature: *QvR 100\n100%%EndFeature\n");
}

TEST(PopupDefaults, ADefaultThatNamesNoOptionStartsOnTheFirstOption)
{
    struct Case
    {
        const char* keyword;
        const char* type;
        const char* defaultLine;  // after the options
        const char* options;      // keywords of the options, one line each
        const char* defaultKeyword;
        SInt32 value;
        bool warned;
    };
    const Case cases[] = {
        {"*Simulation", "PickOne", "*DefaultSimulation: NOPE", "NONE MATCHCOPY SWOP", "NONE", 1, true},
        {"*Finish", "PickMany", "*DefaultFinish: Glossy", "Matte Satin", "Matte", 1, true},
        // The form of the default line that names the keyword.
        {"*Named", "PickOne", "*Default: *Named: Missing", "First Second", "First", 1, true},
        {"*Known", "PickOne", "*DefaultKnown: SWOP", "NONE SWOP", "SWOP", 2, false},
        // Nothing to start on: the popup stays empty, and there is nothing to tell.
        {"*Empty", "PickOne", "*DefaultEmpty: NOPE", "", "NOPE", 0, false},
    };
    std::string text = kHeader;
    std::vector<Record> warnings;
    for (const Case& c : cases) {
        const std::string name = c.keyword + 1;
        text += std::string("*%QalFlags ") + c.keyword + ": Setup\n*%QalGroup " + c.keyword + ": Roll\n*OpenUI " +
                c.keyword + "/" + name + ": " + c.type + "\n";
        std::string options = c.options;
        for (size_t start = 0; start < options.size();) {
            size_t end = std::min(options.find(' ', start), options.size());
            const std::string option = options.substr(start, end - start);
            text += std::string(c.keyword) + " " + option + "/" + option + ": \"(" + option + ") pop\"\n";
            start = end + 1;
        }
        text += std::string(c.defaultLine) + "\n";
        if (c.warned) warnings.emplace_back(kPPDWarnDefaultNotAnOption, c.keyword, LineCount(text));
        text += std::string("*CloseUI: ") + c.keyword + "\n";
    }
    auto ppd = Parsed(text);
    EXPECT_EQ(ErrorCodes(*ppd), std::vector<int>{});
    EXPECT_EQ(Records(ppd->GetWarnings()), warnings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        auto* popup = dynamic_cast<PPDXPopupControl*>(Control(*ppd, c.keyword));
        ASSERT_NE(popup, nullptr);
        EXPECT_STREQ(popup->GetDefaultKeyword(), c.defaultKeyword);
        EXPECT_EQ(popup->GetValue(), c.value);
        EXPECT_EQ(popup->DefaultValue(), c.value);
        const std::string option = c.value ? popup->ItemKeyword(c.value) : "";
        EXPECT_EQ(Send(*popup), c.value ? std::string("%%BeginFeature: ") + c.keyword + " " + option + "\n(" +
                                              option + ") pop\n%%EndFeature\n"
                                        : "");
        popup->SetValue(0);
        popup->ResetToDefaultValue();
        EXPECT_EQ(popup->GetValue(), c.value);
    }
}

TEST(PopupDefaults, AServerPopupKeepsItsOwnRule)
{
    // The colour panel's server popups choose their start themselves: a server default that is
    // none of the server's options leaves the new popup on none, as before.
    auto ppd = ParseFile(SamplePath());
    PointerList items;
    items.PushBack(MakeItem({"Fine", nullptr, nullptr}));
    items.PushBack(MakeItem({"Draft", nullptr, nullptr}));
    PPDXPopupControl* popup =
        ppd->PPDCreatePopupMenu("JxFinishing", "*QvServerMode", "Server Mode", items, new CString("Gone"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_STREQ(popup->GetDefaultKeyword(), "Gone");
    EXPECT_EQ(Records(ppd->GetWarnings()), std::vector<Record>{});
}

} // namespace
