// The main mixed-media window through a user's actions: its columns and column masks, the Body
// row and the cells of each kind, how the rows are drawn, Edit and Remove, the New Cover button,
// OK against Cancel, what the window keeps the user from, and the window and its sheet going
// away with the panel's data.
#include "MixedMediaTestSupport.h"

#include "MMBlankModel.h"
#include "MMCoverModel.h"
#include "MMMainViewController.h"
#include "MMPageRangeModel.h"
#include "MMBlankViewController.h"
#include "MMCoverViewController.h"
#include "MMPageRangeViewController.h"
#include "UI_MixedMediaControls.h"
#include "MixedMediaData.h"
#include "ProjectPDE.h"

#include <CoreServices/Gestalt.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mixedmedia_test::Control;
using Strings = std::vector<std::string>;

class MainWindowTest : public mixedmedia_test::WindowTest
{
protected:
    // A page range of pages 1-3,5, a blank before page 5 and a front cover, with values in the
    // sample's control order.
    void AddSampleRanges()
    {
        QalPPD* ppd = mPDE->Data()->PPD();
        auto* pages = new MMPageRangeModel(ppd);
        for (int value : {2, -1, 2, 2}) pages->SetControlValue(pages->GetNumSavedValues(), value);
        pages->AppendPageRange(1, 3);
        pages->AppendPage(5);
        auto* blank = new MMBlankModel(ppd);
        for (int value : {-1, 3, 2}) blank->SetControlValue(blank->GetNumSavedValues(), value);
        blank->SetBlankPageNum("5");
        blank->SetWhereBlankPage(kMMBlankBefore);
        auto* cover = new MMCoverModel(ppd);
        for (int value : {3, 2, 3}) cover->SetControlValue(cover->GetNumSavedValues(), value);
        cover->MakeFront();
        for (MMDataModel* range : std::vector<MMDataModel*>{pages, blank, cover}) Description()->AddRange(range);
    }
    // The list's text boxes drawn since the log was cleared: text, size and whether italic.
    Strings DrawnCells()
    {
        Strings cells;
        for (const toolbox::DrawOp& op : toolbox::DrawLog(GetWindowPort(Main()->Window())))
            if (op.op == "mlteTextBox")
                cells.push_back(op.text + " " + std::to_string(op.size) + ((op.face & italic) ? " italic" : ""));
        return cells;
    }
    // The brush of each highlight painted since the log was cleared.
    std::vector<int> Highlights()
    {
        std::vector<int> brushes;
        for (const toolbox::DrawOp& op : toolbox::DrawLog(GetWindowPort(Main()->Window())))
            if (op.op == "paintRect") brushes.push_back(op.brush);
        return brushes;
    }
};

TEST_F(MainWindowTest, ColumnsFollowTheControlsEveryKindCarries)
{
    ASSERT_TRUE(Define().ok());
    ASSERT_NE(Main(), nullptr);
    // *PageSize belongs to no kind, *QvMMStaple's default is "None" (no column), *QvMMTabText is
    // flagged MMTab alone; *QvMMInsertStock (MMBlank|MMTab) is a blank's.
    EXPECT_EQ(Columns(),
              (Strings{"Page Range", "Paper Source", "Paper Type", "Range Two-Sided", "Cover Printing",
                       "Insert Stock"}));
    EXPECT_EQ(Rows(), Strings{"Body|Auto Select|Plain|Range Two-Sided|Print Outside|Plain Sheet"});
    EXPECT_EQ(toolbox::ReadBrowser(Main()->Browser()).properties,
              (std::vector<DataBrowserPropertyID>{2001, 2002, 2003, 2004, 2005, 2006}));
    // Bits in control order: Paper Source, Paper Type, Two-Sided, Cover Printing, Insert Stock,
    // Staple; the staple keeps its bit though it has no column.
    EXPECT_EQ(Main()->GetControlMap(kMMPageRange), 0b100111u);
    EXPECT_EQ(Main()->GetControlMap(kMMBlank), 0b010011u);
    EXPECT_EQ(Main()->GetControlMap(kMMCover), 0b001011u);
    EXPECT_EQ(Main()->GetControlMap(kMMNoRange), 0u);

    AddSampleRanges();
    EXPECT_EQ(Rows(), (Strings{"Body|Auto Select|Plain|Range Two-Sided|Print Outside|Plain Sheet",
                               "1-3,5|Tray 1|Document Defa…|Two-Sided||",
                               "^5|Document Default|Transparency|||Tab Stock",
                               "Front|Tray 2|Heavy||Leave Blank|"}));
}

TEST_F(MainWindowTest, ACellShowsTheControlOfItsColumnAfterAColumnlessPopup)
{
    // The "None" popup comes before the cover's own control: the cover column still shows it.
    std::vector<Control> controls = mixedmedia_test::SampleControls();
    std::swap(controls[4], controls[6]);
    Start(controls);
    ASSERT_TRUE(Define().ok());
    auto* cover = new MMCoverModel(mPDE->Data()->PPD());
    for (int value : {2, -1, 3}) cover->SetControlValue(cover->GetNumSavedValues(), value);
    cover->MakeBack();
    Description()->AddRange(cover);
    EXPECT_EQ(Columns(),
              (Strings{"Page Range", "Paper Source", "Paper Type", "Range Two-Sided", "Insert Stock",
                       "Cover Printing"}));
    EXPECT_EQ(Rows().back(), "Back|Tray 1|Document Defa…|||Leave Blank");
}

TEST_F(MainWindowTest, ColumnsStopAtThirtyTwoControlsWhoseValuesAreStillSent)
{
    // The two paper controls and 32 booleans of page ranges: 34 controls that a kind carries.
    std::vector<Control> controls = {mixedmedia_test::PageSize(), mixedmedia_test::InputSlot(),
                                     mixedmedia_test::MediaType()};
    for (int i = 0; i < 32; ++i)
        controls.push_back({"QvMMFlag" + std::to_string(i), "Flag " + std::to_string(i), "MixedMedia", true,
                            {{"False", "Off"}, {"True", "On"}}, "False"});
    Start(controls);
    ASSERT_TRUE(Define().ok());
    Strings columns = Columns();
    ASSERT_EQ(columns.size(), 33u);
    EXPECT_EQ(columns.back(), "Flag 29");
    EXPECT_EQ(Main()->GetControlMap(kMMPageRange), 0xFFFFFFFFu);
    EXPECT_EQ(Main()->GetControlMap(kMMBlank), 0b11u);

    auto* pages = new MMPageRangeModel(mPDE->Data()->PPD());
    for (int i = 0; i < pages->GetNumPPDControls(); ++i) pages->SetControlValue(i, 2);
    pages->AppendPage(1);
    Description()->AddRange(pages);
    EXPECT_EQ(Rows().back().substr(Rows().back().rfind('|')), "|On");
    std::string text = Description()->GetCompleteOutput();
    EXPECT_NE(text.find("*RangeProp0_33 QvMMFlag31:True"), std::string::npos);
}

TEST_F(MainWindowTest, TheBodyRowIsItalicAndSelectedRowsAreHighlighted)
{
    ASSERT_TRUE(Define().ok());
    AddSampleRanges();
    toolbox::RunUntilIdle();
    Strings drawn = DrawnCells();
    // The Body row in the 13-point system font, italic; ranges in the 12-point views font.
    ASSERT_GE(drawn.size(), 12u);
    EXPECT_EQ(drawn[0], "Body 13 italic");
    EXPECT_EQ(drawn[1], "Auto Select 13 italic");
    EXPECT_EQ(drawn[6], "1-3,5 12");
    EXPECT_EQ(drawn[7], "Tray 1 12");

    struct Case
    {
        long version;
        bool active;
        int brush;
    };
    const Case cases[] = {{0x1039, true, -3}, {0x1039, false, -4}, {0x1020, false, -3}, {0x1030, false, -4}};
    ControlRef list = Main()->Browser();
    ASSERT_TRUE(toolbox::SelectRow(list, 2).ok());
    for (const Case& c : cases) {
        ReplaceGestaltValue(gestaltSystemVersion, c.version);
        c.active ? ActivateControl(list) : DeactivateControl(list);
        toolbox::ClearDrawLog(GetWindowPort(Main()->Window()));
        UpdateDataBrowserItems(list, kDataBrowserNoItem, 0, nullptr, kDataBrowserItemNoProperty,
                               kDataBrowserItemNoProperty);
        toolbox::RunUntilIdle();
        // One highlight a cell of the selected row.
        EXPECT_EQ(Highlights(), std::vector<int>(6, c.brush)) << std::hex << c.version << " " << c.active;
    }
    ReplaceGestaltValue(gestaltSystemVersion, kPlatformSystemVersion);
}

TEST_F(MainWindowTest, EditAndRemoveLeaveTheBodyRowAlone)
{
    ASSERT_TRUE(Define().ok());
    AddSampleRanges();
    ControlRef list = Main()->Browser();
    ASSERT_TRUE(toolbox::SelectRow(list, 1, true).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
    ASSERT_TRUE(ClickM(kMMEditButton).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
    ASSERT_TRUE(ClickM(kMMRemoveButton).ok());
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Description()->GetNumRanges(), 3);

    // Removing slot 1 of three keeps the slots: rows 1 and 3 remain, and row 3 edits slot 2.
    ASSERT_TRUE(toolbox::SelectRow(list, 3).ok());
    ASSERT_TRUE(ClickM(kMMRemoveButton).ok());
    EXPECT_EQ(toolbox::ReadBrowser(list).items, (std::vector<DataBrowserItemID>{kMMBodyRow, 1, 3}));
    EXPECT_EQ(Description()->GetNthRange(1), nullptr);
    ASSERT_TRUE(toolbox::SelectRow(list, 3, true).ok());
    ASSERT_NE(Main()->OpenSheet(), nullptr);
    EXPECT_EQ(Main()->OpenSheet()->GetControlArrayForModel(Description()->GetNthRange(2)).size(), 3u);
    ASSERT_TRUE(ClickS(kMMCoverCancel).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
}

TEST_F(MainWindowTest, NewCoverIsEnabledExactlyWhileThereIsNoCover)
{
    ASSERT_TRUE(Define().ok());
    auto enabled = [&] { return toolbox::Snapshot(M(kMMNewCoverButton)).front().enabled; };
    EXPECT_TRUE(enabled());
    ASSERT_TRUE(ClickM(kMMNewCoverButton).ok());
    ASSERT_TRUE(ClickS(kMMFrontCoverBox).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
    EXPECT_FALSE(enabled());
    EXPECT_TRUE(ClickM(kMMNewCoverButton).refused());
    // Removing the only cover brings the button back.
    ASSERT_TRUE(toolbox::SelectRow(Main()->Browser(), 2).ok());
    ASSERT_TRUE(ClickM(kMMRemoveButton).ok());
    EXPECT_TRUE(enabled());
    // A description that comes with a cover starts with the button off.
    ASSERT_TRUE(ClickM(kMMNewCoverButton).ok());
    ASSERT_TRUE(ClickS(kMMBackCoverBox).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    // OK.
    ASSERT_TRUE(ClickM(308).ok());
    ASSERT_TRUE(Define().ok());
    EXPECT_FALSE(enabled());
}

TEST_F(MainWindowTest, OKKeepsTheEditsAndCancelGoesBackToTheOpening)
{
    ASSERT_TRUE(Define().ok());
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    ASSERT_TRUE(toolbox::Type(S(kMMPageRangeText), "2-4").ok());
    ASSERT_TRUE(ClickS(kMMPageRangeOK).ok());
    ASSERT_TRUE(toolbox::Type(M(kMMChaptersField), "1,5").ok());
    ASSERT_TRUE(ClickM(kMMFinishSeparatelyBox).ok());
    EXPECT_EQ(toolbox::Snapshot(Pane('Ttle', 104)).front().text, "No mixed media settings.");
    ASSERT_TRUE(ClickM(308).ok());
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(Description()->GetNumRanges(), 1);
    EXPECT_EQ(Description()->GetChaptersString(), "1,5");
    EXPECT_EQ(Description()->GetFinishingSeperate(), 1);
    EXPECT_EQ(toolbox::Snapshot(Pane('Ttle', 104)).front().text, "Mixed media settings are defined.");

    // The window shows what was kept; Cancel after a removal, a new blank and other chapters
    // brings the description of the opening back, with slots from 0.
    ASSERT_TRUE(Define().ok());
    EXPECT_EQ(Rows().back(), "2-4|Document Default|Document Defa…|Document Default||");
    EXPECT_EQ(toolbox::Snapshot(M(kMMChaptersField)).front().text, "1,5");
    EXPECT_EQ(GetControl32BitValue(M(kMMFinishSeparatelyBox)), 1);
    ASSERT_TRUE(toolbox::SelectRow(Main()->Browser(), 2).ok());
    ASSERT_TRUE(ClickM(kMMRemoveButton).ok());
    ASSERT_TRUE(ClickM(kMMInsertBlankButton).ok());
    ASSERT_TRUE(toolbox::Type(S(kMMBlankPageNumber), "3").ok());
    ASSERT_TRUE(ClickS(kMMBlankOK).ok());
    ASSERT_TRUE(toolbox::Type(M(kMMChaptersField), "9").ok());
    ASSERT_TRUE(toolbox::PressKey(Main()->Window(), *toolbox::KeyNamed("escape")).ok());
    EXPECT_EQ(Main(), nullptr);
    ASSERT_EQ(Description()->GetMMArraySize(), 1);
    ASSERT_NE(Description()->GetNthRange(0), nullptr);
    EXPECT_EQ(Description()->GetNthRange(0)->GetPageRange(), "2-4");
    EXPECT_EQ(Description()->GetChaptersString(), "1,5");
    EXPECT_EQ(toolbox::Snapshot(Pane('Ttle', 104)).front().text, "Mixed media settings are defined.");
    EXPECT_FALSE(mPDE->Data()->HasCachedSettings());
}

TEST_F(MainWindowTest, TheWindowKeepsTheUserOffTheDialogAndASheetOffTheWindow)
{
    ASSERT_TRUE(Define().ok());
    MMMainViewController* first = Main();
    EXPECT_TRUE(toolbox::Click(mDialog->print).refused());
    EXPECT_TRUE(Define().refused());
    // Define reaching the pane some other way while the window is open changes nothing, the
    // cache of the first opening included.
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    ASSERT_TRUE(toolbox::Type(S(kMMPageRangeText), "8").ok());
    ASSERT_TRUE(toolbox::PressKey(SheetWindow(), *toolbox::KeyNamed("return")).ok());
    EventRef define = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &define), noErr);
    HICommand command{};
    command.commandID = kMMDefineCommand;
    SetEventParameter(define, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
    EXPECT_EQ(SendEventToEventTarget(define, GetWindowEventTarget(mDialog->window)), noErr);
    ReleaseEvent(define);
    EXPECT_EQ(Main(), first);
    EXPECT_EQ(Rows().size(), 2u);

    // A sheet keeps the user off the window; one sheet at a time.
    ASSERT_TRUE(ClickM(kMMInsertBlankButton).ok());
    MMViewController* sheet = Main()->OpenSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(ClickM(308).refused());
    EXPECT_TRUE(ClickM(kMMNewPageRangeButton).refused());
    EXPECT_TRUE(toolbox::SelectRow(Main()->Browser(), 2, true).refused());
    Main()->EditPageRange(nullptr);
    EXPECT_EQ(Main()->OpenSheet(), sheet);
    // Escape is the sheet's Cancel.
    ASSERT_TRUE(toolbox::PressKey(SheetWindow(), *toolbox::KeyNamed("escape")).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
    ASSERT_TRUE(ClickM(309).ok());
    EXPECT_EQ(Description()->GetNumRanges(), 0);
    EXPECT_TRUE(toolbox::Click(mDialog->print).ok());
}

TEST_F(MainWindowTest, AClosingMessageDeletesOnlyTheOpenSheet)
{
    ASSERT_TRUE(Define().ok());
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    MMViewController* sheet = Main()->OpenSheet();
    ASSERT_NE(sheet, nullptr);
    for (void* other : {static_cast<void*>(Main()), static_cast<void*>(nullptr), static_cast<void*>(&sheet)}) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kMMCloseEventClass, kMMCloseEventKind, 0, kEventAttributeNone, &event), noErr);
        SetEventParameter(event, kMMSheetParam, typeVoidPtr, sizeof(other), &other);
        EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(Main()->Window())), noErr);
        ReleaseEvent(event);
        EXPECT_EQ(Main()->OpenSheet(), sheet);
    }
    ASSERT_TRUE(ClickS(kMMPageRangeCancel).ok());
    EXPECT_EQ(Main()->OpenSheet(), nullptr);
}

TEST_F(MainWindowTest, ARebuildOrTerminateTakesTheOpenSheetAndWindowAlong)
{
    // Tickets to panel with a new page-range sheet open, its close message already on its way.
    ASSERT_TRUE(Define().ok());
    ASSERT_TRUE(ClickM(kMMNewPageRangeButton).ok());
    ASSERT_TRUE(toolbox::Choose(S(kMMFirstPopup), 2).ok());
    WindowRef main = Main()->Window(), sheet = SheetWindow();
    Main()->OpenSheet()->sendParentCloseEvent(false);
    ASSERT_EQ(mPDE->Sync(mSession->get(), true), noErr);
    EXPECT_FALSE(IsValidWindowPtr(main));
    EXPECT_FALSE(IsValidWindowPtr(sheet));
    toolbox::RunUntilIdle();
    EXPECT_TRUE(toolbox::Click(mDialog->print).ok());
    // The new data opens its own window.
    ASSERT_TRUE(Define().ok());
    EXPECT_EQ(Rows().size(), 1u);

    // Terminate with a cover sheet open on an existing cover.
    ASSERT_TRUE(ClickM(kMMNewCoverButton).ok());
    ASSERT_TRUE(ClickS(kMMSameSettingsBox).ok());
    ASSERT_TRUE(ClickS(kMMCoverStore).ok());
    ASSERT_TRUE(toolbox::SelectRow(Main()->Browser(), 3, true).ok());
    ASSERT_NE(Main()->OpenSheet(), nullptr);
    main = Main()->Window();
    sheet = SheetWindow();
    mPDE.reset();
    EXPECT_FALSE(IsValidWindowPtr(main));
    EXPECT_FALSE(IsValidWindowPtr(sheet));
    toolbox::RunUntilIdle();
}

}  // namespace
