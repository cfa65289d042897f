// CFBundle: a directory bundle (Name.plugin/Contents/{Info.plist, MacOS/<executable>,
// Resources/...}) found by path or by identifier: its Info.plist values, resource URLs, localized
// string tables (XML property lists in Resources/<language>.lproj/<Table>.strings or
// Resources/<Table>.strings) and its executable, loaded with dlopen(RTLD_NOW | RTLD_LOCAL).
// Bundles live for the whole process once created, as loaded bundles do on the original.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFError.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

typedef struct __CFBundle* CFBundleRef;
// A resource file reference number of the Resource Manager (16-bit, as on the original).
typedef SInt16 CFBundleRefNum;

extern "C" {

extern const CFStringRef kCFBundleInfoDictionaryVersionKey;
extern const CFStringRef kCFBundleExecutableKey;
extern const CFStringRef kCFBundleIdentifierKey;
extern const CFStringRef kCFBundleVersionKey;
extern const CFStringRef kCFBundleDevelopmentRegionKey;
extern const CFStringRef kCFBundleNameKey;

CFTypeID CFBundleGetTypeID(void);

// The host's bundle: the one set with platform::cf::SetMainBundleURL, else the bundle whose
// Contents/MacOS holds the running executable, else the executable's folder. Borrowed.
CFBundleRef CFBundleGetMainBundle(void);
// A bundle created earlier (or the main bundle) with that CFBundleIdentifier; borrowed; NULL
// when none is known.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
// +1; the same object for the same folder; NULL when the folder does not exist. A bundle whose
// Info.plist names plug-in factories and types registers them (CFPlugIn.h).
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
// Looks in Resources/[subDirName/] and then in the .lproj folders (in the order of the localized
// strings below) for resourceName, with ".resourceType" appended when a type is given; NULL when
// absent.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName);

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);

// The text of key in the table (NULL: "Localizable"), looked up in
// Resources/<language>.lproj/<Table>.strings for the preferred localization, then the Info.plist's
// development region, then "en", and last in Resources/<Table>.strings; when absent, value, or
// key when value is NULL or empty. +1.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName);

Boolean CFBundleLoadExecutable(CFBundleRef bundle);
// As CFBundleLoadExecutable; a failure gives an error whose description carries dlerror's text.
Boolean CFBundleLoadExecutableAndReturnError(CFBundleRef bundle, CFErrorRef* error);
// Loads the executable when needed; NULL when it has no such symbol.
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);

// Opens Resources/<CFBundleExecutable>.rsrc through the Resource Manager (platform/managers
// registers the hook, see Platform/BundleRegistry.h); -1 when it can't.
CFBundleRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle);
void CFBundleCloseBundleResourceMap(CFBundleRef bundle, CFBundleRefNum refNum);
}
