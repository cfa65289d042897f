#include "LengthUnits.h"

namespace {

struct Conversion
{
    double factor;
    double divisor;
};

// Indexed [from][to] in the order of LengthUnit.
const Conversion kConversions[3][3] = {
    {{1, 1}, {1, 72}, {25.4, 72}},    // from points
    {{72, 1}, {1, 1}, {25.4, 1}},     // from inches
    {{72, 25.4}, {1, 25.4}, {1, 1}},  // from millimetres
};

}  // namespace

double ConvertLength(double value, LengthUnit from, LengthUnit to)
{
    const Conversion& c = kConversions[int(from)][int(to)];
    return value * c.factor / c.divisor;
}
