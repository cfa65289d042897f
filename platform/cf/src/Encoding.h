// Conversion between UTF-16 text and the byte encodings of CFString: tables for the single-byte
// encodings (built from iconv once), code for the Unicode forms, iconv for Shift-JIS (CP932).
#pragma once

#include <CoreFoundation/CFString.h>

#include <string>

namespace platform::cf::encoding {

bool IsAvailable(CFStringEncoding encoding);

// Decodes bytes into out; false when they are not valid text in the encoding. external: a
// Unicode byte-order mark is read (and without one UTF-16/32 is big-endian); a UTF-8 one is
// dropped. Otherwise Unicode without a mark is in host order.
bool Decode(CFStringEncoding encoding, const UInt8* bytes, size_t length, bool external, std::u16string& out);

// Encodes characters [0, count) into out and answers how many UTF-16 units were converted. A
// character the encoding can't represent becomes lossByte, or ends the conversion when lossByte
// is 0; a character whose bytes would pass maxBytes ends it too. external: Unicode output starts
// with a byte-order mark in host order.
size_t Encode(CFStringEncoding encoding, const char16_t* chars, size_t count, UInt8 lossByte, bool external,
              size_t maxBytes, std::string& out);

// All or nothing: false when any character can't be represented.
bool EncodeAll(CFStringEncoding encoding, const std::u16string& text, std::string& out);

// The most bytes one UTF-16 unit can need.
size_t MaxBytesPerUnit(CFStringEncoding encoding);

// UTF-8 <-> UTF-16 for texts known to be valid (CFSTR texts, descriptions, paths): invalid
// sequences are read as MacRoman bytes, unpaired surrogates written as U+FFFD.
std::u16string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u16string& text);

}  // namespace platform::cf::encoding
