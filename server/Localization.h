// Localization: the localization session of a print server: its locales and encodings, and the
// translation of the server's keywords and option values into the user's language.
#pragma once

#include "SessionBasedClass.h"

#include <CoreFoundation/CoreFoundation.h>

class Localization : public SessionBasedClass
{
public:
    // The locale is the panel bundle's translation of "ServerLanguage" (ASCII, at most 63
    // characters), "en_US" when it is untranslated; the encoding is empty (the server's default).
    explicit Localization(Sonatina* owner);
    // Closes an open session and releases both lists.
    ~Localization() override;

    // The forms without context do nothing: -1 and null.
    SInt32 OpenSession() override { return -1; }
    AsyncTicket* OpenSessionAsync() override { return nullptr; }
    // Opens on the current locale and encoding and waits; the framework's status.
    virtual SInt32 OpenSession(int context);
    // Issues the open when the session is not open (the context is kept for later opens); the
    // caller deletes the ticket.
    virtual AsyncTicket* OpenSessionAsync(int context);
    LyricaStatus CloseSession() override;

    // Asks the server to cache its texts (only while open).
    void CacheStrings();
    const char* GetCurrentLocale() const { return mLocale; }
    const char* GetCurrentEncoding() const { return mEncoding; }

    // The server's default locale (which also becomes the locale when none is set), then its
    // locales, at most 255; a failed list request leaves the default alone. The new array replaces
    // (and releases) the stored one; it belongs to the session.
    CFArrayRef FetchValidLocaleList();
    CFArrayRef FetchEncodingList();
    // The stored list, fetched first when there is none.
    CFArrayRef GetLocaleList();
    CFArrayRef GetEncodingList();

    // A new locale (one that differs) or any encoding closes the session and opens it again on the
    // stored context; nothing given and nothing changed: 0. Answers the open's status.
    SInt32 SetLocaleAndEncoding(const char* locale, const char* encoding);

    // The translation of keyword (in context, or without one), a new CFString the caller releases;
    // null when the server has none. A locale the server does not serve falls back to "en_US", then
    // (with a context) to the look-up without context. Translations are decoded in the encoding the
    // session was opened in.
    CFStringRef GetKeywordString(const char* keyword, const char* context);
    // One look-up of option in context; null when the server has no translation.
    CFStringRef GetOptionString(const char* context, const char* option);

    // Release call-back of both lists: they own their strings.
    static void Releaser(CFAllocatorRef allocator, const void* value);

private:
    // The framework's default text (locale or encoding) and list, as an array; default first.
    typedef LyricaStatus (*DefaultCall)(LyricaServer, char**, LyricaTicket*);
    typedef LyricaStatus (*ListCall)(LyricaServer, char***, SInt32*, LyricaTicket*);
    CFArrayRef FetchList(DefaultCall defaultCall, ListCall listCall, char* current,
                         CFMutableArrayRef& stored);
    LyricaStatus LookUp(const char* context, const char* keyword, char** text);
    // Closes the session and opens it on "en_US" in the background; the caller keeps the ticket
    // until its next look-up has answered, then ends it here.
    AsyncTicket* ReopenInEnglish();
    void EndReopen(AsyncTicket* ticket);
    // A translation as a new CFString, decoded in the encoding the session was opened in: the one it
    // named, else the server's default (asked once); the application's when the server doesn't say
    // or names one the layer doesn't know.
    CFStringRef NewTranslation(const char* text);

    CFArrayCallBacks mCallBacks;
    CFMutableArrayRef mLocales;
    CFMutableArrayRef mEncodings;
    bool mCacheStrings;
    int mContext;
    char mLocale[64];
    char mEncoding[64];
    char mOpenedIn[64]; // the encoding of the last open; empty: the server's default, not asked yet
};
