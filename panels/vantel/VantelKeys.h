// The image-shift panel's PPD keywords, print-settings ticket keys and localized texts.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

inline constexpr const char* kImageFlag = "*QvImageFlag";
inline constexpr const char* kImageUnit = "*QvImageUnit";
inline constexpr const char* kImageAlign = "*QvImageAlign";
inline constexpr const char* kImageFrontX = "*QvImageFrontX";
inline constexpr const char* kImageFrontY = "*QvImageFrontY";
inline constexpr const char* kImageBackX = "*QvImageBackX";
inline constexpr const char* kImageBackY = "*QvImageBackY";

// The print-settings keys, in the order they are saved.
enum VantelKeyIndex : int
{
    kKeyImageFlag,
    kKeyFrontBackAlign,
    kKeyUnits,
    kKeyFrontX,
    kKeyFrontY,
    kKeyBackX,
    kKeyBackY,
};

// The constant key text (not to be released).
CFStringRef VantelKey(VantelKeyIndex key);

// Appends the panel's localized text of key; nothing when the bundle has no strings.
void AppendLocalized(CFMutableStringRef to, CFStringRef key);
