// TinctorSession: the colour-defaults session of one server device: the server's colour keywords,
// each with its localized name, default and options, read into KeywordContainer records.
#pragma once

#include "SessionBasedClass.h"

#include <map>
#include <string>

class KeywordContainer;
class Localization;

class TinctorSession : public SessionBasedClass
{
public:
    // Keyword text -> container (owned), ordered byte-wise.
    typedef std::map<std::string, KeywordContainer*> KeywordMap;

    static constexpr int kMaxKeys = 1024;
    static constexpr int kMaxValues = 1024;

    // The device is named by its display name (null: the server's first device).
    TinctorSession(Sonatina* owner, const char* device);
    // Closes an open session, deletes the containers.
    ~TinctorSession() override;

    SInt32 OpenSession() override { return OpenSession(nullptr); }
    AsyncTicket* OpenSessionAsync() override { return OpenSessionAsync(nullptr); }
    // A given device replaces the stored one. An open session is closed first. Opens and waits;
    // answers the framework's status (8 bits, sign-extended).
    virtual SInt32 OpenSession(const char* device);
    // Issues the open into the session's own ticket area (IsDone tells its end); the answered ticket
    // carries no request. The caller deletes it.
    virtual AsyncTicket* OpenSessionAsync(const char* device);
    LyricaStatus CloseSession() override;

    // Walks the server's colour keywords (at most 1024, each with at most 1024 options), then the
    // key "USEMIXEDMEDIA", which only naming it reaches. A key read again replaces its container.
    // A failing call ends the walk and keeps what was read.
    void GetColorSettings();

    // Null when the server did not report that keyword.
    KeywordContainer* GetKeywordObject(const char* keyword) const;
    KeywordMap::const_iterator KeywordObjectBegin() const { return mKeywords.begin(); }
    KeywordMap::const_iterator KeywordObjectEnd() const { return mKeywords.end(); }

protected:
    const char* DeviceName() const { return mDeviceName; }
    void SetDeviceName(const char* device);
    // The connection's localization session (null without a connection).
    Localization* ConnectionLocalization() const;

private:
    void ReadMixedMediaKey();
    void Store(KeywordContainer* container);

    char* mDeviceName;
    KeywordMap mKeywords;
};
