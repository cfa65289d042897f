// ProjectPDE: the mixed-media panel's PDE object: decides whether the panel is shown, owns the
// PPD model, the panel data and the pane (torn down and rebuilt together), and runs both
// directions of Sync.
#pragma once

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

class MixedMediaData;
class QalJobTicket;
class QalPPD;
class UI_Panel;

class ProjectPDE
{
public:
    // Opens the bundle's resource map and the NIB "PDEProject" and reads the title; Valid() tells
    // whether all of that succeeded.
    ProjectPDE();
    virtual ~ProjectPDE();
    ProjectPDE(const ProjectPDE&) = delete;
    ProjectPDE& operator=(const ProjectPDE&) = delete;

    bool Valid() const { return mValid; }
    CFStringRef Title() const { return mTitle; }
    ControlRef ParentUserPane() const { return mUserPane; }

    void PaneSize(unsigned long& width, unsigned long& height);
    // 0 with the panel shown; 1 (left out) unless the printer is accepted and its PPD gives a
    // model with the three body features and the pane is built.
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session);
    // Tickets to panel (reinitialize) or panel to tickets. Any failure leaves no pane, data or
    // model until the next reinitializing Sync.
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    // The body features' lines, then the job description's; no arrays without feature lines.
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open();
    OSStatus Close();

    // The model saved in the print-settings ticket (restored true), else parsed from the printer's
    // PPD; false (-108 recorded) without a bundle-identifier copy or when neither gives a model.
    bool SetupPPD(QalJobTicket& jobTicket, bool& restored);

    MixedMediaData* Data() const { return mData; }
    UI_Panel* Pane() const { return mPane; }

private:
    // Makes the data and the pane on the model; false (everything torn down) when either fails.
    bool BuildDataAndPane(PMPrintSession session);
    // Pane, data and model go, in that order.
    void TearDown();
    // The three steps of a commit after the presets; 0 or the first failure.
    OSStatus Commit(PMPrintSession session, QalJobTicket& jobTicket);

    PMPrintSession mSession;
    PMPDERef mRef;
    ResFileRefNum mResourceFile;
    ControlRef mUserPane;
    CFBundleRef mBundle;
    IBNibRef mNib;
    bool mValid;
    bool mShown;
    OSStatus mStatus;
    UI_Panel* mPane;
    CFStringRef mTitle;
    MixedMediaData* mData;
    QalPPD* mPPD;
};
