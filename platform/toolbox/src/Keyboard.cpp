/*
 * Turns key presses in a window into focus moves, button clicks, pastes and edits of the focused
 * text field, and keeps each window's keyboard focus. PressKeyIn wraps a raw key event in a
 * Unicode text-input event and dispatches it to the focused control or to the window; if no
 * handler takes it, StandardKey runs. MoveFocus sets the focus and the field selection before
 * sending focus-part events, and looks controls up again after each handler. Field edits clamp the
 * 16-bit selection to the text and keep the text within kMaxFieldText.
 */
#include "Keyboard.h"

#include "ControlModel.h"
#include "Dispatch.h"
#include "EventObject.h"
#include "ScrapStore.h"
#include "Text.h"
#include "Tracking.h"

#include <algorithm>

namespace toolbox::detail {
namespace {

constexpr UniChar kEnter = 3, kBackspace = 8, kTab = 9, kReturn = 13, kEscape = 27, kLeft = 28, kRight = 29;
// The most characters an edit field takes from the keyboard or a paste: what its 16-bit
// selection reaches.
constexpr size_t kMaxFieldText = 32767;

ControlPartCode FocusPartOf(const Control& control)
{
    // Data browsers take focus on their browser part; every other control takes the edit text
    // part.
    return control.kind == kControlKindDataBrowser ? kControlDataBrowserPart : kControlEditTextPart;
}

void SendFocusEvent(Id control, ControlPartCode part)
{
    EventRef event = NewEvent(kEventClassControl, kEventControlSetFocusPart);
    SetParam(event, kEventParamDirectObject, typeControlRef, RefOf<ControlRef>(control));
    SetParam(event, kEventParamControlPart, typeControlPartCode, part);
    Dispatch(event, TargetOf(control));
    ReleaseEvent(event);
}

// Focusable controls in the order the window's tree is walked, which is also the Tab order.
std::vector<Id> FocusOrder(Window& window)
{
    std::vector<Id> order;
    if (Control* root = ControlById(window.root))
        Walk(*root, [&](Control& c) {
            if (IsFocusable(c)) order.push_back(c.id);
            return true;
        });
    return order;
}

// With no focus in the order, forward starts at the first control and backward at the last.
// Otherwise the step wraps: with 3 controls, forward from index 2 gives 0 and backward from 0
// gives 2. The new field gets its whole text selected.
OSStatus StepFocus(WindowRef windowRef, bool forward)
{
    Window* window = FindWindow(windowRef);
    if (!window) return errInvalidWindowRef;
    std::vector<Id> order = FocusOrder(*window);
    if (order.empty()) return noErr;
    auto it = std::find(order.begin(), order.end(), window->focus);
    size_t next;
    if (it == order.end())
        next = forward ? 0 : order.size() - 1;
    else if (forward)
        next = (size_t(it - order.begin()) + 1) % order.size();
    else
        next = (size_t(it - order.begin()) + order.size() - 1) % order.size();
    return MoveFocus(*window, order[next], FocusSelection::All);
}

// Characters without an entry here get key code 0.
SInt16 KeyCodeOf(UniChar c)
{
    switch (c) {
    case kReturn:
        return 36;
    case kTab:
        return 48;
    case kEscape:
        return 53;
    case kBackspace:
        return 51;
    case kEnter:
        return 76;
    case kLeft:
        return 123;
    case kRight:
        return 124;
    case 31:
        return 125;
    case 30:
        return 126;
    case 'v':
    case 'V':
        return 9;
    default:
        return 0;
    }
}

// The character as a byte of the application text encoding ('?' when it has none).
SInt16 CharCodeOf(UniChar c)
{
    // ASCII passes through unchanged. Any other character is kept only when the application
    // encoding gives it exactly one byte.
    if (c < 0x80) return SInt16(c);
    std::string bytes;
    if (ToBytes(std::u16string(1, char16_t(c)), AppEncoding(), bytes) && bytes.size() == 1)
        return SInt16(static_cast<unsigned char>(bytes[0]));
    return '?';
}

void ClickButton(Id button)
{
    Control* control = ControlById(button);
    // A missing, hidden or disabled button is ignored, so a window with no default or cancel
    // button does nothing.
    if (!control || !EffectivelyVisible(*control) || !EffectivelyEnabled(*control)) return;
    Gesture gesture;
    gesture.part = DefaultPart(*control);
    // Press and release land on the same point of the default part, so the click counts as
    // completed inside the control.
    gesture.press = gesture.release = PartPoint(*control, gesture.part);
    PerformClick(button, gesture);
}

void EditKey(Control& field, UniChar c)
{
    if (field.locked) return;
    // The selection is clamped to the text and end is kept at or after start: selStart 5 and
    // selEnd 2 in a 10-character text become 5 and 5.
    SInt16 length = SInt16(std::min<size_t>(field.text.size(), 32767));
    SInt16 start = std::clamp<SInt16>(field.selStart, 0, length);
    SInt16 end = std::clamp<SInt16>(field.selEnd, start, length);
    switch (c) {
    case kBackspace:
        // Backspace deletes the selection, or the character before a bare caret.
        if (start == end && start > 0) --start;
        field.text.erase(size_t(start), size_t(end - start));
        field.selStart = field.selEnd = start;
        break;
    case kLeft:
        // With a selection, Left collapses it to its start; a bare caret moves one left unless it
        // is at 0. Right mirrors this at the end.
        field.selStart = field.selEnd = start == end && start > 0 ? SInt16(start - 1) : start;
        break;
    case kRight:
        field.selStart = field.selEnd = start == end && end < length ? SInt16(end + 1) : end;
        break;
    default:
        // Other control characters change nothing and don't redraw. Printable ones replace the
        // selection, with a beep when the text would grow too long.
        if (c < 0x20 || c == 0x7F) return;
        if (!ReplaceSelection(field, std::u16string(1, char16_t(c)))) SysBeep(1);
        return;
    }
    Invalidate(field);
}

void StandardPaste(Id window)
{
    Window* w = WindowById(window);
    Control* field = w ? ControlById(w->focus) : nullptr;
    std::u16string text;
    // Pastes only into an unlocked, focused edit field, and only when the scrap holds text.
    if (field && field->IsEditText() && !field->locked && ScrapText(text) && !ReplaceSelection(*field, text))
        SysBeep(1);
}

// Tab, Return, Enter and Escape are handled before Command keys, and Command keys before typing.
// Any Command key other than V ends here without editing.
void StandardKey(Id window, Key key)
{
    Window* w = WindowById(window);
    if (!w) return;
    UniChar c = key.character;
    if (c == kTab) {
        StepFocus(RefOf<WindowRef>(window), (key.modifiers & shiftKey) == 0);
        return;
    }
    if (c == kReturn || c == kEnter) {
        ClickButton(w->defaultButton);
        return;
    }
    if (c == kEscape) {
        ClickButton(w->cancelButton);
        return;
    }
    if (key.modifiers & cmdKey) {
        if (c == 'v' || c == 'V') SendPaste(window, key.modifiers);
        return;
    }
    Control* field = ControlById(w->focus);
    if (!field || !field->IsEditText()) return;
    // The filter may block the key or change the character code; changes to the key code and
    // modifiers are ignored. The field is looked up again because the filter may have removed it.
    if (field->keyFilter) {
        SInt16 keyCode = KeyCodeOf(c);
        SInt16 charCode = CharCodeOf(c);
        SInt16 original = charCode;
        EventModifiers modifiers = key.modifiers;
        Id id = field->id;
        if (field->keyFilter(RefOf<ControlRef>(id), &keyCode, &charCode, &modifiers) == kControlKeyFilterBlockKey)
            return;
        field = ControlById(id);
        if (!field) return;
        // A changed code is read back as one byte of the application encoding and dropped unless
        // it yields exactly one character.
        if (charCode != original) {
            char byte = char(charCode);
            std::u16string changed = FromBytes(&byte, 1, AppEncoding());
            if (changed.size() != 1) return;
            c = changed[0];
        }
    }
    EditKey(*field, c);
}

}  // namespace

// Control 0 clears the focus. Any other control must belong to this window and be focusable. The
// new field's selection is set even when it already has focus: All selects the whole text,
// otherwise the caret goes to the end.
OSStatus MoveFocus(Window& window, Id control, FocusSelection selection)
{
    Control* target = control ? ControlById(control) : nullptr;
    if (control && (!target || target->window != window.id || !IsFocusable(*target))) return errCouldntSetFocus;
    Id old = window.focus;
    Id windowId = window.id;
    window.focus = control;
    if (target && target->IsEditText()) {
        SInt16 length = SInt16(std::min<size_t>(target->text.size(), 32767));
        target->selStart = selection == FocusSelection::All ? 0 : length;
        target->selEnd = length;
    }
    if (old == control) return noErr;
    // The old control loses focus first. The new one is told only if it still holds focus after
    // the old one's handlers have run.
    if (old && ControlById(old)) SendFocusEvent(old, kControlFocusNoPart);
    Window* w = WindowById(windowId);
    if (control && w && w->focus == control && ControlById(control))
        SendFocusEvent(control, FocusPartOf(*ControlById(control)));
    return noErr;
}

void PressKeyIn(Id window, Key key)
{
    Window* w = WindowById(window);
    if (!w) return;
    // The event goes to the focused control while it exists, and to the window otherwise.
    Id target = ControlById(w->focus) ? TargetOf(w->focus) : TargetOf(window);
    std::u16string unicode(1, char16_t(key.character));
    EventRef raw = NewEvent(kEventClassKeyboard, kEventRawKeyDown);
    char charCode = char(CharCodeOf(key.character));
    SetEventParameter(raw, kEventParamKeyMacCharCodes, typeChar, 1, &charCode);
    SetParam(raw, kEventParamKeyCode, typeUInt32, UInt32(KeyCodeOf(key.character)));
    SetParam(raw, kEventParamKeyModifiers, typeUInt32, UInt32(key.modifiers));
    SetEventParameter(raw, kEventParamKeyUnicodes, typeUnicodeText, sizeof(UniChar), unicode.data());
    EventRef text = NewEvent(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    SetEventParameter(text, kEventParamTextInputSendText, typeUnicodeText, sizeof(UniChar), unicode.data());
    SetParam(text, kEventParamTextInputSendKeyboardEvent, typeEventRef, raw);
    // The standard behaviour replays the original key through StandardKey, so it acts only when no
    // handler took the event.
    Dispatch(text, target, [window, key](EventRef) {
        StandardKey(window, key);
        return OSStatus(noErr);
    });
    ReleaseEvent(text);
    ReleaseEvent(raw);
}

void SendPaste(Id window, EventModifiers modifiers)
{
    Window* w = WindowById(window);
    if (!w) return;
    HICommand paste{};
    paste.commandID = kHICommandPaste;
    Id target = ControlById(w->focus) ? TargetOf(w->focus) : TargetOf(window);
    // The paste command goes through the handler chain, and StandardPaste is the fallback.
    SendCommand(target, paste, modifiers, [window](EventRef) {
        StandardPaste(window);
        return OSStatus(noErr);
    });
}

bool ReplaceSelection(Control& field, const std::u16string& text)
{
    SInt16 length = SInt16(std::min<size_t>(field.text.size(), 32767));
    SInt16 start = std::clamp<SInt16>(field.selStart, 0, length);
    SInt16 end = std::clamp<SInt16>(field.selEnd, start, length);
    // The edit is refused with no change when the result would pass kMaxFieldText: 32760
    // characters with 2 selected plus 10 pasted make 32768, which is refused. Otherwise the caret
    // lands after the inserted text.
    if (field.text.size() - size_t(end - start) + text.size() > kMaxFieldText) return false;
    field.text.replace(size_t(start), size_t(end - start), text);
    field.selStart = field.selEnd = SInt16(std::min<size_t>(size_t(start) + text.size(), 32767));
    Invalidate(field);
    return true;
}

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlPartCode inPart)
{
    Window* window = FindWindow(inWindow);
    if (!window) return errInvalidWindowRef;
    // A null control or kControlFocusNoPart clears the focus. Any other part is ignored, and the
    // field gets its whole text selected.
    if (!inControl || inPart == kControlFocusNoPart) return MoveFocus(*window, 0, FocusSelection::All);
    if (!FindControl(inControl)) return errUnknownControl;
    return MoveFocus(*window, IdOf(inControl), FocusSelection::All);
}

OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl)
{
    if (!outControl) return paramErr;
    *outControl = nullptr;
    Window* window = FindWindow(inWindow);
    if (!window) return errInvalidWindowRef;
    // A focus id whose control is gone answers null.
    if (ControlById(window->focus)) *outControl = RefOf<ControlRef>(window->focus);
    return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef inWindow) { return SetKeyboardFocus(inWindow, nullptr, kControlFocusNoPart); }
OSStatus AdvanceKeyboardFocus(WindowRef inWindow) { return StepFocus(inWindow, true); }
OSStatus ReverseKeyboardFocus(WindowRef inWindow) { return StepFocus(inWindow, false); }
}
