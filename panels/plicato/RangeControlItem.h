// RangeControlItem: a PPD range control seen as one of the booklet panel's feature items; the
// booklet summary takes the control's display name through it.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

class PPDXControl;
class PPDXRangeControl;

class RangeControlItem
{
public:
    // Holds the control when it is a range control; any other kind leaves the item empty.
    explicit RangeControlItem(PPDXControl* control);

    PPDXRangeControl* getPPDXControl() const { return mRange; }
    // The control's display name (borrowed, not retained); false for an empty item or a control
    // without one.
    bool getFeatureDisplayNameCFString(CFStringRef& name) const;

private:
    PPDXRangeControl* mRange;
};
