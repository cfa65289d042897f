/*
 * Gathers PostScript fragments, each a site number and its bytes, into one mutable array as
 * alternating entries, and Save writes that array as an XML property list to a new file in a
 * per-user folder, then stores the file's path in the session's print-settings ticket under mKey.
 * The folder is looked up by JobTicketFolderPath, opened and checked by OpenJobTicketFolder, and
 * described by JobTicketFolderProblem when it can't be used. CreateRandomFileName supplies a fresh
 * file name each save, and WriteFile creates the file exclusively without following links. The
 * ticket owned through the base class is not what Save writes to; the borrowed PrintSettingsTicket
 * is.
 */
#include "QalJobTicket.h"

#include "PPDObjects/PPDXControl.h"

#include <CoreServices/CoreServices.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Size of the stack buffer that Add tries before falling back to malloc.
constexpr SInt32 kStackBufferSize = 1024;
// The print filter, another user, passes through to the file it is named; nobody else lists it.
constexpr mode_t kFolderMode = 0711;

}  // namespace

QalJobTicket::QalJobTicket(PrintSettingsTicket* ticket, CFStringRef key)
    : JobTicket(kPMPrintSettingsTicket), mPrintSettingsTicket(ticket), mKey(nullptr), mEntryCount(0),
      mEntries(nullptr), mDirty(true)
{
    // The base constructor made an owned ticket of its own, but validity here depends only on the
    // arguments, the key copy and the entry list.
    mValid = false;
    mLastError = noErr;
    if (!ticket || !key) return;
    mKey = CFStringCreateCopy(kCFAllocatorDefault, key);
    mValid = Create() == noErr && mKey;
}

QalJobTicket::~QalJobTicket()
{
    if (mEntries) CFRelease(mEntries);
    if (mKey) CFRelease(mKey);
}

OSStatus QalJobTicket::Create()
{
    if (!mEntries) mEntries = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    return Result(mEntries ? noErr : memFullErr);
}

bool QalJobTicket::Add(PostScriptInjectionSite site, const unsigned char* bytes, unsigned long length)
{
    mLastError = noErr;
    // An empty fragment is accepted as a no-op; a null bytes pointer with a nonzero length makes
    // no data and fails below as memFullErr.
    if (!mEntries || length == 0) return true;
    int number = site;
    CFNumberRef siteNumber = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &number);
    CFDataRef data = bytes ? CFDataCreate(kCFAllocatorDefault, bytes, CFIndex(length)) : nullptr;
    bool added = siteNumber && data;
    if (added) {
        mDirty = true;
        // The array retains both values, so the releases below are balanced; two Adds leave four
        // values and an mEntryCount of 2.
        CFArrayAppendValue(mEntries, siteNumber);
        CFArrayAppendValue(mEntries, data);
        ++mEntryCount;
    } else {
        mLastError = memFullErr;
    }
    if (siteNumber) CFRelease(siteNumber);
    if (data) CFRelease(data);
    return added;
}

bool QalJobTicket::Add(PostScriptInjectionSite site, PPDXControl* control)
{
    if (!control) return false;
    // The first call with a null buffer answers the size needed, and the second fills the buffer;
    // for example 500 bytes fit on the stack while 3000 are allocated.
    SInt32 needed = control->PostScript(nullptr);
    if (needed <= 0) return true;
    unsigned char onStack[kStackBufferSize];
    unsigned char* buffer = needed <= kStackBufferSize ? onStack : static_cast<unsigned char*>(std::malloc(size_t(needed)));
    if (!buffer) {
        mLastError = memFullErr;
        return false;
    }
    SInt32 written = control->PostScript(buffer);
    bool added = Add(site, buffer, written > 0 ? static_cast<unsigned long>(written) : 0);
    if (buffer != onStack) std::free(buffer);
    return added;
}

OSStatus QalJobTicket::WriteFile(int folder, const char* name, CFDataRef xml)
{
    // The print filter runs as another user: it must read the file, nobody else may change it,
    // and an existing file or link at the name is never followed or reused.
    int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // An existing name answers dupFNErr; any other failure, including a link at the name refused
    // by O_NOFOLLOW, answers ioErr.
    if (fd < 0) return errno == EEXIST ? OSStatus(dupFNErr) : OSStatus(ioErr);
    // The creation mode is reduced by the umask, while fchmod sets 0644 exactly so the print
    // filter can read the file.
    bool written = fchmod(fd, 0644) == 0;
    const UInt8* bytes = CFDataGetBytePtr(xml);
    size_t left = size_t(CFDataGetLength(xml));
    while (written && left > 0) {
        ssize_t count = write(fd, bytes, left);
        // Interrupted writes are retried; a zero-byte write counts as failure so the loop can't
        // spin.
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) {
            bytes += count;
            left -= size_t(count);
        }
    }
    // A failing close also counts, since buffered data may be lost there.
    written = close(fd) == 0 && written;
    if (!written) unlinkat(folder, name, 0);
    return written ? OSStatus(noErr) : OSStatus(ioErr);
}

bool QalJobTicket::Save(CFStringRef clientID)
{
    if (!mPrintSettingsTicket) return false;
    if (!mDirty) return true;
    if (!clientID) return false;
    // With no entries, nothing is written and no path item is set.
    if (mEntryCount == 0) return true;
    mDirty = false;
    CFDataRef xml = mEntries ? CFPropertyListCreateXMLData(kCFAllocatorDefault, mEntries) : nullptr;
    if (!xml) {
        Result(memFullErr);
        return false;
    }
    OSStatus status = noErr;
    int folder = OpenJobTicketFolder(status);
    char name[256];
    // The name buffer holds 256 bytes, the size CreateRandomFileName writes at most.
    CFStringRef leaf = folder >= 0 ? CreateRandomFileName(kJobTicketFilePrefix, name) : nullptr;
    if (folder >= 0 && !leaf) status = memFullErr;
    if (leaf) status = WriteFile(folder, name, xml);
    CFStringRef path = nullptr;
    if (status == noErr) {
        // The path stored is built from the folder path, not from the opened descriptor, so the
        // print filter can open it by name.
        std::string text = JobTicketFolderPath() + "/" + name;
        path = CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
        status = path ? mPrintSettingsTicket->Set(clientID, mKey, path, kPMUnlocked) : OSStatus(memFullErr);
    }
    Result(status);
    if (path) CFRelease(path);
    if (leaf) CFRelease(leaf);
    if (folder >= 0) close(folder);
    CFRelease(xml);
    return status == noErr;
}

bool QalJobTicket::Invalidate(CFStringRef)
{
    // The client identifier is ignored; the Release status goes to LastError, but the answer is
    // always true.
    if (mKey && mPrintSettingsTicket) Result(mPrintSettingsTicket->Release(mKey));
    return true;
}

OSStatus QalJobTicket::EnforceCopiesLimit(CFStringRef clientID, SInt32 copies)
{
    if (!mPrintSettingsTicket) return Result(kPMInvalidTicket);
    // Writes to the session's print-settings ticket, not to the ticket this object owns.
    return Result(mPrintSettingsTicket->Set(clientID, CFSTR("com.apple.print.PrintSettings.PMCopies"), copies,
                                            kPMUnlocked));
}

CFStringRef CreateRandomFileName(const char* prefix, char* path)
{
    CFUUIDRef uuid = CFUUIDCreate(kCFAllocatorDefault);
    CFStringRef uuidText = uuid ? CFUUIDCreateString(kCFAllocatorDefault, uuid) : nullptr;
    CFMutableStringRef name = uuidText ? CFStringCreateMutable(kCFAllocatorDefault, 0) : nullptr;
    if (name) {
        CFStringAppendCString(name, prefix ? prefix : "", kCFStringEncodingUTF8);
        CFStringAppend(name, uuidText);
        // When the text does not fit 256 bytes in UTF-8, path is emptied while the returned string
        // is still made.
        if (path && !CFStringGetCString(name, path, 256, kCFStringEncodingUTF8)) path[0] = '\0';
    }
    if (uuidText) CFRelease(uuidText);
    if (uuid) CFRelease(uuid);
    return name;
}

std::string JobTicketFolderPath()
{
    // Not TMPDIR: a per-user TMPDIR is often private, and the print filter could not reach the file.
    const char* variable = std::getenv(kJobTicketBaseVariable);
    // A relative base answers an empty path, which callers treat as no folder.
    if (variable && variable[0] && variable[0] != '/') return {};
    std::string base = variable && variable[0] ? variable : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Trailing slashes are stripped, and a base of "/" is emptied so the result does not start
    // with "//".
    if (base == "/") base.clear();
    return base + "/Korvo." + std::to_string(geteuid());
}

int OpenJobTicketFolder(OSStatus& status)
{
    status = dirNFErr;
    std::string path = JobTicketFolderPath();
    if (path.empty()) return -1;
    size_t slash = path.rfind('/');
    // A slash at index 0 means the folder sits directly under the root.
    std::string base = slash == 0 ? "/" : path.substr(0, slash);
    std::string name = path.substr(slash + 1);
    int baseFd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) return -1;
    // Creation may fail because the folder exists; that case is judged by the checks below.
    bool made = mkdirat(baseFd, name.c_str(), kFolderMode) == 0;
    // Never through a link: whoever placed one could read or swap the files.
    int fd = openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(baseFd);
    struct stat info;
    bool ours = fd >= 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
    // Only a folder made here is chmodded: a umask of 077 would leave 0700, which the print filter
    // can't pass through, while an existing folder with another mode is refused instead.
    if (ours && made) ours = fchmod(fd, kFolderMode) == 0 && fstat(fd, &info) == 0;  // the umask took bits
    // The comparison includes the setuid, setgid and sticky bits, so 01711 is refused too.
    if (!ours || (info.st_mode & 07777) != kFolderMode) {
        if (fd >= 0) close(fd);
        status = dupFNErr;
        return -1;
    }
    status = noErr;
    return fd;
}

std::string JobTicketFolderProblem()
{
    std::string path = JobTicketFolderPath();
    if (path.empty())
        return std::string(kJobTicketBaseVariable) + " \"" + std::getenv(kJobTicketBaseVariable) +
               "\" is not an absolute path";
    std::string base = path.substr(0, path.rfind('/'));
    if (base.empty()) base = "/";
    struct stat info;
    // The base is checked with stat, which follows links, and the folder with lstat below, so a
    // link at the folder itself is reported.
    if (stat(base.c_str(), &info) != 0) return "the job-ticket folder's base " + base + " is missing";
    if (!S_ISDIR(info.st_mode)) return "the job-ticket folder's base " + base + " is not a folder";
    if (lstat(path.c_str(), &info) != 0)
        return access(base.c_str(), W_OK | X_OK) == 0 ? std::string()
                                                       : "the job-ticket folder " + path + " can't be made in " + base;
    const std::string folder = "the job-ticket folder " + path;
    if (S_ISLNK(info.st_mode)) return folder + " is a link";
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
    if (info.st_uid != geteuid())
        return folder + " is not ours (its owner is user " + std::to_string(info.st_uid) + ")";
    if ((info.st_mode & 07777) != kFolderMode) {
        char modes[64];
        std::snprintf(modes, sizeof modes, " has mode %04o, not %04o", unsigned(info.st_mode & 07777),
                      unsigned(kFolderMode));
        return folder + modes;
    }
    return {};
}
