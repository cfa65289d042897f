// TinctorServerData: the print server's side of a server-backed colour list: the connection, the
// device name, the colour keywords that the colour session read, and the device links found over
// their options. A refresh run fills it on the worker (Fetch), reporting its progress; the main
// thread then carries it into the PPD model and the list (TinctorBIDIItemList). Cancel, from any
// thread, ends the request in flight and the host-name lookup, and silences the run's reports. A
// server failure after the connect (a failed read, a refused colour-profile login, an answer cut
// at a bound) ends the run with an error, never with data that look complete.
#pragma once

#include "DeviceLinkList.h"

#include <Carbon/Carbon.h>
#include <Platform/CFRef.h>
#include <lyr10/lyr10.h>

#include <memory>
#include <mutex>
#include <string>

class ColrSession;
class KeywordContainer;
class ProgressHandler;
class Sonatina;
class TinctorSession;
struct HostLookup;

class TinctorServerData
{
public:
    // The server name is copied (null or empty: none); the handler is not owned and may be null.
    TinctorServerData(const char* server, ProgressHandler* handler, bool deviceLinks);
    // Deletes the connection (its sessions, then the connection itself).
    ~TinctorServerData();
    TinctorServerData(const TinctorServerData&) = delete;
    TinctorServerData& operator=(const TinctorServerData&) = delete;

    // The server work of one refresh: the connection to the server name (resolved unless it is a
    // dotted address; a name that does not resolve is tried as it is), start 4, then update 1,
    // connect, update 2, the feature list, the device name, the server's encodings and locales,
    // update 3, the colour keywords, update 4, update 4, the device links when asked for, end 5.
    // A failure is kept as the error and reported (progress code 0); a start or the second
    // update 4 that answers non-zero (1001 after a cancel) ends it without an error. Answers
    // whether it ran to its end.
    bool Fetch();
    // Any thread: the request in flight ends at once and every later one unsent, a host-name
    // lookup is left to itself, the device-link search stops, and nothing is reported any more.
    void Cancel();
    bool isCancelled() const;
    // Any thread: the reports go to handler (null: nobody) from the next one on.
    void SetHandler(ProgressHandler* handler);
    // Any thread: 'QvFe' for the run through the handler the reports go to, unless cancelled.
    void PostFinished(UInt32 run);

    // Device-link pairs a run asks the server about, over both link types.
    static constexpr unsigned long kMaxLinkPairs = 4096;

    // The colour keywords anew: the colour session opened on the device, the localization
    // session opened and its strings cached, the keywords read, both sessions closed. 0; 14 when
    // the colour session does not open; 15 for a walk that does not reach its end (a failed read,
    // an answer that can't be read, more keys or options than the session reads).
    unsigned long getTinctorData();

    // The links of one type over the options of the first keyword (RGB source or CMYK
    // simulation) and of the output keyword: each pair of options (1-based positions, the
    // positions their popups get) is asked of the open colour-profile session, and each link found
    // is added. 22 for a missing keyword or a first keyword without options, 20 when a link can't
    // be kept, 1001 once cancelled; a query that fails, or a pair beyond the run's kMaxLinkPairs,
    // ends it with 15; else 0.
    unsigned long FindDeviceLinks(DeviceLinkType type, const KeywordContainer* first, const KeywordContainer* output,
                                  ColrSession* session, DeviceLinkList& links);

    // After Fetch: it ran to its end, and its error (TinctorErrors.h), 0 when none.
    bool isComplete() const { return mComplete; }
    unsigned long getTinctorErr() const { return mError; }
    // What the error says beyond its code (the account the server refused, or the login setting
    // that could not be sent), borrowed; null when nothing.
    CFStringRef getTinctorErrDetail() const { return mErrorDetail.get(); }
    const std::string& getServerName() const { return mServerName; }
    bool deviceLinksWanted() const { return mDeviceLinksWanted; }
    // The server's first device name, as the server spells it; empty before.
    const std::string& getDeviceName() const { return mDeviceName; }
    // The connection's colour session holding the keywords read; null before.
    TinctorSession* getColourSession() const;
    // The links found; null when none were searched. The caller owns them.
    std::unique_ptr<DeviceLinkList> TakeDeviceLinks() { return std::move(mLinks); }

private:
    enum class Report { Start, Update, End };

    unsigned long setSonatinaServerName();
    // The dotted address of a name, through a lookup the worker waits for only until a cancel.
    bool ResolveHost(const std::string& name, std::string& address);
    unsigned long getSonatinaData();
    unsigned long initTinctorFeatures();
    // The colour-profile session opened and both link types searched; the first error, else 0.
    unsigned long InitializeDeviceLinks();
    // 14 for a colour-profile session that did not open, with the account the server refused or
    // the login setting that could not be sent as the error's detail.
    unsigned long ProfileSessionError(const ColrSession& session, SInt32 status);
    // The run's error for a step after the connect that failed with error: 1001 once cancelled;
    // 1003 when the connection was dropped, 1004 when a request met the time cap; else error.
    unsigned long AfterConnect(unsigned long error) const;
    // The handler's answer, or 1001 without asking it once cancelled.
    OSStatus Progress(Report report, unsigned long code, const char* text = nullptr);
    // Keeps the error and reports it, unless cancelled.
    void RecordError(unsigned long error);

    const std::string mServerName;
    ProgressHandler* mHandler; // under mLock
    const bool mDeviceLinksWanted;
    std::string mDeviceName;
    std::unique_ptr<DeviceLinkList> mLinks;
    unsigned long mError;
    platform::CFRef<CFStringRef> mErrorDetail;
    bool mComplete;
    unsigned long mLinkPairs; // asked of the server in this run

    // Orders Cancel against the worker publishing the connection or a lookup, and against each
    // report, so that nothing is reported once Cancel has returned.
    mutable std::mutex mLock;
    bool mCancelled;
    Sonatina* mConnection;
    std::shared_ptr<HostLookup> mLookup;
};
