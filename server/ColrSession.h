// ColrSession: the colour-profile session of one server device: maps profile descriptions to
// profile ids and asks whether a device-link profile joins two profiles. It logs in with the
// account and password of ServerLogin, which are read for each open and not kept (the account's
// name is, to name it to the user).
#pragma once

#include "TinctorSession.h"

#include <CoreFoundation/CoreFoundation.h>

#include <string>

class ColrSession : public TinctorSession
{
public:
    ColrSession(Sonatina* owner, const char* device) : TinctorSession(owner, device) {}
    // Closes its own session, so the colour-defaults close never runs on it.
    ~ColrSession() override;

    SInt32 OpenSession() override { return OpenSession(nullptr); }
    AsyncTicket* OpenSessionAsync() override { return OpenSessionAsync(nullptr); }
    // A given device replaces the stored one; an open session is closed first. Opens on the
    // connection's locale and waits; answers the status (8 bits, sign-extended). A login setting
    // with a character Mac Roman lacks is not sent: kLyricaErrBadArgument, UnsendableSetting names it.
    SInt32 OpenSession(const char* device) override;
    // Issues the open into the session's own ticket area and answers a ticket that tells its result
    // (as TinctorSession's); an unsendable login gives a ticket ended with kLyricaErrBadArgument.
    AsyncTicket* OpenSessionAsync(const char* device) override;
    LyricaStatus CloseSession() override;

    // Of the latest open: the account it named (UTF-8, as the settings spell it), and the login
    // setting ("Account" or "Password") that kept it from being sent, empty when none did.
    const std::string& LoginAccount() const { return mLoginAccount; }
    const std::string& UnsendableSetting() const { return mUnsendableSetting; }

    // The profile id of a description, whole (empty when the server has none). True when the
    // server answered.
    bool DescriptionToProfileID(const char* description, std::string& id);
    // The device link from source to target profile id, for any rendering intent: its name, whole,
    // and, when asked for, its translation (a new CFString or null, the caller releases it). False
    // when there is none.
    bool GetDeviceLinkNameByProfileID(const char* source, const char* target, std::string& link,
                                      CFStringRef* localized);
    // The same from two profile descriptions, mapped to ids first.
    bool GetDeviceLinkNameByKeywords(const char* sourceDescription, const char* targetDescription,
                                     std::string& link, CFStringRef* localized);
    // The status of the latest profile-id or device-link query: 0, kLyricaErrNoValue when the server
    // has no such profile or link, anything else when the query failed.
    LyricaStatus LastQueryStatus() const { return mQueryStatus; }

private:
    // The open with the login settings; false (nothing sent) when a setting can't be sent.
    bool Open(LyricaTicket* ticket, LyricaStatus& status);

    std::string mLoginAccount;
    std::string mUnsendableSetting;
    LyricaStatus mQueryStatus = 0;
};
