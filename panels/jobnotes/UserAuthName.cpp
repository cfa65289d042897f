/*
 * Helpers for the user name of an authentication token. They cover a separator rule on slashes,
 * the login name from Core Services, and two conversions into UTF-8: one from the application text
 * encoding through a Text Encoding Converter, and one from a CFString.
 */
#include "UserAuthName.h"

#include <CoreServices/TextEncodingConverter.h>
#include <CoreServices/UserName.h>

#include <vector>

std::string ApplySeparatorRule(const std::string& text)
{
    // Only the first slash followed by ':' or '/' decides the result. For example, "x/y/:z" passes
    // the slash before 'y', then returns "x/y" + "/" + "/:z", which is "x/y//:z".
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '/') continue;
        if (text[i + 1] == ':') return text.substr(0, i) + "/" + text.substr(i);
        if (text[i + 1] == '/') break;
    }
    return text;
}

CFStringRef CopyLoginUserName() { return CSCopyUserName(false); }

std::string AppTextToUTF8(const std::string& text)
{
    if (text.empty()) return {};
    TECObjectRef converter = nullptr;
    TextEncoding utf8 = CreateTextEncoding(kTextEncodingUnicodeDefault, kUnicodeCanonicalCompVariant, kUnicodeUTF8Format);
    if (TECCreateConverter(&converter, GetApplicationTextEncoding(), utf8) != noErr || !converter) return {};
    // A byte of a single-byte encoding needs at most four bytes of UTF-8.
    std::vector<UInt8> out(4 * text.size() + 4);
    ByteCount read = 0, written = 0, flushed = 0;
    OSStatus status = TECConvertText(converter, reinterpret_cast<ConstTextPtr>(text.data()), text.size(), &read,
                                     out.data(), out.size(), &written);
    // The flush writes out any output the converter still holds after the last input byte, and the
    // returned string's length counts both parts.
    if (status == noErr) status = TECFlushText(converter, out.data() + written, out.size() - written, &flushed);
    TECDisposeConverter(converter);
    // If any input is left unread, the output buffer was too small or the conversion stopped, and
    // an empty string is returned rather than a part of the text.
    if (status != noErr || read != text.size()) return {};
    return std::string(reinterpret_cast<const char*>(out.data()), written + flushed);
}

std::string CFStringToUTF8(CFStringRef string)
{
    if (!string) return {};
    // One byte more than the encoded maximum leaves room for the terminator that
    // CFStringGetCString writes.
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(size_t(size), '\0');
    if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return {};
    return std::string(buffer.data());
}
