#include "JobTicketFiles.h"

#include "CFText.h"

#include <unistd.h>

namespace panel_test {

JobTicketFiles::~JobTicketFiles()
{
    for (const std::string& path : mPaths)
        unlink(path.c_str());
}

std::string JobTicketFiles::FromTicket(PMTicketRef printSettings, CFStringRef key)
{
    CFStringRef path = nullptr;
    if (PMTicketGetCFString(printSettings, kPMTopLevel, kPMTopLevel, key, &path) != noErr || !path) return "";
    Add(Text(path));
    return mPaths.back();
}

} // namespace panel_test
