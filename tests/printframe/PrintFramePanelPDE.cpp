/*
 * Panel object compiled into the test bundle: the constructor sets up the bundle helper and loads
 * the localized title, and Valid tells whether that title was found. Initialize writes a marker
 * item into the print-settings ticket. A committing Sync adds one job-ticket entry and saves it,
 * so the job ticket records the file's path. GetSummaryText answers one fixed title and value.
 */
#include "PrintFramePanelPDE.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "QalJobTicket.h"

#include <cstring>

PrintFramePanelPDE::PrintFramePanelPDE() : mValid(false), mTitle(nullptr)
{
    CFBundleRef bundle = GetBundleRef();
    // Without a bundle the object stays invalid and has no title to release.
    if (!bundle) return;
    PDEBundle::InitBundle(bundle);
    mTitle = PDEBundle::GetLocalizedCFString(CFSTR("PDE Panel Title"));
    mValid = mTitle != nullptr;
}

PrintFramePanelPDE::~PrintFramePanelPDE()
{
    if (mTitle) CFRelease(mTitle);
}

void PrintFramePanelPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 500;
    height = 100;
}

OSStatus PrintFramePanelPDE::Initialize(PMPDEFlags* flags, PMPDERef, ControlRef, PMPrintSession session)
{
    *flags = 0;
    PrintSettingsTicket ticket(session);
    // Answers 1 when the session has no print-settings ticket.
    if (!ticket.Valid()) return 1;
    CFMutableStringRef key = CreateClientIdentifier(CFSTR(".Initialized"));
    OSStatus status = ticket.Set(GetBundleID(), key, SInt32(1), kPMUnlocked);
    CFRelease(key);
    return status;
}

OSStatus PrintFramePanelPDE::Sync(PMPrintSession session, Boolean reinitialize)
{
    // A reinitializing Sync does nothing; only a commit writes the job ticket.
    if (reinitialize) return noErr;
    PrintSettingsTicket ticket(session);
    CFStringRef key = CreatePostscriptDataFileKey();
    QalJobTicket jobTicket(&ticket, key);
    CFRelease(key);
    const char* keyword = "*PrintFramePanel";
    if (!jobTicket.Add(-9, reinterpret_cast<const unsigned char*>(keyword), std::strlen(keyword)) ||
        !jobTicket.Save(GetBundleID()))
        return jobTicket.LastError() ? jobTicket.LastError() : OSStatus(paramErr);
    return noErr;
}

OSStatus PrintFramePanelPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    const void* title = CFSTR("Frame Panel");
    const void* value = CFSTR("ready");
    *titles = CFArrayCreate(kCFAllocatorDefault, &title, 1, &kCFTypeArrayCallBacks);
    *values = CFArrayCreate(kCFAllocatorDefault, &value, 1, &kCFTypeArrayCallBacks);
    return noErr;
}
