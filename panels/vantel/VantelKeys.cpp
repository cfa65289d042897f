/*
 * Maps each saved setting to its constant print-settings key text, and appends localized panel
 * strings, releasing each fetched string after use.
 */
#include "VantelKeys.h"

#include "PDE/PDEBundle.h"

// The same reverse-domain prefix as the panels' bundle identifiers.
#define VANTEL_KEY_PREFIX "com.korvo"

CFStringRef VantelKey(VantelKeyIndex key)
{
    static const CFStringRef kKeys[] = {
        CFSTR(VANTEL_KEY_PREFIX ".vantel.ImageFlag"), CFSTR(VANTEL_KEY_PREFIX ".vantel.FrontBackAlign"),
        CFSTR(VANTEL_KEY_PREFIX ".vantel.Units"),     CFSTR(VANTEL_KEY_PREFIX ".vantel.frontX"),
        CFSTR(VANTEL_KEY_PREFIX ".vantel.frontY"),    CFSTR(VANTEL_KEY_PREFIX ".vantel.backX"),
        CFSTR(VANTEL_KEY_PREFIX ".vantel.backY"),
    };
    // The array follows VantelKeyIndex order, so the index is used directly and must be one of its
    // seven values.
    return kKeys[key];
}

void AppendLocalized(CFMutableStringRef to, CFStringRef key)
{
    if (CFStringRef text = PDEBundle::GetLocalizedCFString(key)) {
        CFStringAppend(to, text);
        CFRelease(text);
    }
}
