// QalThread: base of the worker threads: a POSIX thread created at once and held at a start
// gate until its owner calls run(), with hooks for the work, for stopping it early and for
// the end.
#pragma once

#include <condition_variable>
#include <mutex>
#include <pthread.h>

class QalThread
{
public:
    // Creates the thread, held at the gate. The work never starts from here: the derived
    // object is not built yet, so its owner (or the derived constructor, last) calls run().
    explicit QalThread(void* argument);
    // Releases a worker still held at its gate without running its work and joins it. The
    // owner cancels or joins first: the derived part is gone by now.
    virtual ~QalThread();
    QalThread(const QalThread&) = delete;
    QalThread& operator=(const QalThread&) = delete;

    // Opens the gate: threadProc then threadDone run on the worker. 0, or EPERM when there is
    // no worker waiting at the gate.
    virtual int run();
    // The work, on the worker thread.
    virtual void threadProc(void* argument) = 0;
    // Makes the work stop early; called on the owner's thread.
    virtual void cancelProc() = 0;
    // teardown(true).
    virtual void cancel();
    // Called on the worker thread after the work.
    virtual void threadDone(void* argument) = 0;
    // Waits for the worker to end; a worker still held at its gate is released without
    // running its work. Nothing when there is no thread.
    virtual void join(void* result = nullptr);
    // Nothing without a thread; when cancelling, cancelProc() first; then join.
    virtual void teardown(bool cancelling);

    bool Created() const { return mCreated; }

private:
    enum class Gate { Held, Running, Released };
    static void* start(void* self);
    void threadInit();
    void ReleaseHeldGate();

    pthread_t mThread;
    void* mArgument;
    std::mutex mGateMutex;
    std::condition_variable mGateChanged;
    Gate mGate;
    bool mCreated;
};
