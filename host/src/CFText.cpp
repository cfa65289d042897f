#include "CFText.h"

#include <vector>

namespace pdehost {

std::string Utf8(CFStringRef string)
{
    if (!string) return {};
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(static_cast<size_t>(size), '\0');
    if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return {};
    return buffer.data();
}

CFRef<CFStringRef> MakeString(const std::string& text)
{
    return CFRef<CFStringRef>(CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                                      CFIndex(text.size()), kCFStringEncodingUTF8, false));
}

std::string TypeName(CFTypeRef value)
{
    CFTypeID type = value ? CFGetTypeID(value) : 0;
    if (!value) return "other";
    if (type == CFNumberGetTypeID())
        return CFNumberIsFloatType(static_cast<CFNumberRef>(value)) ? "real" : "integer";
    if (type == CFBooleanGetTypeID()) return "boolean";
    if (type == CFStringGetTypeID()) return "string";
    if (type == CFDataGetTypeID()) return "data";
    if (type == CFArrayGetTypeID()) return "array";
    if (type == CFDictionaryGetTypeID()) return "dictionary";
    return "other";
}

}  // namespace pdehost
