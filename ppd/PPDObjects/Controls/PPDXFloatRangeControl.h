// PPDXFloatRangeControl: the floating-point variant of the range control. It saves the range
// control's items (its numbers as floats), so a saved one comes back as a PPDXRangeControl.
#pragma once

#include "PPDObjects/Controls/PPDXRangeOf.h"

class PPDXFloatRangeControl : public PPDXRangeOf<float>
{
public:
    PPDXFloatRangeControl() = default;
    // Takes over the malloc'ed code; the limits come as integers; the value starts at the default,
    // held within the limits.
    PPDXFloatRangeControl(const char* keyword, CFStringRef displayName, PointerList& flags,
                          unsigned char* code, const SInt32& codeLength, const SInt32& minimum,
                          const SInt32& maximum, const SInt32& increment, const SInt32& defaultValue,
                          const bool& visible)
        : PPDXRangeOf(keyword, displayName, flags, code, codeLength, float(minimum), float(maximum),
                      float(increment), float(defaultValue), visible)
    {
    }
    PPDXFloatRangeControl(Settings& settings, const SInt32& id) : PPDXRangeOf(settings, id) {}
};
