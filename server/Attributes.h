// Attributes: the attribute session of a print server: named attribute values of a device, as
// text (translated through the connection's localization session when asked) or as integers.
#pragma once

#include "SessionBasedClass.h"

#include <CoreFoundation/CoreFoundation.h>

class Attributes : public SessionBasedClass
{
public:
    explicit Attributes(Sonatina* owner) : SessionBasedClass(owner) {}
    // Its owner closes it.
    ~Attributes() override = default;

    SInt32 OpenSession() override { return WaitForOpen(OpenSessionAsync()); }
    AsyncTicket* OpenSessionAsync() override;
    LyricaStatus CloseSession() override;

    // Each read keeps its status as the session's last error (GetLastError), so a caller can tell
    // a failed read from a key the server does not have (kLyricaErrNoValue).

    // The first value of the key as a new CFString (the caller releases it): with translate, the
    // server's translation of the value in the key's context when there is one, else the value
    // itself in the application's text encoding. Null when the server gave no value.
    CFStringRef GetAttributeSingleAsCFString(const char* key, int device, bool translate);
    // The leading decimal integer of the first value, clamped to 32 bits; 0 without one.
    SInt32 GetAttributeSingleAsInt(const char* key, int device);
    // The first value as a whole decimal integer, clamped to 32 bits, into value: false (value 0)
    // when the server gave no value, or one that is no such integer ("abc", "", "0x4").
    bool GetAttributeSingleAsWholeInt(const char* key, int device, SInt32& value);
    // A diagnostic: prints every attribute key of the device, scope by scope, with its first value
    // ("%s\t\t%s") to standard output.
    void CheckScopes(int device);

private:
    // The first value of the key handed to use (null without one); the values are then given back.
    template <class Use> void WithFirstValue(const char* key, int device, Use&& use);
};
