// The lyr10 calls: connections, tickets, attributes, devices, features, localization, job counts and
// the frameworks' memory.
#include "Blocks.h"
#include "Calls.h"

#include <lyr10/lyr10.h>

#include <algorithm>
#include <cstring>

using namespace lyrica;

namespace {

// Every call below goes through the one shared Runtime.
Runtime& R()
{
    return Runtime::Instance();
}

// A locale or encoding text: at most 63 characters of its 64 bytes, NULL as empty.
Value ShortText(const char* text)
{
    // For example, a 100-character locale is sent as its first 63 characters.
    return Value::Text(text ? std::string(text, strnlen(text, 63)) : std::string());
}

} // namespace

extern "C" {

// Every call builds its CallLog first, so every exit, argument errors included, is journaled
// through Done. The host is the key that fault rules match. The three unnamed SInt32 parameters
// are ignored. Any protocol version other than 1 is answered through BadArgument. Retries are
// clamped, so 0 becomes 1 attempt and 50 becomes 10.
LyricaStatus INIT_connect(const char* host, SInt32 port, SInt32, SInt32, SInt32, const char* service,
                          SInt32 connectTimeout, SInt32 requestTimeout, SInt32 retries,
                          SInt32 protocolVersion, SInt32 mode, LyricaServer* server, LyricaTicket* ticket)
{
    CallLog log("INIT_connect");
    log.Key("host", host).Int("port", port).Text("service", service).Int("connectTimeout", connectTimeout);
    log.Int("requestTimeout", requestTimeout).Int("retries", retries).Int("version", protocolVersion);
    log.Int("mode", mode).Pointer("ticket", ticket);
    if (protocolVersion != 1) return log.Done(BadArgument(ticket));
    return log.Done(R().Connect(log, host, CapOf(connectTimeout), CapOf(requestTimeout),
                                std::clamp(retries, 1, 10), server, ticket));
}

LyricaStatus INIT_setTimeout(LyricaServer server, SInt32 seconds, SInt32)
{
    CallLog log("INIT_setTimeout");
    log.Int("seconds", seconds);
    LyricaStatus status;
    // The lookup sets status either way; the cap changes only when the handle is found.
    std::shared_ptr<Connection> c = R().Server(server, status);
    if (c) c->SetCap(CapOf(seconds));
    return log.Done(status);
}

LyricaStatus INIT_handleIsValid(LyricaServer server, SInt32)
{
    CallLog log("INIT_handleIsValid");
    LyricaStatus status;
    std::shared_ptr<Connection> c = R().Server(server, status);
    // A handle that still exists but whose transport has dropped answers disconnected rather than
    // success.
    if (c && c->transport->Dropped()) status = kLyricaErrDisconnected;
    return log.Done(status);
}

LyricaStatus INIT_disconnectFromServer(LyricaServer server, SInt32)
{
    CallLog log("INIT_disconnectFromServer");
    return log.Done(R().Disconnect(server));
}

LyricaStatus INIT_abortConnection(LyricaServer server, SInt32)
{
    CallLog log("INIT_abortConnection");
    return log.Done(R().Abort(server));
}

LyricaStatus NB_checkTicket(LyricaTicket* ticket, float* progress, SInt32* state, SInt16* result)
{
    CallLog log("NB_checkTicket");
    LyricaStatus status;
    std::shared_ptr<PendingRequest> request = R().Ticket(ticket, status);
    // A failed lookup is the call's own status. Otherwise the call answers 0, and the request's
    // outcome goes out through *result.
    if (status) return log.Done(status);
    float p = 100;
    LyricaStatus r = 0;
    // A successful lookup without a request counts as ended, with progress 100 and result 0. Each
    // out pointer is optional, and state is 1 when ended and 0 while running.
    bool ended = !request || request->Poll(p, r);
    if (progress) *progress = p;
    if (state) *state = ended ? 1 : 0;
    if (result) *result = r;
    log.Int("progress", static_cast<long long>(p)).Int("result", r);
    return log.Done(0);
}

LyricaStatus NB_block(LyricaTicket* ticket)
{
    CallLog log("NB_block");
    LyricaStatus status;
    std::shared_ptr<PendingRequest> request = R().Ticket(ticket, status);
    if (request) {
        // After blocking until the request ends, one Poll takes up its outcome as NB_checkTicket
        // would; the progress and result it reports are dropped here.
        request->Block();
        float progress;
        LyricaStatus result;
        request->Poll(progress, result);
    }
    return log.Done(status);
}

LyricaStatus NB_cancel(LyricaTicket* ticket)
{
    CallLog log("NB_cancel");
    LyricaStatus status;
    std::shared_ptr<PendingRequest> request = R().Ticket(ticket, status);
    // Cancelling only marks the request; its outcome is still read through NB_checkTicket or
    // NB_block.
    if (request) request->Cancel();
    return log.Done(status);
}

LyricaStatus NB_destroy(LyricaTicket* ticket)
{
    CallLog log("NB_destroy");
    return log.Done(R().Destroy(ticket));
}

LyricaStatus ATTR_openSession(LyricaServer server, LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("ATTR_openSession");
    log.Pointer("ticket", ticket);
    return log.Done(OpenSession(log, server, session, Op::AttrOpen, {}, ticket));
}

LyricaStatus ATTR_getAttributeValues(LyricaSession* session, SInt32 device, const char* key, char*** values,
                                     SInt32** aux, SInt32* count, LyricaTicket* ticket)
{
    CallLog log("ATTR_getAttributeValues");
    log.Int("device", device).Key("key", key).Pointer("ticket", ticket);
    if (!values || !count) return log.Done(BadArgument(ticket));
    // Runs with the request's status and answer. A nonzero status, or a first answer item that is
    // not a text list, passes through unchanged. The outputs are written only on success, so the
    // caller's pointers stay untouched on failure.
    Deliver deliver = [values, aux, count](LyricaStatus s, std::vector<Value>& answer) -> LyricaStatus {
        std::vector<std::string> texts;
        if (s || (s = TextsAt(answer, 0, texts))) return s;
        char** list = nullptr;
        SInt32* lengths = nullptr;
        // An empty list leaves values and lengths null with count 0. Otherwise both blocks come
        // from BlockOwner, and a failure of either frees both.
        if (!texts.empty()) {
            list = BuildTextList(texts, nullptr);
            lengths = static_cast<SInt32*>(BlockOwner::Allocate(texts.size() * sizeof(SInt32), nullptr));
            if (!list || !lengths) {
                BlockOwner::Free(list);
                BlockOwner::Free(lengths);
                return kLyricaErrOutOfMemory;
            }
            for (size_t i = 0; i < texts.size(); ++i)
                lengths[i] = SInt32(texts[i].size());
        }
        *values = list;
        *count = SInt32(texts.size());
        // Without an aux pointer, the lengths block is freed rather than handed out.
        if (aux)
            *aux = lengths;
        else
            BlockOwner::Free(lengths);
        return 0;
    };
    return log.Done(OnSession(log, session, Op::AttrOpen, Op::AttrValues, {Value::Int(device), Arg(key)},
                              ticket, deliver));
}

LyricaStatus ATTR_getScopes(LyricaSession* session, SInt32 device, char*** scopes, SInt32* count,
                            LyricaTicket* ticket)
{
    CallLog log("ATTR_getScopes");
    // Here the device number is the key that fault rules match.
    log.Key("device", device).Pointer("ticket", ticket);
    if (!scopes || !count) return log.Done(BadArgument(ticket));
    return log.Done(OnSession(log, session, Op::AttrOpen, Op::AttrScopes, {Value::Int(device)}, ticket,
                              CallersTextList(scopes, count)));
}

LyricaStatus ATTR_getAttributeKeys(LyricaSession* session, SInt32 device, const char* scope, char*** keys,
                                   SInt32* count, LyricaTicket* ticket)
{
    CallLog log("ATTR_getAttributeKeys");
    log.Int("device", device).Key("scope", scope).Pointer("ticket", ticket);
    if (!keys || !count) return log.Done(BadArgument(ticket));
    return log.Done(OnSession(log, session, Op::AttrOpen, Op::AttrKeys, {Value::Int(device), Arg(scope)},
                              ticket, CallersTextList(keys, count)));
}

LyricaStatus ATTR_closeSession(LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("ATTR_closeSession");
    return log.Done(CloseSession(log, session, Op::AttrOpen, Op::AttrClose, ticket));
}

LyricaStatus DEV_getNumDevices(LyricaServer server, SInt32* count, LyricaTicket* ticket)
{
    CallLog log("DEV_getNumDevices");
    log.Pointer("ticket", ticket);
    if (!count) return log.Done(BadArgument(ticket));
    // Every device costs the caller a session, so an absurd count is refused, not believed.
    return log.Done(OnServer(log, server, Op::DevNumDevices, {}, ticket, CallersCount(count, kMaxDevices)));
}

LyricaStatus DEV_getPrettyDeviceNameList(LyricaServer server, char*** names, SInt32* count,
                                         LyricaTicket* ticket)
{
    CallLog log("DEV_getPrettyDeviceNameList");
    log.Pointer("ticket", ticket);
    if (!names || !count) return log.Done(BadArgument(ticket));
    return log.Done(OnServer(log, server, Op::DevPrettyNames, {}, ticket, KeptTextList(names, count)));
}

LyricaStatus DEV_getTrayInfo(LyricaServer server, SInt32 device, LyricaTrayRecord** records, SInt32* count,
                             LyricaTicket* ticket)
{
    CallLog log("DEV_getTrayInfo");
    log.Key("device", device).Pointer("ticket", ticket);
    if (!records || !count) return log.Done(BadArgument(ticket));
    // The first answer item must be a list of records. Each record's fields are number, capacity,
    // level, name, media list and type, in that order. The first field that fails stops the parse
    // with its status. An absent name or type becomes an empty string.
    Deliver deliver = [records, count](LyricaStatus s, std::vector<Value>& answer) -> LyricaStatus {
        if (s) return s;
        if (answer.empty() || !answer[0].IsList()) return kLyricaErrMalformedAnswer;
        std::vector<TrayAnswer> trays;
        for (Value& record : answer[0].items) {
            if (!record.IsList()) return kLyricaErrMalformedAnswer;
            std::vector<Value>& fields = record.items;
            TrayAnswer tray;
            SInt32 number, capacity, level;
            std::optional<std::string> name, type;
            if ((s = IntAt(fields, 0, number)) || (s = IntAt(fields, 1, capacity)) ||
                (s = IntAt(fields, 2, level)) || (s = TextAt(fields, 3, name)) ||
                (s = TextsAt(fields, 4, tray.media)) || (s = TextAt(fields, 5, type)))
                return s;
            tray.number = number;
            tray.capacity = capacity;
            tray.level = level;
            tray.name = name.value_or("");
            tray.mediaType = type.value_or("");
            trays.push_back(std::move(tray));
        }
        // No trays leaves records null with count 0; a failed build with trays present answers out
        // of memory.
        LyricaTrayRecord* built = trays.empty() ? nullptr : BuildTrayRecords(trays);
        if (!trays.empty() && !built) return kLyricaErrOutOfMemory;
        *records = built;
        *count = SInt32(trays.size());
        return 0;
    };
    return log.Done(OnServer(log, server, Op::DevTrayInfo, {Value::Int(device)}, ticket, deliver));
}

LyricaStatus DEV_getMessages(LyricaServer server, SInt32 device, char** status, char** error,
                             LyricaTicket* ticket)
{
    CallLog log("DEV_getMessages");
    log.Key("device", device).Pointer("ticket", ticket);
    if (!status || !error) return log.Done(BadArgument(ticket));
    // Each message that comes back absent becomes a null pointer, not an empty string.
    Deliver deliver = [status, error](LyricaStatus s, std::vector<Value>& answer) -> LyricaStatus {
        std::optional<std::string> statusText, errorText;
        if (s || (s = TextAt(answer, 0, statusText)) || (s = TextAt(answer, 1, errorText))) return s;
        char* a = statusText ? BuildText(*statusText, nullptr) : nullptr;
        char* b = errorText ? BuildText(*errorText, nullptr) : nullptr;
        if ((statusText && !a) || (errorText && !b)) {
            BlockOwner::Free(a);
            BlockOwner::Free(b);
            return kLyricaErrOutOfMemory;
        }
        *status = a;
        *error = b;
        return 0;
    };
    return log.Done(OnServer(log, server, Op::DevMessages, {Value::Int(device)}, ticket, deliver));
}

LyricaStatus FEAT_getFeatureList(LyricaServer server, char*** names, char*** values, SInt32* count,
                                 LyricaTicket* ticket)
{
    CallLog log("FEAT_getFeatureList");
    log.Pointer("ticket", ticket);
    if (!names || !values || !count) return log.Done(BadArgument(ticket));
    Deliver deliver = [names, values, count](LyricaStatus s, std::vector<Value>& answer) -> LyricaStatus {
        std::vector<std::string> n, v;
        if (s || (s = TextsAt(answer, 0, n)) || (s = TextsAt(answer, 1, v))) return s;
        // Names and values must pair up; for example, 3 names against 2 values is malformed.
        if (n.size() != v.size()) return kLyricaErrMalformedAnswer;
        char** a = n.empty() ? nullptr : BuildTextList(n, nullptr);
        char** b = v.empty() ? nullptr : BuildTextList(v, nullptr);
        // With no features, both lists stay null and count is 0. Otherwise, failing to build
        // either list frees both.
        if (!n.empty() && (!a || !b)) {
            BlockOwner::Free(a);
            BlockOwner::Free(b);
            return kLyricaErrOutOfMemory;
        }
        *names = a;
        *values = b;
        *count = SInt32(n.size());
        return 0;
    };
    return log.Done(OnServer(log, server, Op::FeatList, {}, ticket, deliver));
}

LyricaStatus LOCL_openSession(LyricaServer server, SInt32 context, const char* locale, const char* encoding,
                              LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("LOCL_openSession");
    log.Int("context", context).Key("locale", locale).Text("encoding", encoding).Pointer("ticket", ticket);
    // The journal records locale and encoding cut at 120 characters, but the request carries them
    // cut at 63.
    return log.Done(OpenSession(log, server, session, Op::LoclOpen,
                                {Value::Int(context), ShortText(locale), ShortText(encoding)}, ticket));
}

LyricaStatus LOCL_cacheStrings(LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("LOCL_cacheStrings");
    // Passes the request's status through; there are no outputs to fill.
    return log.Done(OnSession(log, session, Op::LoclOpen, Op::LoclCache, {}, ticket, PassStatus()));
}

LyricaStatus LOCL_getStringWithContext(LyricaSession* session, const char* context, const char* keyword,
                                       char** text, LyricaTicket* ticket)
{
    CallLog log("LOCL_getStringWithContext");
    log.Text("context", context).Key("keyword", keyword).Pointer("ticket", ticket);
    // Output pointers are checked before any request is made, and a missing one is answered
    // through BadArgument.
    if (!text) return log.Done(BadArgument(ticket));
    return log.Done(OnSession(log, session, Op::LoclOpen, Op::LoclString, {Arg(context), Arg(keyword)},
                              ticket, KeptText(text)));
}

LyricaStatus LOCL_getDefaultLocale(LyricaServer server, char** text, LyricaTicket* ticket)
{
    CallLog log("LOCL_getDefaultLocale");
    if (!text) return log.Done(BadArgument(ticket));
    return log.Done(OnServer(log, server, Op::LoclDefaultLocale, {}, ticket, KeptText(text)));
}

LyricaStatus LOCL_getDefaultEncoding(LyricaServer server, char** text, LyricaTicket* ticket)
{
    CallLog log("LOCL_getDefaultEncoding");
    if (!text) return log.Done(BadArgument(ticket));
    return log.Done(OnServer(log, server, Op::LoclDefaultEncoding, {}, ticket, KeptText(text)));
}

LyricaStatus LOCL_getLocales(LyricaServer server, char*** list, SInt32* count, LyricaTicket* ticket)
{
    CallLog log("LOCL_getLocales");
    if (!list || !count) return log.Done(BadArgument(ticket));
    return log.Done(OnServer(log, server, Op::LoclLocales, {}, ticket, KeptTextList(list, count)));
}

LyricaStatus LOCL_getEncodings(LyricaServer server, char*** list, SInt32* count, LyricaTicket* ticket)
{
    CallLog log("LOCL_getEncodings");
    if (!list || !count) return log.Done(BadArgument(ticket));
    return log.Done(OnServer(log, server, Op::LoclEncodings, {}, ticket, KeptTextList(list, count)));
}

LyricaStatus LOCL_closeSession(LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("LOCL_closeSession");
    return log.Done(CloseSession(log, session, Op::LoclOpen, Op::LoclClose, ticket));
}

LyricaStatus JOBM_openSession(LyricaServer server, LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("JOBM_openSession");
    log.Pointer("ticket", ticket);
    return log.Done(OpenSession(log, server, session, Op::JobmOpen, {}, ticket));
}

LyricaStatus JOBM_getNumJobs(LyricaSession* session, SInt32* count, LyricaTicket* ticket)
{
    CallLog log("JOBM_getNumJobs");
    if (!count) return log.Done(BadArgument(ticket));
    // Job counts are capped only at the largest SInt32, unlike the device count.
    return log.Done(
        OnSession(log, session, Op::JobmOpen, Op::JobmNumJobs, {}, ticket, CallersCount(count, INT32_MAX)));
}

LyricaStatus JOBM_closeSession(LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("JOBM_closeSession");
    return log.Done(CloseSession(log, session, Op::JobmOpen, Op::JobmClose, ticket));
}

void* lyrica_malloc(UInt32 size)
{
    // A zero size returns null without allocating.
    return size ? BlockOwner::Allocate(size, nullptr) : nullptr;
}

void lyrica_free(void* block)
{
    BlockOwner::Free(block);
}

void lyrica_unload(void)
{
    CallLog log("lyrica_unload");
    // The entry is recorded after Unload has run.
    R().Unload();
    log.Done(0);
}

} // extern "C"
