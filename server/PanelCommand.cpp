/*
 * Posts panel command events that carry a sender pointer and a worker run number as extra
 * parameters, and recognises them when they arrive. A pane uses IsPanelCommandFrom to act only on
 * commands its own objects sent.
 */
#include "PanelCommand.h"

#include "CustomCarbonEvent.h"

namespace {

constexpr short kCommandPriority = 2;

} // namespace

void PostPanelCommand(WindowRef window, UInt32 command, const void* sender, UInt32 run)
{
    HICommand record{};
    record.commandID = command;
    CustomCarbonEvent event(record, window, kEventClassCommand, kEventCommandProcess);
    // The parameter holds the pointer's own value, so the pointer's address and pointer size are
    // passed.
    const void* senderValue = sender;
    event.addParameter(kEventParamPanelCommandSender, &senderValue, sizeof senderValue, typeVoidPtr);
    event.addParameter(kEventParamPanelCommandRun, &run, sizeof run, typeUInt32);
    event.send(nullptr, kCommandPriority);
}

const void* GetPanelCommandSender(EventRef event)
{
    const void* sender = nullptr;
    if (GetEventParameter(event, kEventParamPanelCommandSender, typeVoidPtr, nullptr, sizeof sender, nullptr,
                          &sender) != noErr)
        return nullptr;
    return sender;
}

bool IsPanelCommandFrom(EventRef event, const void* sender, UInt32 run)
{
    // A null sender never matches, and neither does an event that names no sender.
    if (!sender || GetPanelCommandSender(event) != sender) return false;
    // Run 0 accepts any run, even an event that lacks the run parameter.
    if (run == 0) return true;
    UInt32 posted = 0;
    return GetEventParameter(event, kEventParamPanelCommandRun, typeUInt32, nullptr, sizeof posted, nullptr,
                             &posted) == noErr &&
           posted == run;
}
