/*
 * Locates a settings property list, either at the path an environment variable gives or in a
 * bundle's resources, reads it whole under a byte limit and keeps its top-level dictionary. The
 * constructor does all the work: it picks the path and the display name, then Read fills either
 * mSettings or mProblem, never both. A refusal is kept as text rather than thrown, so callers
 * check Settings() and Problem() after construction. The destructor releases the one dictionary
 * reference the object owns.
 */
#include "PDE/SettingsFile.h"

#include <Platform/WholeFile.h>

#include <climits>
#include <cstdlib>
#include <string.h>

namespace {

std::string SizeText(size_t bytes)
{
    // Whole megabytes print as MB and anything else as whole KB rounded down: a limit of 1048576
    // gives "1 MB", and 1572864 gives "1536 KB".
    constexpr size_t kMB = size_t(1) << 20;
    return bytes % kMB == 0 ? std::to_string(bytes / kMB) + " MB" : std::to_string(bytes >> 10) + " KB";
}

} // namespace

SettingsFile::SettingsFile(const char* variable, CFBundleRef bundle, const char* resource, const char* kind,
                           size_t limit)
    : mKind(kind)
{
    const char* named = std::getenv(variable);
    std::string path;
    // An empty variable counts as unset, so the bundle's file is used instead.
    if (named && *named) {
        path = named;
        mName = path + " (" + variable + ")";
    } else {
        path = BundlePath(bundle, resource);
        mName = path;
    }
    // With no path, mName stays empty and Chosen() is false. A path the variable names is always
    // read, even one that does not exist, so its problem is reported.
    if (!path.empty()) Read(path, limit);
}

SettingsFile::~SettingsFile()
{
    if (mSettings) CFRelease(mSettings);
}

std::string SettingsFile::NotA(const std::string& why) const
{
    return "not a " + mKind + " (" + why + ")";
}

std::string SettingsFile::BundlePath(CFBundleRef bundle, const char* resource)
{
    CFStringRef name =
        bundle ? CFStringCreateWithCString(kCFAllocatorDefault, resource, kCFStringEncodingASCII) : nullptr;
    // Only a resource of type plist is looked for. A null bundle, or a name that can't be made in
    // ASCII, gives no URL and so an empty path.
    CFURLRef url = name ? CFBundleCopyResourceURL(bundle, name, CFSTR("plist"), nullptr) : nullptr;
    if (name) CFRelease(name);
    if (!url) return {};
    char path[PATH_MAX];
    const Boolean found =
        CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(url);
    // The answer is also empty when the path does not fit in PATH_MAX bytes.
    return found ? path : std::string();
}

void SettingsFile::Read(const std::string& path, size_t limit)
{
    std::string bytes;
    // A FIFO or device is refused before it is opened: opening a FIFO waits for a writer.
    const platform::cf::WholeFileError problem = platform::cf::ReadWholeFile(path.c_str(), bytes, limit);
    if (problem == platform::cf::WholeFileError::TooLarge) {
        mProblem = "is larger than " + SizeText(limit) + ", the most a " + mKind + " may have";
        return;
    }
    if (problem != platform::cf::WholeFileError::None) {
        mProblem = platform::cf::WholeFileErrorText(problem);
        return;
    }
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                                  CFIndex(bytes.size()));
    // The file may hold secrets: this copy goes once the data has its own.
    explicit_bzero(bytes.data(), bytes.size());
    CFPropertyListRef list = data ? CFPropertyListCreateWithData(kCFAllocatorDefault, data,
                                                                 kCFPropertyListImmutable, nullptr, nullptr)
                                  : nullptr;
    if (data) CFRelease(data);
    if (!list) {
        mProblem = NotA("not a property list");
    } else if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
        // Any other top-level type is released here. A kept dictionary is owned by mSettings and
        // released by the destructor.
        CFRelease(list);
        mProblem = NotA("not a dictionary");
    } else {
        mSettings = static_cast<CFDictionaryRef>(list);
    }
}
