#include "ExpertColorFeaturesThread.h"

#include "TinctorProgressHandler.h"

#include "Diagnostics.h"

namespace {

std::atomic<ExpertColorFeaturesThread::RunHook> sRunHook{nullptr};

} // namespace

ExpertColorFeaturesThread::ExpertColorFeaturesThread(ExpertColorFeatures* features, TinctorProgressHandler* handler,
                                                     UInt32 run)
    : QalThread(features), mBusy(true), mCancelled(false), mCompleted(false), mHandler(handler), mRun(run)
{
}

ExpertColorFeaturesThread::~ExpertColorFeaturesThread()
{
    cancel();
    mHandler = nullptr;
}

void ExpertColorFeaturesThread::SetRunHook(RunHook hook)
{
    sRunHook = hook;
}

void ExpertColorFeaturesThread::threadProc(void* features)
{
    QalAssert(features == nullptr, "NO Features set", __FILE__, __LINE__);
    if (RunHook hook = sRunHook.load()) hook(*this);
}

void ExpertColorFeaturesThread::threadDone(void*)
{
    if (mCancelled) {
        mBusy = false;
        return;
    }
    mCompleted = true;
    // Not busy before the finish is posted: the pane asks for the list when 'QvFe' arrives.
    mBusy = false;
    if (mHandler) mHandler->postFinished(mRun);
}

void ExpertColorFeaturesThread::cancelProc()
{
    mCancelled = true;
    mBusy = false;
}
