// The main pane's rows on a window description of their own: which row control each pane feature
// takes (popups first, then booleans), how the controls move into the pane, their titles, menus
// and values, a row click applied to its item, and the separations check box following trapping
// and the Grayscale lock.
#include "TinctorItemList.h"
#include "TinctorTestSupport.h"
#include "UI_TinctorControls.h"

#include "CFText.h"
#include "PanelDialog.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using tinctor_test::Boolean;
using tinctor_test::Popup;

// Toolbox Rect fields run top, left, bottom, right, so the pane sits at top 10 and left 20 and is
// 200 by 525, the same size as the window in the "Equal" centring case below.
constexpr Rect kPaneBounds{10, 20, 210, 545};

// Copies the control's title as a CFString and turns it into a std::string through
// panel_test::Adopt, so that tests can compare titles with plain string literals.
std::string Title(ControlRef control)
{
    CFStringRef title = nullptr;
    CopyControlTitleAsCFString(control, &title);
    return panel_test::Adopt(title);
}

class PaneRowsTest : public ::testing::Test
{
protected:
    // The bundle check is an ASSERT, so a missing bundle stops the test before any dialog or
    // window is built. The dialog's pane is laid out at kPaneBounds, and the rows window holds the
    // row controls that Merge later moves into that pane.
    void SetUp() override
    {
        ASSERT_NE(tinctor_test::TinctorBundle(), nullptr);
        mDialog = std::make_unique<panel_test::Dialog>(kPaneBounds);
        mNibWindow = tinctor_test::MakeRowsWindow();
    }
    // The rows and the list are reset explicitly, rows first because they were built over mList's
    // pointer, so that both are gone before the rows window is disposed and before the recorded
    // Toolbox failures are checked.
    void TearDown() override
    {
        mRows.reset();
        mList.reset();
        if (mNibWindow) DisposeWindow(mNibWindow);
        EXPECT_TRUE(toolbox::Failures().empty());
    }

    // Three pane popups and two pane booleans around the colour mode and an expert popup.
    static std::string Controls()
    {
        // The order of features matters: the popups must take rows 103 to 105 and the booleans
        // rows 306 and 307, as the first test checks. "Normal" is the second of three Brightness
        // choices, which is why that row's 1-based value is 2.
        return Popup("*QvBrightness", {"Lighter", "Normal", "Darker"}, "Normal") + tinctor_test::ColorMode() +
               Boolean("*QvTrapping") + Popup("*QvImageSmooth", {"Auto", "OFF"}) +
               Popup("*QvSimulation", {"NONE", "SWOP"}) + Boolean("*QvSeparations", true) +
               Popup("*QvSubstColors", {"OFF", "ON"}, "ON");
    }
    // Each call parses a fresh PPD named from the count so far (Rows0.ppd, Rows1.ppd, ...), so
    // file names never clash. Every parsed PPD stays alive in mPPDs, which lets a list that has
    // been moved aside keep its model. Only mList is replaced.
    TinctorPaneItemList& MakeList(const std::string& controls = Controls())
    {
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        mPPDs.push_back(panel_test::ParsePPD(mDir, "Rows" + std::to_string(mPPDs.size()) + ".ppd",
                                             tinctor_test::MakePPD(parts)));
        EXPECT_NE(mPPDs.back(), nullptr);
        mList = std::make_unique<TinctorPaneItemList>(mPPDs.back().get());
        EXPECT_TRUE(mList->isValid());
        return *mList;
    }
    // Builds the default list only if none exists, then passes the pane's own bounds as the union
    // rectangle to MergeEmbedUI, which moves the row controls out of the rows window and into the
    // pane.
    UI_TinctorControls& Merge()
    {
        if (!mList) MakeList();
        mRows = std::make_unique<UI_TinctorControls>(mList.get());
        GetControlBounds(mDialog->pane, &mUnion);
        mRows->MergeEmbedUI(mNibWindow, mDialog->pane, mUnion);
        return *mRows;
    }
    // Both lookups use the 'Cntl' signature. InNib returns null when GetControlByID fails, so the
    // tests read null as "moved into the pane" or "not there".
    ControlRef InPane(int id) { return toolbox::FindControl(mDialog->pane, 'Cntl', id); }
    ControlRef InNib(int id)
    {
        ControlRef control = nullptr;
        const ControlID controlID{'Cntl', id};
        return GetControlByID(mNibWindow, &controlID, &control) == noErr ? control : nullptr;
    }
    // Reads from the most recently parsed PPD, so after a second MakeList it sees the new model
    // rather than the old one.
    PPDXBooleanControl* ModelBoolean(const char* keyword)
    {
        return mPPDs.back()->GetControls()->FindBoolean(keyword, true);
    }

    // Declared first, so it is constructed before and destroyed after every other member.
    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    std::vector<std::unique_ptr<QalPPD>> mPPDs;
    std::unique_ptr<TinctorPaneItemList> mList;
    std::unique_ptr<panel_test::Dialog> mDialog;
    std::unique_ptr<UI_TinctorControls> mRows;
    WindowRef mNibWindow = nullptr;
    // Filled by Merge with the pane's bounds before it is handed to MergeEmbedUI.
    Rect mUnion{};
};

TEST_F(PaneRowsTest, PopupsTakeTheFirstRowsAndBooleansTheRowsAfter)
{
    UI_TinctorControls& rows = Merge();
    EXPECT_TRUE(rows.isReady());
    // Only these five controls move: the three popup rows and the two boolean rows that the
    // features fill. Every other row control stays in the rows window.
    for (int id : {103, 104, 105, 306, 307}) {
        EXPECT_NE(InPane(id), nullptr) << id;
        EXPECT_EQ(InNib(id), nullptr) << id;
    }
    for (int id : {106, 107, 108, 109, 303, 304, 305, 308, 309}) {
        EXPECT_EQ(InPane(id), nullptr) << id << " is never shown";
        EXPECT_NE(InNib(id), nullptr) << id;
    }
    // Popup titles gain ": " through PrepForPopup, but the boolean title is used as given.
    EXPECT_EQ(Title(InPane(103)), "QvBrightness title: ");
    EXPECT_EQ(Title(InPane(104)), "QvImageSmooth title: ");
    EXPECT_EQ(Title(InPane(306)), "QvTrapping title");
    const auto brightness = toolbox::Snapshot(InPane(103)).front();
    // Three choices give three items with a maximum of 3. Value 2 is "Normal", since menu values
    // count from 1.
    ASSERT_EQ(brightness.menu.size(), 3u) << "the placeholder item is gone";
    EXPECT_EQ(brightness.menu[0].text, "Lighter name");
    EXPECT_EQ(brightness.maximum, 3);
    EXPECT_EQ(brightness.value, 2);
    EXPECT_EQ(GetControl32BitValue(InPane(105)), 2);
    EXPECT_EQ(GetControl32BitValue(InPane(306)), 0);
    EXPECT_EQ(GetControl32BitValue(InPane(307)), 1);
    // Each row control sits in the item's control slot 0.
    TinctorItem* first = mList->FirstItem();
    EXPECT_EQ(first->getControl(0), InPane(103));
}

TEST_F(PaneRowsTest, ControlsMoveSoThatTheWindowLandsCentredInThePane)
{
    // Each expectation traced for a control at top 20, left 20. In "Equal" the control only shifts
    // by the pane origin (left 20+20=40, top 20+10=30). In "OddDifferences" the pane is 5 larger
    // each way and half of that, rounded down, adds 2. In "LargerPane" a difference of 100 adds
    // 50. In "SmallerPane" the control gets no negative offset and keeps 40 and 30.
    struct Case
    {
        const char* name;
        Rect window, pane;
        SInt16 left, top; // of a control at {20, 20} in the window
    } cases[] = {
        {"Equal", {0, 0, 200, 525}, {10, 20, 210, 545}, 40, 30},
        {"OddDifferences", {0, 0, 200, 525}, {10, 20, 215, 550}, 40 + 2, 30 + 2},
        {"LargerPane", {0, 0, 200, 525}, {10, 20, 310, 645}, 40 + 50, 30 + 50},
        {"SmallerPane", {0, 0, 200, 525}, {10, 20, 110, 320}, 40, 30},
    };
    for (Case& c : cases) {
        // Top 20, left 20, bottom 40, right 120: the button is 100 wide, and the width check shows
        // the move keeps it that way.
        Rect bounds{20, 20, 40, 120};
        ControlRef control = nullptr;
        CreatePushButtonControl(mDialog->window, &bounds, CFSTR("x"), &control);
        UI_TinctorControls::AdjustSubControl(c.window, c.pane, control);
        GetControlBounds(control, &bounds);
        EXPECT_EQ(bounds.left, c.left) << c.name;
        EXPECT_EQ(bounds.top, c.top) << c.name;
        EXPECT_EQ(bounds.right - bounds.left, 100) << c.name;
        DisposeControl(control);
    }
}

TEST_F(PaneRowsTest, PrepForPopupEndsInAColonAndFitsItsBuffer)
{
    // These cases trace the 256-byte limit. "FitsExactly" is 253 characters plus ": " plus the
    // terminator, which is 256 bytes. "ColonOnly" has room for the colon but not the space. "Long"
    // is cut to 255 characters with no colon at all.
    const struct
    {
        const char* name;
        std::string given, title;
    } cases[] = {
        {"Short", "Brightness", "Brightness: "},
        {"Empty", "", ": "},
        {"FitsExactly", std::string(253, 'a'), std::string(253, 'a') + ": "},
        {"ColonOnly", std::string(254, 'a'), std::string(254, 'a') + ":"},
        {"Long", std::string(300, 'a'), std::string(255, 'a')},
    };
    for (const auto& c : cases) {
        // Eight spare bytes filled with 'X' make any write at index kTextSize or beyond show up in
        // the second check.
        char title[TinctorItem::kTextSize + 8];
        std::memset(title, 'X', sizeof title);
        PrepForPopup(c.given.c_str(), title);
        EXPECT_EQ(std::string(title), c.title) << c.name;
        EXPECT_EQ(title[TinctorItem::kTextSize], 'X') << c.name << ": nothing written past 256 bytes";
    }
}

TEST_F(PaneRowsTest, TickingTrappingClearsAndDisablesSeparations)
{
    UI_TinctorControls& rows = Merge();
    ControlRef trapping = InPane(306), separations = InPane(307);
    // A click takes three steps: Click toggles the control, HandleTinctorControl takes the click
    // on a row, and ProcessTinctorCommand applies it to the model. Only after the third step do
    // the model and the separations row change.
    ASSERT_TRUE(toolbox::Click(trapping).ok());
    ASSERT_TRUE(rows.HandleTinctorControl(trapping));
    ASSERT_TRUE(rows.ProcessTinctorCommand());
    EXPECT_TRUE(ModelBoolean("*QvTrapping")->IsTrue());
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue());
    EXPECT_EQ(GetControl32BitValue(separations), 0);
    EXPECT_FALSE(IsControlEnabled(separations));

    ASSERT_TRUE(toolbox::Click(trapping).ok());
    ASSERT_TRUE(rows.HandleTinctorControl(trapping));
    ASSERT_TRUE(rows.ProcessTinctorCommand());
    EXPECT_FALSE(ModelBoolean("*QvTrapping")->IsTrue());
    EXPECT_TRUE(IsControlEnabled(separations));
    EXPECT_EQ(GetControl32BitValue(separations), 0) << "unticking leaves separations off";
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue());

    // Once applied, the click is used up, so a second ProcessTinctorCommand has nothing to apply.
    EXPECT_FALSE(rows.ProcessTinctorCommand()) << "the click was applied once";
}

// Grayscale's lock keeps separations off and disabled whatever trapping or the Expert Color
// window's rules say, until the print mode lifts it; trapping's own lock outlasts it.
TEST_F(PaneRowsTest, TheGrayscaleLockHoldsUntilLifted)
{
    UI_TinctorControls& rows = Merge();
    ControlRef trapping = InPane(306), separations = InPane(307);
    auto click = [&](ControlRef control) {
        ASSERT_TRUE(toolbox::Click(control).ok());
        ASSERT_TRUE(rows.HandleTinctorControl(control));
        ASSERT_TRUE(rows.ProcessTinctorCommand());
    };
    // The lock alone clears separations in both the model and the control and disables it, while
    // trapping stays usable.
    rows.SetGrayscaleLock(true);
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue());
    EXPECT_EQ(GetControl32BitValue(separations), 0);
    EXPECT_FALSE(IsControlEnabled(separations));
    EXPECT_TRUE(IsControlEnabled(trapping)) << "Grayscale does not lock trapping";
    // Ticking and then unticking trapping would normally re-enable separations, but the lock keeps
    // it disabled, and so does a direct EnableSeparations.
    click(trapping);
    click(trapping);
    EXPECT_FALSE(IsControlEnabled(separations)) << "trapping off";
    rows.EnableSeparations(true);
    EXPECT_FALSE(IsControlEnabled(separations)) << "the window's rules";

    rows.SetGrayscaleLock(false);
    EXPECT_TRUE(IsControlEnabled(separations));
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue()) << "unlocked, still off";
    // With trapping ticked, locking and then unlocking Grayscale must not re-enable separations,
    // because trapping still holds its own lock.
    click(trapping);
    rows.SetGrayscaleLock(true);
    rows.SetGrayscaleLock(false);
    EXPECT_FALSE(IsControlEnabled(separations)) << "trapping on keeps its own lock";
}

TEST_F(PaneRowsTest, ARowClickGoesIntoItsItem)
{
    UI_TinctorControls& rows = Merge();
    // Item 3 is "Darker", and the model's popup value is checked as 3 after processing.
    ASSERT_TRUE(toolbox::Choose(InPane(103), 3).ok());
    ASSERT_TRUE(rows.HandleTinctorControl(InPane(103)));
    ASSERT_TRUE(rows.ProcessTinctorCommand());
    EXPECT_EQ(mPPDs.back()->GetControls()->FindPopup("*QvBrightness", true)->GetValue(), 3);
    // The print button is not a row, so it is refused and leaves nothing for ProcessTinctorCommand
    // to apply.
    EXPECT_FALSE(rows.HandleTinctorControl(mDialog->print)) << "not a row";
    EXPECT_FALSE(rows.ProcessTinctorCommand());
}

TEST_F(PaneRowsTest, BooleanRowOperationsActOnlyOnTheirKeyword)
{
    UI_TinctorControls& rows = Merge();
    ControlRef separations = InPane(307), trapping = InPane(306);
    // "*QvSeparation" differs from "*QvSeparations" by one letter. Nothing changes, so keywords
    // must match whole, not by prefix.
    rows.MarkTinctorControl("*QvNotARow", false);
    rows.MarkTinctorControl("*QvSeparation", false);
    rows.DisableTinctorControl("*QvBrightness", true);
    EXPECT_TRUE(ModelBoolean("*QvSeparations")->IsTrue()) << "no row carries those keywords";
    EXPECT_EQ(GetControl32BitValue(separations), 1);
    EXPECT_TRUE(IsControlEnabled(InPane(103))) << "a popup row is no boolean row";
    rows.MarkTinctorControl("*QvSeparations", false);
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue());
    EXPECT_EQ(GetControl32BitValue(separations), 0);
    // The overload that takes the model's boolean disables only trapping's row.
    rows.DisableTinctorControl(ModelBoolean("*QvTrapping"), true);
    EXPECT_FALSE(IsControlEnabled(trapping));
    EXPECT_TRUE(IsControlEnabled(separations));
}

TEST_F(PaneRowsTest, ANewListIsBoundToTheRowsAlreadyInThePane)
{
    UI_TinctorControls& rows = Merge();
    // The old list is moved aside, not destroyed, so the rows stay bound to a live list until
    // RefreshUIControls rebinds them to the new one.
    auto old = std::move(mList);
    TinctorPaneItemList& list = MakeList();
    mPPDs.back()->GetControls()->FindPopup("*QvBrightness", true)->SetValue(1);
    ModelBoolean("*QvTrapping")->SetValue(true);
    rows.RefreshUIControls(mDialog->pane, &list);
    EXPECT_EQ(GetControl32BitValue(InPane(103)), 1);
    EXPECT_EQ(GetControl32BitValue(InPane(306)), 1);
    EXPECT_EQ(list.FirstItem()->getControl(0), InPane(103));
    // The click after the old list is gone reaches the new model, which shows the rows now work
    // only through the new list.
    old.reset();
    ASSERT_TRUE(toolbox::Click(InPane(306)).ok());
    EXPECT_TRUE(rows.HandleTinctorControl(InPane(306)));
    EXPECT_TRUE(rows.ProcessTinctorCommand());
    EXPECT_FALSE(ModelBoolean("*QvTrapping")->IsTrue()) << "the click reaches the new model";

    // Both an invalid list and a null one leave the earlier binding in place, so row 103 is still
    // taken as a row.
    TinctorPaneItemList invalid(nullptr);
    rows.RefreshUIControls(mDialog->pane, &invalid);
    rows.RefreshUIControls(mDialog->pane, nullptr);
    EXPECT_TRUE(rows.HandleTinctorControl(InPane(103))) << "an invalid list changes nothing";
}

TEST_F(PaneRowsTest, WithoutAListNoRowIsBuilt)
{
    TinctorPaneItemList invalid(nullptr);
    // With an invalid list, MergeEmbedUI builds no row: the rows are not ready, row 103 stays in
    // the window, and even that window control is refused.
    UI_TinctorControls rows(&invalid);
    GetControlBounds(mDialog->pane, &mUnion);
    rows.MergeEmbedUI(mNibWindow, mDialog->pane, mUnion);
    EXPECT_FALSE(rows.isReady());
    EXPECT_EQ(InPane(103), nullptr);
    EXPECT_FALSE(rows.HandleTinctorControl(InNib(103)));
    EXPECT_FALSE(rows.ProcessTinctorCommand());
    // Called with no rows at all, this only has to return, since no row carries the keyword.
    rows.MarkTinctorControl("*QvSeparations", true);
}

} // namespace
