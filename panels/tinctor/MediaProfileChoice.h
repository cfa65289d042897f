// MediaProfileChoice: the output profile's media-defined-profile choice. The PPD's "*QvOutProfile"
// popup carries it when its first two options are "DEFAULT_MEDIA" and "QvOutProfileDEF", in
// either order: its option at position 1 or 2 stands for the media's own profile or the server's
// default, any later option (choice 3) for the output profile that the expert item names. The
// window shows it as a radio group; the job and the summary of a server-backed list follow it.
#pragma once

#include <MacTypes.h>

class PPDXPopupControl;
class QalPPD;
class TinctorItem;

class MediaProfileChoice
{
public:
    static constexpr SInt32 kOutputProfile = 3;

    // Not offered without a model, without the popup, or without the two options first.
    explicit MediaProfileChoice(QalPPD* ppd);

    bool offered() const { return mPopup != nullptr; }
    PPDXPopupControl* popup() const { return mPopup; }
    SInt32 media() const { return mMedia; }
    SInt32 serverDefault() const { return mServerDefault; }
    // The choice the popup holds: its position when below 3, else 3; 0 when not offered.
    SInt32 current() const;
    // Where a server-backed list starts: the media's profile when the server's "USEMIXEDMEDIA"
    // popup defaults to "ON" (case ignored), else the output profile (never the server's default).
    SInt32 serverStart() const;
    // Server mode: the popup takes the choice, and the output item the choice's position when it
    // is below 3.
    void applyServer(TinctorItem* output, SInt32 choice) const;

private:
    QalPPD* mPPD;
    PPDXPopupControl* mPopup;
    SInt32 mMedia;
    SInt32 mServerDefault;
};
