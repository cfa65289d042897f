// The event record behind EventRef: class, kind, time, attributes and typed parameters, with an
// atomic reference count (events cross threads through the queue).
#pragma once

#include <HIToolbox/CarbonEvents.h>

#include <atomic>
#include <map>
#include <vector>

struct OpaqueEventRef
{
    struct Parameter
    {
        EventParamType type = 0;
        std::vector<UInt8> bytes;
    };

    std::atomic<UInt32> retainCount{1};
    UInt32 eventClass = 0;
    UInt32 kind = 0;
    EventTime time = 0;
    EventAttributes attributes = 0;
    std::map<EventParamName, Parameter> parameters;
    // Guarded by the queue's lock.
    bool queued = false;
};

namespace toolbox::detail {

// A new event (+1) with the current time.
EventRef NewEvent(UInt32 eventClass, UInt32 kind);
template <class T>
void SetParam(EventRef event, EventParamName name, EventParamType type, const T& value)
{
    SetEventParameter(event, name, type, sizeof(T), &value);
}
template <class T>
bool GetParam(EventRef event, EventParamName name, EventParamType type, T& value)
{
    return GetEventParameter(event, name, type, nullptr, sizeof(T), nullptr, &value) == noErr;
}

}  // namespace toolbox::detail
