// CFBundle: directory bundles, their Info.plist, resources, localized string tables and
// executables; the registry of every bundle the process has seen.
#include "CFObject.h"
#include "Encoding.h"
#include "Errors.h"
#include "PlugInRegistry.h"
#include "StringObject.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFPropertyList.h>
#include <Platform/BundleRegistry.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::cf {

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// True for anything that exists, folders included.
bool IsFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string Utf8(CFStringRef string) { return encoding::ToUtf8(TextOf(string)); }

CFStringRef NewString(const std::string& utf8) { return StringObject::Create(encoding::FromUtf8(utf8)); }

// The URL is +1; callers release it.
CFURLRef FileURL(const std::string& path, bool isDirectory)
{
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                   CFIndex(path.size()), isDirectory);
}

// A property-list file as a dictionary, or null.
CFDictionaryRef ReadDictionary(const std::string& path)
{
    CFURLRef url = FileURL(path, false);
    CFDataRef data = nullptr;
    SInt32 error = 0;
    // The error code is not looked at: any failure shows only as data staying null.
    CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, &error);
    CFRelease(url);
    if (!data) return nullptr;
    CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(data);
    // A list of any other type is released, so callers get a dictionary or null.
    if (list && CFGetTypeID(list) != CFDictionaryGetTypeID()) {
        CFRelease(list);
        list = nullptr;
    }
    return static_cast<CFDictionaryRef>(list);
}

// Stands in for a missing or unreadable Info.plist so that look-ups in mInfo never need a null
// check.
CFDictionaryRef EmptyDictionary()
{
    return CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                              &kCFTypeDictionaryValueCallBacks);
}

class BundleObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kBundleTypeID;

    // path: the bundle folder; executable: the executable's path when it is not in
    // Contents/MacOS (the host as a flat main bundle), else "".
    BundleObject(std::string path, std::string executable)
        : CFObject(kTypeID), mPath(std::move(path)),
          mContents(IsDirectory(mPath + "/Contents") ? mPath + "/Contents" : mPath)
    {
        makeImmortal();
        // Info.plist comes from Contents when that folder exists, else from the bundle folder
        // itself.
        mInfo = ReadDictionary(mContents + "/Info.plist");
        if (!mInfo) mInfo = EmptyDictionary();
        // An explicit executable wins; otherwise CFBundleExecutable names a file in
        // Contents/MacOS, and a missing or non-string value leaves no executable.
        if (!executable.empty()) {
            mExecutable = executable;
        } else if (const StringObject* name = As<StringObject>(CFDictionaryGetValue(mInfo, kCFBundleExecutableKey))) {
            mExecutable = mContents + "/MacOS/" + encoding::ToUtf8(name->chars());
        }
    }

    const std::string& path() const { return mPath; }
    std::string resources() const { return mContents + "/Resources"; }
    const std::string& executable() const { return mExecutable; }
    CFDictionaryRef info() const { return mInfo; }
    // Null when the key is missing or its value is not a string.
    CFStringRef identifier() const
    {
        CFTypeRef value = CFDictionaryGetValue(mInfo, kCFBundleIdentifierKey);
        return As<StringObject>(value) ? static_cast<CFStringRef>(value) : nullptr;
    }

    // The .lproj folders to search, most wanted first; looked for once per language, as the
    // tables in them are read once, so that a look-up per summary line costs no file-system call.
    std::vector<std::string> localizationFolders(const std::string& preferred)
    {
        // mLock guards both caches and mHandle.
        std::lock_guard guard(mLock);
        auto found = mFolders.find(preferred);
        if (found == mFolders.end()) found = mFolders.emplace(preferred, findLocalizationFolders(preferred)).first;
        return found->second;
    }

    // A string table by file path, read once.
    CFDictionaryRef table(const std::string& path)
    {
        std::lock_guard guard(mLock);
        auto found = mTables.find(path);
        if (found != mTables.end()) return found->second;
        // A missing or unreadable table is cached as null too, so it is not looked for again.
        CFDictionaryRef table = ReadDictionary(path);
        mTables.emplace(path, table);
        return table;
    }

    // Loads the executable once; answers the handle or null (with why).
    void* load(std::string& why)
    {
        std::lock_guard guard(mLock);
        // A failure is not cached: mHandle stays null and the next call tries again.
        if (!mHandle) {
            if (mExecutable.empty() || !IsFile(mExecutable)) {
                why = "the bundle " + mPath + " has no executable";
                return nullptr;
            }
            // dlopen with null answers the running program's own handle, so the host is never
            // opened a second time.
            mHandle = dlopen(IsHost() ? nullptr : mExecutable.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!mHandle) {
                const char* error = dlerror();
                why = error ? error : "dlopen failed for " + mExecutable;
                return nullptr;
            }
        }
        return mHandle;
    }

    // Identity: the registry makes one object per real path.
    bool equal(const CFObject& other) const override { return this == &other; }
    std::u16string description() const override
    {
        return describeAs("CFBundle") + u" " + encoding::FromUtf8(mPath);
    }

private:
    std::vector<std::string> findLocalizationFolders(const std::string& preferred) const
    {
        // Order is preferred, development region, then "en"; e.g. preferred "fr" and region "en"
        // give fr.lproj then en.lproj once, as duplicates are dropped. Empty names, names with
        // '/', and folders that don't exist are skipped.
        std::vector<std::string> languages{preferred};
        if (const StringObject* region = As<StringObject>(CFDictionaryGetValue(mInfo, kCFBundleDevelopmentRegionKey)))
            languages.push_back(encoding::ToUtf8(region->chars()));
        languages.push_back("en");
        std::vector<std::string> folders;
        for (const std::string& language : languages) {
            std::string folder = resources() + "/" + language + ".lproj";
            if (language.empty() || language.find('/') != std::string::npos) continue;
            if (std::find(folders.begin(), folders.end(), folder) == folders.end() && IsDirectory(folder))
                folders.push_back(folder);
        }
        return folders;
    }

    bool IsHost() const
    {
        char self[PATH_MAX];
        // readlink adds no NUL, hence the explicit length; a failure answers false.
        ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        return length > 0 && std::string(self, size_t(length)) == mExecutable;
    }

    const std::string mPath;
    const std::string mContents;
    std::string mExecutable;
    CFDictionaryRef mInfo = nullptr;
    std::mutex mLock;
    std::map<std::string, CFDictionaryRef> mTables;
    std::map<std::string, std::vector<std::string>> mFolders; // by preferred language
    void* mHandle = nullptr;
};

// The const_cast is needed because the caches and handle change inside a bundle that callers see
// as const.
BundleObject* Bundle(CFBundleRef bundle) { return const_cast<BundleObject*>(As<BundleObject>(bundle)); }

// lock guards every field below.
struct Registry
{
    std::mutex lock;
    std::map<std::string, BundleObject*> bundles;  // by real path
    BundleObject* main = nullptr;
    std::string mainPath;  // set by SetMainBundleURL
    std::string preferredLocalization = "en";
    OpenResourceFileHook openResourceFile = nullptr;
    CloseResourceFileHook closeResourceFile = nullptr;
};

Registry& TheRegistry()
{
    // Never freed, so the registry and every bundle pointer it has handed out stay valid to the
    // end of the process.
    static auto* registry = new Registry;  // bundles live for the whole process
    return *registry;
}

std::string RealPath(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    // "" when the path does not resolve, e.g. a missing folder.
    if (!real) return "";
    std::string result = real;
    std::free(real);
    return result;
}

// The bundle of the folder, made on first use; null when the folder does not exist.
BundleObject* BundleAt(const std::string& path, const std::string& executable)
{
    // Keyed by real path, so a link or another spelling of the same folder yields the same object.
    std::string real = RealPath(path);
    if (real.empty() || !IsDirectory(real)) return nullptr;
    Registry& registry = TheRegistry();
    BundleObject* bundle;
    bool created = false;
    {
        std::lock_guard guard(registry.lock);
        auto found = registry.bundles.find(real);
        if (found != registry.bundles.end()) {
            bundle = found->second;
        } else {
            bundle = new BundleObject(real, executable);
            registry.bundles.emplace(real, bundle);
            created = true;
        }
    }
    // Plug-in factories are registered after the lock is released, and only by the caller that
    // made the bundle, so once per bundle.
    if (created) RegisterPlugInFactories(ToRef<CFBundleRef>(bundle));
    return bundle;
}

std::string PathOf(CFURLRef url)
{
    char path[PATH_MAX];
    // Resolved against the base; "" when the URL has no file path or the path does not fit
    // PATH_MAX.
    if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path)) return "";
    return path;
}

// Answers the cached main bundle, else finds it: from SetMainBundleURL's path, or from the
// executable: /x/App/Contents/MacOS/app gives bundle /x/App; /usr/bin/tool gives a flat bundle
// /usr/bin whose executable is the tool itself.
BundleObject* MainBundle()
{
    Registry& registry = TheRegistry();
    std::string chosen;
    {
        std::lock_guard guard(registry.lock);
        if (registry.main) return registry.main;
        chosen = registry.mainPath;
    }
    BundleObject* bundle = nullptr;
    if (!chosen.empty()) {
        bundle = BundleAt(chosen, "");
    } else {
        char self[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        // If readlink fails, executable and folder are both "", and no bundle is found.
        std::string executable = length > 0 ? std::string(self, size_t(length)) : "";
        std::string folder = executable.substr(0, executable.rfind('/'));
        const std::string inside = "/Contents/MacOS";
        if (folder.ends_with(inside)) bundle = BundleAt(folder.substr(0, folder.size() - inside.size()), "");
        else if (!folder.empty()) bundle = BundleAt(folder, executable);
    }
    std::lock_guard guard(registry.lock);
    // Stored only when no other thread stored one first and mainPath has not changed since it was
    // read, so a search that a SetMainBundleURL overtook is not cached; a null result is never
    // cached, so the next call searches again.
    if (!registry.main && registry.mainPath == chosen) registry.main = bundle;
    return bundle;
}

std::string PreferredLocalization()
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    return registry.preferredLocalization;
}

}  // namespace

void SetMainBundleURL(CFURLRef url)
{
    // An unresolvable URL leaves the path "", which means the executable's own bundle.
    std::string path = url ? PathOf(url) : "";
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.mainPath = path;
    // Clearing the cached bundle makes the next MainBundle search again.
    registry.main = nullptr;
}

void SetPreferredLocalization(CFStringRef language)
{
    // Null goes back to "en"; folder caches are keyed by language, so a change takes effect
    // without clearing them.
    std::string text = language ? Utf8(language) : "en";
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.preferredLocalization = text;
}

// +1: a new string on each call.
CFStringRef CopyPreferredLocalization() { return NewString(PreferredLocalization()); }

void SetBundleResourceFileHooks(OpenResourceFileHook open, CloseResourceFileHook close)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.openResourceFile = open;
    registry.closeResourceFile = close;
}

}  // namespace platform::cf

using namespace platform::cf;

const CFStringRef kCFBundleInfoDictionaryVersionKey = CFSTR("CFBundleInfoDictionaryVersion");
const CFStringRef kCFBundleExecutableKey = CFSTR("CFBundleExecutable");
const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");
const CFStringRef kCFBundleDevelopmentRegionKey = CFSTR("CFBundleDevelopmentRegion");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");

CFTypeID CFBundleGetTypeID(void) { return kBundleTypeID; }

CFBundleRef CFBundleGetMainBundle(void) { return ToRef<CFBundleRef>(MainBundle()); }

// The main bundle is tried first, then every registered bundle in path order; only bundles already
// made can match.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID)
{
    if (!As<StringObject>(bundleID)) return nullptr;
    BundleObject* main = MainBundle();
    if (main && CFEqual(main->identifier(), bundleID)) return ToRef<CFBundleRef>(main);
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    for (auto& [path, bundle] : registry.bundles)
        if (CFEqual(bundle->identifier(), bundleID)) return ToRef<CFBundleRef>(bundle);
    return nullptr;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    std::string path = PathOf(bundleURL);
    return path.empty() ? nullptr : ToRef<CFBundleRef>(BundleAt(path, ""));
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    BundleObject* object = Bundle(bundle);
    return object ? FileURL(object->path(), true) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle)
{
    BundleObject* object = Bundle(bundle);
    return object && !object->executable().empty() ? FileURL(object->executable(), false) : nullptr;
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName)
{
    BundleObject* object = Bundle(bundle);
    if (!object || !As<StringObject>(resourceName)) return nullptr;
    std::string name = Utf8(resourceName);
    std::string type = resourceType ? Utf8(resourceType) : "";
    // One dot joins name and type: "icon" and "png" give "icon.png", and ".png" is not doubled.
    if (!type.empty()) name += type.starts_with(".") ? type : "." + type;
    // An empty subDirName is the same as none.
    std::string sub = subDirName && CFStringGetLength(subDirName) ? Utf8(subDirName) + "/" : "";
    std::vector<std::string> folders{object->resources()};
    for (const std::string& folder : object->localizationFolders(PreferredLocalization())) folders.push_back(folder);
    // Resources itself is searched before the .lproj folders; IsFile also matches a folder, which
    // is then answered as a directory URL.
    for (const std::string& folder : folders) {
        std::string path = folder + "/" + sub + name;
        if (IsFile(path)) return FileURL(path, IsDirectory(path));
    }
    return nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key)
{
    BundleObject* object = Bundle(bundle);
    // Borrowed from the Info dictionary; null for a null key.
    return object && key ? CFDictionaryGetValue(object->info(), key) : nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle)
{
    BundleObject* object = Bundle(bundle);
    return object ? object->identifier() : nullptr;
}

// Looks in "<table>.strings" (default Localizable) in each .lproj folder, then in Resources; the
// first string value wins, else value when not empty, else key. The answer is always a +1 copy,
// except null for a non-string key.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName)
{
    if (!As<StringObject>(key)) return nullptr;
    if (BundleObject* object = Bundle(bundle)) {
        std::string file =
            (tableName && CFStringGetLength(tableName) ? Utf8(tableName) : std::string("Localizable")) + ".strings";
        std::vector<std::string> folders = object->localizationFolders(PreferredLocalization());
        folders.push_back(object->resources());
        for (const std::string& folder : folders) {
            const void* text = CFDictionaryGetValue(object->table(folder + "/" + file), key);
            if (As<StringObject>(text)) return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(text));
        }
    }
    if (value && CFStringGetLength(value) > 0) return CFStringCreateCopy(nullptr, value);
    return CFStringCreateCopy(nullptr, key);
}

Boolean CFBundleLoadExecutableAndReturnError(CFBundleRef bundle, CFErrorRef* error)
{
    if (error) *error = nullptr;
    BundleObject* object = Bundle(bundle);
    // This reason stays when bundle is not a bundle; load replaces it on its own failures.
    std::string why = "not a bundle";
    if (object && object->load(why)) return true;
    if (error) *error = CreateError(kCFErrorDomainCocoa, 3587, why);
    return false;
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) { return CFBundleLoadExecutableAndReturnError(bundle, nullptr); }

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName)
{
    BundleObject* object = Bundle(bundle);
    std::string why;
    void* handle = object && As<StringObject>(functionName) ? object->load(why) : nullptr;
    // Loads the executable on demand; for the host the handle covers the whole program's symbols.
    return handle ? dlsym(handle, Utf8(functionName).c_str()) : nullptr;
}

CFBundleRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle)
{
    BundleObject* object = Bundle(bundle);
    Registry& registry = TheRegistry();
    OpenResourceFileHook open;
    {
        std::lock_guard guard(registry.lock);
        open = registry.openResourceFile;
    }
    if (!object || !open || object->executable().empty()) return -1;
    std::string executable = object->executable();
    std::string name = executable.substr(executable.rfind('/') + 1);
    // The resource file is Resources/<executable name>.rsrc, e.g. .../MacOS/Foo gives
    // Resources/Foo.rsrc; no bundle, no hook or no executable gives -1.
    return open((object->resources() + "/" + name + ".rsrc").c_str());
}

void CFBundleCloseBundleResourceMap(CFBundleRef, CFBundleRefNum refNum)
{
    Registry& registry = TheRegistry();
    CloseResourceFileHook close;
    {
        std::lock_guard guard(registry.lock);
        close = registry.closeResourceFile;
    }
    // -1, the open's failure value, is never handed to the hook; the bundle argument is not used.
    if (close && refNum != -1) close(refNum);
}
