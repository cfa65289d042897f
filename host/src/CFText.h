// The host's texts: conversions between UTF-8 and CoreFoundation strings and values, the UTF-8
// check, escaped and quoted text, and Base64.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <Platform/CFRef.h>

#include <functional>
#include <string>
#include <string_view>

namespace pdehost {

using platform::CFRef;

// "" for null or unconvertible text.
std::string Utf8(CFStringRef string);
// Hands the string's UTF-8 to take in pieces of at most a few hundred kilobytes, so that a long
// text is never copied whole; false, having handed nothing, for unconvertible text.
bool Utf8Pieces(CFStringRef string, const std::function<void(const char* bytes, size_t size)>& take);
CFRef<CFStringRef> MakeString(const std::string& text);

// The property-list type name of a value: integer, real, boolean, string, data, array,
// dictionary, or "other".
std::string TypeName(CFTypeRef value);

// The length of the valid UTF-8 sequence at text[i] (shortest form, no surrogates), or 0.
size_t Utf8SequenceLength(std::string_view text, size_t i);
bool IsUtf8(const std::string& text);

// Bytes as text: printable ASCII as it is, backslash as \\, line feed \n, carriage return \r,
// tab \t, every other byte \xHH.
std::string EscapedText(const std::string& bytes);
// Text for a terminal: valid UTF-8 as it is, except control characters (C0, DEL, C1), which
// become \xHH (their bytes), as does every byte that is not UTF-8. A script's line echoed in a
// message can't move the cursor or change the terminal.
std::string TerminalText(const std::string& text);
// Outside text echoed in a message, in double quotes; beyond 80 characters it is cut there and
// "..." follows, so that a huge line still gives a readable message.
std::string Quoted(const std::string& text);
std::string Base64(const std::string& bytes);

}  // namespace pdehost
