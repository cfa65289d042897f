// ServerChoices: the user's Expert Color choices carried between the PPD model's two sets of
// popups when one list takes the other's place: the print server's "Bidi" popups, which hold them
// while the server's list serves (the PPD's "*QvOutProfile" popup then holds the
// media-defined-profile choice), and the PPD's own popups, which hold them otherwise. Each choice
// becomes the option of the other popup that stands for it (FindOption), else that popup's
// default; never the option at the same position in the other list. Which set holds them is the
// features' to know (ExpertColorFeatures::serverChoices).
#pragma once

class QalPPD;

namespace ServerChoices {

// The server popups' choices into the PPD's own popups of their features, each where the PPD
// offers it, else the PPD popup's default; the media's profile and the server's default stay as
// the output profile's popup holds them, and "Use Output Profile" takes the server's profile as
// the PPD offers it, else the PPD's default output profile. Nothing for a null model.
void ToPPD(QalPPD* ppd);

// The PPD's own choices into the server popups the model has, each where the server offers it,
// else the popup is left without a choice (its list puts it on the server's default); the media's
// profile and the server's default stay in the output profile's PPD popup.
void ToServer(QalPPD* ppd);

} // namespace ServerChoices
