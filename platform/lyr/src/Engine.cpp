/*
 * Answers requests against one server model of the fixture; in Serve each connection gets its own
 * Engine. Handle dispatches on the op, then ShapeAnswer applies the request's directive: a forced
 * status, emptied values, oversized values and declared counts. Sessions sit in a map keyed by the
 * id the client chose, tagged with the op that opened them, so an op sent to a session of another
 * kind answers kLyricaErrInvalidHandle. A defaults-walk session keeps a device index, a walk
 * position, a pointer to the current key in the model and the index of the next value.
 */
#include "Engine.h"

#include "TextEncoding.h"

#include <algorithm>

namespace lyrica {

namespace {

Answer Fail(LyricaStatus status)
{
    Answer a;
    a.status = status;
    return a;
}

Answer Ok(std::vector<Value> values = {})
{
    Answer a;
    a.values = std::move(values);
    return a;
}

// Treats an absent text argument as the fallback, so absent and empty are handled alike where ""
// is passed.
std::string Or(const std::string* text, const std::string& fallback)
{
    return text ? *text : fallback;
}

} // namespace

Answer Engine::Handle(const Request& request)
{
    Answer answer = Dispatch(request);
    ShapeAnswer(answer, request.directive);
    return answer;
}

// Out-of-range indexes, negative ones included, give nullptr.
const DeviceModel* Engine::Device(int64_t index) const
{
    if (index < 0 || size_t(index) >= mModel.devices.size()) return nullptr;
    return &mModel.devices[size_t(index)];
}

// A NULL name picks device 0. With duplicate names the first one wins. index is written only on a
// match.
const DeviceModel* Engine::DeviceNamed(const std::string* name, size_t& index) const
{
    for (size_t i = 0; i < mModel.devices.size(); ++i) {
        if (!name || mModel.devices[i].name == *name) {
            index = i;
            return &mModel.devices[i];
        }
    }
    return nullptr;
}

// nullptr for an unknown id, and also for a known id opened by another op.
Engine::Session* Engine::Find(const Request& request, Op kind)
{
    auto it = mSessions.find(request.session);
    return it != mSessions.end() && it->second.kind == kind ? &it->second : nullptr;
}

// Id 0 is refused. An id already in use is replaced silently, its old state lost. The session's
// kind is the opening op, for example Op::CldfOpen.
Answer Engine::Open(const Request& request, Session session)
{
    if (request.session == 0) return Fail(kLyricaErrInvalidHandle);
    session.kind = request.op;
    mSessions[request.session] = std::move(session);
    return Ok();
}

Answer Engine::Dispatch(const Request& r)
{
    const LocalizationModel& loc = mModel.localization;
    switch (r.op) {
    case Op::Hello:
        return Ok();
    case Op::DevNumDevices:
        return Ok({Value::Int(int64_t(mModel.devices.size()))});
    case Op::DevPrettyNames: {
        std::vector<std::string> names;
        for (const DeviceModel& d : mModel.devices)
            names.push_back(d.name);
        return Ok({Value::Texts(names)});
    }
    case Op::DevTrayInfo: {
        const DeviceModel* d = Device(r.IntArg(0));
        if (!d) return Fail(kLyricaErrNoSuchDevice);
        std::vector<Value> records;
        for (size_t i = 0; i < d->trays.size(); ++i) {
            const DeviceModel::Tray& t = d->trays[i];
            // Tray numbers are 1-based positions. Each record holds the number, capacity, level,
            // name, media list and media type, in that order.
            records.push_back(
                Value::List({Value::Int(int64_t(i + 1)), Value::Int(t.capacity), Value::Int(t.level),
                             Value::Text(t.name), Value::Texts(t.media), Value::Text(t.mediaType)}));
        }
        return Ok({Value::List(std::move(records))});
    }
    case Op::DevMessages: {
        const DeviceModel* d = Device(r.IntArg(0));
        if (!d) return Fail(kLyricaErrNoSuchDevice);
        return Ok({Value::Text(d->status), Value::Text(d->error)});
    }
    case Op::FeatList: {
        std::vector<std::string> names, values;
        // Two lists of equal length in the map's order, names paired with values by position.
        for (auto& [name, value] : mModel.features) {
            names.push_back(name);
            values.push_back(value);
        }
        return Ok({Value::Texts(names), Value::Texts(values)});
    }
    case Op::AttrOpen:
    case Op::JobmOpen:
        // These sessions carry no state beyond their kind.
        return Open(r, {});
    case Op::AttrValues:
    case Op::AttrScopes:
    case Op::AttrKeys:
        return Attribute(r);
    case Op::LoclOpen: {
        Session s;
        // An absent or empty locale or encoding falls back to the model's default. An unknown
        // encoding is refused before any session is stored.
        std::string locale = Or(r.TextArg(1), "");
        std::string encoding = Or(r.TextArg(2), "");
        s.locale = locale.empty() ? loc.defaultLocale : locale;
        s.encoding = encoding.empty() ? loc.defaultEncoding : encoding;
        if (!IsKnownEncoding(s.encoding)) return Fail(kLyricaErrBadArgument);
        return Open(r, std::move(s));
    }
    case Op::LoclCache:
        // Only checks the handle; there is nothing to cache.
        return Find(r, Op::LoclOpen) ? Ok() : Fail(kLyricaErrInvalidHandle);
    case Op::LoclString:
        return LocalizedString(r);
    case Op::LoclDefaultLocale:
        return Ok({Value::Text(loc.defaultLocale)});
    case Op::LoclDefaultEncoding:
        return Ok({Value::Text(loc.defaultEncoding)});
    case Op::LoclLocales:
        return Ok({Value::Texts(loc.locales)});
    case Op::LoclEncodings:
        return Ok({Value::Texts(loc.encodings)});
    case Op::JobmNumJobs:
        return Find(r, Op::JobmOpen) ? Ok({Value::Int(mModel.jobCount)}) : Fail(kLyricaErrInvalidHandle);
    case Op::AttrClose:
    case Op::LoclClose:
    case Op::JobmClose:
    case Op::CldfClose:
    case Op::ColrClose: {
        // Maps each close op to the op that opens its kind. The five case labels are exactly the
        // table's first entries, so find_if always finds one.
        static const std::pair<Op, Op> kOpenOf[] = {{Op::AttrClose, Op::AttrOpen},
                                                    {Op::LoclClose, Op::LoclOpen},
                                                    {Op::JobmClose, Op::JobmOpen},
                                                    {Op::CldfClose, Op::CldfOpen},
                                                    {Op::ColrClose, Op::ColrOpen}};
        Op kind = std::find_if(std::begin(kOpenOf), std::end(kOpenOf), [&](auto& p) {
                      return p.first == r.op;
                  })->second;
        // Closing a session as the wrong kind fails and leaves the session in place.
        if (!Find(r, kind)) return Fail(kLyricaErrInvalidHandle);
        mSessions.erase(r.session);
        return Ok();
    }
    case Op::CldfOpen: {
        Session s;
        if (!DeviceNamed(r.TextArg(0), s.device)) return Fail(kLyricaErrNoSuchDevice);
        // The second argument is walkVersion, and only 2 is accepted.
        if (r.IntArg(1) != 2) return Fail(kLyricaErrBadArgument);
        return Open(r, std::move(s));
    }
    case Op::CldfNextKey:
    case Op::CldfCurrentKey:
    case Op::CldfDefault:
    case Op::CldfNextValue:
    case Op::CldfSetKey:
        return Walk(r);
    case Op::ColrOpen:
    case Op::IccmMap:
    case Op::IccmLink:
        return Profiles(r);
    }
    // Any op without a case above.
    return Fail(kLyricaErrBadArgument);
}

// AttrValues answers the list stored for a key, or kLyricaErrNoValue when the key is absent.
// AttrScopes lists each scope once, in the order it first appears in the map. AttrKeys lists the
// keys in the given scope, or every key when the scope is absent.
Answer Engine::Attribute(const Request& r)
{
    if (!Find(r, Op::AttrOpen)) return Fail(kLyricaErrInvalidHandle);
    const DeviceModel* d = Device(r.IntArg(0));
    if (!d) return Fail(kLyricaErrNoSuchDevice);
    if (r.op == Op::AttrValues) {
        const std::string* key = r.TextArg(1);
        auto it = key ? d->attributes.find(*key) : d->attributes.end();
        if (it == d->attributes.end()) return Fail(kLyricaErrNoValue);
        return Ok({Value::Texts(it->second)});
    }
    std::vector<std::string> out;
    const std::string* scope = r.TextArg(1);
    for (auto& [key, values] : d->attributes) {
        std::string keyScope = ScopeOfKey(key);
        if (r.op == Op::AttrScopes) {
            if (std::find(out.begin(), out.end(), keyScope) == out.end()) out.push_back(keyScope);
        } else if (!scope || *scope == keyScope) {
            out.push_back(key);
        }
    }
    return Ok({Value::Texts(out)});
}

// The session's locale must be served. The text is looked up by locale, then by context (absent
// counts as ""), then by keyword, and converted from UTF-8 to the session's encoding.
Answer Engine::LocalizedString(const Request& r)
{
    const Session* s = Find(r, Op::LoclOpen);
    if (!s) return Fail(kLyricaErrInvalidHandle);
    const LocalizationModel& loc = mModel.localization;
    if (std::find(loc.served.begin(), loc.served.end(), s->locale) == loc.served.end())
        return Fail(kLyricaErrLocaleNotServed);
    const std::string* keyword = r.TextArg(1);
    auto byLocale = loc.texts.find(s->locale);
    if (!keyword || byLocale == loc.texts.end()) return Fail(kLyricaErrNoValue);
    auto byContext = byLocale->second.find(Or(r.TextArg(0), ""));
    if (byContext == byLocale->second.end()) return Fail(kLyricaErrNoValue);
    auto text = byContext->second.find(*keyword);
    if (text == byContext->second.end()) return Fail(kLyricaErrNoValue);
    return Ok({Value::Text(ConvertFromUTF8(text->second, s->encoding))});
}

Answer Engine::Walk(const Request& r)
{
    Session* s = Find(r, Op::CldfOpen);
    if (!s) return Fail(kLyricaErrInvalidHandle);
    // The device was checked by name at open, and s->device is its index.
    const DeviceModel& d = mModel.devices[s->device];
    switch (r.op) {
    case Op::CldfNextKey:
        s->nextValue = 0;
        // At or past the last key, the position is parked at the walk's size and current is
        // cleared, so key, default and value queries answer kLyricaErrNoValue until a SetKey. With
        // 3 keys and position 2, 3 >= 3 ends the walk, and every later NextKey ends it again.
        if (s->walkPosition + 1 >= long(d.walk.size())) {
            s->walkPosition = long(d.walk.size());
            s->current = nullptr;
            return Fail(kLyricaErrEndOfWalk);
        }
        s->current = &d.walk[size_t(++s->walkPosition)];
        return Ok();
    case Op::CldfSetKey: {
        const std::string* key = r.TextArg(0);
        // An absent key matches nothing, so it ends in kLyricaErrNoValue.
        auto named = [&](const DefaultsKey& k) { return key && k.key == *key; };
        auto inWalk = std::find_if(d.walk.begin(), d.walk.end(), named);
        auto only = std::find_if(d.currentOnly.begin(), d.currentOnly.end(), named);
        // The walk is searched first. A key found there moves the position, so the next NextKey
        // goes on after it. A current-only key changes current but not the position.
        if (inWalk != d.walk.end()) {
            s->walkPosition = long(inWalk - d.walk.begin());
            s->current = &*inWalk;
        } else if (only != d.currentOnly.end()) {
            s->current = &*only;
        } else {
            return Fail(kLyricaErrNoValue);
        }
        s->nextValue = 0;
        return Ok();
    }
    default:
        break;
    }
    if (!s->current) return Fail(kLyricaErrNoValue);
    if (r.op == Op::CldfCurrentKey) return Ok({Value::Text(s->current->key)});
    if (r.op == Op::CldfDefault) return Ok({Value::Text(s->current->defaultValue)});
    // Values come out in order, then kLyricaErrEndOfWalk. NextKey and SetKey reset the index;
    // CurrentKey and Default leave it alone.
    if (s->nextValue >= s->current->values.size()) return Fail(kLyricaErrEndOfWalk);
    return Ok({Value::Text(s->current->values[s->nextValue++])});
}

Answer Engine::Profiles(const Request& r)
{
    if (r.op == Op::ColrOpen) {
        Session s;
        if (!DeviceNamed(r.TextArg(0), s.device)) return Fail(kLyricaErrNoSuchDevice);
        // The account is argument 2 and the password argument 4; an absent one counts as "", and
        // the password must equal the stored one exactly.
        auto account = mModel.accounts.find(Or(r.TextArg(2), ""));
        if (account == mModel.accounts.end() || account->second != Or(r.TextArg(4), ""))
            return Fail(kLyricaErrLoginRefused);
        return Open(r, std::move(s));
    }
    if (!Find(r, Op::ColrOpen)) return Fail(kLyricaErrInvalidHandle);
    if (r.op == Op::IccmMap) {
        const std::string* description = r.TextArg(0);
        auto it = description ? mModel.profiles.find(*description) : mModel.profiles.end();
        if (it == mModel.profiles.end()) return Fail(kLyricaErrNoValue);
        return Ok({Value::Text(it->second)});
    }
    const std::string* source = r.TextArg(0);
    const std::string* target = r.TextArg(1);
    // The mask is cut to 32 bits and zero-extended, so the default mask 0x7fffffff accepts intents
    // 0 to 30. The first link in model order that matches source, target and intent wins.
    uint64_t intents = uint64_t(uint32_t(r.IntArg(2)));
    for (const DeviceLinkModel& link : mModel.deviceLinks)
        if (source && target && link.source == *source && link.target == *target &&
            ((intents >> link.intent) & 1))
            return Ok({Value::Text(link.name)});
    return Fail(kLyricaErrNoValue);
}

namespace {

// Integers become 0, texts become a default Value and lists lose their items; the kind of value is
// not kept for texts.
void Empty(Value& v)
{
    if (v.IsInt())
        v.number = 0;
    else if (v.IsText())
        v = Value();
    else if (v.IsList())
        v.items.clear();
}

// The first value of a kind, depth first.
Value* FirstOf(std::vector<Value>& values, Value::Kind kind)
{
    for (Value& v : values) {
        if (v.kind == kind) return &v;
        if (v.IsList())
            if (Value* inner = FirstOf(v.items, kind)) return inner;
    }
    return nullptr;
}

} // namespace

// A forced status replaces the answer's status, and a nonzero one also drops the values. Forcing 0
// onto a failed answer yields success with the values it had, none for Fail. After any nonzero
// status nothing else is applied.
void ShapeAnswer(Answer& answer, const Directive& d)
{
    if (d.hasStatus) {
        answer.status = d.status;
        if (d.status != 0) answer.values.clear();
    }
    if (answer.status != 0) return;
    if (d.empty)
        for (Value& v : answer.values)
            Empty(v);
    // The first text found becomes kMaxTextBytes + 1 bytes. Otherwise the first list declares one
    // more entry than kMaxListEntries; otherwise the first integer becomes 2^40, beyond 32 bits.
    if (d.oversize) {
        if (Value* text = FirstOf(answer.values, Value::Kind::Text))
            text->text.assign(kMaxTextBytes + 1, 'x');
        else if (Value* list = FirstOf(answer.values, Value::Kind::List))
            list->declaredCount = kMaxListEntries + 1;
        else if (Value* n = FirstOf(answer.values, Value::Kind::Int))
            n->number = int64_t(1) << 40;
    }
    // A list's declared count takes the count as an unsigned 32-bit number, so -1 becomes
    // 4294967295; an integer takes the count unchanged.
    if (d.hasCount) {
        if (Value* list = FirstOf(answer.values, Value::Kind::List))
            list->declaredCount = int64_t(uint32_t(d.count));
        else if (Value* n = FirstOf(answer.values, Value::Kind::Int))
            n->number = d.count;
    }
}

} // namespace lyrica
