// The lyrqal_color calls: the colour-defaults walk and the colour-profile sessions, answering the
// 8-bit status of the colour framework.
#include "Calls.h"

#include <lyrqal_color/lyrqal_color.h>

using namespace lyrica;

namespace {

// Converts the framework status to the colour framework's 8-bit status and records that converted
// value in the call's log, so the journal shows what the caller actually received.
LyricaColorStatus Done(CallLog& log, LyricaStatus status)
{
    LyricaColorStatus color = ColorStatus(status);
    log.Done(color);
    return color;
}

} // namespace

extern "C" {

// The four reserved texts are logged but are not part of the request. Only the device and the walk
// version reach the server, and the resulting session is opened with kind Op::CldfOpen.
LyricaColorStatus CLDF_openSession(LyricaServer server, const char* device, const char* reserved1,
                                   const char* reserved2, const char* reserved3, const char* reserved4,
                                   SInt32 walkVersion, LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("CLDF_openSession");
    log.Key("device", device).Text("reserved1", reserved1).Text("reserved2", reserved2);
    log.Text("reserved3", reserved3)
        .Text("reserved4", reserved4)
        .Int("version", walkVersion)
        .Pointer("ticket", ticket);
    return Done(
        log, OpenSession(log, server, session, Op::CldfOpen, {Arg(device), Value::Int(walkVersion)}, ticket));
}

// Each walk call passes Op::CldfOpen as the session kind alongside its own operation. PassStatus
// returns only the server's status, because this call has no output to write.
LyricaColorStatus CLDF_setNextKey(LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("CLDF_setNextKey");
    return Done(log, OnSession(log, session, Op::CldfOpen, Op::CldfNextKey, {}, ticket, PassStatus()));
}

LyricaColorStatus CLDF_getCurrentKey(LyricaSession* session, char** key, LyricaTicket* ticket)
{
    CallLog log("CLDF_getCurrentKey");
    // A null output pointer is refused before any request is built, so nothing is sent to the
    // server. The ticket is handed along so that a background caller can see the failure as well.
    if (!key) return Done(log, BadArgument(ticket));
    // The current key is delivered through KeptText, while the value calls below use CallersText
    // for their output.
    return Done(log, OnSession(log, session, Op::CldfOpen, Op::CldfCurrentKey, {}, ticket, KeptText(key)));
}

LyricaColorStatus CLDF_getDefaultValue(LyricaSession* session, char** value, LyricaTicket* ticket)
{
    CallLog log("CLDF_getDefaultValue");
    if (!value) return Done(log, BadArgument(ticket));
    return Done(log, OnSession(log, session, Op::CldfOpen, Op::CldfDefault, {}, ticket, CallersText(value)));
}

LyricaColorStatus CLDF_getNextValue(LyricaSession* session, char** value, LyricaTicket* ticket)
{
    CallLog log("CLDF_getNextValue");
    if (!value) return Done(log, BadArgument(ticket));
    return Done(log,
                OnSession(log, session, Op::CldfOpen, Op::CldfNextValue, {}, ticket, CallersText(value)));
}

// The key is logged as the call's key text, which is what the fault rules match on, and it is sent
// as the single argument.
LyricaColorStatus CLDF_setCurrentKey(LyricaSession* session, const char* key, LyricaTicket* ticket)
{
    CallLog log("CLDF_setCurrentKey");
    log.Key("key", key);
    return Done(log, OnSession(log, session, Op::CldfOpen, Op::CldfSetKey, {Arg(key)}, ticket, PassStatus()));
}

LyricaColorStatus CLDF_closeSession(LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("CLDF_closeSession");
    // Closing names both the kind the session must have, Op::CldfOpen, and the closing operation.
    return Done(log, CloseSession(log, session, Op::CldfOpen, Op::CldfClose, ticket));
}

LyricaColorStatus COLR_openSession(LyricaServer server, const char* device, const char* profileSet,
                                   const char* account, const char* locale, const char* client,
                                   const char* password, LyricaSession* session, LyricaTicket* ticket)
{
    // The account and the password go to the server and nowhere else: not into the journal, and the
    // request's copies are cleared once it is sent.
    CallLog log("COLR_openSession");
    // The client text is logged, but the argument list sent below holds only device, profile set,
    // account, locale and password, in that order.
    log.Key("device", device).Text("profileSet", profileSet).Text("locale", locale).Text("client", client);
    log.Pointer("ticket", ticket);
    return Done(log, OpenSession(log, server, session, Op::ColrOpen,
                                 {Arg(device), Arg(profileSet), Arg(account), Arg(locale), Arg(password)},
                                 ticket));
}

LyricaColorStatus COLR_closeSession(LyricaSession* session, LyricaTicket* ticket)
{
    CallLog log("COLR_closeSession");
    return Done(log, CloseSession(log, session, Op::ColrOpen, Op::ColrClose, ticket));
}

// Profile mapping runs on a session opened by COLR_openSession, so it passes Op::ColrOpen as the
// kind. The description is the key text used for logging and fault matching.
LyricaColorStatus ICCM_mapDescriptionToProfile(LyricaSession* session, const char* description,
                                               char** profile, LyricaTicket* ticket)
{
    CallLog log("ICCM_mapDescriptionToProfile");
    log.Key("description", description).Pointer("ticket", ticket);
    if (!profile) return Done(log, BadArgument(ticket));
    return Done(log, OnSession(log, session, Op::ColrOpen, Op::IccmMap, {Arg(description)}, ticket,
                               CallersText(profile)));
}

LyricaColorStatus ICCM_doesDeviceLinkProfileExist(LyricaSession* session, const char* source,
                                                  const char* target, SInt32 intentMask, char** name,
                                                  LyricaTicket* ticket)
{
    CallLog log("ICCM_doesDeviceLinkProfileExist");
    // The intent mask is logged and sent as an integer, after the source and target texts.
    log.Key("source", source).Text("target", target).Int("intentMask", intentMask).Pointer("ticket", ticket);
    if (!name) return Done(log, BadArgument(ticket));
    return Done(log,
                OnSession(log, session, Op::ColrOpen, Op::IccmLink,
                          {Arg(source), Arg(target), Value::Int(intentMask)}, ticket, CallersText(name)));
}

} // extern "C"
