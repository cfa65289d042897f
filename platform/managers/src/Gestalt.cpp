// The Gestalt registry: one process-wide map, safe to use from any thread.
#include <CoreServices/Gestalt.h>

#include <map>
#include <mutex>

namespace {

// Process-wide and never destroyed, so that late calls at exit still find it.
struct Registry
{
    // Taken by every call, so look-ups and changes from different threads never overlap.
    std::mutex mutex;
    // Starts with a single entry, the system version.
    std::map<OSType, long> values{{gestaltSystemVersion, kPlatformSystemVersion}};
};

Registry& TheRegistry()
{
    static auto* registry = new Registry;
    return *registry;
}

}  // namespace

extern "C" {

// An unknown selector is checked first, so it answers gestaltUndefSelectorErr even when response
// is null.
OSErr Gestalt(OSType selector, long* response)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.values.find(selector);
    if (found == registry.values.end())
        return gestaltUndefSelectorErr;
    if (!response)
        return paramErr;
    *response = found->second;
    return noErr;
}

// emplace never overwrites: a selector already present keeps its value and answers
// gestaltDupSelectorErr.
OSErr NewGestaltValue(OSType selector, long newValue)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.values.emplace(selector, newValue).second ? OSErr(noErr) : OSErr(gestaltDupSelectorErr);
}

// Changes only a selector already present; it never adds one.
OSErr ReplaceGestaltValue(OSType selector, long replacementValue)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.values.find(selector);
    if (found == registry.values.end())
        return gestaltUndefSelectorErr;
    found->second = replacementValue;
    return noErr;
}

// erase answers how many entries it removed, so 0 means the selector was unknown.
OSErr DeleteGestaltValue(OSType selector)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.values.erase(selector) ? OSErr(noErr) : OSErr(gestaltUndefSelectorErr);
}
}
