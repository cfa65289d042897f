// The print dialog extension (PDE) plug-in interface: the ids the dialog asks for and the
// ten-entry table through which it drives a panel.
//
// The dialog finds factories registered for kPDEPlugInTypeIDStr in the bundles' CFPlugInTypes,
// creates an instance (an IUnknown), asks it for kDialogExtensionIntfIDStr and gets a PlugInIntf,
// whose table it calls in this order of entries: Retain, Release, GetAPIVersion (the plug-in
// header), then Prologue, Initialize, Sync, GetSummaryText, Open, Close, Terminate.
#pragma once

#include <CoreFoundation/CFPlugInCOM.h>

#include "PrintCore/PMCore.h"

// The PDE interface.
#define kDialogExtensionIntfIDStr CFSTR("A996FD7E-B738-11D3-8519-0050E4603277")
// The plug-in type of print-dialog panels, under which the dialog looks for factories.
#define kPDEPlugInTypeIDStr CFSTR("5227179A-1470-4C20-8B89-6DC3C8FD04E3")

typedef struct OpaqueControlRef* ControlRef;

// What Prologue hands back and the dialog passes to every later entry (the panel's object).
typedef struct OpaquePMPDEContext* PMPDEContext;
// The dialog's own reference for the panel, passed at Initialize.
typedef struct OpaquePMPDERef* PMPDERef;
typedef UInt32 PMPDEFlags;

struct PMPlugInAPIVersion
{
    UInt32 buildVersionMajor;
    UInt32 buildVersionMinor;
    UInt32 baseVersionMajor;
    UInt32 baseVersionMinor;
};

struct PlugInIntf;

struct PlugInIntfVTable
{
    // The plug-in header.
    OSStatus (*Retain)(PlugInIntf* object);
    // Clears *objectPtr.
    OSStatus (*Release)(PlugInIntf** objectPtr);
    OSStatus (*GetAPIVersion)(PlugInIntf* object, PMPlugInAPIVersion* version);

    // Makes the panel's context; the dialog owns the kind string, the panel keeps the title.
    OSStatus (*Prologue)(PMPDEContext* context, OSType* creator, CFStringRef* userOptionKind, CFStringRef* title,
                         UInt32* maxWidth, UInt32* maxHeight);
    // Answers 1 when the panel declines to appear.
    OSStatus (*Initialize)(PMPDEContext context, PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane,
                           PMPrintSession printSession);
    // reinitializePlugIn true: tickets to panel; false: panel to tickets.
    OSStatus (*Sync)(PMPDEContext context, PMPrintSession printSession, Boolean reinitializePlugIn);
    // Two new arrays of titles and values that the dialog releases (none: both null).
    OSStatus (*GetSummaryText)(PMPDEContext context, CFArrayRef* titleArray, CFArrayRef* summaryArray);
    OSStatus (*Open)(PMPDEContext context);
    OSStatus (*Close)(PMPDEContext context);
    OSStatus (*Terminate)(PMPDEContext context, OSStatus status);
};

// An interface object: its table first; whatever follows is the panel's own.
struct PlugInIntf
{
    PlugInIntfVTable* vtable;
};
