// The print controller's colour framework: colour-defaults walk per device (CLDF), colour-profile
// sessions (COLR) and profile and device-link queries (ICCM). docs/lyr.md is the full contract.
#pragma once

#include <lyr10/lyr10.h>

// Status of every lyrqal_color call: 8 bits, 0 for success; the low byte of the matching lyr10 status,
// so that sign extension gives the lyr10 value back (0xF6 end of walk, 0xF7 login refused ...).
typedef SInt8 LyricaColorStatus;

#ifdef __cplusplus
extern "C" {
#endif

// Opens the colour-defaults walk of a device, named by its display name (NULL for the first device).
// reserved1 to reserved4 are recorded only; walkVersion must be 2.
LyricaColorStatus CLDF_openSession(LyricaServer server, const char* device, const char* reserved1,
                                   const char* reserved2, const char* reserved3, const char* reserved4,
                                   SInt32 walkVersion, LyricaSession* session, LyricaTicket* ticket);
// Moves to the next key (the first after the open); end of walk past the last one.
LyricaColorStatus CLDF_setNextKey(LyricaSession* session, LyricaTicket* ticket);
// The current key; the text belongs to the connection.
LyricaColorStatus CLDF_getCurrentKey(LyricaSession* session, char** key, LyricaTicket* ticket);
// The current key's default (the caller's, lyrica_free).
LyricaColorStatus CLDF_getDefaultValue(LyricaSession* session, char** value, LyricaTicket* ticket);
// The current key's next value (the caller's, lyrica_free); end of walk past the last one.
LyricaColorStatus CLDF_getNextValue(LyricaSession* session, char** value, LyricaTicket* ticket);
// Makes key the current key, also one that the walk does not reach.
LyricaColorStatus CLDF_setCurrentKey(LyricaSession* session, const char* key, LyricaTicket* ticket);
LyricaColorStatus CLDF_closeSession(LyricaSession* session, LyricaTicket* ticket);

// Opens a colour-profile session on a device. account and password are checked by the server and
// neither recorded nor kept; client is recorded only.
LyricaColorStatus COLR_openSession(LyricaServer server, const char* device, const char* profileSet,
                                   const char* account, const char* locale, const char* client,
                                   const char* password, LyricaSession* session, LyricaTicket* ticket);
LyricaColorStatus COLR_closeSession(LyricaSession* session, LyricaTicket* ticket);
// The profile id of a profile description (the caller's, lyrica_free).
LyricaColorStatus ICCM_mapDescriptionToProfile(LyricaSession* session, const char* description,
                                               char** profile, LyricaTicket* ticket);
// The device link that joins source to target for one of the rendering intents set in intentMask
// (bit n = intent n; 0x7fffffff accepts any); the name is the caller's (lyrica_free).
LyricaColorStatus ICCM_doesDeviceLinkProfileExist(LyricaSession* session, const char* source,
                                                  const char* target, SInt32 intentMask, char** name,
                                                  LyricaTicket* ticket);

#ifdef __cplusplus
}
#endif
