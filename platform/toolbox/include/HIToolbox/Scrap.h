// The scrap (clipboard): one process-wide scrap holding flavors of bytes, of which the panels
// read 'TEXT' (text in the application text encoding).
//
// Contract: GetScrapFlavorData copies at most *ioByteCount bytes and sets it to the number
// copied; a flavor the scrap does not hold answers noTypeErr. ClearCurrentScrap empties it.
#pragma once

#include <HIToolbox/HIToolboxBase.h>

typedef struct OpaqueScrapRef* ScrapRef;
typedef FourCharCode ScrapFlavorType;
typedef UInt32 ScrapFlavorFlags;

enum : ScrapFlavorType {
    kScrapFlavorTypeText = 'TEXT',
    kScrapFlavorTypeUnicode = 'utxt',
};
enum : ScrapFlavorFlags {
    kScrapFlavorMaskNone = 0,
};

extern "C" {

OSStatus GetCurrentScrap(ScrapRef* scrap);
OSStatus ClearCurrentScrap(void);
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags flavorFlags, Size flavorSize,
                        const void* flavorData);
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount);
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount, void* destination);
}
