/*
 * Drives one print-dialog panel bundle through the calls a print dialog makes. load opens the
 * bundle, checks for a factory of the PDE plug-in type, loads the executable, makes an instance
 * and queries its PDE interface; prologue retains that interface and gets the context that
 * initialize, open, close, sync and summary pass back to it. Those later methods use mInterface
 * unchecked, so they need a successful load first. unload undoes the steps in reverse, and the
 * destructor runs it too.
 */
#include "Panel.h"

#include <Platform/BundleRegistry.h>

namespace pdehost {

namespace {

// Strips trailing slashes, the folder part and a final ".plugin": "/a/b/Foo.plugin/" gives "Foo".
// A name that is exactly ".plugin" keeps it; with no slash, find_last_of gives npos, whose +1
// wraps to 0 and keeps the whole name.
std::string BundleName(const std::string& path)
{
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    name = name.substr(name.find_last_of('/') + 1);
    const std::string suffix = ".plugin";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

}  // namespace

bool Panel::load(const std::string& bundlePath, std::string& error)
{
    mPath = bundlePath;
    mName = BundleName(bundlePath);
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bundlePath.data()), CFIndex(bundlePath.size()), true));
    mBundle = CFRef<CFBundleRef>(url ? CFBundleCreate(kCFAllocatorDefault, url.get()) : nullptr);
    CFBundleRef bundle = mBundle.get();
    if (!bundle) {
        error = bundlePath + ": not a bundle";
        return false;
    }
    mBundleID = Utf8(CFBundleGetIdentifier(bundle));
    CFRef<CFUUIDRef> pdeType(CFUUIDCreateFromString(kCFAllocatorDefault, kPDEPlugInTypeIDStr));
    CFRef<CFArrayRef> factories(CFPlugInFindFactoriesForPlugInTypeInPlugIn(pdeType.get(), bundle));
    // Checked before the executable is loaded, so a bundle without the factory entry is turned
    // down without running any of its code.
    if (!factories || CFArrayGetCount(factories.get()) == 0) {
        error = bundlePath + ": its Info.plist lists no print-dialog panel factory under CFPlugInTypes";
        return false;
    }
    CFErrorRef loadErrorRef = nullptr;
    if (!CFBundleLoadExecutableAndReturnError(bundle, &loadErrorRef)) {
        CFRef<CFErrorRef> loadError(loadErrorRef);
        CFRef<CFStringRef> description(loadError ? CFErrorCopyDescription(loadError.get()) : nullptr);
        error = bundlePath + ": can't load its executable: " + Utf8(description.get());
        return false;
    }
    // Only the first listed factory is used. CFArrayGetValueAtIndex hands out no reference, so the
    // ID is held through Retained to outlive the factories array; liveInstances counts by it.
    mFactoryID = CFRef<CFUUIDRef>::Retained(static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories.get(), 0)));
    mInstance = static_cast<IUnknownVTbl**>(CFPlugInInstanceCreate(kCFAllocatorDefault, mFactoryID.get(), pdeType.get()));
    if (!mInstance) {
        error = bundlePath + ": its factory made no instance";
        return false;
    }
    void* unknown = nullptr;
    // The IUnknown reference this query adds is released at once; it only proves that the instance
    // answers.
    if ((*mInstance)->QueryInterface(mInstance, CFUUIDGetUUIDBytes(IUnknownUUID), &unknown) != S_OK || !unknown) {
        error = bundlePath + ": the instance does not answer IUnknown";
        return false;
    }
    (*static_cast<IUnknownVTbl**>(unknown))->Release(unknown);
    CFRef<CFUUIDRef> pdeInterface(CFUUIDCreateFromString(kCFAllocatorDefault, kDialogExtensionIntfIDStr));
    void* intf = nullptr;
    if ((*mInstance)->QueryInterface(mInstance, CFUUIDGetUUIDBytes(pdeInterface.get()), &intf) != S_OK || !intf) {
        error = bundlePath + ": the instance offers no PDE interface";
        return false;
    }
    // This QueryInterface reference is kept and given back by the last interface Release in
    // unload.
    mInterface = static_cast<PlugInIntf*>(intf);
    return true;
}

bool Panel::prologue(std::string& error)
{
    PlugInIntfVTable* table = mInterface->vtable;
    // mRetained is set before Prologue can fail, so unload pairs this Retain even when prologue
    // returns false.
    table->Retain(mInterface);
    mRetained = true;
    PMPlugInAPIVersion version{};
    table->GetAPIVersion(mInterface, &version);
    CFStringRef kind = nullptr, title = nullptr;
    OSStatus status = table->Prologue(&mContext, &mCreator, &kind, &title, &mWidth, &mHeight);
    CFRef<CFStringRef> ownedKind(kind);  // the dialog owns the kind; the panel keeps its title
    if (status != noErr || !mContext) {
        // Cleared so that unload does not Terminate a context that Prologue did not make.
        mContext = nullptr;
        error = mPath + ": Prologue answered " + std::to_string(status);
        return false;
    }
    mTitle = Utf8(title);
    return true;
}

void Panel::initialize(ControlRef userPane, PMPrintSession session)
{
    mUserPane = userPane;
    PMPDEFlags flags = 0;
    // The panel gets this object as its PMPDERef; the flags it returns are not read. The status is
    // only recorded, for declined() and the report.
    mInitializeStatus =
        mInterface->vtable->Initialize(mContext, &flags, reinterpret_cast<PMPDERef>(this), userPane, session);
    mInitialized = true;
}

OSStatus Panel::open()
{
    // The pane is shown before Open and hidden only after Close below, so the panel's Open and
    // Close both run while it is visible.
    SetControlVisibility(mUserPane, true, false);
    mOpen = true;
    return mInterface->vtable->Open(mContext);
}

OSStatus Panel::close()
{
    OSStatus status = mInterface->vtable->Close(mContext);
    SetControlVisibility(mUserPane, false, false);
    mOpen = false;
    return status;
}

OSStatus Panel::sync(PMPrintSession session, bool reinitialize)
{
    OSStatus status = mInterface->vtable->Sync(mContext, session, reinitialize);
    (reinitialize ? mReopenStatus : mSyncStatus) = status;
    return status;
}

std::vector<std::pair<std::string, std::string>> Panel::summary()
{
    CFArrayRef titleRef = nullptr, valueRef = nullptr;
    mInterface->vtable->GetSummaryText(mContext, &titleRef, &valueRef);
    CFRef<CFArrayRef> titles(titleRef), values(valueRef);  // the dialog owns both arrays
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!titles || !values) return pairs;
    // The arrays are paired by index; extra entries in the longer one are dropped, and an entry
    // that isn't a CFString becomes "".
    CFIndex count = std::min(CFArrayGetCount(titles.get()), CFArrayGetCount(values.get()));
    for (CFIndex i = 0; i < count; ++i) {
        auto text = [](CFTypeRef value) {
            return value && CFGetTypeID(value) == CFStringGetTypeID() ? Utf8(static_cast<CFStringRef>(value))
                                                                       : std::string();
        };
        pairs.emplace_back(text(CFArrayGetValueAtIndex(titles.get(), i)), text(CFArrayGetValueAtIndex(values.get(), i)));
    }
    return pairs;
}

void Panel::unload()
{
    if (mContext) {
        mInterface->vtable->Terminate(mContext, noErr);
        mContext = nullptr;
    }
    if (mInterface) {
        if (mRetained) {
            // Release takes the address of the interface pointer; giving it a copy's address
            // leaves mInterface untouched for the second Release below.
            PlugInIntf* retained = mInterface;
            mInterface->vtable->Release(&retained);
            mRetained = false;
        }
        mInterface->vtable->Release(&mInterface);
    }
    if (mInstance) {
        (*mInstance)->Release(mInstance);
        mInstance = nullptr;
    }
}

CFIndex Panel::liveInstances() const
{
    return mFactoryID ? platform::cf::PlugInInstanceCount(mFactoryID.get()) : 0;
}

bool Panel::hasLocalization(const std::string& language) const
{
    // The bundle looks for its strings in a folder of that name, never along a path.
    if (!mBundle || language.empty() || language.find('/') != std::string::npos) return false;
    // A language such as "fr" is looked up as the resource folder fr.lproj; no such folder gives
    // false.
    CFRef<CFURLRef> folder(
        CFBundleCopyResourceURL(mBundle.get(), MakeString(language).get(), CFSTR("lproj"), nullptr));
    return bool(folder);
}

}  // namespace pdehost
