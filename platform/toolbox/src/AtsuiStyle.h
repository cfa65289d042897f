// The record behind ATSUStyle, for the calls that draw and measure with a style.
#pragma once

#include <ApplicationServices/ATSUnicode.h>

struct OpaqueATSUStyle
{
    ATSUFontID font = 0;
    Fixed size = Long2Fix(12);
    Boolean bold = false;
    Boolean italic = false;
    Boolean underline = false;
    Boolean condensed = false;
    Boolean extended = false;
    RGBColor color{0, 0, 0};

    SInt16 PointSize() const { return SInt16(Fix2Long(size)); }
    Style Face() const
    {
        return Style((bold ? ::bold : 0) | (italic ? ::italic : 0) | (underline ? ::underline : 0) |
                     (condensed ? condense : 0) | (extended ? extend : 0));
    }
};
