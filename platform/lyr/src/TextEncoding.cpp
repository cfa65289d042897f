#include "TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace lyrica {

namespace {

const char* IconvName(const std::string& name)
{
    static const std::pair<const char*, const char*> kEncodings[] = {
        {"UTF-8", "UTF-8"}, {"MacRoman", "MACINTOSH"}, {"ISOLatin1", "ISO-8859-1"},
        {"ASCII", "ASCII"}, {"ShiftJIS", "SHIFT_JIS"},
    };
    for (auto& [ours, iconvName] : kEncodings)
        if (name == ours) return iconvName;
    return nullptr;
}

size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

} // namespace

bool IsKnownEncoding(const std::string& name)
{
    return IconvName(name) != nullptr;
}

std::string ConvertFromUTF8(const std::string& text, const std::string& encoding)
{
    const char* target = IconvName(encoding);
    if (!target || encoding == "UTF-8") return text;
    iconv_t cd = iconv_open(target, "UTF-8");
    if (cd == iconv_t(-1)) return text;
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* o = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        out.append(buffer, size_t(o - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
            // An unmappable or broken sequence: one replacement character, then go on after it.
            out.push_back('?');
            size_t skip = std::min(inLeft, Utf8SequenceLength(static_cast<unsigned char>(*in)));
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace lyrica
