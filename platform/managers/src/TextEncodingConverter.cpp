// Converters run one character at a time through UTF-16 on the CoreFoundation subset's codecs,
// which is what lets a full output buffer stop exactly between characters and a character split
// across calls wait for its rest.
#include <CoreServices/TextEncodingConverter.h>

#include "../../cf/src/Encoding.h"

#include <cstring>
#include <new>
#include <string>

namespace encoding = platform::cf::encoding;

namespace {

// The CFString encoding of a text encoding (the values agree on the base; Unicode goes by its
// format), or kCFStringEncodingInvalidId.
CFStringEncoding ToCFEncoding(TextEncoding textEncoding)
{
    const TextEncodingBase base = GetTextEncodingBase(textEncoding);
    // A non-Unicode base is used directly as the CFString encoding value.
    CFStringEncoding result = base;
    if (base == kTextEncodingUnicodeDefault) {
        switch (GetTextEncodingFormat(textEncoding)) {
        case kUnicode16BitFormat: result = kCFStringEncodingUnicode; break;
        case kUnicodeUTF8Format: result = kCFStringEncodingUTF8; break;
        case kUnicode32BitFormat: result = kCFStringEncodingUTF32; break;
        default: return kCFStringEncodingInvalidId;
        }
    }
    // An encoding the codecs cannot handle makes TECCreateConverter fail with
    // kTECNoConversionPathErr.
    return encoding::IsAvailable(result) ? result : kCFStringEncodingInvalidId;
}

// The length of the character that starts at bytes[0], from its first byte or unit.
size_t CharacterLength(CFStringEncoding cfEncoding, const UInt8* bytes, size_t available)
{
    switch (cfEncoding) {
    case kCFStringEncodingUTF8: {
        // A byte that starts no sequence counts as one, which then fails to decode.
        const UInt8 lead = bytes[0];
        // For example, lead 0xE3 gives 3 and 0xC3 gives 2; 0xC0, 0xC1 and 0xF5 and above give 1.
        return lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    }
    case kCFStringEncodingUnicode: {
        // Asking for 2 when only 1 byte is left makes the caller treat the character as
        // incomplete.
        if (available < 2)
            return 2;
        UInt16 unit;
        std::memcpy(&unit, bytes, 2);
        // The unit is read in native byte order; a high surrogate means a surrogate pair of 4
        // bytes.
        return unit >= 0xD800 && unit <= 0xDBFF ? 4 : 2;
    }
    case kCFStringEncodingUTF32: return 4;
    case kCFStringEncodingShiftJIS: {
        const UInt8 lead = bytes[0];
        // These Shift-JIS lead bytes start two-byte characters; everything else is one byte.
        return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    }
    // Other encodings are treated as one byte per character.
    default: return 1;
    }
}

}  // namespace

struct OpaqueTECObjectRef
{
    CFStringEncoding input;
    CFStringEncoding output;
    // Kept between TECConvertText calls and prefixed to the next input; cleared by
    // TECClearConverterContextInfo and TECFlushText.
    std::string pending;  // the first bytes of a character whose rest has not come yet
};

extern "C" {

OSStatus TECCreateConverter(TECObjectRef* newConverter, TextEncoding inputEncoding, TextEncoding outputEncoding)
{
    if (!newConverter)
        return paramErr;
    *newConverter = nullptr;
    const CFStringEncoding input = ToCFEncoding(inputEncoding);
    const CFStringEncoding output = ToCFEncoding(outputEncoding);
    if (input == kCFStringEncodingInvalidId || output == kCFStringEncodingInvalidId)
        return kTECNoConversionPathErr;
    *newConverter = new (std::nothrow) OpaqueTECObjectRef{input, output, {}};
    return *newConverter ? noErr : memFullErr;
}

OSStatus TECDisposeConverter(TECObjectRef converter)
{
    if (!converter)
        return paramErr;
    delete converter;
    return noErr;
}

OSStatus TECClearConverterContextInfo(TECObjectRef converter)
{
    if (!converter)
        return paramErr;
    converter->pending.clear();
    return noErr;
}

OSStatus TECConvertText(TECObjectRef converter, ConstTextPtr inputBuffer, ByteCount inputBufferLength,
                        ByteCount* actualInputLength, TextPtr outputBuffer, ByteCount outputBufferLength,
                        ByteCount* actualOutputLength)
{
    if (actualInputLength)
        *actualInputLength = 0;
    if (actualOutputLength)
        *actualOutputLength = 0;
    if (!converter || (!inputBuffer && inputBufferLength) || (!outputBuffer && outputBufferLength))
        return paramErr;

    std::string text;
    try {
        // Pending bytes come first, so the character-by-character walk runs over the saved prefix
        // plus the new input.
        text = converter->pending;
        text.append(reinterpret_cast<const char*>(inputBuffer), inputBufferLength);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    const auto* bytes = reinterpret_cast<const UInt8*>(text.data());
    const size_t pendingLength = converter->pending.size();
    size_t at = 0;
    ByteCount written = 0;
    OSStatus status = noErr;
    bool incomplete = false;
    std::u16string character;
    std::string converted;
    while (at < text.size()) {
        const size_t length = CharacterLength(converter->input, bytes + at, text.size() - at);
        // A character running past the end is not an error; its bytes are saved for the next call.
        if (length > text.size() - at) {
            incomplete = true;
            break;
        }
        if (!encoding::Decode(converter->input, bytes + at, length, false, character)) {
            status = kTextMalformedInputErr;
            break;
        }
        if (!encoding::EncodeAll(converter->output, character, converted)) {
            status = kTECUnmappableElementErr;
            break;
        }
        // Writes only whole characters: the loop stops before a character that does not fit, so
        // the output always ends on a character boundary.
        if (converted.size() > outputBufferLength - written) {
            status = kTECOutputBufferFullStatus;
            break;
        }
        std::memcpy(outputBuffer + written, converted.data(), converted.size());
        written += converted.size();
        at += length;
    }

    ByteCount consumed;
    if (incomplete) {
        // The tail is kept internally, so all input counts as consumed even though its last bytes
        // produced no output yet.
        converter->pending = text.substr(at);
        consumed = inputBufferLength;
    } else {
        converter->pending = at < pendingLength ? text.substr(at, pendingLength - at) : std::string();
        // Only bytes beyond the old pending prefix count as this call's input. With pending "\xE3"
        // and input "\x81\x82A", at reaches 4, so 3 is consumed; if the output filled before the
        // first character, at = 0 keeps "\xE3" pending and 0 is consumed.
        consumed = at > pendingLength ? at - pendingLength : 0;
    }
    if (actualInputLength)
        *actualInputLength = consumed;
    if (actualOutputLength)
        *actualOutputLength = written;
    return status;
}

OSStatus TECFlushText(TECObjectRef converter, TextPtr, ByteCount, ByteCount* actualOutputLength)
{
    if (actualOutputLength)
        *actualOutputLength = 0;
    if (!converter)
        return paramErr;
    // Pending bytes are dropped rather than written, and the output buffer is never touched.
    const bool partial = !converter->pending.empty();
    converter->pending.clear();
    return partial ? OSStatus(kTECPartialCharErr) : OSStatus(noErr);
}
}
