// ConversionUnitType: the booklet panel's display units (the PPD keeps its ranges in millimetres),
// and the length unit each one stands for.
#pragma once

#include "LengthUnits.h"

#include <MacTypes.h>

enum ConversionUnitType : SInt32
{
    kUnitMillimetres = 1,
    kUnitInches = 2,
    // Named by the unit texts and conversions; the panel never sets it.
    kUnitPoints = 3,
};

inline LengthUnit LengthUnitOf(ConversionUnitType unit)
{
    return unit == kUnitInches ? LengthUnit::kInches
           : unit == kUnitPoints ? LengthUnit::kPoints
                                 : LengthUnit::kMillimetres;
}
