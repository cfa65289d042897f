// The PDE plug-in shell, compiled into every panel with the panel's identity (PanelIdentity.h):
// the exported factory, the plug-in instance (IUnknown), the PDE interface objects with their
// ten-entry tables, and what the shell requires of the panel's PDE object class.
#pragma once

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

#include <concepts>

#include "PanelIdentity.h"

// What the shell calls on the panel's PDE object. The default constructor records whether it
// succeeded (bundle resources, NIB and title at hand) for Valid(); the object keeps and owns its
// title. A panel whose Open slides the dialog also hands out the user pane it got at Initialize.
template <class T>
concept PDEObjectClass =
    std::default_initializable<T> && std::has_virtual_destructor_v<T> &&
    requires(T& object, unsigned long& size, PMPDEFlags* flags, PMPDERef ref, ControlRef pane,
             PMPrintSession session, Boolean reinitialize, CFArrayRef* titles, CFArrayRef* values) {
        { object.Valid() } -> std::convertible_to<bool>;
        { object.Title() } -> std::convertible_to<CFStringRef>;
        object.PaneSize(size, size);
        { object.Initialize(flags, ref, pane, session) } -> std::same_as<OSStatus>;
        { object.Sync(session, reinitialize) } -> std::same_as<OSStatus>;
        { object.GetSummaryText(titles, values) } -> std::same_as<OSStatus>;
        { object.Open() } -> std::same_as<OSStatus>;
        { object.Close() } -> std::same_as<OSStatus>;
    } && (!PDE_SLIDES_WINDOW || requires(T& object) {
        { object.ParentUserPane() } -> std::convertible_to<ControlRef>;
    });

// The panel's NIB, opened by the first PDERetain and disposed of by the PDERelease that frees an
// interface object.
extern IBNibRef gPluginNIB;

// The one symbol a panel exports: the plug-in instance (an IUnknown interface pointer) for a type
// its Info.plist lists under CFPlugInTypes, else null.
extern "C" __attribute__((visibility("default"))) void* PDE_FACTORY_NAME(CFAllocatorRef allocator, CFUUIDRef typeID);
