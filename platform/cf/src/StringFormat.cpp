// CFStringCreateWithFormat: printf conversions in the C locale whatever the user's locale, plus
// %@ (an object's description), %C and %S (UniChar text).
#include "StringObject.h"

#include "CLocale.h"
#include "Encoding.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::cf {

namespace {

// A width or precision of -1 means it was absent; PrintfSpec and Pad both test for >= 0.
struct Spec
{
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char16_t conversion = 0;
};

// The flag characters are kept as written and sent back into the printf spec unchanged.
bool IsFlag(char16_t c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }

// Reads the conversion starting after '%' at i; answers false when the text ends first.
bool ParseSpec(const std::u16string& format, size_t& i, va_list& args, Spec& spec)
{
    // Reading past the end yields 0, which matches no flag, digit or length letter, so every loop
    // stops there.
    auto at = [&](size_t k) -> char16_t { return k < format.size() ? format[k] : 0; };
    while (IsFlag(at(i))) spec.flags.push_back(char(format[i++]));
    if (at(i) == '*') {
        ++i;
        // args is taken by reference, so the '*' argument is consumed from the same list FormatOne
        // later reads the value from.
        spec.width = va_arg(args, int);
        // As in printf, a negative '*' width means left alignment with its absolute value.
        if (spec.width < 0) {
            spec.flags.push_back('-');
            spec.width = -spec.width;
        }
    } else {
        // Width starts at -1 unless a digit follows. The cap at 100000 keeps a long digit run from
        // overflowing int.
        for (spec.width = at(i) >= '0' && at(i) <= '9' ? 0 : -1; at(i) >= '0' && at(i) <= '9'; ++i)
            spec.width = std::min(spec.width * 10 + (format[i] - '0'), 100000);
    }
    if (at(i) == '.') {
        ++i;
        if (at(i) == '*') {
            ++i;
            // A negative '*' precision stays negative and is then treated as absent.
            spec.precision = va_arg(args, int);
        } else {
            for (spec.precision = 0; at(i) >= '0' && at(i) <= '9'; ++i)
                spec.precision = std::min(spec.precision * 10 + (format[i] - '0'), 100000);
        }
    }
    // Length letters are collected as one string and later matched exactly. An unknown mix such as
    // "hl" matches nothing, so the argument is read as a plain int.
    while (at(i) == 'h' || at(i) == 'l' || at(i) == 'q' || at(i) == 'L' || at(i) == 'z' || at(i) == 't' ||
           at(i) == 'j')
        spec.length.push_back(char(format[i++]));
    // The text ended before a conversion letter; FormatText then copies the rest verbatim.
    if (i >= format.size()) return false;
    spec.conversion = format[i++];
    return true;
}

std::string PrintfSpec(const Spec& spec, const char* length, char conversion)
{
    // Rebuilt with the given length modifier. For example, flags "-", width 5 and 'd' become
    // "%-5lld".
    std::string text = "%" + spec.flags;
    if (spec.width >= 0) text += std::to_string(spec.width);
    if (spec.precision >= 0) text += "." + std::to_string(spec.precision);
    return text + length + conversion;
}

template <class T> std::u16string Printf(const std::string& printfSpec, T value)
{
    CLocaleScope cLocale;
    // First pass measures; the second writes into a buffer with room for the terminator, which
    // resize then drops.
    int size = std::snprintf(nullptr, 0, printfSpec.c_str(), value);
    if (size < 0) return {};
    std::string text(size_t(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), printfSpec.c_str(), value);
    text.resize(size_t(size));
    // Each byte is widened to one unit. This relies on C-locale printf output being ASCII.
    return std::u16string(text.begin(), text.end());
}

// Width and the '-' flag for the text conversions.
std::u16string Pad(std::u16string text, const Spec& spec)
{
    // Width counts UTF-16 units. With width 4, "ab" becomes "  ab", or "ab  " with the '-' flag.
    if (spec.width < 0 || text.size() >= size_t(spec.width)) return text;
    std::u16string padding(size_t(spec.width) - text.size(), u' ');
    return spec.flags.find('-') != std::string::npos ? text + padding : padding + text;
}

std::u16string SystemText(const char* bytes, size_t length)
{
    std::u16string text;
    if (!encoding::Decode(CFStringGetSystemEncoding(), reinterpret_cast<const UInt8*>(bytes), length, false, text))
        encoding::Decode(kCFStringEncodingMacRoman, reinterpret_cast<const UInt8*>(bytes), length, false, text);
    return text;
}

std::u16string FormatSigned(const Spec& spec, va_list& args)
{
    long long value;
    // Arguments narrower than int arrive promoted to int, so they are read as int and then
    // narrowed. Every signed value is then widened to long long so one "ll" spec prints them all.
    if (spec.length == "hh") value = static_cast<signed char>(va_arg(args, int));
    else if (spec.length == "h") value = static_cast<short>(va_arg(args, int));
    else if (spec.length == "l") value = va_arg(args, long);
    else if (spec.length == "ll" || spec.length == "q") value = va_arg(args, long long);
    else if (spec.length == "z" || spec.length == "t") value = va_arg(args, ptrdiff_t);
    else if (spec.length == "j") value = va_arg(args, intmax_t);
    else value = va_arg(args, int);
    return Printf(PrintfSpec(spec, "ll", 'd'), value);
}

std::u16string FormatUnsigned(const Spec& spec, va_list& args)
{
    unsigned long long value;
    // Same scheme for unsigned values, all printed through an "ll" spec with the original
    // conversion letter.
    if (spec.length == "hh") value = static_cast<unsigned char>(va_arg(args, unsigned));
    else if (spec.length == "h") value = static_cast<unsigned short>(va_arg(args, unsigned));
    else if (spec.length == "l") value = va_arg(args, unsigned long);
    else if (spec.length == "ll" || spec.length == "q") value = va_arg(args, unsigned long long);
    else if (spec.length == "z" || spec.length == "t") value = va_arg(args, size_t);
    else if (spec.length == "j") value = va_arg(args, uintmax_t);
    else value = va_arg(args, unsigned);
    return Printf(PrintfSpec(spec, "ll", char(spec.conversion)), value);
}

std::u16string FormatOne(const Spec& spec, va_list& args)
{
    switch (spec.conversion) {
    case 'd':
    case 'i':
    case 'D': return FormatSigned(spec, args);
    case 'u':
    case 'o':
    case 'x':
    case 'X': return FormatUnsigned(spec, args);
    case 'U':
    case 'O': {
        Spec lower = spec;
        // Adding 'a' - 'A' turns 'U' and 'O' into 'u' and 'o'.
        lower.conversion = char16_t(spec.conversion + ('a' - 'A'));
        return FormatUnsigned(lower, args);
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (spec.length == "L") return Printf(PrintfSpec(spec, "L", char(spec.conversion)), va_arg(args, long double));
        // Without 'L' the value is read as double, which is what a float argument is promoted to.
        return Printf(PrintfSpec(spec, "", char(spec.conversion)), va_arg(args, double));
    // Flags, width and precision are not sent to printf here; only the width and '-' are applied,
    // by Pad.
    case 'p': return Pad(Printf(std::string("%p"), va_arg(args, void*)), spec);
    case 'c': {
        // The byte is decoded through the system encoding like %s text.
        char byte = char(va_arg(args, int));
        return Pad(SystemText(&byte, 1), spec);
    }
    case 'C': return Pad(std::u16string(1, char16_t(va_arg(args, int))), spec);
    case 's': {
        const char* text = va_arg(args, const char*);
        if (!text) return Pad(u"(null)", spec);
        // strnlen stops at the precision, so only that many bytes are read. The precision counts
        // bytes before decoding.
        size_t length = spec.precision >= 0 ? strnlen(text, size_t(spec.precision)) : std::strlen(text);
        return Pad(SystemText(text, length), spec);
    }
    case 'S': {
        const UniChar* text = va_arg(args, const UniChar*);
        if (!text) return Pad(u"(null)", spec);
        std::u16string chars;
        // Here the precision counts UTF-16 units, and the copy also stops at a 0 unit.
        for (size_t k = 0; text[k] && (spec.precision < 0 || k < size_t(spec.precision)); ++k)
            chars.push_back(text[k]);
        return Pad(chars, spec);
    }
    case '@': {
        const CFObject* object = Object(va_arg(args, CFTypeRef));
        // A NULL object prints "(null)"; otherwise its formatting description is padded.
        return Pad(object ? object->formattingDescription() : u"(null)", spec);
    }
    case 'n': (void)va_arg(args, void*); return {};  // never writes through a pointer
    // A "%%" conversion ignores any width given with it.
    case '%': return u"%";
    // An unknown conversion produces nothing and consumes no argument.
    default: return {};
    }
}

std::u16string FormatText(const std::u16string& format, va_list arguments)
{
    va_list args;
    // ParseSpec and FormatOne advance args, so a copy is used. The caller's list is left for its
    // own va_end.
    va_copy(args, arguments);
    std::u16string out;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        size_t start = i++;
        Spec spec;
        if (!ParseSpec(format, i, args, spec)) {
            // An unfinished conversion is kept as written: "100%" stays "100%".
            out.append(format, start, std::u16string::npos);
            break;
        }
        out += FormatOne(spec, args);
    }
    va_end(args);
    return out;
}

}  // namespace

locale_t CLocale()
{
    // Made once and never freed. If newlocale fails, (locale_t)0 is what every caller gets.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

}  // namespace platform::cf

using namespace platform::cf;

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef, CFStringRef format, va_list arguments)
{
    // Answers NULL unless the format is a string. The format options are ignored.
    if (!As<StringObject>(format)) return nullptr;
    return StringObject::Create(FormatText(TextOf(format), arguments));
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions, CFStringRef format, ...)
{
    va_list args;
    va_start(args, format);
    CFStringRef result = CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, args);
    va_end(args);
    return result;
}

void CFStringAppendFormatAndArguments(CFMutableStringRef theString, CFDictionaryRef, CFStringRef format,
                                      va_list arguments)
{
    StringObject* object = MutableString(theString, "CFStringAppendFormat");
    if (!object) return;
    // The text is formatted before mutableChars is taken, so a format or %@ argument that is this
    // string itself is read before it changes.
    std::u16string text = FormatText(TextOf(format), arguments);
    object->mutableChars() += text;
}

void CFStringAppendFormat(CFMutableStringRef theString, CFDictionaryRef formatOptions, CFStringRef format, ...)
{
    va_list args;
    va_start(args, format);
    CFStringAppendFormatAndArguments(theString, formatOptions, format, args);
    va_end(args);
}
