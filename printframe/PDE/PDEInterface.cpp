// The PDE plug-in shell (see PDEInterface.h). The factory makes a plug-in instance whose IUnknown
// hands out PDE interface objects; each object's table forwards the PDE entries to the panel's PDE
// object, which Prologue constructs and Terminate deletes.
#include "PDE/PDEInterface.h"

#include PDE_OBJECT_HEADER

#include "PDE/PDEIdentity.h"
#include "PDE/PDEUtilities.h"

#include <cstdlib>
#include <new>

using PDEObject = PDE_OBJECT_CLASS;
// Checked at compile time, so a panel class that lacks an entry the table forwards fails to build
// here rather than at the call.
static_assert(PDEObjectClass<PDEObject>, "the panel's PDE object class lacks what the shell calls");

IBNibRef gPluginNIB = nullptr;

namespace {

using PDEInterfaceTable = PlugInIntfVTable;

// The instance the factory hands out: its interface pointer points at its own table.
struct PlugInInstance
{
    // First member, so the instance's address is also an IUnknown interface pointer (a pointer to
    // a table pointer); it points at table, inside the same allocation.
    IUnknownVTbl* interface;
    IUnknownVTbl table;
    CFUUIDRef factoryID;
    UInt32 refCount;
};

// An interface object: the table pointer the dialog calls through, then the count.
struct PDEInterfaceObject
{
    // First member, so the PlugInIntf* handed to the dialog can be cast back to the whole object
    // to reach refCount.
    PlugInIntf header;
    UInt32 refCount;
};

PDEInterfaceObject* InterfaceObject(PlugInIntf* object)
{
    return reinterpret_cast<PDEInterfaceObject*>(object);
}

PDEObject* Object(PMPDEContext context)
{
    return reinterpret_cast<PDEObject*>(context);
}

ULONG PlugInAddRef(void* thisPointer)
{
    auto* instance = static_cast<PlugInInstance*>(thisPointer);
    return instance ? ++instance->refCount : 0;
}

ULONG PlugInRelease(void* thisPointer)
{
    auto* instance = static_cast<PlugInInstance*>(thisPointer);
    if (!instance || instance->refCount == 0) return 0;
    // Only the release that takes the count from 1 to 0 tears down: the factory's instance count,
    // the factory ID copy, the memory and the bundle retain held by MyGetBundle.
    if (--instance->refCount != 0) return instance->refCount;
    if (instance->factoryID) {
        CFPlugInRemoveInstanceForFactory(instance->factoryID);
        CFRelease(instance->factoryID);
    }
    std::free(instance);
    MyFreeBundle(GetBundleID());
    return 0;
}

OSStatus PDERetain(PlugInIntf* object)
{
    // The count is raised first; the NIB is then opened only if no earlier retain opened it, so
    // repeated retains share one NIB.
    if (object) ++InterfaceObject(object)->refCount;
    if (gPluginNIB) return noErr;
    CFStringRef name = CreateNIBFileName();
    if (!name) return memFullErr;
    OSStatus status = CreateNibReferenceWithCFBundle(MyGetBundle(GetBundleID()), name, &gPluginNIB);
    // A failed open leaves the global null, so the next retain tries again.
    if (status != noErr) gPluginNIB = nullptr;
    CFRelease(name);
    return status;
}

OSStatus PDERelease(PlugInIntf** objectPtr)
{
    if (!objectPtr || !*objectPtr) return noErr;
    PDEInterfaceObject* object = InterfaceObject(*objectPtr);
    *objectPtr = nullptr;
    // At zero the shared NIB goes too, then the table and the object, which NewInterfaceObject
    // allocated separately with calloc and malloc.
    if (--object->refCount == 0) {
        if (gPluginNIB) {
            DisposeNibReference(gPluginNIB);
            gPluginNIB = nullptr;
        }
        std::free(object->header.vtable);
        std::free(object);
    }
    return noErr;
}

OSStatus PDEGetAPIVersion(PlugInIntf*, PMPlugInAPIVersion* version)
{
    if (version) *version = {1, 0, 1, 0};
    return noErr;
}

OSStatus PDEPrologue(PMPDEContext* context, OSType* creator, CFStringRef* kind, CFStringRef* title,
                     UInt32* maxWidth, UInt32* maxHeight)
{
    // nothrow turns an allocation failure into null, which joins the Valid check below: either way
    // the context is cleared and the dialog gets kPMInvalidPDEContext.
    PDEObject* object = new (std::nothrow) PDEObject;
    if (!object || !object->Valid()) {
        delete object;
        *context = nullptr;
        return kPMInvalidPDEContext;
    }
    *context = reinterpret_cast<PMPDEContext>(object);
    unsigned long width = 0, height = 0;
    object->PaneSize(width, height);
    *maxWidth = UInt32(width);
    *maxHeight = UInt32(height);
    *title = object->Title();
    *kind = CFStringCreateCopy(kCFAllocatorDefault, GetBundleID());
    unsigned long code = 0;
    GetCreatorID(code);
    *creator = OSType(code);
    return noErr;
}

OSStatus PDEInitialize(PMPDEContext context, PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane,
                       PMPrintSession printSession)
{
    if (!context || !Object(context)->Valid()) return kPMInvalidPDEContext;
    return Object(context)->Initialize(flags, ref, parentUserPane, printSession);
}

OSStatus PDESync(PMPDEContext context, PMPrintSession printSession, Boolean reinitialize)
{
    return context ? Object(context)->Sync(printSession, reinitialize) : kPMInvalidPDEContext;
}

OSStatus PDEGetSummaryText(PMPDEContext context, CFArrayRef* titleArray, CFArrayRef* summaryArray)
{
    return context ? Object(context)->GetSummaryText(titleArray, summaryArray) : kPMInvalidPDEContext;
}

#if PDE_SLIDES_WINDOW
// Moves a print dialog that is not a sheet up in 4-pixel steps until its content's top is no more
// than 64 pixels from the top of the screen.
void SlideWindowUp(ControlRef parentUserPane)
{
    WindowRef window = parentUserPane ? GetControlOwner(parentUserPane) : nullptr;
    WindowRef parent = nullptr;
    if (!window || GetSheetWindowParent(window, &parent) == noErr) return;
    Rect content{};
    GetWindowBounds(window, kWindowContentRgn, &content);
    // Starts one pixel above the content's top and steps 4 pixels while above 60: a top of 200
    // moves through 199, 195 and so on down to 63.
    for (SInt32 top = content.top - 1; top > 60; top -= 4) MoveWindow(window, content.left, SInt16(top), false);
}
#endif

OSStatus PDEOpen(PMPDEContext context)
{
    if (!context) return kPMInvalidPDEContext;
#if PDE_SLIDES_WINDOW
    // The slide happens before the object's own Open, and only in builds with PDE_SLIDES_WINDOW.
    SlideWindowUp(Object(context)->ParentUserPane());
#endif
    return Object(context)->Open();
}

OSStatus PDEClose(PMPDEContext context)
{
    return context ? Object(context)->Close() : kPMInvalidPDEContext;
}

OSStatus PDETerminate(PMPDEContext context, OSStatus)
{
    if (!context) return kPMInvalidPDEContext;
    // Terminate is where Prologue's object is destroyed; the status argument is not consulted.
    delete Object(context);
    return noErr;
}

// A new interface object with its own table (count 1), or null when memory can't be had.
PlugInIntf* NewInterfaceObject()
{
    auto* object = static_cast<PDEInterfaceObject*>(std::malloc(sizeof(PDEInterfaceObject)));
    // The table is zero-filled, then overwritten with the ten entries in the order of
    // PlugInIntfVTable; if either allocation fails, both are freed.
    auto* table = static_cast<PDEInterfaceTable*>(std::calloc(1, sizeof(PDEInterfaceTable)));
    if (!object || !table) {
        std::free(object);
        std::free(table);
        return nullptr;
    }
    *table = {PDERetain,  PDERelease,        PDEGetAPIVersion, PDEPrologue, PDEInitialize,
              PDESync,    PDEGetSummaryText, PDEOpen,          PDEClose,    PDETerminate};
    object->header.vtable = table;
    object->refCount = 1;
    return &object->header;
}

HRESULT PlugInQueryInterface(void* thisPointer, REFIID iid, LPVOID* ppv)
{
    auto* instance = static_cast<PlugInInstance*>(thisPointer);
    CFUUIDRef requested = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, iid);
    CFUUIDRef pdeInterface = CFUUIDCreateFromString(kCFAllocatorDefault, kDialogExtensionIntfIDStr);
    HRESULT result = E_NOINTERFACE;
    *ppv = nullptr;
    // IUnknown answers with the instance itself after counting it; the PDE interface answers with
    // a new object each time, already at count 1, so each query gets its own table.
    if (requested && CFEqual(requested, IUnknownUUID)) {
        instance->interface->AddRef(instance);
        *ppv = instance;
        result = S_OK;
    } else if (requested && pdeInterface && CFEqual(requested, pdeInterface)) {
        *ppv = NewInterfaceObject();
        result = *ppv ? S_OK : E_OUTOFMEMORY;
    }
    // Both UUIDs are created per call and released on every path.
    if (requested) CFRelease(requested);
    if (pdeInterface) CFRelease(pdeInterface);
    return result;
}

// The first factory identifier that the bundle's CFPlugInTypes lists for the type, or null.
CFUUIDRef CopyFactoryForType(CFBundleRef bundle, CFUUIDRef typeID)
{
    // Each step checks the plist value's CF type, so a malformed CFPlugInTypes entry yields null
    // instead of a bad cast.
    CFTypeRef types = CFBundleGetValueForInfoDictionaryKey(bundle, kCFPlugInTypesKey);
    if (!types || CFGetTypeID(types) != CFDictionaryGetTypeID()) return nullptr;
    CFStringRef typeString = CFUUIDCreateString(kCFAllocatorDefault, typeID);
    if (!typeString) return nullptr;
    CFTypeRef factories = CFDictionaryGetValue(static_cast<CFDictionaryRef>(types), typeString);
    CFRelease(typeString);
    if (!factories || CFGetTypeID(factories) != CFArrayGetTypeID() ||
        CFArrayGetCount(static_cast<CFArrayRef>(factories)) == 0)
        return nullptr;
    CFTypeRef first = CFArrayGetValueAtIndex(static_cast<CFArrayRef>(factories), 0);
    if (!first || CFGetTypeID(first) != CFStringGetTypeID()) return nullptr;
    return CFUUIDCreateFromString(kCFAllocatorDefault, static_cast<CFStringRef>(first));
}

}  // namespace

extern "C" void* PDE_FACTORY_NAME(CFAllocatorRef, CFUUIDRef typeID)
{
    CFStringRef bundleID = CFStringCreateCopy(kCFAllocatorDefault, GetBundleID());
    CFBundleRef bundle = MyGetBundle(bundleID);
    // An instance is made only when the plist lists a factory for this type; the instance keeps
    // the factory ID copy, and PlugInRelease releases it.
    CFUUIDRef factoryID = bundle && typeID ? CopyFactoryForType(bundle, typeID) : nullptr;
    PlugInInstance* instance = nullptr;
    if (factoryID) {
        instance = static_cast<PlugInInstance*>(std::calloc(1, sizeof(PlugInInstance)));
        if (instance) {
            instance->interface = &instance->table;
            instance->table = {nullptr, PlugInQueryInterface, PlugInAddRef, PlugInRelease};
            instance->factoryID = factoryID;
            instance->refCount = 1;
            // Registering the instance with CF keeps the factory in use until PlugInRelease
            // removes it.
            CFPlugInAddInstanceForFactory(factoryID);
        } else {
            CFRelease(factoryID);
        }
    }
    // The temporary copy of the identifier is released; the bundle stays retained in MyGetBundle's
    // cache.
    if (bundleID) CFRelease(bundleID);
    return instance;
}
