#include "TinctorSession.h"

#include "AsyncTicket.h"
#include "KeywordContainer.h"
#include "Localization.h"
#include "Sonatina.h"

#include <lyrqal_color/lyrqal_color.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr SInt32 kWalkVersion = 2;
constexpr char kMixedMediaKey[] = "USEMIXEDMEDIA";

} // namespace

TinctorSession::TinctorSession(Sonatina* owner, const char* device)
    : SessionBasedClass(owner), mDeviceName(nullptr)
{
    SetDeviceName(device);
}

TinctorSession::~TinctorSession()
{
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
    if (NoteStatus(
            CLDF_openSession(Server(), mDeviceName, "", "", "", "", kWalkVersion, &mSession, &mTicket)) == 0)
        mPending = kOpenPending;
    return new AsyncTicket(this);
}

LyricaStatus TinctorSession::CloseSession()
{
    return CloseWith(CLDF_closeSession);
}

void TinctorSession::GetColorSettings()
{
    Localization* localization = ConnectionLocalization();
    LyricaStatus status = NoteStatus(CLDF_setNextKey(&mSession, nullptr));
    for (int keys = 0; status == 0 && keys < kMaxKeys; ++keys) {
        char* key = nullptr;
        if (NoteStatus(CLDF_getCurrentKey(&mSession, &key, nullptr)) != 0 || !key) break;
        auto* container = new KeywordContainer(key);
        container->SetLocalizedName(localization ? localization->GetKeywordString(key, nullptr) : nullptr);
        char* text = nullptr;
        if (NoteStatus(CLDF_getDefaultValue(&mSession, &text, nullptr)) == 0) container->SetDefaultItem(text);
        lyrica_free(text);
        for (int values = 0; values < kMaxValues; ++values) {
            char* value = nullptr;
            if (NoteStatus(CLDF_getNextValue(&mSession, &value, nullptr)) != 0) break;
            if (value)
                container->AddSettingString(
                    value, localization ? localization->GetOptionString(key, value) : nullptr, value);
            lyrica_free(value);
        }
        Store(container);
        status = NoteStatus(CLDF_setNextKey(&mSession, nullptr));
    }
    ReadMixedMediaKey();
}

void TinctorSession::ReadMixedMediaKey()
{
    char* text = nullptr;
    if (NoteStatus(CLDF_setCurrentKey(&mSession, kMixedMediaKey, nullptr)) == 0 &&
        NoteStatus(CLDF_getDefaultValue(&mSession, &text, nullptr)) == 0 && text) {
        auto* container = new KeywordContainer(kMixedMediaKey);
        container->SetDefaultItem(text);
        container->SetLocalizedName(nullptr);
        Store(container);
    }
    lyrica_free(text);
}

void TinctorSession::Store(KeywordContainer* container)
{
    KeywordContainer*& slot = mKeywords[container->GetKeyword()];
    delete slot;
    slot = container;
}

KeywordContainer* TinctorSession::GetKeywordObject(const char* keyword) const
{
    auto found = keyword ? mKeywords.find(keyword) : mKeywords.end();
    return found != mKeywords.end() ? found->second : nullptr;
}
