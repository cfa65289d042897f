// CFArray and CFMutableArray.
#include "CallBacks.h"
#include "CFObject.h"
#include "Copies.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform::cf {

// Each forwards to the matching generic CF call and ignores the allocator argument;
// kCFTypeArrayCallBacks is built from these, so an array made with it holds a +1 reference on each
// value.
const void* RetainType(CFAllocatorRef, const void* value) { return CFRetain(value); }
void ReleaseType(CFAllocatorRef, const void* value) { CFRelease(value); }
CFStringRef DescribeType(const void* value) { return CFCopyDescription(value); }
Boolean EqualTypes(const void* a, const void* b) { return CFEqual(a, b); }
CFHashCode HashType(const void* value) { return CFHash(value); }

namespace {

class ArrayObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kArrayTypeID;

    // With null callBacks, mCallBacks stays zeroed, so values are stored as raw pointers: never
    // retained, released or described, and compared only by identity.
    ArrayObject(const CFArrayCallBacks* callBacks, bool isMutable) : CFObject(kTypeID), mMutable(isMutable)
    {
        if (callBacks) mCallBacks = *callBacks;
    }
    // Releases every stored value through the callbacks, balancing the retain made when each value
    // was stored.
    ~ArrayObject() override
    {
        for (const void* value : mValues) releaseValue(value);
    }
    [[noreturn]] static void MutationOfImmutable(const char* call) { Fatal(call, "the array is immutable"); }

    bool isMutable() const { return mMutable; }
    // One-way: nothing in this file sets mMutable back to true.
    void freeze() { mMutable = false; }
    const CFArrayCallBacks& callBacks() const { return mCallBacks; }
    const std::vector<const void*>& values() const { return mValues; }
    std::vector<const void*>& values() { return mValues; }

    // The stored pointer is what retain answers, not the argument itself; without a retain
    // callback the argument is stored as given.
    const void* retainValue(const void* value) const
    {
        return mCallBacks.retain ? mCallBacks.retain(nullptr, value) : value;
    }
    void releaseValue(const void* value) const
    {
        if (mCallBacks.release) mCallBacks.release(nullptr, value);
    }
    // Identical pointers count as equal even when there is no equal callback.
    bool equalValues(const void* a, const void* b) const
    {
        return a == b || (mCallBacks.equal && mCallBacks.equal(a, b));
    }

    // Compares value by value in order, using this array's callbacks for both sides; arrays of
    // different counts differ at once.
    bool equal(const CFObject& other) const override
    {
        const auto& array = static_cast<const ArrayObject&>(other);
        if (mValues.size() != array.mValues.size()) return false;
        for (size_t i = 0; i < mValues.size(); ++i)
            if (!equalValues(mValues[i], array.mValues[i])) return false;
        return true;
    }
    // The hash is just the count, so equal arrays always hash alike; e.g. every 3-element array
    // hashes to 3.
    CFHashCode hash() const override { return mValues.size(); }
    std::u16string description() const override
    {
        std::u16string text = describeAs("CFArray") + u"(";
        for (size_t i = 0; i < mValues.size(); ++i) {
            if (i) text += u", ";
            // copyDescription answers +1, so the text is released once it has been appended; a
            // value with no description shows as its pointer, e.g. "0x55d0c0a1b2c0".
            CFStringRef item = mCallBacks.copyDescription ? mCallBacks.copyDescription(mValues[i]) : nullptr;
            if (item) {
                text += Object(item)->description();
                CFRelease(item);
            } else {
                char address[32];
                std::snprintf(address, sizeof address, "%p", mValues[i]);
                text += std::u16string(address, address + std::char_traits<char>::length(address));
            }
        }
        return text + u")";
    }

private:
    std::vector<const void*> mValues;
    CFArrayCallBacks mCallBacks{};
    bool mMutable;
};

ArrayObject* Mutable(CFMutableArrayRef array, const char* call) { return AsMutable<ArrayObject>(array, call); }

// The copy shares the source's callbacks and retains each value again through them, so it owns
// references of its own; null when array is not a CFArray.
CFMutableArrayRef CopyOf(CFArrayRef array, bool isMutable)
{
    const ArrayObject* source = As<ArrayObject>(array);
    if (!source) return nullptr;
    auto* copy = new ArrayObject(&source->callBacks(), isMutable);
    for (const void* value : source->values()) copy->values().push_back(copy->retainValue(value));
    return ToRef<CFMutableArrayRef>(copy);
}

}  // namespace

// Turns a mutable array immutable in place and answers the same object typed as CFArrayRef.
CFArrayRef FreezeArray(CFMutableArrayRef array)
{
    if (ArrayObject* object = Mutable(array, "FreezeArray")) object->freeze();
    return array;
}

}  // namespace platform::cf

using namespace platform::cf;

// Version 0, then retain, release, copyDescription and equal.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, RetainType, ReleaseType, DescribeType, EqualTypes};

CFTypeID CFArrayGetTypeID(void) { return kArrayTypeID; }

// A negative count, or a positive count with null values, gives null; a count of 0 with null
// values gives an empty array.
CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues, const CFArrayCallBacks* callBacks)
{
    if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
    auto* array = new ArrayObject(callBacks, false);
    for (CFIndex i = 0; i < numValues; ++i) array->values().push_back(array->retainValue(values[i]));
    return ToRef<CFArrayRef>(array);
}

// The capacity argument is ignored; the vector grows as values are added.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks)
{
    return ToRef<CFMutableArrayRef>(new ArrayObject(callBacks, true));
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex, CFArrayRef theArray)
{
    return CopyOf(theArray, true);
}

// 0 for null or for an object that is not an array.
CFIndex CFArrayGetCount(CFArrayRef theArray)
{
    const ArrayObject* array = As<ArrayObject>(theArray);
    return array ? CFIndex(array->values().size()) : 0;
}

// Out of range gives null, which can't be told apart from a stored null value.
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx)
{
    const ArrayObject* array = As<ArrayObject>(theArray);
    if (!array || idx < 0 || size_t(idx) >= array->values().size()) return nullptr;
    return array->values()[size_t(idx)];
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value)
{
    ArrayObject* array = Mutable(theArray, "CFArrayAppendValue");
    if (array) array->values().push_back(array->retainValue(value));
}

void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value)
{
    ArrayObject* array = Mutable(theArray, "CFArraySetValueAtIndex");
    // idx equal to the count appends; beyond it nothing happens. With 3 values, idx 3 appends and
    // idx 4 is ignored.
    if (!array || idx < 0 || size_t(idx) > array->values().size()) return;
    if (size_t(idx) == array->values().size()) {
        array->values().push_back(array->retainValue(value));
        return;
    }
    // Retained before the old value goes, so that setting the value already there keeps it alive.
    const void* old = array->values()[size_t(idx)];
    array->values()[size_t(idx)] = array->retainValue(value);
    array->releaseValue(old);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx)
{
    ArrayObject* array = Mutable(theArray, "CFArrayRemoveValueAtIndex");
    if (!array || idx < 0 || size_t(idx) >= array->values().size()) return;
    // The value is taken out of the vector before it is released, so the array never holds a
    // pointer whose reference has been given up.
    const void* old = array->values()[size_t(idx)];
    array->values().erase(array->values().begin() + idx);
    array->releaseValue(old);
}
