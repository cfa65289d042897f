#include "JobNotesKeys.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A keys file is a few hundred bytes; anything much larger is not one.
constexpr off_t kMaxFileSize = 64 * 1024;

// The whole file, or false with a problem text.
bool ReadWholeFile(const char* path, std::vector<UInt8>& bytes, std::string& problem)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string("job-notes keys: cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    bool ok =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kMaxFileSize;
    if (!ok) {
        problem = std::string("job-notes keys: ") + path + " is not a settings file";
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (ok && got < bytes.size()) {
            ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) got += static_cast<size_t>(n);
        }
        if (!ok) problem = std::string("job-notes keys: cannot read ") + path;
    }
    close(fd);
    return ok;
}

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
    if (chosen && *chosen) return LoadFile(chosen);
    if (!bundle) return Failed("job-notes keys: no bundle to read them from");
    CFURLRef url = CFBundleCopyResourceURL(bundle, CFSTR("JobNotesKeys"), CFSTR("plist"), nullptr);
    if (!url) return Failed("job-notes keys: the bundle's resources hold no JobNotesKeys.plist");
    char path[PATH_MAX];
    Boolean found = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(url);
    if (!found) return Failed("job-notes keys: the bundle's JobNotesKeys.plist has no usable path");
    return LoadFile(path);
}

JobNotesKeys JobNotesKeys::LoadFile(const char* path)
{
    if (!path || !*path) return Failed("job-notes keys: no settings file named");
    std::vector<UInt8> bytes;
    std::string problem;
    if (!ReadWholeFile(path, bytes, problem)) return Failed(std::move(problem));

    CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size()));
    explicit_bzero(bytes.data(), bytes.size());
    CFPropertyListRef list = data ? CFPropertyListCreateWithData(kCFAllocatorDefault, data,
                                                                 kCFPropertyListImmutable, nullptr, nullptr)
                                  : nullptr;
    if (data) CFRelease(data);
    if (!list) return Failed(std::string("job-notes keys: ") + path + " is not a property list");

    JobNotesKeys keys;
    if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
        keys.mProblem = std::string("job-notes keys: ") + path + " does not hold a dictionary";
    } else {
        auto settings = static_cast<CFDictionaryRef>(list);
        keys.mValid = keys.ReadItem(settings, "NoteKeyTable", keys.mNoteKeyTable, kNoteKeyTableSize, path) &&
                      keys.ReadItem(settings, "NoteIV", keys.mNoteIV, kNoteIVSize, path) &&
                      keys.ReadItem(settings, "TokenTransportKey", keys.mTokenTransportKey,
                                    kTokenTransportKeySize, path);
        if (keys.mValid) keys.mProblem.clear();
    }
    CFRelease(list);
    if (!keys.mValid) return Failed(keys.mProblem); // no partial key material is kept
    return keys;
}

bool JobNotesKeys::ReadItem(CFDictionaryRef settings, const char* name, unsigned char* into, size_t size,
                            const char* path)
{
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingASCII);
    const void* value = key ? CFDictionaryGetValue(settings, key) : nullptr;
    if (key) CFRelease(key);
    if (!value || CFGetTypeID(value) != CFDataGetTypeID() ||
        CFDataGetLength(static_cast<CFDataRef>(value)) != static_cast<CFIndex>(size)) {
        mProblem = std::string("job-notes keys: ") + path + " needs the data item \"" + name + "\" of " +
                   std::to_string(size) + " bytes";
        return false;
    }
    std::memcpy(into, CFDataGetBytePtr(static_cast<CFDataRef>(value)), size);
    return true;
}
