// The rule a print server's address must pass before the layer keeps or uses it: a host name or
// a dotted address, made only of letters, digits, '-' and '.'.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

// False for null; true for an empty text (no address); otherwise true when every character is
// A-Z, a-z, 0-9, '-' or '.'.
bool IsValidPrinterAddress(const char* text);
bool IsValidPrinterAddress(CFStringRef text);
