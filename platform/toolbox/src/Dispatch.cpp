/*
 * Routes events to installed handlers. Each handler is registered against a target id, and
 * Dispatch builds one call chain by walking outward from the target through parent controls, the
 * owning window and the application, newest handler first at each step. RunChain walks that chain,
 * skipping handlers that were removed or do not want the event's class and kind, then runs the
 * standard behaviour once. A handler may call CallNextEventHandler to continue the same chain from
 * its own frame. Handled command-process events are counted per command ID.
 */
#include "Dispatch.h"

#include "EventObject.h"

#include <unordered_map>
#include <vector>

// State of one dispatch, passed to handlers as their call ref: next is the index of the next chain
// entry to try, and nextCalls counts CallNextEventHandler calls made through this frame.
struct OpaqueEventHandlerCallRef
{
    std::vector<toolbox::detail::Id> chain;  // handler ids in calling order
    size_t next = 0;
    toolbox::detail::StandardBehaviour standard;
    bool standardRan = false;
    UInt32 nextCalls = 0;
};

namespace toolbox::detail {
namespace {

struct Handler
{
    Id target = 0;
    EventHandlerUPP proc = nullptr;
    void* userData = nullptr;
    std::vector<EventTypeSpec> types;

    // Matches when any listed class and kind pair equals the event's, so a handler with an empty
    // list matches nothing.
    bool Wants(EventRef event) const
    {
        for (const auto& type : types)
            if (type.eventClass == GetEventClass(event) && type.eventKind == GetEventKind(event)) return true;
        return false;
    }
};

struct HandlerTable
{
    std::unordered_map<Id, Handler> handlers;
    std::unordered_map<Id, std::vector<Id>> byTarget;  // oldest first
};

HandlerTable& Table()
{
    static HandlerTable table;
    return table;
}

std::unordered_map<UInt32, UInt64>& CommandCounts()
{
    static std::unordered_map<UInt32, UInt64> counts;
    return counts;
}

Handler* FindHandler(Id id)
{
    auto& handlers = Table().handlers;
    auto it = handlers.find(id);
    return it == handlers.end() ? nullptr : &it->second;
}

// The targets an event sent to target visits, in order.
std::vector<Id> TargetPath(Id target)
{
    std::vector<Id> path;
    // Undoes the kTargetOffset shift to get the object id that the lookups below use.
    Id object = target - kTargetOffset;
    if (Control* control = ControlById(object)) {
        Id window = control->window;
        // Climbs from the control through each parent until ControlById finds none, so the
        // innermost control comes first.
        for (Control* c = control; c; c = ControlById(c->parent)) path.push_back(TargetOf(c->id));
        if (WindowById(window)) path.push_back(TargetOf(window));
    } else if (WindowById(object) || MenuById(object)) {
        path.push_back(target);
    }
    // Every path ends at the application target, even when the target matches no object.
    path.push_back(ApplicationTarget());
    return path;
}

OSStatus RunChain(OpaqueEventHandlerCallRef& frame, EventRef event)
{
    while (frame.next < frame.chain.size()) {
        // next advances before the call, so a nested CallNextEventHandler resumes after this
        // handler. Ids removed during dispatch yield null and are skipped.
        Handler* handler = FindHandler(frame.chain[frame.next++]);
        if (!handler || !handler->Wants(event)) continue;
        UInt32 callsBefore = frame.nextCalls;
        OSStatus status = handler->proc(&frame, event, handler->userData);
        // If the handler called next, the nested RunChain has already used up the rest of the
        // chain and possibly the standard behaviour, so its status is final even when it is
        // eventNotHandledErr.
        if (status != eventNotHandledErr || frame.nextCalls != callsBefore) return status;
    }
    // standardRan limits the standard behaviour to one run per dispatch.
    if (frame.standard && !frame.standardRan) {
        frame.standardRan = true;
        return frame.standard(event);
    }
    return eventNotHandledErr;
}

void Forget(Id handlerId)
{
    auto& table = Table();
    auto it = table.handlers.find(handlerId);
    if (it == table.handlers.end()) return;
    auto& list = table.byTarget[it->second.target];
    std::erase(list, handlerId);
    // Lists left empty are dropped, so byTarget holds no empty entries.
    if (list.empty()) table.byTarget.erase(it->second.target);
    table.handlers.erase(it);
}

}  // namespace

bool TargetExists(Id target)
{
    if (target == ApplicationTarget()) return true;
    // Ids below the offset cannot be object targets.
    if (target < kTargetOffset) return false;
    Id object = target - kTargetOffset;
    return ControlById(object) || WindowById(object) || MenuById(object);
}

UInt64 CommandTakenCount(UInt32 commandID)
{
    auto it = CommandCounts().find(commandID);
    // A command that was never handled reports zero without inserting an entry.
    return it == CommandCounts().end() ? 0 : it->second;
}

OSStatus Dispatch(EventRef event, Id target, const StandardBehaviour& standard)
{
    OpaqueEventHandlerCallRef frame;
    frame.standard = standard;
    auto& byTarget = Table().byTarget;
    for (Id step : TargetPath(target)) {
        auto it = byTarget.find(step);
        if (it == byTarget.end()) continue;
        // The reverse copy puts each target's most recently installed handler first. For example,
        // handlers A then B on a control and C on its window give the chain B, A, C.
        frame.chain.insert(frame.chain.end(), it->second.rbegin(), it->second.rend());
    }
    OSStatus status = RunChain(frame, event);
    HICommand command{};
    // Only handled kEventCommandProcess events whose direct-object HICommand can be read add to
    // the count.
    if (status != eventNotHandledErr && GetEventClass(event) == kEventClassCommand &&
        GetEventKind(event) == kEventCommandProcess && GetParam(event, kEventParamDirectObject, typeHICommand, command))
        ++CommandCounts()[command.commandID];
    return status;
}

void RemoveHandlersOf(Id object)
{
    auto& byTarget = Table().byTarget;
    auto it = byTarget.find(TargetOf(object));
    if (it == byTarget.end()) return;
    // Copied because Forget edits this list, and may erase it, while the ids are being walked.
    std::vector<Id> ids = it->second;
    for (Id id : ids) Forget(id);
}

void RemoveAllHandlers()
{
    // A dispatch in progress then finds no handler for its remaining chain ids and skips them.
    Table().handlers.clear();
    Table().byTarget.clear();
}

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

EventTargetRef GetApplicationEventTarget(void) { return RefOf<EventTargetRef>(ApplicationTarget()); }
EventTargetRef GetWindowEventTarget(WindowRef inWindow)
{
    return inWindow ? RefOf<EventTargetRef>(TargetOf(IdOf(inWindow))) : nullptr;
}
EventTargetRef GetControlEventTarget(ControlRef inControl)
{
    return inControl ? RefOf<EventTargetRef>(TargetOf(IdOf(inControl))) : nullptr;
}
EventTargetRef GetMenuEventTarget(MenuRef inMenu)
{
    return inMenu ? RefOf<EventTargetRef>(TargetOf(IdOf(inMenu))) : nullptr;
}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef)
{
    // Cleared first so the caller sees null on every failure.
    if (outRef) *outRef = nullptr;
    Id target = IdOf(inTarget);
    // Zero types with a null list is accepted; the handler then wants nothing until types are
    // added.
    if (!inHandler || (inNumTypes > 0 && !inList) || !TargetExists(target)) return paramErr;
    Id id = Reg().NewId();
    Handler handler;
    handler.target = target;
    handler.proc = inHandler;
    handler.userData = inUserData;
    handler.types.assign(inList, inList + inNumTypes);
    Table().handlers.emplace(id, std::move(handler));
    // Appending keeps the list oldest first, which Dispatch reverses.
    Table().byTarget[target].push_back(id);
    if (outRef) *outRef = RefOf<EventHandlerRef>(id);
    return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef)
{
    Id id = IdOf(inHandlerRef);
    if (!FindHandler(id)) return paramErr;
    Forget(id);
    return noErr;
}

OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList)
{
    Handler* handler = FindHandler(IdOf(inHandlerRef));
    if (!handler || (inNumTypes > 0 && !inList)) return paramErr;
    // Duplicate specs are kept; they do not change matching.
    handler->types.insert(handler->types.end(), inList, inList + inNumTypes);
    return noErr;
}

OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList)
{
    Handler* handler = FindHandler(IdOf(inHandlerRef));
    if (!handler || (inNumTypes > 0 && !inList)) return paramErr;
    // Each spec removes every matching entry, duplicates included; specs that are not present are
    // ignored.
    for (ItemCount i = 0; i < inNumTypes; ++i)
        std::erase_if(handler->types, [&](const EventTypeSpec& t) {
            return t.eventClass == inList[i].eventClass && t.eventKind == inList[i].eventKind;
        });
    return noErr;
}

OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    if (!inCallRef || !inEvent) return paramErr;
    // Bumping nextCalls tells the enclosing RunChain that the rest of the chain was handed on.
    ++inCallRef->nextCalls;
    return RunChain(*inCallRef, inEvent);
}

OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget)
{
    if (!inEvent || !TargetExists(IdOf(inTarget))) return paramErr;
    return Dispatch(inEvent, IdOf(inTarget));
}
}
