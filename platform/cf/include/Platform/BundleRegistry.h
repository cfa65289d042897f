// Process settings and read-outs of the bundle and plug-in registry that the original API does
// not have: the host's main bundle, the preferred localization, the per-factory instance counts
// that tests read, and the Resource Manager hook behind CFBundleOpenBundleResourceMap.
#pragma once

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFUUID.h>

namespace platform::cf {

// Makes the bundle at url the main bundle (NULL goes back to the executable's bundle).
void SetMainBundleURL(CFURLRef url);

// The localization whose .lproj folder localized strings come from first ("en" until set).
void SetPreferredLocalization(CFStringRef language);
// +1.
CFStringRef CopyPreferredLocalization();

// Instances added and not yet removed for the factory (0 for an unknown factory).
CFIndex PlugInInstanceCount(CFUUIDRef factoryID);

// Opens the resource file at path (NUL-terminated UTF-8) and answers its reference number,
// or -1; closes one.
using OpenResourceFileHook = CFBundleRefNum (*)(const char* path);
using CloseResourceFileHook = void (*)(CFBundleRefNum refNum);
// The Resource Manager registers itself here; until it does, CFBundleOpenBundleResourceMap
// answers -1.
void SetBundleResourceFileHooks(OpenResourceFileHook open, CloseResourceFileHook close);

}  // namespace platform::cf
