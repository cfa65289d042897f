/*
 * Reads one device's trays and colorants through single-attribute reads that share one failure
 * latch. Text, Integer and Count stop reading once mFailure is set. NoteRead counts each answered
 * read and keeps the first failed status, and that failure deletes every record. FetchTrayInfo and
 * FetchColorInfo each run once: they read a count, then each entry's keys with fallbacks, and
 * compare the answer count before and after an entry to detect one the server does not list.
 * UpdateDeviceInfo then reads the levels again by index.
 */
#include "ServerDevice.h"

#include "Attributes.h"
#include "Diagnostics.h"
#include "ServerText.h"
#include "Sonatina.h"

#include <Carbon/Carbon.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The fallback text for a tray name, media or type the server left empty or did not give.
constexpr char kUnknown[] = "unknown";

// The string when it has characters; an empty one is released.
CFStringRef NonEmpty(CFStringRef string)
{
    // The string is owned here: an empty one is released and null is returned, so the caller moves
    // on to its next source.
    if (string && CFStringGetLength(string) == 0) {
        CFRelease(string);
        return nullptr;
    }
    return string;
}

CFStringRef OrUnknown(CFStringRef string, CFStringEncoding encoding)
{
    // Only null is replaced, by a new "unknown" string in the given encoding; a string with
    // characters passes through.
    return string ? string : servertext::NewString(kUnknown, encoding);
}

// The media loaded in the tray of that 0-based record, as the framework's tray records tell it;
// a record without a media list counts as no record.
CFStringRef RecordMedia(const LyricaTrayRecord* records, SInt32 count, int index)
{
    // index is 0-based while tray keys count from 1, so tray 3 looks at records[2]; an index at or
    // past count gives null.
    if (!records || index >= count) return nullptr;
    const LyricaTrayRecord& record = records[index];
    if (!record.mediaNames || record.mediaCount < 1) return nullptr;
    // Only the first media name of the record is used, and it is read as Mac Roman.
    return servertext::NewString(record.mediaNames[0], kCFStringEncodingMacRoman);
}

} // namespace

ServerDevice::ServerDevice(Sonatina* connection, int device)
    : mDevice(device), mAttributes(new Attributes(connection)), mConnection(connection), mLoaded(false),
      mTraysFetched(false), mColorsFetched(false), mFailure(0), mAnswers(0)
{
    // The session opened here is closed in the destructor before the session object and the
    // records are deleted.
    mAttributes->OpenSession();
}

ServerDevice::~ServerDevice()
{
    mAttributes->CloseSession();
    delete mAttributes;
    DeleteRecords();
}

void ServerDevice::DeleteRecords()
{
    for (TrayInfo* tray : mTrays)
        delete tray;
    mTrays.clear();
    for (DeviceColorInfo* color : mDeviceColors)
        delete color;
    mDeviceColors.clear();
}

bool ServerDevice::IsReadFailure(LyricaStatus status)
{
    // A missing key (kLyricaErrNoValue) is not a failure, so a fetch falls back to "unknown" or 0
    // and goes on.
    return status != 0 && status != kLyricaErrNoValue;
}

void ServerDevice::NoteFailure(LyricaStatus status)
{
    // Only the first failure is kept; a later failure does not replace its status or delete
    // anything again.
    if (!IsReadFailure(status) || mFailure) return;
    // Records read before the failure would show a device only partly answered.
    mFailure = status;
    DeleteRecords();
}

std::string ServerDevice::Key(const char* format, int number)
{
    char key[64];
    // For example, Key("vidInput%dName", 3) gives "vidInput3Name"; a longer result would be cut to
    // 63 bytes.
    std::snprintf(key, sizeof key, format, number);
    return key;
}

void ServerDevice::NoteRead()
{
    const LyricaStatus status = mAttributes->GetLastError();
    // Only status 0 counts as an answer, so "no value" reads leave mAnswers unchanged;
    // NoteUnlisted relies on this to see an entry with no key at all.
    if (status == 0) ++mAnswers;
    NoteFailure(status);
}

CFStringRef ServerDevice::Text(const std::string& key, bool translate)
{
    // After a failure, null is returned without a read, so callers take their fallbacks while the
    // fetch winds down.
    if (mFailure) return nullptr;
    CFStringRef text = mAttributes->GetAttributeSingleAsCFString(key.c_str(), mDevice, translate);
    NoteRead();
    return text;
}

SInt32 ServerDevice::Integer(const std::string& key)
{
    if (mFailure) return 0;
    SInt32 value = mAttributes->GetAttributeSingleAsInt(key.c_str(), mDevice);
    NoteRead();
    return value;
}

int ServerDevice::Count(const char* key, int bound)
{
    if (mFailure) return 0;
    SInt32 count = 0;
    const bool whole = mAttributes->GetAttributeSingleAsWholeInt(key, mDevice, count);
    NoteRead();
    // Read as 0, a count that is no number would hide every tray or colorant without a word.
    if (mAttributes->GetLastError() == 0 && (!whole || count < 0)) NoteFailure(kLyricaErrMalformedAnswer);
    // The bound caps the answer: a server reporting 14 trays gives kMaxTrays, 10.
    return mFailure ? 0 : int(std::min<SInt32>(count, bound));
}

void ServerDevice::NoteUnlisted(int answersBefore)
{
    if (mAnswers == answersBefore) NoteFailure(kLyricaErrMalformedAnswer);
}

LyricaStatus ServerDevice::FetchTrayInfo()
{
    // A finished or failed fetch returns at once: 0 when done, the kept failure when failed.
    if (mFailure || mTraysFetched) return mFailure;
    const int count = Count("vidInputNumOfTrays", kMaxTrays);
    LyricaTrayRecord* records = nullptr;
    SInt32 recordCount = 0;
    // The tray records are asked for only when the count read did not fail; on an error they are
    // reset to none so RecordMedia finds nothing.
    if (!mFailure) {
        LyricaStatus status = mConnection->NoteStatus(
            DEV_getTrayInfo(mConnection->GetServerHandle(), mDevice, &records, &recordCount, nullptr));
        if (status != 0) {
            records = nullptr;
            recordCount = 0;
            NoteFailure(status);
        }
    }
    // Names and types use the application's text encoding; only media from a tray record uses Mac
    // Roman.
    const CFStringEncoding application = GetApplicationTextEncoding();
    for (int i = 1; i <= count && !mFailure; ++i) {
        const int answers = mAnswers;
        CFStringRef name = OrUnknown(NonEmpty(Text(Key("vidInput%dName", i), true)), application);
        const SInt32 capacity = Integer(Key("vidInput%dMaxCapacity", i));
        const SInt32 level = Integer(Key("vidInput%dCurrentLevel", i));
        // Media comes from the first source with characters: vidInput%dMediaName, then
        // vidMedia%dName, then the tray record, else "unknown".
        CFStringRef media = NonEmpty(Text(Key("vidInput%dMediaName", i), true));
        if (!media) media = NonEmpty(Text(Key("vidMedia%dName", i), true));
        if (!media) media = OrUnknown(RecordMedia(records, recordCount, i - 1), kCFStringEncodingMacRoman);
        CFStringRef type = OrUnknown(NonEmpty(Text(Key("vidInput%dMediaType", i), true)), application);
        auto* tray = new TrayInfo(name, media, type, capacity);
        // Its tray record lists a tray as well as its keys do.
        if (i > recordCount) NoteUnlisted(answers);
        // The failure can come from any read of this tray. The new tray is deleted, and the
        // earlier ones are already gone through DeleteRecords.
        if (mFailure) {
            delete tray;
            break;
        }
        tray->SetTrayLevel(level);
        mTrays.push_back(tray);
    }
    // The records are freed on every path out of the loop, failed or not.
    lyrica_free(records);
    if (mFailure) return mFailure;
    mLoaded = false;
    mTraysFetched = true;
    return 0;
}

LyricaStatus ServerDevice::FetchColorInfo()
{
    if (mFailure || mColorsFetched) return mFailure;
    const int count = Count("vidMarkerColorantNumOfColorants", kMaxColorants);
    for (int i = 1; i <= count && !mFailure; ++i) {
        const int answers = mAnswers;
        // The colorant name is read untranslated and has no fallback, so it may be null.
        CFStringRef name = Text(Key("vidMarkerColorant%dValue", i), false);
        const SInt32 capacity = Integer(Key("vidMarkerSupply%dMaxCapacity", i));
        const SInt32 level = Integer(Key("vidMarkerSupply%dLevel", i));
        auto* color = new DeviceColorInfo(name, capacity, level);
        // Colorants have no record to vouch for them, so any colorant whose three keys all go
        // unanswered ends the fetch.
        NoteUnlisted(answers);
        if (mFailure)
            delete color;
        else
            mDeviceColors.push_back(color);
    }
    if (mFailure) return mFailure;
    mColorsFetched = true;
    return 0;
}

LyricaStatus ServerDevice::UpdateDeviceInfo()
{
    // The trays are fetched first; after a tray failure the colorants are never read.
    if (FetchTrayInfo() != 0 || FetchColorInfo() != 0) return mFailure;
    // By index: a failed read lets go of the records.
    for (size_t i = 0; i < mTrays.size(); ++i) {
        // The key number is the index plus 1: index 0 reads "vidInput1CurrentLevel".
        const SInt32 level = Integer(Key("vidInput%dCurrentLevel", int(i) + 1));
        if (mFailure) return mFailure;
        mTrays[i]->SetTrayLevel(level);
    }
    for (size_t i = 0; i < mDeviceColors.size(); ++i) {
        const SInt32 level = Integer(Key("vidMarkerSupply%dLevel", int(i) + 1));
        if (mFailure) return mFailure;
        mDeviceColors[i]->SetCurrentLevel(level);
    }
    return 0;
}

LyricaStatus ServerDevice::GetAllDeviceInfo()
{
    // On a first call the colorants are fetched here and their levels read again in
    // UpdateDeviceInfo, so each colorant level is read twice.
    if (FetchColorInfo() != 0) return mFailure;
    return UpdateDeviceInfo();
}

LyricaStatus ServerDevice::GetMessages(char* status, char* error)
{
    char* statusText = nullptr;
    char* errorText = nullptr;
    LyricaStatus answer = mConnection->NoteStatus(
        DEV_getMessages(mConnection->GetServerHandle(), mDevice, &statusText, &errorText, nullptr));
    if (answer == 0) {
        // The texts are copied and then freed only when the call succeeded; on failure neither
        // buffer is touched.
        servertext::CopyCut(status, 256, statusText);
        servertext::CopyCut(error, 256, errorText);
        lyrica_free(statusText);
        lyrica_free(errorText);
    }
    return answer;
}

TrayInfo* ServerDevice::GetTrayInfo(int index) const
{
    // Both bounds are checked before the vector is indexed, each with its own condition text.
    if (index < 0) QalAssertFailed("index >= 0", "ServerDevice", __LINE__);
    if (index >= GetTrayCount()) QalAssertFailed("index < mTrays.size()", "ServerDevice", __LINE__);
    return mTrays[index];
}

DeviceColorInfo* ServerDevice::GetColorInfo(int index) const
{
    if (index < 0) QalAssertFailed("index >= 0", "ServerDevice", __LINE__);
    if (index >= GetColorCount()) QalAssertFailed("index < mDeviceColors.size()", "ServerDevice", __LINE__);
    return mDeviceColors[index];
}

void ServerDevice::CheckAllScopes()
{
    mAttributes->CheckScopes(0);
}
