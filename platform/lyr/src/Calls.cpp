/*
 * Turns framework calls into requests. A server or session handle is resolved through Runtime; a
 * bad handle is refused through the ticket with the status Runtime gives. Otherwise the request is
 * issued with a Deliver that turns the answer's values into the caller's results. Every check runs
 * before any out-pointer is written, so a failed delivery leaves the caller's results untouched. A
 * delivery either builds caller blocks (given back with lyrica_free) or has the connection keep
 * the texts; kept deliveries hold only a weak pointer, and a connection that is gone by delivery
 * time gives kLyricaErrDisconnected.
 */
#include "Calls.h"

#include "Blocks.h"

#include <cstring>

namespace lyrica {

namespace {

Runtime& R()
{
    return Runtime::Instance();
}

// Fills *list and *count from the texts; an empty list is handed back as NULL.
LyricaStatus PutList(const std::vector<std::string>& texts, char** built, char*** list, SInt32* count)
{
    if (!texts.empty() && !built) return kLyricaErrOutOfMemory;
    *list = texts.empty() ? nullptr : built;
    *count = SInt32(texts.size());
    return 0;
}

} // namespace

Value Arg(const char* text)
{
    // strnlen keeps reading within kMaxTextBytes, so a longer text is cut to that many bytes; NULL
    // gives a default Value.
    return text ? Value::Text(std::string(text, strnlen(text, kMaxTextBytes))) : Value();
}

LyricaStatus BadArgument(LyricaTicket* ticket)
{
    return R().Reject(ticket, kLyricaErrBadArgument);
}

// The delivery is built from the resolved connection, so kept results bind to the connection this
// request goes to. Server requests carry session id 0.
LyricaStatus OnServer(CallLog& log, LyricaServer server, Op op, std::vector<Value> args, LyricaTicket* ticket,
                      const MakeDeliver& deliver)
{
    LyricaStatus status;
    std::shared_ptr<Connection> c = R().Server(server, status);
    if (!c) return R().Reject(ticket, status);
    return R().Issue(log, c, Request{op, 0, std::move(args), {}}, ticket, deliver(c));
}

LyricaStatus OnServer(CallLog& log, LyricaServer server, Op op, std::vector<Value> args, LyricaTicket* ticket,
                      Deliver deliver)
{
    // The lambda's reference to deliver stays valid because the other overload calls it before
    // returning.
    return OnServer(log, server, op, std::move(args), ticket, MakeDeliver([&](auto&) { return deliver; }));
}

// Runtime::Session resolves the handle only when it was opened as kind, and yields the id the
// request carries.
LyricaStatus OnSession(CallLog& log, const LyricaSession* session, Op kind, Op op, std::vector<Value> args,
                       LyricaTicket* ticket, const MakeDeliver& deliver)
{
    LyricaStatus status;
    uint64_t id = 0;
    std::shared_ptr<Connection> c = R().Session(session, kind, id, status);
    if (!c) return R().Reject(ticket, status);
    return R().Issue(log, c, Request{op, id, std::move(args), {}}, ticket, deliver(c));
}

LyricaStatus OnSession(CallLog& log, const LyricaSession* session, Op kind, Op op, std::vector<Value> args,
                       LyricaTicket* ticket, Deliver deliver)
{
    return OnSession(log, session, kind, op, std::move(args), ticket,
                     MakeDeliver([&](auto&) { return deliver; }));
}

// The id is written into the caller's session area before the request is issued, so the caller
// holds the handle while the open is pending. A nonzero final status forgets the id again. A NULL
// session is refused as a bad argument.
LyricaStatus OpenSession(CallLog& log, LyricaServer server, LyricaSession* session, Op op,
                         std::vector<Value> args, LyricaTicket* ticket)
{
    if (!session) return BadArgument(ticket);
    LyricaStatus status;
    std::shared_ptr<Connection> c = R().Server(server, status);
    if (!c) return R().Reject(ticket, status);
    uint64_t id = R().NewSession(c, op);
    memcpy(session, &id, sizeof id);
    return R().Issue(log, c, Request{op, id, std::move(args), {}}, ticket, [id](LyricaStatus s, auto&) {
        if (s) R().ForgetSession(id);
        return s;
    });
}

LyricaStatus CloseSession(CallLog& log, LyricaSession* session, Op kind, Op op, LyricaTicket* ticket)
{
    LyricaStatus status;
    uint64_t id = 0;
    std::shared_ptr<Connection> c = R().Session(session, kind, id, status);
    if (!c) return R().Reject(ticket, status);
    // The id is forgotten before the request goes out, so the handle is dead at once whatever the
    // server answers; the server's status is passed through.
    R().ForgetSession(id);
    return R().Issue(log, c, Request{op, id, {}, {}}, ticket, PassStatus());
}

// A missing or non-integer value is malformed. A value outside 32 bits, such as 3000000000, is too
// large.
LyricaStatus IntAt(const std::vector<Value>& values, size_t i, SInt32& out)
{
    if (i >= values.size() || !values[i].IsInt()) return kLyricaErrMalformedAnswer;
    int64_t n = values[i].number;
    if (n < INT32_MIN || n > INT32_MAX) return kLyricaErrAnswerTooLarge;
    out = SInt32(n);
    return 0;
}

// Null is accepted and leaves out empty; any other kind is malformed.
LyricaStatus TextAt(const std::vector<Value>& values, size_t i, std::optional<std::string>& out)
{
    if (i >= values.size() || !(values[i].IsText() || values[i].kind == Value::Kind::Null))
        return kLyricaErrMalformedAnswer;
    out.reset();
    if (values[i].IsText()) out = values[i].text;
    return 0;
}

LyricaStatus TextsAt(const std::vector<Value>& values, size_t i, std::vector<std::string>& out)
{
    if (i >= values.size() || !values[i].IsList()) return kLyricaErrMalformedAnswer;
    out.clear();
    for (const Value& item : values[i].items) {
        if (!item.IsText()) return kLyricaErrMalformedAnswer;
        out.push_back(item.text);
    }
    return 0;
}

Deliver PassStatus()
{
    return [](LyricaStatus s, auto&) { return s; };
}

// A status already failing passes through unchanged. With most 64, an answer of 65 gives
// kLyricaErrAnswerTooLarge and -1 gives kLyricaErrMalformedAnswer.
Deliver CallersCount(SInt32* out, int64_t most)
{
    return [out, most](LyricaStatus s, std::vector<Value>& values) -> LyricaStatus {
        SInt32 n = 0;
        if (s || (s = IntAt(values, 0, n))) return s;
        if (n < 0) return kLyricaErrMalformedAnswer;
        if (n > most) return kLyricaErrAnswerTooLarge;
        *out = n;
        return 0;
    };
}

// A Null answer succeeds with *out set to NULL, so nothing needs freeing.
Deliver CallersText(char** out)
{
    return [out](LyricaStatus s, std::vector<Value>& values) -> LyricaStatus {
        std::optional<std::string> text;
        if (s || (s = TextAt(values, 0, text))) return s;
        char* built = text ? BuildText(*text, nullptr) : nullptr;
        if (text && !built) return kLyricaErrOutOfMemory;
        *out = built;
        return 0;
    };
}

Deliver CallersTextList(char*** list, SInt32* count)
{
    return [list, count](LyricaStatus s, std::vector<Value>& values) -> LyricaStatus {
        std::vector<std::string> texts;
        if (s || (s = TextsAt(values, 0, texts))) return s;
        return PutList(texts, texts.empty() ? nullptr : BuildTextList(texts, nullptr), list, count);
    };
}

// The connection keeps the text until it is disconnected, so the caller must not free it.
MakeDeliver KeptText(char** out)
{
    return [out](const std::shared_ptr<Connection>& connection) -> Deliver {
        std::weak_ptr<Connection> weak = connection;
        return [weak, out](LyricaStatus s, std::vector<Value>& values) -> LyricaStatus {
            std::optional<std::string> text;
            if (s || (s = TextAt(values, 0, text))) return s;
            std::shared_ptr<Connection> c = weak.lock();
            if (!c) return kLyricaErrDisconnected;
            char* built = text ? c->KeepText(*text) : nullptr;
            if (text && !built) return kLyricaErrOutOfMemory;
            *out = built;
            return 0;
        };
    };
}

// Like KeptText, but for a list with its count, both written through PutList.
MakeDeliver KeptTextList(char*** list, SInt32* count)
{
    return [list, count](const std::shared_ptr<Connection>& connection) -> Deliver {
        std::weak_ptr<Connection> weak = connection;
        return [weak, list, count](LyricaStatus s, std::vector<Value>& values) -> LyricaStatus {
            std::vector<std::string> texts;
            if (s || (s = TextsAt(values, 0, texts))) return s;
            std::shared_ptr<Connection> c = weak.lock();
            if (!c) return kLyricaErrDisconnected;
            return PutList(texts, texts.empty() ? nullptr : c->KeepTextList(texts), list, count);
        };
    };
}

} // namespace lyrica
