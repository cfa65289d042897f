// The parameters of Carbon events that the mixed-media windows and pane read: the control a
// control event names and the command of a command event.
#pragma once

#include <Carbon/Carbon.h>

// The event's control, null when it names none.
inline ControlRef EventControl(EventRef event)
{
    ControlRef control = nullptr;
    return GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control), nullptr,
                             &control) == noErr
               ? control
               : nullptr;
}

// The command id of a command event, 0 when it carries none.
inline UInt32 EventCommand(EventRef event)
{
    HICommand command{};
    return GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                             &command) == noErr
               ? command.commandID
               : 0;
}
