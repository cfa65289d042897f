// ExpertColorFeatures: the colour panel's hub of the Expert Color features. It owns the expert
// item list (from the PPD, or from the print server when a server name is set) and the main
// pane's item list, refreshes the expert list (from the PPD at once; from the server at once or
// through a run on a worker thread, one run at a time: the run never touches the PPD model, it
// only talks to the server, and the main thread builds the list when it next asks after the run
// ended), and hands out the items to the summary and the PostScript output, which say and send
// the same, and the device links to the Expert Color window.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <MacTypes.h>
#include <Platform/CFRef.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ExpertColorFeaturesThread;
class PPDXPopupControl;
class QalPPD;
class TinctorBIDIItemList;
class TinctorItem;
class TinctorItemList;
class TinctorPaneItemList;
class TinctorProgressHandler;
class TinctorServerData;

class ExpertColorFeatures
{
public:
    // Error 2 without a model; otherwise verifyExpertColor's error, and only when that is 0 the
    // pane list is built and updateTinctorSettings(ppd, twoWay, server, refresh) follows.
    ExpertColorFeatures(QalPPD* ppd, bool twoWay, const char* server, bool refresh, bool async,
                        TinctorProgressHandler* handler);
    // Cancels and joins a run first.
    ~ExpertColorFeatures();
    ExpertColorFeatures(const ExpertColorFeatures&) = delete;
    ExpertColorFeatures& operator=(const ExpertColorFeatures&) = delete;

    // 0 when the PPD gives a valid expert list, else the list's error (2, 6, 16 or 20).
    static unsigned long verifyExpertColor(QalPPD* ppd);

    // A given model replaces the stored one; the server name is server only with twoWay; with
    // refresh the expert list is refreshed, through a run in asynchronous mode, else at once.
    void updateTinctorSettings(QalPPD* ppd, bool twoWay, const char* server, bool refresh);
    // Each cancels a run first and drops a server-backed list a finished run left to be built.
    // setPPD drops the expert list and reads the device-link flag; a new server name drops the
    // expert list, null only clears the name.
    void setPPD(QalPPD* ppd);
    void setServerName(const char* server);
    // Whether the model declares the special option "*DeviceLink".
    bool getDeviceLinkInfo();

    // Builds the expert list anew on the calling (main) thread: from the model, or with a server
    // name from the print server (its progress reported through the stored handler), each the
    // one way its kind is adopted. Answers the list or null (a server's failure leaves its error).
    TinctorItemList* refreshFeatures();
    void resetFeatures();
    // With a server name and a model that already holds the server's popups (a saved model's):
    // the server-backed list over them adopted at once, without asking the server (a running
    // refresh cancelled first). False, and nothing changed, otherwise.
    bool adoptModelsServerList();

    // A refresh numbered as a run: a running one is cancelled and joined first, the error
    // cleared, a given handler becomes the stored one, which is reset. Without a server name the
    // list is built at once and the run's 'QvFe' posted; with one, the expert list goes and a run
    // on the worker reads the server's data. A run that can't start ends the refresh at once with
    // error 20 and its 'QvFe'. Answers 0.
    OSStatus getExpertColorFeaturesAsync(TinctorProgressHandler* handler);
    // Update (a server-backed list): the server's data read anew and carried into the list, whose
    // items stay (their popups' options brought up to date, the device links replaced). In
    // asynchronous mode through a run as a refresh's (a running one cancelled first), whose
    // outcome takeUpdateError answers after its end; else at once, answering its error. 14
    // without a server-backed list.
    unsigned long updateExpertColorFeatures();
    // The error of the last Update run that ended (0: the list was updated, or the run was
    // cancelled); cleared by the call.
    unsigned long takeUpdateError();
    // The commit's wait, where the commit is made: a refresh run still busy is waited for on the
    // process clock, at most kCommitWait seconds; one still going then is ended (its request in
    // flight aborted), the PPD's own list takes its place and its 'QvFe' is posted; a run that
    // ended is taken. A walk that ended without a list left its error, the PPD's list standing in
    // (JobFeatures). So a commit never goes without the expert features.
    void FinishForCommit();
    static constexpr double kCommitWait = 5.0;
    // Ends the run: a finished one keeps its results, a busy one is cancelled (its request in
    // flight ended at once), joined and its results dropped. Answers 0.
    OSStatus cancelExpertColorFeaturesAsync();

    // The expert list; null while a refresh run is busy, and when there is none (an Update run
    // keeps the list). After a run ended the list is built or updated here, on the calling (main)
    // thread.
    TinctorItemList* getExpertColorFeatures();
    // What the summary and the job carry, a query: the expert list, else the PPD's own list that
    // stands in since a walk ended without one (its error left for the pane to tell); null while
    // a refresh run is busy. A run that ended is taken by the summary's start and the commit.
    TinctorItemList* JobFeatures() const;
    // The rules over the features the job carries (a pane feature they depend on changed).
    void ApplyRules();

    // The latest refresh, running or ended, was started for these settings (the server only
    // counts with twoWay, as updateTinctorSettings takes them) and not replaced since (a list
    // taken from the model is no refresh): what the pane asks before it fetches for its strip.
    bool RefreshedFor(bool twoWay, const char* server) const;
    // The pane's takeover of the latest refresh when it is RefreshedFor the settings: handler becomes
    // the stored one (reset, unless it already was); a run still going reports and posts its
    // 'QvFe' through it from now on, one that ended leaves its list or error and its 'QvFe' is
    // posted now (again, for a pane that was hidden when it came). False, and nothing changed,
    // otherwise (also after a cancel).
    bool TakeOverRefresh(bool twoWay, const char* server, TinctorProgressHandler* handler);
    // The own error when not 0, else the expert list's; 0 without a list (after a run, as above).
    unsigned long getTinctorErr();
    // What the own error says beyond its code (TinctorServerData::getTinctorErrDetail), borrowed;
    // null when nothing. Read after getTinctorErr.
    CFStringRef getTinctorErrDetail() const { return mErrorDetail.get(); }
    void setTinctorErr(unsigned long code) { mError = code; }
    TinctorPaneItemList* getPaneFeatures() const { return mPaneList; }

    // Whether the model's server popups hold the user's expert choices (the server's list served
    // last) rather than the PPD's own popups (the PPD's list did). A new model's are its server
    // popups' unless told otherwise (TinctorData keeps it with the saved model). Each adoption
    // records it: a PPD list in place of the server's takes the server's choices first, a server
    // list in place of the PPD's the PPD's (ServerChoices).
    bool serverChoices() const { return mServerChoices; }
    void setServerChoices(bool held) { mServerChoices = held; }

    // The handler that runs report through (the pane's, not owned); a run that has a thread (busy,
    // or ended but not joined yet) is cancelled or joined before its handler is forgotten.
    void setProgressHandler(TinctorProgressHandler* handler);
    void setAsyncMode(bool async) { mAsync = async; }
    bool isAsyncMode() const { return mAsync; }

    bool isBusy() const;
    // The number of the latest run started (numbers never repeat within the process); 0 before.
    UInt32 currentRun() const { return mRun; }
    const std::optional<std::string>& serverName() const { return mServerName; }
    bool deviceLinks() const { return mDeviceLink; }

    // A summary starts: a refresh run that ended is taken, the walks start at the first items.
    void StartSummary();
    // The next item of the list with a summary line (title, value, enabled); false at the end,
    // and the next call starts at the first item again. An expert item's line names what the job
    // carries for it (see getPostscriptFeatureData); one that sends nothing has no line.
    bool getExpertColorFeatureInfo(CFMutableStringRef title, CFMutableStringRef value, bool& enabled);
    bool getTinctorPaneFeatureInfo(CFMutableStringRef title, CFMutableStringRef value, bool& enabled);
    // One expert item's PostScript, under the items' size protocol. With a server-backed list a
    // twin of a PPD feature (not one of the four dynamic-option features) writes the PPD popup's
    // code at the option that stands for the twin's (FindOption: the same spelling, case
    // ignored, or the other form of the pair), else at the popup's current one, whose name the
    // summary then gives; nothing without a PPD popup. The output profile writes the PPD popup's
    // own code while the popup's media-defined-profile choice is the media's profile or the
    // server's default (MediaProfileChoice), and the summary names that option.
    int getPostscriptFeatureData(TinctorItem* item, unsigned char* buffer, int size);

    // With a server-backed expert list: the name of the device link between the items' current
    // options, in the application text encoding, in a buffer of each operation's own that the
    // next call overwrites; null for a null item, a PPD list, or no link.
    const char* RGBSeparationDeviceLinkExists(TinctorItem* source, TinctorItem* output);
    const char* CYMKSimulationDeviceLinkExists(TinctorItem* simulation, TinctorItem* output);

private:
    // What the job carries for an expert item: its own text, or a PPD popup's code at an option
    // (named in the summary by the twin's option when it stands for it, else by the PPD's), or
    // nothing.
    struct Sent
    {
        enum Kind { kOwn, kTwinAtPPD, kPPD, kNothing } kind;
        PPDXPopupControl* popup;
        unsigned long value;
    };
    Sent WhatIsSent(TinctorItem* item);
    bool ExpertSummaryLine(TinctorItem* item, CFStringRef& title, CFStringRef& value, bool& enabled);

    enum class Pending { kNone, kRefresh, kUpdate };
    // A run on the worker over the server data in mServerRun; error 20 and its 'QvFe' when it
    // can't start.
    void StartRun(Pending pending);
    // After a run ended: the thread joined and gone, and, when the run completed, the list built
    // or updated.
    void FinishRun();
    void CancelRun();
    // A server-backed list that a finished run left to be built (or updated) is not.
    void DropServerRun();
    // The PPD's own expert list, the one way it is adopted: the server popups' choices handed
    // over when they hold the latest (ServerChoices::ToPPD), the list built, its rules run, the
    // PPD's popups recorded as holding the choices. Null, nothing recorded, without a valid list.
    std::unique_ptr<TinctorItemList> AdoptPPDList();
    // AdoptPPDList as the expert list in place of the old, the error cleared; answers it.
    TinctorItemList* ServePPDList();
    // The server's list, the one way it is adopted: the PPD's choices taken when they hold the
    // latest, the list built over the model (build, whose list this takes), the choices handed
    // over (ServerChoices::ToServer), its rules run, the server's popups recorded as holding the
    // choices; it becomes the expert list. One that comes out invalid leaves its error, and the
    // PPD's list stands in for the job. Answers the expert list or null.
    TinctorItemList* AdoptServerList(const std::function<TinctorBIDIItemList*()>& build);
    TinctorBIDIItemList* ServerList() const;
    bool NextSummaryLine(TinctorItemList* list, TinctorItem*& cursor, CFMutableStringRef title,
                         CFMutableStringRef value, bool& enabled);

    TinctorItemList* mExpertList;
    // The PPD's list the job carries since a walk ended without an expert list.
    std::unique_ptr<TinctorItemList> mStandIn;
    TinctorPaneItemList* mPaneList;
    std::optional<std::string> mServerName;
    QalPPD* mPPD;
    TinctorItem* mExpertCursor;
    TinctorItem* mPaneCursor;
    ExpertColorFeaturesThread* mThread;
    TinctorProgressHandler* mHandler;
    unsigned long mError;
    platform::CFRef<CFStringRef> mErrorDetail;
    bool mAsync;
    bool mDeviceLink;
    // What the run started last leaves to be done when it has ended.
    Pending mPending;
    UInt32 mRun;
    // The latest list or run is a refresh's for the current model and server name.
    bool mRefreshed;
    bool mServerChoices;
    unsigned long mUpdateError;
    // The server data of the latest run (with a server name), until the list takes them.
    std::unique_ptr<TinctorServerData> mServerRun;
    std::string mRGBLinkName;
    std::string mCMYKLinkName;
};
