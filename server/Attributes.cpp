/*
 * Reads a device's attribute values through the attribute session. WithFirstValue fetches all
 * values of a key, records the status as the last error, hands only the first value (or null) to a
 * callback, and then frees the arrays. The typed getters and CheckScopes are built on it, and open
 * and close go through the base class's IssueOpen and CloseWith.
 */
#include "Attributes.h"

#include "AsyncTicket.h"
#include "Localization.h"
#include "ServerText.h"
#include "Sonatina.h"

#include <cstdio>

AsyncTicket* Attributes::OpenSessionAsync()
{
    return IssueOpen([this](LyricaTicket* ticket) { ATTR_openSession(Server(), &mSession, ticket); });
}

LyricaStatus Attributes::CloseSession()
{
    return CloseWith(ATTR_closeSession);
}

template <class Use> void Attributes::WithFirstValue(const char* key, int device, Use&& use)
{
    char** values = nullptr;
    SInt32* lengths = nullptr;
    SInt32 count = 0;
    LyricaStatus status =
        NoteStatus(ATTR_getAttributeValues(&mSession, device, key, &values, &lengths, &count, nullptr));
    mLastError = status;
    // A value is handed on only after a successful call with a non-null array and a count above 0,
    // so no failed read is ever indexed.
    use(status == 0 && values && count > 0 ? values[0] : nullptr);
    // The arrays are freed right after use, so a callback must copy anything it keeps from the
    // value.
    lyrica_free(values);
    lyrica_free(lengths);
}

CFStringRef Attributes::GetAttributeSingleAsCFString(const char* key, int device, bool translate)
{
    CFStringRef answer = nullptr;
    WithFirstValue(key, device, [&](const char* value) {
        if (!value) return;
        // Translation is tried only when asked for and when the owner has a localization object. A
        // null translation falls back to the plain conversion.
        Localization* localization = translate && mOwner ? mOwner->GetLocalizationObject() : nullptr;
        if (localization) answer = localization->GetKeywordString(value, key);
        if (!answer) answer = servertext::NewApplicationString(value);
    });
    return answer;
}

SInt32 Attributes::GetAttributeSingleAsInt(const char* key, int device)
{
    SInt32 answer = 0;
    WithFirstValue(key, device, [&](const char* value) { answer = servertext::ReadInt(value); });
    return answer;
}

bool Attributes::GetAttributeSingleAsWholeInt(const char* key, int device, SInt32& value)
{
    bool whole = false;
    WithFirstValue(key, device, [&](const char* text) { whole = servertext::ReadWholeInt(text, value); });
    return whole;
}

void Attributes::CheckScopes(int device)
{
    char** scopes = nullptr;
    SInt32 scopeCount = 0;
    // Scopes are freed even when the call fails, and each scope's keys are freed after that
    // scope's loop.
    if (NoteStatus(ATTR_getScopes(&mSession, device, &scopes, &scopeCount, nullptr)) == 0 && scopes) {
        for (SInt32 s = 0; s < scopeCount; ++s) {
            char** keys = nullptr;
            SInt32 keyCount = 0;
            if (NoteStatus(ATTR_getAttributeKeys(&mSession, device, scopes[s], &keys, &keyCount, nullptr)) ==
                    0 &&
                keys)
                for (SInt32 k = 0; k < keyCount; ++k)
                    WithFirstValue(keys[k], device, [&](const char* value) {
                        // Each key makes its own value request, so the last error ends up as the
                        // status of the final key read.
                        std::printf("%s\t\t%s\n", keys[k], value ? value : "");
                    });
            lyrica_free(keys);
        }
    }
    lyrica_free(scopes);
}
