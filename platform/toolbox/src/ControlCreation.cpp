// Creating controls of every kind the panels use.
#include "BrowserObject.h"
#include "ControlModel.h"
#include "MenuModel.h"
#include "Text.h"

#include <HIToolbox/Menus.h>

using namespace toolbox::detail;

namespace {

// Creates a control of the kind in the window's root control and hands it out.
OSStatus Create(WindowRef window, const Rect* bounds, OSType kind, ControlRef* out, Control** made)
{
    // The output is nulled first, so every failure leaves the caller's reference empty. The window
    // is checked before the arguments, so an unknown window reports errInvalidWindowRef even when
    // bounds or out are also missing. On failure made is left untouched, which is why callers
    // start with a null Control* and test it.
    if (out) *out = nullptr;
    Window* w = FindWindow(window);
    if (!w) return errInvalidWindowRef;
    if (!bounds || !out) return paramErr;
    // The new control goes under the window's root, or becomes the root if the window has none.
    Control& control = NewControlObject(*w, kind, *bounds);
    *out = RefOf<ControlRef>(control.id);
    *made = &control;
    return noErr;
}

void TakeFontStyle(Control& control, const ControlFontStyleRec* style)
{
    // Without a style, the control keeps the font record it was made with.
    if (style) control.font = *style;
}

void GivePopupMenu(Control& popup, MenuRef menuRef)
{
    // The popup retains the menu, so it holds a reference of its own, which disposal releases. The
    // maximum becomes the item count. A menu that is not found changes nothing.
    if (Menu* menu = FindMenu(menuRef)) {
        RetainMenuById(menu->id);
        popup.menu = menu->id;
        popup.maximum = SInt32(menu->items.size());
    }
}

}  // namespace

extern "C" {

OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32 features, ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kControlKindUserPane, outControl, &c);
    // The features are recorded only when creation succeeded.
    if (c) c->features = features;
    return status;
}

OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kControlKindPushButton, outControl, &c);
    if (c) c->title = U16(title);
    return status;
}

// Shared by check boxes and radio buttons. The maximum is set to 1 before SetValue, so the initial
// value is clamped against that new range and not the one the control was made with.
static OSStatus CreateToggle(WindowRef window, const Rect* boundsRect, OSType kind, CFStringRef title,
                             SInt32 initialValue, Boolean autoToggle, ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kind, outControl, &c);
    if (!c) return status;
    c->title = U16(title);
    c->maximum = 1;
    c->autoToggle = autoToggle;
    SetValue(*c, initialValue);
    return status;
}

OSStatus CreateCheckBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title, SInt32 initialValue,
                               Boolean autoToggle, ControlRef* outControl)
{
    return CreateToggle(window, boundsRect, kControlKindCheckBox, title, initialValue, autoToggle, outControl);
}

OSStatus CreateRadioButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, SInt32 initialValue,
                                  Boolean autoToggle, ControlRef* outControl)
{
    return CreateToggle(window, boundsRect, kControlKindRadioButton, title, initialValue, autoToggle, outControl);
}

// The group's maximum and value are recounted from its radio buttons as they are embedded into it.
OSStatus CreateRadioGroupControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl)
{
    Control* c = nullptr;
    return Create(window, boundsRect, kControlKindRadioGroup, outControl, &c);
}

// The three unnamed arguments and the style are ignored. The menu is looked up through its ID.
OSStatus CreatePopupButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, MenuID menuID,
                                  Boolean, SInt16, SInt16, Style, ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kControlKindPopupButton, outControl, &c);
    if (!c) return status;
    c->title = U16(title);
    GivePopupMenu(*c, GetMenuHandle(menuID));
    // A popup with items counts from 1, so value 1 selects the first item. With no items, or no
    // menu found, the minimum stays as made and SetValue(1) is clamped against that range.
    if (c->maximum > 0) c->minimum = 1;
    SetValue(*c, 1);
    return status;
}

OSStatus CreateStaticTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                 const ControlFontStyleRec* style, ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kControlKindStaticText, outControl, &c);
    if (!c) return status;
    // Static text keeps the same string as both text and title, as SetText also does when the text
    // changes later.
    c->text = c->title = U16(text);
    TakeFontStyle(*c, style);
    return status;
}

static OSStatus CreateEdit(WindowRef window, const Rect* boundsRect, OSType kind, CFStringRef text, Boolean isPassword,
                           const ControlFontStyleRec* style, ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kind, outControl, &c);
    if (!c) return status;
    c->text = U16(text);
    c->password = isPassword;
    // The caret goes to the end with an empty selection: for "abc" both ends are 3.
    c->selStart = c->selEnd = SInt16(c->text.size());
    TakeFontStyle(*c, style);
    return status;
}

// The unnamed Boolean is ignored, and the call goes through the same path as the Unicode variant.
OSStatus CreateEditTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text, Boolean isPassword,
                               Boolean, const ControlFontStyleRec* style, ControlRef* outControl)
{
    return CreateEdit(window, boundsRect, kControlKindEditText, text, isPassword, style, outControl);
}

OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text, Boolean isPassword,
                                      const ControlFontStyleRec* style, ControlRef* outControl)
{
    return CreateEdit(window, boundsRect, kControlKindEditUnicodeText, text, isPassword, style, outControl);
}

OSStatus CreateLittleArrowsControl(WindowRef window, const Rect* boundsRect, SInt32 value, SInt32 minimum,
                                   SInt32 maximum, SInt32 increment, ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kControlKindLittleArrows, outControl, &c);
    if (!c) return status;
    // The order matters when the range is inverted. With minimum 10 and maximum 5, SetMaximum(5)
    // runs first, then SetMinimum(10) raises the maximum to 10, so the range ends as 10..10 and
    // the value is clamped to 10.
    c->increment = increment;
    SetMaximum(*c, maximum);
    SetMinimum(*c, minimum);
    SetValue(*c, value);
    return status;
}

// The unnamed Boolean is ignored; only the title is stored.
OSStatus CreateGroupBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title, Boolean,
                               ControlRef* outControl)
{
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kControlKindGroupBox, outControl, &c);
    if (c) c->title = U16(title);
    return status;
}

OSStatus CreatePlacardControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl)
{
    Control* c = nullptr;
    return Create(window, boundsRect, kControlKindPlacard, outControl, &c);
}

OSStatus CreateSeparatorControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl)
{
    Control* c = nullptr;
    return Create(window, boundsRect, kControlKindSeparator, outControl, &c);
}

OSStatus CreateChasingArrowsControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl)
{
    Control* c = nullptr;
    return Create(window, boundsRect, kControlKindChasingArrows, outControl, &c);
}

OSStatus CreateCustomControl(WindowRef owningWindow, const Rect* contBounds, const ControlDefSpec* def, Collection,
                             ControlRef* outControl)
{
    // Only procedure-pointer definitions are accepted, and the Collection argument is ignored. A
    // bad definition is refused before any control is made.
    if (!def || def->defType != kControlDefProcPtr || !def->u.defProc) {
        if (outControl) *outControl = nullptr;
        return paramErr;
    }
    Control* c = nullptr;
    OSStatus status = Create(owningWindow, contBounds, kControlKindCustom, outControl, &c);
    if (!c) return status;
    c->definition = *def;
    // The id is taken before the init call, and c is not used after it, so the definition
    // procedure may change or dispose of the control without leaving a stale pointer in use here.
    Id id = c->id;
    def->u.defProc(0, RefOf<ControlRef>(id), initCntl, 0);
    return status;
}

OSStatus CreateDataBrowserControl(WindowRef window, const Rect* boundsRect, DataBrowserViewStyle style,
                                  ControlRef* outControl)
{
    // Only the list view is made. The Browser record it receives is what DrawControlTree checks
    // before drawing rows.
    if (style != kDataBrowserListView) {
        if (outControl) *outControl = nullptr;
        return paramErr;
    }
    Control* c = nullptr;
    OSStatus status = Create(window, boundsRect, kControlKindDataBrowser, outControl, &c);
    if (c) c->browser = std::make_unique<Browser>();
    return status;
}

ControlRef NewControl(WindowRef owningWindow, const Rect* boundsRect, ConstStr255Param controlTitle,
                      Boolean initiallyVisible, SInt16 initialValue, SInt16 minimumValue, SInt16 maximumValue,
                      SInt16 procID, SRefCon controlReference)
{
    ControlRef made = nullptr;
    // The Pascal title becomes a CFString for the creators, which copy it into their own text. It
    // is released below whatever procID was given.
    CFStringRef title = MakeCFString(FromPascal(controlTitle));
    switch (procID) {
    case kControlPushButtonProc:
        CreatePushButtonControl(owningWindow, boundsRect, title, &made);
        break;
    case kControlCheckBoxProc:
    case kControlCheckBoxAutoToggleProc:
        CreateCheckBoxControl(owningWindow, boundsRect, title, 0, procID == kControlCheckBoxAutoToggleProc, &made);
        break;
    case kControlRadioButtonProc:
    case kControlRadioButtonAutoToggleProc:
        CreateRadioButtonControl(owningWindow, boundsRect, title, 0, procID == kControlRadioButtonAutoToggleProc,
                                 &made);
        break;
    case kControlUserPaneProc:
        CreateUserPaneControl(owningWindow, boundsRect, kControlSupportsEmbedding, &made);
        break;
    case kControlEditTextProc:
    case kControlEditTextPasswordProc:
        CreateEditTextControl(owningWindow, boundsRect, title, procID == kControlEditTextPasswordProc, false, nullptr,
                              &made);
        break;
    case kControlEditUnicodeTextProc:
    case kControlEditUnicodeTextPasswordProc:
        CreateEditUnicodeTextControl(owningWindow, boundsRect, title, procID == kControlEditUnicodeTextPasswordProc,
                                     nullptr, &made);
        break;
    case kControlStaticTextProc:
        CreateStaticTextControl(owningWindow, boundsRect, title, nullptr, &made);
        break;
    case kControlPopupButtonProc:
        // The popup gets its menu ID through minimumValue, and its range comes from that menu, so
        // the range setting below skips it.
        CreatePopupButtonControl(owningWindow, boundsRect, title, minimumValue, false, 0, 0, 0, &made);
        break;
    case kControlLittleArrowsProc:
        // The little arrows start with an empty range and an increment of 1. The range from the
        // arguments is applied below.
        CreateLittleArrowsControl(owningWindow, boundsRect, 0, 0, 0, 1, &made);
        break;
    case kControlChasingArrowsProc:
        CreateChasingArrowsControl(owningWindow, boundsRect, &made);
        break;
    case kControlSeparatorLineProc:
        CreateSeparatorControl(owningWindow, boundsRect, &made);
        break;
    case kControlGroupBoxTextTitleProc:
        CreateGroupBoxControl(owningWindow, boundsRect, title, true, &made);
        break;
    case kControlPlacardProc:
        CreatePlacardControl(owningWindow, boundsRect, &made);
        break;
    case kControlRadioGroupProc:
        CreateRadioGroupControl(owningWindow, boundsRect, &made);
        break;
    // An unknown procID makes nothing, so FindControl fails and the call returns null.
    default:
        break;
    }
    if (title) CFRelease(title);
    Control* c = FindControl(made);
    if (!c) return nullptr;
    // The range is set directly, not through SetMinimum and SetMaximum, and a maximum below the
    // minimum is raised to it. For example, minimum 5 and maximum 2 give 5..5, and the initial
    // value is then clamped to 5.
    if (procID != kControlPopupButtonProc) {
        c->maximum = maximumValue;
        c->minimum = minimumValue;
        if (c->maximum < c->minimum) c->maximum = c->minimum;
        SetValue(*c, initialValue);
    }
    // SetVisible also adds the control to, or removes it from, its parent's shown children.
    SetVisible(*c, initiallyVisible);
    c->refCon = controlReference;
    return made;
}
}
