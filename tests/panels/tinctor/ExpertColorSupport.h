// The Expert Color window under test: fixture PPDs of the expert features, the window opened on a
// dialog over the bundle's descriptions with the pane's rows beside it, and reading back what the
// user sees (controls, menus, the pens of the recorded drawing).
#pragma once

#include "TinctorItemList.h"
#include "UI_ExpertColor.h"
#include "UI_TinctorControls.h"

#include "PanelDialog.h"
#include "PanelInputs.h"

#include "PPDX/QalPPD.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tinctor_test {

// The pens of the arrows: on the path in use, and off it.
inline constexpr SInt16 kOnPath = kThemeBrushFocusHighlight;
inline constexpr SInt16 kOffPath = kThemeBrushSecondaryHighlightColor;

// A control's title; "<none>" without a control or title.
std::string Title(ControlRef control);

// One popup of the fixture: its options and default (the first when empty).
struct FeatureOptions
{
    std::vector<std::string> options;
    std::string defaultOption;
};

// The expert features 1 to 18 with options that exercise the rules, the colour mode and the pane's
// booleans "*QvSeparations" (off) and "*QvTrapping"; changes replace a feature's options, an
// empty option list leaves the feature out. extra goes at the end of the roll-down.
std::string ExpertControls(const std::map<std::string, FeatureOptions>& changes = {}, const std::string& extra = "");

class ExpertColorTest : public ::testing::Test
{
protected:
    static constexpr Rect kPaneBounds{10, 20, 210, 545};

    void SetUp() override;
    void TearDown() override;

    // The PPD of these controls, its expert list (PPD mode) and pane list.
    TinctorPPDItemList& MakeList(const std::string& controls = ExpertControls());
    // A window object over the list (and the pane's rows), not shown.
    UI_ExpertColor& Make(const std::string& controls = ExpertControls());
    // Make, then show: the window is open.
    UI_ExpertColor& Open(const std::string& controls = ExpertControls());

    WindowRef Window() const { return mExpert ? mExpert->window() : nullptr; }
    ControlRef W(OSType signature, int id) const;
    ControlRef Feature(int k) const { return mExpert->getTinctorUIControl(k); }
    // The option keyword the item of k has selected; "" when none.
    std::string Selected(int k) const;
    std::string ModelSelected(const char* keyword) const;
    TinctorItem* Item(int k) const;
    // Every expert feature's selected option keyword.
    std::map<int, std::string> AllSelected() const;
    // Chooses the option of the feature's popup by keyword, as the user would.
    ::testing::AssertionResult ChooseOption(int k, const std::string& keyword);
    // Puts feature k on the option as the user would, whatever its control: a popup's item, the
    // radio that carries it, or a click on a check box that shows another; k = kMediaGroup takes
    // the media-defined-profile group's radio numbered by the option ("1" to "3").
    static constexpr int kMediaGroup = 0;
    ::testing::AssertionResult Pick(int k, const std::string& option);
    // A row of the tables that treat every feature alike: choices made and kept with OK (what the
    // window then opens with), then choices made in the window opened again.
    using Picks = std::vector<std::pair<int, std::string>>;
    struct KeptThenChanged
    {
        const char* name;
        Picks kept;
        Picks changed;
    };
    // The option keyword feature k's control shows: a popup's item, the selected radio's, a check
    // box's "on" option when ticked, else its "off" one; "" for none.
    std::string Shown(int k) const;
    // Opens the window again: each visible feature's control shows its item's choice; then Cancel,
    // with no beep.
    void ExpectReopenedControlsShowTheirChoices();
    // The popup's menu items that can be chosen.
    std::vector<std::string> EnabledItems(ControlRef popup) const;
    bool Visible(ControlRef control) const { return control && IsControlVisible(control); }
    bool Enabled(ControlRef control) const { return control && IsControlEnabled(control); }
    // The theme brush the arrow is drawn with (0 when it paints nothing), and what it records.
    SInt16 PenOf(short arrow) const;
    std::vector<std::string> DrawnBy(short arrow) const;
    ControlRef PaneSeparations() const;
    PPDXPopupControl* ModelPopup(const char* keyword) const;
    PPDXBooleanControl* ModelBoolean(const char* keyword) const;

    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    int mFiles = 0;
    std::unique_ptr<panel_test::Dialog> mDialog;
    std::unique_ptr<QalPPD> mPPD;
    std::unique_ptr<TinctorPPDItemList> mList;
    // The list the window binds when it is not mList (a server-backed one), not owned.
    TinctorItemList* mItems = nullptr;
    std::unique_ptr<TinctorPaneItemList> mPaneList;
    WindowRef mRowsWindow = nullptr;
    std::unique_ptr<UI_TinctorControls> mRows;
    std::unique_ptr<UI_ExpertColor> mExpert;
};

} // namespace tinctor_test
