/*
 * Manages one connection. ConnectToServer issues a background connect into mConnectTicket, then
 * either blocks on it or leaves IsDone to poll it; a successful end marks the object connected and
 * applies the time-out. The getters create sessions only while connected, and Disconnect deletes
 * them before dropping the handle. The handle is replaced and aborted under mAbortLock, so Cancel
 * from another thread and NoteStatus both reach whichever handle is current.
 */
#include "Sonatina.h"

#include "ColrSession.h"
#include "Localization.h"
#include "ServerFeatures.h"
#include "ServerInfo.h"
#include "TinctorSession.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNoConnectPending = -1;
constexpr int kConnectPending = 1;

// The copy comes from strdup and is released with free; a null host stays null, and
// ConnectToServer then refuses to connect.
char* CopyHost(const char* host)
{
    return host ? strdup(host) : nullptr;
}

} // namespace

Sonatina::Sonatina() : Sonatina(nullptr, 0) {}

Sonatina::Sonatina(const char* host, int timeout)
    : mHost(CopyHost(host)), mServer(nullptr), mConnected(false), mTimeout(timeout), mFeatures(nullptr),
      mServerInfo(nullptr), mTinctor(nullptr), mColr(nullptr), mLocalization(nullptr), mConnectTicket{},
      mPending(kNoConnectPending), mFailure(0), mCancelled(false)
{
}

Sonatina::~Sonatina()
{
    Disconnect();
    std::free(mHost);
    lyrica_unload();
}

void Sonatina::SetTargetServer(const char* host)
{
    std::free(mHost);
    mHost = CopyHost(host);
}

SInt32 Sonatina::SetServerTimeout(int seconds)
{
    mTimeout = seconds;
    // The frameworks' status goes through NoteStatus, so a time-out met here aborts the
    // connection. When not connected, or for 0 or less, only the stored value changes and 0 is
    // answered.
    return mConnected && seconds > 0 ? NoteStatus(INIT_setTimeout(mServer, seconds, 0)) : 0;
}

bool Sonatina::ConnectToServer(bool background, bool)
{
    // Each connect starts with no sessions, no earlier handle and no leftover ticket.
    Disconnect();
    if (!mHost || mCancelled) return false;
    // Both forms connect in the background: the handle exists at once, so Cancel() can abort a connect
    // the server never answers. The waiting form keeps the shorter retry count of a direct connect.
    LyricaServer server = nullptr;
    LyricaStatus status =
        INIT_connect(mHost, 0, 0, 0, 0, background ? "trpc" : nullptr, -1, -1, background ? 10 : 5, 1,
                     kLyricaConnectBackground, &server, &mConnectTicket);
    // The handle is stored whatever the status, so a cancel that arrived during INIT_connect
    // aborts it and Disconnect can release it later.
    SetServer(server);
    if (status == 0) mPending = kConnectPending;
    if (background) return status == 0;
    if (status == 0) {
        // The waiting form blocks on the ticket, then lets IsDone read the end, which sets
        // mConnected and applies the time-out; the ticket is destroyed on success and on failure
        // alike.
        NB_block(&mConnectTicket);
        IsDone(nullptr);
    }
    NB_destroy(&mConnectTicket);
    if (mConnected) INIT_handleIsValid(mServer, 0);
    return mConnected;
}

bool Sonatina::IsDone(float* progress)
{
    if (progress) *progress = 100;
    if (mPending == kNoConnectPending) return true;
    if (mPending != kConnectPending) return false;
    float polled = 0;
    SInt32 state = 0;
    SInt16 result = 0;
    LyricaStatus status = NB_checkTicket(&mConnectTicket, &polled, &state, &result);
    // A refused poll shows progress 0 and ends the connect unconnected, just as a non-zero result
    // does.
    if (progress) *progress = status ? 0 : polled;
    if (status == 0 && polled < 100) return false;
    mPending = kNoConnectPending;
    if (status == 0 && result == 0) {
        mConnected = true;
        ApplyTimeout();
    }
    return true;
}

ServerFeatures* Sonatina::GetFeaturesObject()
{
    if (mConnected && !mFeatures) mFeatures = new ServerFeatures(this);
    return mFeatures;
}

ServerInfo* Sonatina::GetServerInfoObject()
{
    if (mConnected && !mServerInfo) mServerInfo = new ServerInfo(this);
    return mServerInfo;
}

Localization* Sonatina::GetLocalizationObject()
{
    if (mConnected && !mLocalization) mLocalization = new Localization(this);
    return mLocalization;
}

TinctorSession* Sonatina::GetTinctorObject(const char* device)
{
    if (mConnected && !mTinctor) mTinctor = new TinctorSession(this, device);
    return mTinctor;
}

ColrSession* Sonatina::GetColrObject(const char* device)
{
    if (mConnected && !mColr) mColr = new ColrSession(this, device);
    return mColr;
}

CFArrayRef Sonatina::GetLanguages()
{
    Localization* localization = GetLocalizationObject();
    return localization ? localization->FetchValidLocaleList() : nullptr;
}

CFArrayRef Sonatina::GetEncodings()
{
    Localization* localization = GetLocalizationObject();
    return localization ? localization->FetchEncodingList() : nullptr;
}

bool Sonatina::SetLanguage(const char* locale)
{
    Localization* localization = GetLocalizationObject();
    return localization && localization->SetLocaleAndEncoding(locale, nullptr) == 0;
}

bool Sonatina::SetEncoding(const char* encoding)
{
    Localization* localization = GetLocalizationObject();
    return localization && localization->SetLocaleAndEncoding(nullptr, encoding) == 0;
}

void Sonatina::Cancel()
{
    std::lock_guard lock(mAbortLock);
    mCancelled = true;
    if (mServer) INIT_abortConnection(mServer, 0);
}

LyricaStatus Sonatina::NoteStatus(LyricaStatus status)
{
    // Only these two statuses abort. mFailure keeps the first of them, and the lock orders the
    // abort against SetServer replacing the handle.
    if (status == kLyricaErrTimedOut || status == kLyricaErrDisconnected) {
        if (!mFailure) mFailure = status;
        std::lock_guard lock(mAbortLock);
        if (mServer) INIT_abortConnection(mServer, 0);
    }
    return status;
}

void Sonatina::DeleteSessions()
{
    delete mTinctor;
    mTinctor = nullptr;
    delete mColr;
    mColr = nullptr;
    delete mLocalization;
    mLocalization = nullptr;
    delete mServerInfo;
    mServerInfo = nullptr;
    delete mFeatures;
    mFeatures = nullptr;
}

void Sonatina::Disconnect()
{
    if (mPending == kConnectPending) {
        NB_cancel(&mConnectTicket);
        mPending = kNoConnectPending;
    }
    static const LyricaTicket kUnused{};
    if (std::memcmp(&mConnectTicket, &kUnused, sizeof mConnectTicket) != 0) NB_destroy(&mConnectTicket);
    DeleteSessions();
    // The frameworks are asked to disconnect when connected, or when the handle's connection field
    // is non-zero even though no connect succeeded.
    if (mServer && (mConnected || mServer->connection != 0)) INIT_disconnectFromServer(mServer, 0);
    mConnected = false;
    // Clearing the failure makes Failure() describe only the next connection.
    mFailure = 0;
    SetServer(nullptr);
}

void Sonatina::SetServer(LyricaServer server)
{
    std::lock_guard lock(mAbortLock);
    mServer = server;
    // A cancel that came while the connect ran reaches the new connection at once.
    if (mServer && mCancelled) INIT_abortConnection(mServer, 0);
}

void Sonatina::ApplyTimeout()
{
    // Runs after a successful connect; 0 or less leaves the frameworks' default cap.
    if (mTimeout > 0) NoteStatus(INIT_setTimeout(mServer, mTimeout, 0));
}
