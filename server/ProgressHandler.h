// ProgressHandler: the progress and cancel protocol between a worker thread and a panel window.
// The worker reports through it; a cancelled handler answers 1001 to every start, update and end
// report; each panel derives its own handler that posts the reports to its window as
// ProgressEvents (server/README.md).
#pragma once

#include <Carbon/Carbon.h>

#include <atomic>

// The steps a worker reports; the captions are in the bundle's "BidiStrings" table.
enum ProgressCode : unsigned long
{
    kProgressConnecting = 1,
    kProgressInitializing = 2,
    kProgressGettingFeatures = 3,
    kProgressProcessingData = 4,
    kProgressServerDone = 5, // after the server work; no caption
    kProgressAborting = 6,
    kProgressCleanUp = 7,
    kProgressProcessingStatus = 8,
};

// What a start, update or end report answers once the user has cancelled.
constexpr OSStatus kProgressCancelled = 1001;

class ProgressHandler
{
public:
    ProgressHandler(WindowRef window, void* userData);
    virtual ~ProgressHandler();
    ProgressHandler(const ProgressHandler&) = delete;
    ProgressHandler& operator=(const ProgressHandler&) = delete;

    virtual void setTimer(unsigned long timer);
    // Main thread; the worker sees it at its next report.
    virtual void user_cancel();
    virtual void abort();
    // 1001 when cancelled (the handler is left as it is); else reset() and initImp().
    virtual OSStatus initProgress();
    // 1001 and nothing else when cancelled; else the matching ...Imp with the same arguments.
    virtual OSStatus updateProgress(unsigned long code, void* data, int n);
    virtual OSStatus startProgress(unsigned long code, void* data, int n);
    virtual OSStatus endProgress(unsigned long code, void* data, int n);
    // Always errorImp, cancelled or not.
    virtual OSStatus reportError(unsigned long error, unsigned long code, void* data, int n);
    // Neither cancelled nor aborted; the pane calls it before each worker run.
    virtual void reset();

    // The caption of a progress code from the panel bundle's "BidiStrings" table (the caller
    // releases it); null for 5 and every code outside 1 to 8.
    static CFStringRef getProgressString(unsigned long code);

    // Posts 'QvFe' to the window naming this handler and the run (PanelCommand.h), from the
    // worker when it has finished.
    void postFinished(UInt32 run);

    bool isCancelled() const { return mCancelled.load(); }
    bool isAborted() const { return mAborted.load(); }
    unsigned long timer() const { return mTimer; }
    WindowRef window() const { return mWindow; }
    void* userData() const { return mUserData; }

protected:
    virtual OSStatus updateImp(unsigned long code, void* data, int n) = 0;
    virtual OSStatus startImp(unsigned long code, void* data, int n) = 0;
    virtual OSStatus endImp(unsigned long code, void* data, int n) = 0;
    virtual OSStatus errorImp(unsigned long error, unsigned long code, void* data, int n) = 0;
    virtual OSStatus initImp() = 0;

private:
    unsigned long mTimer;
    WindowRef mWindow;
    // Written on the main thread, read by the worker.
    std::atomic<bool> mCancelled;
    std::atomic<bool> mAborted;
    void* mUserData;
};
