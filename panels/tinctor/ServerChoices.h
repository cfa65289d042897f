// ServerChoices: where the PPD model keeps the user's Expert Color choices. While the print
// server's list serves they are in its "Bidi" popups (and the PPD's "*QvOutProfile" popup holds
// the media-defined-profile choice); otherwise in the PPD's own popups. Whichever list takes over
// takes the other's choices, each as the option of its own that stands for it (FindOption), else
// its default, never by the position an option has in the other list. A server popup that holds
// no choice has left it to the PPD's, so a model saved afterwards says by itself where they are.
#pragma once

class QalPPD;

namespace ServerChoices {

// Before the PPD's list serves in place of the server's: each server popup's choice goes into the
// PPD's own popup of its feature, where the PPD offers it, else that popup takes its default; the
// media's profile and the server's default stay as the output profile's popup holds them, and
// "Use Output Profile" takes the server's profile as the PPD offers it, else the PPD's default.
// The server popups then hold none. Nothing for a model without server choices or a null model.
void ToPPD(QalPPD* ppd);

// Before the server's list serves over popups of the server's that the model already has: each
// one that holds no choice takes the PPD's own choice of its feature where it offers it (else it
// stays without one, and its list puts it on its default).
void ToServer(QalPPD* ppd);

} // namespace ServerChoices
