// Event records and their parameters.
#include "EventObject.h"

#include <Platform/Clock.h>

#include <cstring>

using toolbox::detail::NewEvent;

namespace {

// The size a parameter of the type must have; 0 for types of any size (texts, custom types).
ByteCount FixedSize(EventParamType type)
{
    switch (type) {
    case typeSInt32:
    case typeUInt32:
    case typeQDPoint:
        return 4;
    case typeSInt16:
    case typeControlPartCode:
        return 2;
    case typeBoolean:
        return 1;
    case typeVoidPtr:
    case typeControlRef:
    case typeWindowRef:
    case typeMenuRef:
    case typeEventTargetRef:
    case typeEventRef:
    case typeCFStringRef:
        // Pointer-typed parameters store the pointer value itself, so their size is the size of a
        // pointer.
        return sizeof(void*);
    case typeHICommand:
        return sizeof(HICommand);
    default:
        return 0;
    }
}

}  // namespace

extern "C" {

// The allocator argument is ignored. The new record has a retain count of 1 and no parameters, and
// the caller releases it with ReleaseEvent.
OSStatus CreateEvent(CFAllocatorRef, UInt32 inClassID, UInt32 kind, EventTime when, EventAttributes flags,
                     EventRef* outEvent)
{
    if (!outEvent) return paramErr;
    auto* event = new OpaqueEventRef;
    event->eventClass = inClassID;
    event->kind = kind;
    event->time = when;
    event->attributes = flags;
    *outEvent = event;
    return noErr;
}

EventRef RetainEvent(EventRef inEvent)
{
    if (inEvent) inEvent->retainCount.fetch_add(1, std::memory_order_relaxed);
    return inEvent;
}

void ReleaseEvent(EventRef inEvent)
{
    // fetch_sub answers the count before the decrement, so 1 means this call dropped the last
    // reference. The acq_rel ordering lets the deleting thread see every other thread's earlier
    // writes to the event.
    if (inEvent && inEvent->retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete inEvent;
}

UInt32 GetEventRetainCount(EventRef inEvent) { return inEvent ? inEvent->retainCount.load() : 0; }
UInt32 GetEventClass(EventRef inEvent) { return inEvent ? inEvent->eventClass : 0; }
UInt32 GetEventKind(EventRef inEvent) { return inEvent ? inEvent->kind : 0; }
EventTime GetEventTime(EventRef inEvent) { return inEvent ? inEvent->time : 0; }
EventAttributes GetEventAttributes(EventRef inEvent) { return inEvent ? inEvent->attributes : 0; }

// A parameter with the same name is replaced. A fixed-size type must come with exactly its size,
// so a typeBoolean of size 4 gives paramErr. Size 0 with null data stores an empty value.
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inDataPtr)
{
    if (!inEvent || (inSize > 0 && !inDataPtr)) return paramErr;
    if (ByteCount size = FixedSize(inType); size && inSize != size) return paramErr;
    auto& parameter = inEvent->parameters[inName];
    parameter.type = inType;
    const auto* bytes = static_cast<const UInt8*>(inDataPtr);
    parameter.bytes.assign(bytes, bytes + inSize);
    return noErr;
}

// Types must match exactly unless typeWildCard is asked, and nothing is coerced. The actual type
// and size are reported even with no buffer, so a call with null outData can ask for the size
// first. A buffer that is too small fails; a larger one gets only the stored bytes.
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData)
{
    if (!inEvent) return paramErr;
    auto it = inEvent->parameters.find(inName);
    if (it == inEvent->parameters.end()) return eventParameterNotFoundErr;
    const auto& parameter = it->second;
    if (inDesiredType != typeWildCard && inDesiredType != parameter.type) return errAECoercionFail;
    if (outActualType) *outActualType = parameter.type;
    if (outActualSize) *outActualSize = parameter.bytes.size();
    if (!outData) return noErr;
    if (inBufferSize < parameter.bytes.size()) return errDataSizeMismatch;
    if (!parameter.bytes.empty()) std::memcpy(outData, parameter.bytes.data(), parameter.bytes.size());
    return noErr;
}

EventTime GetCurrentEventTime(void) { return platform::clock::Now(); }
}

namespace toolbox::detail {

// The status of CreateEvent is ignored, since with a non-null out pointer it always answers noErr.
EventRef NewEvent(UInt32 eventClass, UInt32 kind)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, eventClass, kind, GetCurrentEventTime(), kEventAttributeNone, &event);
    return event;
}

}  // namespace toolbox::detail
