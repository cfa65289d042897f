// Requests and answers between the frameworks and a simulated server, and the fault directive a
// request carries: what the server is to do instead of answering plainly.
#pragma once

#include "Wire.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lyrica {

enum class Op : int64_t
{
    Hello = 1,
    DevNumDevices,
    DevPrettyNames,
    DevTrayInfo,
    DevMessages,
    FeatList,
    AttrOpen,
    AttrValues,
    AttrScopes,
    AttrKeys,
    AttrClose,
    LoclOpen,
    LoclCache,
    LoclString,
    LoclDefaultLocale,
    LoclDefaultEncoding,
    LoclLocales,
    LoclEncodings,
    LoclClose,
    JobmOpen,
    JobmNumJobs,
    JobmClose,
    CldfOpen,
    CldfNextKey,
    CldfCurrentKey,
    CldfDefault,
    CldfNextValue,
    CldfSetKey,
    CldfClose,
    ColrOpen,
    ColrClose,
    IccmMap,
    IccmLink,
};

// The fault rules that matched a call, folded into what the server does with that one request.
struct Directive
{
    bool hasStatus = false;
    LyricaStatus status = 0;
    double delay = 0;
    bool hang = false, drop = false, empty = false, oversize = false, silence = false, reset = false;
    bool refuse = false; // applied by the client when it connects
    bool hasCount = false;
    int64_t count = 0;
    int64_t closeAfter = -1; // bytes of the answer sent before closing; -1 for none

    bool EndsConnection() const { return drop || reset || closeAfter >= 0; }
    bool HoldsBack() const { return delay > 0 || hang || silence; }
    Value ToValue() const;
    static Directive FromValue(const Value& v);
};

struct Request
{
    Op op = Op::Hello;
    uint64_t session = 0;
    std::vector<Value> args;
    Directive directive;

    Value ToValue() const;
    static bool FromValue(const Value& v, Request& out);

    int64_t IntArg(size_t i) const { return i < args.size() && args[i].IsInt() ? args[i].number : 0; }
    // Text argument; absent when the caller passed NULL.
    const std::string* TextArg(size_t i) const
    {
        return i < args.size() && args[i].IsText() ? &args[i].text : nullptr;
    }
};

struct Answer
{
    LyricaStatus status = 0;
    std::vector<Value> values;

    Value ToValue() const;
    static LyricaStatus FromValue(const Value& v, Answer& out);
};

} // namespace lyrica
