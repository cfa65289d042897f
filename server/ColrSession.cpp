#include "ColrSession.h"

#include "AsyncTicket.h"
#include "Localization.h"
#include "PDE/PDEBundle.h"
#include "ServerLogin.h"
#include "ServerText.h"

#include <lyrqal_color/lyrqal_color.h>

namespace {

constexpr char kProfileSet[] = "CSET";
constexpr char kClient[] = "MacSonatina";
constexpr SInt32 kAnyIntent = 0x7fffffff;
constexpr size_t kTextBuffer = 256;

} // namespace

ColrSession::~ColrSession()
{
    ColrSession::CloseSession();
}

LyricaStatus ColrSession::Open(LyricaTicket* ticket)
{
    CloseSession();
    Localization* localization = ConnectionLocalization();
    ServerLogin login(PDEBundle::Bundle());
    return NoteStatus(COLR_openSession(Server(), DeviceName(), kProfileSet, login.Account(),
                                       localization ? localization->GetCurrentLocale() : "", kClient,
                                       login.Password(), &mSession, ticket));
}

SInt32 ColrSession::OpenSession(const char* device)
{
    if (device) SetDeviceName(device);
    LyricaStatus status = Open(nullptr);
    mOpen = status == 0;
    return status;
}

AsyncTicket* ColrSession::OpenSessionAsync(const char* device)
{
    if (device) SetDeviceName(device);
    if (Open(&mTicket) == 0) mPending = kOpenPending;
    return new AsyncTicket(this);
}

LyricaStatus ColrSession::CloseSession()
{
    return CloseWith(COLR_closeSession);
}

bool ColrSession::DescriptionToProfileID(const char* description, char* id)
{
    char* profile = nullptr;
    LyricaStatus status = NoteStatus(ICCM_mapDescriptionToProfile(&mSession, description, &profile, nullptr));
    servertext::CopyCut(id, kTextBuffer, status == 0 ? profile : nullptr);
    lyrica_free(profile);
    return status == 0;
}

bool ColrSession::GetDeviceLinkNameByProfileID(const char* source, const char* target, char* link,
                                               CFStringRef* localized)
{
    if (localized) *localized = nullptr;
    char* name = nullptr;
    LyricaStatus status =
        NoteStatus(ICCM_doesDeviceLinkProfileExist(&mSession, source, target, kAnyIntent, &name, nullptr));
    if (status != 0 || !name) {
        lyrica_free(name);
        return false;
    }
    char found[kTextBuffer];
    servertext::CopyCut(found, sizeof found, name);
    lyrica_free(name);
    servertext::CopyCut(link, kTextBuffer, found);
    Localization* localization = ConnectionLocalization();
    if (localized && localization) *localized = localization->GetKeywordString(found, nullptr);
    return true;
}

bool ColrSession::GetDeviceLinkNameByKeywords(const char* sourceDescription, const char* targetDescription,
                                              char* link, CFStringRef* localized)
{
    char source[kTextBuffer];
    char target[kTextBuffer];
    if (!DescriptionToProfileID(sourceDescription, source) ||
        !DescriptionToProfileID(targetDescription, target))
        return false;
    return GetDeviceLinkNameByProfileID(source, target, link, localized);
}
