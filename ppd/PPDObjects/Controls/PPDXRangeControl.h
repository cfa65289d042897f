// PPDXRangeControl: an integer PPD setting with limits, a step and a default, whose value is
// written into its PostScript code in place of the "<keyword>" placeholder.
#pragma once

#include "PPDObjects/Controls/PPDXRangeOf.h"

class PPDXRangeControl : public PPDXRangeOf<SInt32>
{
public:
    PPDXRangeControl() = default;
    // Takes over the malloc'ed code; the value starts at the default, held within the limits (a
    // default outside them becomes the nearer limit).
    PPDXRangeControl(const char* keyword, CFStringRef displayName, PointerList& flags, unsigned char* code,
                     const SInt32& codeLength, const SInt32& minimum, const SInt32& maximum,
                     const SInt32& increment, const SInt32& defaultValue, const bool& visible)
        : PPDXRangeOf(keyword, displayName, flags, code, codeLength, minimum, maximum, increment,
                      defaultValue, visible)
    {
    }
    // Value, minimum, maximum, increment and default, each taken only from a 4-byte item.
    PPDXRangeControl(Settings& settings, const SInt32& id) : PPDXRangeOf(settings, id) {}
};
