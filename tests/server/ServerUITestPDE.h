// The PDE object of the server layer's test identity: the suites never load it as a panel; it
// exists because the plug-in shell compiled into them needs one.
#pragma once

#include <Carbon/Carbon.h>

class ServerUITestPDE
{
public:
    ServerUITestPDE() = default;
    virtual ~ServerUITestPDE() = default;
    ServerUITestPDE(const ServerUITestPDE&) = delete;
    ServerUITestPDE& operator=(const ServerUITestPDE&) = delete;

    bool Valid() const { return false; }
    CFStringRef Title() const { return nullptr; }
    void PaneSize(unsigned long& width, unsigned long& height);
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane, PMPrintSession session);
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open() { return noErr; }
    OSStatus Close() { return noErr; }
};
