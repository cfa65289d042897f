// CFArray and CFMutableArray.
#include "CallBacks.h"
#include "CFObject.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::cf {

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

    ArrayObject(const CFArrayCallBacks* callBacks, bool isMutable) : CFObject(kTypeID), mMutable(isMutable)
    {
        if (callBacks) mCallBacks = *callBacks;
    }
    ~ArrayObject() override
    {
        for (const void* value : mValues) releaseValue(value);
    }
    [[noreturn]] static void MutationOfImmutable(const char* call) { Fatal(call, "the array is immutable"); }

    bool isMutable() const { return mMutable; }
    const CFArrayCallBacks& callBacks() const { return mCallBacks; }
    const std::vector<const void*>& values() const { return mValues; }
    std::vector<const void*>& values() { return mValues; }

    const void* retainValue(const void* value) const
    {
        return mCallBacks.retain ? mCallBacks.retain(nullptr, value) : value;
    }
    void releaseValue(const void* value) const
    {
        if (mCallBacks.release) mCallBacks.release(nullptr, value);
    }
    bool equalValues(const void* a, const void* b) const
    {
        return a == b || (mCallBacks.equal && mCallBacks.equal(a, b));
    }

    bool equal(const CFObject& other) const override
    {
        const auto& array = static_cast<const ArrayObject&>(other);
        if (mValues.size() != array.mValues.size()) return false;
        for (size_t i = 0; i < mValues.size(); ++i)
            if (!equalValues(mValues[i], array.mValues[i])) return false;
        return true;
    }
    CFHashCode hash() const override { return mValues.size(); }
    std::u16string description() const override
    {
        std::u16string text = describeAs("CFArray") + u"(";
        for (size_t i = 0; i < mValues.size(); ++i) {
            if (i) text += u", ";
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
    const bool mMutable;
};

ArrayObject* Mutable(CFMutableArrayRef array, const char* call) { return AsMutable<ArrayObject>(array, call); }

CFMutableArrayRef CopyOf(CFArrayRef theArray, bool isMutable)
{
    const ArrayObject* source = As<ArrayObject>(theArray);
    if (!source) return nullptr;
    auto* copy = new ArrayObject(&source->callBacks(), isMutable);
    for (const void* value : source->values()) copy->values().push_back(copy->retainValue(value));
    return ToRef<CFMutableArrayRef>(copy);
}

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, RetainType, ReleaseType, DescribeType, EqualTypes};

CFTypeID CFArrayGetTypeID(void) { return kArrayTypeID; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues, const CFArrayCallBacks* callBacks)
{
    if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
    auto* array = new ArrayObject(callBacks, false);
    for (CFIndex i = 0; i < numValues; ++i) array->values().push_back(array->retainValue(values[i]));
    return ToRef<CFArrayRef>(array);
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray) { return CopyOf(theArray, false); }

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks)
{
    return ToRef<CFMutableArrayRef>(new ArrayObject(callBacks, true));
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex, CFArrayRef theArray)
{
    return CopyOf(theArray, true);
}

CFIndex CFArrayGetCount(CFArrayRef theArray)
{
    const ArrayObject* array = As<ArrayObject>(theArray);
    return array ? CFIndex(array->values().size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx)
{
    const ArrayObject* array = As<ArrayObject>(theArray);
    if (!array || idx < 0 || size_t(idx) >= array->values().size()) return nullptr;
    return array->values()[size_t(idx)];
}

void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void** values)
{
    const ArrayObject* array = As<ArrayObject>(theArray);
    if (!array || !values) return;
    auto [start, end] = ClipRange(array->values().size(), range);
    std::copy(array->values().begin() + long(start), array->values().begin() + long(end), values);
}

CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void* value)
{
    const ArrayObject* array = As<ArrayObject>(theArray);
    if (!array) return kCFNotFound;
    auto [start, end] = ClipRange(array->values().size(), range);
    for (size_t i = start; i < end; ++i)
        if (array->equalValues(array->values()[i], value)) return CFIndex(i);
    return kCFNotFound;
}

Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void* value)
{
    return CFArrayGetFirstIndexOfValue(theArray, range, value) != kCFNotFound;
}

void CFArrayApplyFunction(CFArrayRef theArray, CFRange range, CFArrayApplierFunction applier, void* context)
{
    const ArrayObject* array = As<ArrayObject>(theArray);
    if (!array || !applier) return;
    auto [start, end] = ClipRange(array->values().size(), range);
    std::vector<const void*> values(array->values().begin() + long(start), array->values().begin() + long(end));
    for (const void* value : values) applier(value, context);
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value)
{
    ArrayObject* array = Mutable(theArray, "CFArrayInsertValueAtIndex");
    if (!array || idx < 0 || size_t(idx) > array->values().size()) return;
    array->values().insert(array->values().begin() + idx, array->retainValue(value));
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value)
{
    CFArrayInsertValueAtIndex(theArray, CFArrayGetCount(theArray), value);
}

void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value)
{
    ArrayObject* array = Mutable(theArray, "CFArraySetValueAtIndex");
    if (!array || idx < 0 || size_t(idx) > array->values().size()) return;
    if (size_t(idx) == array->values().size()) {
        array->values().push_back(array->retainValue(value));
        return;
    }
    const void* old = array->values()[size_t(idx)];
    array->values()[size_t(idx)] = array->retainValue(value);
    array->releaseValue(old);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx)
{
    ArrayObject* array = Mutable(theArray, "CFArrayRemoveValueAtIndex");
    if (!array || idx < 0 || size_t(idx) >= array->values().size()) return;
    const void* old = array->values()[size_t(idx)];
    array->values().erase(array->values().begin() + idx);
    array->releaseValue(old);
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray)
{
    ArrayObject* array = Mutable(theArray, "CFArrayRemoveAllValues");
    if (!array) return;
    std::vector<const void*> old;
    old.swap(array->values());
    for (const void* value : old) array->releaseValue(value);
}

void CFArrayAppendArray(CFMutableArrayRef theArray, CFArrayRef otherArray, CFRange otherRange)
{
    ArrayObject* array = Mutable(theArray, "CFArrayAppendArray");
    const ArrayObject* other = As<ArrayObject>(otherArray);
    if (!array || !other) return;
    auto [start, end] = ClipRange(other->values().size(), otherRange);
    std::vector<const void*> values(other->values().begin() + long(start), other->values().begin() + long(end));
    for (const void* value : values) array->values().push_back(array->retainValue(value));
}

void CFArrayExchangeValuesAtIndices(CFMutableArrayRef theArray, CFIndex idx1, CFIndex idx2)
{
    ArrayObject* array = Mutable(theArray, "CFArrayExchangeValuesAtIndices");
    CFIndex count = CFArrayGetCount(theArray);
    if (!array || idx1 < 0 || idx2 < 0 || idx1 >= count || idx2 >= count) return;
    std::swap(array->values()[size_t(idx1)], array->values()[size_t(idx2)]);
}

void CFArraySortValues(CFMutableArrayRef theArray, CFRange range, CFComparatorFunction comparator, void* context)
{
    ArrayObject* array = Mutable(theArray, "CFArraySortValues");
    if (!array || !comparator) return;
    auto [start, end] = ClipRange(array->values().size(), range);
    std::stable_sort(array->values().begin() + long(start), array->values().begin() + long(end),
                     [&](const void* a, const void* b) { return comparator(a, b, context) == kCFCompareLessThan; });
}
