// The one base of every CoreFoundation object of the platform: an atomic reference count, a type
// id, and the virtual equality, hash and description that CFEqual, CFHash and %@ use. Other
// platform areas derive from it to make their own CF types (NewTypeID gives them an id).
#pragma once

#include <CoreFoundation/CFBase.h>

#include <atomic>
#include <string>
#include <utility>

namespace platform::cf {

// Type ids of the CoreFoundation types built here.
enum : CFTypeID {
    kAllocatorTypeID = 1,
    kStringTypeID,
    kDataTypeID,
    kArrayTypeID,
    kDictionaryTypeID,
    kNumberTypeID,
    kBooleanTypeID,
    kURLTypeID,
    kUUIDTypeID,
    kErrorTypeID,
    kRunLoopTypeID,
    kRunLoopSourceTypeID,
    kBundleTypeID,
    kFirstFreeTypeID = 100,
};

// A fresh type id for a CF type defined outside platform/cf.
CFTypeID NewTypeID();

class CFObject
{
public:
    explicit CFObject(CFTypeID type) : mType(type) {}
    virtual ~CFObject() = default;
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;

    CFTypeID typeID() const { return mType; }

    void retain() const;
    // Drops one reference and deletes the object at zero.
    void release() const;
    CFIndex retainCount() const;
    // Constants (CFSTR strings, kCFBooleanTrue, constant UUIDs) live for the whole process:
    // retain and release leave them alone.
    void makeImmortal() { mImmortal = true; }

    // Called only with an object of the same type id.
    virtual bool equal(const CFObject& other) const { return this == &other; }
    virtual CFHashCode hash() const { return CFHashCode(this); }
    // CFCopyDescription's text.
    virtual std::u16string description() const;
    // What %@ prints; the description unless the type has a plainer form (strings, numbers).
    virtual std::u16string formattingDescription() const { return description(); }

protected:
    // "<Name 0x...>" for descriptions.
    std::u16string describeAs(const char* name) const;

private:
    const CFTypeID mType;
    bool mImmortal = false;
    mutable std::atomic<CFIndex> mCount{1};
};

// The object behind a reference, or null when the reference is null.
inline const CFObject* Object(CFTypeRef ref) { return static_cast<const CFObject*>(ref); }

// The object behind a reference when it has T's type id, else null.
template <class T> const T* As(CFTypeRef ref)
{
    const CFObject* object = Object(ref);
    return object && object->typeID() == T::kTypeID ? static_cast<const T*>(object) : nullptr;
}

// Mutable access for the mutating calls; aborts with a message when the object was created
// immutable (a programming error, as on the original platform).
template <class T> T* AsMutable(CFTypeRef ref, const char* call)
{
    T* object = const_cast<T*>(As<T>(ref));
    if (object && !object->isMutable()) T::MutationOfImmutable(call);
    return object;
}

// The reference type of an object.
template <class Ref> Ref ToRef(const CFObject* object)
{
    return reinterpret_cast<Ref>(const_cast<CFObject*>(object));
}

// [start, end) of range clipped to [0, length): the calls take ranges that reach past the end
// as reaching to the end.
std::pair<size_t, size_t> ClipRange(size_t length, CFRange range);

// Prints "<call>: <what>" to standard error and aborts.
[[noreturn]] void Fatal(const char* call, const char* what);

}  // namespace platform::cf
