/*
 * Turns requests, answers and fault directives into nested Value lists and back, for the trip to a
 * simulated server. A request is [op, session, args, directive], an answer is [status, values] and
 * a directive is five integers. Each reader checks the shape before reading any item. A request or
 * answer of the wrong shape is refused, but a directive of the wrong shape only yields the default
 * Directive, so the request is still served plainly.
 */
#include "Protocol.h"

#include <cmath>

namespace lyrica {

// Packs the eight flags into bits 1 to 128 and sends the delay as whole milliseconds. For example,
// hang with reset gives 2|64 = 66, and a delay of 0.25 s becomes 250. refuse is never encoded, so
// it never reaches the server.
Value Directive::ToValue() const
{
    int64_t flags = (hasStatus ? 1 : 0) | (hang ? 2 : 0) | (drop ? 4 : 0) | (empty ? 8 : 0) |
                    (oversize ? 16 : 0) | (silence ? 32 : 0) | (reset ? 64 : 0) | (hasCount ? 128 : 0);
    return Value::List({Value::Int(flags), Value::Int(status),
                        Value::Int(int64_t(std::llround(delay * 1000))), Value::Int(count),
                        Value::Int(closeAfter)});
}

// Any list that is not exactly five integers returns the default Directive, which has no status,
// no delay and closeAfter -1.
Directive Directive::FromValue(const Value& v)
{
    Directive d;
    if (!v.IsList() || v.items.size() != 5) return d;
    for (const Value& item : v.items)
        if (!item.IsInt()) return d;
    int64_t flags = v.items[0].number;
    d.hasStatus = flags & 1;
    d.hang = flags & 2;
    d.drop = flags & 4;
    d.empty = flags & 8;
    d.oversize = flags & 16;
    d.silence = flags & 32;
    d.reset = flags & 64;
    d.hasCount = flags & 128;
    d.status = LyricaStatus(v.items[1].number);
    // A negative delay is clamped to 0, so a bad value can never make HoldsBack true.
    d.delay = std::max<int64_t>(0, v.items[2].number) / 1000.0;
    d.count = v.items[3].number;
    d.closeAfter = v.items[4].number;
    return d;
}

Value Request::ToValue() const
{
    return Value::List(
        {Value::Int(int64_t(op)), Value::Int(int64_t(session)), Value::List(args), directive.ToValue()});
}

// The directive item is not checked here, because Directive::FromValue falls back to the default
// on its own.
bool Request::FromValue(const Value& v, Request& out)
{
    if (!v.IsList() || v.items.size() != 4 || !v.items[0].IsInt() || !v.items[1].IsInt() ||
        !v.items[2].IsList())
        return false;
    out.op = Op(v.items[0].number);
    out.session = uint64_t(v.items[1].number);
    out.args = v.items[2].items;
    out.directive = Directive::FromValue(v.items[3]);
    return true;
}

Value Answer::ToValue() const
{
    return Value::List({Value::Int(status), Value::List(values)});
}

// The status comes back as the return value: 0 means out was filled. kLyricaErrMalformedAnswer is
// returned before out is touched.
LyricaStatus Answer::FromValue(const Value& v, Answer& out)
{
    if (!v.IsList() || v.items.size() != 2 || !v.items[0].IsInt() || !v.items[1].IsList())
        return kLyricaErrMalformedAnswer;
    out.status = LyricaStatus(v.items[0].number);
    out.values = v.items[1].items;
    return 0;
}

} // namespace lyrica
