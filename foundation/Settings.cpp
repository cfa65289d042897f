/*
 * Keeps tagged items in a Collection Manager collection, which the store owns and disposes of, and
 * records each call's status in mLastError. Get can swap 2-, 4- and 70-byte items written on the
 * other byte order. That order is judged once by the probe item and cached in mByteOrder until
 * Add, Set, Remove or Read changes the store. Save and GetSettingsHandle flatten the collection;
 * Read and the handle constructor unflatten one back. First and Next walk the items by a one-based
 * cursor, and the free helpers turn string items into CString or CFString objects.
 */
#include "Settings.h"

#include <CoreServices/Files.h>
#include <CoreServices/MacMemory.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// The item (1000, 1001) that every saved store holds first, with this value in the writer's
// byte order: read as its byte-swapped value, the store comes from the other byte order.
const UInt32 kProbeTag = 1000;
const SInt32 kProbeId = 1001;
// Swapped, 1024 (0x00000400) reads as 0x00040000, which is 262144; the store counts as foreign
// only when the probe holds that value.
const UInt32 kProbeValue = 1024;

// The size of a file spec: a 2-byte volume reference, a 4-byte parent directory id and a 64-byte
// Pascal name, 2 + 4 + 64 = 70.
const SInt32 kFileSpecSize = 70;

// An empty handle from the application heap, else from temporary memory.
Handle NewEmptyHandle(Size size, bool& temporary)
{
    temporary = false;
    Handle handle = NewHandle(size);
    if (!handle) {
        OSErr err;
        handle = TempNewHandle(size, &err);
        // The flag tells DisposeEmptyHandle which call must free the handle; it stays false when
        // both allocations fail and null is returned.
        temporary = handle != nullptr;
    }
    return handle;
}

void DisposeEmptyHandle(Handle handle, bool temporary)
{
    if (temporary) {
        OSErr err;
        TempDisposeHandle(handle, &err);
    } else {
        DisposeHandle(handle);
    }
}

void Swap16(UInt8* p)
{
    // Goes through a local value because the bytes may sit at any alignment, as the directory id
    // at offset 2 of a file spec does.
    UInt16 value;
    std::memcpy(&value, p, 2);
    value = __builtin_bswap16(value);
    std::memcpy(p, &value, 2);
}

void Swap32(UInt8* p)
{
    UInt32 value;
    std::memcpy(&value, p, 4);
    value = __builtin_bswap32(value);
    std::memcpy(p, &value, 4);
}

// Reads the item's bytes without byte-order repair and hands them to use(bytes, size), with a
// terminator after them; false when the item is missing, empty or can't be read. Most items fit
// the first buffer, so one look-up reads them; a larger one is read again into one of its size.
template <class Use> bool WithItem(Settings& settings, const UInt32& tag, const SInt32& id, Use use)
{
    UInt8 small[257];
    // Asks for 256 bytes so that small keeps room for the terminator at small[size]; an item of
    // exactly 256 bytes still fits. Example: a 300-byte item reports size 300 and is read again
    // into a zeroed 301-byte vector.
    SInt32 size = sizeof small - 1;
    if (settings.Get(tag, id, small, size, false) != noErr || size <= 0)
        return false;
    if (size < SInt32(sizeof small)) {
        small[size] = 0;
        return use(small, size);
    }
    std::vector<UInt8> large(size_t(size) + 1, 0);
    SInt32 read = size;
    // The second read must succeed with exactly the size reported before; otherwise use is never
    // called and false comes back.
    return settings.Get(tag, id, large.data(), read, false) == noErr && read == size && use(large.data(), size);
}

// The start of every iteration step: the outputs zeroed, then 1000 without a collection and
// 1001 without items.
OSStatus StartStep(Collection collection, UInt32& tag, SInt32& id, SInt32& size, SInt32& attributes)
{
    // Zeroed before any check, so the outputs hold zeros on every failing status too.
    tag = 0, id = 0, size = 0, attributes = 0;
    if (!collection)
        return kSettingsNoCollection;
    return CountCollectionItems(collection) == 0 ? OSStatus(kSettingsEmpty) : OSStatus(noErr);
}

}  // namespace

Settings::Settings() : mLastError(noErr), mValid(false), mCollection(NewCollection()), mCursor(0)
{
    // Validity follows whether a new collection was made; without one, most calls answer 1000.
    mValid = mCollection != nullptr;
}

Settings::Settings(Collection& collection)
    : mLastError(noErr), mValid(collection != nullptr), mCollection(collection), mCursor(0)
{}

// The copy gets a new collection with the other's items copied in, so two stores never share one;
// the cursor and byte-order cache start afresh.
Settings::Settings(const Settings& other)
    : mLastError(other.mLastError), mValid(false), mCollection(NewCollection()), mCursor(0)
{
    if (mCollection && other.mCollection)
        CopyCollection(other.mCollection, mCollection);
    mValid = mCollection != nullptr;
}

Settings& Settings::operator=(const Settings& other)
{
    if (this == &other)
        return *this;
    // The old collection goes before the new one is made; if NewCollection fails, the store is
    // left without a collection and invalid.
    DisposeOfCollection();
    mLastError = other.mLastError;
    mByteOrder = ByteOrder::kUnknown;
    mCollection = NewCollection();
    if (mCollection && other.mCollection)
        CopyCollection(other.mCollection, mCollection);
    mValid = other.mValid && mCollection != nullptr;
    mCursor = 0;
    return *this;
}

Settings::Settings(Handle flattened) : mLastError(paramErr), mValid(false), mCollection(nullptr), mCursor(0)
{
    if (!flattened)
        return;
    mCollection = NewCollection();
    if (!mCollection) {
        mLastError = memFullErr;
        return;
    }
    // Bytes that don't unflatten leave the store invalid with that status as its last error,
    // though it keeps the collection.
    mLastError = UnflattenCollectionFromHdl(mCollection, flattened);
    mValid = mLastError == noErr;
}

Settings::~Settings()
{
    DisposeOfCollection();
}

void Settings::DisposeOfCollection()
{
    if (mCollection)
        DisposeCollection(mCollection);
    // Nulled so that a second call, as from operator= and then the destructor, disposes of nothing
    // twice.
    mCollection = nullptr;
}

OSStatus Settings::Add(const UInt32& tag, const SInt32& id, const void* data, SInt32 size)
{
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    // Any change clears the byte-order cache, since the probe item itself may be what changed.
    mByteOrder = ByteOrder::kUnknown;
    return mLastError = AddCollectionItem(mCollection, tag, id, size, data);
}

OSStatus Settings::Get(const UInt32& tag, const SInt32& id, void* data, SInt32& size, bool fixByteOrder)
{
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    // Kept because GetCollectionItem overwrites size with the item's real size.
    const SInt32 bufferSize = size;
    mLastError = GetCollectionItem(mCollection, tag, id, &size, data);
    // A size-only request (null data) or a read without repair ends here with the collection's
    // status.
    if (mLastError != noErr || !data || !fixByteOrder)
        return mLastError;
    // An item larger than the buffer was cut; repairing it would write past the buffer.
    if (size > bufferSize)
        return mLastError = kSettingsNoCollection;
    return mLastError = FixByteOrder(data, size);
}

OSStatus Settings::FixByteOrder(void* data, SInt32 size)
{
    // Other sizes are refused before the probe is read, so such an item answers 1000 whatever the
    // store's byte order.
    if (size != 2 && size != 4 && size != kFileSpecSize)
        return kSettingsNoCollection;
    // The probe is looked at once until the store changes: a restore reads hundreds of numbers.
    if (mByteOrder == ByteOrder::kUnknown) {
        UInt32 probe = 0;
        SInt32 probeSize = sizeof probe;
        // Foreign only when the probe is present, four bytes long, not already 1024, and 1024 once
        // swapped; a store without the probe counts as the reader's own order, so nothing is
        // swapped.
        const bool foreign = GetCollectionItem(mCollection, kProbeTag, kProbeId, &probeSize, &probe) == noErr &&
                             probeSize == sizeof probe && probe != kProbeValue &&
                             __builtin_bswap32(probe) == kProbeValue;
        mByteOrder = foreign ? ByteOrder::kForeign : ByteOrder::kOwn;
    }
    if (mByteOrder == ByteOrder::kOwn)
        return noErr;
    UInt8* bytes = static_cast<UInt8*>(data);
    if (size == 2) {
        Swap16(bytes);
    } else if (size == 4) {
        Swap32(bytes);
    } else {
        Swap16(bytes);      // volume reference
        Swap32(bytes + 2);  // parent directory id; the name stays as it is
    }
    return noErr;
}

OSStatus Settings::Set(const UInt32& tag, const SInt32& id, const void* data, SInt32 size)
{
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    mByteOrder = ByteOrder::kUnknown;
    SInt32 index = 0;
    // The look-up fills index; a missing item returns its not-found status and nothing is
    // replaced.
    mLastError = GetCollectionItemInfo(mCollection, tag, id, &index, nullptr, nullptr);
    if (mLastError == noErr)
        mLastError = ReplaceIndexedCollectionItem(mCollection, index, size, data);
    return mLastError;
}

OSStatus Settings::Remove(const UInt32& tag, const SInt32& id)
{
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    mByteOrder = ByteOrder::kUnknown;
    return mLastError = RemoveCollectionItem(mCollection, tag, id);
}

OSStatus Settings::SetAttribute(const UInt32& tag, const SInt32& id, const SInt32& mask, const bool& on)
{
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    // The look-up makes a missing item fail with its status before any attribute is written.
    mLastError = GetCollectionItemInfo(mCollection, tag, id, nullptr, nullptr, nullptr);
    // Only the bits in mask change: set to mask when on, cleared to 0 otherwise, while other
    // attribute bits keep their values.
    if (mLastError == noErr)
        mLastError = SetCollectionItemInfo(mCollection, tag, id, mask, on ? mask : 0);
    return mLastError;
}

OSStatus Settings::Lock(const UInt32& tag, const SInt32& id)
{
    return SetAttribute(tag, id, kCollectionLockMask, true);
}

OSStatus Settings::Unlock(const UInt32& tag, const SInt32& id)
{
    return SetAttribute(tag, id, kCollectionLockMask, false);
}

OSStatus Settings::First(UInt32& tag, SInt32& id, SInt32& size, SInt32& attributes)
{
    if ((mLastError = StartStep(mCollection, tag, id, size, attributes)) != noErr)
        return mLastError;
    // One-based, as the indexed Collection Manager calls are.
    mCursor = 1;
    return mLastError = GetIndexedCollectionItemInfo(mCollection, mCursor, &tag, &id, &size, &attributes);
}

OSStatus Settings::Next(UInt32& tag, SInt32& id, SInt32& size, SInt32& attributes)
{
    if ((mLastError = StartStep(mCollection, tag, id, size, attributes)) != noErr)
        return mLastError;
    // Example with 3 items: First leaves the cursor at 1, two Next calls reach 2 and 3, and a
    // third answers 1002. A Next without First starts from cursor 0 and returns item 1.
    if (mCursor >= Count())
        return mLastError = kSettingsPastLastItem;
    ++mCursor;
    return mLastError = GetIndexedCollectionItemInfo(mCollection, mCursor, &tag, &id, &size, &attributes);
}

SInt32 Settings::Count() const
{
    return mCollection ? CountCollectionItems(mCollection) : 0;
}

OSStatus Settings::Save(DataStream* stream)
{
    mLastError = noErr;
    if (!stream || !stream->valid())
        return mLastError = kSettingsNoStream;
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    bool temporary;
    // An empty handle is enough: flattening resizes it, and GetHandleSize then gives the flattened
    // size to the stream.
    Handle handle = NewEmptyHandle(0, temporary);
    if (!handle)
        return mLastError = memFullErr;
    mLastError = FlattenCollectionToHdl(mCollection, handle);
    // A write the stream refuses is reported as 201, like a missing stream.
    if (mLastError == noErr && !stream->out(*handle, (unsigned long)GetHandleSize(handle)))
        mLastError = kSettingsNoStream;
    DisposeEmptyHandle(handle, temporary);
    return mLastError;
}

OSStatus Settings::Read(DataStream* stream, UInt32 size)
{
    mLastError = noErr;
    if (!stream || !stream->valid())
        return mLastError = kSettingsNoStream;
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    // Size 0 means the whole stream; an empty stream then returns noErr with the store unchanged.
    if (size == 0)
        size = stream->dataSize();
    if (size == 0)
        return mLastError;
    // A size the stream can't hold fails before anything is allocated for it.
    if (size > stream->dataSize())
        return mLastError = eofErr;
    bool temporary;
    Handle handle = NewEmptyHandle(Size(size), temporary);
    if (!handle)
        return mLastError = memFullErr;
    unsigned long read = 0;
    short error = noErr;
    // Cleared before the items arrive, since the unflattened items may bring a probe of the other
    // byte order.
    mByteOrder = ByteOrder::kUnknown;
    if (stream->in(*handle, size, &read, &error))
        mLastError = UnflattenCollectionFromHdl(mCollection, handle);
    else
        mLastError = error != noErr ? OSStatus(error) : OSStatus(eofErr);
    DisposeEmptyHandle(handle, temporary);
    return mLastError;
}

OSStatus Settings::GetSettingsHandle(Handle* handle)
{
    if (!handle)
        return mLastError = paramErr;
    if (!mCollection)
        return mLastError = kSettingsNoCollection;
    *handle = NewHandle(0);
    if (!*handle)
        return mLastError = memFullErr;
    mLastError = FlattenCollectionToHdl(mCollection, *handle);
    if (mLastError != noErr) {
        DisposeHandle(*handle);
        *handle = nullptr;
    }
    return mLastError;
}

UInt8* CFStringToExternal(CFStringRef string, SInt32* length)
{
    if (length)
        *length = 0;
    if (!string)
        return nullptr;
    CFDataRef data = CFStringCreateExternalRepresentation(kCFAllocatorDefault, string, kCFStringEncodingUnicode, '?');
    if (!data)
        return nullptr;
    const CFIndex size = CFDataGetLength(data);
    // Copied out so the CFData can be released here; a failed allocation returns null with length
    // still 0.
    UInt8* bytes = new (std::nothrow) UInt8[size_t(size)];
    if (bytes) {
        std::memcpy(bytes, CFDataGetBytePtr(data), size_t(size));
        if (length)
            *length = SInt32(size);
    }
    CFRelease(data);
    return bytes;
}

CFStringRef ExtenalToCFString(const UInt8* bytes, SInt32 length)
{
    // The true flag treats the bytes as an external representation, so a leading byte-order mark
    // sets their byte order.
    if (!bytes || length < 0)
        return nullptr;
    // The bytes as an external representation, without first copying them into a CFData.
    return CFStringCreateWithBytes(kCFAllocatorDefault, bytes, length, kCFStringEncodingUnicode, true);
}

CString* GetSettingsString(Settings& settings, const UInt32& tag, const SInt32& id)
{
    CString* string = nullptr;
    // The lambda's result becomes WithItem's; the string lives in the outer variable, so a failed
    // allocation leaves it null.
    WithItem(settings, tag, id, [&](const UInt8* bytes, SInt32) {
        string = new (std::nothrow) CString(reinterpret_cast<const char*>(bytes));
        return string != nullptr;
    });
    return string;
}

CFStringRef GetSettingsCFString(Settings& settings, const UInt32& tag, const SInt32& id)
{
    CFStringRef string = nullptr;
    // size excludes the terminator WithItem appends, so the string is built from the item's bytes
    // alone.
    WithItem(settings, tag, id, [&](const UInt8* bytes, SInt32 size) {
        string = ExtenalToCFString(bytes, size);
        return string != nullptr;
    });
    return string;
}
