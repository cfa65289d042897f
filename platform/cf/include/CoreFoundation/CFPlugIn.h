// CFPlugIn: factories and plug-in types that bundles declare in their Info.plist
// (CFPlugInFactories: factory UUID -> function name; CFPlugInTypes: type UUID -> factory UUIDs),
// instance creation through the factory function, and a count of live instances per factory.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>
#include <CoreFoundation/CFUUID.h>

typedef struct __CFBundle* CFPlugInRef;
typedef void* (*CFPlugInFactoryFunction)(CFAllocatorRef allocator, CFUUIDRef typeUUID);

extern "C" {

extern const CFStringRef kCFPlugInDynamicRegistrationKey;
extern const CFStringRef kCFPlugInDynamicRegisterFunctionKey;
extern const CFStringRef kCFPlugInUnloadFunctionKey;
extern const CFStringRef kCFPlugInFactoriesKey;
extern const CFStringRef kCFPlugInTypesKey;

// A plug-in is its bundle (CFPlugInRef is CFBundleRef): the same type id.
CFTypeID CFPlugInGetTypeID(void);

// A new array of factory UUIDs (+1), in the order the plug-in declared them; empty when none.
CFArrayRef CFPlugInFindFactoriesForPlugInTypeInPlugIn(CFUUIDRef typeUUID, CFPlugInRef plugIn);
// Loads the factory's bundle (dlopen RTLD_NOW | RTLD_LOCAL) and calls its factory function with
// typeUUID; NULL when the factory is unknown, does not serve that type, or can't be loaded.
void* CFPlugInInstanceCreate(CFAllocatorRef allocator, CFUUIDRef factoryUUID, CFUUIDRef typeUUID);

// A factory's instances report their birth and death here; platform::cf::PlugInInstanceCount
// reads the count. A remove below zero is ignored.
void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID);
void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID);
}
