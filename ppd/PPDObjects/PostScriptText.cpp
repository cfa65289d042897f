/*
 * Escapes or blanks bytes before they go into PostScript output. Both paths share the control-byte
 * test, and the string form of the comment scrub copies the text first because the scrub works in
 * place.
 */
#include "PPDObjects/PostScriptText.h"

#include <cstring>

namespace {

bool IsControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::string EscapePostScriptString(const char* bytes, size_t length)
{
    std::string out;
    if (!bytes) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += char(c);
        } else if (IsControlByte(c)) {
            // Three octal digits, high bits first. For example, 0x0A gives 0, 1 and 2 and is
            // written as \012.
            char octal[5] = {'\\', char('0' + ((c >> 6) & 7)), char('0' + ((c >> 3) & 7)),
                             char('0' + (c & 7)), 0};
            out += octal;
        } else {
            out += char(c);
        }
    }
    return out;
}

void ScrubCommentText(char* bytes, size_t length)
{
    if (!bytes) return;
    for (size_t i = 0; i < length; ++i)
        if (IsControlByte(static_cast<unsigned char>(bytes[i]))) bytes[i] = ' ';
}

std::string ScrubCommentText(const char* text)
{
    // A null text scrubs to an empty string.
    std::string out(text ? text : "");
    ScrubCommentText(out.data(), out.size());
    return out;
}
