/*
 * Holds one property list file. The constructors build an absolute file URL, and Load reads the
 * bytes with ReadData and parses them into mPropertyList. Save and SaveData write new bytes
 * through a temporary file renamed over the target. mData keeps the last bytes read or saved,
 * mError the last read or write error, and the destructor releases the URL, bytes and property
 * list.
 */
#include "PDE/PropertyListFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The CFURL error of a failed write: access refused, or anything else.
SInt32 WriteError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? kCFURLResourceAccessViolationError
                                                               : kCFURLUnknownError;
}

// Makes the folders above path that are missing.
void MakeParentFolders(const std::string& path)
{
    // Starts at 1 to skip a leading slash and stops at the last slash, so the file itself is never
    // made a folder. /a/b/c.plist makes /a and then /a/b, and mkdir errors such as an existing
    // folder are ignored.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
}

bool WriteAll(int fd, const UInt8* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        // A write interrupted by a signal is retried, and a partial write continues where it
        // stopped.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

// Writes the bytes to a new file beside path and renames it over path, so that path holds
// either the old or the new content whatever happens. 0 or a CFURL error code.
SInt32 ReplaceFile(const std::string& path, const UInt8* bytes, size_t length)
{
    // The process id and the counter give each attempt a distinct name, and O_EXCL refuses a name
    // already taken. After 100 collisions the save gives up.
    static std::atomic<unsigned> sCounter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(sCounter++);
        // O_NOFOLLOW refuses a symbolic link at the temporary name.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return WriteError(errno);
    }
    if (fd < 0)
        return kCFURLUnknownError;
    // A file that exists keeps its permissions.
    struct stat old;
    if (stat(path.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    SInt32 error = 0;
    // fsync runs before the rename, so the new bytes are on disk before they replace the old file.
    if (!WriteAll(fd, bytes, length) || fsync(fd) != 0)
        error = WriteError(errno);
    // close can still report a deferred write error, so its result is checked too.
    if (close(fd) != 0 && !error)
        error = WriteError(errno);
    if (!error && rename(temporary.c_str(), path.c_str()) != 0)
        error = WriteError(errno);
    // On any failure the temporary file is removed and path is left as it was.
    if (error)
        unlink(temporary.c_str());
    return error;
}

}  // namespace

// The absolute copy belongs to the object and is released in the destructor.
PropertyListFile::PropertyListFile(CFURLRef url, bool create, CFPropertyListMutabilityOptions options)
    : mURL(url ? CFURLCopyAbsoluteURL(url) : nullptr), mData(nullptr), mPropertyList(nullptr), mCreate(create),
      mValid(false), mError(0)
{
    Load(options);
}

PropertyListFile::PropertyListFile(CFURLRef url, bool create)
    : mURL(url ? CFURLCopyAbsoluteURL(url) : nullptr), mData(nullptr), mPropertyList(nullptr), mCreate(create),
      mValid(mURL != nullptr), mError(0)
{
    if (mValid)
        ReadData(mURL);
}

PropertyListFile::PropertyListFile(CFURLRef directory, CFStringRef name, bool create,
                                   CFPropertyListMutabilityOptions options)
    : mURL(directory && name ? CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, directory, name, false)
                             : nullptr),
      mData(nullptr), mPropertyList(nullptr), mCreate(create), mValid(false), mError(0)
{
    Load(options);
}

PropertyListFile::PropertyListFile(const char* path, bool create, CFPropertyListMutabilityOptions options)
    : mURL(nullptr), mData(nullptr), mPropertyList(nullptr), mCreate(create), mValid(false), mError(0)
{
    const char* home = std::getenv("HOME");
    // path is appended directly, so it must start with a slash to land below HOME.
    const std::string full = std::string(home ? home : "") + (path ? path : "");
    CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, full.c_str(), kCFStringEncodingUTF8);
    if (string) {
        mURL = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, string, kCFURLPOSIXPathStyle, false);
        CFRelease(string);
    }
    Load(options);
}

PropertyListFile::~PropertyListFile()
{
    // Only non-null references are released, because CFRelease must not be given null.
    for (CFTypeRef held : {CFTypeRef(mURL), CFTypeRef(mData), mPropertyList})
        if (held)
            CFRelease(held);
}

void PropertyListFile::Load(CFPropertyListMutabilityOptions options)
{
    // A missing file still leaves mValid true; only a URL that could not be made is invalid.
    mValid = mURL != nullptr;
    if (mValid)
        CreatePropertyListFromFile(mURL, options);
}

bool PropertyListFile::ReadData(CFURLRef url)
{
    if (mData)
        CFRelease(mData);
    mData = nullptr;
    // mError receives the read error, and mData stays null when nothing was read.
    return CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url, &mData, nullptr, nullptr, &mError);
}

bool PropertyListFile::CreatePropertyListFromFile(CFURLRef url, CFPropertyListMutabilityOptions options)
{
    if (mPropertyList)
        CFRelease(mPropertyList);
    mPropertyList = nullptr;
    if (!ReadData(url))
        return false;
    CFStringRef errorText = nullptr;
    // A parse failure leaves mPropertyList null, yet the method still answers true because the
    // bytes were read. The error text is only released.
    mPropertyList = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, mData, options, &errorText);
    if (errorText)
        CFRelease(errorText);
    return true;
}

bool PropertyListFile::Save(CFArrayRef array)
{
    // A null array, or a failed conversion, reaches SaveData as null and is reported as
    // memFullErr.
    CFDataRef data = array ? CFPropertyListCreateXMLData(kCFAllocatorDefault, array) : nullptr;
    const bool saved = SaveData(data);
    if (data)
        CFRelease(data);
    return saved;
}

bool PropertyListFile::SaveData(CFDataRef data)
{
    mError = 0;
    if (!data) {
        mError = memFullErr;
        return false;
    }
    // The data is retained before the old bytes are released, so passing the object's own mData
    // keeps it alive.
    CFRetain(data);
    if (mData)
        CFRelease(mData);
    mData = data;
    UInt8 path[4096];
    // Fails when the URL is null or its path cannot be written into the 4096-byte buffer.
    if (!mURL || !CFURLGetFileSystemRepresentation(mURL, true, path, sizeof path)) {
        mError = kCFURLImproperArgumentsError;
        return false;
    }
    const std::string file = reinterpret_cast<const char*>(path);
    if (mCreate)
        MakeParentFolders(file);
    // mData already holds the new bytes here, even if the write then fails.
    mError = ReplaceFile(file, CFDataGetBytePtr(mData), size_t(CFDataGetLength(mData)));
    return mError == 0;
}
