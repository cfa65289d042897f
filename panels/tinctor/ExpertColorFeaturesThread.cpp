#include "ExpertColorFeaturesThread.h"

#include "TinctorServerData.h"

#include "Diagnostics.h"

#include <Platform/Clock.h>

namespace {

std::atomic<ExpertColorFeaturesThread::RunHook> sRunHook{nullptr};

} // namespace

ExpertColorFeaturesThread::ExpertColorFeaturesThread(ExpertColorFeatures* features, UInt32 run,
                                                     TinctorServerData* server)
    : QalThread(features), mBusy(true), mCancelled(false), mCompleted(false), mRun(run), mServer(server)
{
}

ExpertColorFeaturesThread::~ExpertColorFeaturesThread()
{
    cancel();
}

void ExpertColorFeaturesThread::SetRunHook(RunHook hook)
{
    sRunHook = hook;
}

void ExpertColorFeaturesThread::threadProc(void* features)
{
    QalAssert(features == nullptr, "NO Features set", __FILE__, __LINE__);
    if (RunHook hook = sRunHook.load()) hook(*this);
    mServer->Fetch();
}

void ExpertColorFeaturesThread::threadDone(void*)
{
    {
        std::lock_guard<std::mutex> guard(mEndLock);
        if (mCancelled) {
            mBusy = false;
            return;
        }
        mCompleted = true;
        // Not busy before the finish is posted: the pane asks for the list when 'QvFe' arrives.
        mBusy = false;
        mServer->PostFinished(mRun);
    }
    // A commit may be waiting for the run's end.
    platform::clock::Notify();
}

void ExpertColorFeaturesThread::cancelProc()
{
    std::lock_guard<std::mutex> guard(mEndLock);
    // A run that has ended keeps its results and its connection.
    if (mCompleted) return;
    // The server data first, so that a run that sees the cancel finds its requests ended.
    mServer->Cancel();
    mCancelled = true;
    mBusy = false;
}

bool ExpertColorFeaturesThread::handOver(ProgressHandler* handler)
{
    std::lock_guard<std::mutex> guard(mEndLock);
    if (mCompleted || mCancelled) return false;
    mServer->SetHandler(handler);
    return true;
}

bool ExpertColorFeaturesThread::completed() const
{
    std::lock_guard<std::mutex> guard(mEndLock);
    return mCompleted;
}
