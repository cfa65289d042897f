// Carbon events: event records with typed parameters, handlers stacked per target, the
// thread-safe main event queue and the main event loop's timers.
//
// Contract (docs/toolbox.md has the whole of it):
// - An event has a class, a kind, a time (seconds on the process clock, Platform/Clock.h),
//   attributes and typed parameters. Parameters are copied in and out as bytes; reading with a
//   type other than the stored one (typeWildCard accepts any) answers errAECoercionFail, a
//   missing one eventParameterNotFoundErr, a buffer smaller than the value errDataSizeMismatch
//   (nothing is copied). A parameter of a fixed-size type is set with exactly its size, else
//   SetEventParameter answers paramErr and stores nothing: 4 bytes for typeSInt32, typeUInt32
//   and typeQDPoint, 2 for typeSInt16 and typeControlPartCode, 1 for typeBoolean, a pointer's
//   for typeVoidPtr and the object references, sizeof(HICommand) for typeHICommand. A pointer
//   travels as typeVoidPtr, never in a 32-bit type.
// - Targets: the application, each window, each control, each menu. Handlers of one target run
//   newest first; a handler answering eventNotHandledErr (-9874) passes the event to the next
//   handler, then to the containing target: control, its embedders up to the root control, the
//   window, the application. Any other answer ends the dispatch with that answer. A handler that
//   calls CallNextEventHandler has its own answer taken as final.
// - The toolbox's own behaviour (tracking a click, the hit, the command of a control) runs after
//   every handler has passed, or when a handler calls CallNextEventHandler.
// - Thread safety: CreateEvent, RetainEvent, ReleaseEvent, the parameter calls, the event
//   accessors, GetMainEventQueue, GetCurrentEventQueue, PostEventToQueue, GetCurrentEventTime,
//   GetMainEventLoop, GetCurrentEventLoop, GetCFRunLoopFromEventLoop and the Get...EventTarget
//   calls may be made from any thread; everything else belongs to the main thread.
// - PostEventToQueue retains the event and wakes the main run loop; the main thread delivers it
//   (highest priority first, first in first out within a priority) to the target named by its
//   kEventParamPostTarget parameter, else to the application, when it pumps (UserActions.h) or
//   runs a modal loop. An event whose target was disposed meanwhile is dropped.
// - Timers fire on the main thread while it pumps, on the process clock: virtual time in tests
//   (advanced by hand), real time in the host.
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <CoreFoundation/CFRunLoop.h>

typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;
typedef struct OpaqueEventQueueRef* EventQueueRef;
typedef struct OpaqueEventLoopRef* EventLoopRef;
typedef struct OpaqueEventLoopTimerRef* EventLoopTimerRef;

typedef double EventTime;
typedef EventTime EventTimeout;
typedef EventTime EventTimerInterval;
typedef OSType EventParamName;
typedef OSType EventParamType;
typedef UInt32 EventAttributes;
typedef SInt16 EventPriority;

typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void* inUserData);
typedef EventHandlerProcPtr EventHandlerUPP;
typedef void (*EventLoopTimerProcPtr)(EventLoopTimerRef inTimer, void* inUserData);
typedef EventLoopTimerProcPtr EventLoopTimerUPP;

struct EventTypeSpec
{
    UInt32 eventClass;
    UInt32 eventKind;
};

// The command record of command events (direct object, typeHICommand).
struct HICommand
{
    UInt32 attributes;
    UInt32 commandID;
    struct
    {
        MenuRef menuRef;
        MenuItemIndex menuItemIndex;
    } menu;
};

enum : OSStatus {
    eventAlreadyPostedErr = -9860,
    eventTargetBusyErr = -9861,
    eventClassInvalidErr = -9862,
    eventClassIncorrectErr = -9864,
    eventHandlerAlreadyInstalledErr = -9866,
    eventInternalErr = -9868,
    eventKindIncorrectErr = -9869,
    eventParameterNotFoundErr = -9870,
    eventNotHandledErr = -9874,
    eventLoopTimedOutErr = -9875,
    eventLoopQuitErr = -9876,
    eventNotInQueueErr = -9877,
    errAECoercionFail = -1700,
};

enum : EventAttributes {
    kEventAttributeNone = 0,
    kEventAttributeUserEvent = 1 << 0,
    kEventAttributeMonitored = 1 << 3,
};

enum : EventPriority {
    kEventPriorityLow = 0,
    kEventPriorityStandard = 1,
    kEventPriorityHigh = 2,
};

// Event classes.
enum : UInt32 {
    kEventClassMouse = 'mous',
    kEventClassKeyboard = 'keyb',
    kEventClassTextInput = 'text',
    kEventClassApplication = 'appl',
    kEventClassMenu = 'menu',
    kEventClassWindow = 'wind',
    kEventClassControl = 'cntl',
    kEventClassCommand = 'cmds',
};

// Event kinds.
enum : UInt32 {
    kEventRawKeyDown = 1,
    kEventRawKeyRepeat = 2,
    kEventRawKeyUp = 3,
    kEventTextInputUnicodeForKeyEvent = 2,
    kEventCommandProcess = 1,
    kEventCommandUpdateStatus = 2,
    kEventControlHit = 1,
    kEventControlDraw = 4,
    kEventControlSetFocusPart = 7,
    kEventControlClick = 13,
    kEventControlValueFieldChanged = 151,
    kEventWindowActivated = 5,
    kEventWindowDeactivated = 6,
    kEventWindowShown = 24,
    kEventWindowHidden = 25,
    kEventWindowClosed = 73,
};

// Parameter names.
enum : EventParamName {
    kEventParamDirectObject = '----',
    kEventParamPostTarget = 'ptrg',
    kEventParamWindowRef = 'wind',
    kEventParamControlRef = 'ctrl',
    kEventParamMenuRef = 'menu',
    kEventParamControlPart = 'cprt',
    kEventParamMouseLocation = 'mloc',
    kEventParamClickCount = 'ccnt',
    kEventParamKeyModifiers = 'kmod',
    kEventParamKeyCode = 'kcod',
    kEventParamKeyMacCharCodes = 'kchr',
    kEventParamKeyUnicodes = 'kuni',
    kEventParamTextInputSendText = 'tstx',
    kEventParamTextInputSendKeyboardEvent = 'tske',
};

// Parameter types.
enum : EventParamType {
    typeWildCard = '****',
    typeHICommand = 'hcmd',
    typeControlRef = 'ctrl',
    typeWindowRef = 'wind',
    typeMenuRef = 'menu',
    typeEventTargetRef = 'etrg',
    typeEventRef = 'evrf',
    typeControlPartCode = 'cprt',
    typeQDPoint = 'QDpt',
    typeUInt32 = 'magn',
    typeSInt32 = 'long',
    typeSInt16 = 'shor',
    typeChar = 'TEXT',
    typeUnicodeText = 'utxt',
    typeBoolean = 'bool',
    typeCFStringRef = 'cfst',
    typeVoidPtr = 'void',
};

// HICommand attributes and the standard command identifiers.
enum : UInt32 {
    kHICommandFromMenu = 1 << 0,
    kHICommandFromControl = 1 << 1,
    kHICommandFromWindow = 1 << 2,
};
enum : UInt32 {
    kHICommandOK = 'ok  ',
    kHICommandCancel = 'not!',
    kHICommandPaste = 'past',
    kHICommandCopy = 'copy',
    kHICommandCut = 'cut ',
    kHICommandClear = 'clea',
    kHICommandSelectAll = 'sall',
};

extern "C" {

// Events. CreateEvent hands out a +1 reference; when is seconds on the process clock (0 is kept
// as 0; pass GetCurrentEventTime() for now).
OSStatus CreateEvent(CFAllocatorRef inAllocator, UInt32 inClassID, UInt32 kind, EventTime when,
                     EventAttributes flags, EventRef* outEvent);
EventRef RetainEvent(EventRef inEvent);
void ReleaseEvent(EventRef inEvent);
UInt32 GetEventRetainCount(EventRef inEvent);
UInt32 GetEventClass(EventRef inEvent);
UInt32 GetEventKind(EventRef inEvent);
EventTime GetEventTime(EventRef inEvent);
EventAttributes GetEventAttributes(EventRef inEvent);
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inDataPtr);
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData);
EventTime GetCurrentEventTime(void);

// Targets and handlers.
EventTargetRef GetApplicationEventTarget(void);
EventTargetRef GetWindowEventTarget(WindowRef inWindow);
EventTargetRef GetControlEventTarget(ControlRef inControl);
EventTargetRef GetMenuEventTarget(MenuRef inMenu);

inline EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr proc) { return proc; }
inline void DisposeEventHandlerUPP(EventHandlerUPP) {}
inline EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr proc) { return proc; }
inline void DisposeEventLoopTimerUPP(EventLoopTimerUPP) {}

// The handler runs for the listed types; outRef (optional) receives its reference. A target
// that does not exist answers paramErr.
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef);
// A reference that is not (or no longer) installed answers paramErr and changes nothing.
OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList);
OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList);
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
// Dispatches at once on the calling (main) thread; eventNotHandledErr when nobody handled it.
OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);

inline OSStatus InstallApplicationEventHandler(EventHandlerUPP h, ItemCount n, const EventTypeSpec* l, void* u,
                                               EventHandlerRef* r)
{
    return InstallEventHandler(GetApplicationEventTarget(), h, n, l, u, r);
}
inline OSStatus InstallWindowEventHandler(WindowRef w, EventHandlerUPP h, ItemCount n, const EventTypeSpec* l,
                                          void* u, EventHandlerRef* r)
{
    return InstallEventHandler(GetWindowEventTarget(w), h, n, l, u, r);
}
inline OSStatus InstallControlEventHandler(ControlRef c, EventHandlerUPP h, ItemCount n, const EventTypeSpec* l,
                                           void* u, EventHandlerRef* r)
{
    return InstallEventHandler(GetControlEventTarget(c), h, n, l, u, r);
}
inline OSStatus InstallMenuEventHandler(MenuRef m, EventHandlerUPP h, ItemCount n, const EventTypeSpec* l, void* u,
                                        EventHandlerRef* r)
{
    return InstallEventHandler(GetMenuEventTarget(m), h, n, l, u, r);
}

// The queue. There is one queue, the main thread's; GetCurrentEventQueue answers it on every
// thread.
EventQueueRef GetMainEventQueue(void);
EventQueueRef GetCurrentEventQueue(void);
// Any thread. eventAlreadyPostedErr when the event is already in the queue.
OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority);
OSStatus RemoveEventFromQueue(EventQueueRef inQueue, EventRef inEvent);
// Releases every queued event unhandled (the host, once the panels are gone).
OSStatus FlushEventQueue(EventQueueRef inQueue);
Boolean IsEventInQueue(EventQueueRef inQueue, EventRef inEvent);
ItemCount GetNumEventsInQueue(EventQueueRef inQueue);

// The main loop: its run loop is CFRunLoopGetMain().
EventLoopRef GetMainEventLoop(void);
EventLoopRef GetCurrentEventLoop(void);
CFTypeRef GetCFRunLoopFromEventLoop(EventLoopRef inEventLoop);

// Timers: first fire after inFireDelay seconds, then every inInterval seconds (0: once).
// A timer may remove itself from its own procedure.
OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFireDelay,
                               EventTimerInterval inInterval, EventLoopTimerUPP inTimerProc, void* inTimerData,
                               EventLoopTimerRef* outTimer);
OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer);
OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire);

// App-modal loops (nestable). The loop is driven by the modal driver that the host or a test
// registered (UserActions.h). QuitAppModalLoopForWindow ends it with noErr; a driver that runs
// out without quitting ends it with eventLoopQuitErr and a recorded failure; a window that is
// disposed while its loop runs ends it with errInvalidWindowRef.
OSStatus RunAppModalLoopForWindow(WindowRef inWindow);
OSStatus QuitAppModalLoopForWindow(WindowRef inWindow);
}
