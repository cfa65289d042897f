// ExpertColorFeaturesThread: one server run of the expert colour features on a worker thread. A
// run never touches the PPD model: it reads the server's data (the main thread carries them into
// the model afterwards). It ends by posting 'QvFe' for its run number through the handler the
// data report to, unless the panel cancelled it: then the request in flight ends at once and the
// run ends without a word.
#pragma once

#include "QalThread.h"

#include <MacTypes.h>

#include <atomic>
#include <mutex>

class ExpertColorFeatures;
class ProgressHandler;
class TinctorServerData;

class ExpertColorFeaturesThread : public QalThread
{
public:
    // Held at the start gate until run(); busy from here until the run ends or is cancelled. The
    // run fetches the server data (not owned, kept until after the join).
    ExpertColorFeaturesThread(ExpertColorFeatures* features, UInt32 run, TinctorServerData* server);
    // Cancels and joins.
    ~ExpertColorFeaturesThread() override;

    void threadProc(void* features) override;
    // Clears the busy mark, then, unless cancelled, posts 'QvFe' through the data's handler and
    // wakes whoever waits on the process clock for the run's end.
    void threadDone(void* features) override;
    // Unless the run has ended: clears the busy mark and cancels the server data's fetch; the run
    // then ends without a word. Main thread.
    void cancelProc() override;

    // From now on the run reports, and posts its 'QvFe', through handler (null: nobody); false,
    // and nothing changed, once the run has ended or was cancelled. Main thread.
    bool handOver(ProgressHandler* handler);

    bool isBusy() const { return mBusy.load(); }
    bool isCancelled() const { return mCancelled.load(); }
    // The run ran to its end without being cancelled.
    bool completed() const;
    UInt32 runNumber() const { return mRun; }

    // Test seam: called on the worker at the start of every run's work (null: none).
    using RunHook = void (*)(ExpertColorFeaturesThread& thread);
    static void SetRunHook(RunHook hook);

private:
    // Orders a cancel and a hand-over against the end of the run, so that no 'QvFe' follows a
    // cancel and none goes to a handler handed over from.
    mutable std::mutex mEndLock;
    std::atomic<bool> mBusy;
    std::atomic<bool> mCancelled;
    bool mCompleted;
    UInt32 mRun;
    TinctorServerData* mServer;
};
