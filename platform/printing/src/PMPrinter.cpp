// Printers: a name, a PPD file and a device URI.
#include "PrintCore/PMCore.h"

#include "Platform/CFRef.h"
#include "PMObjectBase.h"

using namespace platform::printing;
using platform::CFRef;

struct OpaquePMPrinter : PMObjectBase
{
    CFRef<CFStringRef> name;
    CFRef<CFURLRef> ppd;
    CFRef<CFURLRef> uri;
};

extern "C" {

// Copies the name and retains both URLs, either of which may be null. A null name answers
// kPMInvalidParameter with *printer left null. The printer starts with one reference, which
// PMRelease drops.
OSStatus PMPrinterCreate(CFStringRef name, CFURLRef ppdURL, CFURLRef deviceURI, PMPrinter* printer)
{
    if (!printer) return kPMInvalidParameter;
    *printer = nullptr;
    if (!name) return kPMInvalidParameter;
    auto created = new OpaquePMPrinter;
    created->name = CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, name));
    created->ppd = CFRef<CFURLRef>::Retained(ppdURL);
    created->uri = CFRef<CFURLRef>::Retained(deviceURI);
    *printer = created;
    return noErr;
}

// Borrowed: the printer keeps ownership of the string. A null printer answers null.
CFStringRef PMPrinterGetName(PMPrinter printer) { return printer ? printer->name.get() : nullptr; }

OSStatus PMPrinterCopyDescriptionURL(PMPrinter printer, CFStringRef descriptionType, CFURLRef* fileURL)
{
    if (!fileURL) return kPMInvalidParameter;
    *fileURL = nullptr;
    if (!printer) return kPMInvalidPrinter;
    // Only the PPD description type is answered, and only when the printer was created with a PPD
    // URL.
    if (!descriptionType || !CFEqual(descriptionType, kPMPPDDescriptionType) || !printer->ppd) return kPMKeyNotFound;
    *fileURL = CFRef<CFURLRef>::Retained(printer->ppd.get()).release();
    return noErr;
}

OSStatus PMPrinterCopyDeviceURI(PMPrinter printer, CFURLRef* deviceURI)
{
    if (!deviceURI) return kPMInvalidParameter;
    *deviceURI = nullptr;
    if (!printer) return kPMInvalidPrinter;
    if (!printer->uri) return kPMKeyNotFound;
    *deviceURI = CFRef<CFURLRef>::Retained(printer->uri.get()).release();
    return noErr;
}

}  // extern "C"
