// File specifications carry the full path; the volume/directory/name triple is kept for the
// callers that store or show it. Parent directories get process-wide ids on first use. Open
// forks are file descriptors behind small reference numbers.
#include <CoreFoundation/CFURL.h>
#include <CoreServices/Files.h>

#include "../../cf/src/Encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reference numbers run from 1 to 16383, and ForkTable::Add hands out the lowest free one, so a
// number freed by FSClose is reused by the next open.
const SInt16 kFirstForkRefNum = 1;
const SInt16 kLastForkRefNum = 16383;

// Gives each parent-folder path a fixed id the first time it is asked for and maps ids back to
// paths. Ids are never released, so the table grows with each distinct folder seen.
class DirectoryIds
{
public:
    // The root always answers fsRtDirID without taking the lock or being stored. Other paths get
    // ids in order of first use: "/a" gets 16, then "/b" gets 17, and "/a" asked again gets 16.
    SInt32 IdOf(const std::string& path)
    {
        if (path == "/")
            return fsRtDirID;
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mIds.find(path);
        if (found != mIds.end())
            return found->second;
        // The id is kFirstId plus the number of stored paths, which keeps mPaths indexed by id -
        // kFirstId.
        const SInt32 id = kFirstId + SInt32(mPaths.size());
        mPaths.push_back(path);
        mIds.emplace(path, id);
        return id;
    }
    // Answers false for ids below kFirstId other than the root, and for ids not handed out yet;
    // FSMakeFSSpec turns that into dirNFErr.
    bool PathOf(SInt32 id, std::string& path)
    {
        if (id == fsRtDirID) {
            path = "/";
            return true;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        // The subtraction is only cast to size_t once id >= kFirstId is known, so a negative id
        // can't wrap into a huge index.
        if (id < kFirstId || size_t(id - kFirstId) >= mPaths.size())
            return false;
        path = mPaths[size_t(id - kFirstId)];
        return true;
    }

private:
    static const SInt32 kFirstId = 16;
    std::mutex mMutex;
    std::map<std::string, SInt32> mIds;
    std::vector<std::string> mPaths;
};

DirectoryIds& Directories()
{
    static auto* ids = new DirectoryIds;  // never destroyed: late calls at exit still find it
    return *ids;
}

// The permission is the one recorded at open, which BeginTransfer compares to refuse reads or
// writes.
struct Fork
{
    int fd;
    SInt8 permission;
};

// Look-ups copy the Fork out under the mutex, so callers use the descriptor after the lock is
// released.
class ForkTable
{
public:
    // Scans upward from 1. With every number taken it answers tmfoErr, leaves refNum untouched,
    // and the caller closes the descriptor.
    OSErr Add(int fd, SInt8 permission, SInt16* refNum)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (SInt16 n = kFirstForkRefNum; n <= kLastForkRefNum; ++n)
            if (mForks.find(n) == mForks.end()) {
                mForks[n] = Fork{fd, permission};
                *refNum = n;
                return noErr;
            }
        return tmfoErr;
    }
    bool Get(SInt16 refNum, Fork& fork)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mForks.find(refNum);
        if (found == mForks.end())
            return false;
        fork = found->second;
        return true;
    }
    // The fork is copied out before erasing so FSClose can close its descriptor; closing the same
    // number twice finds nothing and answers rfNumErr.
    bool Remove(SInt16 refNum, Fork& fork)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mForks.find(refNum);
        if (found == mForks.end())
            return false;
        fork = found->second;
        mForks.erase(found);
        return true;
    }

private:
    std::mutex mMutex;
    std::map<SInt16, Fork> mForks;
};

ForkTable& Forks()
{
    static auto* table = new ForkTable;
    return *table;
}

// Any errno not listed becomes ioErr.
OSErr ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: return dupFNErr;
    case EACCES:
    case EPERM:
    case EROFS: return permErr;
    case ENAMETOOLONG: return bdNamErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    default: return ioErr;
    }
}

// Expects a path without trailing slashes: "/a/b" gives "/a", "/a" gives "/" (slash at 0), and a
// string with no slash also gives "/".
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// "/a/b" gives "b"; "/" gives an empty name; a string without a slash comes back whole, since npos
// + 1 is 0.
std::string LastComponent(const std::string& path)
{
    return path == "/" ? "" : path.substr(path.rfind('/') + 1);
}

// Fails when the path plus its terminator would not fit in 4096 bytes; the terminator is copied
// too.
bool CopyPath(const std::string& path, char (&out)[4096])
{
    if (path.size() >= sizeof out)
        return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

// An absolute path without trailing slashes; relative paths are taken from the current folder.
bool Absolute(std::string path, std::string& out)
{
    // A relative path is joined to the current folder ("x" in "/home" becomes "/home/x"); an empty
    // path becomes the current folder itself.
    if (path.empty() || path[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        path = std::string(cwd) + (path.empty() ? "" : "/" + path);
    }
    // "/a/" becomes "/a" while a lone "/" is kept. Components such as ".." stay as written.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    out = path;
    return true;
}

// Builds into a local so *spec changes only on success. The full path goes in path; name holds at
// most the first 63 bytes of the last component.
OSErr FillSpec(const std::string& path, FSSpec* spec)
{
    FSSpec made{};
    if (!CopyPath(path, made.path))
        return bdNamErr;
    made.vRefNum = kFSVolumeRefNum;
    // The root's parent id is 1; any other path registers its parent folder here on first use.
    made.parID = path == "/" ? 1 : Directories().IdOf(ParentOf(path));
    const std::string name = LastComponent(path);
    const size_t length = std::min<size_t>(name.size(), 63);
    made.name[0] = UInt8(length);
    std::memcpy(made.name + 1, name.data(), length);
    *spec = made;
    return noErr;
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Checks a read or write: its count and buffer, its fork, and that the fork was not opened with
// the one permission that refuses it. wanted gets the count asked for; *count becomes 0.
OSErr BeginTransfer(SInt16 refNum, SInt32* count, const void* buffer, SInt8 refusedPermission, OSErr refusal,
                    SInt32& wanted, Fork& fork)
{
    // A null buffer is allowed only with a zero count. *count is zeroed before the fork look-up,
    // so on rfNumErr or a refusal the caller sees nothing transferred.
    if (!count || *count < 0 || (!buffer && *count))
        return paramErr;
    wanted = *count;
    *count = 0;
    if (!Forks().Get(refNum, fork))
        return rfNumErr;
    return fork.permission == refusedPermission ? refusal : OSErr(noErr);
}

OSErr StatFile(const char* path, struct stat& info)
{
    return stat(path, &info) == 0 ? OSErr(noErr) : ErrorFromErrno(errno);
}

}  // namespace

extern "C" {

// The volume reference is ignored. A name starting with '/' is taken as a full path and dirID is
// not used; dirID 0 means the current folder. Example: dirID 16 standing for "/a" and name "b"
// give "/a/b".
OSErr FSMakeFSSpec(SInt16, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec)
{
    if (!spec)
        return paramErr;
    const std::string name = fileName ? std::string(reinterpret_cast<const char*>(fileName + 1), fileName[0]) : "";
    std::string path;
    if (!name.empty() && name[0] == '/') {
        path = name;
    } else {
        std::string directory;  // empty: the current folder
        if (dirID != 0 && !Directories().PathOf(dirID, directory))
            return dirNFErr;
        // An empty name with a folder gives the folder itself.
        path = directory.empty() ? name : name.empty() ? directory : directory + "/" + name;
    }
    if (!Absolute(path, path))
        return ioErr;
    if (OSErr err = FillSpec(path, spec))
        return err;
    // The spec is filled even when nothing is there: fnfErr when the parent folder exists (so
    // FSpCreate can make the file), dirNFErr when it doesn't.
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return noErr;
    return IsDirectory(ParentOf(path)) ? fnfErr : dirNFErr;
}

// A folder answers fnfErr. No type or creator is kept, so the info comes back zeroed.
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info)
{
    if (!spec || !info)
        return paramErr;
    struct stat status;
    if (OSErr err = StatFile(spec->path, status))
        return err;
    if (S_ISDIR(status.st_mode))
        return fnfErr;
    *info = FInfo{};
    return noErr;
}

// Type, creator and script are ignored. O_EXCL makes an existing file answer dupFNErr through
// EEXIST, and ENOENT means the parent folder is missing. The new file is left empty and closed.
OSErr FSpCreate(const FSSpec* spec, OSType, OSType, ScriptCode)
{
    if (!spec)
        return paramErr;
    const int fd = open(spec->path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ENOENT ? OSErr(dirNFErr) : ErrorFromErrno(errno);
    close(fd);
    return noErr;
}

OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum)
{
    if (!spec || !refNum)
        return paramErr;
    int flags;
    switch (permission) {
    case fsRdPerm: flags = O_RDONLY; break;
    case fsWrPerm: flags = O_WRONLY; break;
    case fsRdWrPerm:
    case fsCurPerm: flags = O_RDWR; break;
    default: return paramErr;
    }
    int fd = open(spec->path, flags | O_CLOEXEC);
    // fsCurPerm falls back to read-only when read-write is refused; the fork then records
    // fsRdPerm, so FSWrite answers wrPermErr.
    if (fd < 0 && permission == fsCurPerm && (errno == EACCES || errno == EROFS)) {
        permission = fsRdPerm;
        fd = open(spec->path, O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return ErrorFromErrno(errno);
    struct stat info;
    // A folder can be opened read-only, so it is turned away here as fnfErr.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return fnfErr;
    }
    // fsCurPerm that got read-write is stored as fsRdWrPerm.
    const OSErr err = Forks().Add(fd, permission == fsCurPerm ? SInt8(fsRdWrPerm) : permission, refNum);
    if (err)
        close(fd);
    return err;
}

// The reference number is freed even when close fails, which answers ioErr.
OSErr FSClose(SInt16 refNum)
{
    Fork fork;
    if (!Forks().Remove(refNum, fork))
        return rfNumErr;
    return close(fork.fd) == 0 ? OSErr(noErr) : OSErr(ioErr);
}

// Loops because read may return fewer bytes than asked and retries on EINTR. Reaching the end
// early gives eofErr with *count set: asking for 100 bytes with 40 left answers 40 and eofErr.
OSErr FSRead(SInt16 refNum, SInt32* count, void* buffer)
{
    SInt32 wanted;
    Fork fork;
    if (OSErr err = BeginTransfer(refNum, count, buffer, fsWrPerm, permErr, wanted, fork))
        return err;
    SInt32 got = 0;
    while (got < wanted) {
        const ssize_t n = read(fork.fd, static_cast<char*>(buffer) + got, size_t(wanted - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *count = got;
            return ioErr;
        }
        if (n == 0)
            break;
        got += SInt32(n);
    }
    *count = got;
    return got < wanted ? OSErr(eofErr) : OSErr(noErr);
}

// Keeps writing after short writes; on a failure *count holds the bytes already written.
OSErr FSWrite(SInt16 refNum, SInt32* count, const void* buffer)
{
    SInt32 wanted;
    Fork fork;
    if (OSErr err = BeginTransfer(refNum, count, buffer, fsRdPerm, wrPermErr, wanted, fork))
        return err;
    SInt32 done = 0;
    while (done < wanted) {
        const ssize_t n = write(fork.fd, static_cast<const char*>(buffer) + done, size_t(wanted - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *count = done;
            return ErrorFromErrno(errno);
        }
        done += SInt32(n);
    }
    *count = done;
    return noErr;
}

// Goes through the path, so a spec whose file does not exist yet fails here.
OSErr FSpMakeFSRef(const FSSpec* spec, FSRef* ref)
{
    if (!spec || !ref)
        return paramErr;
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(spec->path), ref, nullptr);
}

// The file must exist; ref gets the absolute path, and isDirectory is set only on success.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory)
{
    if (!path || !ref)
        return paramErr;
    std::string absolute;
    if (!Absolute(reinterpret_cast<const char*>(path), absolute))
        return ioErr;
    struct stat info;
    if (OSErr err = StatFile(absolute.c_str(), info))
        return err;
    if (!CopyPath(absolute, ref->path))
        return bdNamErr;
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return noErr;
}

// maxPathSize must leave room for the terminator, so a path exactly that long answers paramErr.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize)
{
    if (!ref || !path)
        return paramErr;
    const size_t length = std::strlen(ref->path);
    if (length >= maxPathSize)
        return paramErr;
    std::memcpy(path, ref->path, length + 1);
    return noErr;
}

// Only the data sizes are filled, the physical one from st_blocks counted in 512-byte units.
// Outputs are written in order, so a later failure leaves the earlier ones already written.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef)
{
    if (!ref)
        return paramErr;
    struct stat info;
    if (OSErr err = StatFile(ref->path, info))
        return err;
    const std::string path = ref->path;
    if (catalogInfo && (whichInfo & kFSCatInfoDataSizes)) {
        catalogInfo->dataLogicalSize = UInt64(info.st_size);
        catalogInfo->dataPhysicalSize = UInt64(info.st_blocks) * 512;
    }
    if (outName) {
        // The UTF-8 name is converted to UTF-16; more than 255 units answers bdNamErr.
        const std::u16string name = platform::cf::encoding::FromUtf8(LastComponent(path));
        if (name.size() > 255)
            return bdNamErr;
        std::copy(name.begin(), name.end(), outName->unicode);
        outName->length = UInt16(name.size());
    }
    if (fsSpec)
        if (OSErr err = FillSpec(path, fsSpec))
            return err;
    // The parent is never longer than ref->path, which already fits, so the copy's result is not
    // checked.
    if (parentRef)
        CopyPath(ParentOf(path), parentRef->path);
    return noErr;
}

// The URL is resolved against its base, and the file it names must exist.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref)
{
    UInt8 path[4096];
    if (!url || !ref || !CFURLGetFileSystemRepresentation(url, true, path, sizeof path))
        return false;
    return FSPathMakeRef(path, ref, nullptr) == noErr;
}

// The record starts zeroed; the name's length byte and at most 63 bytes are copied, and the full
// path is not carried over.
void FSSpecToRecord(const FSSpec* spec, FSSpecRecord* record)
{
    if (!spec || !record)
        return;
    *record = FSSpecRecord{};
    record->vRefNum = spec->vRefNum;
    record->parID = spec->parID;
    std::memcpy(record->name, spec->name, size_t(std::min<UInt8>(spec->name[0], 63)) + 1);
}
}
