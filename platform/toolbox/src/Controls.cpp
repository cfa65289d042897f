// The Control Manager calls on existing controls: embedding, ids, values, visibility, enabling,
// geometry, titles, references, commands and actions.
#include "ControlDrawing.h"
#include "ControlModel.h"
#include "Dispatch.h"
#include "MenuModel.h"
#include "Text.h"

#include <HIToolbox/TextMetrics.h>

#include <algorithm>
#include <climits>

using namespace toolbox::detail;

namespace {

// Implements the Control Manager calls on existing controls as C entry points over the Control
// records of the control model. Each call looks its ref up with FindControl and, for an unknown
// ref, returns errUnknownControl, does nothing, or reads back a fallback. It then reads or writes
// fields directly, or goes through the model's helpers (SetValue, SetVisible, OffsetTree, Embed,
// EffectivelyVisible) where pinning or the embedding hierarchy matters. Calls that change
// appearance call Invalidate, and drawing sets the window's port before drawing a control tree.
// The 16-bit value calls wrap the 32-bit ones, and reads are clamped so that 70000 reads as 32767.
SInt16 Pin16(SInt32 value) { return SInt16(std::clamp<SInt32>(value, SHRT_MIN, SHRT_MAX)); }

// A plain field of a control, read (the fallback for an invalid control) or written.
template <class T>
T Read(ControlRef ref, T Control::*field, T fallback = T{})
{
    // A null or stale ref yields the fallback, which defaults to a value-initialized T (zero or
    // null), so callers cannot tell an unknown control from a stored zero.
    Control* c = FindControl(ref);
    return c ? c->*field : fallback;
}

// Write is silent for an unknown ref; calls that must report errUnknownControl look the control up
// themselves instead.
template <class T>
void Write(ControlRef ref, T Control::*field, T value)
{
    if (Control* c = FindControl(ref)) c->*field = value;
}

// The text size a control's font style record asks for (13 when it names none).
SInt16 FontSizeOf(const Control& control)
{
    // An explicit size wins only when the use-size flag is set and the size is positive; otherwise
    // the named font decides, for example the small system fonts give 11 and anything unlisted
    // gives 13.
    if ((control.font.flags & kControlUseSizeMask) && control.font.size > 0) return control.font.size;
    switch (control.font.font) {
    case kControlFontSmallSystemFont:
    case kControlFontSmallBoldSystemFont:
        return 11;
    case kControlFontViewSystemFont:
        return 12;
    case kControlFontMiniSystemFont:
        return 9;
    default:
        return 13;
    }
}

}  // namespace

extern "C" {

// Never makes a control: for a known window it writes window->root's ref without checking that a
// live control has that id, unlike GetRootControl, and always answers errRootAlreadyExists.
OSStatus CreateRootControl(WindowRef inWindow, ControlRef* outControl)
{
    Window* window = FindWindow(inWindow);
    if (!window) return errInvalidWindowRef;
    if (outControl) *outControl = RefOf<ControlRef>(window->root);
    return errRootAlreadyExists;
}

OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl)
{
    Window* window = FindWindow(inWindow);
    if (!window) return errInvalidWindowRef;
    // The root id can name no live control, which is reported as errNoRootControl rather than
    // handing back a dead ref.
    if (!ControlById(window->root)) return errNoRootControl;
    if (outControl) *outControl = RefOf<ControlRef>(window->root);
    return noErr;
}

void DisposeControl(ControlRef theControl)
{
    Control* control = FindControl(theControl);
    // This call cannot dispose of the root; any other control goes together with everything
    // embedded in it and their handlers.
    if (control && control->kind != kControlKindRoot) DisposeControlTree(control->id);
}

Boolean IsValidControlHandle(ControlRef theControl) { return FindControl(theControl) != nullptr; }

WindowRef GetControlOwner(ControlRef control)
{
    Control* c = FindControl(control);
    return c ? RefOf<WindowRef>(c->window) : nullptr;
}

OSStatus GetControlKind(ControlRef inControl, ControlKind* outControlKind)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    // The signature is always the Apple one; only the kind comes from the control.
    if (outControlKind) *outControlKind = ControlKind{kControlKindSignatureApple, c->kind};
    return noErr;
}

OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer)
{
    Control* control = FindControl(inControl);
    Control* container = FindControl(inContainer);
    if (!control || !container) return errUnknownControl;
    return Embed(*control, *container);
}

OSStatus GetSuperControl(ControlRef inControl, ControlRef* outParent)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    // A control with no parent, such as the root, answers errInvalidPartCode.
    if (!c->parent) return errInvalidPartCode;
    if (outParent) *outParent = RefOf<ControlRef>(c->parent);
    return noErr;
}

OSStatus CountSubControls(ControlRef inControl, UInt32* outNumChildren)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    // The embedder check comes before the count, so a non-embedder fails even though its child
    // list would simply be empty.
    if (!c->IsEmbedder()) return errControlIsNotEmbedder;
    if (outNumChildren) *outNumChildren = UInt32(c->children.size());
    return noErr;
}

OSStatus GetIndexedSubControl(ControlRef inControl, UInt32 inIndex, ControlRef* outSubControl)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    // The index is 1-based: 0 and anything past the child count are refused, so any index fails
    // for a control with no children.
    if (inIndex < 1 || inIndex > c->children.size()) return errInvalidPartCode;
    if (outSubControl) *outSubControl = RefOf<ControlRef>(c->children[inIndex - 1]);
    return noErr;
}

OSStatus SetControlID(ControlRef inControl, const ControlID* inID)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    if (!inID) return paramErr;
    c->controlID = *inID;
    return noErr;
}

OSStatus GetControlID(ControlRef inControl, ControlID* outID)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    if (outID) *outID = c->controlID;
    return noErr;
}

OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl)
{
    // The out value is cleared before any check, so a caller passing a pointer sees NULL after
    // every failure, even an invalid window.
    if (outControl) *outControl = nullptr;
    Window* window = FindWindow(inWindow);
    if (!window) return errInvalidWindowRef;
    if (!inID || !outControl) return paramErr;
    Control* root = ControlById(window->root);
    // The search starts at the window's root, so a window without a live root finds nothing and
    // answers errUnknownControl.
    Control* found = root ? toolbox::detail::FindByID(*root, *inID) : nullptr;
    if (!found) return errUnknownControl;
    *outControl = RefOf<ControlRef>(found->id);
    return noErr;
}

// An unknown control reads as 0 here and in the minimum and maximum getters.
SInt32 GetControl32BitValue(ControlRef theControl) { return Read(theControl, &Control::value); }
void SetControl32BitValue(ControlRef theControl, SInt32 newValue)
{
    // Goes through the model's SetValue rather than a plain field write, so the value is pinned
    // the way the control model requires; the minimum and maximum setters below do the same.
    if (Control* c = FindControl(theControl)) SetValue(*c, newValue);
}
SInt32 GetControl32BitMinimum(ControlRef theControl) { return Read(theControl, &Control::minimum); }
void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum)
{
    if (Control* c = FindControl(theControl)) SetMinimum(*c, newMinimum);
}
SInt32 GetControl32BitMaximum(ControlRef theControl) { return Read(theControl, &Control::maximum); }
void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum)
{
    if (Control* c = FindControl(theControl)) SetMaximum(*c, newMaximum);
}
// The 16-bit getters clamp the 32-bit value, so 100000 reads as 32767 and -50000 as -32768; the
// 16-bit setters widen without loss.
SInt16 GetControlValue(ControlRef theControl) { return Pin16(GetControl32BitValue(theControl)); }
void SetControlValue(ControlRef theControl, SInt16 newValue) { SetControl32BitValue(theControl, newValue); }
SInt16 GetControlMinimum(ControlRef theControl) { return Pin16(GetControl32BitMinimum(theControl)); }
void SetControlMinimum(ControlRef theControl, SInt16 newMinimum) { SetControl32BitMinimum(theControl, newMinimum); }
SInt16 GetControlMaximum(ControlRef theControl) { return Pin16(GetControl32BitMaximum(theControl)); }
void SetControlMaximum(ControlRef theControl, SInt16 newMaximum) { SetControl32BitMaximum(theControl, newMaximum); }

OSStatus SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDoDraw)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    // Only the control's own flag changes; whether it is seen still depends on its embedders.
    SetVisible(*c, inIsVisible);
    // Invalidated whether showing or hiding, so a hidden control's area is redrawn without it.
    Invalidate(*c);
    // Drawn at once only when it is being shown; Draw1Control itself still skips it if an embedder
    // is hidden.
    if (inDoDraw && inIsVisible) Draw1Control(inControl);
    return noErr;
}
void ShowControl(ControlRef theControl) { SetControlVisibility(theControl, true, true); }
// Passing inDoDraw here draws nothing, because the control is being hidden; the invalidation alone
// removes it.
void HideControl(ControlRef theControl) { SetControlVisibility(theControl, false, true); }

Boolean IsControlVisible(ControlRef inControl)
{
    Control* c = FindControl(inControl);
    // True only when the model finds the control and every embedder shown; an unknown ref is not
    // visible.
    return c && EffectivelyVisible(*c);
}

// Shared by the enable and activate calls: it sets only the control's own flag and invalidates it.
// The effective state still combines it with the embedders.
static OSStatus SetFlag(ControlRef inControl, bool Control::*flag, bool value)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    c->*flag = value;
    Invalidate(*c);
    return noErr;
}

OSStatus EnableControl(ControlRef inControl) { return SetFlag(inControl, &Control::enabled, true); }
OSStatus DisableControl(ControlRef inControl) { return SetFlag(inControl, &Control::enabled, false); }
OSStatus ActivateControl(ControlRef inControl) { return SetFlag(inControl, &Control::active, true); }
OSStatus DeactivateControl(ControlRef inControl) { return SetFlag(inControl, &Control::active, false); }

Boolean IsControlEnabled(ControlRef inControl)
{
    Control* c = FindControl(inControl);
    if (!c) return false;
    // Climbs through parents until a parent id names no live control, so a disabled embedder
    // anywhere above makes the control disabled. The hilite value plays no part here, unlike
    // EffectivelyEnabled.
    for (Control* e = c; e; e = ControlById(e->parent))
        if (!e->enabled) return false;
    return true;
}

Boolean IsControlActive(ControlRef inControl)
{
    Control* c = FindControl(inControl);
    if (!c) return false;
    // Same climb as IsControlEnabled over the active flags.
    for (Control* e = c; e; e = ControlById(e->parent))
        if (!e->active) return false;
    return true;
}

void HiliteControl(ControlRef theControl, ControlPartCode hiliteState)
{
    if (Control* c = FindControl(theControl)) {
        c->hilite = hiliteState;
        Invalidate(*c);
    }
}

UInt16 GetControlHilite(ControlRef theControl)
{
    Control* c = FindControl(theControl);
    if (!c) return 0;
    // Inactive outranks disabled: a control that is inactive, through itself or an embedder, or
    // hilited with kControlInactivePart reports kControlInactivePart even when it is also
    // disabled. A disabled one reports kControlDisabledPart, and otherwise the stored hilite is
    // returned.
    if (!IsControlActive(theControl) || c->hilite == kControlInactivePart) return kControlInactivePart;
    if (!IsControlEnabled(theControl)) return kControlDisabledPart;
    return UInt16(c->hilite);
}

Rect* GetControlBounds(ControlRef control, Rect* bounds)
{
    // A null output is handed back as is; an unknown control fills in an all-zero rectangle.
    if (!bounds) return bounds;
    Control* c = FindControl(control);
    *bounds = c ? c->bounds : Rect{};
    return bounds;
}

void SetControlBounds(ControlRef control, const Rect* bounds)
{
    Control* c = FindControl(control);
    if (!c || !bounds) return;
    // Only this control's rectangle changes; embedded controls stay where they are, unlike
    // MoveControl.
    c->bounds = *bounds;
    Invalidate(*c);
}

void MoveControl(ControlRef theControl, SInt16 h, SInt16 v)
{
    // The absolute target becomes an offset for the whole tree: bounds starting at left 10, top 20
    // moved to (50, 25) give (40, 5), and every embedded control shifts by the same amount.
    if (Control* c = FindControl(theControl))
        OffsetTree(*c, SInt16(h - c->bounds.left), SInt16(v - c->bounds.top));
}

void SizeControl(ControlRef theControl, SInt16 w, SInt16 h)
{
    if (Control* c = FindControl(theControl)) {
        // Keeps the top-left corner and sets width and height from it; embedded controls are
        // neither moved nor resized.
        c->bounds.right = SInt16(c->bounds.left + w);
        c->bounds.bottom = SInt16(c->bounds.top + h);
        Invalidate(*c);
    }
}

OSStatus GetBestControlRect(ControlRef inControl, Rect* outRect, SInt16* outBaseLineOffset)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    if (!outRect) return paramErr;
    SInt16 size = FontSizeOf(*c);
    // Text width comes from the character count of the displayed text, the font size and the
    // style, not from the actual glyphs.
    SInt32 textWidth = toolbox::metrics::TextWidth(DisplayedText(*c).size(), size, Style(c->font.style));
    SInt16 lineHeight = toolbox::metrics::LineHeight(size);
    // Kinds with no case below keep their current width and height.
    SInt32 width = c->bounds.right - c->bounds.left;
    SInt32 height = c->bounds.bottom - c->bounds.top;
    switch (c->kind) {
    case kControlKindPushButton:
        // Push buttons add 28 to the text width with a floor of 70: text 30 wide gives 70, text 60
        // wide gives 88.
        width = std::max<SInt32>(textWidth + 28, 70);
        height = 20;
        break;
    case kControlKindCheckBox:
    case kControlKindRadioButton:
        width = textWidth + 20;
        height = 18;
        break;
    case kControlKindStaticText:
        width = textWidth;
        height = lineHeight;
        break;
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
        width = textWidth + 6;
        height = lineHeight + 6;
        break;
    case kControlKindPopupButton: {
        Menu* menu = MenuById(c->menu);
        // A popup is its menu's width plus 24, or just 24 with no menu attached.
        width = (menu ? GetMenuWidth(RefOf<MenuRef>(menu->id)) : 0) + 24;
        height = 20;
        break;
    }
    case kControlKindLittleArrows:
        width = 13;
        height = 23;
        break;
    default:
        break;
    }
    *outRect = Rect{c->bounds.top, c->bounds.left, SInt16(c->bounds.top + height), SInt16(c->bounds.left + width)};
    // The baseline offset is the negative of the font's descent at the chosen size.
    if (outBaseLineOffset) *outBaseLineOffset = SInt16(-toolbox::metrics::Descent(size));
    return noErr;
}

OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    c->title = U16(inString);
    // Static texts keep what they show in text, so the title is mirrored there and the title
    // readers below read text for them.
    if (c->kind == kControlKindStaticText) c->text = c->title;
    Invalidate(*c);
    return noErr;
}

OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outString)
{
    if (!outString) return paramErr;
    *outString = nullptr;
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    *outString = MakeCFString(c->kind == kControlKindStaticText ? c->text : c->title);
    return noErr;
}

void SetControlTitle(ControlRef theControl, ConstStr255Param title)
{
    // The Pascal title travels as a CFString through the same path as SetControlTitleWithCFString.
    // The null check is needed because CFRelease must not be given NULL.
    CFStringRef text = MakeCFString(FromPascal(title));
    SetControlTitleWithCFString(theControl, text);
    if (text) CFRelease(text);
}

void GetControlTitle(ControlRef theControl, Str255 title)
{
    if (!title) return;
    Control* c = FindControl(theControl);
    // An unknown control yields an empty Pascal string.
    ToPascal(c ? (c->kind == kControlKindStaticText ? c->text : c->title) : std::u16string(), title);
}

// Data handle and reference are stored as given; an unknown ref is ignored on write and reads back
// as null or 0.
void SetControlDataHandle(ControlRef control, Handle dataHandle) { Write(control, &Control::dataHandle, dataHandle); }
Handle GetControlDataHandle(ControlRef control) { return Read(control, &Control::dataHandle); }
void SetControlReference(ControlRef theControl, SRefCon data) { Write(theControl, &Control::refCon, data); }
SRefCon GetControlReference(ControlRef theControl) { return Read(theControl, &Control::refCon); }

OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    // The command ID is stored unchecked; 0 is accepted like any other value.
    c->command = inCommandID;
    return noErr;
}

OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID)
{
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    if (outCommandID) *outCommandID = c->command;
    return noErr;
}

void SetControlAction(ControlRef theControl, ControlActionUPP actionProc)
{
    // Only stored here; nothing in this file calls the action.
    Write(theControl, &Control::action, actionProc);
}
ControlActionUPP GetControlAction(ControlRef theControl) { return Read(theControl, &Control::action); }

void SetControlPopupMenuHandle(ControlRef control, MenuRef popupMenu)
{
    // Goes through SetControlData with the menu ref tag instead of writing the control's menu
    // field here.
    SetControlData(control, kControlEntireControl, kControlPopupButtonMenuRefTag, sizeof(MenuRef), &popupMenu);
}

MenuRef GetControlPopupMenuHandle(ControlRef control)
{
    Control* c = FindControl(control);
    // A menu id of 0 means no menu and gives NULL.
    return c && c->menu ? RefOf<MenuRef>(c->menu) : nullptr;
}

void SetControlPopupMenuRef(ControlRef control, MenuRef popupMenu) { SetControlPopupMenuHandle(control, popupMenu); }
MenuRef GetControlPopupMenuRef(ControlRef control) { return GetControlPopupMenuHandle(control); }

void Draw1Control(ControlRef theControl)
{
    Control* c = FindControl(theControl);
    // Nothing is drawn for a control that is hidden itself or under a hidden embedder.
    if (!c || !EffectivelyVisible(*c)) return;
    // A window's port id is its window id plus kPortOffset; PortScope makes that port current
    // while the tree is drawn.
    PortScope scope(c->window + kPortOffset);
    DrawControlTree(*c);
}

void DrawOneControl(ControlRef theControl) { Draw1Control(theControl); }

void DrawControls(WindowRef theWindow)
{
    Window* window = FindWindow(theWindow);
    if (!window) return;
    PortScope scope(window->id + kPortOffset);
    // Draws the whole tree from the window's root; a window with no live root draws nothing.
    if (Control* root = ControlById(window->root)) DrawControlTree(*root);
}

// The region is ignored: every control in the window is redrawn.
void UpdateControls(WindowRef inWindow, RgnHandle) { DrawControls(inWindow); }
}
