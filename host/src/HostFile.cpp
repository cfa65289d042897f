/*
 * Reads a file the host is given through the platform's bounded whole-file read, and turns each
 * failure into one message naming the file, the thing read and the reason, with the size bound
 * spelled out in megabytes.
 */
#include "HostFile.h"

#include <Platform/WholeFile.h>

namespace pdehost {

bool ReadHostFile(const std::string& path, const char* what, std::string& bytes, std::string& error)
{
    platform::cf::WholeFileError problem = platform::cf::ReadWholeFile(path.c_str(), bytes);
    if (problem == platform::cf::WholeFileError::None) return true;
    error = path + ": can't read " + what + ": " +
            (problem == platform::cf::WholeFileError::TooLarge ? "is larger than " + ReadLimitText()
                                                               : platform::cf::WholeFileErrorText(problem));
    return false;
}

std::string ReadLimitText()
{
    // Shifting by 20 turns the byte limit into whole megabytes, dropping any remainder.
    return std::to_string(platform::cf::kWholeFileLimit >> 20) + " MB, the most pdehost reads";
}

}  // namespace pdehost
