// One ticket's content: its type and its items {value, client identifier, locked} by key.
#pragma once

#include "Platform/CFRef.h"

#include <map>
#include <memory>
#include <string>

namespace platform::printing {

class Ticket
{
public:
    struct Item
    {
        CFRef<CFStringRef> key;
        CFRef<CFTypeRef> value;
        CFRef<CFStringRef> client;
        bool locked = false;
    };

    explicit Ticket(CFRef<CFStringRef> type) : mType(std::move(type)) {}

    CFStringRef type() const { return mType.get(); }
    const Item* find(CFStringRef key) const;
    // Answers kPMItemIsLocked for a locked item, else stores (or replaces) the item.
    OSStatus set(CFStringRef client, CFStringRef key, CFTypeRef value, bool locked);
    OSStatus remove(CFStringRef key);
    const std::map<std::string, Item>& items() const { return mItems; }

    // {type: text, items: {key: {value, client, locked}}}.
    CFDictionaryRef copyPropertyList() const;
    // A ticket from that form; null when anything in it is malformed.
    static std::unique_ptr<Ticket> FromPropertyList(CFTypeRef plist);

private:
    CFRef<CFStringRef> mType;
    std::map<std::string, Item> mItems;  // by the key's UTF-8 text, so keys list in order
};

// The UTF-8 text of a string ("" for null or unconvertible text).
std::string Utf8(CFStringRef string);

}  // namespace platform::printing
