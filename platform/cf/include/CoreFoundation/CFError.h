// CFError: an error domain, a code and a description, as the property-list and bundle calls
// report them.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDictionary.h>

typedef const struct __CFError* CFErrorRef;
typedef CFStringRef CFErrorDomain;

extern "C" {

extern const CFErrorDomain kCFErrorDomainPOSIX;
extern const CFErrorDomain kCFErrorDomainOSStatus;
extern const CFErrorDomain kCFErrorDomainCocoa;
// userInfo key of the description text.
extern const CFStringRef kCFErrorDescriptionKey;

CFTypeID CFErrorGetTypeID(void);
CFErrorRef CFErrorCreate(CFAllocatorRef allocator, CFErrorDomain domain, CFIndex code, CFDictionaryRef userInfo);
CFErrorDomain CFErrorGetDomain(CFErrorRef err);
CFIndex CFErrorGetCode(CFErrorRef err);
// The description of the user info, else a text naming the domain and code.
CFStringRef CFErrorCopyDescription(CFErrorRef err);
}
