// QalMutex: a POSIX mutex with a record of whether this object locked it.
#pragma once

#include <atomic>
#include <pthread.h>

class QalMutex
{
public:
    QalMutex();
    virtual ~QalMutex();
    QalMutex(const QalMutex&) = delete;
    QalMutex& operator=(const QalMutex&) = delete;

    // pthread statuses (0 success; trylock answers EBUSY when held).
    virtual int lock();
    virtual int trylock();
    virtual int unlock();
    virtual bool islocked();

private:
    pthread_mutex_t mMutex;
    bool mInitialised;
    std::atomic<bool> mLocked;
};
