// Settings: the keyed item store (32-bit tag and id to bytes) on the Collection Manager, which
// flattens into a DataStream or a handle; plus the helpers for string items.
#pragma once

#include "CString.h"
#include "DataStream.h"

#include <CoreServices/Collections.h>

// Status codes of the store, beside the Collection and Memory Manager's own.
enum : OSStatus {
    kSettingsNoStream = 201,          // no stream, or the stream is not valid
    kSettingsNoCollection = 1000,     // the store has no collection; also an item size the
                                      // byte-order repair does not handle
    kSettingsEmpty = 1001,            // First / Next on a store without items
    kSettingsPastLastItem = 1002,     // Next went past the last item
};

class Settings
{
public:
    Settings();
    // Adopts the collection and disposes of it in the end; from then on it changes only through
    // this store.
    explicit Settings(Collection& collection);
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);
    // From a handle holding a flattened store; null leaves the store invalid with -50.
    explicit Settings(Handle flattened);
    virtual ~Settings();

    // Adds the item, or replaces the bytes of the item with the same tag and id.
    OSStatus Add(const UInt32& tag, const SInt32& id, const void* data, SInt32 size);
    // size carries the buffer size in and the item's size out; a null data asks for the size
    // alone. With fixByteOrder, a store written on the other byte order has its 2-, 4- and
    // 70-byte items swapped back; any other size then answers 1000 (after the bytes were read).
    OSStatus Get(const UInt32& tag, const SInt32& id, void* data, SInt32& size, bool fixByteOrder);
    // Replaces an existing item's bytes; a missing item is not added.
    OSStatus Set(const UInt32& tag, const SInt32& id, const void* data, SInt32 size);
    OSStatus Remove(const UInt32& tag, const SInt32& id);
    OSStatus SetAttribute(const UInt32& tag, const SInt32& id, const SInt32& mask, const bool& on);
    OSStatus Lock(const UInt32& tag, const SInt32& id);
    OSStatus Unlock(const UInt32& tag, const SInt32& id);

    // Iteration in store order; the outputs are zeroed first.
    OSStatus First(UInt32& tag, SInt32& id, SInt32& size, SInt32& attributes);
    OSStatus Next(UInt32& tag, SInt32& id, SInt32& size, SInt32& attributes);

    SInt32 Count() const;
    bool Empty() const { return Count() == 0; }

    // Flattens the store into the stream, or adds the flattened store read from it (size 0:
    // the stream's whole size) to the items already here.
    OSStatus Save(DataStream* stream);
    OSStatus Read(DataStream* stream, UInt32 size);

    // A new handle (the caller disposes of it) with the flattened store; 1000 without a
    // collection; -108 (handle null) when no handle can be had.
    OSStatus GetSettingsHandle(Handle* handle);

    bool Valid() const { return mValid; }
    OSStatus LastError() const { return mLastError; }

private:
    OSStatus FixByteOrder(void* data, SInt32 size);
    void DisposeOfCollection();

    // Whether the store was written on the other byte order, as its probe item says; found out
    // at the first repair after a change.
    enum class ByteOrder : UInt8 { kUnknown, kOwn, kForeign };

    OSStatus mLastError;
    bool mValid;
    Collection mCollection;
    SInt32 mCursor;
    ByteOrder mByteOrder = ByteOrder::kUnknown;
};

// The string's external representation in Unicode (with a byte-order mark) as a new[] array
// (the caller deletes it) and its length; null when it can't be made.
UInt8* CFStringToExternal(CFStringRef string, SInt32* length);
// A new CFString from such bytes (the caller releases it); null bytes give null.
CFStringRef ExtenalToCFString(const UInt8* bytes, SInt32 length);
// The item's bytes with a terminator as a new heap CString (the caller deletes it); null when
// the item is missing, empty or can't be read.
CString* GetSettingsString(Settings& settings, const UInt32& tag, const SInt32& id);
// A new CFString from the item's external representation; null in the same cases.
CFStringRef GetSettingsCFString(Settings& settings, const UInt32& tag, const SInt32& id);
