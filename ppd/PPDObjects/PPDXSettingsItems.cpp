/*
 * Implements the typed item reads and writes over a Settings store. Writers pass fixed-width
 * native numbers, text bytes or a CFString's external form straight to Settings::Add. Readers call
 * Settings::Get with byte-order repair only for fixed-width numbers, and they report failure
 * through their result while leaving outputs cleared or untouched as each one documents.
 */
#include "PPDObjects/PPDXSettingsItems.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace PPDXItem {

bool PopupItemId(SInt32 controlId, SInt32 k, SInt32& id)
{
    // Each of the two parts must fit in 16 bits. For example, controlId 3 and k 5 give (3 << 16) |
    // 5 = 196613, while controlId 65536 is refused.
    if (controlId < 0 || controlId > 0xFFFF || k < 0 || k >= kMaxSavedPopupItems) return false;
    id = SInt32((UInt32(controlId) << 16) | UInt32(k));
    return true;
}

const char* ModelTooLargeText()
{
    // Fails the build if the limits change without the message text being updated.
    static_assert(kMaxSavedPopupItems == 65536 && kMaxControlsBeforePopup == 60535, "the text names the limits");
    return "the PPD's model is too large to keep in the print settings: a popup there holds at most 65536 "
           "options, and only the PPD's first 60535 controls can be popups";
}

OSStatus AddMarker(Settings& settings, UInt32 tag, SInt32 id)
{
    // One byte of value 1. Readers only test for the item's presence.
    const UInt8 marker = 1;
    return settings.Add(tag, id, &marker, 1);
}

OSStatus AddNumber(Settings& settings, UInt32 tag, SInt32 id, SInt32 value)
{
    // Four bytes in this machine's byte order.
    return settings.Add(tag, id, &value, sizeof value);
}

OSStatus AddNumber16(Settings& settings, UInt32 tag, SInt32 id, SInt16 value)
{
    return settings.Add(tag, id, &value, sizeof value);
}

OSStatus AddBytes(Settings& settings, UInt32 tag, SInt32 id, const void* bytes, SInt32 length)
{
    return settings.Add(tag, id, bytes, length);
}

OSStatus AddText(Settings& settings, UInt32 tag, SInt32 id, const char* text)
{
    // A null text adds a zero-length item.
    return settings.Add(tag, id, text, text ? SInt32(strlen(text)) : 0);
}

OSStatus AddCFString(Settings& settings, UInt32 tag, SInt32 id, CFStringRef string)
{
    SInt32 length = 0;
    std::unique_ptr<UInt8[]> external(CFStringToExternal(string, &length));
    // A failed conversion is reported as memFullErr, and nothing is added.
    if (!external) return memFullErr;
    return settings.Add(tag, id, external.get(), length);
}

OSStatus ItemSize(Settings& settings, UInt32 tag, SInt32 id, SInt32& size)
{
    size = 0;
    // With no buffer, the store only fills in the item's size.
    return settings.Get(tag, id, nullptr, size, false);
}

namespace {

// Reads a number item of exactly sizeof(T) bytes, repairing a foreign byte order.
template <class T> bool ReadFixed(Settings& settings, UInt32 tag, SInt32 id, T& value)
{
    // One read answers the item's size beside its bytes: an item of another size is refused
    // (cut, or repaired as its own size) and value stays as it was.
    T read;
    SInt32 size = sizeof(T);
    if (settings.Get(tag, id, &read, size, true) != noErr || size != SInt32(sizeof(T))) return false;
    value = read;
    return true;
}

} // namespace

bool ReadNumber(Settings& settings, UInt32 tag, SInt32 id, SInt32& value)
{
    return ReadFixed(settings, tag, id, value);
}

bool ReadNumber16(Settings& settings, UInt32 tag, SInt32 id, SInt16& value)
{
    return ReadFixed(settings, tag, id, value);
}

bool ReadFloat(Settings& settings, UInt32 tag, SInt32 id, float& value)
{
    return ReadFixed(settings, tag, id, value);
}

bool ReadFlag(Settings& settings, UInt32 tag, SInt32 id, UInt32& value)
{
    SInt32 number;
    if (!ReadNumber(settings, tag, id, number)) return false;
    // Any nonzero number becomes 1. A stored 7 reads as 1.
    value = number != 0;
    return true;
}

OSStatus ReadBytes(Settings& settings, UInt32 tag, SInt32 id, unsigned char*& bytes, SInt32& length)
{
    // Cleared first, so every early return leaves null and 0.
    bytes = nullptr;
    length = 0;
    // Most codes fit the first buffer, so one look-up reads them.
    unsigned char first[1024];
    SInt32 size = sizeof first;
    // The store reports the item's full size even when that size is larger than this buffer. For
    // example, a 3000-byte item reports 3000, and the bytes are then read a second time below.
    OSStatus status = settings.Get(tag, id, first, size, false);
    // A missing item returns the store's status. An empty item returns noErr with a null buffer.
    if (status != noErr || size <= 0) return status;
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size_t(size)));
    if (!buffer) return memFullErr;
    if (size <= SInt32(sizeof first)) {
        memcpy(buffer, first, size_t(size));
    } else {
        SInt32 read = size;
        status = settings.Get(tag, id, buffer, read, false);
        // A second read that returns another size is refused with paramErr, and the buffer is
        // freed.
        if (status != noErr || read != size) {
            free(buffer);
            return status != noErr ? status : paramErr;
        }
    }
    bytes = buffer;
    length = size;
    return noErr;
}

CString* ReadText(Settings& settings, UInt32 tag, SInt32 id)
{
    return GetSettingsString(settings, tag, id);
}

CString* ReadTextKeepingEmpty(Settings& settings, UInt32 tag, SInt32 id)
{
    SInt32 size = 0;
    // Size 0 means the item exists but is empty. A missing item falls through to ReadText and
    // comes back null.
    if (ItemSize(settings, tag, id, size) == noErr && size == 0) return new CString("");
    return ReadText(settings, tag, id);
}

CFStringRef ReadCFString(Settings& settings, UInt32 tag, SInt32 id)
{
    return GetSettingsCFString(settings, tag, id);
}

} // namespace PPDXItem
