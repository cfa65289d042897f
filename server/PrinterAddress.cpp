/*
 * Checks a printer address character by character against one ASCII set, for C strings and
 * CFStrings alike.
 */
#include "PrinterAddress.h"

namespace {

bool IsAddressCharacter(UniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

} // namespace

bool IsValidPrinterAddress(const char* text)
{
    if (!text) return false;
    for (const char* c = text; *c; ++c)
        if (!IsAddressCharacter(static_cast<unsigned char>(*c))) return false;
    return true;
}

bool IsValidPrinterAddress(CFStringRef text)
{
    if (!text) return false;
    const CFIndex length = CFStringGetLength(text);
    for (CFIndex i = 0; i < length; ++i)
        if (!IsAddressCharacter(CFStringGetCharacterAtIndex(text, i))) return false;
    return true;
}
