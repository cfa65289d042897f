// JobTicketFiles: the job-ticket files that a test's commits wrote, removed when it goes.
#pragma once

#include <PrintCore/PrintCore.h>

#include <string>
#include <vector>

namespace panel_test {

class JobTicketFiles
{
public:
    JobTicketFiles() = default;
    ~JobTicketFiles();
    JobTicketFiles(const JobTicketFiles&) = delete;
    JobTicketFiles& operator=(const JobTicketFiles&) = delete;

    // The path that a commit left in the print-settings ticket under key, kept for removal; ""
    // when the ticket holds no such text.
    std::string FromTicket(PMTicketRef printSettings, CFStringRef key);
    std::string FromTicket(PMTicketRef printSettings, const std::string& key);
    // Keeps a path that a run reported.
    void Add(const std::string& path) { mPaths.push_back(path); }
    const std::vector<std::string>& paths() const { return mPaths; }

private:
    std::vector<std::string> mPaths;
};

} // namespace panel_test
