/*
 * Helpers shared by the panels. File-level statics hold a cached, retained panel bundle and a
 * custom title. Other helpers look up tickets and the PPD through the print session, check the
 * connection by device-URI scheme, centre and embed NIB controls in the dialog's user pane, and
 * install a help command handler. MyGetBundle fills the bundle cache that the title, contents URL
 * and plug-in shell use, and MyFreeBundle empties it.
 */
#include "PDE/PDEUtilities.h"

#include "Diagnostics.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds one retain of the bundle from its first successful lookup until MyFreeBundle; later
// identifiers are ignored while it is set.
CFBundleRef sBundle = nullptr;
CFStringRef sCustomTitle = nullptr;

OSStatus HelpCommandHandler(EventHandlerCallRef, EventRef event, void*)
{
    HICommand command{};
    // The command is read, but the handler returns eventNotHandledErr, so the event goes on to the
    // next handler.
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
    return eventNotHandledErr;
}

bool SchemeIs(PMPrintSession session, CFStringRef wanted)
{
    CFStringRef scheme = CopyPrinterConnectionType(session);
    if (!scheme) return false;
    bool same = CFStringCompare(scheme, wanted, 0) == kCFCompareEqualTo;
    CFRelease(scheme);
    return same;
}

SInt16 Half(SInt32 difference)
{
    // Negative differences clamp to 0: a 300-pixel pane around 400 pixels of content gives 0, not
    // -50.
    return SInt16(std::max<SInt32>(difference / 2, 0));
}

}  // namespace

CFBundleRef MyGetBundle(CFStringRef bundleID)
{
    if (!sBundle && bundleID) {
        sBundle = CFBundleGetBundleWithIdentifier(bundleID);
        if (sBundle) CFRetain(sBundle);
    }
    return sBundle;
}

void MyFreeBundle(CFStringRef)
{
    if (sBundle) CFRelease(sBundle);
    sBundle = nullptr;
}

CFStringRef MyGetCustomTitle(bool get, CFStringRef bundleID)
{
    // With get false, the cached title is released and null is returned; MyFreeTitle makes that
    // call.
    if (!get) {
        if (sCustomTitle) CFRelease(sCustomTitle);
        sCustomTitle = nullptr;
        return nullptr;
    }
    // The title is looked up once and kept; the key doubles as the text when the table lacks it.
    if (!sCustomTitle) {
        CFBundleRef bundle = MyGetBundle(bundleID);
        if (bundle)
            sCustomTitle = CFBundleCopyLocalizedString(bundle, CFSTR("String Desired "), CFSTR("String Desired "),
                                                       CFSTR("Localized File Resource Name"));
    }
    return sCustomTitle;
}

void MyFreeTitle(CFStringRef bundleID)
{
    MyGetCustomTitle(false, bundleID);
}

CFStringRef MyGetTitle()
{
    return nullptr;
}

OSStatus MyGetTicket(PMPrintSession session, CFStringRef key, PMTicketRef* ticket)
{
    *ticket = nullptr;
    CFTypeRef data = nullptr;
    OSStatus status = PMSessionGetDataFromSession(session, key, &data);
    if (status != noErr) return status;
    SInt32 handle = 0;
    // The session value must be a CFNumber holding an SInt32 handle; otherwise kPMInvalidValue is
    // returned with *ticket still null.
    if (!data || CFGetTypeID(data) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle))
        return kPMInvalidValue;
    *ticket = PMTicketRefFromHandle(handle);
    return noErr;
}

OSStatus GetPPDFile(PMPrintSession session, CFURLRef& url, FSRef& ref)
{
    url = nullptr;
    PMPrinter printer = nullptr;
    OSStatus status = PMSessionGetCurrentPrinter(session, &printer);
    if (status != noErr) return status;
    status = PMPrinterCopyDescriptionURL(printer, kPMPPDDescriptionType, &url);
    if (status != noErr) return status;
    // On success, url is a new reference from PMPrinterCopyDescriptionURL for the caller to
    // release.
    return CFURLGetFSRef(url, &ref) ? OSStatus(noErr) : OSStatus(fnfErr);
}

CFURLRef CreatePDEContentsURL(CFStringRef bundleID)
{
    CFBundleRef bundle = MyGetBundle(bundleID);
    if (!bundle) return nullptr;
    CFURLRef bundleURL = CFBundleCopyBundleURL(bundle);
    if (!bundleURL) return nullptr;
    CFURLRef contents = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, bundleURL, CFSTR("Contents"), true);
    CFRelease(bundleURL);
    return contents;
}

CFStringRef GetCurrentPrinterName(PMPrintSession session)
{
    PMPrinter printer = nullptr;
    if (PMSessionGetCurrentPrinter(session, &printer) != noErr || !printer) return nullptr;
    // PMPrinterGetName is a Get call, so the name is not retained for the caller.
    return PMPrinterGetName(printer);
}

CFStringRef CopyPrinterConnectionType(PMPrintSession session)
{
    PMPrinter printer = nullptr;
    CFURLRef uri = nullptr;
    if (PMSessionGetCurrentPrinter(session, &printer) != noErr || !printer ||
        PMPrinterCopyDeviceURI(printer, &uri) != noErr || !uri)
        return nullptr;
    // The scheme ("usb", "pap" or "ipp" for the checks below) is copied before the URI is
    // released.
    CFStringRef scheme = CFURLCopyScheme(uri);
    CFRelease(uri);
    return scheme;
}

bool isUSBPrinterConnection(PMPrintSession session)
{
    return SchemeIs(session, CFSTR("usb"));
}

bool isAppleTalkPrinterConnection(PMPrintSession session)
{
    return SchemeIs(session, CFSTR("pap"));
}

bool isIPPrinterConnection(PMPrintSession session)
{
    return SchemeIs(session, CFSTR("ipp"));
}

OSStatus MyEmbedControl(WindowRef window, ControlRef parentPane, ControlRef control, ControlRef* embedded)
{
    *embedded = nullptr;
    Rect content{}, pane{}, bounds{};
    GetWindowBounds(window, kWindowContentRgn, &content);
    GetControlBounds(parentPane, &pane);
    GetControlBounds(control, &bounds);
    // The offsets centre the content inside the pane: a pane at left 10, 400 wide, with content
    // 300 wide gives 10 + 50 = 60, so a control at left 5 moves to 65.
    SInt32 dh = pane.left + Half((pane.right - pane.left) - (content.right - content.left));
    SInt32 dv = pane.top + Half((pane.bottom - pane.top) - (content.bottom - content.top));
    MoveControl(control, SInt16(bounds.left + dh), SInt16(bounds.top + dv));
    // The control is shown and moved before embedding; *embedded is set only when both calls
    // succeed.
    OSStatus status = SetControlVisibility(control, true, false);
    if (status == noErr) status = EmbedControl(control, parentPane);
    if (status == noErr) *embedded = control;
    return status;
}

OSStatus MyEmbedControl(WindowRef window, ControlRef parentPane, const ControlID& id, ControlRef* embedded)
{
    *embedded = nullptr;
    ControlRef control = nullptr;
    OSStatus status = GetControlByID(window, &id, &control);
    return status == noErr ? MyEmbedControl(window, parentPane, control, embedded) : status;
}

void MyReleaseContext(void* context)
{
    if (context) DisposePtr(static_cast<Ptr>(context));
}

OSStatus MyInstallHelpEventHandler(WindowRef window, EventHandlerRef* handler, EventHandlerUPP* upp)
{
    static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
    *upp = NewEventHandlerUPP(HelpCommandHandler);
    // Handles only command-process events on the window; the UPP is kept through upp for
    // MyRemoveHelpEventHandler to dispose of.
    OSStatus status = InstallWindowEventHandler(window, *upp, 1, &kCommand, nullptr, handler);
    MyDebugMessage("InstallEventHandler", int(status));
    return status;
}

OSStatus MyRemoveHelpEventHandler(EventHandlerRef* handler, EventHandlerUPP* upp)
{
    // A null handler means nothing is installed, so the UPP is left alone.
    if (!*handler) return noErr;
    OSStatus status = RemoveEventHandler(*handler);
    MyDebugMessage("Removing event handler", 0);
    DisposeEventHandlerUPP(*upp);
    *handler = nullptr;
    *upp = nullptr;
    return status;
}

unsigned long GetLocalizedString(CFStringRef key, char* buffer, unsigned long size)
{
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    CFStringRef text = CFBundleCopyLocalizedString(CFBundleGetMainBundle(), key, key, nullptr);
    if (!text) return 0;
    const char* direct = CFStringGetCStringPtr(text, CFStringGetSystemEncoding());
    // Only the direct-pointer path fills the buffer; when the encoding gives no pointer or the
    // text is too long, the buffer stays empty and 0 is returned.
    if (direct && std::strlen(direct) < size) std::memcpy(buffer, direct, std::strlen(direct) + 1);
    CFRelease(text);
    return std::strlen(buffer);
}
