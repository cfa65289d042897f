// CFURL: file-system URLs (file://, made from POSIX paths) and URLs given as text, with whole-file
// reading and writing of the resource a file URL names.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

typedef const struct __CFURL* CFURLRef;

typedef CFIndex CFURLPathStyle;
enum : CFURLPathStyle {
    kCFURLPOSIXPathStyle = 0,
    kCFURLHFSPathStyle = 1,
    kCFURLWindowsPathStyle = 2,
};

// Error codes of the resource calls.
enum : SInt32 {
    kCFURLUnknownError = -10,
    kCFURLUnknownSchemeError = -11,
    kCFURLResourceNotFoundError = -12,
    kCFURLResourceAccessViolationError = -13,
    kCFURLRemoteHostUnavailableError = -14,
    kCFURLImproperArgumentsError = -15,
    kCFURLUnknownPropertyKeyError = -16,
    kCFURLPropertyKeyUnavailableError = -17,
    kCFURLTimeoutError = -18,
};

extern "C" {

CFTypeID CFURLGetTypeID(void);

// Only the POSIX style is supported (NULL otherwise). An absolute path gives a file:// URL; a
// relative one is relative to the current directory at creation.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory);
// The path as UTF-8 bytes.
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory);
// URL text (percent-escaped); NULL when it holds characters a URL can't. A text without a scheme
// is relative to baseURL.
CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL);
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory);
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);

// The URL's own text (relative to its base when it has one); borrowed.
CFStringRef CFURLGetString(CFURLRef anURL);
// NULL when the URL has no scheme.
CFStringRef CFURLCopyScheme(CFURLRef anURL);
// The path without escapes and without a trailing slash (except "/"); NULL for a URL that is not
// a file URL or relative.
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
// The path as NUL-terminated UTF-8; false when it does not fit.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer, CFIndex maxBufLen);

// Reads the whole file into *resourceData (+1): regular files only, at most 64 MB
// (platform::cf::ReadWholeFile); a FIFO or device is refused at once, without waiting. Properties
// are not supported: *properties is set to NULL. errorCode gets 0 or one of the kCFURL...Error
// codes: -12 missing, -13 no access, -10 a folder, FIFO, device or socket, or too large.
Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef alloc, CFURLRef url, CFDataRef* resourceData,
                                                 CFDictionaryRef* properties, CFArrayRef desiredProperties,
                                                 SInt32* errorCode);
// Creates or replaces the file with the data (mode 0666 less the umask for a new file).
Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef dataToWrite, CFDictionaryRef propertiesToWrite,
                                              SInt32* errorCode);
}
