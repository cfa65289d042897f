// LengthUnits: converting a length between points, inches and millimetres, for the panels that
// show margins and offsets in a unit the user chooses.
#pragma once

enum class LengthUnit
{
    kPoints,
    kInches,
    kMillimetres,
};

// The value, a length in from, as a length in to: multiplied by the pair's factor and divided by
// its divisor (72 points and 25.4 millimetres to the inch; millimetres to points x 72 / 25.4).
double ConvertLength(double value, LengthUnit from, LengthUnit to);
