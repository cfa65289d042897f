// TinctorSession: the colour-defaults session of one server device: the server's colour keywords,
// each with its localized name, default and options, read into KeywordContainer records and kept
// in the order the server's walk gave them.
#pragma once

#include "SessionBasedClass.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class KeywordContainer;
class Localization;

class TinctorSession : public SessionBasedClass
{
public:
    // Keyword text and its container (owned), in walk order.
    typedef std::vector<std::pair<std::string, KeywordContainer*>> KeywordList;

    static constexpr int kMaxKeys = 1024;
    static constexpr int kMaxValues = 1024;
    // Options of the whole walk, so that a server can't hold a worker and memory for long.
    static constexpr int kMaxOptions = 16384;

    // The device is named by its display name (null: the server's first device).
    TinctorSession(Sonatina* owner, const char* device);
    // Closes an open session, deletes the containers.
    ~TinctorSession() override;

    SInt32 OpenSession() override { return OpenSession(nullptr); }
    AsyncTicket* OpenSessionAsync() override { return OpenSessionAsync(nullptr); }
    // A given device replaces the stored one. An open session is closed first. Opens and waits;
    // answers the framework's status (8 bits, sign-extended).
    virtual SInt32 OpenSession(const char* device);
    // Issues the open into the session's own ticket area and answers a ticket on that area: polling
    // or waiting on it (or IsDone) gives the open's result, and the session is open only when it
    // succeeded. The caller deletes the ticket; that does not end the open.
    virtual AsyncTicket* OpenSessionAsync(const char* device);
    LyricaStatus CloseSession() override;

    // Walks the server's colour keywords, then the key "USEMIXEDMEDIA", which only naming it
    // reaches (a server without it, or one answering its default without a text, walked or named,
    // is no failure: nothing is stored for it). A key read again replaces its container in its
    // first place. Answers 0 when the walk reached its end; else it stops at the first call that
    // fails, answering that call's status, or, when the server offers more than 1024 keys, 1024
    // options a key or 16384 options in all, kLyricaErrAnswerTooLarge, or, for a key without a
    // name, another walked key's default answered empty, a walked key without options or an option
    // answered empty, kLyricaErrMalformedAnswer.
    // What was read stays.
    LyricaStatus GetColorSettings();

    // Null when the server did not report that keyword.
    KeywordContainer* GetKeywordObject(const char* keyword) const;
    KeywordList::const_iterator KeywordObjectBegin() const { return mKeywords.begin(); }
    KeywordList::const_iterator KeywordObjectEnd() const { return mKeywords.end(); }

protected:
    const char* DeviceName() const { return mDeviceName; }
    void SetDeviceName(const char* device);
    // The connection's localization session (null without a connection).
    Localization* ConnectionLocalization() const;

private:
    // The current key's options into the container; options counts those of the whole walk.
    LyricaStatus ReadValues(KeywordContainer& container, Localization* localization, int& options);
    // The current key's default into the container; answered tells whether it came with a text.
    LyricaStatus ReadDefault(KeywordContainer& container, bool& answered);
    LyricaStatus ReadMixedMediaKey();
    void Store(KeywordContainer* container);

    char* mDeviceName;
    KeywordList mKeywords;
    std::map<std::string, size_t> mPlaces; // keyword -> its place in mKeywords
};
