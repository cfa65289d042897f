/*
 * Looks up a key in the panel bundle's "BidiStrings" strings table through PDEBundle.
 */
#include "BidiStrings.h"

#include "PDE/PDEBundle.h"

CFStringRef CopyBidiString(CFStringRef key)
{
    return PDEBundle::GetLocalizedCFStringFromFile(key, CFSTR("BidiStrings"));
}
