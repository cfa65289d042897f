// The PDE object of the PrintFramePanel bundle, a panel built with pde_panel_bundle for the frame's
// tests: Initialize marks the print-settings ticket, a committing Sync writes one job-ticket entry,
// the summary has one line.
#pragma once

#include <Carbon/Carbon.h>

class PrintFramePanelPDE
{
public:
    PrintFramePanelPDE();
    virtual ~PrintFramePanelPDE();
    PrintFramePanelPDE(const PrintFramePanelPDE&) = delete;
    PrintFramePanelPDE& operator=(const PrintFramePanelPDE&) = delete;

    bool Valid() const { return mValid; }
    CFStringRef Title() const { return mTitle; }
    void PaneSize(unsigned long& width, unsigned long& height);
    // Sets <bundle identifier>.Initialized = 1 in the print-settings ticket; 1 without one.
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane, PMPrintSession session);
    // Committing: the job-ticket entry (-9, "*PrintFramePanel") saved to a job-ticket file.
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open() { return noErr; }
    OSStatus Close() { return noErr; }

private:
    bool mValid;
    CFStringRef mTitle;
};
