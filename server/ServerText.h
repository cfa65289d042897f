// Reading what a print server answers within bounds: texts copied into fixed buffers, integers,
// CFStrings made from the frameworks' texts.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <cstddef>

namespace servertext {

// Copies at most size - 1 bytes of text (null reads as empty) and terminates. Server texts that
// reach fixed buffers are Mac Roman, one byte a character, so the cut falls between characters.
void CopyCut(char* into, size_t size, const char* text);

// The leading decimal integer of the text as strtol reads it (blanks, sign, digits), clamped to
// 32 bits; 0 for null or a text without one.
SInt32 ReadInt(const char* text);

// The decimal integer the whole text is (blanks before it, a sign, digits and nothing after them),
// clamped to 32 bits, into value; false (value 0) for null, an empty text or any other text, such
// as "abc", "0x4" or "4 trays".
bool ReadWholeInt(const char* text, SInt32& value);

// A new CFString of the text in that encoding (the caller releases it); null for null or a text
// that does not decode.
CFStringRef NewString(const char* text, CFStringEncoding encoding);

// The same in the application's text encoding.
CFStringRef NewApplicationString(const char* text);

// The encoding that an encoding name of the frameworks ("UTF-8", "MacRoman", "ISOLatin1", "ASCII",
// "ShiftJIS") stands for; kCFStringEncodingInvalidId for null or any other name.
CFStringEncoding EncodingNamed(const char* name);

} // namespace servertext
