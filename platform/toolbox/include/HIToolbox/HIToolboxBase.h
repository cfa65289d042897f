// Opaque references and small records shared by every part of the headless toolbox.
//
// Windows, controls, menus, handlers, timers, NIB references and dialogs are handles into the
// toolbox's registry, never reused: a call given a disposed or unknown reference answers an
// error (or does nothing) instead of touching freed memory. Everything here runs on the main
// thread except where CarbonEvents.h says otherwise.
#pragma once

#include <MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

typedef struct OpaqueWindowPtr* WindowRef;
typedef WindowRef WindowPtr;
typedef struct OpaqueControlRef* ControlRef;
typedef ControlRef ControlHandle;
typedef struct OpaqueMenuRef* MenuRef;
typedef MenuRef MenuHandle;
typedef struct OpaqueDialogPtr* DialogRef;
typedef struct OpaqueGrafPtr* GrafPtr;
typedef GrafPtr CGrafPtr;
typedef CGrafPtr GWorldPtr;
typedef struct OpaqueRgnHandle* RgnHandle;
typedef struct OpaqueGDHandle* GDHandle;

// A reference value stored with an object: pointer-sized.
typedef uintptr_t SRefCon;
typedef uintptr_t URefCon;

typedef SInt16 ControlPartCode;
// 32 bits, not the original 16: a popup has as many items as its PPD option has choices.
typedef UInt32 MenuItemIndex;
typedef SInt16 MenuID;
typedef UInt32 MenuCommand;
typedef UInt16 EventModifiers;
typedef UInt8 Style;
typedef SInt16 StyleParameter;
typedef UInt32 WindowClass;
typedef UInt32 WindowAttributes;
typedef UInt16 WindowRegionCode;
typedef SInt16 DialogItemIndex;

struct ControlID
{
    OSType signature;
    SInt32 id;
};

struct RGBColor
{
    UInt16 red;
    UInt16 green;
    UInt16 blue;
};

// Modifier bits of EventModifiers.
enum : EventModifiers {
    activeFlag = 1 << 0,
    btnState = 1 << 7,
    cmdKey = 1 << 8,
    shiftKey = 1 << 9,
    alphaLock = 1 << 10,
    optionKey = 1 << 11,
    controlKey = 1 << 12,
};

// Text styles (Style bits).
enum : Style {
    normal = 0,
    bold = 1,
    italic = 2,
    underline = 4,
    outline = 8,
    shadow = 0x10,
    condense = 0x20,
    extend = 0x40,
};

// Results of the Control Manager, the window calls and the NIB loader.
enum : OSStatus {
    errInvalidWindowRef = -5600,
    errMessageNotSupported = -30580,
    errDataNotSupported = -30581,
    errControlDoesntSupportFocus = -30582,
    errUnknownControl = -30584,
    errCouldntSetFocus = -30585,
    errNoRootControl = -30586,
    errRootAlreadyExists = -30587,
    errInvalidPartCode = -30588,
    errControlIsNotEmbedder = -30590,
    errDataSizeMismatch = -30591,
    errControlHiddenOrDisabled = -30592,
    errCantEmbedIntoSelf = -30594,
    errCantEmbedRoot = -30595,
    errItemNotControl = -30596,
    menuNotFoundErr = -5620,
    menuItemNotFoundErr = -5622,
    menuInvalidErr = -5623,  // unknown or disposed menu
    kIBCarbonRuntimeCantFindNibFile = -10960,
    kIBCarbonRuntimeObjectNotOfRequestedType = -10961,
    kIBCarbonRuntimeCantFindObject = -10962,
    noTypeErr = -102,
    userCanceledErr = -128,
};
