// The print controller's server-access framework: connections, background requests (tickets) and the
// device, attribute, feature, localization and job calls. docs/lyr.md is the full contract.
#pragma once

#include "MacTypes.h"

// Status of every lyr10 call: 16 bits, 0 for success. The error values sit at the top of the unsigned
// 16-bit range; compare either with the named constants or as (UInt16)status == 0xFFF4.
typedef SInt16 LyricaStatus;

enum : LyricaStatus
{
    kLyricaNoErr = 0,
    kLyricaErrOutOfMemory = -17,      // 0xFFEF
    kLyricaErrInvalidHandle = -16,    // 0xFFF0 bad, zero or closed server, session or ticket
    kLyricaErrDisconnected = -15,     // 0xFFF1 the connection was dropped or closed
    kLyricaErrTimedOut = -14,         // 0xFFF2 no answer within the connection's time cap
    kLyricaErrCancelled = -13,        // 0xFFF3 ended by NB_cancel or INIT_abortConnection
    kLyricaErrLocaleNotServed = -12,  // 0xFFF4 the session's locale has no texts on the server
    kLyricaErrNoValue = -11,          // 0xFFF5 unknown key, keyword, description or link
    kLyricaErrEndOfWalk = -10,        // 0xFFF6 no further key or value
    kLyricaErrLoginRefused = -9,      // 0xFFF7 account or password not accepted
    kLyricaErrBadArgument = -8,       // 0xFFF8 missing pointer, unknown encoding or version
    kLyricaErrNoSuchDevice = -7,      // 0xFFF9 device index or name not on the server
    kLyricaErrAnswerTooLarge = -6,    // 0xFFFA the answer's count or size is beyond the layer's bounds
    kLyricaErrMalformedAnswer = -5,   // 0xFFFB the answer does not hold what its counts say
    kLyricaErrHostNotFound = -4,      // 0xFFFC no print server answers to that host name
    kLyricaErrConnectionRefused = -3, // 0xFFFD the server refused the connection
};

// The server handle points at a record the frameworks keep for the life of the process, so reading its
// first word is always safe: non-zero while the connection is open, 0 once it has failed, been
// cancelled or been disconnected.
typedef struct LyricaServerRecord
{
    UInt32 connection;
    UInt32 reserved;
} LyricaServerRecord;
typedef LyricaServerRecord* LyricaServer;

// 8-byte session area, filled by an open call; every later call of the session passes its address.
typedef struct LyricaSession
{
    UInt32 opaque[2];
} LyricaSession;

// 8-byte ticket area of a background request. A zeroed area reads as a finished request with result 0.
typedef struct LyricaTicket
{
    UInt32 opaque[2];
} LyricaTicket;

// One input tray as DEV_getTrayInfo reports it; every field is one pointer-sized word, and the sixth
// word is the tray's media text list (entry 0 names the media loaded).
typedef struct LyricaTrayRecord
{
    intptr_t trayNumber; // 1-based
    intptr_t maxCapacity;
    intptr_t currentLevel;
    intptr_t mediaCount; // entries in mediaNames
    const char* trayName;
    const char** mediaNames;
    const char* mediaType;
    intptr_t reserved;
} LyricaTrayRecord;

// Connection modes of INIT_connect.
enum : SInt32
{
    kLyricaConnectSynchronous = 0,
    kLyricaConnectBackground = 1
};

#ifdef __cplusplus
extern "C" {
#endif

// Calls that go to the server take a ticket area last: NULL runs the call synchronously; a ticket makes
// it a background request (handles are written at once, data when the caller polls or blocks).
// Local calls end with a reserved argument that must be 0.

// Connects to the print server named by host (name or dotted address). port, reserved1 to reserved3,
// service and mode are recorded only; connectTimeout and requestTimeout are seconds, 0 or less for the
// default cap; retries counts the attempts on a refused connection (1 to 10); protocolVersion must be 1.
// Synchronous: *server is written on success only. Background: *server is written at once.
LyricaStatus INIT_connect(const char* host, SInt32 port, SInt32 reserved1, SInt32 reserved2, SInt32 reserved3,
                          const char* service, SInt32 connectTimeout, SInt32 requestTimeout, SInt32 retries,
                          SInt32 protocolVersion, SInt32 mode, LyricaServer* server, LyricaTicket* ticket);
// Sets the connection's time cap in seconds (at most 600); 0 or less restores the default cap.
LyricaStatus INIT_setTimeout(LyricaServer server, SInt32 seconds, SInt32 reserved);
// 0 while the connection is open and not dropped.
LyricaStatus INIT_handleIsValid(LyricaServer server, SInt32 reserved);
// Ends the connection: pending requests end, its sessions, tickets and connection-owned texts are freed.
LyricaStatus INIT_disconnectFromServer(LyricaServer server, SInt32 reserved);
// Any thread: ends the connection's use. The call blocked on it (synchronous, or NB_block on one of its
// tickets) returns kLyricaErrCancelled at once, so does every request of it that has not ended, and
// every later call on the server handle or its sessions answers kLyricaErrCancelled without being sent.
// The handle stays until INIT_disconnectFromServer, which frees it as usual. 0, or kLyricaErrInvalidHandle
// for a zero, foreign or closed handle.
LyricaStatus INIT_abortConnection(LyricaServer server, SInt32 reserved);

// progress 0 to 100 (100 once ended); state 1 when ended, else 0; result the request's status.
LyricaStatus NB_checkTicket(LyricaTicket* ticket, float* progress, SInt32* state, SInt16* result);
// Returns when the request has ended (at the latest at its time cap); the result is read with
// NB_checkTicket.
LyricaStatus NB_block(LyricaTicket* ticket);
// Ends a running request with result kLyricaErrCancelled.
LyricaStatus NB_cancel(LyricaTicket* ticket);
// Ends and frees the request; an area that lyrica_malloc made is given back too, any other is zeroed.
LyricaStatus NB_destroy(LyricaTicket* ticket);

// Attribute sessions. values and aux (the byte length of each value) are the caller's (lyrica_free).
LyricaStatus ATTR_openSession(LyricaServer server, LyricaSession* session, LyricaTicket* ticket);
LyricaStatus ATTR_getAttributeValues(LyricaSession* session, SInt32 device, const char* key, char*** values,
                                     SInt32** aux, SInt32* count, LyricaTicket* ticket);
LyricaStatus ATTR_getScopes(LyricaSession* session, SInt32 device, char*** scopes, SInt32* count,
                            LyricaTicket* ticket);
// scope NULL lists every key of the device.
LyricaStatus ATTR_getAttributeKeys(LyricaSession* session, SInt32 device, const char* scope, char*** keys,
                                   SInt32* count, LyricaTicket* ticket);
LyricaStatus ATTR_closeSession(LyricaSession* session, LyricaTicket* ticket);

// Devices. The display names belong to the connection; records, status and error texts to the caller.
LyricaStatus DEV_getNumDevices(LyricaServer server, SInt32* count, LyricaTicket* ticket);
LyricaStatus DEV_getPrettyDeviceNameList(LyricaServer server, char*** names, SInt32* count,
                                         LyricaTicket* ticket);
LyricaStatus DEV_getTrayInfo(LyricaServer server, SInt32 device, LyricaTrayRecord** records, SInt32* count,
                             LyricaTicket* ticket);
LyricaStatus DEV_getMessages(LyricaServer server, SInt32 device, char** status, char** error,
                             LyricaTicket* ticket);

// Feature list: names and values (the caller's, each given back with one lyrica_free).
LyricaStatus FEAT_getFeatureList(LyricaServer server, char*** names, char*** values, SInt32* count,
                                 LyricaTicket* ticket);

// Localization. locale and encoding are texts of at most 63 characters in 64 bytes; empty means the
// server's default. Every text and list handed back belongs to the connection.
LyricaStatus LOCL_openSession(LyricaServer server, SInt32 context, const char* locale, const char* encoding,
                              LyricaSession* session, LyricaTicket* ticket);
LyricaStatus LOCL_cacheStrings(LyricaSession* session, LyricaTicket* ticket);
// context NULL looks the keyword up without context.
LyricaStatus LOCL_getStringWithContext(LyricaSession* session, const char* context, const char* keyword,
                                       char** text, LyricaTicket* ticket);
LyricaStatus LOCL_getDefaultLocale(LyricaServer server, char** text, LyricaTicket* ticket);
LyricaStatus LOCL_getDefaultEncoding(LyricaServer server, char** text, LyricaTicket* ticket);
LyricaStatus LOCL_getLocales(LyricaServer server, char*** list, SInt32* count, LyricaTicket* ticket);
LyricaStatus LOCL_getEncodings(LyricaServer server, char*** list, SInt32* count, LyricaTicket* ticket);
LyricaStatus LOCL_closeSession(LyricaSession* session, LyricaTicket* ticket);

// Job management.
LyricaStatus JOBM_openSession(LyricaServer server, LyricaSession* session, LyricaTicket* ticket);
LyricaStatus JOBM_getNumJobs(LyricaSession* session, SInt32* count, LyricaTicket* ticket);
LyricaStatus JOBM_closeSession(LyricaSession* session, LyricaTicket* ticket);

// Zero-filled memory of the frameworks (ticket areas); NULL for size 0 or when memory is short.
void* lyrica_malloc(UInt32 size);
// Gives back a block the frameworks handed to the caller; anything else is ignored.
void lyrica_free(void* block);
// Ends one connection object's use of the frameworks: frees what failed, cancelled or disconnected
// connections left behind; never touches an open connection.
void lyrica_unload(void);

#ifdef __cplusplus
}
#endif
