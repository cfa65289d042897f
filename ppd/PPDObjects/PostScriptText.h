// Makes outside text safe to place into PostScript: inside a string literal, or on a comment line.
#pragma once

#include <cstddef>
#include <string>

// The bytes escaped for use inside a PostScript string literal "( ... )": backslash and both
// parentheses get a backslash, control bytes (0x00-0x1F, 0x7F) become three-digit octal escapes.
// Bytes from 0x80 up are characters of the PPD's encoding and pass unchanged.
std::string EscapePostScriptString(const char* bytes, size_t length);

// Replaces CR, LF and every other control byte (0x00-0x1F, 0x7F) by a space, so that text placed on
// a "%%" comment line can't start a new line. The length never changes.
void ScrubCommentText(char* bytes, size_t length);
std::string ScrubCommentText(const char* text);
