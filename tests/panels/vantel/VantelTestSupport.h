// Helpers of the image-shift suites: PPD texts with the image-shift controls, the panel's bundle
// and the size of its pane in the dialog.
#pragma once

#include "PanelInputs.h"

#include <Carbon/Carbon.h>

#include <string>

namespace vantel_test {

// What the image-shift block of a test PPD holds.
struct PPDParts
{
    std::string group = "JxVantel";   // the roll-down holding the controls
    bool flag = true;                 // "*QvImageFlag" (default False unless flagOn)
    bool flagOn = true;
    bool unit = true;                 // "*QvImageUnit" with this default option
    std::string defaultUnit = "Points";
    bool align = true;                // "*QvImageAlign"
    bool backY = true;                // "*QvImageBackY"
    int minimum = -7200;              // every offset's range, in hundredths of a point
    int maximum = 7200;
    int increment = 1;
    int defaultValue = 0;
    std::string pcFileName = "KORVO.PPD";
};

// A whole PPD of the extended dialect: header, one property page with its scroll pane, the roll-downs
// "JxFinishing" (with a staple switch) and "JxLayout", and the image-shift controls in parts.group.
std::string MakePPD(const PPDParts& parts = {});

// The built Vantel bundle.
inline CFBundleRef VantelBundle() { return panel_test::Bundle(VANTEL_BUNDLE_DIR); }

// The user pane of the dialog: 525 x 200.
constexpr Rect kPaneBounds{10, 17, 210, 542};

}  // namespace vantel_test
