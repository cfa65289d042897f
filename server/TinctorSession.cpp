/*
 * Reads a device's colour keywords from the server. After an open, GetColorSettings walks the
 * keys, reading each one's default and options into a KeywordContainer, then reads USEMIXEDMEDIA
 * by name. Store keeps the containers in first-seen order in mKeywords, with mPlaces mapping each
 * keyword to its index, so a repeated keyword replaces the earlier container in place. Each status
 * goes through the owner's NoteStatus.
 */
#include "TinctorSession.h"

#include "AsyncTicket.h"
#include "KeywordContainer.h"
#include "Localization.h"
#include "Sonatina.h"

#include <lyrqal_color/lyrqal_color.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr SInt32 kWalkVersion = 2;
// Servers may answer this key's default without a text: it then tells nothing, is not kept, and
// the walk goes on.
constexpr char kMixedMediaKey[] = "USEMIXEDMEDIA";

} // namespace

TinctorSession::TinctorSession(Sonatina* owner, const char* device)
    : SessionBasedClass(owner), mDeviceName(nullptr)
{
    SetDeviceName(device);
}

TinctorSession::~TinctorSession()
{
    // The session is closed before the containers, which are raw pointers owned by mKeywords, are
    // deleted.
    TinctorSession::CloseSession();
    for (auto& entry : mKeywords)
        delete entry.second;
    std::free(mDeviceName);
}

void TinctorSession::SetDeviceName(const char* device)
{
    std::free(mDeviceName);
    mDeviceName = device ? strdup(device) : nullptr;
}

Localization* TinctorSession::ConnectionLocalization() const
{
    return mOwner ? mOwner->GetLocalizationObject() : nullptr;
}

SInt32 TinctorSession::OpenSession(const char* device)
{
    if (device) SetDeviceName(device);
    // A reopen never leaves the previous session open; CloseSession answers 0 when none is.
    CloseSession();
    LyricaStatus status =
        NoteStatus(CLDF_openSession(Server(), mDeviceName, "", "", "", "", kWalkVersion, &mSession, nullptr));
    mOpen = status == 0;
    return status;
}

AsyncTicket* TinctorSession::OpenSessionAsync(const char* device)
{
    if (device) SetDeviceName(device);
    CloseSession();
    // Even an open that fails at once leaves its result in the area, so the ticket tells it.
    NoteStatus(CLDF_openSession(Server(), mDeviceName, "", "", "", "", kWalkVersion, &mSession, &mTicket));
    mPending = kOpenPending;
    return new AsyncTicket(this, &mTicket);
}

LyricaStatus TinctorSession::CloseSession()
{
    return CloseWith(CLDF_closeSession);
}

LyricaStatus TinctorSession::GetColorSettings()
{
    Localization* localization = ConnectionLocalization();
    // The options count runs across all keys, so kMaxOptions caps a whole walk while kMaxValues
    // caps each keyword.
    int options = 0;
    LyricaStatus status = NoteStatus(CLDF_setNextKey(&mSession, nullptr));
    for (int keys = 0; status == 0; ++keys) {
        // A key beyond the bound is there: the walk is cut.
        if (keys == kMaxKeys) return kLyricaErrAnswerTooLarge;
        char* key = nullptr;
        if ((status = NoteStatus(CLDF_getCurrentKey(&mSession, &key, nullptr))) != 0) return status;
        if (!key) return kLyricaErrMalformedAnswer;
        auto container = std::make_unique<KeywordContainer>(key);
        container->SetLocalizedName(localization ? localization->GetKeywordString(key, nullptr) : nullptr);
        bool answered = false;
        if ((status = ReadDefault(*container, answered)) != 0) return status;
        if (answered) {
            if ((status = ReadValues(*container, localization, options)) != 0) return status;
            // A feature the user could not choose from is no answer to go by.
            if (container->GetSettingsCount() == 0) return kLyricaErrMalformedAnswer;
            // Store owns the container from here on; on every early return the unique_ptr deletes
            // it instead.
            Store(container.release());
        } else if (std::strcmp(key, kMixedMediaKey) != 0) {
            // A feature's default without a name says nothing the user's choice could start from.
            return kLyricaErrMalformedAnswer;
        }
        status = NoteStatus(CLDF_setNextKey(&mSession, nullptr));
    }
    // A walk that ends normally answers kLyricaErrEndOfWalk; any other status stops before the
    // mixed-media key is read.
    if (status != kLyricaErrEndOfWalk) return status;
    return ReadMixedMediaKey();
}

LyricaStatus TinctorSession::ReadValues(KeywordContainer& container, Localization* localization, int& options)
{
    for (int values = 0;; ++values, ++options) {
        char* value = nullptr;
        LyricaStatus status = NoteStatus(CLDF_getNextValue(&mSession, &value, nullptr));
        // The bound is checked only after a successful fetch, and values counts those already
        // added, so the fetch at index kMaxValues is one value beyond the bound and is refused.
        if (status == 0 && (values == kMaxValues || options == kMaxOptions))
            status = kLyricaErrAnswerTooLarge;
        // An option without a name can't be shown or sent.
        if (status == 0 && !value) status = kLyricaErrMalformedAnswer;
        if (status == 0)
            container.AddSettingString(
                value, localization ? localization->GetOptionString(container.GetKeyword(), value) : nullptr,
                value);
        // The value is freed on every pass, whether or not it was added.
        lyrica_free(value);
        if (status != 0) return status == kLyricaErrEndOfWalk ? 0 : status;
    }
}

LyricaStatus TinctorSession::ReadDefault(KeywordContainer& container, bool& answered)
{
    char* text = nullptr;
    LyricaStatus status = NoteStatus(CLDF_getDefaultValue(&mSession, &text, nullptr));
    // A success without a text leaves answered false, which the caller treats as no default.
    answered = status == 0 && text;
    if (answered) container.SetDefaultItem(text);
    lyrica_free(text);
    return status;
}

LyricaStatus TinctorSession::ReadMixedMediaKey()
{
    LyricaStatus status = NoteStatus(CLDF_setCurrentKey(&mSession, kMixedMediaKey, nullptr));
    auto container = std::make_unique<KeywordContainer>(kMixedMediaKey);
    bool answered = false;
    if (status == 0) status = ReadDefault(*container, answered);
    if (answered) {
        container->SetLocalizedName(nullptr);
        Store(container.release());
    }
    // A server without the key is no failure.
    return status == kLyricaErrNoValue ? 0 : status;
}

void TinctorSession::Store(KeywordContainer* container)
{
    // emplace inserts only a new keyword, with the next index. For example, storing A, B and A
    // again keeps the order A, B: the second A sits in slot 0, and the first is deleted.
    auto [place, added] = mPlaces.emplace(container->GetKeyword(), mKeywords.size());
    if (added) {
        mKeywords.emplace_back(container->GetKeyword(), container);
        return;
    }
    KeywordContainer*& kept = mKeywords[place->second].second;
    delete kept;
    kept = container;
}

KeywordContainer* TinctorSession::GetKeywordObject(const char* keyword) const
{
    auto found = keyword ? mPlaces.find(keyword) : mPlaces.end();
    return found != mPlaces.end() ? mKeywords[found->second].second : nullptr;
}
