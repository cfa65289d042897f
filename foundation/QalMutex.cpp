/*
 * Wraps a default POSIX mutex. Successful lock and unlock calls set and clear an atomic flag that
 * islocked reports. Only a mutex that initialised is destroyed.
 */
#include "QalMutex.h"

QalMutex::QalMutex() : mInitialised(pthread_mutex_init(&mMutex, nullptr) == 0), mLocked(false) {}

QalMutex::~QalMutex()
{
    if (mInitialised)
        pthread_mutex_destroy(&mMutex);
}

int QalMutex::lock()
{
    const int status = pthread_mutex_lock(&mMutex);
    if (status == 0)
        mLocked = true;
    return status;
}

int QalMutex::trylock()
{
    return pthread_mutex_trylock(&mMutex);
}

int QalMutex::unlock()
{
    const int status = pthread_mutex_unlock(&mMutex);
    if (status == 0)
        mLocked = false;
    return status;
}

bool QalMutex::islocked()
{
    return mLocked;
}
