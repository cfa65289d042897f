/*
 * Packs a ProgressEvent into a custom Carbon event and unpacks it again. The report's kind travels
 * in the HICommand's attributes, and its code and error travel as UInt32 parameters. Read checks
 * the command ID first, so other commands in the same event class are refused.
 */
#include "ProgressEvent.h"

#include "CustomCarbonEvent.h"

namespace {

constexpr short kProgressPriority = 2;

} // namespace

void ProgressEvent::Post(WindowRef window, UInt32 eventClass, const ProgressEvent& event)
{
    HICommand command{};
    command.attributes = event.what;
    command.commandID = kCommand;
    CustomCarbonEvent posted(command, window, eventClass, kKind);
    UInt32 code = event.code;
    posted.addParameter(kParamCode, &code, sizeof code, typeUInt32);
    // The error parameter goes out only with kError, matching what Read looks for.
    if (event.what == kError) {
        UInt32 error = event.error;
        posted.addParameter(kParamError, &error, sizeof error, typeUInt32);
    }
    posted.send(nullptr, kProgressPriority);
}

bool ProgressEvent::Read(EventRef event, ProgressEvent& out)
{
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                          &command) != noErr ||
        command.commandID != kCommand)
        return false;
    // After this reset, a missing code returns false with what already filled in and code and
    // error left at 0.
    out = ProgressEvent{};
    out.what = command.attributes;
    if (GetEventParameter(event, kParamCode, typeUInt32, nullptr, sizeof out.code, nullptr, &out.code) !=
        noErr)
        return false;
    if (out.what == kError)
        GetEventParameter(event, kParamError, typeUInt32, nullptr, sizeof out.error, nullptr, &out.error);
    return true;
}
