/*
 * Fetches the server's feature list once into parallel name and value arrays owned here until
 * destruction. An mCount of -1 means not fetched: GetFeatureCount fetches on demand, while
 * SupportsNamedFeature only looks at what is already held.
 */
#include "ServerFeatures.h"

#include "AsyncTicket.h"

#include <cstring>

ServerFeatures::ServerFeatures(Sonatina* owner)
    : SessionBasedClass(owner), mNames(nullptr), mValues(nullptr), mCount(-1)
{
}

ServerFeatures::~ServerFeatures()
{
    lyrica_free(mNames);
    lyrica_free(mValues);
    mCount = -1;
}

AsyncTicket* ServerFeatures::OpenSessionAsync()
{
    return new AsyncTicket(this);
}

bool ServerFeatures::GetFeaturesList()
{
    if (mCount >= 0) return true;
    SInt32 count = -1;
    mLastError = NoteStatus(FEAT_getFeatureList(Server(), &mNames, &mValues, &count, nullptr));
    // mCount is set only on success, so a failed fetch keeps -1.
    if (mLastError == 0) mCount = count;
    return mLastError == 0;
}

int ServerFeatures::GetFeatureCount()
{
    GetFeaturesList();
    return mCount;
}

void ServerFeatures::GetFeatureNameAndValue(int i, char*& name, char*& value)
{
    bool inList = i >= 0 && i < mCount;
    name = inList ? mNames[i] : nullptr;
    value = inList ? mValues[i] : nullptr;
}

bool ServerFeatures::SupportsNamedFeature(const char* name)
{
    // mCount below 1 covers both a list never fetched (-1) and an empty one.
    if (mCount < 1 || !name) return false;
    for (int i = 0; i < mCount; ++i)
        if (mNames[i] && std::strcmp(mNames[i], name) == 0)
            return mValues[i] && std::strcmp(mValues[i], "1") == 0;
    return false;
}
