// The shapes the framework calls share: a request on a server handle, the opening, use and closing of
// a session, and the checks that turn an answer's values into the caller's results (all or nothing).
#pragma once

#include "Runtime.h"

#include <optional>

namespace lyrica {

constexpr int64_t kMaxDevices = 64;

// A caller's text as a request argument (NULL stays absent), bounded like any text on the wire.
Value Arg(const char* text);

// A delivery that needs the connection the call goes to (for texts the connection keeps).
using MakeDeliver = std::function<Deliver(const std::shared_ptr<Connection>&)>;

LyricaStatus OnServer(CallLog& log, LyricaServer server, Op op, std::vector<Value> args, LyricaTicket* ticket,
                      const MakeDeliver& deliver);
LyricaStatus OnServer(CallLog& log, LyricaServer server, Op op, std::vector<Value> args, LyricaTicket* ticket,
                      Deliver deliver);
LyricaStatus OnSession(CallLog& log, const LyricaSession* session, Op kind, Op op, std::vector<Value> args,
                       LyricaTicket* ticket, const MakeDeliver& deliver);
LyricaStatus OnSession(CallLog& log, const LyricaSession* session, Op kind, Op op, std::vector<Value> args,
                       LyricaTicket* ticket, Deliver deliver);
// Opens a session of kind op; the session area is written at once.
LyricaStatus OpenSession(CallLog& log, LyricaServer server, LyricaSession* session, Op op,
                         std::vector<Value> args, LyricaTicket* ticket);
LyricaStatus CloseSession(CallLog& log, LyricaSession* session, Op kind, Op op, LyricaTicket* ticket);
// A call that is missing an out-pointer it needs.
LyricaStatus BadArgument(LyricaTicket* ticket);

// Answer checks: 0, kLyricaErrMalformedAnswer for a value of the wrong kind, kLyricaErrAnswerTooLarge
// for a number beyond 32 bits.
LyricaStatus IntAt(const std::vector<Value>& values, size_t i, SInt32& out);
LyricaStatus TextAt(const std::vector<Value>& values, size_t i, std::optional<std::string>& out);
LyricaStatus TextsAt(const std::vector<Value>& values, size_t i, std::vector<std::string>& out);

// Deliveries of the common shapes.
Deliver PassStatus();
// A count from 0 to most; a negative one is malformed, a larger one too large.
Deliver CallersCount(SInt32* out, int64_t most);
Deliver CallersText(char** out);
Deliver CallersTextList(char*** list, SInt32* count);
MakeDeliver KeptText(char** out);
MakeDeliver KeptTextList(char*** list, SInt32* count);

// The 8-bit status of the colour framework: the low byte of the 16-bit one.
inline SInt8 ColorStatus(LyricaStatus status)
{
    return SInt8(uint8_t(uint16_t(status) & 0xFF));
}

} // namespace lyrica
