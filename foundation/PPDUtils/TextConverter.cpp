/*
 * Converts PPD translation strings. DehexBufferFill first decodes the text's <hex> substrings into
 * bytes. The bytes then go either into a CFString (ConvertToCFString), or through a Text Encoding
 * Conversion Manager converter into a growing handle and back into the caller's buffer (Convert,
 * via ppdStringConvert, convertText and resetOutputHandle). The source encoding comes from a PPD's
 * *LanguageEncoding name or is given directly. mConverter is built in Create, and mValid records
 * whether that worked. Convert may switch the source to Mac Roman and rebuild mConverter, and
 * ConvertToCFString keeps a second converter to UTF-16 across calls.
 */
#include "PPDUtils/TextConverter.h"

#include "Diagnostics.h"

#include <CoreServices/MacMemory.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Language versions whose PPD strings keep their declared encoding even with bytes above 0x7F.
const char* const kHexLanguageExceptions[] = {
    "Japanese", "ChineseTrad", "ChineseSimp", "Chinese",  "Korean",    "Czech",    "Russian", "Bulg",     "Estonian",
    "Greek",    "Hungarian",   "Latvian",     "Lithuanian", "Polish", "Romanian", "Slovak",  "Slovenian",
};

// This is an exact, case-sensitive match against the table. An empty version, which the
// two-encoding constructor leaves, matches nothing.
bool IsHexLanguageException(const std::string& languageVersion)
{
    for (const char* name : kHexLanguageExceptions)
        if (languageVersion == name)
            return true;
    return false;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// This is the fallback that lets every conversion path hand the caller a CFString to release.
CFStringRef EmptyString()
{
    return CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingASCII);
}

}  // namespace

TextConverter::TextConverter(const char* languageEncoding, const char* languageVersion,
                             const TextEncoding& destination)
    : mSourceEncoding(LanguageStringToEncoding(languageEncoding)), mDestinationEncoding(kTextEncodingUnknown),
      mConverter(nullptr), mStatus(noErr), mValid(false), mToUnicodeConverter(nullptr), mToUnicodeEncoding(0),
      mLanguageVersion(languageVersion ? languageVersion : "")
{
    // An unknown or absent *LanguageEncoding leaves no converter. mValid stays false while mStatus
    // stays noErr, so Convert then returns noErr without touching the text.
    if (mSourceEncoding == kTextEncodingUnknown)
        return;
    mDestinationEncoding = destination;
    // GetCurrentEncoding answers unknown when the system script can't be mapped, which also leaves
    // the object without a converter.
    if (mDestinationEncoding == kTextEncodingUnknown)
        return;
    Create();
}

TextConverter::TextConverter(const TextEncoding& source, const TextEncoding& destination)
    : mSourceEncoding(source), mDestinationEncoding(destination), mConverter(nullptr), mStatus(noErr), mValid(false),
      mToUnicodeConverter(nullptr), mToUnicodeEncoding(0)
{
    Create();
}

TextConverter::~TextConverter()
{
    DisposeConverter(mConverter);
    DisposeConverter(mToUnicodeConverter);
}

void TextConverter::DisposeConverter(TECObjectRef& converter)
{
    // The pointer is nulled either way, so the destructor and a later Create never see a stale
    // converter.
    if (converter && TECClearConverterContextInfo(converter) == noErr)
        TECDisposeConverter(converter);
    converter = nullptr;
}

OSStatus TextConverter::Create()
{
    mStatus = TECCreateConverter(&mConverter, mSourceEncoding, mDestinationEncoding);
    // mStatus keeps any failure for Status() and for Convert, which returns it unchanged while the
    // converter is invalid.
    mValid = mStatus == noErr;
    return mStatus;
}

TextEncoding TextConverter::GetCurrentEncoding()
{
    TextEncoding encoding = kTextEncodingUnknown;
    if (UpgradeScriptInfoToTextEncoding(smSystemScript, kTextLanguageDontCare, kTextRegionDontCare, nullptr,
                                        &encoding) != noErr)
        return kTextEncodingUnknown;
    return encoding;
}

TextEncoding TextConverter::LanguageStringToEncoding(const char* name)
{
    static const struct
    {
        const char* name;
        TextEncoding encoding;
    } kEncodings[] = {
        {"ISOLatin1", kTextEncodingISOLatin1},  {"ISOLatin2", kTextEncodingISOLatin2},
        {"ISOLatin5", kTextEncodingISOLatin5},  {"JIS83-RKSJ", kTextEncodingShiftJIS},
        {"MacStandard", kTextEncodingMacRoman}, {"WindowsANSI", kTextEncodingWindowsLatin1},
    };
    if (!name)
        return kTextEncodingUnknown;
    for (const auto& entry : kEncodings)
        if (std::strcmp(name, entry.name) == 0)
            return entry.encoding;
    // UTF-8 is not in the table. It maps to whatever CFString reports as the closest Mac encoding
    // for it.
    if (std::strcmp(name, "UTF-8") == 0) {
        const TextEncoding encoding = CFStringGetMostCompatibleMacStringEncoding(
            CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant, kUnicodeUTF8Format));
        std::printf("CFStringGetMostCompatibleMacStringEncoding theEncoding = %x (%d)\n", encoding, int(encoding));
        return encoding;
    }
    // Null and unrecognized names both give kTextEncodingUnknown, which the language constructor
    // treats as having no converter.
    return kTextEncodingUnknown;
}

CFStringRef TextConverter::ConvertToCFString(const char* text, long)
{
    if (!text)
        return EmptyString();
    const size_t size = std::strlen(text) + 1;
    // Most texts hold no hexadecimal substring: those are taken as they are, without a copy.
    std::unique_ptr<char[]> decoded;
    CFIndex length = CFIndex(size) - 1;
    // Only text containing '<' can hold a hexadecimal substring. The decoded copy is never longer
    // than the text, so a buffer of the text's size is enough. A malformed substring still yields
    // the text copied as it stands, so the status is not checked here.
    if (std::memchr(text, '<', size - 1)) {
        decoded.reset(new (std::nothrow) char[size]);
        if (!decoded)
            return CFStringCreateWithCString(kCFAllocatorDefault, "Out Of Memory", kCFStringEncodingASCII);
        OSStatus status = noErr;
        // DehexBufferFill counts the terminator, so one less is the byte length passed on.
        length = CFIndex(DehexBufferFill(text, decoded.get(), status)) - 1;
    }
    const auto* bytes = reinterpret_cast<const UInt8*>(decoded ? decoded.get() : text);

    CFStringRef result = nullptr;
    switch (mSourceEncoding) {
    // For these three encodings, the TextEncoding value itself is passed to CFString as its
    // encoding.
    case kTextEncodingMacRoman:
    case kTextEncodingISOLatin1:
    case kTextEncodingWindowsLatin1:
        result = CFStringCreateWithBytes(kCFAllocatorDefault, bytes, length, mSourceEncoding, false);
        break;
    case kTextEncodingISOLatin2:
    case kTextEncodingISOLatin5:
    case kTextEncodingShiftJIS: {
        // The UTF-16 converter is made on first use. It is remade only when the source encoding
        // differs from the one it was made for, so repeated calls reuse it.
        if (!mToUnicodeConverter || mToUnicodeEncoding != mSourceEncoding) {
            DisposeConverter(mToUnicodeConverter);
            TECCreateConverter(&mToUnicodeConverter, mSourceEncoding,
                               CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant,
                                                  kUnicode16BitFormat));
            QAL_ASSERT(mToUnicodeConverter != NULL);
            mToUnicodeEncoding = mSourceEncoding;
        }
        // The buffer holds length * 2 + 1 UniChars, which is 4 * length + 2 bytes. TEC reports
        // bytes, so the character count is written plus flushed, halved.
        std::vector<UniChar> characters(size_t(length) * 2 + 1);
        ByteCount read = 0, written = 0, flushed = 0;
        const ByteCount room = characters.size() * sizeof(UniChar);
        auto* out = reinterpret_cast<TextPtr>(characters.data());
        // Clearing the context first keeps state left from a previous string from carrying into
        // this one.
        TECClearConverterContextInfo(mToUnicodeConverter);
        if (TECConvertText(mToUnicodeConverter, bytes, ByteCount(length), &read, out, room, &written) == noErr &&
            TECFlushText(mToUnicodeConverter, out + written, room - written, &flushed) == noErr)
            result = CFStringCreateWithCharacters(kCFAllocatorDefault, characters.data(),
                                                  CFIndex((written + flushed) / sizeof(UniChar)));
        break;
    }
    // Every other source encoding, unknown included, is read as UTF-8.
    default:
        result = CFStringCreateWithBytes(kCFAllocatorDefault, bytes, length, kCFStringEncodingUTF8, false);
        break;
    }
    // A failed creation or a failed TEC conversion gives an empty string rather than null.
    return result ? result : EmptyString();
}

void TextConverter::CFStringToCstring(CFStringRef string, char* buffer, long size)
{
    if (!buffer || size <= 0)
        return;
    // A null string, or one the system encoding can't hold, falls through to the error text.
    if (string && CFStringGetCString(string, buffer, size, CFStringGetSystemEncoding()))
        return;
    static const char kTranslationError[] = "Translation Error";
    // The error text is cut to fit: a size of 6 writes "Trans" and the terminator.
    const size_t length = std::min(sizeof kTranslationError - 1, size_t(size - 1));
    std::memcpy(buffer, kTranslationError, length);
    buffer[length] = '\0';
}

OSStatus TextConverter::Convert(char* text, long bufferSize)
{
    if (!mValid)
        return mStatus;
    if (!text || bufferSize < 1)
        return paramErr;
    // The text need not be terminated inside the buffer, because strnlen stops at bufferSize.
    const size_t length = strnlen(text, size_t(bufferSize));
    // Outside the listed languages, a declared encoding other than Mac Roman is not kept once any
    // byte is 0x80 or above. The source becomes Mac Roman and mConverter is rebuilt, and the
    // change lasts for later calls on the same object.
    if (!IsHexLanguageException(mLanguageVersion) && mSourceEncoding != kTextEncodingMacRoman) {
        for (size_t i = 0; i < length; ++i)
            if (UInt8(text[i]) >= 0x80) {
                DisposeConverter(mConverter);
                mSourceEncoding = kTextEncodingMacRoman;
                if (Create() != noErr)
                    return mStatus;
                break;
            }
    }
    // This starts with three bytes of room per input byte. convertText grows the handle further
    // whenever the output fills it.
    Handle output = NewHandle(Size(length * 3));
    if (!output)
        return memFullErr;
    long outLength = 0;
    const OSStatus status = ppdStringConvert(text, output, &outLength);
    if (status == noErr) {
        // Longer output is cut to bufferSize - 1 bytes. On failure the text is left as it was.
        const size_t copied = std::min(size_t(outLength), size_t(bufferSize - 1));
        std::memcpy(text, *output, copied);
        text[copied] = '\0';
    }
    DisposeHandle(output);
    return status;
}

// For example, "a<41 42>b" gives "aABb" and answers 5, since blanks inside the brackets are
// skipped; "<>" adds nothing. status is written only for a malformed substring, so callers set it
// to noErr first.
long TextConverter::DehexBufferFill(const char* text, char* out, OSStatus& status)
{
    const char* p = text;
    char* o = out;
    while (*p) {
        if (*p != '<') {
            *o++ = *p++;
            continue;
        }
        // Decoding writes behind the reading position (two digits and the brackets give one
        // byte), so a malformed substring can roll back and copy the rest as it stands.
        char* const start = o;
        const char* q = p + 1;
        bool closed = false;
        for (;;) {
            const char high = nextHexChar(&q);
            if (high == '>') {
                closed = true;
                break;
            }
            // An odd digit count also ends here: in "<414>", the '>' is read where a low digit
            // should be.
            if (!IsHexDigit(high))
                break;
            const char low = nextHexChar(&q);
            if (!IsHexDigit(low))
                break;
            *o++ = char(toShort(high) << 4 | toShort(low));
        }
        // For example, with "x<4G", start sits just after 'x'. "<4G" and its terminator are moved
        // there, and the answer is 1 + 4 = 5.
        if (!closed) {
            status = kTextConverterMalformedHex;
            const size_t rest = std::strlen(p) + 1;
            std::memmove(start, p, rest);
            return long(start - out) + long(rest);
        }
        p = q;
    }
    *o = '\0';
    return long(o - out) + 1;
}

char TextConverter::nextHexChar(const char** p)
{
    // At the end of the text the position is not advanced, so later calls keep returning '\0'.
    // That is neither a digit nor '>', so decoding stops as malformed.
    while (**p == ' ' || **p == '\t' || **p == '\n' || **p == '\r')
        ++*p;
    const char c = **p;
    if (c)
        ++*p;
    return c;
}

short TextConverter::toShort(char c)
{
    if (c >= '0' && c <= '9')
        return short(c - '0');
    if (c >= 'A' && c <= 'F')
        return short(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return short(c - 'a' + 10);
    return 0;
}

OSStatus TextConverter::ppdStringConvert(const char* text, Handle outHandle, long* outLength)
{
    *outLength = 0;
    // An empty text is refused with the same status as a malformed one.
    if (!text || !*text)
        return kTextConverterMalformedHex;
    Handle decoded = NewHandle(Size(std::strlen(text) + 1));
    if (!decoded)
        return memFullErr;
    OSStatus status = noErr;
    // The decoded handle is the text's length plus one, which DehexBufferFill never exceeds. A
    // malformed substring skips conversion and returns its status with outLength 0.
    const long totalLength = DehexBufferFill(text, *decoded, status);
    const long inTextLen = long(std::strlen(text));
    QAL_ASSERT(totalLength <= (inTextLen + 1));
    if (status == noErr) {
        SetHandleSize(decoded, totalLength);
        const ByteCount inputLength = ByteCount(totalLength - 1);  // the text without its terminator
        if (mConverter) {
            ByteCount read = 0, written = 0;
            status = convertText(mConverter, *decoded, inputLength, outHandle, &read, &written);
            *outLength = long(written);
        } else {
            // Without a converter, the decoded bytes are copied as they are.
            SetHandleSize(outHandle, Size(inputLength));
            status = MemError();
            if (status == noErr) {
                std::memcpy(*outHandle, *decoded, inputLength);
                *outLength = long(inputLength);
            }
        }
    }
    DisposeHandle(decoded);
    return status;
}

OSStatus TextConverter::convertText(TECObjectRef converter, const char* input, ByteCount inputLength,
                                    Handle outputHandle, ByteCount* read, ByteCount* written)
{
    *read = 0;
    *written = 0;
    // Growth is by the handle's own starting size. A handle from Convert of length * 3 bytes grows
    // by that much each time, and a smaller one is first raised to 32 and grows by 32.
    if (GetHandleSize(outputHandle) < 32) {
        SetHandleSize(outputHandle, 32);
        if (MemError() != noErr)
            return memFullErr;
    }
    const unsigned long growBy = (unsigned long)GetHandleSize(outputHandle);
    char* writeAt = *outputHandle;
    // Room is recomputed from the handle each time because growing it can move the block.
    const auto room = [&] { return ByteCount(GetHandleSize(outputHandle) - (writeAt - *outputHandle)); };

    const auto* at = reinterpret_cast<ConstTextPtr>(input);
    ByteCount left = inputLength;
    while (left > 0) {
        ByteCount used = 0, produced = 0;
        OSStatus status = TECConvertText(converter, at, left, &used, reinterpret_cast<TextPtr>(writeAt), room(), &produced);
        at += used;
        left -= used;
        writeAt += produced;
        *read += used;
        *written += produced;
        // A full output is not an error. The handle grows, and the loop goes on converting from
        // where TEC stopped.
        if (status == kTECOutputBufferFullStatus)
            status = resetOutputHandle(outputHandle, &writeAt, growBy);
        if (status != noErr)
            return status;
    }
    // Flushing can also fill the output, so it repeats after each growth until TEC reports
    // anything other than a full buffer. That status, noErr included, is the answer.
    for (;;) {
        ByteCount produced = 0;
        OSStatus status = TECFlushText(converter, reinterpret_cast<TextPtr>(writeAt), room(), &produced);
        writeAt += produced;
        *written += produced;
        if (status != kTECOutputBufferFullStatus)
            return status;
        if ((status = resetOutputHandle(outputHandle, &writeAt, growBy)) != noErr)
            return status;
    }
}

OSStatus TextConverter::resetOutputHandle(Handle handle, char** writePointer, unsigned long growBy)
{
    // The write position is kept as an offset because resizing a handle may move its block, which
    // leaves the old address invalid.
    const ptrdiff_t offset = *writePointer - *handle;
    SetHandleSize(handle, GetHandleSize(handle) + Size(growBy));
    if (MemError() != noErr)
        return memFullErr;
    *writePointer = *handle + offset;
    return noErr;
}
