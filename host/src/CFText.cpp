/*
 * Converts between UTF-8 bytes and CoreFoundation strings, names the property-list type of a
 * value, checks UTF-8, and turns bytes into escaped, terminal-ready, quoted or Base64 text.
 * Utf8SequenceLength is the one UTF-8 decoder here: IsUtf8, TerminalText and Quoted all step
 * through text with it, and TerminalText passes whatever it rejects to EscapedText. No function
 * keeps state between calls.
 */
#include "CFText.h"

#include <Platform/StringPieces.h>

#include <algorithm>
#include <cstdio>

namespace pdehost {

std::string Utf8(CFStringRef string)
{
    std::string text;
    platform::cf::StringBytes(string, kCFStringEncodingUTF8, 0, text);
    return text;
}

bool Utf8Pieces(CFStringRef string, const std::function<void(const char* bytes, size_t size)>& take)
{
    return platform::cf::StringBytesInPieces(string, kCFStringEncodingUTF8, 0, take);
}

CFRef<CFStringRef> MakeString(const std::string& text)
{
    return CFRef<CFStringRef>(CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                                      CFIndex(text.size()), kCFStringEncodingUTF8, false));
}

std::string TypeName(CFTypeRef value)
{
    // CFGetTypeID is called only for a non-null value, and a null value is answered "other" on the
    // next line before any type comparison.
    CFTypeID type = value ? CFGetTypeID(value) : 0;
    if (!value) return "other";
    // A CFNumber stored as a float or double answers "real"; one stored as an integer type, such
    // as SInt32, answers "integer".
    if (type == CFNumberGetTypeID())
        return CFNumberIsFloatType(static_cast<CFNumberRef>(value)) ? "real" : "integer";
    if (type == CFBooleanGetTypeID()) return "boolean";
    if (type == CFStringGetTypeID()) return "string";
    if (type == CFDataGetTypeID()) return "data";
    if (type == CFArrayGetTypeID()) return "array";
    if (type == CFDictionaryGetTypeID()) return "dictionary";
    return "other";
}

size_t Utf8SequenceLength(std::string_view text, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4.
    // A continuation byte (10xxxxxx) or 0xF8 and above gives 0. Example: 0xE2 >> 4 is 14, so its
    // length is 3.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the text is invalid, so nothing is read past text.size().
    if (length == 0 || i + length > text.size()) return 0;
    unsigned long code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < length; ++k) {
        // Each following byte must be 10xxxxxx and adds six bits. Example: E2 82 AC gives 2, then
        // (2 << 6) | 2 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum per length rejects overlong forms: for example, C0 80 decodes to 0, which is
    // below 0x80. Values above U+10FFFF and the UTF-16 surrogates D800 to DFFF are rejected too.
    static const unsigned long kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsUtf8(const std::string& text)
{
    // Empty text counts as valid UTF-8.
    for (size_t i = 0; i < text.size();) {
        size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string EscapedText(const std::string& bytes)
{
    std::string out;
    // Each byte is iterated as unsigned char, so bytes of 0x80 and above print as \x80 to \xFF
    // rather than as negative values.
    for (unsigned char c : bytes) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else {
            // "\xFF" is four characters, plus the terminator, which fits in five.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out;
}

std::string TerminalText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t length = Utf8SequenceLength(text, i);
        unsigned char first = static_cast<unsigned char>(text[i]);
        // C1 controls are U+0080 to U+009F: 0xC2 0x80 to 0xC2 0x9F.
        bool control = length == 1 ? first < 0x20 || first == 0x7F
                                   : length == 2 && first == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // An invalid byte is escaped on its own and the scan resumes at the very next byte, so a
        // valid sequence just after it is kept. A control sequence is escaped whole: U+0085
        // becomes \xC2\x85.
        if (length == 0 || control) {
            out += EscapedText(text.substr(i, std::max<size_t>(length, 1)));
            i += std::max<size_t>(length, 1);
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string Quoted(const std::string& text)
{
    constexpr size_t kMostCharacters = 80;
    size_t end = 0;
    // Each valid sequence counts as one character, and so does each invalid byte. Example: 81
    // ASCII bytes stop at end 80, and "..." follows.
    for (size_t characters = 0; end < text.size() && characters < kMostCharacters; ++characters)
        end += std::max<size_t>(Utf8SequenceLength(text, end), 1);
    return "\"" + text.substr(0, end) + (end < text.size() ? "...\"" : "\"");
}

std::string Base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Full three-byte groups become four characters each. Example: "Man" gives 0x4D616E, which is
    // "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    // A tail of one byte gives two characters and "=="; a tail of two bytes gives three characters
    // and "=". For example, "Ma" becomes "TWE=".
    if (i + 1 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace pdehost
