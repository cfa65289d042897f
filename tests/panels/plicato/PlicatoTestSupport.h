// Helpers of the booklet suites: PPD texts with booklet ranges, the panel's bundle, the size of its
// pane in the dialog, and a counter of the pane's out-of-range commands.
#pragma once

#include "PanelInputs.h"

#include <Carbon/Carbon.h>

#include <string>

namespace plicato_test {

// What the booklet part of a test PPD holds, in this order in the file.
struct PPDParts
{
    int flagged = 2;           // ranges "*QvConv1" ... flagged "WithConvUnits" (titles "Conv 1" ...)
    bool bookMargin = false;   // "*QvBookMargin" ("Book Margin"), after the flagged ones
    int minimum = 0;           // every booklet range's limits, step and default, in millimetres
    int maximum = 50;
    int increment = 1;
    int defaultValue = 10;
    std::string imageUnit;     // default option of a "*QvImageUnit" popup; none when empty
    std::string modelName = "Korvo Test";
    std::string pcFileName = "KORVO.PPD";
};

// A whole PPD of the extended dialect: header, a property page with its scroll pane, a roll-down
// "JxBooklet" with a range "*QvScale" that is not the panel's, and the booklet ranges of parts.
std::string MakePPD(const PPDParts& parts = {});

// The built Plicato bundle.
inline CFBundleRef PlicatoBundle() { return panel_test::Bundle(PLICATO_BUNDLE_DIR); }

// The user pane of the dialog: 500 x 100.
constexpr Rect kPaneBounds{10, 30, 110, 530};

// Counts the out-of-range commands ('RgEr') that reach the application while it lives.
class OutOfRangeCounter
{
public:
    OutOfRangeCounter();
    ~OutOfRangeCounter();
    OutOfRangeCounter(const OutOfRangeCounter&) = delete;
    OutOfRangeCounter& operator=(const OutOfRangeCounter&) = delete;
    int count() const { return mCount; }

private:
    static OSStatus Handler(EventHandlerCallRef call, EventRef event, void* userData);
    EventHandlerRef mHandler = nullptr;
    int mCount = 0;
};

}  // namespace plicato_test
