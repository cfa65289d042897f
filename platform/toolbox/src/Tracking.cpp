/*
 * Plays mouse clicks on controls from a stack of gestures, each describing the press, hold and
 * release of one user action. PerformClick pushes a gesture and dispatches a control-click event
 * whose standard behaviour, StandardClick, moves focus, runs Track, applies the value change and
 * sends the control-hit event; the hit's standard behaviour sends the control's command. Track
 * lets time pass for the hold and re-runs the action procedure of little arrows. The Carbon entry
 * points at the end (TrackControl, HandleControlClick, GetMouse, StillDown and the like) read the
 * innermost gesture, or make an immediate one when none targets the control.
 */
#include "Tracking.h"

#include "BrowserObject.h"
#include "ControlModel.h"
#include "EventObject.h"
#include "Keyboard.h"
#include "MenuModel.h"
#include "WindowModel.h"

#include <HIToolbox/Mouse.h>
#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>

#include <algorithm>
#include <deque>

namespace toolbox::detail {
namespace {

// Little arrows repeat their action this long after the press, then at every interval.
constexpr double kRepeatDelay = 0.5;
// With a 0.75 s hold, little arrows act at the press and at 0.5, 0.6 and 0.7 s, four calls in all.
constexpr double kRepeatInterval = 0.1;

// A deque, so that a gesture stays where it is while nested ones come and go.
std::deque<Gesture>& Gestures()
{
    static std::deque<Gesture> gestures;
    return gestures;
}

// Times already past are not run, so a late caller simply continues.
void RunUntil(double when)
{
    double now = platform::clock::Now();
    if (when > now) RunFor(when - now);
}

Point Center(const Rect& r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }

// Rectangles are half-open: bottom and right lie outside, so a point at bounds.right is outside.
bool Inside(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// A gesture for tracking that no user action prepared: pressed and released at once.
Gesture ImmediateGesture(const Control& control, Point where)
{
    Gesture g;
    g.control = control.id;
    g.press = g.release = where;
    g.inside = Inside(where, control.bounds);
    // A press outside the bounds hits no part, and Track then answers kControlNoPart.
    g.part = g.inside ? DefaultPart(control) : ControlPartCode(kControlNoPart);
    g.start = platform::clock::Now();
    g.item = ClickedItem(control);
    return g;
}

OSStatus StandardClick(Id id)
{
    Gesture* g = CurrentGesture();
    Control* control = ControlById(id);
    // With no gesture, an unknown control or an inactive one, the click does nothing and still
    // answers noErr.
    if (!g || !control || !EffectivelyActive(*control)) return noErr;
    if (Window* window = OwnerOf(*control); window && IsFocusable(*control) && window->focus != id)
        MoveFocus(*window, id, FocusSelection::End);
    // The control is looked up again after every step that can run other code, such as the focus
    // change and tracking, because that code may dispose it.
    if (!ControlById(id)) return noErr;
    if (ControlById(id)->kind == kControlKindDataBrowser) {
        // Data browsers skip tracking and value change: the row click is handled by the browser
        // code with the gesture.
        ClickBrowserRow(id, *g);
        return noErr;
    }
    ControlPartCode part = Track(id, ControlById(id)->action);
    if (part == kControlNoPart || !ControlById(id)) return noErr;
    ApplyClickValue(id, *g);
    SendHit(id, part, *g);
    return noErr;
}

void SendControlCommand(Id id, const Gesture& gesture)
{
    Control* control = ControlById(id);
    if (!control) return;
    HICommand command{};
    if (control->kind == kControlKindPopupButton) {
        Menu* menu = MenuById(control->menu);
        // A popup sends only for an existing item (item is 1-based); the item's own command wins
        // over the control's, and the command names the menu and item.
        if (!menu || gesture.item == 0 || gesture.item > menu->items.size()) return;
        MenuCommand itemCommand = menu->items[gesture.item - 1].command;
        command.attributes = kHICommandFromMenu;
        command.commandID = itemCommand ? itemCommand : control->command;
        command.menu.menuRef = RefOf<MenuRef>(menu->id);
        command.menu.menuItemIndex = gesture.item;
    } else {
        command.attributes = kHICommandFromControl;
        command.commandID = control->command;
        // A radio group without its own command falls back to the chosen button's: value 2 takes
        // children[1].
        if (!command.commandID && control->kind == kControlKindRadioGroup && control->value > 0 &&
            size_t(control->value) <= control->children.size())
            if (Control* button = ControlById(control->children[size_t(control->value) - 1]))
                command.commandID = button->command;
        // With no command at all, no command event is sent.
        if (!command.commandID) return;
    }
    SendCommand(TargetOf(id), command, gesture.modifiers);
}

}  // namespace

// Gestures nest: the constructor pushes and the destructor pops, so scopes must end in reverse
// order of creation, as C++ scope rules already make them.
GestureScope::GestureScope(const Gesture& gesture) { Gestures().push_back(gesture); }
GestureScope::~GestureScope() { Gestures().pop_back(); }
Gesture& GestureScope::gesture() { return Gestures().back(); }
Gesture* CurrentGesture() { return Gestures().empty() ? nullptr : &Gestures().back(); }

UInt32 ClickedItem(const Control& control)
{
    // A negative popup value counts as no item (0).
    return control.kind == kControlKindPopupButton ? UInt32(std::max<SInt32>(control.value, 0)) : 0;
}

ControlPartCode DefaultPart(const Control& control)
{
    switch (control.kind) {
    case kControlKindPushButton:
        return kControlButtonPart;
    case kControlKindCheckBox:
    case kControlKindRadioButton:
        return kControlCheckBoxPart;
    case kControlKindRadioGroup:
        return kControlRadioGroupPart;
    case kControlKindPopupButton:
        return kControlMenuPart;
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
        return kControlEditTextPart;
    case kControlKindLittleArrows:
        return kControlUpButtonPart;
    case kControlKindDataBrowser:
        return kControlDataBrowserPart;
    case kControlKindCustom: {
        // A custom control answers only through a defProc-pointer definition; it is asked which
        // part lies at its center, and anything else gives part 0.
        if (control.definition.defType != kControlDefProcPtr || !control.definition.u.defProc) return 0;
        Point p = Center(control.bounds);
        // The point is packed with v in the high 16 bits and h in the low 16: (20, 40) becomes
        // 0x00140028.
        intptr_t packed = (intptr_t(p.v) << 16) | (intptr_t(p.h) & 0xFFFF);
        return ControlPartCode(control.definition.u.defProc(0, RefOf<ControlRef>(control.id), testCntl, packed));
    }
    default:
        return kControlNoPart;
    }
}

Point PartPoint(const Control& control, ControlPartCode part)
{
    Point p = Center(control.bounds);
    if (control.kind == kControlKindLittleArrows) {
        SInt16 middle = p.v;
        // For little arrows the up part is pressed halfway between top and center, the down part
        // halfway between center and bottom: with top 0 and bottom 40 they are v = 10 and v = 30.
        p.v = SInt16(part == kControlDownButtonPart ? (middle + control.bounds.bottom) / 2
                                                    : (control.bounds.top + middle) / 2);
    }
    return p;
}

OSStatus PerformClick(Id control, Gesture gesture)
{
    gesture.control = control;
    gesture.start = platform::clock::Now();
    GestureScope scope(gesture);
    // The scope keeps the gesture current only for the duration of SendClick, including everything
    // its dispatch runs.
    return SendClick(control);
}

OSStatus SendClick(Id id)
{
    Gesture* g = CurrentGesture();
    Control* control = ControlById(id);
    Window* window = control ? OwnerOf(*control) : nullptr;
    // Both a current gesture and a control with an owning window are required; the press point is
    // converted to global coordinates for the event.
    if (!g || !window) return paramErr;
    EventRef event = NewEvent(kEventClassControl, kEventControlClick);
    SetParam(event, kEventParamDirectObject, typeControlRef, RefOf<ControlRef>(id));
    SetParam(event, kEventParamWindowRef, typeWindowRef, RefOf<WindowRef>(window->id));
    SetParam(event, kEventParamMouseLocation, typeQDPoint, ToGlobal(*window, g->press));
    SetParam(event, kEventParamKeyModifiers, typeUInt32, UInt32(g->modifiers));
    SetParam(event, kEventParamClickCount, typeUInt32, g->clickCount);
    OSStatus status = Dispatch(event, TargetOf(id), [id](EventRef) { return StandardClick(id); });
    ReleaseEvent(event);
    return status;
}

ControlPartCode Track(Id id, ControlActionUPP action)
{
    Control* control = ControlById(id);
    Gesture* g = CurrentGesture();
    if (!control || !g || g->control != id) return kControlNoPart;
    ControlPartCode part = g->part;
    // A gesture already released is not tracked again: no hilite, no action, only the part or none
    // by where it was released.
    if (g->released) return g->inside ? part : ControlPartCode(kControlNoPart);
    control->hilite = part;
    Invalidate(*control);
    ControlRef ref = RefOf<ControlRef>(id);
    bool repeats = control->kind == kControlKindLittleArrows;
    const double start = g->start;
    const double hold = g->hold;
    // The action procedure runs once at the press, even when there is no hold.
    if (action) action(ref, part);
    double end = start + hold;
    if (hold > 0) {
        // Only little arrows repeat; the 1e-9 tolerance keeps a repeat that falls exactly on the
        // hold's end despite rounding, such as 0.7 s with a 0.7 s hold.
        for (int k = 0; repeats && action; ++k) {
            double at = start + kRepeatDelay + k * kRepeatInterval;
            if (at > end + 1e-9) break;
            RunUntil(at);
            // Running events may dispose the control; tracking then stops with no part and the
            // gesture stays unreleased.
            if (!ControlById(id)) return kControlNoPart;
            action(ref, part);
        }
        RunUntil(end);
    }
    // The hilite is cleared on the control found afresh, since the earlier pointer may be stale
    // after events ran.
    g->released = true;
    if (Control* c = ControlById(id)) {
        c->hilite = 0;
        Invalidate(*c);
    }
    return g->inside ? part : ControlPartCode(kControlNoPart);
}

void ApplyClickValue(Id id, const Gesture& gesture)
{
    Control* control = ControlById(id);
    if (!control) return;
    switch (control->kind) {
    case kControlKindCheckBox:
        // Check boxes and radio buttons change only when auto-toggle is on: a check box flips
        // between 0 and 1, and a radio button is set to 1.
        if (control->autoToggle) SetValue(*control, control->value == 0 ? 1 : 0);
        break;
    case kControlKindRadioButton:
        if (control->autoToggle) SetValue(*control, 1);
        break;
    case kControlKindRadioGroup:
    case kControlKindPopupButton:
        // Groups and popups take the chosen item as their value; item 0 leaves the value alone.
        if (gesture.item > 0) SetValue(*control, SInt32(gesture.item));
        break;
    default:
        break;
    }
}

OSStatus SendHit(Id id, ControlPartCode part, const Gesture& gesture)
{
    EventRef event = NewEvent(kEventClassControl, kEventControlHit);
    SetParam(event, kEventParamDirectObject, typeControlRef, RefOf<ControlRef>(id));
    SetParam(event, kEventParamControlPart, typeControlPartCode, part);
    SetParam(event, kEventParamKeyModifiers, typeUInt32, UInt32(gesture.modifiers));
    Gesture copy = gesture;
    // The lambda holds its own copy of the gesture, so the command step doesn't depend on the
    // caller's reference staying valid.
    OSStatus status = Dispatch(event, TargetOf(id), [id, copy](EventRef) {
        SendControlCommand(id, copy);
        return OSStatus(noErr);
    });
    ReleaseEvent(event);
    return status;
}

OSStatus SendCommand(Id target, const HICommand& command, EventModifiers modifiers, const StandardBehaviour& standard)
{
    EventRef event = NewEvent(kEventClassCommand, kEventCommandProcess);
    SetParam(event, kEventParamDirectObject, typeHICommand, command);
    SetParam(event, kEventParamKeyModifiers, typeUInt32, UInt32(modifiers));
    // The caller's standard behaviour, empty by default, is passed on to Dispatch.
    OSStatus status = Dispatch(event, target, standard);
    ReleaseEvent(event);
    return status;
}

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

ControlPartCode TrackControl(ControlRef theControl, Point startPoint, ControlActionUPP actionProc)
{
    Control* control = FindControl(theControl);
    if (!control) return kControlNoPart;
    // kControlUseOwnActionProc selects the action procedure stored on the control.
    ControlActionUPP action = actionProc == kControlUseOwnActionProc ? control->action : actionProc;
    Gesture* g = CurrentGesture();
    // A gesture already made for this control is tracked as it is; otherwise an immediate click at
    // startPoint is tracked under a temporary scope.
    if (g && g->control == control->id) return Track(control->id, action);
    GestureScope scope(ImmediateGesture(*control, startPoint));
    return Track(control->id, action);
}

ControlPartCode HandleControlClick(ControlRef inControl, Point inWhere, EventModifiers inModifiers,
                                   ControlActionUPP inAction)
{
    Control* control = FindControl(inControl);
    if (!control) return kControlNoPart;
    Id id = control->id;
    Gesture* current = CurrentGesture();
    bool own = current && current->control == id;
    // The caller's modifiers replace the gesture's in a nested copy, which TrackControl finds as
    // the current gesture for this control.
    Gesture gesture = own ? *current : ImmediateGesture(*control, inWhere);
    gesture.modifiers = inModifiers;
    GestureScope scope(gesture);
    ControlPartCode part = TrackControl(inControl, inWhere, inAction);
    if (part != kControlNoPart && ControlById(id)) {
        ApplyClickValue(id, scope.gesture());
        SendHit(id, part, scope.gesture());
    }
    // Tracking released only the nested copy, so an outer gesture for the same control is marked
    // released too; the deque keeps that pointer valid across the push and pop.
    if (own) current->released = true;
    return part;
}

ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart)
{
    if (outPart) *outPart = kControlNoPart;
    Window* window = FindWindow(inWindow);
    Control* root = window ? ControlById(window->root) : nullptr;
    if (!root) return nullptr;
    Control* found = nullptr;
    Walk(*root, [&](Control& c) {
        // Every visible non-root control containing the point matches, and the last one the walk
        // visits wins.
        if (c.kind != kControlKindRoot && EffectivelyVisible(c) && Inside(inWhere, c.bounds)) found = &c;
        return true;
    });
    if (found && outPart) *outPart = DefaultPart(*found);
    return found ? RefOf<ControlRef>(found->id) : nullptr;
}

ControlPartCode TestControl(ControlRef theControl, Point testPoint)
{
    Control* control = FindControl(theControl);
    // Hidden, disabled, inactive controls and points outside the bounds all give kControlNoPart.
    if (!control || !EffectivelyVisible(*control) || !EffectivelyEnabled(*control) || !EffectivelyActive(*control) ||
        !Inside(testPoint, control->bounds))
        return kControlNoPart;
    return DefaultPart(*control);
}

void GetMouse(Point* mouseLoc)
{
    if (!mouseLoc) return;
    Gesture* g = CurrentGesture();
    *mouseLoc = !g ? Point{0, 0} : g->released ? g->release : g->press;
}

// Lets the rest of the current gesture's hold pass and releases the button.
static void ReleaseGesture()
{
    Gesture* g = CurrentGesture();
    if (!g || g->released) return;
    // The clock runs on to the end of the hold before the release, so time-dependent code sees the
    // whole hold pass.
    if (g->hold > 0) RunUntil(g->start + g->hold);
    g->released = true;
}

Boolean StillDown(void)
{
    ReleaseGesture();
    // The button always reads as up: the first call lets the hold pass and releases the gesture.
    return false;
}

Boolean Button(void) { return StillDown(); }
Boolean WaitMouseUp(void) { return StillDown(); }

OSStatus TrackMouseLocation(GrafPtr, Point* outPt, MouseTrackingResult* outResult)
{
    ReleaseGesture();
    Gesture* g = CurrentGesture();
    // The result is always a release, at the gesture's release point or at (0, 0) without a
    // gesture.
    if (outPt) *outPt = g ? g->release : Point{0, 0};
    if (outResult) *outResult = kMouseTrackingMouseReleased;
    return noErr;
}
}
