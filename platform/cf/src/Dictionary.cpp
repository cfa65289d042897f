// CFDictionary and CFMutableDictionary.
#include "CallBacks.h"
#include "CFObject.h"
#include "Copies.h"

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <unordered_map>
#include <vector>

namespace platform::cf {

namespace {

// Key retain callback that stores a copy of the string instead of the caller's key, so later
// changes to a mutable key string cannot move the entry. ReleaseType releases that copy.
const void* CopyStringKey(CFAllocatorRef, const void* value)
{
    return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(value));
}

// An unordered_map of raw pointers, with hashing, equality, retain and release all taken from the
// copied callback structs. A callback left null falls back to pointer identity, or to doing
// nothing.
class DictionaryObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kDictionaryTypeID;

    // A null callbacks pointer becomes a zero-filled struct. Keys or values are then neither
    // retained nor released, and keys are hashed and compared by address.
    DictionaryObject(const CFDictionaryKeyCallBacks* keyCallBacks, const CFDictionaryValueCallBacks* valueCallBacks,
                     bool isMutable)
        : CFObject(kTypeID), mKeyCallBacks(keyCallBacks ? *keyCallBacks : CFDictionaryKeyCallBacks{}),
          mValueCallBacks(valueCallBacks ? *valueCallBacks : CFDictionaryValueCallBacks{}), mMutable(isMutable),
          mMap(0, KeyHash{&mKeyCallBacks}, KeyEqual{&mKeyCallBacks})
    {
    }
    // Releases every stored key and value through the callbacks before the map itself goes away.
    ~DictionaryObject() override { clear(); }
    [[noreturn]] static void MutationOfImmutable(const char* call) { Fatal(call, "the dictionary is immutable"); }

    bool isMutable() const { return mMutable; }
    // Only clears the flag. From then on AsMutable aborts on every mutating call.
    void freeze() { mMutable = false; }
    const CFDictionaryKeyCallBacks& keyCallBacks() const { return mKeyCallBacks; }
    const CFDictionaryValueCallBacks& valueCallBacks() const { return mValueCallBacks; }
    size_t count() const { return mMap.size(); }

    // The stored key and value whose key equals key, or null.
    const std::pair<const void* const, const void*>* entry(const void* key) const
    {
        auto found = mMap.find(key);
        // Points into the map node, so it stays valid until that key is removed or the dictionary
        // cleared.
        return found == mMap.end() ? nullptr : &*found;
    }
    // The stored value; found tells presence (a stored value may be NULL with NULL callbacks).
    const void* find(const void* key, bool& found) const
    {
        auto stored = entry(key);
        found = stored != nullptr;
        // A stored NULL and an absent key both return null here. Only found tells them apart.
        return found ? stored->second : nullptr;
    }
    // Adds when absent; replaces when present only with replace.
    void put(const void* key, const void* value, bool replace)
    {
        auto entry = mMap.find(key);
        if (entry == mMap.end()) {
            // A key is retained only when it is inserted. With kCFCopyStringDictionaryKeyCallBacks
            // the stored key is a copy, not the caller's pointer.
            mMap.emplace(retainKey(key), retainValue(value));
        } else if (replace) {
            // On replace the original stored key object stays in place; only the value changes.
            const void* old = entry->second;
            // The new value is retained before the old one is released. Setting the value an entry
            // already holds therefore never drops it to zero in between.
            entry->second = retainValue(value);
            releaseValue(old);
        }
    }
    void remove(const void* key)
    {
        auto entry = mMap.find(key);
        if (entry == mMap.end()) return;
        // Key and value are copied out before the erase and released after it, so release
        // callbacks run once the map no longer refers to them.
        auto [oldKey, oldValue] = *entry;
        mMap.erase(entry);
        releaseKey(oldKey);
        releaseValue(oldValue);
    }
    void clear()
    {
        // The map is emptied by swapping into a local map with the same hasher and comparer, and
        // only then released. A release callback that reaches back into this dictionary finds it
        // already empty.
        std::unordered_map<const void*, const void*, KeyHash, KeyEqual> old(0, mMap.hash_function(), mMap.key_eq());
        old.swap(mMap);
        for (auto [key, value] : old) {
            releaseKey(key);
            releaseValue(value);
        }
    }
    // A snapshot in map order, with no retains. Keys and values come out in the same order, and
    // callers iterate the copy rather than the live map.
    std::vector<std::pair<const void*, const void*>> entries() const { return {mMap.begin(), mMap.end()}; }
    bool equalValues(const void* a, const void* b) const
    {
        // Identical pointers are equal. With no value equal callback, only identical pointers are.
        return a == b || (mValueCallBacks.equal && mValueCallBacks.equal(a, b));
    }

    bool equal(const CFObject& other) const override
    {
        const auto& dictionary = static_cast<const DictionaryObject&>(other);
        // After the counts match, each key is looked up in the other dictionary with that
        // dictionary's key callbacks, and its value is compared with this dictionary's value
        // callback.
        if (count() != dictionary.count()) return false;
        for (auto [key, value] : mMap) {
            bool found;
            const void* otherValue = dictionary.find(key, found);
            if (!found || !equalValues(value, otherValue)) return false;
        }
        return true;
    }
    // Equal dictionaries have equal counts, so using the count keeps the hash consistent with
    // equal without hashing any entries.
    CFHashCode hash() const override { return count(); }
    std::u16string description() const override { return describeAs("CFDictionary"); }

private:
    struct KeyHash
    {
        const CFDictionaryKeyCallBacks* callBacks;
        size_t operator()(const void* key) const
        {
            // Without a hash callback the address is hashed, which matches KeyEqual's fall back to
            // identity.
            return callBacks->hash ? callBacks->hash(key) : std::hash<const void*>()(key);
        }
    };
    struct KeyEqual
    {
        const CFDictionaryKeyCallBacks* callBacks;
        bool operator()(const void* a, const void* b) const
        {
            return a == b || (callBacks->equal && callBacks->equal(a, b));
        }
    };

    const void* retainKey(const void* key) const
    {
        // The retain callback may return a different pointer, as CopyStringKey does. That returned
        // pointer is the one stored.
        return mKeyCallBacks.retain ? mKeyCallBacks.retain(nullptr, key) : key;
    }
    void releaseKey(const void* key) const
    {
        if (mKeyCallBacks.release) mKeyCallBacks.release(nullptr, key);
    }
    const void* retainValue(const void* value) const
    {
        return mValueCallBacks.retain ? mValueCallBacks.retain(nullptr, value) : value;
    }
    void releaseValue(const void* value) const
    {
        if (mValueCallBacks.release) mValueCallBacks.release(nullptr, value);
    }

    const CFDictionaryKeyCallBacks mKeyCallBacks;
    const CFDictionaryValueCallBacks mValueCallBacks;
    bool mMutable;
    std::unordered_map<const void*, const void*, KeyHash, KeyEqual> mMap;
};

DictionaryObject* Mutable(CFMutableDictionaryRef dictionary, const char* call)
{
    // Null for a reference that is not a dictionary. Aborts for an immutable one.
    return AsMutable<DictionaryObject>(dictionary, call);
}

CFMutableDictionaryRef CopyOf(CFDictionaryRef theDict, bool isMutable)
{
    const DictionaryObject* source = As<DictionaryObject>(theDict);
    if (!source) return nullptr;
    // The copy takes the source's callbacks, so put retains each key and value again for the new
    // object.
    auto* copy = new DictionaryObject(&source->keyCallBacks(), &source->valueCallBacks(), isMutable);
    for (auto [key, value] : source->entries()) copy->put(key, value, true);
    return ToRef<CFMutableDictionaryRef>(copy);
}

}  // namespace

CFDictionaryRef CreateDictionaryCopy(CFDictionaryRef dictionary) { return CopyOf(dictionary, false); }

CFDictionaryRef FreezeDictionary(CFMutableDictionaryRef dictionary)
{
    // No copy is made. The same reference comes back with the +1 the maker already holds.
    if (DictionaryObject* object = Mutable(dictionary, "FreezeDictionary")) object->freeze();
    return dictionary;
}

}  // namespace platform::cf

using namespace platform::cf;

// The fields are in callback-struct order: version, retain, release, copyDescription, equal, hash.
// Value callbacks have no hash field.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0,          RetainType, ReleaseType,
                                                                DescribeType, EqualTypes, HashType};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {0,          CopyStringKey, ReleaseType,
                                                                      DescribeType, EqualTypes,    HashType};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, RetainType, ReleaseType, DescribeType,
                                                                    EqualTypes};

CFTypeID CFDictionaryGetTypeID(void) { return kDictionaryTypeID; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks)
{
    // A negative count, or a missing array with a positive count, gives null.
    if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
    auto* dictionary = new DictionaryObject(keyCallBacks, valueCallBacks, false);
    // With a duplicate key the later value wins, but the key object stored first is the one kept.
    for (CFIndex i = 0; i < numValues; ++i) dictionary->put(keys[i], values[i], true);
    return ToRef<CFDictionaryRef>(dictionary);
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks)
{
    // The capacity argument is not used.
    return ToRef<CFMutableDictionaryRef>(new DictionaryObject(keyCallBacks, valueCallBacks, true));
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex, CFDictionaryRef theDict)
{
    return CopyOf(theDict, true);
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict)
{
    const DictionaryObject* dictionary = As<DictionaryObject>(theDict);
    return dictionary ? CFIndex(dictionary->count()) : 0;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key, const void** value)
{
    const DictionaryObject* dictionary = As<DictionaryObject>(theDict);
    if (!dictionary) return false;
    bool found;
    const void* stored = dictionary->find(key, found);
    // The out value is written only when the key is found, so CFDictionaryGetValue returns null
    // both for an absent key and for a stored NULL.
    if (found && value) *value = stored;
    return found;
}

Boolean CFDictionaryGetKeyIfPresent(CFDictionaryRef theDict, const void* key, const void** actualKey)
{
    const DictionaryObject* dictionary = As<DictionaryObject>(theDict);
    auto entry = dictionary ? dictionary->entry(key) : nullptr;
    // actualKey receives the stored key object. It can differ from the lookup key when the equal
    // callback matched two distinct pointers.
    if (entry && actualKey) *actualKey = entry->first;
    return entry != nullptr;
}

const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key)
{
    const void* value = nullptr;
    CFDictionaryGetValueIfPresent(theDict, key, &value);
    return value;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key)
{
    return CFDictionaryGetValueIfPresent(theDict, key, nullptr);
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values)
{
    const DictionaryObject* dictionary = As<DictionaryObject>(theDict);
    if (!dictionary) return;
    size_t i = 0;
    for (auto [key, value] : dictionary->entries()) {
        // Each array must have room for CFDictionaryGetCount entries. Keys and values come from
        // one snapshot, so keys[i] belongs with values[i].
        if (keys) keys[i] = key;
        if (values) values[i] = value;
        ++i;
    }
}

void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier, void* context)
{
    const DictionaryObject* dictionary = As<DictionaryObject>(theDict);
    if (!dictionary || !applier) return;
    // The applier walks a snapshot, and gets keys and values without any retain.
    for (auto [key, value] : dictionary->entries()) applier(key, value, context);
}

void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void* key, const void* value)
{
    // Add keeps the existing value when the key is already present. Set replaces it.
    if (DictionaryObject* dictionary = Mutable(theDict, "CFDictionaryAddValue")) dictionary->put(key, value, false);
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value)
{
    if (DictionaryObject* dictionary = Mutable(theDict, "CFDictionarySetValue")) dictionary->put(key, value, true);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key)
{
    if (DictionaryObject* dictionary = Mutable(theDict, "CFDictionaryRemoveValue")) dictionary->remove(key);
}
