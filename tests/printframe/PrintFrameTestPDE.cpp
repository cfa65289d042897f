/*
 * Test double that appends a line to the static sCalls for each entry the shell forwards, so tests
 * can check the order of calls. Setting sFailConstruction makes the constructor skip bundle setup
 * and stay invalid. Initialize keeps the parent user pane, and Open uses it to find the owning
 * window and log the top of its content bounds.
 */
#include "PrintFrameTestPDE.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"

bool PrintFrameTestPDE::sFailConstruction = false;
std::vector<std::string> PrintFrameTestPDE::sCalls;

PrintFrameTestPDE::PrintFrameTestPDE() : mValid(false), mTitle(nullptr), mParentUserPane(nullptr)
{
    sCalls.push_back("construct");
    CFBundleRef bundle = GetBundleRef();
    // "construct" is recorded even when construction fails, so a test still sees the attempt.
    if (sFailConstruction || !bundle) return;
    PDEBundle::InitBundle(bundle);
    mTitle = PDEBundle::GetLocalizedCFString(CFSTR("PDE Panel Title"));
    mValid = mTitle != nullptr;
}

PrintFrameTestPDE::~PrintFrameTestPDE()
{
    sCalls.push_back("destroy");
    if (mTitle) CFRelease(mTitle);
}

void PrintFrameTestPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 100;
}

OSStatus PrintFrameTestPDE::Initialize(PMPDEFlags* flags, PMPDERef, ControlRef parentUserPane, PMPrintSession)
{
    sCalls.push_back("Initialize");
    *flags = 0;
    mParentUserPane = parentUserPane;
    return noErr;
}

OSStatus PrintFrameTestPDE::Sync(PMPrintSession, Boolean reinitialize)
{
    sCalls.push_back(reinitialize ? "Sync 1" : "Sync 0");
    return noErr;
}

OSStatus PrintFrameTestPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    sCalls.push_back("Summary");
    *titles = nullptr;
    *values = nullptr;
    return noErr;
}

OSStatus PrintFrameTestPDE::Open()
{
    Rect content{};
    // Without a pane or owning window the rectangle stays zeroed, and Open logs top=0.
    WindowRef window = mParentUserPane ? GetControlOwner(mParentUserPane) : nullptr;
    if (window) GetWindowBounds(window, kWindowContentRgn, &content);
    sCalls.push_back("Open top=" + std::to_string(content.top));
    return noErr;
}

OSStatus PrintFrameTestPDE::Close()
{
    sCalls.push_back("Close");
    return noErr;
}
