/*
 * Keeps the paths of files a test's commits wrote, each read from a print-settings ticket or added
 * directly. It unlinks them all when the object is destroyed.
 */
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
    // A failed read or an absent item records nothing and returns an empty path.
    if (PMTicketGetCFString(printSettings, kPMTopLevel, kPMTopLevel, key, &path) != noErr || !path) return "";
    Add(Text(path));
    return mPaths.back();
}

std::string JobTicketFiles::FromTicket(PMTicketRef printSettings, const std::string& key)
{
    CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
    std::string path = FromTicket(printSettings, cfKey);
    CFRelease(cfKey);
    return path;
}

} // namespace panel_test
