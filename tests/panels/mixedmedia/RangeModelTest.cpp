// The ranges of a mixed-media job description: which PPD controls each kind carries, values to
// option keywords and display texts, the vectors' bounds, page lists, blank and cover texts,
// duplicates, summary lines and the constraint path's field setting.
#include "MixedMediaTestSupport.h"

#include "MMBlankModel.h"
#include "MMChapterList.h"
#include "MMCoverModel.h"
#include "MMPageRangeModel.h"
#include "MMTabModel.h"

#include "CFText.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mixedmedia_test::Control;
using mixedmedia_test::Lines;

class RangeTest : public mixedmedia_test::ModelTest
{
protected:
    // The summary lines of a range.
    std::vector<std::string> Summary(MMDataModel& range)
    {
        // Both arrays retain whatever GetSummaryText appends, so the two releases below free the
        // texts too. Lines pairs titles[i] with values[i] into the "title|value" strings that the
        // tests compare.
        CFMutableArrayRef titles = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        CFMutableArrayRef values = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        // EXPECT rather than ASSERT: a non-zero status is recorded, but the arrays are still
        // released and the lines still returned.
        EXPECT_EQ(range.GetSummaryText(titles, values), 0);
        std::vector<std::string> lines = Lines(titles, values);
        CFRelease(titles);
        CFRelease(values);
        return lines;
    }
};

// Each case's flag words go on their own boolean control, and the test reads which kinds list that
// control. Words are matched whole on "|": "MixedMedia" goes to page ranges, "MMInsertion" to
// blanks and "MMCover" to covers. "MMBlank" and "MMTab" reach blanks only together, in either
// order and with other words between them. Either one alone, a changed case or an added suffix
// reaches no kind.
TEST_F(RangeTest, FlagWordsChooseTheKindsThatCarryAControl)
{
    struct Case
    {
        std::string flags;
        std::string kinds; // p page range, b blank, c cover
    };
    const Case cases[] = {
        {"MixedMedia", "p"},
        {"MMInsertion", "b"},
        {"MMCover", "c"},
        {"MMBlank|MMTab", "b"},
        {"MMTab|MMBlank", "b"},
        {"Setup|MMTab|Spooler|MMBlank", "b"},
        {"MMBlank", ""},
        {"MMTab", ""},
        {"MMBlankX|MMTab", ""},
        {"MMBlank|MMTabs", ""},
        {"mixedmedia", ""},
        {"MixedMediaX", ""},
        {"MMcover", ""},
        {"Setup", ""},
        {"", ""},
        {"MixedMedia|MMCover|MMInsertion", "pbc"},
    };
    // Control i gets keyword "Flag<i>" and the case's flag words. The fourth field alternates with
    // i, and the expected kinds don't follow that parity: "MMBlank|MMTab" at 3 and "MMTab|MMBlank"
    // at 4 both give "b".
    std::vector<Control> controls;
    for (size_t i = 0; i < std::size(cases); ++i)
        controls.push_back({"Flag" + std::to_string(i), "Flag", cases[i].flags, i % 2 == 1, 
                            {{"False", "No"}, {"True", "Yes"}}, "False"});
    UseControls(controls);
    MMPageRangeModel pages(mModel.get());
    MMBlankModel blank(mModel.get());
    MMCoverModel cover(mModel.get());
    // Keywords yields the full main keywords with their leading '*', which is why the looked-up
    // keyword is built as "*Flag<i>".
    auto has = [](MMDataModel& range, const std::string& keyword) {
        std::vector<std::string> keywords = Keywords(range);
        return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string keyword = "*Flag" + std::to_string(i);
        // Letters are added in the fixed order p, b, c, so the last case, which names all three
        // flags, must read "pbc".
        std::string kinds = std::string(has(pages, keyword) ? "p" : "") + (has(blank, keyword) ? "b" : "") +
                            (has(cover, keyword) ? "c" : "");
        EXPECT_EQ(kinds, cases[i].kinds) << "flags \"" << cases[i].flags << "\"";
    }
    // A range made without a model (as an edit sheet makes one) is of its kind and takes the
    // same controls once it gets the model.
    MMPageRangeModel latePages;
    // These ranges are default-constructed, with no model at all.
    MMBlankModel lateBlank;
    MMCoverModel lateCover;
    std::vector<std::pair<MMDataModel*, MMDataModel*>> pairs{
        {&latePages, &pages}, {&lateBlank, &blank}, {&lateCover, &cover}};
    // Before SetPPD a late range already reports its kind's data type but has zero controls. After
    // SetPPD its keyword list matches the early range's list, element for element and in order.
    for (auto [late, early] : pairs) {
        EXPECT_EQ(late->GetDataType(), early->GetDataType());
        EXPECT_EQ(late->GetNumPPDControls(), 0);
        late->SetPPD(mModel.get());
        EXPECT_EQ(Keywords(*late), Keywords(*early)) << early->GetDataType();
    }
}

TEST_F(RangeTest, OnlyPopupsAndBooleansAreTakenInModelOrder)
{
    // With the standard controls, each kind takes the shared *QvMediaType and *InputSlot first,
    // then its own control: *QvMMDuplex for pages, *QvMMStock for blanks and *QvMMCover for
    // covers.
    std::vector<Control> controls = mixedmedia_test::StandardControls();
    UseControls(controls);
    MMPageRangeModel pages(mModel.get());
    MMBlankModel blank(mModel.get());
    MMCoverModel cover(mModel.get());
    EXPECT_EQ(Keywords(pages), (std::vector<std::string>{"*QvMediaType", "*InputSlot", "*QvMMDuplex"}));
    EXPECT_EQ(Keywords(blank), (std::vector<std::string>{"*QvMediaType", "*InputSlot", "*QvMMStock"}));
    EXPECT_EQ(Keywords(cover), (std::vector<std::string>{"*QvMediaType", "*InputSlot", "*QvMMCover"}));

    // A range without a model has no controls until it gets one.
    MMPageRangeModel later;
    EXPECT_EQ(later.GetNumPPDControls(), 0);
    later.SetPPD(mModel.get());
    // 3 is the length of each keyword list checked above.
    EXPECT_EQ(later.GetNumPPDControls(), 3);

    // Without any flagged control: no values, no summary lines of the controls.
    UseControls({mixedmedia_test::PageSize()});
    MMCoverModel bare(mModel.get());
    bare.MakeFront();
    EXPECT_EQ(bare.GetNumPPDControls(), 0);
    // With no controls, SetControlValue stores nothing, so the saved-value count stays 0. The
    // summary still gives the cover's own location line.
    bare.SetControlValue(0, 1);
    EXPECT_EQ(bare.GetNumSavedValues(), 0);
    EXPECT_EQ(Summary(bare), (std::vector<std::string>{"Cover Location:|Front"}));
}

// Popup values run from 1, with 0 also naming the first option. For example, value 3 is the third
// option: keyword "Heavy", shown as "Heavy Paper". On the boolean, 0 or 1 is "False" and 2 is
// "True". A value past the last option, or a negative one, names nothing: the keyword is empty,
// "Document Default" is shown, and ShouldSaveValue is false.
TEST_F(RangeTest, ValuesSendAndShowAnOptionOnlyWhenTheyNameOne)
{
    struct Case
    {
        int control; // 0 the popup *QvMediaType (4 options), 2 the boolean *QvMMDuplex
        int value;
        std::string keyword;
        std::string shown;
    };
    const Case cases[] = {
        {0, 0, "Plain", "Plain"},
        {0, 1, "Plain", "Plain"},
        {0, 3, "Heavy", "Heavy Paper"},
        {0, 4, "Glossy", "Glossy"},
        {0, 5, "", "Document Default"},
        {0, -1, "", "Document Default"},
        {0, -2, "", "Document Default"},
        {2, 0, "False", "One-Sided"},
        {2, 1, "False", "One-Sided"},
        {2, 2, "True", "Two-Sided"},
        {2, 3, "", "Document Default"},
        {2, -1, "", "Document Default"},
    };
    MMPageRangeModel pages(mModel.get());
    // One range serves every case, so each case overwrites the value that the previous case set on
    // the same control.
    for (const Case& c : cases) {
        pages.SetControlValue(c.control, c.value);
        std::string name = "control " + std::to_string(c.control) + " value " + std::to_string(c.value);
        EXPECT_EQ(pages.GetControlSelection(c.control), c.keyword) << name;
        EXPECT_EQ(pages.GetControlSelectionDisplayName(c.control), c.shown) << name;
        EXPECT_EQ(pages.ShouldSaveValue(c.control), !c.keyword.empty()) << name;
    }
}

TEST_F(RangeTest, IndicesOutsideTheVectorsChangeNothing)
{
    MMBlankModel blank(mModel.get());
    // A fresh range has no saved values until one is set.
    EXPECT_EQ(blank.GetNumSavedValues(), 0);
    // Setting a later value pads the vector with zeros (the first option).
    blank.SetControlValue(2, 2);
    // Setting index 2 gives a length of 3. The padded 0 at index 0 reads as the first option, just
    // as value 0 did in the previous test.
    EXPECT_EQ(blank.GetNumSavedValues(), 3);
    EXPECT_EQ(blank.GetControlValue(0), 0);
    EXPECT_EQ(blank.GetControlSelection(0), "Plain");
    // -1 is below the vector, 3 is one past its end and 100 is far past it. All three setters
    // ignore these indices. Every getter answers -2, a null control, an empty string or false.
    for (int outside : {-1, 3, 100}) {
        blank.SetControlValue(outside, 1);
        blank.SetRestoreValue(outside, 1);
        blank.SetDefDocPosition(outside, 1);
        EXPECT_EQ(blank.GetControlValue(outside), -2) << outside;
        EXPECT_EQ(blank.GetRestoreValue(outside), -2) << outside;
        EXPECT_EQ(blank.GetDefDocPosition(outside), -2) << outside;
        EXPECT_EQ(blank.GetPPDControl(outside), nullptr) << outside;
        EXPECT_EQ(blank.GetControlName(outside, true), "") << outside;
        EXPECT_EQ(blank.GetControlSelection(outside), "") << outside;
        EXPECT_EQ(blank.GetControlSelectionDisplayName(outside), "") << outside;
        EXPECT_FALSE(blank.ShouldSaveValue(outside)) << outside;
    }
    // The count is still 3: none of the out-of-range setters grew the vector, unlike
    // SetControlValue(2, 2) above.
    EXPECT_EQ(blank.GetNumSavedValues(), 3);
    // Restore values have their own vector. Index 0 reads -2 while that vector is empty. Setting
    // index 1 pads index 0 with 0, just as control values are padded.
    EXPECT_EQ(blank.GetRestoreValue(0), -2);
    blank.SetRestoreValue(1, 4);
    EXPECT_EQ(blank.GetRestoreValue(0), 0);
    EXPECT_EQ(blank.GetRestoreValue(1), 4);
    // A true second argument drops the leading '*' from the keyword.
    EXPECT_EQ(blank.GetControlName(2, false), "*QvMMStock");
    EXPECT_EQ(blank.GetControlName(2, true), "QvMMStock");

    std::vector<MMField> fields;
    // GetAllValues gives one field per saved value, keyed by the full keyword. Value 2 on
    // *QvMMStock gives the option "Tab".
    blank.GetAllValues(&fields);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2].key, "*QvMMStock");
    EXPECT_EQ(fields[2].value, "Tab");
}

// Entries keep the order and direction they were given in: nothing is sorted, merged or swapped.
// Spans print as "a-b" and single pages as "n", joined by commas. GetNumPages is checked against
// the span count and GetNumPageRanges against the single-page count. For example, "overlapping"
// gives "1-3,2-4,2" with 2 spans and 1 single page.
TEST_F(RangeTest, PageListsKeepTheirEntriesAsGiven)
{
    struct Case
    {
        std::string name;
        std::vector<std::pair<int, int>> entries; // end -5: a single page
        std::string text;
        int spans;
        int singles;
    };
    const Case cases[] = {
        {"single and span", {{3, -5}, {5, 9}}, "3,5-9", 1, 1},
        {"reversed span", {{9, 5}}, "9-5", 1, 0},
        {"empty", {}, "", 0, 0},
        {"overlapping", {{1, 3}, {2, 4}, {2, -5}}, "1-3,2-4,2", 2, 1},
    };
    for (const Case& c : cases) {
        MMPageRangeModel pages(mModel.get());
        for (auto [start, end] : c.entries) {
            // -5 is this table's marker for a single page, which is added with AppendPage instead
            // of AppendPageRange.
            if (end == -5)
                pages.AppendPage(start);
            else
                pages.AppendPageRange(start, end);
        }
        EXPECT_EQ(pages.GetOuputText(), c.text) << c.name;
        // For page ranges, the displayed text equals the output text. Blanks, by contrast, replace
        // 1 and -1 with words.
        EXPECT_EQ(pages.GetPageRange(), c.text) << c.name;
        EXPECT_EQ(pages.GetNumPages(), c.spans) << c.name;
        EXPECT_EQ(pages.GetNumPageRanges(), c.singles) << c.name;
    }
    // Spans and single pages are indexed separately. Span 0 is (1,3). Span 1 doesn't exist, so the
    // call fails and sets start to -2. Page 0 is 7, and indices -1 and 1 give -2.
    MMPageRangeModel pages(mModel.get());
    pages.AppendPageRange(1, 3);
    pages.AppendPage(7);
    int start = 0, end = 0;
    EXPECT_EQ(pages.GetNthPageRange(0, start, end), 0);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_NE(pages.GetNthPageRange(1, start, end), 0);
    EXPECT_EQ(start, -2);
    EXPECT_EQ(pages.GetNthPage(0), 7);
    EXPECT_EQ(pages.GetNthPage(-1), -2);
    EXPECT_EQ(pages.GetNthPage(1), -2);
    // ClearAllPages empties both lists, leaving an empty text.
    pages.ClearAllPages();
    EXPECT_EQ(pages.GetOuputText(), "");
}

// The output puts a caret before the page number for kMMBlankBefore and after it for
// kMMBlankAfter, with no caret for kMMBlankNowhere. The displayed text turns "1" into "First Page"
// and "-1" into "Last Page", and keeps other numbers as they are.
TEST_F(RangeTest, BlankTextsWrapThePageWithTheCaret)
{
    struct Case
    {
        std::string page;
        MMBlankWhere where;
        std::string output;
        std::string shown;
    };
    const Case cases[] = {
        {"1", kMMBlankBefore, "^1", "^First Page"},
        {"-1", kMMBlankAfter, "-1^", "Last Page^"},
        {"5", kMMBlankBefore, "^5", "^5"},
        {"12", kMMBlankAfter, "12^", "12^"},
        {"7", kMMBlankNowhere, "7", "7"},
    };
    for (const Case& c : cases) {
        MMBlankModel blank(mModel.get());
        blank.SetBlankPageNum(c.page.c_str());
        blank.SetWhereBlankPage(c.where);
        EXPECT_EQ(blank.GetOuputText(), c.output) << c.page;
        EXPECT_EQ(blank.GetPageRange(), c.shown) << c.page;
    }

    MMBlankModel blank(mModel.get());
    // A new blank means a page after page "1".
    EXPECT_EQ(blank.BlankPageNum(), "1");
    EXPECT_EQ(blank.BlankPageLocation(), kMMBlankAfter);
    blank.SetWhereBlankPage(kMMBlankBefore);
    // Out-of-range locations 3 and -1 are ignored, so the location set just before, Before, stays.
    blank.SetWhereBlankPage(MMBlankWhere(3));
    blank.SetWhereBlankPage(MMBlankWhere(-1));
    EXPECT_EQ(blank.BlankPageLocation(), kMMBlankBefore);
    // At most 63 bytes, whole characters: the 2-byte "é" that would straddle the limit goes.
    blank.SetBlankPageNum((std::string(62, '1') + "\xC3\xA9" + "9").c_str());
    EXPECT_EQ(blank.BlankPageNum(), std::string(62, '1'));
    // Plain ASCII is cut at the same limit: 80 bytes become 63.
    blank.SetBlankPageNum(std::string(80, '2').c_str());
    EXPECT_EQ(blank.BlankPageNum(), std::string(63, '2'));
}

TEST_F(RangeTest, CoversNameTheirSide)
{
    // A new cover is not a front cover and has an empty page text. MakeFront or MakeBack sets both
    // the side and its text.
    MMCoverModel cover(mModel.get());
    EXPECT_FALSE(cover.isFrontCover());
    EXPECT_EQ(cover.GetPageRange(), "");
    cover.MakeFront();
    EXPECT_TRUE(cover.isFrontCover());
    EXPECT_EQ(cover.GetPageRange(), "Front");
    cover.MakeBack();
    EXPECT_FALSE(cover.isFrontCover());
    EXPECT_EQ(cover.GetPageRange(), "Back");
    EXPECT_EQ(cover.GetDataType(), kMMCover);
}

TEST_F(RangeTest, DuplicatesCopyTheValuesAndTheKindsOwnData)
{
    // The original is changed after duplication: its pages are cleared and value 0 becomes 1. The
    // copy still shows the old state, so each copy holds its own pages and values.
    MMPageRangeModel pages(mModel.get());
    pages.SetControlValue(0, 3);
    pages.SetControlValue(2, 2);
    pages.AppendPageRange(2, 4);
    pages.AppendPage(9);
    std::unique_ptr<MMDataModel> pagesCopy(pages.Duplicate());
    pages.ClearAllPages();
    pages.SetControlValue(0, 1);
    // The copy keeps the old values: value 3 on control 0 is "Heavy", and value 2 on the boolean
    // is "True".
    EXPECT_EQ(pagesCopy->GetDataType(), kMMPageRange);
    EXPECT_EQ(pagesCopy->GetPageRange(), "2-4,9");
    EXPECT_EQ(pagesCopy->GetControlSelection(0), "Heavy");
    EXPECT_EQ(pagesCopy->GetControlSelection(2), "True");

    MMBlankModel blank(mModel.get());
    blank.SetBlankPageNum("-1");
    blank.SetWhereBlankPage(kMMBlankBefore);
    blank.SetControlValue(2, 2);
    std::unique_ptr<MMDataModel> blankCopy(blank.Duplicate());
    // The cast reaches the blank's own text. Page "-1" with Before prints as "^-1".
    EXPECT_EQ(static_cast<MMBlankModel&>(*blankCopy).GetOuputText(), "^-1");
    EXPECT_EQ(blankCopy->GetControlSelection(2), "Tab");

    MMCoverModel cover(mModel.get());
    cover.MakeFront();
    cover.SetControlValue(1, 2);
    std::unique_ptr<MMDataModel> coverCopy(cover.Duplicate());
    EXPECT_TRUE(static_cast<MMCoverModel&>(*coverCopy).isFrontCover());
    EXPECT_EQ(coverCopy->GetPageRange(), "Front");
    // Value 2 on *InputSlot names "Tray1".
    EXPECT_EQ(coverCopy->GetControlSelection(1), "Tray1");
}

// The kind's own lines come first, then one line per saved control value, as the control's display
// title and its shown option. Value -1 still gives a line, "Document Default", because the vector
// reaches that index.
TEST_F(RangeTest, SummaryLinesOfEachKindThenItsControls)
{
    MMPageRangeModel pages(mModel.get());
    pages.AppendPageRange(2, 4);
    pages.AppendPage(9);
    pages.SetControlValue(0, 3);
    pages.SetControlValue(1, -1);
    pages.SetControlValue(2, 2);
    // A single page ends where it starts.
    EXPECT_EQ(Summary(pages), (std::vector<std::string>{"Beginning of Range:|2", "End of Range:|4",
                                                        "Beginning of Range:|9", "End of Range:|9",
                                                        "Paper Type|Heavy Paper", "Paper Source|Document Default",
                                                        "Range Two-Sided|Two-Sided"}));
    MMBlankModel blank(mModel.get());
    blank.SetWhereBlankPage(kMMBlankBefore);
    // No control value is set yet, so only the blank's two lines appear.
    EXPECT_EQ(Summary(blank), (std::vector<std::string>{"Blank Location:|Before", "Page Number:|First Page"}));
    blank.SetBlankPageNum("-1");
    blank.SetWhereBlankPage(kMMBlankAfter);
    blank.SetControlValue(0, 2);
    // The vector has length 1 after setting index 0, so only the Paper Type line follows. Value 2
    // on it shows "Recycled".
    EXPECT_EQ(Summary(blank), (std::vector<std::string>{"Blank Location:|After", "Page Number:|Last Page",
                                                        "Paper Type|Recycled"}));
    blank.SetBlankPageNum("17");
    // Page numbers other than 1 and -1 are shown as given.
    EXPECT_EQ(Summary(blank)[1], "Page Number:|17");
    MMCoverModel cover(mModel.get());
    cover.MakeBack();
    // With no saved values, a cover gives just its location line.
    EXPECT_EQ(Summary(cover), (std::vector<std::string>{"Cover Location:|Back"}));
}

TEST_F(RangeTest, FieldsSetTheControlsOfTheirKeywordAndTheRangesValues)
{
    MMPageRangeModel pages(mModel.get());
    // Each field sets the control whose keyword matches. The return lists the indices that
    // changed, in control order. "*Unknown" matches nothing and is skipped.
    std::vector<int> changed =
        pages.SetControlValue({{"*QvMediaType", "Glossy"}, {"*QvMMDuplex", "True"}, {"*Unknown", "X"}});
    EXPECT_EQ(changed, (std::vector<int>{0, 2}));
    // "Glossy" is stored as 4 and "True" as 2, in the same 1-based numbering that
    // SetControlValue(index, value) uses.
    EXPECT_EQ(pages.GetControlValue(0), 4);
    EXPECT_EQ(pages.GetControlValue(2), 2);
    EXPECT_EQ(pages.GetControlSelection(2), "True");
    // Index 2 holds the boolean *QvMMDuplex. Setting it by field also updates the PPD control
    // itself, which now reads true.
    auto* duplex = static_cast<PPDXBooleanControl*>(pages.GetPPDControl(2));
    EXPECT_TRUE(duplex->IsTrue());
    changed = pages.SetControlValue({{"*QvMMDuplex", "False"}});
    EXPECT_EQ(changed, (std::vector<int>{2}));
    // "False" is stored as 1, not 0, which keeps the 1-based numbering.
    EXPECT_EQ(pages.GetControlValue(2), 1);
    EXPECT_EQ(pages.GetControlSelection(2), "False");
}

TEST_F(RangeTest, WithoutADescriptionTheRangesTextsFallBack)
{
    MMBlankModel blank(mModel.get());
    MMCoverModel cover(mModel.get());
    cover.MakeFront();
    // Resetting the controller clears gTheMainController, as the assertion checks.
    mController.reset();
    ASSERT_EQ(gTheMainController, nullptr);
    // Without it, the default blank (page 1, After) shows its raw text "1^" instead of the word
    // for the first page. Control display names come back empty.
    EXPECT_EQ(blank.GetPageRange(), "1^");
    EXPECT_EQ(blank.GetControlSelectionDisplayName(0), "");
    // The cover keeps the text it had.
    cover.MakeBack();
    EXPECT_EQ(cover.GetPageRange(), "Front");
    // MakeBack still changes the side, even though the text stays "Front".
    EXPECT_FALSE(cover.isFrontCover());
}

// The kinds that are never made keep their fields.
class ChapterListProbe : public MMChapterList
{
public:
    MMDataModel* Duplicate() override { return nullptr; }
    // mChapters is null before any text is set and after nullptr is set, so Pieces returns 0 then.
    // Piece expects i to be below Pieces().
    CFIndex Pieces() const { return mChapters ? CFArrayGetCount(mChapters) : 0; }
    std::string Piece(CFIndex i) const
    {
        return panel_test::Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(mChapters, i)));
    }
};

class TabProbe : public MMTabModel
{
public:
    MMDataModel* Duplicate() override { return nullptr; }
    // Location and FontSize expose the tab's protected fields for the checks below.
    MMBlankWhere Location() const { return mTabLocation; }
    int FontSize() const { return mFontSize; }
};

TEST(UnusedKindsTest, ChapterListSplitsItsTextAndTabKeepsItsLocation)
{
    ChapterListProbe chapters;
    // The text is split on commas, and empty pieces are kept: "1,5,,12" gives 4 pieces, with an
    // empty third one.
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "1,5,,12", kCFStringEncodingUTF8);
    chapters.SetStartPageString(text);
    CFRelease(text);
    ASSERT_EQ(chapters.Pieces(), 4);
    EXPECT_EQ(chapters.Piece(0), "1");
    EXPECT_EQ(chapters.Piece(2), "");
    EXPECT_EQ(chapters.Piece(3), "12");
    // Each call replaces the previous list instead of adding to it, and nullptr leaves no list.
    chapters.SetStartPageString(CFSTR("3"));
    EXPECT_EQ(chapters.Pieces(), 1);
    chapters.SetStartPageString(nullptr);
    EXPECT_EQ(chapters.Pieces(), 0);

    TabProbe tab;
    // A new tab has font size 10.
    EXPECT_EQ(tab.FontSize(), 10);
    tab.SetTabPageLocation(kMMBlankBefore);
    // The out-of-range location 5 is ignored, so Before stays.
    tab.SetTabPageLocation(MMBlankWhere(5));
    EXPECT_EQ(tab.Location(), kMMBlankBefore);
}

}  // namespace
