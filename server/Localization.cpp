/*
 * Keeps a localization session with the print server and turns its translations into CFStrings.
 * The constructor picks the starting locale from the panel bundle, and SetLocaleAndEncoding and
 * the English fallback close the session and open it again on the stored context. FetchList builds
 * the locale and encoding arrays, default first, and the arrays' release call-back frees their
 * strings. NewTranslation decodes each answer in the encoding the last open asked for, asking the
 * server's default once when that was empty.
 */
#include "Localization.h"

#include "AsyncTicket.h"
#include "PDE/PDEBundle.h"
#include "ServerText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr CFIndex kMaxListEntries = 255;
constexpr char kEnglish[] = "en_US";

bool LocaleNotServed(LyricaStatus status)
{
    // Only the low 16 bits of the status are compared, so any status with that low half counts as
    // an unserved locale.
    return UInt16(status) == 0xFFF4;
}

// The translation of "ServerLanguage" in the panel bundle as ASCII, cut at size - 1 characters;
// kEnglish when the bundle has no translation, empty when it does not convert.
void ReadServerLanguage(char* locale, size_t size)
{
    // Writing the fallback first means every early return below leaves "en_US" in place.
    servertext::CopyCut(locale, size, kEnglish);
    CFStringRef key = CFSTR("ServerLanguage");
    CFStringRef text = PDEBundle::GetLocalizedCFString(key);
    if (!text) return;
    // A key that comes back equal to itself has no translation, so kEnglish stays.
    if (!CFEqual(text, key)) {
        // At most size - 1 characters, so the ASCII text and its terminator fit: with 64 bytes, at
        // most 63 characters. A failed conversion leaves the locale empty.
        CFIndex length = std::min(CFStringGetLength(text), CFIndex(size - 1));
        CFStringRef cut = CFStringCreateWithSubstring(kCFAllocatorDefault, text, CFRangeMake(0, length));
        if (!cut || !CFStringGetCString(cut, locale, CFIndex(size), kCFStringEncodingASCII)) locale[0] = '\0';
        if (cut) CFRelease(cut);
    }
    CFRelease(text);
}

} // namespace

// The call-backs have no retain and release through Releaser, so each array takes over the
// reference it is given and frees its strings when it goes.
Localization::Localization(Sonatina* owner)
    : SessionBasedClass(owner), mCallBacks{0, nullptr, Releaser, nullptr, nullptr}, mLocales(nullptr),
      mEncodings(nullptr), mCacheStrings(true), mContext(0), mLocale{}, mEncoding{}, mOpenedIn{}
{
    ReadServerLanguage(mLocale, sizeof mLocale);
}

Localization::~Localization()
{
    CloseSession();
    if (mLocales) CFRelease(mLocales);
    if (mEncodings) CFRelease(mEncodings);
}

SInt32 Localization::OpenSession(int context)
{
    return WaitForOpen(OpenSessionAsync(context));
}

AsyncTicket* Localization::OpenSessionAsync(int context)
{
    // When already open, nothing is issued and the stored context is not replaced.
    if (mOpen) return new AsyncTicket(this);
    mContext = context;
    // The encoding is recorded before the open, so translations are decoded in what this open
    // asked for. Empty means the server's default, resolved later by NewTranslation.
    servertext::CopyCut(mOpenedIn, sizeof mOpenedIn, mEncoding);
    return IssueOpen([&](LyricaTicket* ticket) {
        LOCL_openSession(Server(), context, mLocale, mEncoding, &mSession, ticket);
    });
}

LyricaStatus Localization::CloseSession()
{
    return CloseWith(LOCL_closeSession);
}

void Localization::CacheStrings()
{
    // One failed cache request clears mCacheStrings, which stops SetLocaleAndEncoding from asking
    // again after later reopens.
    if (mOpen) mCacheStrings = NoteStatus(LOCL_cacheStrings(&mSession, nullptr)) == 0;
}

CFArrayRef Localization::FetchValidLocaleList()
{
    return FetchList(LOCL_getDefaultLocale, LOCL_getLocales, mLocale, mLocales);
}

CFArrayRef Localization::FetchEncodingList()
{
    return FetchList(LOCL_getDefaultEncoding, LOCL_getEncodings, mEncoding, mEncodings);
}

CFArrayRef Localization::GetLocaleList()
{
    return mLocales ? mLocales : FetchValidLocaleList();
}

CFArrayRef Localization::GetEncodingList()
{
    return mEncodings ? mEncodings : FetchEncodingList();
}

CFArrayRef Localization::FetchList(DefaultCall defaultCall, ListCall listCall, char* current,
                                   CFMutableArrayRef& stored)
{
    char* defaultText = nullptr;
    NoteStatus(defaultCall(Server(), &defaultText, nullptr));
    // Only an empty locale or encoding takes the server's default. Both buffers are 64 bytes, so
    // sizeof mLocale fits either.
    if (!current[0]) servertext::CopyCut(current, sizeof mLocale, defaultText);
    char** list = nullptr;
    SInt32 count = 0;
    LyricaStatus status = NoteStatus(listCall(Server(), &list, &count, nullptr));

    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &mCallBacks);
    // When no array can be made, the previous list is returned untouched.
    if (!array) return stored;
    auto append = [array](const char* text) {
        if (CFStringRef string = servertext::NewString(text, kCFStringEncodingMacRoman))
            CFArrayAppendValue(array, string); // the array takes over the reference
    };
    append(defaultText);
    // The server's list is capped at 255: a list of 300 gives 256 entries with the default.
    if (status == 0 && list)
        for (CFIndex i = 0; i < std::min(CFIndex(count), kMaxListEntries); ++i)
            append(list[i]);
    // Releasing the old array also releases its strings, so a caller holding the previous list
    // without retaining it loses it here.
    if (stored) CFRelease(stored);
    stored = array;
    return stored;
}

SInt32 Localization::SetLocaleAndEncoding(const char* locale, const char* encoding)
{
    bool changed = false;
    if (locale) {
        // The given locale is cut to the stored size first, so it is compared as it would be
        // stored.
        char given[sizeof mLocale];
        servertext::CopyCut(given, sizeof given, locale);
        changed = std::strcmp(given, mLocale) != 0;
        if (changed) servertext::CopyCut(mLocale, sizeof mLocale, given);
    }
    // Any encoding given counts as a change, even one equal to the current.
    if (encoding) servertext::CopyCut(mEncoding, sizeof mEncoding, encoding);
    if (!encoding && !changed) return 0;
    CloseSession();
    SInt32 result = OpenSession(mContext);
    // Caching is asked for again after each reopen until a request fails.
    if (result == 0 && mCacheStrings) {
        mCacheStrings = false;
        CacheStrings();
    }
    return result;
}

LyricaStatus Localization::LookUp(const char* context, const char* keyword, char** text)
{
    *text = nullptr;
    return NoteStatus(LOCL_getStringWithContext(&mSession, context, keyword, text, nullptr));
}

AsyncTicket* Localization::ReopenInEnglish()
{
    CloseSession();
    // The English locale stays after the fallback; later look-ups and opens use it.
    servertext::CopyCut(mLocale, sizeof mLocale, kEnglish);
    return OpenSessionAsync(mContext);
}

void Localization::EndReopen(AsyncTicket* ticket)
{
    // The look-up after the open has answered, so the open has ended: its end marks the session open.
    ticket->BlockUntilDone();
    // The ticket belongs to the caller of OpenSessionAsync, so it is freed here.
    delete ticket;
}

CFStringRef Localization::GetKeywordString(const char* keyword, const char* context)
{
    char* text = nullptr;
    LyricaStatus status = LookUp(context, keyword, &text);
    if (LocaleNotServed(status)) {
        AsyncTicket* reopen = ReopenInEnglish();
        // The look-up is made while the English open may still be in progress; EndReopen waits for
        // it afterwards.
        status = LookUp(context, keyword, &text);
        EndReopen(reopen);
    }
    // The look-up without context runs after the English fallback, so it asks in English whenever
    // that fallback happened.
    if (status != 0 && context) status = LookUp(nullptr, keyword, &text);
    return status == 0 ? NewTranslation(text) : nullptr;
}

CFStringRef Localization::GetOptionString(const char* context, const char* option)
{
    char* text = nullptr;
    return LookUp(context, option, &text) == 0 ? NewTranslation(text) : nullptr;
}

CFStringRef Localization::NewTranslation(const char* text)
{
    // The server's default is asked only while no encoding is known and is kept once obtained. A
    // failed ask leaves it empty, so the next translation asks again.
    if (!mOpenedIn[0]) {
        char* serverDefault = nullptr;
        if (NoteStatus(LOCL_getDefaultEncoding(Server(), &serverDefault, nullptr)) == 0)
            servertext::CopyCut(mOpenedIn, sizeof mOpenedIn, serverDefault);
    }
    CFStringEncoding encoding = servertext::EncodingNamed(mOpenedIn);
    // A name the layer does not recognise falls back to the application's encoding.
    return encoding == kCFStringEncodingInvalidId ? servertext::NewApplicationString(text)
                                                  : servertext::NewString(text, encoding);
}

void Localization::Releaser(CFAllocatorRef, const void* value)
{
    // Null entries are skipped.
    if (value) CFRelease(value);
}
