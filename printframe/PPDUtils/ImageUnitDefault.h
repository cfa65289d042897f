// The length unit a PPD chooses for the panels that show lengths: the default option of its
// "*QvImageUnit" popup.
#pragma once

#include "LengthUnits.h"

class QalPPD;

// "MM" gives millimetres and "Inches" inches; any other default option, or a model without that
// popup, gives otherwise (each panel has its own fallback).
LengthUnit DefaultImageUnit(QalPPD& model, LengthUnit otherwise);
