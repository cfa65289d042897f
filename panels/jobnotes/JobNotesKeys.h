// The job-notes keys shared with the print controller (note key table, AES initialisation vector,
// token transport key), read from a property-list settings file, never from code.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cstddef>
#include <string>

class JobNotesKeys
{
public:
    static constexpr size_t kNoteKeyTableSize = 56;
    static constexpr size_t kNoteIVSize = 16;
    static constexpr size_t kTokenTransportKeySize = 32;
    // Names another settings file in place of the bundle's Resources/JobNotesKeys.plist.
    static constexpr const char* kEnvironmentVariable = "KORVO_JOBNOTES_KEYS";

    // No keys: not valid.
    JobNotesKeys();
    ~JobNotesKeys();
    JobNotesKeys(const JobNotesKeys&) = default;
    JobNotesKeys& operator=(const JobNotesKeys&) = default;

    // The file that KORVO_JOBNOTES_KEYS names when it is set and not empty, else the bundle's
    // Resources/JobNotesKeys.plist: a regular file of at most 64 KB (a FIFO or device is refused
    // without opening it) holding a dictionary with the data items "NoteKeyTable", "NoteIV" and
    // "TokenTransportKey" of exactly their sizes; anything else gives keys that are not valid.
    // When that file (the bundle's only when it is there) gives no valid keys, one line on
    // standard error says why: the problem, which names the file and the variable when it named
    // the file.
    static JobNotesKeys Load(CFBundleRef bundle);

    // Only valid keys may be used: without them nothing is encrypted and no token is built.
    bool IsValid() const { return mValid; }
    // Why the keys are not valid (names the file and the item, never a key byte); "" when valid.
    const std::string& Problem() const { return mProblem; }

    const unsigned char* NoteKeyTable() const { return mNoteKeyTable; }
    const unsigned char* NoteIV() const { return mNoteIV; }
    const unsigned char* TokenTransportKey() const { return mTokenTransportKey; }

private:
    static JobNotesKeys Failed(std::string problem);

    bool mValid = false;
    std::string mProblem;
    unsigned char mNoteKeyTable[kNoteKeyTableSize] = {};
    unsigned char mNoteIV[kNoteIVSize] = {};
    unsigned char mTokenTransportKey[kTokenTransportKeySize] = {};
};
