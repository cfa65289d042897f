// Control data by tag: texts, password texts, selections, font style records, key filters,
// user-pane draw procedures, popup menus, little-arrows increments and the default and cancel
// button flags.
#include "ControlModel.h"
#include "MenuModel.h"
#include "Text.h"
#include "ValueBytes.h"

#include <HIToolbox/Menus.h>

#include <algorithm>
#include <cstring>

using namespace toolbox::detail;

namespace {

template <class T>
bool Read(Size size, const void* data, T& value)
{
    // Callers report a false answer from CopyIn as errDataSizeMismatch.
    return CopyIn(size, data, value);
}

template <class T>
OSStatus Write(const T& value, Size bufferSize, void* buffer, Size* actualSize)
{
    // A failed copy out is reported as errDataSizeMismatch; otherwise the answer is noErr.
    return CopyOut(value, bufferSize, buffer, actualSize) ? OSStatus(noErr) : OSStatus(errDataSizeMismatch);
}

OSStatus WriteBytes(const std::u16string& text, Size bufferSize, void* buffer, Size* actualSize)
{
    // Characters the app encoding cannot hold become '?'. The reported size is the full byte count
    // even when the buffer is shorter. For example, 10 bytes into a 4-byte buffer copies 4 and
    // reports 10, with no terminator, and always answers noErr.
    std::string bytes;
    ToBytes(text, AppEncoding(), bytes, '?');
    if (actualSize) *actualSize = Size(bytes.size());
    if (buffer && bufferSize > 0) std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), size_t(bufferSize)));
    return noErr;
}

void SetText(Control& control, std::u16string text)
{
    control.text = std::move(text);
    // The caret moves to the end, capped at 32767 so it fits in SInt16: a text of 40000 characters
    // puts it at 32767.
    control.selStart = control.selEnd = SInt16(std::min<size_t>(control.text.size(), 32767));
    if (control.kind == kControlKindStaticText) control.title = control.text;
    Invalidate(control);
}

bool TakesText(const Control& control)
{
    // Edit-text and static-text controls are the ones that take text by tag.
    return control.IsEditText() || control.kind == kControlKindStaticText;
}

void SetMenu(Control& popup, Id menu, bool owned)
{
    // Setting the menu the popup already has changes nothing, but a reference the caller handed
    // over is released so the count stays balanced. The new menu is retained before the old one is
    // released. The maximum becomes the item count, or 0 when no menu is found, and SetMaximum
    // re-clamps the value.
    if (menu == popup.menu) {
        if (owned) ReleaseMenuById(menu);
        return;
    }
    if (!owned) RetainMenuById(menu);
    if (popup.menu) ReleaseMenuById(popup.menu);
    popup.menu = menu;
    Menu* m = MenuById(menu);
    SetMaximum(popup, m ? SInt32(m->items.size()) : 0);
    Invalidate(popup);
}

OSStatus SetMenuTag(Control& popup, OSType tag, Size size, const void* data)
{
    // The MenuID tag finds the menu through GetMenuHandle and reports menuNotFoundErr when there
    // is none. The ref tags let a null ref through to SetMenu as it is, while a non-null ref that
    // is unknown gives menuInvalidErr.
    if (tag == kControlPopupButtonMenuIDTag) {
        SInt16 menuID = 0;
        if (!Read(size, data, menuID)) return errDataSizeMismatch;
        Menu* menu = FindMenu(GetMenuHandle(menuID));
        if (!menu) return menuNotFoundErr;
        SetMenu(popup, menu->id, false);
        return noErr;
    }
    MenuRef menuRef = nullptr;
    if (!Read(size, data, menuRef)) return errDataSizeMismatch;
    if (menuRef && !FindMenu(menuRef)) return menuInvalidErr;
    // Only the owned tag passes its reference over to the popup; the plain ref tag makes the popup
    // retain one of its own.
    SetMenu(popup, IdOf(menuRef), tag == kControlPopupButtonOwnedMenuRefTag);
    return noErr;
}

OSStatus SetButtonFlag(Control& button, OSType tag, Size size, const void* data)
{
    Boolean on = false;
    if (!Read(size, data, on)) return errDataSizeMismatch;
    Window* window = OwnerOf(button);
    if (!window) return errInvalidWindowRef;
    // The window has a single default slot and a single cancel slot. Turning the flag on takes the
    // slot from any other button, while turning it off clears the slot only if this button holds
    // it.
    Id& slot = tag == kControlPushButtonDefaultTag ? window->defaultButton : window->cancelButton;
    if (on)
        slot = button.id;
    else if (slot == button.id)
        slot = 0;
    return noErr;
}

}  // namespace

extern "C" {

OSStatus SetControlData(ControlRef inControl, ControlPartCode, OSType inTagName, Size inSize, const void* inData)
{
    // The part code is ignored. Each tag checks the control's kind or state before reading or
    // changing anything.
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    switch (inTagName) {
    case kControlFontStyleTag:
        // The font record is read in place and the control is redrawn.
        if (!Read(inSize, inData, c->font)) return errDataSizeMismatch;
        Invalidate(*c);
        return noErr;
    case kControlEditTextCFStringTag: {
        CFStringRef text = nullptr;
        if (!Read(inSize, inData, text)) return errDataSizeMismatch;
        // A radio group keeps this text as its title, which DisplayedText answers when none of its
        // buttons is on.
        if (TakesText(*c))
            SetText(*c, U16(text));
        else if (c->kind == kControlKindRadioGroup)
            c->title = U16(text);
        else
            return errDataNotSupported;
        return noErr;
    }
    case kControlEditTextTextTag:
        if (!TakesText(*c)) return errDataNotSupported;
        // A negative size is refused, as is a missing buffer with a non-zero size. A size of 0
        // with no data sets empty text.
        if (inSize < 0 || (inSize > 0 && !inData)) return errDataSizeMismatch;
        SetText(*c, FromBytes(inData, size_t(inSize), AppEncoding()));
        return noErr;
    case kControlEditTextPasswordTag:
    case kControlEditTextPasswordCFStringTag: {
        // Both password tags work only on edit text made as a password field. One takes raw bytes
        // in the app encoding and the other takes a CFString.
        if (!c->IsEditText() || !c->password) return errDataNotSupported;
        if (inTagName == kControlEditTextPasswordTag) {
            if (inSize < 0 || (inSize > 0 && !inData)) return errDataSizeMismatch;
            SetText(*c, FromBytes(inData, size_t(inSize), AppEncoding()));
            return noErr;
        }
        CFStringRef text = nullptr;
        if (!Read(inSize, inData, text)) return errDataSizeMismatch;
        SetText(*c, U16(text));
        return noErr;
    }
    case kControlEditTextSelectionTag: {
        ControlEditTextSelectionRec selection{};
        if (!c->IsEditText()) return errDataNotSupported;
        if (!Read(inSize, inData, selection)) return errDataSizeMismatch;
        // Both ends are clamped to the text length, capped at 32767, and then ordered. For
        // example, with a length of 5, the pair (7, -2) becomes start 5 and end 0, and is stored
        // as 0..5.
        SInt16 length = SInt16(std::min<size_t>(c->text.size(), 32767));
        SInt16 start = std::clamp<SInt16>(selection.selStart, 0, length);
        SInt16 end = std::clamp<SInt16>(selection.selEnd, 0, length);
        c->selStart = std::min(start, end);
        c->selEnd = std::max(start, end);
        return noErr;
    }
    case kControlEditTextLockedTag: {
        Boolean locked = false;
        if (!c->IsEditText()) return errDataNotSupported;
        if (!Read(inSize, inData, locked)) return errDataSizeMismatch;
        c->locked = locked;
        return noErr;
    }
    case kControlKeyFilterTag:
        if (!c->IsEditText()) return errDataNotSupported;
        // The key filter procedure is stored as read; nothing is redrawn.
        return Read(inSize, inData, c->keyFilter) ? OSStatus(noErr) : OSStatus(errDataSizeMismatch);
    case kControlUserPaneDrawProcTag:
        if (c->kind != kControlKindUserPane) return errDataNotSupported;
        if (!Read(inSize, inData, c->drawProc)) return errDataSizeMismatch;
        Invalidate(*c);
        return noErr;
    case kControlPopupButtonMenuRefTag:
    case kControlPopupButtonOwnedMenuRefTag:
    case kControlPopupButtonMenuIDTag:
        if (c->kind != kControlKindPopupButton) return errDataNotSupported;
        return SetMenuTag(*c, inTagName, inSize, inData);
    case kControlLittleArrowsIncrementValueTag:
        if (c->kind != kControlKindLittleArrows) return errDataNotSupported;
        // The increment is stored as read, with no range check.
        return Read(inSize, inData, c->increment) ? OSStatus(noErr) : OSStatus(errDataSizeMismatch);
    case kControlPushButtonDefaultTag:
    case kControlPushButtonCancelTag:
        if (c->kind != kControlKindPushButton) return errDataNotSupported;
        // The flag is kept on the window, not on the button, so moving the button's slot is done
        // by SetButtonFlag.
        return SetButtonFlag(*c, inTagName, inSize, inData);
    default:
        return errDataNotSupported;
    }
}

OSStatus GetControlData(ControlRef inControl, ControlPartCode, OSType inTagName, Size inBufferSize, void* inBuffer,
                        Size* outActualSize)
{
    // Each tag answers the same state SetControlData writes, after the same kind checks.
    Control* c = FindControl(inControl);
    if (!c) return errUnknownControl;
    switch (inTagName) {
    case kControlFontStyleTag:
        return Write(c->font, inBufferSize, inBuffer, outActualSize);
    case kControlEditTextCFStringTag: {
        std::u16string text;
        if (TakesText(*c))
            text = DisplayedText(*c);
        else if (c->kind == kControlKindRadioGroup)
            text = c->title;
        else
            return errDataNotSupported;
        // The size is checked before a string is made, so none is created when it could not be
        // written. With no buffer, no string is made at all.
        if (inBuffer && inBufferSize < Size(sizeof(CFStringRef))) return errDataSizeMismatch;
        CFStringRef string = inBuffer ? MakeCFString(text) : nullptr;
        return Write(string, inBufferSize, inBuffer, outActualSize);
    }
    case kControlEditTextTextTag:
        if (!TakesText(*c)) return errDataNotSupported;
        return WriteBytes(DisplayedText(*c), inBufferSize, inBuffer, outActualSize);
    case kControlEditTextPasswordTag:
        if (!c->IsEditText() || !c->password) return errDataNotSupported;
        // The password tag answers the real text in the app encoding, not the bullets.
        return WriteBytes(c->text, inBufferSize, inBuffer, outActualSize);
    case kControlEditTextPasswordCFStringTag: {
        if (!c->IsEditText() || !c->password) return errDataNotSupported;
        if (inBuffer && inBufferSize < Size(sizeof(CFStringRef))) return errDataSizeMismatch;
        CFStringRef string = inBuffer ? MakeCFString(c->text) : nullptr;
        return Write(string, inBufferSize, inBuffer, outActualSize);
    }
    case kControlEditTextSelectionTag:
        if (!c->IsEditText()) return errDataNotSupported;
        return Write(ControlEditTextSelectionRec{c->selStart, c->selEnd}, inBufferSize, inBuffer, outActualSize);
    case kControlEditTextLockedTag:
        if (!c->IsEditText()) return errDataNotSupported;
        return Write(Boolean(c->locked), inBufferSize, inBuffer, outActualSize);
    case kControlKeyFilterTag:
        if (!c->IsEditText()) return errDataNotSupported;
        return Write(c->keyFilter, inBufferSize, inBuffer, outActualSize);
    case kControlUserPaneDrawProcTag:
        if (c->kind != kControlKindUserPane) return errDataNotSupported;
        return Write(c->drawProc, inBufferSize, inBuffer, outActualSize);
    case kControlPopupButtonMenuRefTag:
    case kControlPopupButtonOwnedMenuRefTag:
        if (c->kind != kControlKindPopupButton) return errDataNotSupported;
        // Both ref tags answer the same menu ref; the owned tag does not change what is returned.
        return Write(c->menu ? RefOf<MenuRef>(c->menu) : MenuRef(nullptr), inBufferSize, inBuffer, outActualSize);
    case kControlPopupButtonMenuIDTag: {
        if (c->kind != kControlKindPopupButton) return errDataNotSupported;
        Menu* menu = MenuById(c->menu);
        // The answer is 0 when the popup has no menu.
        return Write(SInt16(menu ? menu->menuID : 0), inBufferSize, inBuffer, outActualSize);
    }
    case kControlLittleArrowsIncrementValueTag:
        if (c->kind != kControlKindLittleArrows) return errDataNotSupported;
        return Write(c->increment, inBufferSize, inBuffer, outActualSize);
    case kControlPushButtonDefaultTag:
    case kControlPushButtonCancelTag: {
        if (c->kind != kControlKindPushButton) return errDataNotSupported;
        Window* window = OwnerOf(*c);
        // A button with no owner window is compared against 0 and so reads as not holding the
        // flag.
        Id slot = !window ? 0 : inTagName == kControlPushButtonDefaultTag ? window->defaultButton : window->cancelButton;
        return Write(Boolean(slot == c->id), inBufferSize, inBuffer, outActualSize);
    }
    default:
        return errDataNotSupported;
    }
}

OSStatus GetControlDataSize(ControlRef inControl, ControlPartCode inPart, OSType inTagName, Size* outMaxSize)
{
    // The size is the answer to GetControlData with no buffer. For the byte tags, WriteBytes
    // reports the full encoded length.
    return GetControlData(inControl, inPart, inTagName, 0, nullptr, outMaxSize);
}

OSStatus SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle)
{
    // A null style is refused here before the tag dispatch, which reads the record at the size of
    // ControlFontStyleRec.
    if (!inStyle) return paramErr;
    return SetControlData(inControl, kControlEntireControl, kControlFontStyleTag, sizeof(ControlFontStyleRec), inStyle);
}
}
