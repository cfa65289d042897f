// The error codes of the extended-dialect grammar: each fixture shows one code, what is still
// built around it, and whether parsing stops.
#include "PPDParseSupport.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXShortcuts.h"

#include <gtest/gtest.h>

using namespace ppdtest;

namespace {

struct ErrorCase
{
    const char* fixture;
    std::vector<int> codes;       // in the order recorded
    const char* firstKeyword;     // keyword of the first record ("<none>" without one)
    bool valid;                   // IsValidPPD
    std::vector<std::string> controls; // every control built
};

// A case prints as its fixture (not as the bytes of the record).
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.fixture;
}

class ParserErrors : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(ParserErrors, RecordsTheCodeAndBuildsTheRest)
{
    const ErrorCase& c = GetParam();
    auto ppd = ParseFile(FixturePath(c.fixture));
    EXPECT_EQ(ErrorCodes(*ppd), c.codes);
    ASSERT_FALSE(c.codes.empty());
    EXPECT_EQ(ErrorKeyword(*ppd, c.codes.front()), c.firstKeyword);
    EXPECT_EQ(ppd->IsValidPPD(), c.valid);
    EXPECT_EQ(ControlKeywords(*ppd), c.controls);
}

const std::vector<std::string> kGood = {"*Good"};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ParserErrors,
    testing::Values(
        ErrorCase{"e04_page_without_name.ppd", {4}, "<none>", true, kGood},
        ErrorCase{"e05_group_line.ppd", {5, 5}, "<none>", true, kGood},
        ErrorCase{"e06_job_note.ppd", {6, 6}, "<none>", true, kGood},
        ErrorCase{"e07_range.ppd", {7, 7, 7}, "*Other", true, kGood},
        ErrorCase{"e08_openui_without_keyword.ppd", {8}, "*NoKey", true, kGood},
        // The bad option's block makes no control; parsing goes on after it.
        ErrorCase{"e09_boolean_option.ppd", {9}, "*Bool", true, kGood},
        ErrorCase{"e10_unclosed_skipped_block.ppd", {34, 10}, "*Future", false, kGood},
        ErrorCase{"e11_popup_eof.ppd", {11}, "*Open", false, kGood},
        // Fatal: the control after the block is never read.
        ErrorCase{"e11_second_default.ppd", {11, 27}, "*Twice", false, {}},
        ErrorCase{"e12_group_name_without_name.ppd", {12}, "<none>", true, kGood},
        ErrorCase{"e14_bad_parent.ppd", {14, 14}, "NoSuchPage", true, kGood},
        ErrorCase{"e15_incomplete_parent.ppd", {15, 15}, "<none>", true, kGood},
        ErrorCase{"e16_flags_line.ppd", {16, 16}, "<none>", true, kGood},
        ErrorCase{"e19_shortcut.ppd", {19, 19}, "*Qv_PROP_WATERMARK", true, kGood},
        ErrorCase{"e23_duplicate.ppd", {23, 23, 23}, "<none>", true, kGood},
        ErrorCase{"e29_not_in_rolldown.ppd", {29, 29}, "*InPlain", true, {"*InPlain", "*Loose", "*Good"}},
        ErrorCase{"e31_openui_type.ppd", {31, 31}, "*PageRegion", true, kGood},
        ErrorCase{"e33_no_default.ppd", {33, 33}, "*Plain", true, {"*Plain", "*Bool"}},
        ErrorCase{"e34_skipped_block.ppd", {34}, "*Future", true, kGood},
        ErrorCase{"e35_range_without_postscript.ppd", {35}, "*Bare", true, {"*Bare", "*Good"}},
        ErrorCase{"e36_constraint_without_second_keyword.ppd", {36, 36}, "<none>", true, kGood},
        // A range whose limits, step or default are no numbers is left out, never a 0-to-0 range.
        ErrorCase{"e42_range_not_a_number.ppd", {42, 42}, "*QvJobPriority", true, kGood},
        // A wrong header builds nothing; the empty-model errors follow it.
        ErrorCase{"header_bad_version.ppd", {28, 25, 26, 27}, "<none>", false, {}},
        ErrorCase{"header_only.ppd", {25, 26, 27}, "<none>", true, {}}),
    [](const testing::TestParamInfo<ErrorCase>& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

TEST(ParserErrors, FatalCodesAreTheOnesThatStopParsing)
{
    auto ppd = ParseFile(FixturePath("e10_unclosed_skipped_block.ppd"));
    PPDXErrors* errors = ppd->GetErrors();
    std::vector<bool> fatal;
    for (PPDXErrorObj* error = errors->First(); error; error = errors->Next())
        fatal.push_back(error->IsFatal());
    EXPECT_EQ(fatal, (std::vector<bool>{false, true}));
}

TEST(ParserErrors, ControlWithoutGroupIsRefusedWhenOrphansAreNotBuilt)
{
    auto orphansBuilt = ParseFile(FixturePath("e21_no_group.ppd"), kParseAll);
    EXPECT_EQ(ErrorCodes(*orphansBuilt), std::vector<int>{29});
    EXPECT_NE(Control(*orphansBuilt, "*Loose"), nullptr);

    auto noOrphans = ParseFile(FixturePath("e21_no_group.ppd"), kParseHidden);
    EXPECT_EQ(ErrorCodes(*noOrphans), std::vector<int>{21});
    EXPECT_EQ(ErrorKeyword(*noOrphans, 21), "*Loose");
    EXPECT_EQ(Control(*noOrphans, "*Loose"), nullptr);
    EXPECT_NE(Control(*noOrphans, "*Good"), nullptr);
}

TEST(ParserErrors, JobNoteFlagBeyondTheExtensionLevel)
{
    struct Restore
    {
        ~Restore() { QalPPD::SetExtensions(-1); }
    } restore;
    // SecPrint is the twelfth word: level 1 allows it, level 0 does not.
    QalPPD::SetExtensions(1);
    auto allowed = ParseFile(FixturePath("e32_job_note_flag_level.ppd"));
    EXPECT_TRUE(ErrorCodes(*allowed).empty());
    EXPECT_NE(Control(*allowed, "*Secure"), nullptr);

    QalPPD::SetExtensions(0);
    auto refused = ParseFile(FixturePath("e32_job_note_flag_level.ppd"));
    EXPECT_EQ(ErrorCodes(*refused), std::vector<int>{32});
    EXPECT_EQ(ErrorKeyword(*refused, 32), "*Secure");
    EXPECT_EQ(Control(*refused, "*Secure"), nullptr);
}

TEST(ParserErrors, UnreadableFileIsFatal)
{
    auto ppd = ParseFile(FixturePath("no_such_file.ppd"));
    EXPECT_EQ(ErrorCodes(*ppd), (std::vector<int>{18, 25, 26, 27}));
    EXPECT_FALSE(ppd->IsValidPPD());

    // A URL that names no file reads as the default directory, which can't be read either.
    auto folder = ParseFile(FixturePath(""));
    EXPECT_EQ(ErrorCodes(*folder).front(), 18);
}

TEST(ParserErrors, NoDefaultStillBuildsTheControlWithNothingSelected)
{
    auto ppd = ParseFile(FixturePath("e33_no_default.ppd"));
    auto* popup = dynamic_cast<PPDXPopupControl*>(Control(*ppd, "*Plain"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ItemCount(), 2);
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_EQ(popup->GetDefaultKeyword(), nullptr);
}

TEST(ParserErrors, RangeWithoutPostScriptIsStillMade)
{
    auto ppd = ParseFile(FixturePath("e35_range_without_postscript.ppd"));
    auto* range = dynamic_cast<PPDXRangeControl*>(Control(*ppd, "*Bare"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->CodeLength(), 0);
    EXPECT_EQ(range->MinVal(), 10);
    EXPECT_EQ(range->DefaultValue(), 100);
}

TEST(ParserErrors, ShortcutErrorsLeaveTheFoundOnes)
{
    auto ppd = ParseFile(FixturePath("e19_shortcut.ppd"));
    PPDXShortcuts* shortcuts = ppd->GetShortcuts();
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_EQ(shortcuts->Count(), 1);
    ASSERT_NE(shortcuts->First(), nullptr);
    EXPECT_STREQ(shortcuts->First()->Keyword(), "*Good");
}

} // namespace
