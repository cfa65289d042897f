// The job description: stable slots, the feature text per kind (with removed slots, Document
// Default values and typed control bytes), the key=value form, summary lines, the key/value list,
// column conversion, the constraint path and which description the ranges read their texts from.
#include "MixedMediaTestSupport.h"

#include "MMBlankModel.h"
#include "MMCoverModel.h"
#include "MMMainEntryController.h"
#include "MMPageRangeModel.h"
#include "MMViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mixedmedia_test::Feature;
using mixedmedia_test::Lines;

// Each helper builds one kind of range on the fixture's mModel, fills its controls by position and
// returns the raw pointer, which the tests then pass to mController's AddRange.
class ControllerTest : public mixedmedia_test::ModelTest
{
protected:
    // A pair whose end is -5 adds a single page, and any other pair adds a start-end range. For
    // example, {{1,3},{5,-5}} is written out as the page list "1-3,5".
    MMPageRangeModel* Pages(std::vector<int> values, std::vector<std::pair<int, int>> entries)
    {
        auto* pages = new MMPageRangeModel(mModel.get());
        SetValues(*pages, values);
        for (auto [start, end] : entries) {
            if (end == -5)
                pages->AppendPage(start);
            else
                pages->AppendPageRange(start, end);
        }
        return pages;
    }
    // The page number is given as text, so a test can pass "-1" (shown as "Last Page" in the
    // summary) or text that holds line breaks.
    MMBlankModel* Blank(std::vector<int> values, const char* page, MMBlankWhere where)
    {
        auto* blank = new MMBlankModel(mModel.get());
        SetValues(*blank, values);
        blank->SetBlankPageNum(page);
        blank->SetWhereBlankPage(where);
        return blank;
    }
    // In the feature text, a front cover gets the page number 1 and a back cover gets -1.
    MMCoverModel* Cover(std::vector<int> values, bool front)
    {
        auto* cover = new MMCoverModel(mModel.get());
        SetValues(*cover, values);
        front ? cover->MakeFront() : cover->MakeBack();
        return cover;
    }
    // Control i gets values[i]. A value of -1 leaves that control with no choice, so no RangeProp
    // entry or key/value field is written for it.
    static void SetValues(MMDataModel& range, const std::vector<int>& values)
    {
        for (size_t i = 0; i < values.size(); ++i) range.SetControlValue(int(i), values[i]);
    }
    // GetSummaryText must return 0 and fills both arrays in step. The lines checked below pair
    // each title with its value as "title|value".
    std::vector<std::string> Summary()
    {
        CFMutableArrayRef titles = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        CFMutableArrayRef values = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        EXPECT_EQ(mController->GetSummaryText(titles, values), 0);
        std::vector<std::string> lines = Lines(titles, values);
        CFRelease(titles);
        CFRelease(values);
        return lines;
    }
};

// With no ranges, only the finishing, chapter and in-use switches are written. Finishing and
// in-use are False and the chapter value is empty.
TEST_F(ControllerTest, AnEmptyDescriptionSendsItsThreeSwitches)
{
    EXPECT_EQ(mController->GetCompleteOutput(),
              "%%BeginFeature: *SubsetFinishing False\n%%EndFeature\n%%BeginFeature: *Chapters \n%%EndFeature\n"
              "%%BeginFeature: *QvMMInUse False\n%%EndFeature\n");
}

// AddRange returns the slot count after the append, so the first range returns 1 for slot 0, the
// second returns 2, and so on.
TEST_F(ControllerTest, SlotsStayWhenRangesAreRemoved)
{
    EXPECT_EQ(mController->AddRange(Pages({}, {{1, -5}})), 1);
    MMDataModel* cover = Cover({}, true);
    EXPECT_EQ(mController->AddRange(cover), 2);
    EXPECT_EQ(mController->AddRange(Blank({}, "3", kMMBlankAfter)), 3);
    // GetItemIndex gives the slot of the range, not the count that AddRange returned.
    EXPECT_EQ(mController->GetItemIndex(cover), 1);
    // Removing a range empties slot 1 but keeps it, so later ranges keep their numbers. Removing
    // the already empty slot again still returns 1. Slot 3 (past the end) and -1 return 0.
    EXPECT_EQ(mController->RemoveRange(1), 1);
    EXPECT_EQ(mController->GetNthRange(1), nullptr);
    EXPECT_EQ(mController->RemoveRange(1), 1);
    EXPECT_EQ(mController->RemoveRange(3), 0);
    EXPECT_EQ(mController->RemoveRange(-1), 0);
    // There are two live ranges in three slots.
    EXPECT_EQ(mController->GetNumRanges(), 2);
    EXPECT_EQ(mController->GetMMArraySize(), 3);
    EXPECT_EQ(mController->GetNthRange(2)->GetDataType(), kMMBlank);
    EXPECT_EQ(mController->GetNthRange(3), nullptr);
    EXPECT_EQ(mController->GetItemIndex(nullptr), -1);
    // A new range is appended after the last slot instead of filling the empty slot 1, so the
    // count becomes 4.
    EXPECT_EQ(mController->AddRange(Cover({}, false)), 4);
}

// Page range {3,-1,2} writes control 0 as Heavy and control 2 as True, and skips the -1. Covers
// and blanks write control i as RangeProp n_(i+1). So the front cover's value 3 becomes
// RangeProp2_1, and blank prop 0 is its insert type. The back cover is page -1 and the blank
// before page 5 is "^5". The removed slot 1 leaves a gap in the numbers.
TEST_F(ControllerTest, EachKindNumbersItsEntriesFromItsSlot)
{
    // Controls of page ranges: QvMediaType, InputSlot, QvMMDuplex; blanks end with QvMMStock,
    // covers with QvMMCover.
    mController->AddRange(Pages({3, -1, 2}, {{1, 3}, {5, -5}}));
    mController->AddRange(Cover({2, 2, 2}, false));
    mController->AddRange(Cover({3, -1, -1}, true));
    mController->AddRange(Cover({-1, -1, -1}, false));
    mController->AddRange(Blank({-1, -1, 2}, "5", kMMBlankBefore));
    mController->AddRange(Pages({-1, 9, -1}, {{7, -5}}));
    mController->RemoveRange(1);
    EXPECT_EQ(mController->GetCompleteOutput(),
              Feature("*SubsetFinishing", "False") + Feature("*Chapters", "") + Feature("*RangeNum0", "1-3,5") +
                  Feature("*RangeProp0_0", "QvMediaType:Heavy") + Feature("*RangeProp0_2", "QvMMDuplex:True") +
                  Feature("*RangeNum2", "1") + Feature("*RangeProp2_1", "QvMediaType:Heavy") +
                  Feature("*RangeNum3", "-1") + Feature("*RangeNum4", "^5") +
                  Feature("*RangeProp4_0", "QvMMInsType:Blank") + Feature("*RangeProp4_3", "QvMMStock:Tab") +
                  Feature("*RangeNum5", "7") + Feature("*QvMMInUse", "True"));
}

// QvMMInUse is True when there is a live range, finishing separately is on, or the chapter text is
// not empty. A range that was added and then removed does not count.
TEST_F(ControllerTest, InUseFollowsRangesFinishingAndChapters)
{
    struct Case
    {
        std::string name;
        bool range;
        bool finishing;
        std::string chapters;
        std::string inUse;
    };
    const Case cases[] = {
        {"only a removed range", false, false, "", "False"},
        {"a range", true, false, "", "True"},
        {"finishing", false, true, "", "True"},
        {"chapters", false, false, "4,9", "True"},
    };
    // Each case expects only its own range in slot 0, so calling UseControls at the top of the
    // loop must give every case a fresh start.
    for (const Case& c : cases) {
        UseControls(mixedmedia_test::StandardControls());
        mController->AddRange(Pages({}, {{1, -5}}));
        if (!c.range) mController->RemoveRange(0);
        mController->SetFinishingSeperate(c.finishing);
        mController->SetChaptersString(c.chapters);
        EXPECT_EQ(mController->GetCompleteOutput(),
                  Feature("*SubsetFinishing", c.finishing ? "True" : "False") + Feature("*Chapters", c.chapters) +
                      (c.range ? Feature("*RangeNum0", "1") : "") + Feature("*QvMMInUse", c.inUse))
            << c.name;
    }
}

// A line feed, a carriage return and byte 0x01 each become one space in the output. This keeps the
// typed "%%EndFeature" inside the Chapters comment line. A blank placed after page 5 puts "^"
// after its page text.
TEST_F(ControllerTest, TypedTextsCannotEndTheirCommentLine)
{
    mController->SetChaptersString("1,5\n%%EndFeature\r\x01x");
    mController->AddRange(Blank({}, "5\n%%Evil", kMMBlankAfter));
    EXPECT_EQ(mController->GetCompleteOutput(),
              Feature("*SubsetFinishing", "False") + Feature("*Chapters", "1,5 %%EndFeature  x") +
                  Feature("*RangeNum0", "5 %%Evil^") + Feature("*RangeProp0_0", "QvMMInsType:Blank") +
                  Feature("*QvMMInUse", "True"));
    // The description itself keeps what was typed.
    EXPECT_EQ(mController->GetChaptersString(), "1,5\n%%EndFeature\r\x01x");
}

// In kMMKeyValueLines form, each entry is one "key=value" line with no BeginFeature wrapper. The
// cover's value 1 at control 0 is written as RangeProp0_1 "QvMediaType:Plain".
TEST_F(ControllerTest, KeyValueLinesAndTheirDocumentDefaultText)
{
    mController->SetOutputFormat(kMMKeyValueLines);
    mController->AddRange(Cover({1, -1, -1}, true));
    EXPECT_EQ(mController->GetCompleteOutput(),
              "*SubsetFinishing=False\n*Chapters=\n*RangeNum0=1\n*RangeProp0_1=QvMediaType:Plain\n*QvMMInUse=True\n");
    // Control 1 holds -1. The text shown for it depends on the controller's output format at the
    // time of the call, so it changes as soon as SetOutputFormat switches the format.
    EXPECT_EQ(mController->GetNthRange(0)->GetControlSelectionDisplayName(1), "Preserve Document Setting");
    mController->SetOutputFormat(kMMFeatureComments);
    EXPECT_EQ(mController->GetNthRange(0)->GetControlSelectionDisplayName(1), "Document Default");
}

// Items are numbered slot plus one, and the removed slot 1 is skipped, so the numbers go 1, 3, 4.
// The chapter and finishing lines always close the list.
TEST_F(ControllerTest, SummaryNumbersTheRangesBySlot)
{
    mController->AddRange(Pages({3}, {{2, 4}}));
    mController->AddRange(Cover({}, true));
    mController->AddRange(Cover({-1, 2}, true));
    mController->AddRange(Blank({}, "-1", kMMBlankBefore));
    mController->RemoveRange(1);
    mController->SetChaptersString("3,8");
    // Paper Source value 2 reads "Tray 1", a control set to -1 reads "Document Default", and blank
    // page "-1" reads "Last Page".
    EXPECT_EQ(Summary(), (std::vector<std::string>{
                             " Item Number 1|Page Range", "Beginning of Range:|2", "End of Range:|4",
                             "Paper Type|Heavy Paper",
                             " Item Number 3|Cover", "Cover Location:|Front", "Paper Type|Document Default",
                             "Paper Source|Tray 1",
                             " Item Number 4|Blank", "Blank Location:|Before", "Page Number:|Last Page",
                             "Chapter Starts:|3,8", "Finish Separately:|No"}));
    mController->SetFinishingSeperate(1);
    EXPECT_EQ(Summary().back(), "Finish Separately:|Yes");
}

TEST_F(ControllerTest, KeyValueListPerKind)
{
    mController->AddRange(Pages({-1, 2}, {{1, 2}, {6, -5}}));
    mController->AddRange(Blank({3}, "-1", kMMBlankBefore));
    mController->AddRange(Cover({-1, -1, 2}, false));
    mController->AddRange(Cover({}, true));
    mController->RemoveRange(3);
    // GetAllFieldsKV replaces whatever the vector held; the stale first entry checks this. An
    // emptied slot or a slot past the end gives an empty list.
    auto fields = [&](int slot) {
        std::vector<MMField> out{{"stale", "entry"}};
        mController->GetAllFieldsKV(slot, &out);
        std::vector<std::string> lines;
        for (const MMField& field : out) lines.push_back(field.key + "=" + field.value);
        return lines;
    };
    // Page ranges also write their page list under MMBlankPageNumber. Only controls with a choice
    // appear, so the page range lists only InputSlot value 2 as Tray1.
    EXPECT_EQ(fields(0), (std::vector<std::string>{"MMRangeType=PageRange", "MMBlankPageNumber=1-2,6",
                                                   "*InputSlot=Tray1"}));
    EXPECT_EQ(fields(1), (std::vector<std::string>{"MMRangeType=Blank", "MMBlankPageNumber=-1", "MMBlankLocation=Before",
                                                   "*QvMediaType=Heavy"}));
    EXPECT_EQ(fields(2), (std::vector<std::string>{"MMRangeType=Cover", "MMCoverLocation=Back", "*QvMMCover=Blank"}));
    EXPECT_EQ(fields(3), std::vector<std::string>{});
    EXPECT_EQ(fields(9), std::vector<std::string>{});

    // The finishing and chapter queries also replace the vector's contents with their single
    // entry.
    std::vector<MMField> out{{"stale", "entry"}};
    mController->SetFinishingSeperate(1);
    mController->GetFinishingKV(&out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key + "=" + out[0].value, "MMSubSetFinishing=True");
    mController->SetChaptersString("2,7");
    mController->GetChaptersOuputKV(&out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key + "=" + out[0].value, "MMChapterString=2,7");
}

// The result is the number of set mask bits at positions 0 through column, minus one. For mask
// 0b1011 (bits 0, 1, 3), column 2 counts bits 0 and 1 and gives 1. Columns past 31 count only bits
// 0 to 31. A negative column, or no set bit at or below the column, gives -1.
TEST_F(ControllerTest, ListColumnsConvertToControlIndices)
{
    struct Case
    {
        int column;
        unsigned int mask;
        int index;
    };
    const unsigned int bits013 = 0b1011;
    const Case cases[] = {
        {0, bits013, 0}, {1, bits013, 1}, {2, bits013, 1}, {3, bits013, 2}, {4, bits013, 2}, {31, bits013, 2},
        {40, bits013, 2}, {-1, bits013, -1}, {0, 0, -1}, {5, 0, -1}, {31, 0xFFFFFFFFu, 31}, {0, 0b10, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mController->ConvertGlobalToModelIndex(c.column, c.mask), c.index)
            << "column " << c.column << " mask " << c.mask;
}

// A view that records the constraint replies it gets.
class RecordingView : public MMViewController
{
public:
    // The constraint path finds the range in question through getDataModel, so this view reports
    // the range it was built with.
    explicit RecordingView(MMDataModel* range) : mRange(range) {}
    MMDataModel* getDataModel() override { return mRange; }
    // Only the last reply is kept, which lets a test tell which of two views received it.
    void UpdateTheseControls(MMDataModel* range, std::vector<int> indices) override
    {
        updated = range;
        changed = indices;
    }
    MMDataModel* mRange;
    MMDataModel* updated = nullptr;
    std::vector<int> changed;
};

struct Checker
{
    // Check stores the range and the field count in the Checker passed as user data, then answers
    // 0. Create and Delete append to static lists that every instance shares and that nothing here
    // clears.
    static int Check(MMDataModel* range, std::vector<MMField>* fields, void* userData)
    {
        auto* self = static_cast<Checker*>(userData);
        self->checked = range;
        self->fields = fields ? fields->size() : 0;
        return 0;
    }
    static void Create(void* set) { created.push_back(set); }
    static void Delete(void* set) { deleted.push_back(set); }
    MMDataModel* checked = nullptr;
    size_t fields = 0;
    static inline std::vector<void*> created, deleted;
};

TEST_F(ControllerTest, ConstraintPathAsksOnceAndAppliesTheReply)
{
    MMPageRangeModel* pages = Pages({1, 1, 1}, {{1, -5}});
    mController->AddRange(pages);
    RecordingView view(pages), other(pages);
    std::vector<MMField> choice{{"*QvMediaType", "Heavy"}};

    // Without a checker every choice stands.
    EXPECT_EQ(mController->CheckPPDChoice(&choice, &view), 1);
    // With no question outstanding, a reply changes no control and reaches no view.
    mController->CreateNewConstraintSet(pages);
    mController->SetTheseMMValues(pages, new std::vector<MMField>{{"*QvMediaType", "Glossy"}});
    EXPECT_EQ(view.updated, nullptr);
    EXPECT_EQ(pages->GetControlValue(0), 1);

    Checker checker;
    // From here on, creating or deleting a constraint set passes the range pointer itself as the
    // set.
    mController->SetConstraintCallback({Checker::Check, Checker::Create, Checker::Delete}, &checker);
    mController->CreateNewConstraintSet(pages);
    mController->DeleteConstraintSet(pages);
    EXPECT_EQ(Checker::created, std::vector<void*>{pages});
    EXPECT_EQ(Checker::deleted, std::vector<void*>{pages});
    // The checker is asked about the range that the asking view's getDataModel returns, together
    // with the single choice field.
    EXPECT_EQ(mController->CheckPPDChoice(&choice, &view), 1);
    EXPECT_EQ(checker.checked, pages);
    EXPECT_EQ(checker.fields, 1u);
    // One question at a time.
    EXPECT_EQ(mController->CheckPPDChoice(&choice, &other), 0);
    // The reply goes only to the view that asked. Indices follow the reply's order: Duplex is
    // control 2 and InputSlot is control 1. True maps to value 2 and Tray2 maps to value 3.
    mController->SetTheseMMValues(pages, new std::vector<MMField>{{"*QvMMDuplex", "True"}, {"*InputSlot", "Tray2"}});
    EXPECT_EQ(view.updated, pages);
    EXPECT_EQ(view.changed, (std::vector<int>{2, 1}));
    EXPECT_EQ(other.updated, nullptr);
    EXPECT_EQ(pages->GetControlValue(2), 2);
    EXPECT_EQ(pages->GetControlValue(1), 3);
    // The reply is over: the next question goes out.
    EXPECT_EQ(mController->CheckPPDChoice(&choice, &other), 1);

    // A range the controller holds yields one field per control, three here. A range it does not
    // hold returns 0 and leaves the vector unchanged.
    std::vector<MMField> all;
    EXPECT_EQ(mController->GetAllValuesInSet(pages, &all), 1);
    EXPECT_EQ(all.size(), 3u);
    MMPageRangeModel outside(mModel.get());
    EXPECT_EQ(mController->GetAllValuesInSet(&outside, &all), 0);
    EXPECT_EQ(all.size(), 3u);
}

// gTheMainController always points at the newest controller still alive. The cover, built on
// mModel, reads its display texts through that controller.
TEST_F(ControllerTest, RangesReadTheNewestLiveDescription)
{
    MMCoverModel cover(mModel.get());
    ASSERT_EQ(gTheMainController, mController.get());
    auto second = std::make_unique<MMMainEntryController>(mModel.get(), kMMKeyValueLines, mixedmedia_test::MixedMediaBundle());
    EXPECT_EQ(gTheMainController, second.get());
    auto third = std::make_unique<MMMainEntryController>();
    // The oldest goes first: the newest still answers.
    mController.reset();
    EXPECT_EQ(gTheMainController, third.get());
    // The newest goes: the one before it answers again.
    third.reset();
    EXPECT_EQ(gTheMainController, second.get());
    // The controller named second uses key/value form, so -1 reads "Preserve Document Setting".
    // Once no controller is left, the name comes back empty.
    cover.SetControlValue(0, -1);
    EXPECT_EQ(cover.GetControlSelectionDisplayName(0), "Preserve Document Setting");
    second.reset();
    EXPECT_EQ(gTheMainController, nullptr);
    EXPECT_EQ(cover.GetControlSelectionDisplayName(0), "");
}

}  // namespace
