// Helpers of the mixed-media suites: PPD texts with the body features and controls flagged for
// the kinds of range, the panel's bundle, the pane's size in the dialog, and the presets and
// summaries in the suites' terms.
#pragma once

#include "MMDataModel.h"
#include "MMMainEntryController.h"
#include "PanelInputs.h"

#include "PPDX/QalPPD.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

} // namespace mixedmedia_test
