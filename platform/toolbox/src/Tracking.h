// Clicks as the toolbox plays them: the gesture of the current user action (where the mouse
// goes down, how long it stays, where it comes up), tracking with action procedures and
// auto-repeat, the value change of toggles and choices, the control-hit event and the command
// that follows. Main thread only.
#pragma once

#include "Dispatch.h"
#include "Objects.h"

#include <HIToolbox/CarbonEvents.h>

namespace toolbox::detail {

struct Gesture
{
    Id control = 0;
    ControlPartCode part = 0;
    Point press{};    // window coordinates
    Point release{};  // window coordinates
    bool inside = true;
    double start = 0;
    double hold = 0;
    bool released = false;
    UInt32 item = 0;  // the popup item or radio button chosen, the browser row clicked
    EventModifiers modifiers = 0;
    UInt32 clickCount = 1;
};

// Makes a gesture current for its lifetime (gestures nest when an action runs inside another).
class GestureScope
{
public:
    explicit GestureScope(const Gesture& gesture);
    ~GestureScope();
    GestureScope(const GestureScope&) = delete;
    GestureScope& operator=(const GestureScope&) = delete;
    Gesture& gesture();
};
// The innermost gesture, or NULL.
Gesture* CurrentGesture();

// The item a plain click chooses: a popup's current one (it chooses it again), else none (0).
UInt32 ClickedItem(const Control& control);
// The part a kind answers by default, and the point a part is pressed at.
ControlPartCode DefaultPart(const Control& control);
Point PartPoint(const Control& control, ControlPartCode part);

// Plays a click with the gesture (its control and start are filled in): SendClick inside a
// GestureScope.
OSStatus PerformClick(Id control, Gesture gesture);
// Dispatches a control-click event for the current gesture, with the standard click (tracking,
// value change, hit, command) as its standard behaviour.
OSStatus SendClick(Id control);
// Tracks the current gesture on the control: hilite, the action procedure at the press and, for
// little arrows, again at each repeat while held; time passes for the hold. Answers the part
// hit, or 0 when released outside.
ControlPartCode Track(Id control, ControlActionUPP action);
// The value change of a click that hit the part.
void ApplyClickValue(Id control, const Gesture& gesture);
// Dispatches the control-hit event; its standard behaviour sends the control's command.
OSStatus SendHit(Id control, ControlPartCode part, const Gesture& gesture);
// Dispatches a command event to a target.
OSStatus SendCommand(Id target, const HICommand& command, EventModifiers modifiers,
                     const StandardBehaviour& standard = {});

}  // namespace toolbox::detail
