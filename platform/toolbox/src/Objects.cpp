/*
 * Resolves references to the objects the registry holds: a reference is its id cast to a pointer
 * and is looked up in the registry's maps. A port id is its owner's id plus kPortOffset, and it
 * resolves either to the scratch port or to the owning window's port. The registry is a
 * function-local static built on first use, with a scratch port that covers the screen.
 * CurrentPort falls back to the scratch port when the selected window is gone. Invalidating a
 * control marks its window for redraw unless a redraw is already running.
 */
#include "Objects.h"

#include "BrowserObject.h"

#include <HIToolbox/MacWindows.h>

namespace toolbox::detail {

void Port::Reset(const Rect& portBounds)
{
    *this = Port{};
    bounds = portBounds;
    clip = portBounds;
}

SInt16 Window::TitleBarHeight() const
{
    // Sheets and plain windows have no title bar.
    return IsSheet() || windowClass == kPlainWindowClass ? 0 : kWindowTitleBarHeight;
}

Control::Control() = default;
Control::~Control() = default;

bool Control::IsEmbedder() const
{
    switch (kind) {
    case kControlKindRoot:
    case kControlKindGroupBox:
    case kControlKindRadioGroup:
    case kControlKindPlacard:
    case kControlKindCustom:
    case kControlKindDataBrowser:
        return true;
    case kControlKindUserPane:
        return (features & kControlSupportsEmbedding) != 0;
    default:
        return false;
    }
}

Nib::~Nib()
{
    if (windows) CFRelease(windows);
}

Registry& Reg()
{
    static Registry registry = [] {
        Registry r;
        r.scratchPort.Reset(Rect{0, 0, kScreenHeight, kScreenWidth});
        return r;
    }();
    return registry;
}

namespace {
template <class Map>
auto Lookup(Map& map, Id id) -> decltype(map.begin()->second.get())
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}
}  // namespace

Window* WindowById(Id id) { return Lookup(Reg().windows, id); }

Window* FindWindow(WindowRef ref) { return WindowById(IdOf(ref)); }

Control* ControlById(Id id) { return Lookup(Reg().controls, id); }

Control* FindControl(ControlRef ref) { return ControlById(IdOf(ref)); }

Menu* MenuById(Id id) { return Lookup(Reg().menus, id); }

Menu* FindMenu(MenuRef ref) { return MenuById(IdOf(ref)); }

Port* PortById(Id portId)
{
    // Ids below kPortOffset would wrap when it is subtracted; for example, port id 0x10012 names
    // the port of window 0x10010.
    if (portId < kPortOffset) return nullptr;
    Id owner = portId - kPortOffset;
    if (owner == kScratchPortOwnerId) return &Reg().scratchPort;
    Window* window = WindowById(owner);
    return window ? &window->port : nullptr;
}

Port& CurrentPort()
{
    Registry& reg = Reg();
    if (Port* port = PortById(reg.currentPort)) return *port;
    // Reselecting the scratch port stops later calls from reporting the id of a disposed window's
    // port.
    reg.currentPort = kScratchPortOwnerId + kPortOffset;
    return reg.scratchPort;
}

Window* OwnerOf(const Control& control) { return WindowById(control.window); }

void InvalidateWindow(Window& window)
{
    if (!Reg().updating) window.needsUpdate = true;
}

void Invalidate(const Control& control)
{
    if (Window* window = OwnerOf(control)) InvalidateWindow(*window);
}

}  // namespace toolbox::detail
