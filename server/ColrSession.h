// ColrSession: the colour-profile session of one server device: maps profile descriptions to
// profile ids and asks whether a device-link profile joins two profiles. It logs in with the
// account and password of ServerLogin, which are read for each open and not kept.
#pragma once

#include "TinctorSession.h"

#include <CoreFoundation/CoreFoundation.h>

class ColrSession : public TinctorSession
{
public:
    ColrSession(Sonatina* owner, const char* device) : TinctorSession(owner, device) {}
    // Closes its own session, so the colour-defaults close never runs on it.
    ~ColrSession() override;

    SInt32 OpenSession() override { return OpenSession(nullptr); }
    AsyncTicket* OpenSessionAsync() override { return OpenSessionAsync(nullptr); }
    // A given device replaces the stored one; an open session is closed first. Opens on the
    // connection's locale and waits; answers the status (8 bits, sign-extended).
    SInt32 OpenSession(const char* device) override;
    // Issues the open into the session's own ticket area (IsDone tells its end).
    AsyncTicket* OpenSessionAsync(const char* device) override;
    LyricaStatus CloseSession() override;

    // The profile id of a description into the caller's 256-byte buffer (at most 255 characters;
    // empty when the server has none). True when the server answered.
    bool DescriptionToProfileID(const char* description, char* id);
    // The device link from source to target profile id, for any rendering intent: its name into the
    // caller's 256-byte buffer and, when asked for, its translation (a new CFString or null, the
    // caller releases it). False when there is none.
    bool GetDeviceLinkNameByProfileID(const char* source, const char* target, char* link,
                                      CFStringRef* localized);
    // The same from two profile descriptions, mapped to ids first.
    bool GetDeviceLinkNameByKeywords(const char* sourceDescription, const char* targetDescription, char* link,
                                     CFStringRef* localized);

private:
    LyricaStatus Open(LyricaTicket* ticket);
};
