// Sonatina: one connection to a print server, named by a host text, with an optional time-out; it
// creates the server sessions on first use and owns them. One thread uses it at a time; Cancel()
// may come from any thread (server/README.md: how a worker uses a connection).
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <lyr10/lyr10.h>

#include <atomic>
#include <mutex>

class ColrSession;
class Localization;
class ServerFeatures;
class ServerInfo;
class TinctorSession;

class Sonatina
{
public:
    // No host text, time-out 0: it never connects until a target is set.
    Sonatina();
    // Copies the host text; timeout in seconds, 0 or less for the frameworks' default cap.
    Sonatina(const char* host, int timeout);
    // Deletes the sessions, disconnects when connected, and ends the object's use of the frameworks.
    ~Sonatina();
    Sonatina(const Sonatina&) = delete;
    Sonatina& operator=(const Sonatina&) = delete;

    // Replaces the host text; the connection, if any, stays until the next ConnectToServer.
    void SetTargetServer(const char* host);
    // Stores the time-out and, while connected, applies a positive one; answers that call's status.
    SInt32 SetServerTimeout(int seconds);
    // Connects to the host, waiting until the connect has ended, or in the background (then IsDone
    // tells when). A cancel ends the wait at once. A connected object first lets go of its sessions
    // and its connection. The second flag is not used. Answers whether the object is connected (the
    // background form: whether the connect was issued).
    bool ConnectToServer(bool background, bool unused = false);
    // A background connect: true once it has ended (connected only when it succeeded) or when none
    // is pending; progress 0 to 100.
    bool IsDone(float* progress);
    LyricaServer GetServerHandle() const { return mServer; }
    bool IsConnected() const { return mConnected; }

    // The sessions, created on first use while connected; null when never created. A colour session
    // is bound to the device it was first asked for.
    ServerFeatures* GetFeaturesObject();
    ServerInfo* GetServerInfoObject();
    Localization* GetLocalizationObject();
    TinctorSession* GetTinctorObject(const char* device);
    ColrSession* GetColrObject(const char* device);

    // The server's locales (encodings), its default first, fetched anew; the array belongs to the
    // localization session and stays valid until the next fetch. Null without a connection.
    CFArrayRef GetLanguages();
    CFArrayRef GetEncodings();
    // Reopens the localization session on that locale (encoding); true when it opened.
    bool SetLanguage(const char* locale);
    bool SetEncoding(const char* encoding);

    // Any thread: the connect or request in flight on this connection ends at once with
    // kLyricaErrCancelled and every later one answers that unsent; the object never connects again.
    void Cancel();

    // Every session passes the status of each of its calls through here: after a time-out or a
    // dropped connection the connection is aborted, so a silent server costs one time cap, not one
    // per request. Answers status.
    LyricaStatus NoteStatus(LyricaStatus status);
    // What ended the connection after it was made: kLyricaErrTimedOut or kLyricaErrDisconnected,
    // the first that a call met; 0 while none did (a later call's kLyricaErrCancelled tells no
    // more than that the connection is gone).
    LyricaStatus Failure() const { return mFailure; }

private:
    void DeleteSessions();
    // Cancels a pending connect, deletes the sessions and disconnects (the tear-down order).
    void Disconnect();
    void SetServer(LyricaServer server);
    void ApplyTimeout();

    char* mHost;
    LyricaServer mServer;
    bool mConnected;
    int mTimeout;
    ServerFeatures* mFeatures;
    ServerInfo* mServerInfo;
    TinctorSession* mTinctor;
    ColrSession* mColr;
    Localization* mLocalization;
    LyricaTicket mConnectTicket;
    int mPending;
    LyricaStatus mFailure;

    std::mutex mAbortLock; // orders Cancel against the worker setting the server handle
    std::atomic<bool> mCancelled;
};
