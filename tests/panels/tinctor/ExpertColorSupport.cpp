/*
 * Builds fixture PPD text for the Expert Color features and drives the window the way a user
 * would. The fixture's members are torn down and rebuilt in a fixed order: the list and pane list
 * depend on the parsed PPD, the rows depend on the pane list, and the window object depends on the
 * rows and the list. Once a window is open, W and Feature locate its controls. Pick, ChooseOption
 * and the Toolbox action layer change those controls, while Selected, Shown and AllSelected read
 * the resulting choices back. Selected and AllSelected read from the bound item list, and Shown
 * reads from the controls themselves.
 */
#include "ExpertColorSupport.h"

#include "TinctorKeywords.h"
#include "TinctorTestSupport.h"

#include "CFText.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <strings.h>
#include <utility>

namespace tinctor_test {

// Emits the colour mode, then the two pane booleans, then one popup per feature in the fixed order
// of the table, then extra. An entry in changes replaces the standard options by keyword. For
// example, passing {"*QvProofProfile", {}} gives an empty option list, so that popup is left out
// of the text.
std::string ExpertControls(const std::map<std::string, FeatureOptions>& changes, const std::string& extra)
{
    // An empty default here means the popup's first option is taken as the default.
    const std::vector<std::pair<std::string, FeatureOptions>> features = {
        {"*QvRGBOverride", {{"NONE", "OTHER", "sRGB"}, "sRGB"}},
        {"*QvColorRendDict", {{"Photographic", "Presentation"}, ""}},
        {"*QvSimulation", {{"NONE", "MATCHCOPY", "SWOP", "Euroscale"}, "SWOP"}},
        {"*QvOutProfile", {{"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain", "Coated", "Glossy"}, "DEFAULT_MEDIA"}},
        {"*QvRGBSep", {{"SEPOUT", "SEPSIM"}, ""}},
        {"*QvSimSpeed", {{"Quick", "FullSource", "FullOutput"}, "FullOutput"}},
        {"*QvSpotColors", {{"OFF", "ON"}, "ON"}},
        {"*QvPureBlack", {{"OFF", "BLACKNORMAL", "BLACKRICHON", "blackrichon"}, ""}},
        {"*QvBlkOvpStyle", {{"Text", "TextGraphics"}, ""}},
        {"*QvBlkOverprint", {{"OFF", "ON"}, ""}},
        {"*QvPaperSim", {{"OFF", "ON"}, "ON"}},
        {"*QvBlkOvpCtrl", {{"QvBlkOvpCtrlDEF", "OFF", "TEXTONLY", "TEXTGRAPHICS"}, ""}},
        {"*QvProofProfile", {{"None", "ISO"}, ""}},
        {"*QvRGBOtherGamma", {{"G18", "G22"}, "G22"}},
        {"*QvRGBOtherWtPt", {{"D50", "D65"}, "D65"}},
        {"*QvRGBOtherPhos", {{"P22", "EBU"}, ""}},
        {"*QvKOnlyGrayRGB", {{"OFF", "ON", "Auto"}, "ON"}},
        {"*QvKOnlyGrayCMYK", {{"OFF", "ON"}, ""}},
    };
    std::string text = ColorMode() + Boolean("*QvSeparations") + Boolean("*QvTrapping");
    for (const auto& [keyword, standard] : features) {
        auto change = changes.find(keyword);
        // A changed entry wins over the standard one, even when its option list is empty.
        const FeatureOptions& options = change != changes.end() ? change->second : standard;
        if (!options.options.empty()) text += Popup(keyword, options.options, options.defaultOption);
    }
    return text + extra;
}

std::string Title(ControlRef control)
{
    CFStringRef title = nullptr;
    if (!control || CopyControlTitleAsCFString(control, &title) != noErr) return "<none>";
    return panel_test::Adopt(title);
}

void ExpertColorTest::SetUp()
{
    // If the assertion fails, the test stops here and no dialog is built, which TearDown tolerates
    // because it only resets the pointers.
    ASSERT_NE(TinctorBundle(), nullptr);
    mDialog = std::make_unique<panel_test::Dialog>(kPaneBounds);
}

void ExpertColorTest::TearDown()
{
    // Releases the objects in dependency order: the window object, then the rows and their window,
    // then the lists, then the PPD they read, and finally the dialog that hosts everything.
    mExpert.reset();
    mRows.reset();
    if (mRowsWindow) DisposeWindow(mRowsWindow);
    mPaneList.reset();
    mList.reset();
    mPPD.reset();
    mDialog.reset();
    // Fails the test if any Toolbox call recorded a failure at any point during the test, not only
    // during teardown.
    EXPECT_TRUE(toolbox::Failures().empty());
}

TinctorPPDItemList& ExpertColorTest::MakeList(const std::string& controls)
{
    // What the last window, rows and lists held goes before their model.
    mExpert.reset();
    mRows.reset();
    mList.reset();
    mPaneList.reset();
    PPDParts parts;
    parts.controls = controls;
    // The counter gives each parse a new file name (Expert1.ppd, Expert2.ppd, and so on), so a
    // second MakeList in the same test never overwrites an earlier file.
    mPPD = panel_test::ParsePPD(mDir, "Expert" + std::to_string(++mFiles) + ".ppd", MakePPD(parts));
    // This is EXPECT rather than ASSERT, so a parse failure still builds the lists over a null
    // PPD.
    EXPECT_NE(mPPD, nullptr);
    mList = std::make_unique<TinctorPPDItemList>(mPPD.get(), true);
    mPaneList = std::make_unique<TinctorPaneItemList>(mPPD.get());
    return *mList;
}

UI_ExpertColor& ExpertColorTest::Make(const std::string& controls)
{
    MakeList(controls);
    // The rows window is created on the first Make and reused by later calls; TearDown disposes of
    // it once.
    if (!mRowsWindow) mRowsWindow = MakeRowsWindow();
    mRows = std::make_unique<UI_TinctorControls>(mPaneList.get());
    Rect bounds{};
    GetControlBounds(mDialog->pane, &bounds);
    // Embeds the rows into the dialog's pane at the pane's current bounds.
    mRows->MergeEmbedUI(mRowsWindow, mDialog->pane, bounds);
    mExpert = std::make_unique<UI_ExpertColor>(mDialog->window, mRows.get());
    // A result of 0 means the list was bound. Binding happens before show, so Make alone leaves
    // the window closed.
    EXPECT_EQ(mExpert->setExpertColorItemsList(mList.get()), 0u);
    return *mExpert;
}

UI_ExpertColor& ExpertColorTest::Open(const std::string& controls)
{
    UI_ExpertColor& expert = Make(controls);
    expert.show();
    EXPECT_NE(expert.window(), nullptr);
    EXPECT_TRUE(expert.window() && IsWindowVisible(expert.window()));
    return expert;
}

ControlRef ExpertColorTest::W(OSType signature, int id) const
{
    ControlRef control = nullptr;
    const ControlID controlID{signature, id};
    // Returns null when no window is open or the ID lookup fails, so callers can pass the result
    // straight to Visible or Enabled.
    return Window() && GetControlByID(Window(), &controlID, &control) == noErr ? control : nullptr;
}

TinctorItem* ExpertColorTest::Item(int k) const
{
    // When mItems is set it takes priority over mList. Feature k is looked up by the keyword at
    // gTinctorKeywords[k].
    TinctorItemList* list = mItems ? mItems : mList.get();
    return list ? list->findByKeyword(gTinctorKeywords[k]) : nullptr;
}

std::string ExpertColorTest::Selected(int k) const
{
    TinctorItem* item = Item(k);
    const char* keyword = item ? item->getValueKeyword() : nullptr;
    return keyword ? keyword : "";
}

PPDXPopupControl* ExpertColorTest::ModelPopup(const char* keyword) const
{
    return mPPD ? mPPD->GetControls()->FindPopup(keyword, true) : nullptr;
}

PPDXBooleanControl* ExpertColorTest::ModelBoolean(const char* keyword) const
{
    return mPPD ? mPPD->GetControls()->FindBoolean(keyword, true) : nullptr;
}

std::string ExpertColorTest::ModelSelected(const char* keyword) const
{
    PPDXPopupControl* popup = ModelPopup(keyword);
    // A popup value of 0 counts as no selection, and so does a missing popup.
    const char* selected = popup && popup->GetValue() ? popup->ItemKeyword(popup->GetValue()) : nullptr;
    return selected ? selected : "";
}

std::map<int, std::string> ExpertColorTest::AllSelected() const
{
    std::map<int, std::string> all;
    // Only features that have an item are entered, so features left out of the fixture are absent
    // from the map rather than mapped to "".
    for (int k = 1; k <= kLastExpertKeywordIndex; ++k)
        if (Item(k)) all[k] = Selected(k);
    return all;
}

::testing::AssertionResult ExpertColorTest::Pick(int k, const std::string& option)
{
    if (k == kMediaGroup) {
        // The option is parsed with std::stoi as the radio number, so a non-numeric option throws
        // instead of returning a failure.
        toolbox::ActionResult result = toolbox::Choose(W('mdpr', 100), UInt16(std::stoi(option)));
        return result.ok() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << result.message;
    }
    TinctorItem* item = Item(k);
    ControlRef control = Feature(k);
    const auto snapshot = toolbox::Snapshot(control);
    // Fails when the item is missing or the control has no snapshot, which also covers a feature
    // whose control is absent.
    if (!item || snapshot.empty()) return ::testing::AssertionFailure() << "no feature " << k;
    toolbox::ActionResult result;
    switch (snapshot.front().kind) {
    case 'popb':
        return ChooseOption(k, option);
    case 'rgrp': {
        // The radio to press is the first one whose reference equals the item's value number for
        // the option.
        const SRefCon wanted = SRefCon(item->getValueByKeyword(option.c_str()));
        UInt32 count = 0, radio = 0;
        CountSubControls(control, &count);
        for (UInt32 i = 1; i <= count && !radio; ++i) {
            ControlRef button = nullptr;
            if (GetIndexedSubControl(control, i, &button) == noErr && GetControlReference(button) == wanted)
                radio = i;
        }
        if (!radio) return ::testing::AssertionFailure() << "no radio for " << option;
        result = toolbox::Choose(control, radio);
        break;
    }
    case 'cbox':
        // A check box only toggles, so when it already shows the option it is left alone;
        // otherwise one click is made.
        if (Selected(k) == option) return ::testing::AssertionSuccess();
        result = toolbox::Click(control);
        break;
    default:
        return ::testing::AssertionFailure() << "feature " << k << ": no control to pick with";
    }
    if (!result.ok()) return ::testing::AssertionFailure() << option << ": " << result.message;
    // After any action the item must report the requested option; the message shows what it
    // reports instead.
    if (Selected(k) != option) return ::testing::AssertionFailure() << k << " shows " << Selected(k);
    return ::testing::AssertionSuccess();
}

void ExpertColorTest::ExpectReopenedControlsShowTheirChoices()
{
    mExpert->show();
    for (const auto& [k, option] : AllSelected()) {
        // Hidden and missing controls are skipped, because their items can hold choices that no
        // control displays.
        if (Feature(k) && Visible(Feature(k))) {
            EXPECT_EQ(Shown(k), option) << k;
        }
    }
    // Cancel closes the reopened window without keeping anything.
    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

std::string ExpertColorTest::Shown(int k) const
{
    TinctorItem* item = Item(k);
    ControlRef control = Feature(k);
    const auto snapshot = toolbox::Snapshot(control);
    if (!item || snapshot.empty()) return "";
    // For a popup this is the 1-based menu item number. For a radio group it is the index of the
    // selected radio. For a check box it is 1 when ticked and 0 when not.
    const SInt32 value = GetControl32BitValue(control);
    const char* keyword = nullptr;
    switch (snapshot.front().kind) {
    case 'popb': {
        // The output-profile menu may have lost its two special options.
        const bool reduced = k == kQvOutProfileIndex && item->getPPDControl() &&
                             SInt32(CountMenuItems(GetControlPopupMenuHandle(control))) <
                                 static_cast<PPDXPopupControl*>(item->getPPDControl())->ItemCount();
        // Reduced, it stands for the output profile; the group shows the media's two choices.
        const SInt32 group = reduced ? GetControl32BitValue(W('mdpr', 100)) : 3;
        // When reduced, media radio 1 or 2 picks keyword 1 or 2 directly, and media radio 3 maps
        // the popup's item v to keyword v + 2 (item 1 reads keyword 3). When not reduced, group is
        // 3, so the popup's value is the keyword number as it stands.
        keyword = item->getNthKeyword(group < 3 ? int(group) : int(value) + (reduced ? 2 : 0));
        break;
    }
    case 'rgrp': {
        ControlRef radio = nullptr;
        if (value > 0 && GetIndexedSubControl(control, UInt16(value), &radio) == noErr)
            keyword = item->getNthKeyword(int(GetControlReference(radio)));
        break;
    }
    case 'cbox':
        // Walks the item's keywords until one spelled like ON/True or OFF/False (in any case)
        // matches the tick state. If none matches, the loop ends on a null keyword and the result
        // is "".
        for (int n = 1; (keyword = item->getNthKeyword(n)); ++n) {
            const bool on = strcasecmp(keyword, "ON") == 0 || strcasecmp(keyword, "True") == 0;
            const bool off = strcasecmp(keyword, "OFF") == 0 || strcasecmp(keyword, "False") == 0;
            if ((value == 1 && on) || (value == 0 && off)) break;
        }
        break;
    default:
        break;
    }
    return keyword ? keyword : "";
}

::testing::AssertionResult ExpertColorTest::ChooseOption(int k, const std::string& keyword)
{
    TinctorItem* item = Item(k);
    ControlRef popup = Feature(k);
    if (!item || !popup) return ::testing::AssertionFailure() << "no feature " << k;
    // This is the option's keyword number in the item. In the reduced menu it sits two items
    // higher than its menu position.
    unsigned long position = item->getValueByKeyword(keyword.c_str());
    // The output-profile menu may have lost its two special options.
    const bool reduced = k == kQvOutProfileIndex && item->getPPDControl() &&
                         SInt32(CountMenuItems(GetControlPopupMenuHandle(popup))) <
                             static_cast<PPDXPopupControl*>(item->getPPDControl())->ItemCount();
    const unsigned long shift = reduced ? 2 : 0;
    // For example, keyword number 4 becomes menu item 2 in the reduced menu and stays item 4 in
    // the full one.
    toolbox::ActionResult result = toolbox::Choose(popup, UInt16(position - shift));
    if (!result.ok()) return ::testing::AssertionFailure() << keyword << ": " << result.message;
    return ::testing::AssertionSuccess();
}

std::vector<std::string> ExpertColorTest::EnabledItems(ControlRef popup) const
{
    std::vector<std::string> items;
    // Gathers enabled items from every control entry in the snapshot and keeps them in menu order.
    for (const auto& control : toolbox::Snapshot(popup))
        for (const auto& item : control.menu)
            if (item.enabled) items.push_back(item.text);
    return items;
}

SInt16 ExpertColorTest::PenOf(short arrow) const
{
    ControlRef control = W('Line', arrow);
    if (!control) return 0;
    GrafPtr port = GetWindowPort(Window());
    // The log is cleared first so that only the operations from drawing this one arrow are read
    // back.
    toolbox::ClearDrawLog(port);
    Draw1Control(control);
    for (const toolbox::DrawOp& op : toolbox::DrawLog(port))
        if (op.op == "paintRect" || op.op == "paintPoly") return op.brush;
    return 0;
}

std::vector<std::string> ExpertColorTest::DrawnBy(short arrow) const
{
    std::vector<std::string> ops;
    ControlRef control = W('Line', arrow);
    if (!control) return ops;
    GrafPtr port = GetWindowPort(Window());
    toolbox::ClearDrawLog(port);
    Draw1Control(control);
    for (const toolbox::DrawOp& op : toolbox::DrawLog(port))
        if (op.op != "control") ops.push_back(op.op + (op.text.empty() ? "" : " " + op.text));
    return ops;
}

ControlRef ExpertColorTest::PaneSeparations() const
{
    // The pane's booleans are "*QvSeparations", then "*QvTrapping".
    return toolbox::FindControl(mDialog->pane, 'Cntl', 303);
}

} // namespace tinctor_test
