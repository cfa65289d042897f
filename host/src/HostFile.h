// The one way the host reads a file it is given (the PPD, a script, saved tickets, a job-ticket
// file): the platform's bounded whole-file read, so a folder, FIFO, device or huge file is a
// message naming the file, never a crash or a wait.
#pragma once

#include <string>

namespace pdehost {

// False with "PATH: can't read WHAT: REASON" when the file can't be read whole.
bool ReadHostFile(const std::string& path, const char* what, std::string& bytes, std::string& error);
// The bound of that read as messages name it: "64 MB, the most pdehost reads".
std::string ReadLimitText();

}  // namespace pdehost
