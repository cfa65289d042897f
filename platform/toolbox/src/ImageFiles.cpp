#include "ImageFiles.h"

#include <fstream>
#include <iterator>

namespace toolbox::detail {
namespace {

// Big-endian: the bytes 00 00 01 00 give 256. The caller must ensure at + 4 does not pass the end.
UInt32 Big32(const std::string& b, size_t at)
{
    return (UInt32(UInt8(b[at])) << 24) | (UInt32(UInt8(b[at + 1])) << 16) | (UInt32(UInt8(b[at + 2])) << 8) |
           UInt32(UInt8(b[at + 3]));
}

struct TiffReader
{
    const std::string& bytes;
    bool little;

    // Testing at first and then count against size - at keeps the sum from overflowing for huge
    // offsets.
    bool Has(size_t at, size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
    UInt32 U16At(size_t at) const
    {
        UInt32 a = UInt8(bytes[at]), b = UInt8(bytes[at + 1]);
        return little ? (a | (b << 8)) : ((a << 8) | b);
    }
    UInt32 U32At(size_t at) const
    {
        // Little-endian puts the low half first: the bytes 01 00 00 00 give 1.
        return little ? (U16At(at) | (U16At(at + 2) << 16)) : ((U16At(at) << 16) | U16At(at + 2));
    }
};

bool ReadPng(const std::string& b, ImageInfo& info)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // Needs 24 bytes, since the header chunk's name sits at 12, the width at 16 and the height at
    // 20.
    if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    info.width = Big32(b, 16);
    info.height = Big32(b, 20);
    return info.width > 0 && info.height > 0;
}

bool ReadTiff(const std::string& b, ImageInfo& info)
{
    if (b.size() < 8) return false;
    bool little = b.compare(0, 4, "II*\0", 4) == 0;
    if (!little && b.compare(0, 4, "MM\0*", 4) != 0) return false;
    TiffReader r{b, little};
    // Byte 4 holds the offset of the first directory. It starts with a 2-byte entry count, and
    // each entry that follows is 12 bytes long.
    size_t ifd = r.U32At(4);
    if (!r.Has(ifd, 2)) return false;
    size_t count = r.U16At(ifd);
    for (size_t i = 0; i < count; ++i) {
        size_t entry = ifd + 2 + i * 12;
        if (!r.Has(entry, 12)) return false;
        UInt32 tag = r.U16At(entry);
        UInt32 type = r.U16At(entry + 2);
        if (tag != 256 && tag != 257) continue;
        // A type 3 value is read as 16 bits and a type 4 value as 32 bits; any other type yields
        // 0, which fails the final check. Tag 256 sets the width and tag 257 the height, and a
        // later duplicate overwrites an earlier one.
        UInt32 value = type == 3 ? r.U16At(entry + 8) : type == 4 ? r.U32At(entry + 8) : 0;
        (tag == 256 ? info.width : info.height) = value;
    }
    return info.width > 0 && info.height > 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ReadImageHeader(const std::string& bytes, ImageInfo& info)
{
    info.width = info.height = 0;
    return ReadPng(bytes, info) || ReadTiff(bytes, info);
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, so only bad counts as a read error.
    return !in.bad();
}

std::string PathOfFileURL(const std::string& url)
{
    static const std::string kScheme = "file://";
    if (url.compare(0, kScheme.size(), kScheme) != 0) return {};
    std::string rest = url.substr(kScheme.size());
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return {};
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        int high = 0, low = 0;
        if (rest[i] == '%' && i + 2 < rest.size() && (high = HexDigit(rest[i + 1])) >= 0 &&
            (low = HexDigit(rest[i + 2])) >= 0) {
            path += char(high * 16 + low);
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

std::string FileName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // The text after the last slash, or the whole path when it has none; a trailing slash gives
    // "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace toolbox::detail
