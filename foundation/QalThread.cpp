/*
 * The worker starts in threadInit and waits on a condition variable while the gate is Held. run
 * moves the gate to Running, so the work then runs. join and the destructor move a Held gate to
 * Released, so a worker that was never started returns and can still be joined.
 */
#include "QalThread.h"

#include "Diagnostics.h"

#include <cerrno>

QalThread::QalThread(void* argument) : mThread{}, mArgument(argument), mGate(Gate::Held), mCreated(false)
{
    mCreated = pthread_create(&mThread, nullptr, &QalThread::start, this) == 0;
    if (!mCreated)
        QalAssert(true, " pthread not created!!", __FILE__, __LINE__);
}

QalThread::~QalThread()
{
    if (mCreated) {
        ReleaseHeldGate();
        pthread_join(mThread, nullptr);
    }
}

void* QalThread::start(void* self)
{
    static_cast<QalThread*>(self)->threadInit();
    return nullptr;
}

void QalThread::threadInit()
{
    Gate gate;
    {
        std::unique_lock<std::mutex> lock(mGateMutex);
        // The predicate covers a spurious wake-up, and also a run() that came before the worker
        // began waiting.
        mGateChanged.wait(lock, [this] { return mGate != Gate::Held; });
        gate = mGate;
    }
    if (gate == Gate::Running) {
        threadProc(mArgument);
        threadDone(mArgument);
    }
}

int QalThread::run()
{
    std::lock_guard<std::mutex> lock(mGateMutex);
    if (!mCreated || mGate != Gate::Held)
        return EPERM;
    mGate = Gate::Running;
    mGateChanged.notify_all();
    return 0;
}

void QalThread::ReleaseHeldGate()
{
    std::lock_guard<std::mutex> lock(mGateMutex);
    if (mGate == Gate::Held) {
        mGate = Gate::Released;
        mGateChanged.notify_all();
    }
}

void QalThread::cancel()
{
    teardown(true);
}

void QalThread::join(void*)
{
    if (!mCreated)
        return;
    ReleaseHeldGate();
    pthread_join(mThread, nullptr);
    // Cleared so that a second join or teardown returns at once instead of joining the same thread
    // twice.
    mCreated = false;
}

void QalThread::teardown(bool cancelling)
{
    if (!mCreated)
        return;
    if (cancelling)
        cancelProc();
    join(nullptr);
}
