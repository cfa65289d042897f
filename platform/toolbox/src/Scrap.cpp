// The scrap: flavors of bytes.
#include "ScrapStore.h"

#include "Text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

// Each flavor type maps to one byte string, so putting a flavor again replaces its bytes;
// std::string keeps embedded zero bytes intact.
struct OpaqueScrapRef
{
    std::map<ScrapFlavorType, std::string> flavors;
};

namespace toolbox::detail {
namespace {

// The function-local static makes a single scrap, built on first use; every ScrapRef that
// GetCurrentScrap hands out points at it.
OpaqueScrapRef& TheScrap()
{
    static OpaqueScrapRef scrap;
    return scrap;
}

}  // namespace

bool ScrapText(std::u16string& text)
{
    auto it = TheScrap().flavors.find(kScrapFlavorTypeText);
    if (it == TheScrap().flavors.end()) return false;
    // The bytes are decoded in the application text encoding; bytes that are invalid there give an
    // empty text, yet the call still answers true.
    text = FromBytes(it->second.data(), it->second.size(), AppEncoding());
    return true;
}

void ClearScrap() { TheScrap().flavors.clear(); }

}  // namespace toolbox::detail

using toolbox::detail::TheScrap;

extern "C" {

OSStatus GetCurrentScrap(ScrapRef* scrap)
{
    if (!scrap) return paramErr;
    *scrap = &TheScrap();
    return noErr;
}

OSStatus ClearCurrentScrap(void)
{
    toolbox::detail::ClearScrap();
    return noErr;
}

OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags, Size flavorSize,
                        const void* flavorData)
{
    // Only the process scrap is accepted, and a zero-size flavor may come with null data;
    // otherwise the size must be non-negative and the data present.
    if (scrap != &TheScrap() || flavorSize < 0 || (flavorSize > 0 && !flavorData)) return paramErr;
    TheScrap().flavors[flavorType].assign(static_cast<const char*>(flavorData), size_t(flavorSize));
    return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount)
{
    if (scrap != &TheScrap() || !byteCount) return paramErr;
    auto it = TheScrap().flavors.find(flavorType);
    if (it == TheScrap().flavors.end()) return noTypeErr;
    *byteCount = Size(it->second.size());
    return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount, void* destination)
{
    // On entry *byteCount is the destination's capacity, on exit the bytes copied: a 4-byte buffer
    // for a 10-byte flavor receives the first 4 and *byteCount stays 4.
    if (scrap != &TheScrap() || !byteCount || *byteCount < 0 || (*byteCount > 0 && !destination)) return paramErr;
    auto it = TheScrap().flavors.find(flavorType);
    if (it == TheScrap().flavors.end()) return noTypeErr;
    size_t copied = std::min(size_t(*byteCount), it->second.size());
    if (copied) std::memcpy(destination, it->second.data(), copied);
    *byteCount = Size(copied);
    return noErr;
}
}
