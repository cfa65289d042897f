// The Gestalt registry: one process-wide map, safe to use from any thread.
#include <CoreServices/Gestalt.h>

#include <map>
#include <mutex>

namespace {

std::mutex sMutex;
std::map<OSType, long> sValues;

}  // namespace

extern "C" {

OSErr Gestalt(OSType selector, long* response)
{
    std::lock_guard<std::mutex> lock(sMutex);
    auto found = sValues.find(selector);
    if (found == sValues.end())
        return gestaltUndefSelectorErr;
    if (!response)
        return paramErr;
    *response = found->second;
    return noErr;
}

OSErr NewGestaltValue(OSType selector, long newValue)
{
    std::lock_guard<std::mutex> lock(sMutex);
    return sValues.emplace(selector, newValue).second ? OSErr(noErr) : OSErr(gestaltDupSelectorErr);
}

OSErr ReplaceGestaltValue(OSType selector, long replacementValue)
{
    std::lock_guard<std::mutex> lock(sMutex);
    auto found = sValues.find(selector);
    if (found == sValues.end())
        return gestaltUndefSelectorErr;
    found->second = replacementValue;
    return noErr;
}

OSErr DeleteGestaltValue(OSType selector)
{
    std::lock_guard<std::mutex> lock(sMutex);
    return sValues.erase(selector) ? OSErr(noErr) : OSErr(gestaltUndefSelectorErr);
}
}
