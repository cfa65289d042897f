// Reads a panel's job-ticket file: an XML property list array of alternating injection sites
// (integers) and PostScript fragments (data).
#pragma once

#include <string>
#include <vector>

namespace pdehost {

struct InjectionEntry
{
    long long site = 0;
    std::string bytes;
};

// False with a message when the file can't be read or is not such a list.
bool ReadJobTicketFile(const std::string& path, std::vector<InjectionEntry>& entries, std::string& error);

}  // namespace pdehost
