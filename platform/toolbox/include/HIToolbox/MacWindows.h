// Windows of the headless toolbox: class, bounds, title, visibility, order, sheets, the default
// and cancel buttons, and the one fixed screen.
//
// Contract:
// - Bounds are global coordinates. The content region is what the window's controls live in
//   (control bounds are relative to its top-left corner); the structure region adds a 22-pixel
//   title bar above the content for every class except the sheets (11, 15) and the plain window
//   (13), whose structure equals their content.
// - The screen is 1024 x 768 with a 22-pixel menu bar; nothing pins windows to it.
// - A window always has a root control (a user pane that embeds) covering its content.
// - New windows are hidden. Showing, selecting, hiding and disposing keep an order of visible
//   windows; the frontmost one is active and gets kEventWindowActivated (the one it replaces
//   kEventWindowDeactivated).
// - DisposeWindow disposes of the controls still embedded in it and of every handler installed
//   on it or on them; controls embedded elsewhere before survive it. A modal loop running for it
//   ends.
// - A sheet (class 11 or 15) is attached with ShowSheetWindow and detached with HideSheetWindow;
//   GetSheetWindowParent succeeds only for an attached sheet (paramErr otherwise).
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <HIToolbox/CarbonEvents.h>

enum : WindowClass {
    kAlertWindowClass = 1,
    kMovableAlertWindowClass = 2,
    kModalWindowClass = 3,
    kMovableModalWindowClass = 4,
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
    kUtilityWindowClass = 8,
    kSheetWindowClass = 11,
    kPlainWindowClass = 13,
    kSheetAlertWindowClass = 15,
};

enum : WindowAttributes {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1 << 0,
    kWindowCollapseBoxAttribute = 1 << 3,
    kWindowStandardHandlerAttribute = 1 << 25,
    kWindowCompositingAttribute = 1 << 19,
};

enum : WindowRegionCode {
    kWindowTitleBarRgn = 0,
    kWindowStructureRgn = 32,
    kWindowContentRgn = 33,
    kWindowGlobalPortRgn = 40,
};

enum : SInt16 {
    kScreenWidth = 1024,
    kScreenHeight = 768,
    kMenuBarHeight = 22,
    kWindowTitleBarHeight = 22,
};

struct BitMap
{
    Ptr baseAddr;
    SInt16 rowBytes;
    Rect bounds;
};

extern "C" {

// contentBounds in global coordinates. Unknown classes answer paramErr.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                         WindowRef* outWindow);
void DisposeWindow(WindowRef window);
Boolean IsValidWindowPtr(WindowRef window);

void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
void SelectWindow(WindowRef window);
Boolean IsWindowVisible(WindowRef window);
Boolean IsWindowActive(WindowRef window);
WindowRef FrontWindow(void);
WindowRef FrontNonFloatingWindow(void);

OSStatus GetWindowClass(WindowRef window, WindowClass* outClass);
OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes);
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds);
// Content or structure bounds; the other region follows.
OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect* globalBounds);
// Moves the content's top-left corner to (hGlobal, vGlobal), keeping its size.
void MoveWindow(WindowRef window, SInt16 hGlobal, SInt16 vGlobal, Boolean front);
void SizeWindow(WindowRef window, SInt16 w, SInt16 h, Boolean fUpdate);
// The content in the window's own coordinates: {0, 0, height, width}.
Rect* GetWindowPortBounds(WindowRef window, Rect* bounds);

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title);
// +1; an empty string for a window without title.
OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle);
void SetWTitle(WindowRef window, ConstStr255Param title);
void GetWTitle(WindowRef window, Str255 title);
void SetWRefCon(WindowRef window, SRefCon data);
SRefCon GetWRefCon(WindowRef window);

OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow);
OSStatus HideSheetWindow(WindowRef inSheet);
OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow);

// The button pressed by Return and Enter, and the one pressed by Escape and Command-period.
OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl);
OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl);
OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl);
OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef* outControl);

// The screen.
BitMap* GetQDGlobalsScreenBits(BitMap* screenBits);
GDHandle GetMainDevice(void);
GDHandle GetGDevice(void);
// The screen less the menu bar.
OSStatus GetAvailableWindowPositioningBounds(GDHandle inDevice, Rect* outAvailableRect);
}
