// Text Encoding Conversion Manager: converters between two text encodings, on the codecs of the
// CoreFoundation subset (so both convert alike).
#pragma once

#include <CoreServices/TextCommon.h>

typedef struct OpaqueTECObjectRef* TECObjectRef;

enum : OSStatus {
    kTECNoConversionPathErr = -8749,
    kTECPartialCharErr = -8753,
    kTECUnmappableElementErr = -8754,
    kTECOutputBufferFullStatus = -8785,
};

extern "C" {

// kTECNoConversionPathErr (converter NULL) for an encoding that can't be converted.
OSStatus TECCreateConverter(TECObjectRef* newConverter, TextEncoding inputEncoding, TextEncoding outputEncoding);
OSStatus TECDisposeConverter(TECObjectRef converter);
// Forgets a partial character and any shift state kept from earlier input.
OSStatus TECClearConverterContextInfo(TECObjectRef converter);

// Converts as much as fits. A character split at the end of the input is kept for the next
// call (its bytes count as read). kTECOutputBufferFullStatus when the output filled up before
// the input was used (the lengths say how far it got); kTextMalformedInputErr for bytes that
// are not text in the input encoding, kTECUnmappableElementErr for a character that has no
// form in the output encoding.
OSStatus TECConvertText(TECObjectRef converter, ConstTextPtr inputBuffer, ByteCount inputBufferLength,
                        ByteCount* actualInputLength, TextPtr outputBuffer, ByteCount outputBufferLength,
                        ByteCount* actualOutputLength);
// Writes what the converter still holds; kTECPartialCharErr for a character that never ended.
OSStatus TECFlushText(TECObjectRef converter, TextPtr outputBuffer, ByteCount outputBufferLength,
                      ByteCount* actualOutputLength);
}
