// CFUUID: random, parsed and constant UUIDs; the text form is upper-case with hyphens.
#include "CFObject.h"
#include "Encoding.h"
#include "StringObject.h"

#include <CoreFoundation/CFUUID.h>

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <uuid/uuid.h>

namespace platform::cf {

namespace {

using Bytes = std::array<UInt8, 16>;

// Wraps the 16 raw bytes of a UUID. Equality compares all 16 bytes, and the hash is taken from the
// leading bytes.
class UUIDObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kUUIDTypeID;
    explicit UUIDObject(const Bytes& bytes) : CFObject(kTypeID), mBytes(bytes) {}

    const Bytes& bytes() const { return mBytes; }
    std::string text() const
    {
        // Holds 36 characters of text plus the NUL terminator.
        char text[37];
        uuid_unparse_upper(mBytes.data(), text);
        return text;
    }

    bool equal(const CFObject& other) const override { return mBytes == static_cast<const UUIDObject&>(other).mBytes; }
    CFHashCode hash() const override
    {
        CFHashCode value;
        // The hash is the first sizeof(CFHashCode) bytes read as one value. memcpy is used because
        // the array bytes need not be aligned for a direct load.
        std::memcpy(&value, mBytes.data(), sizeof value);
        return value;
    }
    std::u16string description() const override { return encoding::FromUtf8(text()); }

private:
    const Bytes mBytes;
};

CFUUIDRef Make(const Bytes& bytes) { return ToRef<CFUUIDRef>(new UUIDObject(bytes)); }

Bytes FromRecord(const CFUUIDBytes& record)
{
    Bytes bytes;
    // Copies the record's 16 bytes in order, so byte0 through byte15 of CFUUIDBytes map to the
    // array's indexes 0 through 15.
    std::memcpy(bytes.data(), &record, bytes.size());
    return bytes;
}

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

CFTypeID CFUUIDGetTypeID(void) { return kUUIDTypeID; }

CFUUIDRef CFUUIDCreate(CFAllocatorRef)
{
    Bytes bytes;
    uuid_generate_random(bytes.data());
    return Make(bytes);
}

CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef, CFStringRef uuidStr)
{
    if (!As<StringObject>(uuidStr)) return nullptr;
    std::string text = encoding::ToUtf8(TextOf(uuidStr));
    Bytes bytes;
    // The text must be exactly 36 characters; uuid_parse reads hex digits of either case. The text
    // produced later is always upper-case, so lower-case input does not round-trip as it was.
    if (text.size() != 36 || uuid_parse(text.c_str(), bytes.data()) != 0) return nullptr;
    return Make(bytes);
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes) { return Make(FromRecord(bytes)); }

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid)
{
    const UUIDObject* object = As<UUIDObject>(uuid);
    return object ? StringObject::Create(encoding::FromUtf8(object->text())) : nullptr;
}

CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, UInt8 byte0, UInt8 byte1, UInt8 byte2, UInt8 byte3,
                                         UInt8 byte4, UInt8 byte5, UInt8 byte6, UInt8 byte7, UInt8 byte8, UInt8 byte9,
                                         UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13, UInt8 byte14,
                                         UInt8 byte15)
{
    // The map is created with new and never deleted, so it stays usable during process exit. The
    // mutex guards it across threads.
    static std::mutex lock;
    static auto* constants = new std::map<Bytes, CFUUIDRef>;
    Bytes bytes{byte0, byte1, byte2,  byte3,  byte4,  byte5,  byte6,  byte7,
                byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15};
    std::lock_guard guard(lock);
    auto found = constants->find(bytes);
    // The same 16 bytes always give back the same object. It is immortal, and callers do not
    // release it.
    if (found != constants->end()) return found->second;
    CFUUIDRef uuid = Make(bytes);
    const_cast<CFObject*>(Object(uuid))->makeImmortal();
    constants->emplace(bytes, uuid);
    return uuid;
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid)
{
    CFUUIDBytes record{};
    // A NULL or non-UUID argument yields an all-zero record.
    if (const UUIDObject* object = As<UUIDObject>(uuid)) std::memcpy(&record, object->bytes().data(), sizeof record);
    return record;
}
