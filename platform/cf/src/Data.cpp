// CFData and CFMutableData.
#include "CFObject.h"
#include "Data.h"

#include <CoreFoundation/CFData.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::cf {

namespace {

// The bytes live in a std::string, so a terminator always follows them, which is what
// TerminatedBytes relies on. Mutability is fixed when the object is made.
class DataObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kDataTypeID;

    DataObject(std::string bytes, bool isMutable)
        : CFObject(kTypeID), mBytes(std::move(bytes)), mMutable(isMutable)
    {
    }
    // AsMutable calls this when a mutating call is given immutable data. It prints the call's name
    // and aborts.
    [[noreturn]] static void MutationOfImmutable(const char* call) { Fatal(call, "the data is immutable"); }

    bool isMutable() const { return mMutable; }
    const UInt8* bytes() const { return reinterpret_cast<const UInt8*>(mBytes.data()); }
    size_t length() const { return mBytes.size(); }
    // Gives direct write access. The mutating calls reach it only through AsMutable, after the
    // mutability check.
    std::string& storage() { return mBytes; }
    // The string's own terminator follows the bytes.
    const std::string& terminated() const { return mBytes; }

    bool equal(const CFObject& other) const override
    {
        const auto& data = static_cast<const DataObject&>(other);
        // Lengths are compared first. Two empty datas are equal without calling memcmp at all.
        return length() == data.length() && (length() == 0 || std::memcmp(bytes(), data.bytes(), length()) == 0);
    }
    CFHashCode hash() const override
    {
        CFHashCode value = 14695981039346656037ULL;
        // Only the first 80 bytes feed the hash, so long datas cost the same to hash. Two datas of
        // equal length that differ only after byte 80 hash alike, which is allowed because equal
        // datas still hash equal.
        for (size_t i = 0; i < std::min<size_t>(length(), 80); ++i) value = (value ^ bytes()[i]) * 1099511628211ULL;
        // Mixing in the length separates datas that share their first 80 bytes but differ in size.
        return value ^ length();
    }
    std::u16string description() const override { return describeAs("CFData"); }

private:
    std::string mBytes;
    const bool mMutable;
};

CFDataRef Make(const UInt8* bytes, CFIndex length, bool isMutable)
{
    // A negative length gives null, and so do bytes missing with a positive length. Length 0 makes
    // an empty data even when bytes is null.
    if (length < 0 || (length > 0 && !bytes)) return nullptr;
    return ToRef<CFDataRef>(
        new DataObject(length > 0 ? std::string(reinterpret_cast<const char*>(bytes), size_t(length)) : std::string(),
                       isMutable));
}

}  // namespace

// The string is moved in, not copied. The result is immutable and the caller owns one reference.
CFDataRef CreateDataTaking(std::string bytes) { return ToRef<CFDataRef>(new DataObject(std::move(bytes), false)); }

std::string_view TerminatedBytes(CFDataRef data)
{
    const DataObject* object = As<DataObject>(data);
    // NULL or a non-data object gives an empty view over a string literal, whose terminator still
    // follows it.
    return object ? std::string_view(object->terminated()) : std::string_view("");
}

}  // namespace platform::cf

using namespace platform::cf;

CFTypeID CFDataGetTypeID(void) { return kDataTypeID; }

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) { return Make(bytes, length, false); }

// The capacity argument is not used. The data starts empty and grows as bytes are appended.
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex)
{
    return ToRef<CFMutableDataRef>(new DataObject(std::string(), true));
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef theData)
{
    const DataObject* data = As<DataObject>(theData);
    if (!data) return nullptr;
    // The copy gets its own bytes. The const_cast only changes the reference type, because Make
    // returns the immutable one.
    return const_cast<CFMutableDataRef>(Make(data->bytes(), CFIndex(data->length()), true));
}

CFIndex CFDataGetLength(CFDataRef theData)
{
    const DataObject* data = As<DataObject>(theData);
    return data ? CFIndex(data->length()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef theData)
{
    const DataObject* data = As<DataObject>(theData);
    return data ? data->bytes() : nullptr;
}

UInt8* CFDataGetMutableBytePtr(CFMutableDataRef theData)
{
    DataObject* data = AsMutable<DataObject>(theData, "CFDataGetMutableBytePtr");
    // The pointer follows std::string rules: a later CFDataSetLength or CFDataAppendBytes may
    // reallocate and leave it dangling.
    return data ? reinterpret_cast<UInt8*>(data->storage().data()) : nullptr;
}

void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer)
{
    const DataObject* data = As<DataObject>(theData);
    if (!data || !buffer) return;
    // The range is clipped, so for a 5-byte data, range {3, 10} copies only the 2 bytes at 3 and
    // 4.
    auto [start, end] = ClipRange(data->length(), range);
    if (end > start) std::memcpy(buffer, data->bytes() + start, end - start);
}

void CFDataSetLength(CFMutableDataRef theData, CFIndex length)
{
    DataObject* data = AsMutable<DataObject>(theData, "CFDataSetLength");
    // Growing fills the new bytes with zeros. A negative length leaves the data unchanged.
    if (data && length >= 0) data->storage().resize(size_t(length), '\0');
}

void CFDataAppendBytes(CFMutableDataRef theData, const UInt8* bytes, CFIndex length)
{
    DataObject* data = AsMutable<DataObject>(theData, "CFDataAppendBytes");
    // A null pointer or a length of zero or less appends nothing.
    if (data && bytes && length > 0) data->storage().append(reinterpret_cast<const char*>(bytes), size_t(length));
}
