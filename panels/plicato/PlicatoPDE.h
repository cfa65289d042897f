// PlicatoPDE: the booklet panel's PDE object: decides whether the panel is shown, owns the PPD
// model, the data object and the pane, and runs both directions of Sync.
#pragma once

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

class PlicatoData;
class QalJobTicket;
class QalPPD;
class UI_Panel;

class PlicatoPDE
{
public:
    // Finds the panel's bundle, opens its resource map and the NIB "Plicato", and reads the title;
    // Valid() tells whether all of that succeeded.
    PlicatoPDE();
    virtual ~PlicatoPDE();
    PlicatoPDE(const PlicatoPDE&) = delete;
    PlicatoPDE& operator=(const PlicatoPDE&) = delete;

    bool Valid() const { return mConstructed; }
    CFStringRef Title() const { return mTitle; }

    void PaneSize(unsigned long& width, unsigned long& height);
    // 1 (the panel is left out) unless the printer is accepted and the PPD has booklet controls;
    // otherwise the status of restoring the unit.
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session);
    // Tickets to panel (reinitialize) or panel to tickets. A failure leaves no model, data or
    // pane binding until the next reinitializing Sync.
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open();
    OSStatus Close();

    // The model saved in the print-settings ticket (restored true), else parsed from the printer's
    // PPD; false (-108 recorded) without a bundle-identifier copy or when neither gives a model.
    bool SetupPPD(QalJobTicket& jobTicket, bool& restored);

private:
    // The pane lets go of the data, then the data and the model go.
    void TearDown();

    PMPrintSession mSession;
    PMPDERef mRef;
    ResFileRefNum mResourceFile;
    ControlRef mUserPane;
    CFBundleRef mBundle;
    IBNibRef mNib;
    bool mConstructed;
    bool mInitialized;
    OSStatus mNibStatus;
    OSStatus mStatus;
    UI_Panel* mPane;
    CFStringRef mTitle;
    PlicatoData* mData;
    QalPPD* mPPD;
};
