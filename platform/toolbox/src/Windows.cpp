// Windows: creation, order and activation, bounds, titles, sheets, default and cancel buttons,
// and the fixed screen.
#include "WindowModel.h"

#include "ControlModel.h"
#include "Dispatch.h"
#include "EventObject.h"
#include "Text.h"

#include <HIToolbox/MacWindows.h>

#include <algorithm>

namespace toolbox::detail {
namespace {

// The id of the window that was last sent kEventWindowActivated, or 0 for none. UpdateActivation
// compares it with the front of the order.
Id gActive = 0;

// NewWindowObject refuses any class not listed here, which makes CreateNewWindow return paramErr.
bool KnownClass(WindowClass windowClass)
{
    switch (windowClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
    case kFloatingWindowClass:
    case kDocumentWindowClass:
    case kUtilityWindowClass:
    case kSheetWindowClass:
    case kPlainWindowClass:
    case kSheetAlertWindowClass:
        return true;
    default:
        return false;
    }
}

void SendWindowEvent(Id window, UInt32 kind)
{
    // The event carries the window's ref as its direct object and goes to the window's own target.
    // It is released right after Dispatch returns.
    EventRef event = NewEvent(kEventClassWindow, kind);
    SetParam(event, kEventParamDirectObject, typeWindowRef, RefOf<WindowRef>(window));
    Dispatch(event, TargetOf(window));
    ReleaseEvent(event);
}

// Sends the activation events when the front window changed.
void UpdateActivation()
{
    // Example: with order [B, A] and gActive A, A gets deactivated and then B gets activated. An
    // empty order sets gActive to 0 and sends only the deactivation.
    Id front = Reg().order.empty() ? 0 : Reg().order.front();
    if (front == gActive) return;
    Id previous = gActive;
    gActive = front;
    // The WindowById check skips the event for a window that is no longer registered.
    if (previous && WindowById(previous)) SendWindowEvent(previous, kEventWindowDeactivated);
    if (front) SendWindowEvent(front, kEventWindowActivated);
}

// The visible sheet attached to the window, or NULL.
Window* OpenSheetOf(Id parent)
{
    // The window map is searched in full; ShowSheetWindow allows one visible sheet per parent, so
    // the first match is the only one.
    for (auto& [id, window] : Reg().windows)
        if (window->sheetParent == parent && window->visible) return window.get();
    return nullptr;
}

// Puts a visible window at the front, or right in front of another visible window, and its open
// sheet right in front of it: a sheet always sits just in front of its parent.
void PlaceInOrder(Window& window, Id inFrontOf = 0)
{
    auto& order = Reg().order;
    // Both the window and its sheet are removed before reinserting, so neither id appears twice.
    std::erase(order, window.id);
    Window* sheet = OpenSheetOf(window.id);
    if (sheet) std::erase(order, sheet->id);
    auto at = std::find(order.begin(), order.end(), inFrontOf);
    // An inFrontOf not found in the order, such as the 0 that ShowWindow passes for a window with
    // no sheet parent, puts the window at the very front.
    if (at == order.end()) at = order.begin();
    at = order.insert(at, window.id);
    // Inserting at the window's own position puts the sheet just ahead of it. Example:
    // SelectWindow(B) on [S, B, A], where S is B's sheet, gives [B, A] and then [S, B, A].
    if (sheet) order.insert(at, sheet->id);
}

void ResizeRoot(Window& window)
{
    // Local coordinates start at 0,0 with the content's height and width; content {40, 10, 240,
    // 310} gives {0, 0, 200, 300}.
    Rect local{0, 0, SInt16(window.content.bottom - window.content.top), SInt16(window.content.right - window.content.left)};
    window.port.bounds = local;
    window.port.clip = local;
    if (Control* root = ControlById(window.root)) root->bounds = local;
}

}  // namespace

Window* NewWindowObject(WindowClass windowClass, WindowAttributes attributes, const Rect& content)
{
    // The window is not added to the order or made visible here, so it sends no activation event
    // until ShowWindow.
    if (!KnownClass(windowClass)) return nullptr;
    auto owned = std::make_unique<Window>();
    Window& window = *owned;
    window.id = Reg().NewId();
    window.windowClass = windowClass;
    window.attributes = attributes;
    window.content = content;
    Rect local{0, 0, SInt16(content.bottom - content.top), SInt16(content.right - content.left)};
    window.port.Reset(local);
    // The map takes ownership; the reference `window` stays valid because the Window lives on the
    // heap.
    Reg().windows.emplace(window.id, std::move(owned));
    Control& root = NewControlObject(window, kControlKindRoot, local);
    // The root is flagged as able to embed, so other controls can be placed inside it.
    root.features = kControlSupportsEmbedding;
    return &window;
}

void DisposeWindowObject(Id id)
{
    Window* window = WindowById(id);
    if (!window) return;
    // Controls and handlers go first, while the window is still registered.
    DisposeControlTree(window->root);
    RemoveHandlersOf(id);
    for (auto& [otherId, other] : Reg().windows)
        if (other->sheetParent == id) other->sheetParent = 0;
    std::erase(Reg().order, id);
    // Ports are known by window id + kPortOffset. If the current port was this window's, it falls
    // back to the scratch port.
    if (Reg().currentPort == id + kPortOffset) Reg().currentPort = kScratchPortOwnerId + kPortOffset;
    Reg().windows.erase(id);
    // Clearing gActive before UpdateActivation keeps a deactivation event from going to the erased
    // window; the new front window is still activated.
    if (gActive == id) gActive = 0;
    UpdateActivation();
}

Point ToGlobal(const Window& window, Point local)
{
    return Point{SInt16(local.v + window.content.top), SInt16(local.h + window.content.left)};
}

bool ShownToUser(const Window& window)
{
    if (!window.visible) return false;
    if (!window.IsSheet() || !window.sheetParent) return true;
    const Window* parent = WindowById(window.sheetParent);
    // A sheet counts as seen only while its parent, followed up the chain, is also seen.
    return parent && ShownToUser(*parent);
}

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                         WindowRef* outWindow)
{
    if (!contentBounds || !outWindow) return paramErr;
    Window* window = NewWindowObject(windowClass, attributes, *contentBounds);
    *outWindow = window ? RefOf<WindowRef>(window->id) : nullptr;
    return window ? noErr : paramErr;
}

void DisposeWindow(WindowRef window) { DisposeWindowObject(IdOf(window)); }
Boolean IsValidWindowPtr(WindowRef window) { return FindWindow(window) != nullptr; }

void ShowWindow(WindowRef window)
{
    Window* w = FindWindow(window);
    if (!w || w->visible) return;
    w->visible = true;
    // A sheet goes in just in front of its parent; any other window, whose sheetParent is 0, goes
    // to the front.
    PlaceInOrder(*w, w->sheetParent);
    InvalidateWindow(*w);
    UpdateActivation();
}

void HideWindow(WindowRef window)
{
    Window* w = FindWindow(window);
    if (!w || !w->visible) return;
    w->visible = false;
    // Only this window leaves the order. If it was the front one, the next visible window is
    // activated.
    std::erase(Reg().order, w->id);
    UpdateActivation();
}

void SelectWindow(WindowRef window)
{
    Window* w = FindWindow(window);
    // A hidden window is not in the order, so selecting it does nothing.
    if (!w || !w->visible) return;
    PlaceInOrder(*w);
    UpdateActivation();
}

Boolean IsWindowVisible(WindowRef window)
{
    Window* w = FindWindow(window);
    return w && w->visible;
}

Boolean IsWindowActive(WindowRef window) { return FindWindow(window) && IdOf(window) == gActive; }

WindowRef FrontWindow(void) { return Reg().order.empty() ? nullptr : RefOf<WindowRef>(Reg().order.front()); }
WindowRef FrontNonFloatingWindow(void)
{
    // The order holds only visible windows, front first. This skips floating windows, whereas
    // FrontWindow counts them.
    for (Id id : Reg().order)
        if (Window* w = WindowById(id); w && w->windowClass != kFloatingWindowClass) return RefOf<WindowRef>(id);
    return nullptr;
}

OSStatus GetWindowClass(WindowRef window, WindowClass* outClass)
{
    Window* w = FindWindow(window);
    if (!w) return errInvalidWindowRef;
    if (outClass) *outClass = w->windowClass;
    return noErr;
}

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes)
{
    Window* w = FindWindow(window);
    if (!w) return errInvalidWindowRef;
    if (outAttributes) *outAttributes = w->attributes;
    return noErr;
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds)
{
    Window* w = FindWindow(window);
    if (!w) return errInvalidWindowRef;
    if (!globalBounds) return paramErr;
    Rect r = w->content;
    // The structure and title bar regions are built from the content rect. If TitleBarHeight were
    // 22 and content.top 100, the structure would start at 78, and the title bar would be the
    // strip from 78 to 100.
    switch (regionCode) {
    case kWindowContentRgn:
    case kWindowGlobalPortRgn:
        break;
    case kWindowStructureRgn:
        r.top = SInt16(r.top - w->TitleBarHeight());
        break;
    case kWindowTitleBarRgn:
        r.bottom = r.top;
        r.top = SInt16(r.top - w->TitleBarHeight());
        break;
    default:
        return paramErr;
    }
    *globalBounds = r;
    return noErr;
}

OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect* globalBounds)
{
    Window* w = FindWindow(window);
    if (!w) return errInvalidWindowRef;
    if (!globalBounds) return paramErr;
    Rect r = *globalBounds;
    // For the structure region the title bar height is added back to reach the content top. Any
    // region code other than structure or content, including the global port region that
    // GetWindowBounds accepts, is rejected.
    if (regionCode == kWindowStructureRgn)
        r.top = SInt16(r.top + w->TitleBarHeight());
    else if (regionCode != kWindowContentRgn)
        return paramErr;
    w->content = r;
    // The port and root control follow the new size before the window is invalidated.
    ResizeRoot(*w);
    InvalidateWindow(*w);
    return noErr;
}

void MoveWindow(WindowRef window, SInt16 hGlobal, SInt16 vGlobal, Boolean front)
{
    Window* w = FindWindow(window);
    if (!w) return;
    SInt16 width = SInt16(w->content.right - w->content.left);
    SInt16 height = SInt16(w->content.bottom - w->content.top);
    // The size is kept and only the top-left corner moves, so the local port rect does not change
    // and ResizeRoot is not needed.
    w->content = Rect{vGlobal, hGlobal, SInt16(vGlobal + height), SInt16(hGlobal + width)};
    // SelectWindow ignores a hidden window, so front does nothing for it.
    if (front) SelectWindow(window);
}

// The update flag is ignored; the window is always invalidated.
void SizeWindow(WindowRef window, SInt16 w, SInt16 h, Boolean)
{
    Window* win = FindWindow(window);
    if (!win) return;
    win->content.right = SInt16(win->content.left + w);
    win->content.bottom = SInt16(win->content.top + h);
    ResizeRoot(*win);
    InvalidateWindow(*win);
}

Rect* GetWindowPortBounds(WindowRef window, Rect* bounds)
{
    if (!bounds) return bounds;
    Window* w = FindWindow(window);
    *bounds = w ? w->port.bounds : Rect{};
    return bounds;
}

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title)
{
    Window* w = FindWindow(window);
    if (!w) return errInvalidWindowRef;
    w->title = U16(title);
    return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle)
{
    if (!outTitle) return paramErr;
    *outTitle = nullptr;
    Window* w = FindWindow(window);
    if (!w) return errInvalidWindowRef;
    *outTitle = MakeCFString(w->title);
    return noErr;
}

void SetWTitle(WindowRef window, ConstStr255Param title)
{
    if (Window* w = FindWindow(window)) w->title = FromPascal(title);
}

void GetWTitle(WindowRef window, Str255 title)
{
    if (!title) return;
    Window* w = FindWindow(window);
    // An unknown window gives an empty Pascal string.
    ToPascal(w ? w->title : std::u16string(), title);
}

void SetWRefCon(WindowRef window, SRefCon data)
{
    if (Window* w = FindWindow(window)) w->refCon = data;
}

SRefCon GetWRefCon(WindowRef window)
{
    Window* w = FindWindow(window);
    return w ? w->refCon : 0;
}

OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow)
{
    Window* sheet = FindWindow(inSheet);
    Window* parent = FindWindow(inParentWindow);
    if (!sheet || !parent) return errInvalidWindowRef;
    // Only a sheet-class window can be shown as a sheet, only on a window other than itself, and
    // only on a window that is not a sheet.
    if (!sheet->IsSheet() || sheet == parent || parent->IsSheet()) return paramErr;
    // One sheet a window.
    if (Window* open = OpenSheetOf(parent->id); open && open != sheet) return paramErr;
    // The parent must be set before ShowWindow, which places the window in front of its
    // sheetParent.
    sheet->sheetParent = parent->id;
    ShowWindow(inSheet);
    return noErr;
}

OSStatus HideSheetWindow(WindowRef inSheet)
{
    Window* sheet = FindWindow(inSheet);
    if (!sheet) return errInvalidWindowRef;
    // Only a sheet attached by ShowSheetWindow can be hidden this way.
    if (!sheet->sheetParent) return paramErr;
    // The parent is cleared before hiding, so the sheet becomes free-standing again.
    sheet->sheetParent = 0;
    HideWindow(inSheet);
    return noErr;
}

OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow)
{
    Window* sheet = FindWindow(inSheet);
    if (!sheet) return errInvalidWindowRef;
    if (!sheet->IsSheet() || !sheet->sheetParent) return paramErr;
    if (outParentWindow) *outParentWindow = RefOf<WindowRef>(sheet->sheetParent);
    return noErr;
}

// slot is a member pointer, so one body serves both the default and the cancel button. A null
// control clears the slot.
static OSStatus SetButton(WindowRef inWindow, ControlRef inControl, Id Window::*slot)
{
    Window* w = FindWindow(inWindow);
    if (!w) return errInvalidWindowRef;
    if (!inControl) {
        w->*slot = 0;
        return noErr;
    }
    Control* c = FindControl(inControl);
    // The control must belong to this window.
    if (!c || c->window != w->id) return errUnknownControl;
    w->*slot = c->id;
    return noErr;
}

static OSStatus GetButton(WindowRef inWindow, ControlRef* outControl, Id Window::*slot)
{
    if (!outControl) return paramErr;
    *outControl = nullptr;
    Window* w = FindWindow(inWindow);
    if (!w) return errInvalidWindowRef;
    Control* c = ControlById(w->*slot);
    // If the stored id no longer names a control of this window, the answer is null but still
    // noErr.
    if (c && c->window == w->id) *outControl = RefOf<ControlRef>(c->id);
    return noErr;
}

OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl)
{
    return SetButton(inWindow, inControl, &Window::defaultButton);
}
OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl)
{
    return GetButton(inWindow, outControl, &Window::defaultButton);
}
OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl)
{
    return SetButton(inWindow, inControl, &Window::cancelButton);
}
OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef* outControl)
{
    return GetButton(inWindow, outControl, &Window::cancelButton);
}

BitMap* GetQDGlobalsScreenBits(BitMap* screenBits)
{
    // There is one fixed screen: the bitmap has no base address, zero row bytes, and bounds of
    // kScreenHeight by kScreenWidth.
    if (screenBits) *screenBits = BitMap{nullptr, 0, Rect{0, 0, kScreenHeight, kScreenWidth}};
    return screenBits;
}

struct OpaqueGDHandle
{
    Rect bounds;  // the one screen
};
// A single static device serves both GetMainDevice and GetGDevice.
static OpaqueGDHandle gMainDevice{Rect{0, 0, kScreenHeight, kScreenWidth}};
GDHandle GetMainDevice(void) { return &gMainDevice; }
GDHandle GetGDevice(void) { return &gMainDevice; }

OSStatus GetAvailableWindowPositioningBounds(GDHandle, Rect* outAvailableRect)
{
    if (!outAvailableRect) return paramErr;
    *outAvailableRect = Rect{kMenuBarHeight, 0, kScreenHeight, kScreenWidth};
    return noErr;
}
}
