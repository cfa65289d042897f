#include "TicketItems.h"

#include "CFText.h"

#include <vector>

namespace pdehost {

namespace {

// The value as JSON; data becomes Base64 text, or its size for the plain-text form.
Json ValueJson(CFTypeRef value, bool forText)
{
    std::string type = TypeName(value);
    if (type == "integer") {
        long long number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberLongLongType, &number);
        return Json(number);
    }
    if (type == "real") {
        double number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
        return Json(number);
    }
    if (type == "boolean") return Json(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0);
    if (type == "string") return Json(Utf8(static_cast<CFStringRef>(value)));
    if (type == "data") {
        auto data = static_cast<CFDataRef>(value);
        if (forText) return Json("<" + std::to_string(CFDataGetLength(data)) + " bytes>");
        return Json(Base64(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                       static_cast<size_t>(CFDataGetLength(data)))));
    }
    if (type == "array") {
        Json array = Json::Array();
        auto list = static_cast<CFArrayRef>(value);
        for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) array.push(ValueJson(CFArrayGetValueAtIndex(list, i), forText));
        return array;
    }
    if (type == "dictionary") {
        auto dictionary = static_cast<CFDictionaryRef>(value);
        CFIndex count = CFDictionaryGetCount(dictionary);
        std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
        CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
        Json object = Json::Object();
        for (size_t i = 0; i < keys.size(); ++i) {
            CFTypeRef key = keys[i];
            std::string name = CFGetTypeID(key) == CFStringGetTypeID() ? Utf8(static_cast<CFStringRef>(key)) : "?";
            object.set(name, ValueJson(values[i], forText));
        }
        return object;
    }
    return Json();
}

}  // namespace

std::vector<TicketItemReport> ReadTicketItems(PMTicketRef ticket)
{
    std::vector<TicketItemReport> items;
    CFArrayRef keyRef = nullptr;
    if (PMTicketCopyItemKeys(ticket, &keyRef) != noErr) return items;
    CFRef<CFArrayRef> keys(keyRef);
    for (CFIndex i = 0; i < CFArrayGetCount(keys.get()); ++i) {
        auto key = static_cast<CFStringRef>(CFArrayGetValueAtIndex(keys.get(), i));
        CFTypeRef value = nullptr;
        CFStringRef client = nullptr;
        if (PMTicketGetItem(ticket, kPMTopLevel, kPMTopLevel, key, &value) != noErr) continue;
        PMTicketGetClientID(ticket, key, &client);
        TicketItemReport item;
        item.key = Utf8(key);
        item.client = Utf8(client);
        item.type = TypeName(value);
        item.value = ValueJson(value, false);
        item.text = item.type == "string" ? Utf8(static_cast<CFStringRef>(value)) : ValueJson(value, true).text();
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace pdehost
