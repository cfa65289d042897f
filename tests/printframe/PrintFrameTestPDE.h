// The panel-shaped PDE object that the frame's suites compile the plug-in shell with (identity
// PrintFrameTest, whose Open slides the dialog): it records every entry the shell forwards to it,
// and a test decides whether its construction fails.
#pragma once

#include <Carbon/Carbon.h>

#include <string>
#include <vector>

class PrintFrameTestPDE
{
public:
    PrintFrameTestPDE();
    virtual ~PrintFrameTestPDE();
    PrintFrameTestPDE(const PrintFrameTestPDE&) = delete;
    PrintFrameTestPDE& operator=(const PrintFrameTestPDE&) = delete;

    bool Valid() const { return mValid; }
    CFStringRef Title() const { return mTitle; }
    void PaneSize(unsigned long& width, unsigned long& height);
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane, PMPrintSession session);
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open();
    OSStatus Close();
    ControlRef ParentUserPane() const { return mParentUserPane; }

    // The next construction fails (Valid() false) when set.
    static bool sFailConstruction;
    // One line per call: "construct", "Initialize", "Sync 1", "Summary", "Open top=<content top>",
    // "Close", "destroy".
    static std::vector<std::string> sCalls;

private:
    bool mValid;
    CFStringRef mTitle;
    ControlRef mParentUserPane;
};
