// The edit sheets over the main mixed-media window through a user's actions: the page-range
// sheet (its popups, their layout and "Document Default", the page text's key filter and paste,
// the parse, OK, Apply and Cancel), the blank sheet's radios and page numbers, the cover sheet's
// two sides and their popup ids past a hundred controls, a stored 0 in every sheet, and the text
// fields' limits.
#include "MixedMediaTestSupport.h"

#include "MMBlankModel.h"
#include "MMBlankViewController.h"
#include "MMCoverModel.h"
#include "MMCoverViewController.h"
#include "MMMainViewController.h"
#include "MMPageRangeModel.h"
#include "MMPageRangeViewController.h"
#include "MixedMediaData.h"
#include "ProjectPDE.h"

#include "PDE/PDEIdentity.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using mixedmedia_test::Control;
using Strings = std::vector<std::string>;
using Pages = std::vector<std::pair<int, int>>;

// The main window's OK and Cancel buttons.
constexpr SInt32 kWindowOK = 308, kWindowCancel = 309;

class EditSheetTest : public mixedmedia_test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(Define().ok());
    }
    std::string Text(ControlRef control) { return toolbox::Snapshot(control).front().text; }
    bool Enabled(ControlRef control) { return toolbox::Snapshot(control).front().enabled; }
    static Pages PagesOf(MMDataModel* range)
    {
        Pages pages;
        for (const MMPageData* page : static_cast<MMPageRangeModel*>(range)->Pages())
            pages.emplace_back(page->start, page->end);
        return pages;
    }
    // A new page range stored with OK from the text typed.
    MMDataModel* NewPageRange(const std::string& text)
    {
        EXPECT_TRUE(ClickM(kMMNewPageRangeButton).ok());
        EXPECT_TRUE(toolbox::Type(S(kMMPageRangeText), text).ok());
        EXPECT_TRUE(ClickS(kMMPageRangeOK).ok());
        return Description()->GetNthRange(Description()->GetMMArraySize() - 1);
    }
    // Opens the sheet of the range in the list's row.
    void Edit(UInt32 row)
    {
        ASSERT_TRUE(toolbox::SelectRow(Main()->Browser(), row).ok());
        ASSERT_TRUE(ClickM(kMMEditButton).ok());
        ASSERT_NE(Main()->OpenSheet(), nullptr);
    }
    // The sheet's popup items, as the user sees them.
    Strings Items(SInt32 id)
    {
        Strings items;
        std::vector<toolbox::ControlSnapshot> popup = toolbox::Snapshot(S(id));
        for (const auto& item : popup.front().menu) items.push_back(item.text);
        return items;
    }
    Rect Bounds(ControlRef control)
    {
        Rect bounds{};
        GetControlBounds(control, &bounds);
        return bounds;
    }
    // Saved presets in the print settings, read by a rebuild, and the window opened on them.
    void RestorePresets(const std::map<std::string, std::string>& items)
    {
        CFStringRef key = CreateClientIdentifier(kMixedMediaPresetsSuffix);
        CFDictionaryRef presets = mixedmedia_test::MakeDictionary(items);
        PMTicketSetCFDictionary(mSession->printSettings(), CFSTR(""), key, presets, kPMUnlocked);
        CFRelease(presets);
        CFRelease(key);
        ASSERT_EQ(mPDE->Sync(mSession->get(), true), noErr);
        ASSERT_TRUE(Define().ok());
    }
    // The dialog's summary as "title|value" lines.
    Strings Summary()
    {
        CFArrayRef titles = nullptr, values = nullptr;
        EXPECT_EQ(mPDE->GetSummaryText(&titles, &values), noErr);
        Strings lines = titles && values ? mixedmedia_test::Lines(titles, values) : Strings{};
        if (titles) CFRelease(titles);
        if (values) CFRelease(values);
        return lines;
    }
    // The value of the summary's last line with the title; "<none>" without one.
    std::string SummaryValue(const std::string& title)
    {
        std::string value = "<none>";
        for (const std::string& line : Summary())
            if (line.compare(0, title.size() + 1, title + "|") == 0) value = line.substr(title.size() + 1);
        return value;
    }
    // The value of the job's entry with the keyword; "<none>" without one.
    std::string JobValue(const std::string& keyword)
    {
        std::string job = Description()->GetCompleteOutput();
        std::string start = "%%BeginFeature: " + keyword + " ";
        size_t at = job.find(start);
        if (at == std::string::npos) return "<none>";
        at += start.size();
        return job.substr(at, job.find('\n', at) - at);
    }
};

TEST_F(EditSheetTest, APageRangeIsStoredWithOKAndPutBackWithCancel)
{
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    EXPECT_FALSE(Enabled(S(kMMPageRangeApply)));
    // Every popup starts at "Document Default"; the page ranges' controls in PPD order.
    EXPECT_EQ(Text(S(kMMFirstPopup)), "Document Default");
    EXPECT_EQ(Items(kMMFirstPopup + 2), (Strings{"One-Sided", "Two-Sided", "Document Default"}));
    EXPECT_EQ(Items(kMMFirstPopup + 3), (Strings{"Off", "Corner", "Document Default"}));
    EXPECT_EQ(S(kMMFirstPopup + 4), nullptr);
    ASSERT_TRUE(toolbox::Type(S(kMMPageRangeText), "2-4").ok());
    ASSERT_TRUE(ChooseS(kMMFirstPopup, 2).ok());
    ASSERT_TRUE(ClickS(kMMPageRangeOK).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
    MMDataModel* pages = Description()->GetNthRange(0);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(Values(pages), (std::vector<int>{2, -1, -1, -1}));
    EXPECT_EQ(ShownRows().back(), "2-4|Tray 1|Document Defa…|Document Default||");

    // Opened again: the stored values; a change reaches the range at once and Cancel undoes it.
    Edit(2);
    EXPECT_TRUE(Enabled(S(kMMPageRangeApply)));
    EXPECT_EQ(Text(S(kMMPageRangeText)), "2-4");
    EXPECT_EQ(Text(S(kMMFirstPopup)), "Tray 1");
    ASSERT_TRUE(ChooseS(kMMFirstPopup, 4).ok());
    ASSERT_TRUE(ChooseS(kMMFirstPopup + 2, 2).ok());
    EXPECT_EQ(Values(pages), (std::vector<int>{4, -1, 2, -1}));
    EXPECT_EQ(Rows().back(), "2-4|Tray 3|Document Defa…|Two-Sided||");
    ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());
    EXPECT_EQ(Values(pages), (std::vector<int>{2, -1, -1, -1}));

    // Apply stores and stays; a later Cancel goes back to what was applied.
    Edit(2);
    ASSERT_TRUE(ChooseS(kMMFirstPopup + 1, 2).ok());
    ASSERT_TRUE(toolbox::Type(S(kMMPageRangeText), "6").ok());
    ASSERT_TRUE(ClickS(kMMPageRangeApply).ok());
    EXPECT_NE(Main()->OpenSheet(), nullptr);
    ASSERT_TRUE(ChooseS(kMMFirstPopup + 1, 3).ok());
    ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());
    EXPECT_EQ(Values(pages), (std::vector<int>{2, 2, -1, -1}));
    EXPECT_EQ(PagesOf(pages), (Pages{{6, -5}}));
}

TEST_F(EditSheetTest, AnEmptyPageTextIsRefusedAndANewRangeNotStoredGoes)
{
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    toolbox::ClearRecords();
    ASSERT_TRUE(ClickS(kMMPageRangeOK).ok());
    EXPECT_EQ(toolbox::BeepCount(), 1);
    ASSERT_NE(Main()->OpenSheet(), nullptr);
    EXPECT_EQ(Description()->GetMMArraySize(), 0);
    // Choices made in a new range that is cancelled leave nothing behind.
    ASSERT_TRUE(ChooseS(kMMFirstPopup, 3).ok());
    ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
    EXPECT_EQ(Description()->GetMMArraySize(), 0);
    EXPECT_EQ(Rows().size(), 1u);

    // A stored range whose text is emptied keeps its pages when Apply refuses.
    MMDataModel* pages = NewPageRange("3");
    Edit(2);
    ASSERT_TRUE(toolbox::PressKey(S(kMMPageRangeText), *toolbox::KeyNamed("backspace")).ok());
    EXPECT_EQ(Text(S(kMMPageRangeText)), "");
    ASSERT_TRUE(ClickS(kMMPageRangeApply).ok());
    EXPECT_EQ(toolbox::BeepCount(), 2);
    EXPECT_EQ(PagesOf(pages), (Pages{{3, -5}}));
}

TEST_F(EditSheetTest, PopupsGrowThePaneInColumnsOfFive)
{
    struct Case
    {
        int controls;
        int growth;
    };
    const Case cases[] = {{0, -50}, {1, 0}, {3, 100}, {4, 150}, {5, 150}, {7, 150}};
    for (const Case& c : cases) {
        std::vector<Control> controls = {mixedmedia_test::MediaType(), mixedmedia_test::InputSlot(),
                                         mixedmedia_test::PageSize()};
        for (Control& control : controls) control.flags = "Setup|MMCover";
        for (int i = 0; i < c.controls; ++i)
            controls.push_back({"QvMMRange" + std::to_string(i), "Range " + std::to_string(i), "MixedMedia", false,
                                {{"A", "Alpha"}, {"B", "Beta"}}, "A"});
        Start(controls);
        ASSERT_TRUE(Define().ok());
        ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
        // The window description's pane is 100 high and OK sits at 115.
        EXPECT_EQ(Bounds(S(kMMPageRangePopups)).bottom, 100 + c.growth) << c.controls;
        EXPECT_EQ(Bounds(S(kMMPageRangeOK)).top, 115 + c.growth) << c.controls;
        Rect content{};
        GetWindowBounds(SheetWindow(), kWindowContentRgn, &content);
        EXPECT_EQ(content.bottom - content.top, 150 + c.growth) << c.controls;
        // Below the page text: 30 apart from 80, the sixth and seventh at the top of a second column.
        for (int i = 0; i < c.controls; ++i) {
            Rect popup = Bounds(S(kMMFirstPopup + i));
            int row = i < 5 ? i : i - 5;
            EXPECT_EQ(popup.top, 80 + 30 * row) << c.controls << " " << i;
            EXPECT_EQ(popup.left, i < 5 ? 30 : 340) << c.controls << " " << i;
        }
        ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());
    }
    // Blanks carry none of these controls: their sheet takes the negative growth as none.
    ASSERT_TRUE(ClickM(kMMInsertBlankButton).ok());
    EXPECT_EQ(Bounds(S(kMMBlankPopups)).bottom, 130);
    EXPECT_EQ(Bounds(S(kMMBlankOK)).top, 145);
}

TEST_F(EditSheetTest, DocumentDefaultIsTheLastItemAndStoresMinusOne)
{
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    ControlRef slot = S(kMMFirstPopup);
    EXPECT_EQ(Items(kMMFirstPopup), (Strings{"Auto Select", "Tray 1", "Tray 2", "Tray 3", "Document Default"}));
    MMDataModel* pages = Main()->OpenSheet()->getDataModel();
    ASSERT_TRUE(toolbox::Choose(slot, 3).ok());
    EXPECT_EQ(pages->GetControlValue(0), 3);
    ASSERT_TRUE(toolbox::Choose(slot, 5).ok());
    EXPECT_EQ(pages->GetControlValue(0), -1);
    ASSERT_TRUE(toolbox::Choose(slot, 1).ok());
    ASSERT_TRUE(toolbox::Choose(slot, 5).ok());
    EXPECT_EQ(pages->GetControlValue(0), -1);
    ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());

    // The cover's own popup has no such item and starts at its second option.
    ASSERT_TRUE(ClickM(kMMNewCoverButton).ok());
    EXPECT_EQ(Items(kMMFirstPopup + 2), (Strings{"Print Outside", "Print Both Sides", "Leave Blank"}));
    EXPECT_EQ(Text(S(kMMFirstPopup + 2)), "Print Both Sides");
    EXPECT_EQ(Items(kMMFirstBackPopup).back(), "Document Default");
    ASSERT_TRUE(ClickS(kMMFrontCoverBox).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    EXPECT_EQ(Values(Description()->GetNthRange(0)), (std::vector<int>{-1, -1, 2}));
}

TEST_F(EditSheetTest, PageFieldsTakeDigitsCommasPointsAndDashesOnly)
{
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    ControlRef field = S(kMMPageRangeText);
    struct Case
    {
        std::string key;
        bool taken;
    };
    const Case keys[] = {{"7", true}, {"-", true}, {",", true}, {".", true}, {"a", false},
                         {" ", false}, {"+", false}, {"backspace", true}};
    for (const Case& c : keys) {
        ASSERT_TRUE(toolbox::Type(field, "12").ok());
        ASSERT_TRUE(toolbox::PressKey(field, *toolbox::KeyNamed(c.key)).ok());
        std::string expected = c.key == "backspace" ? "1" : c.taken ? "12" + c.key : "12";
        EXPECT_EQ(Text(field), expected) << c.key;
    }
    // A paste the filter would refuse beeps and changes nothing.
    struct Paste
    {
        std::string text;
        bool taken;
    };
    const Paste pastes[] = {{"1-3,5", true}, {"2.5", true}, {"4a", false}, {"1 2", false}, {"-", true}};
    for (const Paste& p : pastes) {
        ASSERT_TRUE(toolbox::Type(field, "9").ok());
        toolbox::ClearRecords();
        ASSERT_TRUE(toolbox::Paste(field, p.text).ok());
        EXPECT_EQ(Text(field), p.taken ? p.text : "9") << p.text;
        EXPECT_EQ(toolbox::BeepCount(), p.taken ? 0 : 1) << p.text;
    }
    ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());

    // The blank's page number too; the window's chapters field takes no paste at all, with a beep.
    ASSERT_TRUE(ClickM(kMMInsertBlankButton).ok());
    ASSERT_TRUE(toolbox::Type(S(kMMBlankPageNumber), "x4").ok());
    EXPECT_EQ(Text(S(kMMBlankPageNumber)), "4");
    ASSERT_TRUE(toolbox::Paste(S(kMMBlankPageNumber), "p5").ok());
    EXPECT_EQ(Text(S(kMMBlankPageNumber)), "4");
    ASSERT_TRUE(ClickS(kMMBlankCancel).ok());
    toolbox::ClearRecords();
    ASSERT_TRUE(toolbox::Paste(M(kMMChaptersField), "3,4").ok());
    EXPECT_EQ(Text(M(kMMChaptersField)), "");
    EXPECT_EQ(toolbox::BeepCount(), 1);
}

TEST_F(EditSheetTest, PageTextsParseIntoPagesAndSpans)
{
    struct Case
    {
        std::string text;
        Pages pages;
    };
    const Case cases[] = {
        {"1-3,5,9-12", {{1, 3}, {5, -5}, {9, 12}}},
        {"7", {{7, -5}}},
        {"2-2,2", {{2, 2}, {2, -5}}},
        {"007,010-12", {{7, -5}, {10, 12}}},
        {"3-2147483647", {{3, INT_MAX}}},
    };
    toolbox::ClearRecords();
    for (const Case& c : cases) {
        MMDataModel* pages = NewPageRange(c.text);
        ASSERT_NE(pages, nullptr) << c.text;
        EXPECT_EQ(PagesOf(pages), c.pages) << c.text;
        EXPECT_EQ(Main()->OpenSheet(), nullptr) << c.text;
    }
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(EditSheetTest, PageTextsThatNameNoPagesAreRefused)
{
    // A page below 1, a span backwards, a piece left unfinished or empty, a number that is not a
    // whole page or does not fit: each beeps, keeps the sheet open and stores nothing.
    const char* refused[] = {"0",   "-3", "4-2", "5-",    "2--4",  "1,,2",        ",1", "1,",
                             "1.5", "-",  "3-0", "2-3-4", "1.5-3", "99999999999", "3-2147483648"};
    int beeps = 0;
    toolbox::ClearRecords();
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    for (const char* text : refused) {
        ASSERT_TRUE(toolbox::Type(S(kMMPageRangeText), text).ok());
        ASSERT_TRUE(ClickS(kMMPageRangeOK).ok());
        EXPECT_EQ(toolbox::BeepCount(), ++beeps) << text;
        ASSERT_NE(Main()->OpenSheet(), nullptr) << text;
        EXPECT_EQ(Description()->GetMMArraySize(), 0) << text;
    }
    ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());

    // A stored range that names no pages (as presets may bring one) is shown as it is and
    // refused until its text names pages; Apply changes nothing before.
    auto* odd = new MMPageRangeModel(mPDE->Data()->PPD());
    odd->AppendPageRange(-2, 7);
    Description()->AddRange(odd);
    Edit(UInt32(Rows().size()));
    EXPECT_EQ(Text(S(kMMPageRangeText)), "-2-7");
    ASSERT_TRUE(ClickS(kMMPageRangeApply).ok());
    EXPECT_EQ(toolbox::BeepCount(), ++beeps);
    EXPECT_EQ(PagesOf(odd), (Pages{{-2, 7}}));
    ASSERT_TRUE(toolbox::Type(S(kMMPageRangeText), "8").ok());
    ASSERT_TRUE(ClickS(kMMPageRangeOK).ok());
    EXPECT_EQ(PagesOf(odd), (Pages{{8, -5}}));
    EXPECT_EQ(toolbox::BeepCount(), beeps);
}

TEST_F(EditSheetTest, BlankRadiosShowAndStoreThePage)
{
    struct Case
    {
        std::string page;
        MMBlankWhere where;
        SInt32 radio;
        std::string field;
        SInt32 location;
    };
    const Case cases[] = {
        {"1", kMMBlankAfter, 1, "", 2},
        {"-1", kMMBlankBefore, 3, "", 1},
        {"12", kMMBlankAfter, 2, "12", 2},
        {"0", kMMBlankNowhere, 2, "0", 2},
    };
    for (const Case& c : cases) {
        auto* blank = new MMBlankModel(mPDE->Data()->PPD());
        blank->SetBlankPageNum(c.page.c_str());
        blank->SetWhereBlankPage(c.where);
        Description()->AddRange(blank);
        Edit(UInt32(Rows().size()));
        EXPECT_EQ(GetControl32BitValue(S(kMMBlankPage)), c.radio) << c.page;
        EXPECT_EQ(Text(S(kMMBlankPageNumber)), c.field) << c.page;
        EXPECT_EQ(Enabled(S(kMMBlankPageNumber)), c.radio == 2) << c.page;
        EXPECT_EQ(GetControl32BitValue(S(kMMBlankLocation)), c.location) << c.page;
        EXPECT_TRUE(Enabled(S(kMMBlankApply))) << c.page;
        ControlRef focus = nullptr;
        GetKeyboardFocus(SheetWindow(), &focus);
        EXPECT_EQ(focus == S(kMMBlankPageNumber), c.radio == 2) << c.page;
        ASSERT_TRUE(ClickS(kMMBlankCancel).ok());
    }

    // A new blank asks for a page number, before the page; an empty one is refused.
    ASSERT_TRUE(ClickM(kMMInsertBlankButton).ok());
    EXPECT_EQ(GetControl32BitValue(S(kMMBlankPage)), 2);
    EXPECT_TRUE(Enabled(S(kMMBlankPageNumber)));
    EXPECT_EQ(GetControl32BitValue(S(kMMBlankLocation)), 1);
    EXPECT_FALSE(Enabled(S(kMMBlankApply)));
    toolbox::ClearRecords();
    ASSERT_TRUE(ClickS(kMMBlankOK).ok());
    EXPECT_EQ(toolbox::BeepCount(), 1);
    ASSERT_NE(Main()->OpenSheet(), nullptr);
    // The last page: the field empties and is disabled; stored as "-1".
    ASSERT_TRUE(toolbox::Type(S(kMMBlankPageNumber), "4").ok());
    ASSERT_TRUE(toolbox::Choose(S(kMMBlankPage), 3).ok());
    EXPECT_EQ(Text(S(kMMBlankPageNumber)), "");
    EXPECT_FALSE(Enabled(S(kMMBlankPageNumber)));
    ASSERT_TRUE(toolbox::Choose(S(kMMBlankLocation), 2).ok());
    ASSERT_TRUE(ChooseS(kMMFirstPopup + 2, 2).ok());
    ASSERT_TRUE(ClickS(kMMBlankOK).ok());
    auto* blank = static_cast<MMBlankModel*>(Description()->GetNthRange(Description()->GetMMArraySize() - 1));
    EXPECT_EQ(blank->BlankPageNum(), "-1");
    EXPECT_EQ(blank->BlankPageLocation(), kMMBlankAfter);
    EXPECT_EQ(Values(blank), (std::vector<int>{-1, -1, 2}));
    EXPECT_EQ(Rows().back(), "Last Page^|Document Default|Document Defa…|||Tab Stock");
    // Back to a page number: the field takes the focus again.
    Edit(UInt32(Rows().size()));
    ASSERT_TRUE(toolbox::Choose(S(kMMBlankPage), 2).ok());
    EXPECT_TRUE(Enabled(S(kMMBlankPageNumber)));
    ASSERT_TRUE(toolbox::Type(S(kMMBlankPageNumber), "7").ok());
    ASSERT_TRUE(ClickS(kMMBlankApply).ok());
    EXPECT_EQ(blank->BlankPageNum(), "7");
    ASSERT_TRUE(toolbox::Choose(S(kMMBlankPage), 1).ok());
    ASSERT_TRUE(ClickS(kMMBlankOK).ok());
    EXPECT_EQ(blank->BlankPageNum(), "1");
    // The row is drawn again after the edit.
    EXPECT_EQ(ShownRows().back(), "First Page^|Document Default|Document Defa…|||Tab Stock");
}

TEST_F(EditSheetTest, ABlankPageNumberIsAPageOfOneOrMore)
{
    // As page ranges take pages: typed over a stored page 5 (through the key filter), or brought
    // by presets and shown as they are. Refused: a beep, the sheet stays open and the page stays
    // what it was.
    struct Case
    {
        std::string text;
        bool typed;
        bool taken;
    };
    const Case cases[] = {
        {"7", true, true},         {"2147483647", true, true}, {"007", true, true},
        {"0", true, false},        {"-3", true, false},        {"-1", true, false},
        {"7,5", true, false},      {"0.5.5", true, false},     {"1.5", true, false},
        {"4-2", true, false},      {"2147483648", true, false},
        {"1e2", false, false},     {" 7", false, false},       {"7 ", false, false},
        {"+7", false, false},      {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        auto* blank = new MMBlankModel(mPDE->Data()->PPD());
        blank->SetBlankPageNum(c.typed ? "5" : c.text.c_str());
        Description()->AddRange(blank);
        Edit(UInt32(Rows().size()));
        ASSERT_EQ(GetControl32BitValue(S(kMMBlankPage)), 2);
        if (c.typed) {
            ASSERT_TRUE(toolbox::Type(S(kMMBlankPageNumber), c.text).ok());
        }
        ASSERT_EQ(Text(S(kMMBlankPageNumber)), c.text);
        toolbox::ClearRecords();
        ASSERT_TRUE(ClickS(kMMBlankOK).ok());
        EXPECT_EQ(toolbox::BeepCount(), c.taken ? 0 : 1);
        EXPECT_EQ(Main()->OpenSheet() == nullptr, c.taken);
        EXPECT_EQ(blank->BlankPageNum(), c.taken || !c.typed ? c.text : "5");
        if (!c.taken) {
            ASSERT_TRUE(ClickS(kMMBlankCancel).ok());
        }
    }
}

TEST_F(EditSheetTest, TheCoverSheetStoresTheSidesWhoseBoxIsOn)
{
    // New Cover with the back alone.
    ASSERT_TRUE(ClickM(kMMNewCoverButton).ok());
    EXPECT_EQ(GetControl32BitValue(S(kMMFrontCoverBox)), 0);
    EXPECT_EQ(GetControl32BitValue(S(kMMBackCoverBox)), 0);
    EXPECT_FALSE(Enabled(S(kMMFirstPopup)));
    EXPECT_FALSE(Enabled(S(kMMFirstBackPopup)));
    EXPECT_EQ(Text(S(kMMCoverStore)), "OK");
    ASSERT_TRUE(ClickS(kMMBackCoverBox).ok());
    EXPECT_TRUE(Enabled(S(kMMFirstBackPopup)));
    EXPECT_FALSE(Enabled(S(kMMFirstPopup)));
    ASSERT_TRUE(ChooseS(kMMFirstBackPopup, 3).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    ASSERT_EQ(Description()->GetNumRanges(), 1);
    auto* back = static_cast<MMCoverModel*>(Description()->GetNthRange(0));
    EXPECT_FALSE(back->isFrontCover());
    EXPECT_EQ(Values(back), (std::vector<int>{3, -1, 2}));
    EXPECT_EQ(ShownRows().back(), "Back|Tray 2|Document Defa…||Print Both Sides|");

    // Editing the back cover brings a new front; "same settings" copies the back's popups to it.
    Edit(2);
    EXPECT_EQ(GetControl32BitValue(S(kMMBackCoverBox)), 1);
    EXPECT_EQ(GetControl32BitValue(S(kMMFrontCoverBox)), 0);
    EXPECT_EQ(Text(S(kMMCoverStore)), "OK");
    ASSERT_TRUE(ClickS(kMMSameSettingsBox).ok());
    EXPECT_EQ(GetControl32BitValue(S(kMMFrontCoverBox)), 1);
    EXPECT_TRUE(Enabled(S(kMMFirstPopup)));
    EXPECT_EQ(Text(S(kMMFirstPopup)), "Tray 2");
    // A front choice reaches the back popup at the same place; a box carries the other along.
    ASSERT_TRUE(ChooseS(kMMFirstPopup + 1, 2).ok());
    EXPECT_EQ(Text(S(kMMFirstBackPopup + 1)), "Heavy");
    ASSERT_TRUE(ClickS(kMMFrontCoverBox).ok());
    EXPECT_EQ(GetControl32BitValue(S(kMMBackCoverBox)), 0);
    EXPECT_FALSE(Enabled(S(kMMFirstBackPopup)));
    ASSERT_TRUE(ClickS(kMMBackCoverBox).ok());
    EXPECT_EQ(GetControl32BitValue(S(kMMFrontCoverBox)), 1);
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    ASSERT_EQ(Description()->GetNumRanges(), 2);
    auto* front = static_cast<MMCoverModel*>(Description()->GetNthRange(1));
    EXPECT_TRUE(front->isFrontCover());
    EXPECT_EQ(Values(front), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(Values(back), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(ShownRows(), (Strings{"Body|Auto Select|Plain|Range Two-Sided|Print Outside|Plain Sheet",
                                    "Back|Tray 2|Heavy||Print Both Sides|", "Front|Tray 2|Heavy||Print Both Sides|"}));

    // Both covers exist: the store button reads Modify. Cancel puts both back.
    Edit(3);
    EXPECT_EQ(Text(S(kMMCoverStore)), "Modify");
    ASSERT_TRUE(ChooseS(kMMFirstPopup, 1).ok());
    ASSERT_TRUE(ChooseS(kMMFirstBackPopup + 2, 3).ok());
    EXPECT_EQ(front->GetControlValue(0), 1);
    ASSERT_TRUE(ClickS(kMMCoverCancel).ok());
    EXPECT_EQ(Values(front), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(Values(back), (std::vector<int>{3, 2, 2}));

    // A side whose box is turned off keeps what it had, choices made before included.
    Edit(2);
    ASSERT_TRUE(ChooseS(kMMFirstBackPopup, 5).ok());
    ASSERT_TRUE(ChooseS(kMMFirstPopup, 5).ok());
    ASSERT_TRUE(ClickS(kMMBackCoverBox).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    EXPECT_EQ(Values(front), (std::vector<int>{-1, 2, 2}));
    EXPECT_EQ(Values(back), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(Description()->GetNumRanges(), 2);
}

// Covers restored from presets whose Cover Printing sends nothing (-1): the cover sheet shows
// that value as it is, Modify without a choice keeps it, and nothing is added to the job.
TEST_F(EditSheetTest, ACoverRestoredAtDocumentDefaultKeepsItUnlessChosen)
{
    RestorePresets({{"SaveNum0.NumDataModels", "2"},
                    {"SaveNum0.0.Type", "Cover"},
                    {"SaveNum0.0.DataModelArraySize", "3"},
                    {"SaveNum0.0.ControlValue.*InputSlot", "2"},
                    {"SaveNum0.0.ControlValue.*QvMediaType", "-1"},
                    {"SaveNum0.0.ControlValue.*QvMMCover", "-1"},
                    {"SaveNum0.0.PageRangeString", "Front"},
                    {"SaveNum0.0.isFrontCover", "1"},
                    {"SaveNum0.1.Type", "Cover"},
                    {"SaveNum0.1.DataModelArraySize", "3"},
                    {"SaveNum0.1.ControlValue.*InputSlot", "-1"},
                    {"SaveNum0.1.ControlValue.*QvMediaType", "-1"},
                    {"SaveNum0.1.ControlValue.*QvMMCover", "1"},
                    {"SaveNum0.1.PageRangeString", "Back"},
                    {"SaveNum0.1.isFrontCover", "0"}});
    MMDataModel* front = Description()->GetNthRange(0);
    MMDataModel* back = Description()->GetNthRange(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ShownRows().at(1), "Front|Tray 1|Document Defa…||Document Default|");

    Edit(2);
    EXPECT_EQ(Text(S(kMMCoverStore)), "Modify");
    // The front holds Document Default: its popup has the item and shows it; the back's has none.
    EXPECT_EQ(Items(kMMFirstPopup + 2),
              (Strings{"Print Outside", "Print Both Sides", "Leave Blank", "Document Default"}));
    EXPECT_EQ(Text(S(kMMFirstPopup + 2)), "Document Default");
    EXPECT_EQ(Items(kMMFirstBackPopup + 2), (Strings{"Print Outside", "Print Both Sides", "Leave Blank"}));
    EXPECT_EQ(Text(S(kMMFirstBackPopup + 2)), "Print Outside");
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    EXPECT_EQ(Values(front), (std::vector<int>{2, -1, -1}));
    EXPECT_EQ(Values(back), (std::vector<int>{-1, -1, 1}));
    EXPECT_EQ(ShownRows().at(1), "Front|Tray 1|Document Defa…||Document Default|");
    std::string job = Description()->GetCompleteOutput();
    EXPECT_EQ(job.find("QvMMCover:Blank"), std::string::npos) << job;

    // "Same settings" carries Document Default only to a side that has the item: the back keeps
    // what it shows rather than take another option.
    Edit(2);
    ASSERT_TRUE(ClickS(kMMSameSettingsBox).ok());
    EXPECT_EQ(Text(S(kMMFirstBackPopup + 2)), "Print Outside");
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    EXPECT_EQ(Values(front), (std::vector<int>{2, -1, -1}));
    EXPECT_EQ(Values(back), (std::vector<int>{2, -1, 1}));

    // A choice is stored as chosen.
    Edit(2);
    ASSERT_TRUE(ChooseS(kMMFirstPopup + 2, 3).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    EXPECT_EQ(front->GetControlValue(2), 3);
    EXPECT_EQ(ShownRows().at(1), "Front|Tray 1|Document Defa…||Leave Blank|");
}

TEST_F(EditSheetTest, ACoverSheetWithBothBoxesOffStoresNothing)
{
    ASSERT_TRUE(ClickM(kMMNewCoverButton).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
    EXPECT_EQ(Description()->GetMMArraySize(), 0);
    EXPECT_TRUE(Enabled(M(kMMNewCoverButton)));
}

// Covers that carry more than a hundred controls: each side's popups keep their ids of 400 + i and
// 500 + i for the first hundred, then take turns from 600, so a choice by id reaches the side it
// names.
TEST_F(EditSheetTest, CoverPopupsPastAHundredControlsHaveIdsOfTheirOwn)
{
    std::vector<Control> controls = mixedmedia_test::SampleControls();
    for (int i = 0; i < 101; ++i)
        controls.push_back({"QvMMExtra" + std::to_string(i), "Extra " + std::to_string(i), "MMCover", false,
                            {{"A", "Alpha"}, {"B", "Beta"}}, "A"});
    Start(controls);
    ASSERT_TRUE(Define().ok());
    ASSERT_TRUE(ClickM(kMMNewCoverButton).ok());
    ASSERT_TRUE(ClickS(kMMFrontCoverBox).ok());
    ASSERT_TRUE(ClickS(kMMBackCoverBox).ok());
    toolbox::ClearRecords();

    // Control indices 0 (Paper Source) and 99, 100, 103 (extras): the front takes item 2, the
    // back item 1.
    struct Case
    {
        int index;
        SInt32 front;
        SInt32 back;
    };
    const Case cases[] = {{0, 400, 500}, {99, 499, 599}, {100, 600, 601}, {103, 606, 607}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ChooseS(c.front, 2).ok()) << c.index;
        ASSERT_TRUE(ChooseS(c.back, 1).ok()) << c.index;
    }
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    ASSERT_EQ(Description()->GetNumRanges(), 2);
    auto* front = static_cast<MMCoverModel*>(Description()->GetNthRange(0));
    auto* back = static_cast<MMCoverModel*>(Description()->GetNthRange(1));
    ASSERT_TRUE(front->isFrontCover());
    ASSERT_EQ(front->GetNumSavedValues(), 104);
    for (const Case& c : cases) {
        EXPECT_EQ(front->GetControlValue(c.index), 2) << c.index;
        EXPECT_EQ(back->GetControlValue(c.index), 1) << c.index;
    }
    EXPECT_EQ(JobValue("*RangeProp0_101"), "QvMMExtra97:B");
    EXPECT_EQ(JobValue("*RangeProp1_101"), "QvMMExtra97:A");
    EXPECT_EQ(JobValue("*RangeProp1_1"), "InputSlot:Auto");
    EXPECT_EQ(toolbox::BeepCount(), 0);

    // Opened again on both covers: each of the 208 popups is found by an id of its own.
    Edit(2);
    auto* sheet = static_cast<MMCoverViewController*>(Main()->OpenSheet());
    std::set<SInt32> ids;
    for (MMCoverModel* cover : {front, back})
        for (ControlRef popup : sheet->GetControlArrayForModel(cover)) {
            ControlID id{};
            ASSERT_EQ(GetControlID(popup, &id), noErr);
            EXPECT_EQ(S(id.id), popup) << id.id;
            ids.insert(id.id);
        }
    EXPECT_EQ(ids.size(), 208u);
    ASSERT_TRUE(ClickS(kMMCoverCancel).ok());
}

// Presets saved before the PPD gained a control lack its value, which comes back as 0: the first
// option, in the list, the summary and the job. Each sheet shows that option, and OK or Modify
// without a choice keeps what was sent.
TEST_F(EditSheetTest, AStoredZeroShowsAsTheFirstOptionInEverySheet)
{
    const std::map<std::string, std::string> presets = {
        {"SaveNum0.NumDataModels", "4"},
        // A page range without *QvMMDuplex (a boolean: its first option is false).
        {"SaveNum0.0.Type", "PageRangeModel"},
        {"SaveNum0.0.ControlValue.*InputSlot", "2"},
        {"SaveNum0.0.ControlValue.*QvMediaType", "-1"},
        {"SaveNum0.0.ControlValue.*QvMMStaple", "-1"},
        {"SaveNum0.0.PageRangeArraySize", "1"},
        {"SaveNum0.0.PageRangeStart.0", "3"},
        {"SaveNum0.0.PageRangeEnd.0", "-5"},
        // A blank without *QvMMInsertStock.
        {"SaveNum0.1.Type", "Blank"},
        {"SaveNum0.1.ControlValue.*InputSlot", "-1"},
        {"SaveNum0.1.ControlValue.*QvMediaType", "-1"},
        {"SaveNum0.1.BlankPageNumber", "4"},
        {"SaveNum0.1.blankWhere", "2"},
        // A front cover without *QvMMCover, a back cover without *InputSlot.
        {"SaveNum0.2.Type", "Cover"},
        {"SaveNum0.2.ControlValue.*InputSlot", "-1"},
        {"SaveNum0.2.ControlValue.*QvMediaType", "-1"},
        {"SaveNum0.2.PageRangeString", "Front"},
        {"SaveNum0.2.isFrontCover", "1"},
        {"SaveNum0.3.Type", "Cover"},
        {"SaveNum0.3.ControlValue.*QvMediaType", "-1"},
        {"SaveNum0.3.ControlValue.*QvMMCover", "2"},
        {"SaveNum0.3.PageRangeString", "Back"},
        {"SaveNum0.3.isFrontCover", "0"},
    };
    struct Case
    {
        UInt32 row;
        SInt32 popup;
        std::string shown;
        SInt32 store;
        int slot;
        int index;
        std::string summary;
        std::string entry;
    };
    const Case cases[] = {
        {2, 402, "One-Sided", kMMPageRangeOK, 0, 2, "Range Two-Sided|One-Sided", "*RangeProp0_2 QvMMDuplex:False"},
        {3, 402, "Plain Sheet", kMMBlankOK, 1, 2, "Insert Stock|Plain Sheet", "*RangeProp1_3 QvMMInsertStock:Plain"},
        {4, 402, "Print Outside", kMMCoverStore, 2, 2, "Cover Printing|Print Outside",
         "*RangeProp2_3 QvMMCover:Outside"},
        {5, 500, "Auto Select", kMMCoverStore, 3, 0, "Paper Source|Auto Select", "*RangeProp3_1 InputSlot:Auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        RestorePresets(presets);
        MMDataModel* range = Description()->GetNthRange(c.slot);
        ASSERT_NE(range, nullptr);
        ASSERT_EQ(range->GetControlValue(c.index), 0);
        const std::string job = Description()->GetCompleteOutput();
        const Strings summary = Summary(), rows = ShownRows();
        EXPECT_NE(job.find("%%BeginFeature: " + c.entry + "\n"), std::string::npos) << job;
        EXPECT_NE(std::find(summary.begin(), summary.end(), c.summary), summary.end());
        EXPECT_NE(("|" + rows.at(c.row - 1) + "|").find("|" + c.shown + "|"), std::string::npos) << rows.at(c.row - 1);

        Edit(c.row);
        EXPECT_EQ(Text(S(c.popup)), c.shown);
        ASSERT_TRUE(ClickS(c.store).ok());
        EXPECT_EQ(Main()->OpenSheet(), nullptr);
        EXPECT_EQ(range->GetControlValue(c.index), 1);
        EXPECT_EQ(Description()->GetCompleteOutput(), job);
        EXPECT_EQ(Summary(), summary);
        EXPECT_EQ(ShownRows(), rows);
        ASSERT_TRUE(ClickM(kWindowCancel).ok());
    }
}

// Each text field takes what fits its limit and refuses a key or a paste past it with a beep;
// what it shows is what the description keeps, the summary shows and the job sends, uncut. The
// chapters field takes 498 bytes of UTF-8, a blank's page number 63, the page text what an edit
// field holds (32,767 characters); the window takes no paste.
TEST_F(EditSheetTest, TextsStopAtTheirLimitWithABeepAndAreNeverCut)
{
    const std::string chapters = [] {
        std::string text;
        for (int i = 0; i < 248; ++i) text += "1,";
        return text;
    }();
    const std::string pages = [] {
        std::string text = "1-9";
        for (int i = 0; i < 8191; ++i) text += ",1-9";
        return text;
    }();
    struct Case
    {
        const char* what;
        SInt32 field;
        std::string before;  // typed first
        std::string text;
        bool paste;
        std::string kept;
        int beeps;
    };
    const Case cases[] = {
        {"chapters at the limit", kMMChaptersField, "", chapters + "15", false, chapters + "15", 0},
        {"chapters past it", kMMChaptersField, "", chapters + "152", false, chapters + "15", 1},
        {"chapters past it by a character of two bytes", kMMChaptersField, "", std::string(497, '1') + "\u00e9",
         false, std::string(497, '1'), 1},
        {"chapters with two bytes at the limit", kMMChaptersField, "", std::string(496, '1') + "\u00e9", false,
         std::string(496, '1') + "\u00e9", 0},
        {"chapters pasted", kMMChaptersField, "4", "3,4", true, "4", 1},
        {"a page number at the limit", kMMBlankPageNumber, "", std::string(60, '0') + "152", false,
         std::string(60, '0') + "152", 0},
        {"a page number past it", kMMBlankPageNumber, "", std::string(61, '0') + "152", false,
         std::string(61, '0') + "15", 1},
        {"a page number pasted at the limit", kMMBlankPageNumber, "7", std::string(60, '0') + "152", true,
         std::string(60, '0') + "152", 0},
        {"a page number pasted past it", kMMBlankPageNumber, "7", std::string(61, '0') + "152", true, "7", 1},
        {"a page text pasted at the limit", kMMPageRangeText, "5", pages, true, pages, 0},
        {"a page text pasted past it", kMMPageRangeText, "5", pages + "0", true, "5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!Main()) {
            ASSERT_TRUE(Define().ok());
        }
        if (c.field != kMMChaptersField) {
            ASSERT_TRUE(ClickM(c.field == kMMBlankPageNumber ? kMMInsertBlankButton : kMMNewPageRangeButton).ok());
        }
        ControlRef field = c.field == kMMChaptersField ? M(c.field) : S(c.field);
        ASSERT_TRUE(toolbox::Type(field, c.before).ok());
        toolbox::ClearRecords();
        ASSERT_TRUE((c.paste ? toolbox::Paste(field, c.text) : toolbox::Type(field, c.text)).ok());
        // Compared whole, shown by size: the page texts are long.
        EXPECT_TRUE(Text(field) == c.kept) << Text(field).size() << " for " << c.kept.size();
        EXPECT_EQ(toolbox::BeepCount(), c.beeps);

        toolbox::ClearRecords();
        const std::string slot = std::to_string(Description()->GetMMArraySize());
        if (c.field == kMMChaptersField) {
            ASSERT_TRUE(ClickM(kWindowOK).ok());
            EXPECT_EQ(Description()->GetChaptersString(), c.kept);
            EXPECT_EQ(SummaryValue("Chapter Starts:"), c.kept);
            EXPECT_EQ(JobValue("*Chapters"), c.kept);
        } else if (c.field == kMMBlankPageNumber) {
            ASSERT_TRUE(ClickS(kMMBlankOK).ok());
            EXPECT_EQ(SummaryValue("Page Number:"), c.kept);
            EXPECT_EQ(JobValue("*RangeNum" + slot), "^" + c.kept);
        } else {
            ASSERT_TRUE(ClickS(kMMPageRangeOK).ok());
            auto* range = static_cast<MMPageRangeModel*>(Description()->GetNthRange(std::stoi(slot)));
            ASSERT_NE(range, nullptr);
            EXPECT_TRUE(range->GetOuputText() == c.kept);
            EXPECT_TRUE(JobValue("*RangeNum" + slot) == c.kept);
        }
        EXPECT_EQ(toolbox::BeepCount(), 0);
        EXPECT_EQ(Main() ? Main()->OpenSheet() : nullptr, nullptr);
    }

    // A full field still takes its editing keys, and a character again once there is room.
    Start(mixedmedia_test::SampleControls());
    ASSERT_TRUE(Define().ok());
    ControlRef field = M(kMMChaptersField);
    ASSERT_TRUE(toolbox::Type(field, chapters + "15").ok());
    toolbox::ClearRecords();
    for (const char* key : {"left", "right", "backspace", "3"})
        ASSERT_TRUE(toolbox::PressKey(field, *toolbox::KeyNamed(key)).ok()) << key;
    EXPECT_EQ(Text(field), chapters + "13");
    EXPECT_EQ(toolbox::BeepCount(), 0);

    // Chapters from presets may be longer (up to 998 bytes): OK keeps them whole.
    ASSERT_TRUE(ClickM(kWindowCancel).ok());
    RestorePresets({{"SaveNum0.ChapterString", chapters + chapters}});
    ASSERT_TRUE(ClickM(kWindowOK).ok());
    EXPECT_EQ(Description()->GetChaptersString(), chapters + chapters);
    EXPECT_EQ(JobValue("*Chapters"), chapters + chapters);
}

}  // namespace
