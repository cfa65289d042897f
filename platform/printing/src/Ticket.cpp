/*
 * Keeps a ticket's items in a map keyed by the UTF-8 text of each key. Each item holds the
 * original key string, its value, the client string and a locked flag. set and remove refuse
 * locked items, and find hands items to the getters. copyPropertyList and FromPropertyList turn a
 * ticket into the form {type, items: {key: {value, client, locked}}} and back, the latter
 * rebuilding locked items directly.
 */
#include "Ticket.h"

#include "PrintCore/PMErrors.h"

#include <vector>

namespace platform::printing {

namespace {

bool IsString(CFTypeRef value) { return value && CFGetTypeID(value) == CFStringGetTypeID(); }

}  // namespace

std::string Utf8(CFStringRef string)
{
    if (!string) return {};
    // One extra byte for the terminating NUL that CFStringGetCString writes.
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(size_t(size), '\0');
    // A string that can't be converted gives the empty text, the same map key as a null key.
    if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return {};
    return buffer.data();
}

const Ticket::Item* Ticket::find(CFStringRef key) const
{
    auto it = mItems.find(Utf8(key));
    return it == mItems.end() ? nullptr : &it->second;
}

OSStatus Ticket::set(CFStringRef client, CFStringRef key, CFTypeRef value, bool locked)
{
    // operator[] adds an entry for a new key before the locked check, which only an item already
    // set locked fails.
    Item& item = mItems[Utf8(key)];
    if (item.locked) return kPMItemIsLocked;
    // Key and client are copied but the value is only retained, so a mutable value changed later
    // shows up in the ticket.
    item.key = CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, key));
    item.value = CFRef<CFTypeRef>::Retained(value);
    item.client = CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, client));
    item.locked = locked;
    return noErr;
}

OSStatus Ticket::remove(CFStringRef key)
{
    auto it = mItems.find(Utf8(key));
    if (it == mItems.end()) return kPMKeyNotFound;
    if (it->second.locked) return kPMItemIsLocked;
    mItems.erase(it);
    return noErr;
}

CFDictionaryRef Ticket::copyPropertyList() const
{
    // Items are keyed by the original key strings, so the saved form keeps them exactly as they
    // were set.
    CFRef<CFMutableDictionaryRef> items(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks));
    for (const auto& [text, item] : mItems) {
        CFRef<CFMutableDictionaryRef> entry(CFDictionaryCreateMutable(
            kCFAllocatorDefault, 3, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
        CFDictionarySetValue(entry.get(), CFSTR("value"), item.value.get());
        CFDictionarySetValue(entry.get(), CFSTR("client"), item.client.get());
        CFDictionarySetValue(entry.get(), CFSTR("locked"), item.locked ? kCFBooleanTrue : kCFBooleanFalse);
        CFDictionarySetValue(items.get(), item.key.get(), entry.get());
    }
    CFMutableDictionaryRef plist = CFDictionaryCreateMutable(kCFAllocatorDefault, 2, &kCFTypeDictionaryKeyCallBacks,
                                                             &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(plist, CFSTR("type"), mType.get());
    CFDictionarySetValue(plist, CFSTR("items"), items.get());
    // The caller owns this dictionary and releases it.
    return plist;
}

std::unique_ptr<Ticket> Ticket::FromPropertyList(CFTypeRef plist)
{
    if (!plist || CFGetTypeID(plist) != CFDictionaryGetTypeID()) return nullptr;
    auto root = static_cast<CFDictionaryRef>(plist);
    CFTypeRef type = CFDictionaryGetValue(root, CFSTR("type"));
    CFTypeRef items = CFDictionaryGetValue(root, CFSTR("items"));
    if (!IsString(type) || !items || CFGetTypeID(items) != CFDictionaryGetTypeID()) return nullptr;

    auto ticket = std::make_unique<Ticket>(CFRef<CFStringRef>::Retained(static_cast<CFStringRef>(type)));
    auto itemDictionary = static_cast<CFDictionaryRef>(items);
    CFIndex count = CFDictionaryGetCount(itemDictionary);
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(itemDictionary, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i) {
        CFTypeRef key = keys[size_t(i)], entry = values[size_t(i)];
        // Any bad key or entry discards the whole ticket built so far; no partial ticket is
        // returned.
        if (!IsString(key) || !entry || CFGetTypeID(entry) != CFDictionaryGetTypeID()) return nullptr;
        auto fields = static_cast<CFDictionaryRef>(entry);
        CFTypeRef value = CFDictionaryGetValue(fields, CFSTR("value"));
        CFTypeRef client = CFDictionaryGetValue(fields, CFSTR("client"));
        CFTypeRef locked = CFDictionaryGetValue(fields, CFSTR("locked"));
        if (!value || !IsString(client) || !locked || CFGetTypeID(locked) != CFBooleanGetTypeID()) return nullptr;
        // Filled directly rather than through set, so an item saved locked comes back locked.
        Item& item = ticket->mItems[Utf8(static_cast<CFStringRef>(key))];
        item.key = CFRef<CFStringRef>::Retained(static_cast<CFStringRef>(key));
        item.value = CFRef<CFTypeRef>::Retained(value);
        // Values are retained from the parsed property list, not copied.
        item.client = CFRef<CFStringRef>::Retained(static_cast<CFStringRef>(client));
        item.locked = CFBooleanGetValue(static_cast<CFBooleanRef>(locked));
    }
    return ticket;
}

}  // namespace platform::printing
