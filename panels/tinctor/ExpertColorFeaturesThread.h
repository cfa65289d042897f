// ExpertColorFeaturesThread: one refresh run of the expert colour features on a worker thread. A
// run never touches the PPD model; it ends by posting 'QvFe' for its handler and run number,
// unless the panel cancelled it, in which case it ends silently.
#pragma once

#include "QalThread.h"

#include <MacTypes.h>

#include <atomic>

class ExpertColorFeatures;
class TinctorProgressHandler;

class ExpertColorFeaturesThread : public QalThread
{
public:
    // Held at the start gate until run(); busy from here until the run ends or is cancelled.
    ExpertColorFeaturesThread(ExpertColorFeatures* features, TinctorProgressHandler* handler, UInt32 run);
    // Cancels and joins.
    ~ExpertColorFeaturesThread() override;

    void threadProc(void* features) override;
    // Clears the busy mark, then, unless cancelled, posts 'QvFe' through the handler.
    void threadDone(void* features) override;
    // Clears the busy mark; the run then ends without a word. Main thread.
    void cancelProc() override;

    bool isBusy() const { return mBusy.load(); }
    bool isCancelled() const { return mCancelled.load(); }
    // The run ran to its end without being cancelled; read after the join.
    bool completed() const { return mCompleted; }
    UInt32 runNumber() const { return mRun; }

    // Test seam: called on the worker at the start of every run's work (null: none).
    using RunHook = void (*)(ExpertColorFeaturesThread& thread);
    static void SetRunHook(RunHook hook);

private:
    std::atomic<bool> mBusy;
    std::atomic<bool> mCancelled;
    bool mCompleted;
    TinctorProgressHandler* mHandler;
    UInt32 mRun;
};
