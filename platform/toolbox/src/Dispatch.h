// Event handlers and the dispatch of an event along its target chain: the handlers of each
// target newest first, from a control through its embedders to the window and the application,
// then the toolbox's standard behaviour for the event. Main thread only.
#pragma once

#include "Objects.h"

#include <HIToolbox/CarbonEvents.h>

#include <functional>

namespace toolbox::detail {

// The toolbox's own behaviour, run when every handler passed (or one called
// CallNextEventHandler).
using StandardBehaviour = std::function<OSStatus(EventRef)>;

// Dispatches to the target (an EventTargetRef value) and answers the final status.
OSStatus Dispatch(EventRef event, Id target, const StandardBehaviour& standard = {});

// Targets of objects, as ids.
inline Id TargetOf(Id object) { return object + kTargetOffset; }
inline Id ApplicationTarget() { return kApplicationId + kTargetOffset; }
// True when the target still belongs to a live object.
bool TargetExists(Id target);

// How many command events (kEventClassCommand, kEventCommandProcess) with that id a handler (or
// the standard behaviour) has taken, answering anything but eventNotHandledErr, since the toolbox
// started.
UInt64 CommandTakenCount(UInt32 commandID);

// Removes every handler installed on the object's target.
void RemoveHandlersOf(Id object);
// Removes every handler (reset).
void RemoveAllHandlers();

}  // namespace toolbox::detail
