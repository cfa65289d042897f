// ServerChoices: the user's Expert Color choices carried between the PPD model's two sets of
// popups when one list takes the other's place: the print server's "Bidi" popups, which hold them
// while the server's list serves (the PPD's "*QvOutProfile" popup then holds the
// media-defined-profile choice), and the PPD's own popups, which hold them otherwise. A choice
// that crosses becomes the option of the other popup that stands for it (FindOption), else that
// popup's default; never the option at the same position in the other list. Which set holds them
// is the features' to know (ExpertColorFeatures::serverChoices).
#pragma once

#include "TinctorKeywords.h"

#include <MacTypes.h>

#include <array>

class QalPPD;

namespace ServerChoices {

// The PPD's own popups' choices, by expert keyword index: the option selected and the PPD's
// default (0 where the PPD has no popup of the feature).
struct PPDChoice
{
    SInt32 value = 0;
    SInt32 defaultValue = 0;
};
using PPDChoices = std::array<PPDChoice, kLastExpertKeywordIndex + 1>;
PPDChoices TakeFromPPD(QalPPD* ppd);

// The server popups' choices into the PPD's own popups of their features, each where the PPD
// offers it, else the PPD popup's default; the media's profile and the server's default stay as
// the output profile's popup holds them, and "Use Output Profile" takes the server's profile as
// the PPD offers it, else the PPD's default output profile. Nothing for a null model.
void ToPPD(QalPPD* ppd);

// The PPD's choices (taken before the server's list was built over the model) into the server
// popups the model has: a feature the user or the tickets changed from the PPD's default keeps
// that choice where the server offers it; one still on the PPD's default, or a choice the server
// lacks, takes the server's default (for the output profile: where a server's list starts,
// MediaProfileChoice::serverStart). The media's own profile stays in the output profile's PPD
// popup; the server's default, which server mode does not offer, gives way to the start.
void ToServer(QalPPD* ppd, const PPDChoices& choices);

} // namespace ServerChoices
