/*
 * Holds the position pair of the output profile popup's first two options, and reads and writes
 * the popup's choice through them. Positions above 2 all collapse to the output profile choice.
 */
#include "MediaProfileChoice.h"

#include "OptionSpellings.h"
#include "TinctorItem.h"
#include "TinctorKeywords.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

namespace {

PPDXPopupControl* ModelPopup(QalPPD* ppd, const char* keyword)
{
    PPDXControls* controls = ppd ? ppd->GetControls() : nullptr;
    return controls ? controls->FindPopup(keyword, true) : nullptr;
}

} // namespace

MediaProfileChoice::MediaProfileChoice(QalPPD* ppd) : mPPD(ppd), mPopup(nullptr), mMedia(0), mServerDefault(0)
{
    PPDXPopupControl* popup = ModelPopup(ppd, gTinctorKeywords[kQvOutProfileIndex]);
    if (!popup) return;
    const SInt32 media = popup->ItemPosition("DEFAULT_MEDIA"),
                 serverDefault = popup->ItemPosition("QvOutProfileDEF");
    // Both positions are at least 1 and add up to 3, so they are 1 and 2 in one order or the
    // other.
    if (media < 1 || serverDefault < 1 || media + serverDefault != 3) return;
    mPopup = popup;
    mMedia = media;
    mServerDefault = serverDefault;
}

SInt32 MediaProfileChoice::current() const
{
    if (!mPopup) return 0;
    const SInt32 value = mPopup->GetValue();
    // Position 5, for example, reads as 3.
    return value >= 1 && value < kOutputProfile ? value : kOutputProfile;
}

SInt32 MediaProfileChoice::serverStart() const
{
    PPDXPopupControl* mixedMedia = ModelPopup(mPPD, "USEMIXEDMEDIABidi");
    const char* start = mixedMedia ? mixedMedia->GetDefaultKeyword() : nullptr;
    // A missing popup or default keyword gives null, which never matches, so the output profile is
    // chosen.
    return EqualIgnoringCase(start, "ON") ? mMedia : kOutputProfile;
}

void MediaProfileChoice::applyServer(TinctorItem* output, SInt32 choice) const
{
    if (!mPopup || choice < 1 || choice > kOutputProfile) return;
    mPopup->SetValue(choice);
    // Only choices 1 and 2 are written to the item; choice 3 leaves the output profile the item
    // names.
    if (output && choice < kOutputProfile) output->setValue(static_cast<unsigned long>(choice));
}
