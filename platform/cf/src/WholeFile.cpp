/*
 * Reads a whole regular file into a string, up to a size limit, and sorts every failure into a
 * WholeFileError with a fixed English text for each value. ReadWholeFile empties the output and
 * calls Read. Read checks the path with stat, opens it non-blocking, checks the open file again
 * with fstat, then reads 64 KiB chunks until end of file. Descriptor closes the file on every
 * return path. On any error, ReadWholeFile empties the output and frees its storage, so a caller
 * never sees a partial read.
 */
#include <Platform/WholeFile.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::cf {

namespace {

WholeFileError FromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return WholeFileError::Missing;
    case EACCES:
    case EPERM: return WholeFileError::NoAccess;
    case EISDIR: return WholeFileError::Folder;
    default: return WholeFileError::Unreadable;
    }
}

WholeFileError Kind(const struct stat& info, size_t limit)
{
    // The order matters: a directory reports Folder before the regular-file test, and a negative
    // size counts as TooLarge.
    if (S_ISDIR(info.st_mode)) return WholeFileError::Folder;
    if (!S_ISREG(info.st_mode)) return WholeFileError::NotRegular;
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) return WholeFileError::TooLarge;
    return WholeFileError::None;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0) close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

WholeFileError Read(const char* path, std::string& bytes, size_t limit)
{
    if (!path) return WholeFileError::Missing;
    // Opening a FIFO for reading waits for a writer, and opening some devices acts on them: the
    // path is looked at first, and the open is non-blocking in case it changed in between.
    struct stat info;
    if (stat(path, &info) != 0) return FromErrno(errno);
    if (WholeFileError error = Kind(info, limit); error != WholeFileError::None) return error;
    Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return FromErrno(errno);
    // The path may have been replaced between stat and open, so the descriptor actually opened is
    // classified again.
    if (fstat(file.get(), &info) != 0) return FromErrno(errno);
    if (WholeFileError error = Kind(info, limit); error != WholeFileError::None) return error;
    bytes.reserve(size_t(info.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = read(file.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FromErrno(errno);
        if (n == 0) return WholeFileError::None;
        // This subtraction cannot underflow, because bytes never grows beyond limit. Example: with
        // a limit of 100, 90 bytes read and a 20-byte chunk, 20 > 10 gives TooLarge.
        if (size_t(n) > limit - bytes.size()) return WholeFileError::TooLarge;  // it grew
        bytes.append(chunk, size_t(n));
    }
}

}  // namespace

WholeFileError ReadWholeFile(const char* path, std::string& bytes, size_t limit)
{
    bytes.clear();
    WholeFileError error = Read(path, bytes, limit);
    // Swapping with an empty string also frees the capacity reserved earlier, which clear alone
    // would keep.
    if (error != WholeFileError::None) std::string().swap(bytes);
    return error;
}

const char* WholeFileErrorText(WholeFileError error)
{
    switch (error) {
    case WholeFileError::None: return "read";
    case WholeFileError::Missing: return "no such file";
    case WholeFileError::NoAccess: return "permission denied";
    case WholeFileError::Folder: return "is a folder, not a file";
    case WholeFileError::NotRegular: return "is not a regular file (a FIFO, device or socket)";
    case WholeFileError::TooLarge: return "is too large";
    case WholeFileError::Unreadable: return "can't be read";
    }
    // Reached only for a value that matches none of the listed enumerators.
    return "can't be read";
}

}  // namespace platform::cf
