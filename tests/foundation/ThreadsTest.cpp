// Worker threads, mutexes and the diagnostics.
#include "Diagnostics.h"
#include "QalMutex.h"
#include "QalThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace {

// A worker whose work waits until it is told to stop.
class Worker : public QalThread
{
public:
    // The pointer handed to QalThread comes back as threadProc's argument, which is how each test
    // counts the runs of its worker.
    explicit Worker(std::atomic<int>* runs) : QalThread(runs) {}
    // Cancelling here makes a running threadProc see stop and end while the atomics it reads still
    // exist. A worker that never ran is cancelled at its gate.
    ~Worker() override { cancel(); }

    void threadProc(void* argument) override
    {
        ++*static_cast<std::atomic<int>*>(argument);
        workerThread = std::this_thread::get_id();
        // The work spins until cancelProc or the test sets stop. Yielding lets the test thread get
        // on while it waits.
        while (!stop)
            std::this_thread::yield();
    }
    void cancelProc() override
    {
        ++cancels;
        stop = true;
    }
    void threadDone(void*) override { ++dones; }

    std::atomic<bool> stop{false};
    std::atomic<int> cancels{0};
    std::atomic<int> dones{0};
    // The worker thread writes this and the test reads it only after join or cancel has waited for
    // the thread. That shows threadProc ran on a thread of its own.
    std::thread::id workerThread;
};

TEST(QalThread, DoesNothingUntilRun)
{
    std::atomic<int> runs{0};
    Worker worker(&runs);
    ASSERT_TRUE(worker.Created());
    std::this_thread::yield();
    // Created is already true, yet threadProc has not run: a worker starts its work only when run
    // is called.
    EXPECT_EQ(0, runs);
    EXPECT_EQ(0, worker.run());
    // A worker runs once; asking again gives EPERM.
    EXPECT_EQ(EPERM, worker.run());
    worker.stop = true;
    worker.join();
    EXPECT_EQ(1, runs);
    EXPECT_EQ(1, worker.dones);
    EXPECT_NE(std::this_thread::get_id(), worker.workerThread);
    // Once joined, the worker no longer counts as created. A second join and a cancel then do
    // nothing, so cancelProc is never called.
    EXPECT_FALSE(worker.Created());
    worker.join();  // a second join does nothing
    worker.cancel();
    EXPECT_EQ(0, worker.cancels);
}

TEST(QalThread, CancellingAWorkerAtItsGateSkipsItsWork)
{
    std::atomic<int> runs{0};
    Worker worker(&runs);
    // Cancelling before run calls cancelProc once but neither threadProc nor threadDone, and the
    // worker cannot be run afterwards.
    worker.cancel();
    EXPECT_EQ(1, worker.cancels);
    EXPECT_EQ(0, runs);
    EXPECT_EQ(0, worker.dones);
    EXPECT_FALSE(worker.Created());
    EXPECT_EQ(EPERM, worker.run());
}

TEST(QalThread, CancellingARunningWorkerStopsItOnceAndWaits)
{
    std::atomic<int> runs{0};
    Worker worker(&runs);
    worker.run();
    // Waiting until threadProc has counted its run makes the cancel below meet a running worker
    // rather than one still at its gate.
    while (runs == 0)
        std::this_thread::yield();
    worker.cancel();
    EXPECT_EQ(1, worker.cancels);
    // cancel returns only after threadDone has run, so no join is needed before checking dones.
    EXPECT_EQ(1, worker.dones);
    worker.cancel();
    // A repeated cancel does not call cancelProc a second time.
    EXPECT_EQ(1, worker.cancels);
}

TEST(QalThread, JoiningAWorkerThatNeverRanReturns)
{
    std::atomic<int> runs{0};
    {
        Worker worker(&runs);
        worker.join();
        EXPECT_EQ(0, worker.dones);
    }
    {
        // Destroying a worker that was never run goes through ~Worker's cancel; it must neither
        // run the work nor hang.
        Worker deletedAtTheGate(&runs);
    }
    EXPECT_EQ(0, runs);
}

TEST(QalMutex, TracksItsOwnLocking)
{
    QalMutex mutex;
    EXPECT_FALSE(mutex.islocked());
    ASSERT_EQ(0, mutex.lock());
    EXPECT_TRUE(mutex.islocked());
    int busy = 0;
    // The lock is held by the test thread, so trylock from another thread answers EBUSY without
    // waiting, and the mutex still reports itself locked.
    std::thread other([&] { busy = mutex.trylock(); });
    other.join();
    EXPECT_EQ(EBUSY, busy);
    EXPECT_TRUE(mutex.islocked());
    EXPECT_EQ(0, mutex.unlock());
    EXPECT_FALSE(mutex.islocked());
}

TEST(Diagnostics, DebugMessagesAppearOnlyWithPDEDebug)
{
    unsetenv("PDEDebug");
    testing::internal::CaptureStdout();
    MyDebugMessage("InstallEventHandler", 0);
    DebugPrintf("%s %d", "never", 1);
    // With PDEDebug unset none of these three print anything, and an assertion that holds is
    // silent too.
    QalAssert(true, "QalPPD::Save() failed", __FILE__, __LINE__, -50);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    // An empty value is enough: the test expects output when the variable merely exists.
    setenv("PDEDebug", "", 1);
    testing::internal::CaptureStdout();
    MyDebugMessage("Removing event handler", -9874);
    EXPECT_EQ("Removing event handler (-9874)\n", testing::internal::GetCapturedStdout());
    unsetenv("PDEDebug");
}

TEST(DiagnosticsDeathTest, AFailedAssertionNamesTheConditionAndStops)
{
    // The threadsafe style re-runs the test binary in the child process instead of only forking.
    // That suits a process where the earlier tests started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int zero = 0;
    // The message is expected to carry this file's name, a line number and the condition's source
    // text.
    EXPECT_DEATH(QAL_ASSERT(zero == 1), "ThreadsTest.cpp:[0-9]+: failed assertion `zero == 1'");
}

}  // namespace
