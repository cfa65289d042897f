/*
 * Opens the colour-profile session with login values read fresh from ServerLogin, either waiting
 * or into the session's own ticket area. It also answers profile-id and device-link queries,
 * keeping each query's status for LastQueryStatus. Open serves both opens: it closes any earlier
 * session, refuses to send a login setting that can't be sent, and otherwise issues
 * COLR_openSession on the connection's locale.
 */
#include "ColrSession.h"

#include "AsyncTicket.h"
#include "Localization.h"
#include "PDE/PDEBundle.h"
#include "ServerLogin.h"

#include <lyrqal_color/lyrqal_color.h>

namespace {

constexpr char kProfileSet[] = "CSET";
constexpr char kClient[] = "MacSonatina";
// The intent argument of the device-link query, standing for any rendering intent.
constexpr SInt32 kAnyIntent = 0x7fffffff;

} // namespace

ColrSession::~ColrSession()
{
    // The qualified call runs this class's close.
    ColrSession::CloseSession();
}

bool ColrSession::Open(LyricaTicket* ticket, LyricaStatus& status)
{
    // A reopen, for example on another device, first ends the session that is open.
    CloseSession();
    Localization* localization = ConnectionLocalization();
    ServerLogin login(PDEBundle::Bundle());
    mLoginAccount = login.AccountName();
    // A null answer from UnsendableSetting becomes an empty string.
    mUnsendableSetting = login.UnsendableSetting() ? login.UnsendableSetting() : "";
    if (!mUnsendableSetting.empty()) {
        // Nothing is sent, and the false answer lets the async open hand back an already ended
        // ticket.
        status = kLyricaErrBadArgument;
        return false;
    }
    status = NoteStatus(COLR_openSession(Server(), DeviceName(), kProfileSet, login.Account(),
                                         localization ? localization->GetCurrentLocale() : "", kClient,
                                         login.Password(), &mSession, ticket));
    // True means the open was issued, even when the status it gave is nonzero.
    return true;
}

SInt32 ColrSession::OpenSession(const char* device)
{
    if (device) SetDeviceName(device);
    LyricaStatus status = 0;
    Open(nullptr, status);
    // The session counts as open only when the status is 0.
    mOpen = status == 0;
    return status;
}

AsyncTicket* ColrSession::OpenSessionAsync(const char* device)
{
    if (device) SetDeviceName(device);
    LyricaStatus status = 0;
    if (!Open(&mTicket, status)) return new AsyncTicket(this, SInt16(status));
    // Even an open that fails at once leaves its result in the area, so the ticket tells it.
    mPending = kOpenPending;
    return new AsyncTicket(this, &mTicket);
}

LyricaStatus ColrSession::CloseSession()
{
    return CloseWith(COLR_closeSession);
}

bool ColrSession::DescriptionToProfileID(const char* description, std::string& id)
{
    char* profile = nullptr;
    mQueryStatus = NoteStatus(ICCM_mapDescriptionToProfile(&mSession, description, &profile, nullptr));
    // The id is empty on failure or when the server gave no profile. The profile text is freed
    // either way.
    id = mQueryStatus == 0 && profile ? profile : "";
    lyrica_free(profile);
    // A successful answer with no profile still returns true, with an empty id.
    return mQueryStatus == 0;
}

bool ColrSession::GetDeviceLinkNameByProfileID(const char* source, const char* target, std::string& link,
                                               CFStringRef* localized)
{
    if (localized) *localized = nullptr;
    char* name = nullptr;
    mQueryStatus =
        NoteStatus(ICCM_doesDeviceLinkProfileExist(&mSession, source, target, kAnyIntent, &name, nullptr));
    // A success without a name counts as no link.
    if (mQueryStatus != 0 || !name) {
        lyrica_free(name);
        return false;
    }
    link = name;
    lyrica_free(name);
    Localization* localization = ConnectionLocalization();
    // A translation is looked up only when asked for and when a localization object exists, with
    // no key context.
    if (localized && localization) *localized = localization->GetKeywordString(link.c_str(), nullptr);
    return true;
}

bool ColrSession::GetDeviceLinkNameByKeywords(const char* sourceDescription, const char* targetDescription,
                                              std::string& link, CFStringRef* localized)
{
    std::string source, target;
    // If the source mapping fails, the target is never queried, and the query status is the
    // source's.
    if (!DescriptionToProfileID(sourceDescription, source) ||
        !DescriptionToProfileID(targetDescription, target))
        return false;
    return GetDeviceLinkNameByProfileID(source.c_str(), target.c_str(), link, localized);
}
