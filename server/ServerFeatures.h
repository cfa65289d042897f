// ServerFeatures: the optional features a print server offers (name and value pairs), fetched once.
#pragma once

#include "SessionBasedClass.h"

class ServerFeatures : public SessionBasedClass
{
public:
    explicit ServerFeatures(Sonatina* owner);
    ~ServerFeatures() override;

    // No request: the feature list needs no session.
    SInt32 OpenSession() override { return 0; }
    AsyncTicket* OpenSessionAsync() override;
    LyricaStatus CloseSession() override { return 0; }

    // Fetches the list unless it is known; true when it is. A failed fetch is asked again next time.
    bool GetFeaturesList();
    // The number of features, fetched when not known; -1 when the fetch failed.
    int GetFeatureCount();
    // The i-th name and value (borrowed), both null for an index outside the known list.
    void GetFeatureNameAndValue(int i, char*& name, char*& value);
    // Never fetches: false before the list is known. The first entry of that exact name decides; its
    // value must be exactly "1".
    bool SupportsNamedFeature(const char* name);
    bool SupportsTinctor() { return SupportsNamedFeature("Tinctor"); }

private:
    char** mNames;
    char** mValues;
    int mCount;
};
