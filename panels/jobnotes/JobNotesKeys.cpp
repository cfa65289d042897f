#include "JobNotesKeys.h"

#include <Platform/WholeFile.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string.h>

namespace {

// A keys file is a few hundred bytes; anything much larger is not one.
constexpr size_t kMaxFileSize = 64 * 1024;

} // namespace

JobNotesKeys::JobNotesKeys() : mProblem("job-notes keys: none loaded") {}

JobNotesKeys::~JobNotesKeys()
{
    explicit_bzero(mNoteKeyTable, sizeof mNoteKeyTable);
    explicit_bzero(mNoteIV, sizeof mNoteIV);
    explicit_bzero(mTokenTransportKey, sizeof mTokenTransportKey);
}

JobNotesKeys JobNotesKeys::Failed(std::string problem)
{
    JobNotesKeys keys;
    keys.mProblem = std::move(problem);
    return keys;
}

JobNotesKeys JobNotesKeys::Load(CFBundleRef bundle)
{
    const char* chosen = std::getenv(kEnvironmentVariable);
    if (chosen && *chosen) return Told(Read(chosen, std::string(" (") + kEnvironmentVariable + ")"));
    if (!bundle) return Failed("job-notes keys: no bundle to read them from");
    CFURLRef url = CFBundleCopyResourceURL(bundle, CFSTR("JobNotesKeys"), CFSTR("plist"), nullptr);
    // The bundle ships none: an installer puts the controller's file there.
    if (!url) return Failed("job-notes keys: the bundle's resources hold no JobNotesKeys.plist");
    char path[PATH_MAX];
    Boolean found = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(url);
    if (!found) return Told(Failed("job-notes keys: the bundle's JobNotesKeys.plist has no usable path"));
    return Told(Read(path, ""));
}

JobNotesKeys JobNotesKeys::LoadFile(const char* path)
{
    if (!path || !*path) return Failed("job-notes keys: no settings file named");
    return Read(path, "");
}

JobNotesKeys JobNotesKeys::Read(const char* path, const std::string& setting)
{
    const std::string where = std::string("job-notes keys: ") + path + setting + ": ";
    std::string bytes;
    // A FIFO or device is refused before it is opened: opening a FIFO waits for a writer.
    platform::cf::WholeFileError problem = platform::cf::ReadWholeFile(path, bytes, kMaxFileSize);
    if (problem != platform::cf::WholeFileError::None)
        return Failed(where + platform::cf::WholeFileErrorText(problem));

    CFDataRef data =
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
    explicit_bzero(bytes.data(), bytes.size());
    CFPropertyListRef list = data ? CFPropertyListCreateWithData(kCFAllocatorDefault, data,
                                                                 kCFPropertyListImmutable, nullptr, nullptr)
                                  : nullptr;
    if (data) CFRelease(data);
    if (!list) return Failed(where + "not a key file (not a property list)");

    JobNotesKeys keys;
    if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
        keys.mProblem = where + "not a key file (not a dictionary)";
    } else {
        auto settings = static_cast<CFDictionaryRef>(list);
        keys.mValid = keys.ReadItem(settings, "NoteKeyTable", keys.mNoteKeyTable, kNoteKeyTableSize, where) &&
                      keys.ReadItem(settings, "NoteIV", keys.mNoteIV, kNoteIVSize, where) &&
                      keys.ReadItem(settings, "TokenTransportKey", keys.mTokenTransportKey,
                                    kTokenTransportKeySize, where);
        if (keys.mValid) keys.mProblem.clear();
    }
    CFRelease(list);
    if (!keys.mValid) return Failed(keys.mProblem); // no partial key material is kept
    return keys;
}

JobNotesKeys JobNotesKeys::Told(JobNotesKeys keys)
{
    if (!keys.mValid) std::fprintf(stderr, "%s\n", keys.mProblem.c_str());
    return keys;
}

bool JobNotesKeys::ReadItem(CFDictionaryRef settings, const char* name, unsigned char* into, size_t size,
                            const std::string& where)
{
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingASCII);
    const void* value = key ? CFDictionaryGetValue(settings, key) : nullptr;
    if (key) CFRelease(key);
    if (!value || CFGetTypeID(value) != CFDataGetTypeID() ||
        CFDataGetLength(static_cast<CFDataRef>(value)) != static_cast<CFIndex>(size)) {
        mProblem = where + "not a key file (it needs the data item \"" + name + "\" of " + std::to_string(size) +
                   " bytes)";
        return false;
    }
    std::memcpy(into, CFDataGetBytePtr(static_cast<CFDataRef>(value)), size);
    return true;
}
