// The toolbox's object model: windows, controls, menus and ports, and the registry that hands
// out their references. References are ids (multiples of 16, never reused); an object's event
// target is its id + 1 and a window's port its id + 2, so that both can be computed on any thread
// without touching the registry. Main thread only.
#pragma once

#include <HIToolbox/Controls.h>
#include <HIToolbox/DataBrowser.h>
#include <HIToolbox/IBCarbonRuntime.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/Records.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace toolbox::detail {

struct Browser;

typedef uintptr_t Id;

constexpr Id kApplicationId = 16;
constexpr Id kScratchPortOwnerId = 32;
constexpr Id kTargetOffset = 1;
constexpr Id kPortOffset = 2;

template <class Ref>
Id IdOf(Ref ref)
{
    return reinterpret_cast<Id>(ref);
}
template <class Ref>
Ref RefOf(Id id)
{
    return reinterpret_cast<Ref>(id);
}

// The drawing state and record of one port.
struct Port
{
    Rect bounds{};
    SInt16 font = 0;
    SInt16 size = 0;
    Style face = 0;
    SInt16 mode = 1;
    RGBColor fore{0, 0, 0};
    RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
    SInt16 brush = 0;
    Point pen{0, 0};
    Point penSize{1, 1};
    Rect clip{};
    std::vector<DrawOp> log;

    void Reset(const Rect& portBounds);
};

struct Window
{
    Id id = 0;
    WindowClass windowClass = 0;
    WindowAttributes attributes = 0;
    Rect content{};
    std::u16string title;
    bool visible = false;
    Id root = 0;
    Id focus = 0;
    Id defaultButton = 0;
    Id cancelButton = 0;
    Id sheetParent = 0;
    SRefCon refCon = 0;
    bool needsUpdate = false;
    Port port;

    bool IsSheet() const { return windowClass == 11 || windowClass == 15; }
    SInt16 TitleBarHeight() const;
};

struct Control
{
    Id id = 0;
    OSType kind = 0;
    Id window = 0;
    Id parent = 0;
    std::vector<Id> children;
    // The embedded controls whose own visibility is on, by place (so in embedding order): drawing
    // and the walks of what is shown go through them alone, so that a container's hidden controls
    // cost them nothing however many it holds.
    std::map<UInt64, Id> shownChildren;
    UInt64 place = 0;  // grows with each embedding: the control's rank among its embedder's
    ControlID controlID{0, 0};
    Rect bounds{};
    SInt32 value = 0;
    SInt32 minimum = 0;
    SInt32 maximum = 0;
    std::u16string title;
    bool visible = true;
    bool enabled = true;
    bool active = true;
    ControlPartCode hilite = 0;
    SRefCon refCon = 0;
    UInt32 command = 0;
    ControlActionUPP action = nullptr;
    Handle dataHandle = nullptr;
    ControlFontStyleRec font{};
    UInt32 features = 0;
    bool autoToggle = true;
    // Texts of static texts and edit fields, and the edit fields' state.
    std::u16string text;
    bool password = false;
    bool locked = false;
    SInt16 selStart = 0;
    SInt16 selEnd = 0;
    ControlKeyFilterUPP keyFilter = nullptr;
    ControlUserPaneDrawUPP drawProc = nullptr;
    Id menu = 0;
    SInt32 increment = 1;
    ControlDefSpec definition{};
    std::unique_ptr<Browser> browser;

    Control();
    ~Control();
    bool IsEditText() const { return kind == kControlKindEditText || kind == kControlKindEditUnicodeText; }
    bool IsEmbedder() const;
};

struct MenuItem
{
    std::u16string text;
    bool enabled = true;
    bool checked = false;
    MenuCommand command = 0;
};

struct Menu
{
    Id id = 0;
    MenuID menuID = 0;
    std::u16string title;
    std::vector<MenuItem> items;
    bool enabled = true;
    UInt32 retainCount = 1;
    bool inserted = false;
};

struct Nib
{
    Id id = 0;
    CFDictionaryRef windows = nullptr;  // retained
    ~Nib();
};

struct Registry
{
    Id lastId = 0x10000;
    UInt64 lastPlace = 0;
    std::unordered_map<Id, std::unique_ptr<Window>> windows;
    std::unordered_map<Id, std::unique_ptr<Control>> controls;
    std::unordered_map<Id, std::unique_ptr<Menu>> menus;
    std::unordered_map<Id, std::unique_ptr<Nib>> nibs;
    // Visible windows, front first.
    std::vector<Id> order;
    Port scratchPort;
    Id currentPort = kScratchPortOwnerId + kPortOffset;
    // True while windows are being redrawn: changes made by drawing code do not ask for another
    // redraw.
    bool updating = false;

    Id NewId()
    {
        lastId += 16;
        return lastId;
    }
};

Registry& Reg();

Window* FindWindow(WindowRef ref);
Window* WindowById(Id id);
Control* FindControl(ControlRef ref);
Control* ControlById(Id id);
Menu* FindMenu(MenuRef ref);
Menu* MenuById(Id id);
Port* PortById(Id portId);
Port& CurrentPort();

// The window that owns a control (NULL for a disposed one).
Window* OwnerOf(const Control& control);
// Marks the control's window for redraw at the next update (not while it is being drawn).
void Invalidate(const Control& control);
void InvalidateWindow(Window& window);

}  // namespace toolbox::detail
