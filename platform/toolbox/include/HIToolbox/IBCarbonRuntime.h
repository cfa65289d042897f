// Window descriptions (our stand-in for NIB files): XML property lists in a bundle's
// Resources/<name>.nib, from which windows and their controls are built.
//
// Format (docs/toolbox.md has every key): a dictionary of window name -> {class, title, bounds,
// controls: [ {kind, signature, id, bounds, title, value, minimum, maximum, command, visible,
// enabled, menu, controls, ...} ]}. Bounds are [top, left, bottom, right]; a window's bounds are
// its global content bounds, a control's are relative to the window's content.
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <CoreFoundation/CFBundle.h>

typedef struct OpaqueIBNibRef* IBNibRef;

extern "C" {

// kIBCarbonRuntimeCantFindNibFile when Resources/<name>.nib is missing or is not a dictionary of
// window descriptions.
OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName, IBNibRef* outNibRef);
// Reads Resources/<name>.nib of the main bundle.
OSStatus CreateNibReference(CFStringRef inNibName, IBNibRef* outNibRef);
void DisposeNibReference(IBNibRef inNibRef);
// A new hidden window with its controls. kIBCarbonRuntimeCantFindObject for a name the file does
// not describe; kIBCarbonRuntimeObjectNotOfRequestedType for a description that can't be built
// (the error is also recorded, Records.h).
OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef* outWindow);
}
