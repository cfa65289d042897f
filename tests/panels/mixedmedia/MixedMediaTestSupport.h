// Helpers of the mixed-media suites: PPD texts with the body features and controls flagged for
// the kinds of range, the panel's bundle, the pane's size in the dialog, and the presets and
// summaries in the suites' terms.
#pragma once

#include "MMDataModel.h"
#include "MMMainEntryController.h"
#include "PanelDialog.h"
#include "PanelInputs.h"
#include "PrintSession.h"

#include "PPDX/QalPPD.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MMMainViewController;
class ProjectPDE;

namespace mixedmedia_test {

// One popup or boolean of a test PPD. A boolean's options are its false and true texts.
struct Control
{
    std::string keyword;                                    // without "*"
    std::string title;
    std::string flags;                                      // the "*%QalFlags" words; none when empty
    bool boolean = false;
    std::vector<std::pair<std::string, std::string>> options; // (option keyword, display text)
    std::string defaultOption;
    std::string group = "JxMixedMedia";
    bool withPostScript = false;                            // each option sets userdict /<keyword>
};

// The standard controls, in this order: in "JxPaperSource" *QvMediaType (Plain, Recycled, Heavy,
// Glossy; every kind), *InputSlot (Auto, Tray1, Tray2; every kind) and *PageSize (Letter, A4);
// in "JxMixedMedia" the boolean *QvMMDuplex (MixedMedia), *QvMMStock (MMBlank|MMTab) and
// *QvMMCover (MMCover). So page ranges carry QvMediaType, InputSlot, QvMMDuplex; blanks
// QvMediaType, InputSlot, QvMMStock; covers QvMediaType, InputSlot, QvMMCover.
std::vector<Control> StandardControls();
// The sample PPD's controls, in its order: in "JxPaperSource" *PageSize (Setup), *InputSlot (Auto,
// Tray1, Tray2, Tray3) and *QvMediaType (Plain, Heavy, Transparency), both for every kind; in
// "JxMixedMedia" the boolean *QvMMDuplex (MixedMedia), *QvMMCover (Outside, Both, Blank; MMCover),
// *QvMMInsertStock (Plain, Tab; MMBlank|MMTab), *QvMMStaple (None, Corner; MixedMedia, default
// None) and the boolean *QvMMTabText (MMTab alone, no kind).
std::vector<Control> SampleControls();
Control MediaType();
Control InputSlot();
Control PageSize();

// A whole PPD: header, a property page with its scroll pane, the roll-downs "JxPaperSource"
// (unless paperSourceRollDown is false: then a plain group of that name) and "JxMixedMedia", and
// the controls in order.
std::string MakePPD(const std::vector<Control>& controls = StandardControls(), bool paperSourceRollDown = true,
                    const std::string& modelName = "Korvo Test", const std::string& pcFileName = "KORVO.PPD");

// The built MixedMediaPanel bundle.
inline CFBundleRef MixedMediaBundle() { return panel_test::Bundle(MIXEDMEDIA_BUNDLE_DIR); }

// The user pane of the dialog: 525 x 100.
constexpr Rect kPaneBounds{10, 30, 110, 555};

// A dictionary's string items as a map (other values show as "<type>").
std::map<std::string, std::string> Items(CFDictionaryRef dictionary);
// A new dictionary of string items (the caller releases it).
CFDictionaryRef MakeDictionary(const std::map<std::string, std::string>& items);
// One entry of the feature text: "%%BeginFeature: " keyword " " value, then "%%EndFeature".
std::string Feature(const std::string& keyword, const std::string& value);
// Summary arrays (not released) as "title|value" lines.
std::vector<std::string> Lines(CFArrayRef titles, CFArrayRef values);

// A model of a test PPD and a job description on it that reads the bundle's texts.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // Replaces model and description by ones on a PPD of these controls.
    void UseControls(const std::vector<Control>& controls);
    // The keywords of a range's controls, in order.
    static std::vector<std::string> Keywords(MMDataModel& range);

    testsupport::TempDir mDir;
    std::unique_ptr<QalPPD> mModel;
    std::unique_ptr<MMMainEntryController> mController;
};

// A panel on a PPD of the sample's controls, initialized in a dialog and shown, whose Define
// button opens the main mixed-media window; the window's and the open sheet's controls by id.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A new panel on a PPD of these controls (the one before goes first).
    void Start(const std::vector<Control>& controls);

    MMMainEntryController* Description();
    // The open main window, or null.
    MMMainViewController* Main();
    WindowRef SheetWindow();
    // A control of the dialog's pane, of the main window ('MMui'), of the open sheet ('MMui').
    ControlRef Pane(OSType signature, SInt32 id);
    ControlRef M(SInt32 id);
    ControlRef S(SInt32 id);
    // A user's clicks: Define, a main-window button, a sheet button, a popup item.
    toolbox::ActionResult Define();
    toolbox::ActionResult ClickM(SInt32 id);
    toolbox::ActionResult ClickS(SInt32 id);
    toolbox::ActionResult ChooseS(SInt32 id, UInt16 item);
    // The list's column titles, and its rows as their cells joined with "|" (the cells asked for
    // afresh).
    std::vector<std::string> Columns();
    std::vector<std::string> Rows();
    // The rows as the list shows them: the pending window updates made, each cell's text as last
    // drawn in it (empty when nothing was drawn there).
    std::vector<std::string> ShownRows();
    // A range's values, in control order.
    static std::vector<int> Values(MMDataModel* range);

    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    std::optional<panel_test::Dialog> mDialog;
    std::unique_ptr<panel_test::Session> mSession;
    std::unique_ptr<ProjectPDE> mPDE;
};

} // namespace mixedmedia_test
