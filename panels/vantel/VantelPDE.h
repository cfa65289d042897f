// VantelPDE: the image-shift panel's PDE object: decides whether the panel is shown, owns the PPD
// model, the data object and the pane, and runs both directions of Sync.
#pragma once

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

class PrinterInfoTicket;
class QalJobTicket;
class QalPPD;
class UI_Panel;
class VantelData;

class VantelPDE
{
public:
    VantelPDE();
    virtual ~VantelPDE();
    VantelPDE(const VantelPDE&) = delete;
    VantelPDE& operator=(const VantelPDE&) = delete;

    bool Valid() const { return mValid; }
    CFStringRef Title() const { return mTitle; }

    void PaneSize(unsigned long& width, unsigned long& height);
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane, PMPrintSession session);
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open();
    OSStatus Close();

    // The model restored from the print-settings ticket, else parsed from the printer's PPD (it
    // may be none); false only when the bundle identifier can't be copied.
    bool SetupPPD(QalJobTicket& jobTicket, bool& restored);
    // The page format's orientation is portrait (1) or reverse portrait (3).
    bool CurrentOrientationPortrait(PMPrintSession session);

private:
    // Initialize's checks, the model, the data and the pane; false leaves no model.
    bool SetupPanel(PrinterInfoTicket& printerInfo, OSStatus& result);
    void DeleteModel();

    PMPrintSession mSession;
    PMPDERef mRef;
    ControlRef mParentUserPane;
    CFBundleRef mBundle;
    IBNibRef mNib;
    bool mValid;
    bool mShown;
    UI_Panel* mPane;
    CFStringRef mTitle;
    VantelData* mData;
    bool mPortrait;
    QalPPD* mModel;
};
