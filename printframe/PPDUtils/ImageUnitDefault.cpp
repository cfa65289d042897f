/*
 * Reads the default option keyword of the model's "*QvImageUnit" popup and maps "MM" and "Inches"
 * to units; a missing control list, popup or keyword falls back to otherwise.
 */
#include "PPDUtils/ImageUnitDefault.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <cstring>

LengthUnit DefaultImageUnit(QalPPD& model, LengthUnit otherwise)
{
    PPDXControls* controls = model.GetControls();
    PPDXPopupControl* popup = controls ? controls->FindPopup("*QvImageUnit", true) : nullptr;
    const char* keyword = popup ? popup->GetDefaultKeyword() : nullptr;
    if (keyword && std::strcmp(keyword, "MM") == 0) return LengthUnit::kMillimetres;
    if (keyword && std::strcmp(keyword, "Inches") == 0) return LengthUnit::kInches;
    return otherwise;
}
