#include "Platform/StringPieces.h"

#include <algorithm>
#include <utility>

namespace platform::cf {

namespace {

// Converts the string a piece at a time, handing each to take; with take null it only checks that
// every piece converts.
bool EachPiece(CFStringRef string, CFStringEncoding encoding, UInt8 lossByte,
               const std::function<void(const char* bytes, size_t size)>* take)
{
    constexpr CFIndex kPiece = 1 << 16;
    const CFIndex length = string ? CFStringGetLength(string) : 0;
    std::string piece;
    for (CFIndex start = 0; start < length;) {
        CFIndex end = std::min(length, start + kPiece);
        if (end < length && (CFStringGetCharacterAtIndex(string, end - 1) & 0xFC00) == 0xD800) --end;
        const CFRange range = CFRangeMake(start, end - start);
        const CFIndex most = take ? CFStringGetMaximumSizeForEncoding(range.length, encoding) : 0;
        if (most == kCFNotFound) return false;
        piece.resize(size_t(most));
        CFIndex size = 0;
        if (CFStringGetBytes(string, range, encoding, lossByte, false,
                             take ? reinterpret_cast<UInt8*>(piece.data()) : nullptr, most,
                             &size) != range.length)
            return false;
        if (take) (*take)(piece.data(), size_t(size));
        start = end;
    }
    return true;
}

}  // namespace

bool StringBytesInPieces(CFStringRef string, CFStringEncoding encoding, UInt8 lossByte,
                         const std::function<void(const char* bytes, size_t size)>& take)
{
    // Without a loss byte a conversion can fail part-way; a first pass finds that out, so that a
    // failure hands nothing.
    if (lossByte == 0 && !EachPiece(string, encoding, lossByte, nullptr)) return false;
    return EachPiece(string, encoding, lossByte, &take);
}

bool StringBytes(CFStringRef string, CFStringEncoding encoding, UInt8 lossByte, std::string& out)
{
    std::string bytes;
    bytes.reserve(size_t(string ? CFStringGetLength(string) : 0));
    if (!StringBytesInPieces(string, encoding, lossByte,
                             [&](const char* piece, size_t size) { bytes.append(piece, size); }))
        return false;
    out = std::move(bytes);
    return true;
}

}  // namespace platform::cf
