#include "ServerDevice.h"

#include "Attributes.h"
#include "Diagnostics.h"
#include "ServerText.h"
#include "Sonatina.h"

#include <Carbon/Carbon.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kUnknown[] = "unknown";

// The string when it has characters; an empty one is released.
CFStringRef NonEmpty(CFStringRef string)
{
    if (string && CFStringGetLength(string) == 0) {
        CFRelease(string);
        return nullptr;
    }
    return string;
}

CFStringRef OrUnknown(CFStringRef string, CFStringEncoding encoding)
{
    return string ? string : servertext::NewString(kUnknown, encoding);
}

// The media loaded in the tray of that 0-based record, as the framework's tray records tell it;
// a record without a media list counts as no record.
CFStringRef RecordMedia(const LyricaTrayRecord* records, SInt32 count, int index)
{
    if (!records || index >= count) return nullptr;
    const LyricaTrayRecord& record = records[index];
    if (!record.mediaNames || record.mediaCount < 1) return nullptr;
    return servertext::NewString(record.mediaNames[0], kCFStringEncodingMacRoman);
}

} // namespace

ServerDevice::ServerDevice(Sonatina* connection, int device)
    : mDevice(device), mAttributes(new Attributes(connection)), mConnection(connection), mLoaded(false),
      mTraysFetched(false), mColorsFetched(false)
{
    mAttributes->OpenSession();
}

ServerDevice::~ServerDevice()
{
    mAttributes->CloseSession();
    delete mAttributes;
    for (TrayInfo* tray : mTrays)
        delete tray;
    for (DeviceColorInfo* color : mDeviceColors)
        delete color;
}

CFStringRef ServerDevice::Text(const char* format, int number, bool translate)
{
    char key[64];
    std::snprintf(key, sizeof key, format, number);
    return mAttributes->GetAttributeSingleAsCFString(key, mDevice, translate);
}

SInt32 ServerDevice::Integer(const char* format, int number)
{
    char key[64];
    std::snprintf(key, sizeof key, format, number);
    return mAttributes->GetAttributeSingleAsInt(key, mDevice);
}

void ServerDevice::FetchTrayInfo()
{
    if (mTraysFetched) return;
    const int count = std::min<int>(mAttributes->GetTrayCount(mDevice), kMaxTrays);
    LyricaTrayRecord* records = nullptr;
    SInt32 recordCount = 0;
    if (mConnection->NoteStatus(
            DEV_getTrayInfo(mConnection->GetServerHandle(), mDevice, &records, &recordCount, nullptr)) != 0) {
        records = nullptr;
        recordCount = 0;
    }
    const CFStringEncoding application = GetApplicationTextEncoding();
    for (int i = 1; i <= count; ++i) {
        CFStringRef name = OrUnknown(NonEmpty(Text("vidInput%dName", i, true)), application);
        const SInt32 capacity = Integer("vidInput%dMaxCapacity", i);
        const SInt32 level = Integer("vidInput%dCurrentLevel", i);
        CFStringRef media = NonEmpty(Text("vidInput%dMediaName", i, true));
        if (!media) media = NonEmpty(Text("vidMedia%dName", i, true));
        if (!media) media = OrUnknown(RecordMedia(records, recordCount, i - 1), kCFStringEncodingMacRoman);
        CFStringRef type = OrUnknown(NonEmpty(Text("vidInput%dMediaType", i, true)), application);
        auto* tray = new TrayInfo(name, media, type, capacity);
        tray->SetTrayLevel(level);
        mTrays.push_back(tray);
    }
    lyrica_free(records);
    mLoaded = false;
    mTraysFetched = true;
}

void ServerDevice::FetchColorInfo()
{
    if (mColorsFetched) return;
    const int count = std::min<int>(
        mAttributes->GetAttributeSingleAsInt("vidMarkerColorantNumOfColorants", mDevice), kMaxColorants);
    for (int i = 1; i <= count; ++i) {
        CFStringRef name = Text("vidMarkerColorant%dValue", i, false);
        const SInt32 capacity = Integer("vidMarkerSupply%dMaxCapacity", i);
        const SInt32 level = Integer("vidMarkerSupply%dLevel", i);
        mDeviceColors.push_back(new DeviceColorInfo(name, capacity, level));
    }
    mColorsFetched = true;
}

void ServerDevice::UpdateDeviceInfo()
{
    FetchTrayInfo();
    FetchColorInfo();
    int number = 1;
    for (TrayInfo* tray : mTrays)
        tray->SetTrayLevel(Integer("vidInput%dCurrentLevel", number++));
    number = 1;
    for (DeviceColorInfo* color : mDeviceColors)
        color->SetCurrentLevel(Integer("vidMarkerSupply%dLevel", number++));
}

void ServerDevice::GetAllDeviceInfo()
{
    FetchColorInfo();
    UpdateDeviceInfo();
}

LyricaStatus ServerDevice::GetMessages(char* status, char* error)
{
    char* statusText = nullptr;
    char* errorText = nullptr;
    LyricaStatus answer = mConnection->NoteStatus(
        DEV_getMessages(mConnection->GetServerHandle(), mDevice, &statusText, &errorText, nullptr));
    if (answer == 0) {
        servertext::CopyCut(status, 256, statusText);
        servertext::CopyCut(error, 256, errorText);
        lyrica_free(statusText);
        lyrica_free(errorText);
    }
    return answer;
}

TrayInfo* ServerDevice::GetTrayInfo(int index) const
{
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
