// CFPlugIn: the registry of factories and plug-in types, instance creation, and the count of
// live instances per factory.
#include "CFObject.h"
#include "PlugInRegistry.h"
#include "StringObject.h"

#include <CoreFoundation/CFPlugIn.h>
#include <Platform/BundleRegistry.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::cf {

namespace {

using Key = std::array<UInt8, 16>;

// The 16 UUID bytes serve as the value compared in the factory list and as the key of the instance
// map.
Key KeyOf(CFUUIDRef uuid)
{
    CFUUIDBytes bytes = CFUUIDGetUUIDBytes(uuid);
    Key key;
    std::memcpy(key.data(), &bytes, key.size());
    return key;
}

// One registered factory: the bundle that provides it, the name of its function in that bundle,
// and the plug-in types it creates.
struct Factory
{
    Key id;
    CFBundleRef bundle = nullptr;  // bundles live for the whole process
    // The copy made at registration is kept for as long as the registry lives, since entries are
    // never removed.
    CFStringRef functionName = nullptr;
    // Each type appears at most once, because RegisterType checks for it before appending.
    std::vector<Key> types;
};

// A single mutex guards both the factory list and the instance counts.
struct Registry
{
    std::mutex lock;
    std::vector<Factory> factories;  // in registration order
    // Live-instance counts per factory id, kept apart from factories, so ids can be counted
    // whether or not a factory is registered under them.
    std::map<Key, CFIndex> instances;
};

Registry& TheRegistry()
{
    // Allocated on first use and never deleted, so it is not destroyed when the process exits.
    static auto* registry = new Registry;
    return *registry;
}

// Under the registry's lock.
Factory* Find(Registry& registry, const Key& id)
{
    // A linear search that returns the first entry with the id; ids are unique because
    // RegisterFactory skips duplicates.
    auto found = std::find_if(registry.factories.begin(), registry.factories.end(),
                              [&](const Factory& factory) { return factory.id == id; });
    return found == registry.factories.end() ? nullptr : &*found;
}

// The first registration of a factory id holds.
void RegisterFactory(CFUUIDRef factoryUUID, CFBundleRef bundle, CFStringRef functionName)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    Key id = KeyOf(factoryUUID);
    // A later registration of the same id, even from another bundle, is ignored and keeps nothing
    // of its arguments.
    if (Find(registry, id)) return;
    Factory factory;
    factory.id = id;
    factory.bundle = bundle;
    factory.functionName = CFStringCreateCopy(nullptr, functionName);
    registry.factories.push_back(factory);
}

// Lists a registered factory under the type, once.
void RegisterType(CFUUIDRef factoryUUID, CFUUIDRef typeUUID)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    Factory* factory = Find(registry, KeyOf(factoryUUID));
    if (!factory) return;
    Key type = KeyOf(typeUUID);
    // Nothing happens for a factory that is not registered yet, so factories must be registered
    // before types name them.
    if (std::find(factory->types.begin(), factory->types.end(), type) == factory->types.end())
        factory->types.push_back(type);
}

CFUUIDRef UUIDOf(const Key& key)
{
    CFUUIDBytes bytes;
    std::memcpy(&bytes, key.data(), key.size());
    return CFUUIDCreateFromUUIDBytes(nullptr, bytes);
}

// The dictionary's keys in order, so that registration follows the text, not the hash order.
std::vector<CFStringRef> SortedKeys(CFDictionaryRef dictionary)
{
    // Keys that are not strings are dropped from the result.
    std::vector<const void*> keys(static_cast<size_t>(CFDictionaryGetCount(dictionary)));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), nullptr);
    std::vector<CFStringRef> strings;
    for (const void* key : keys)
        if (CFGetTypeID(key) == CFStringGetTypeID()) strings.push_back(static_cast<CFStringRef>(key));
    // Sorts by UTF-16 code units, so uppercase letters come before lowercase ones ("B" sorts
    // before "a").
    std::sort(strings.begin(), strings.end(), [](CFStringRef a, CFStringRef b) { return TextOf(a) < TextOf(b); });
    return strings;
}

CFDictionaryRef InfoDictionary(CFBundleRef bundle, CFStringRef key)
{
    CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, key);
    // Any value that is not a dictionary answers null.
    return CFGetTypeID(value) == CFDictionaryGetTypeID() ? static_cast<CFDictionaryRef>(value) : nullptr;
}

}  // namespace

// Registers factories first and types second, because RegisterType ignores factories that are not
// yet registered. Keys that do not parse as UUIDs are skipped, and a factory whose value is not a
// string is not registered.
void RegisterPlugInFactories(CFBundleRef bundle)
{
    if (CFDictionaryRef factories = InfoDictionary(bundle, kCFPlugInFactoriesKey)) {
        for (CFStringRef key : SortedKeys(factories)) {
            CFTypeRef name = CFDictionaryGetValue(factories, key);
            CFUUIDRef factory = CFUUIDCreateFromString(nullptr, key);
            if (factory && CFGetTypeID(name) == CFStringGetTypeID())
                RegisterFactory(factory, bundle, static_cast<CFStringRef>(name));
            if (factory) CFRelease(factory);
        }
    }
    if (CFDictionaryRef types = InfoDictionary(bundle, kCFPlugInTypesKey)) {
        for (CFStringRef key : SortedKeys(types)) {
            CFTypeRef list = CFDictionaryGetValue(types, key);
            CFUUIDRef type = CFUUIDCreateFromString(nullptr, key);
            if (!type) continue;
            // A type whose value is not an array registers nothing, and items that are not UUID
            // strings are skipped. An item may name a factory registered by another bundle, since
            // RegisterType searches the whole registry.
            if (CFGetTypeID(list) == CFArrayGetTypeID()) {
                auto array = static_cast<CFArrayRef>(list);
                for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
                    CFTypeRef item = CFArrayGetValueAtIndex(array, i);
                    CFUUIDRef factory = CFGetTypeID(item) == CFStringGetTypeID()
                                            ? CFUUIDCreateFromString(nullptr, static_cast<CFStringRef>(item))
                                            : nullptr;
                    if (factory) {
                        RegisterType(factory, type);
                        CFRelease(factory);
                    }
                }
            }
            CFRelease(type);
        }
    }
}

// Answers the count kept by the add and remove calls, or 0 for an id never added or for something
// that is not a UUID.
CFIndex PlugInInstanceCount(CFUUIDRef factoryID)
{
    if (CFGetTypeID(factoryID) != CFUUIDGetTypeID()) return 0;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.instances.find(KeyOf(factoryID));
    return found == registry.instances.end() ? 0 : found->second;
}

}  // namespace platform::cf

using namespace platform::cf;

const CFStringRef kCFPlugInDynamicRegistrationKey = CFSTR("CFPlugInDynamicRegistration");
const CFStringRef kCFPlugInDynamicRegisterFunctionKey = CFSTR("CFPlugInDynamicRegisterFunction");
const CFStringRef kCFPlugInUnloadFunctionKey = CFSTR("CFPlugInUnloadFunction");
const CFStringRef kCFPlugInFactoriesKey = CFSTR("CFPlugInFactories");
const CFStringRef kCFPlugInTypesKey = CFSTR("CFPlugInTypes");

CFTypeID CFPlugInGetTypeID(void) { return CFBundleGetTypeID(); }

CFArrayRef CFPlugInFindFactoriesForPlugInTypeInPlugIn(CFUUIDRef typeUUID, CFPlugInRef plugIn)
{
    // Always answers a new mutable array, which the caller owns; it is empty when the type is not
    // a UUID.
    CFMutableArrayRef result = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    if (CFGetTypeID(typeUUID) != CFUUIDGetTypeID()) return result;
    Key type = KeyOf(typeUUID);
    std::vector<Key> found;
    {
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        // A null plugIn matches factories from every bundle; matches come out in registration
        // order.
        for (const Factory& factory : registry.factories)
            if ((!plugIn || factory.bundle == plugIn) &&
                std::find(factory.types.begin(), factory.types.end(), type) != factory.types.end())
                found.push_back(factory.id);
    }
    // The UUID objects are made after the lock is released. The array retains each one, so the
    // local reference is released right away.
    for (const Key& key : found) {
        CFUUIDRef uuid = UUIDOf(key);
        CFArrayAppendValue(result, uuid);
        CFRelease(uuid);
    }
    return result;
}

void* CFPlugInInstanceCreate(CFAllocatorRef allocator, CFUUIDRef factoryUUID, CFUUIDRef typeUUID)
{
    // An instance is made only when the factory is registered and listed under the requested type.
    if (CFGetTypeID(factoryUUID) != CFUUIDGetTypeID() || CFGetTypeID(typeUUID) != CFUUIDGetTypeID()) return nullptr;
    CFBundleRef bundle = nullptr;
    CFStringRef name = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        Factory* factory = Find(registry, KeyOf(factoryUUID));
        if (!factory || std::find(factory->types.begin(), factory->types.end(), KeyOf(typeUUID)) == factory->types.end())
            return nullptr;
        bundle = factory->bundle;
        // Retaining the name keeps it alive once the lock is released.
        name = static_cast<CFStringRef>(CFRetain(factory->functionName));
    }
    // A bundle without a function of that name answers null, and then no instance is created.
    auto function = reinterpret_cast<CFPlugInFactoryFunction>(CFBundleGetFunctionPointerForName(bundle, name));
    CFRelease(name);
    // The factory runs without the registry's lock: it registers its instance.
    return function ? function(allocator, typeUUID) : nullptr;
}

void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID)
{
    if (CFGetTypeID(factoryID) != CFUUIDGetTypeID()) return;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // A first call for an id starts its count at 0 and raises it to 1, whether or not a factory is
    // registered under that id.
    ++registry.instances[KeyOf(factoryID)];
}

void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID)
{
    if (CFGetTypeID(factoryID) != CFUUIDGetTypeID()) return;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.instances.find(KeyOf(factoryID));
    // The count never goes below zero, and removing for an id that was never added changes
    // nothing.
    if (found != registry.instances.end() && found->second > 0) --found->second;
}
