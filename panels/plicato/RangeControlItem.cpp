/*
 * Keeps a PPD control only when its type is a range control; the name lookup returns false when
 * empty or unnamed.
 */
#include "RangeControlItem.h"

#include "PPDObjects/Controls/PPDXRangeControl.h"

RangeControlItem::RangeControlItem(PPDXControl* control)
    : mRange(control && control->Type() == kRangeControl ? dynamic_cast<PPDXRangeControl*>(control) : nullptr)
{
}

bool RangeControlItem::getFeatureDisplayNameCFString(CFStringRef& name) const
{
    name = mRange ? mRange->CFStringUserName() : nullptr;
    return name != nullptr;
}
