// Reading a whole file that comes from outside (a preference, a property list, a script, a
// PPD): regular files only, bounded, and never a wait on a FIFO or a device.
#pragma once

#include <cstddef>
#include <string>

namespace platform::cf {

enum class WholeFileError {
    None,
    Missing,     // no such file (or a folder on the way is missing)
    NoAccess,    // permission denied
    Folder,      // a folder, not a file
    NotRegular,  // a FIFO, device or socket: refused before anything is read
    TooLarge,    // more bytes than the limit
    Unreadable,  // any other failure to open or read
};

// The most a whole-file read takes unless the caller gives another limit.
constexpr size_t kWholeFileLimit = size_t(64) << 20;

// Reads the file at path (NUL-terminated UTF-8) into bytes. The path is checked before it is
// opened and the open file again, so a FIFO, device or socket is refused at once; a file that
// has, or grows to, more than limit bytes is refused. bytes is empty after a failure.
WholeFileError ReadWholeFile(const char* path, std::string& bytes, size_t limit = kWholeFileLimit);

// A short reason for a message, e.g. "is not a regular file (a FIFO, device or socket)".
const char* WholeFileErrorText(WholeFileError error);

}  // namespace platform::cf
