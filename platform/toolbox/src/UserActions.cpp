// The user-action interface: refusals, then the toolbox's own sequence for each action.
#include "AlertStore.h"
#include "RecordStore.h"
#include "BrowserObject.h"
#include "ControlModel.h"
#include "Keyboard.h"
#include "MenuModel.h"
#include "ModalLoop.h"
#include "Text.h"
#include "Tracking.h"
#include "WindowModel.h"

#include <HIToolbox/Scrap.h>
#include <HIToolbox/UserActions.h>

#include <optional>

namespace toolbox {
namespace {

using namespace detail;

std::optional<ActionResult> CheckWindow(Id window)
{
    ActionResult result = CanActOn(RefOf<WindowRef>(window));
    // nullopt means the window may be acted on; otherwise the refusal is passed on.
    if (result.ok()) return std::nullopt;
    return result;
}

// Why the user can't act on the control, if he can't.
std::optional<ActionResult> Check(Control* control)
{
    // Refusals come in order: invalid control, then its window (invalid or blocked), then hidden,
    // then disabled.
    if (!control) return ActionResult{errUnknownControl, "the control is not valid"};
    if (auto refused = CheckWindow(control->window)) return refused;
    if (!EffectivelyVisible(*control)) return ActionResult{errControlHiddenOrDisabled, Describe(*control) + " is hidden"};
    if (!EffectivelyEnabled(*control))
        return ActionResult{errControlHiddenOrDisabled, Describe(*control) + " is disabled"};
    return std::nullopt;
}

Gesture MakeGesture(const Control& target, ControlPartCode part, Point press, const ClickOptions& options)
{
    Gesture g;
    g.part = part;
    g.press = press;
    g.inside = !options.releaseOutside;
    // A release outside is placed 20 pixels right of the target's bounds at the press height: with
    // right at 100 it is h = 120.
    g.release = g.inside ? press : Point{press.v, SInt16(target.bounds.right + 20)};
    // A negative hold is clamped to 0, which Track treats as no hold; the gesture's control and
    // start are filled in later by PerformClick.
    g.hold = std::max(options.holdSeconds, 0.0);
    g.modifiers = options.modifiers;
    g.clickCount = options.clickCount;
    return g;
}

// The button that answers a modal window: its default (OK) or cancel button, else its first
// visible push button with the standard command.
Control* AnsweringButton(Window& window, AlertAnswer answer)
{
    bool ok = answer == AlertAnswer::OK;
    Control* standard = ControlById(ok ? window.defaultButton : window.cancelButton);
    // The window's default or cancel button counts only if it still belongs to this window;
    // otherwise the walk searches for a visible push button with the standard command.
    if (standard && standard->window == window.id) return standard;
    Control* found = nullptr;
    if (Control* root = ControlById(window.root))
        Walk(*root, [&](Control& c) {
            if (c.kind == kControlKindPushButton && EffectivelyVisible(c) &&
                c.command == (ok ? kHICommandOK : kHICommandCancel))
                found = &c;
            // Returning false once a button is found stops the walk, so the first match is kept.
            return !found;
        });
    return found;
}

ModalWindowRecord RecordOf(Window& window, AlertAnswer answer, const Control& button)
{
    ModalWindowRecord record;
    record.title = Utf8(window.title);
    if (Control* root = ControlById(window.root))
        Walk(*root, [&](Control& c) {
            // Every visible static text in the window is recorded, in walk order.
            if (c.kind == kControlKindStaticText && EffectivelyVisible(c)) record.texts.push_back(Utf8(c.text));
            return true;
        });
    record.answer = answer == AlertAnswer::OK ? kAlertStdAlertOKButton : kAlertStdAlertCancelButton;
    record.button = Utf8(button.title);
    record.shown = ShownToUser(window);
    return record;
}

Point Center(const Rect& r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }

// Clicks the n-th button of a radio group (checked by the caller).
ActionResult ClickRadio(Control& group, Control& button, const ClickOptions& options)
{
    // The gesture belongs to the group, pressed at the chosen button's center, with the button's
    // index as the chosen item.
    Gesture g = MakeGesture(group, kControlRadioGroupPart, Center(button.bounds), options);
    g.item = IndexInParent(button);
    PerformClick(group.id, g);
    RunUntilIdle();
    return {};
}

}  // namespace

ActionResult Click(ControlRef ref, const ClickOptions& options)
{
    // Pending work runs before the control is looked up, so the refusals see the state the user
    // would see.
    RunUntilIdle();
    Control* control = FindControl(ref);
    if (auto refused = Check(control)) return *refused;
    // A radio button inside a group is clicked through its group, which sets the group's value and
    // sends its command.
    if (Control* group = RadioGroupOf(*control)) return ClickRadio(*group, *control, options);
    // Part 0 in the options means the control kind's default part.
    ControlPartCode part = options.part ? options.part : DefaultPart(*control);
    Gesture g = MakeGesture(*control, part, PartPoint(*control, part), options);
    g.item = ClickedItem(*control);
    PerformClick(control->id, g);
    RunUntilIdle();
    return {};
}

ActionResult Choose(ControlRef ref, UInt32 item)
{
    RunUntilIdle();
    Control* control = FindControl(ref);
    if (auto refused = Check(control)) return *refused;
    if (control->kind == kControlKindRadioGroup) {
        // Items are 1-based: item 1 selects children[0].
        if (item < 1 || item > control->children.size())
            return {paramErr, Describe(*control) + " has no button " + std::to_string(item)};
        Control* button = ControlById(control->children[item - 1]);
        if (!button || button->kind != kControlKindRadioButton)
            return {paramErr, "sub-control " + std::to_string(item) + " of " + Describe(*control) + " is no radio button"};
        // Here the button's own flags are checked, not its effective state, which Check already
        // verified for the group.
        if (!button->visible || !button->enabled || button->hilite == kControlInactivePart)
            return {errControlHiddenOrDisabled,
                    "button " + std::to_string(item) + " of " + Describe(*control) + " is hidden or disabled"};
        return ClickRadio(*control, *button, {});
    }
    if (control->kind != kControlKindPopupButton) return {paramErr, Describe(*control) + " has nothing to choose"};
    Menu* menu = MenuById(control->menu);
    if (!menu || item < 1 || item > menu->items.size())
        return {paramErr, Describe(*control) + " has no menu item " + std::to_string(item)};
    // A disabled popup item is refused, and its text is quoted in the message.
    if (!ItemEnabled(*menu, item))
        return {errControlHiddenOrDisabled, "menu item " + std::to_string(item) + " (\"" + Utf8(ItemText(*menu, item)) +
                                                "\") of " + Describe(*control) + " is disabled"};
    Gesture g = MakeGesture(*control, kControlMenuPart, Center(control->bounds), {});
    g.item = item;
    PerformClick(control->id, g);
    RunUntilIdle();
    return {};
}

ActionResult Hold(ControlRef control, double seconds, ControlPartCode part)
{
    ClickOptions options;
    options.part = part;
    options.holdSeconds = seconds;
    // A hold is a click whose press lasts the given seconds on the given part.
    return Click(control, options);
}

ActionResult Focus(ControlRef ref)
{
    RunUntilIdle();
    Control* control = FindControl(ref);
    if (auto refused = Check(control)) return *refused;
    if (!IsFocusable(*control)) return {paramErr, Describe(*control) + " can't take the keyboard focus"};
    // Focusing by a user action selects the field's whole contents.
    MoveFocus(*OwnerOf(*control), control->id, FocusSelection::All);
    RunUntilIdle();
    return {};
}

std::optional<Key> KeyNamed(std::string_view name)
{
    static const struct
    {
        std::string_view name;
        Key key;
    } kKeys[] = {{"tab", {9, 0}},       {"shift-tab", {9, shiftKey}}, {"return", {13, 0}},  {"enter", {3, 0}},
                 {"escape", {27, 0}},   {"backspace", {8, 0}},        {"left", {28, 0}},    {"right", {29, 0}},
                 {"up", {30, 0}},       {"down", {31, 0}},            {"cmd-v", {'v', cmdKey}}};
    // Named keys are looked up first, so "tab" gives character 9 and "cmd-v" gives 'v' with the
    // command key.
    for (const auto& entry : kKeys)
        if (entry.name == name) return entry.key;
    std::u16string text = FromUtf8(name);
    // Otherwise the name must be a single UTF-16 unit: "é" qualifies, while characters needing a
    // surrogate pair and malformed UTF-8 give no key.
    if (text.size() == 1 && text[0] != 0xFFFD) return Key{UniChar(text[0]), 0};
    return std::nullopt;
}

ActionResult PressKey(ControlRef ref, Key key)
{
    RunUntilIdle();
    Control* control = FindControl(ref);
    if (auto refused = Check(control)) return *refused;
    Window* window = OwnerOf(*control);
    // The focus moves only to a focusable control that doesn't already have it; the key then goes
    // to the window, wherever its focus is.
    if (IsFocusable(*control) && window->focus != control->id)
        MoveFocus(*window, control->id, FocusSelection::All);
    PressKeyIn(window->id, key);
    RunUntilIdle();
    return {};
}

ActionResult PressKey(WindowRef ref, Key key)
{
    RunUntilIdle();
    if (auto refused = CheckWindow(IdOf(ref))) return *refused;
    PressKeyIn(IdOf(ref), key);
    RunUntilIdle();
    return {};
}

ActionResult Type(ControlRef ref, std::string_view utf8)
{
    RunUntilIdle();
    Control* control = FindControl(ref);
    if (auto refused = Check(control)) return *refused;
    if (!control->IsEditText()) return {paramErr, Describe(*control) + " is no edit field"};
    Id window = control->window;
    MoveFocus(*OwnerOf(*control), control->id, FocusSelection::All);
    // Each UTF-16 unit is pressed as its own key, with pending work run after each, so a surrogate
    // pair arrives as two presses.
    for (char16_t c : FromUtf8(utf8)) {
        PressKeyIn(window, Key{UniChar(c), 0});
        RunUntilIdle();
    }
    return {};
}

ActionResult Paste(ControlRef ref, std::string_view utf8)
{
    RunUntilIdle();
    Control* control = FindControl(ref);
    if (auto refused = Check(control)) return *refused;
    if (!control->IsEditText()) return {paramErr, Describe(*control) + " is no edit field"};
    std::string bytes;
    // The text is encoded before anything changes, so a refusal leaves the focus and the scrap
    // untouched.
    if (!ToBytes(FromUtf8(utf8), AppEncoding(), bytes))
        return {paramErr, "the text can't be put on the scrap in the application text encoding"};
    MoveFocus(*OwnerOf(*control), control->id, FocusSelection::All);
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    // The scrap is emptied so the field receives only this TEXT flavor when the paste is sent.
    ClearCurrentScrap();
    PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(bytes.size()), bytes.data());
    SendPaste(control->window, 0);
    RunUntilIdle();
    return {};
}

ActionResult SelectRow(ControlRef ref, UInt32 row, bool doubleClick)
{
    RunUntilIdle();
    Control* control = FindControl(ref);
    if (auto refused = Check(control)) return *refused;
    if (!control->browser) return {paramErr, Describe(*control) + " is no data browser"};
    const std::string name = Describe(*control);
    // Rows are 1-based, and row 0 is refused; DisplayItem takes the 0-based display position.
    std::optional<DataBrowserItemID> item = row < 1 ? std::nullopt : DisplayItem(*control, row - 1);
    if (!item) return {paramErr, name + " has no row " + std::to_string(row)};
    RevealDataBrowserItem(ref, *item, 0, kDataBrowserRevealOnly);
    // Revealing the row can run other code, so the control is looked up again before its bounds
    // are used.
    control = FindControl(ref);
    if (!control) return {errUnknownControl, "the data browser is gone"};
    Rect cell = control->bounds;
    // The click lands at the center of the row's first-column cell, or at the browser's center
    // when it has no columns.
    if (!control->browser->columns.empty())
        RowCellRect(*control, row - 1, control->browser->columns.front().property, cell);
    ClickOptions options;
    options.clickCount = doubleClick ? 2 : 1;
    Gesture g = MakeGesture(*control, kControlDataBrowserPart, Center(cell), options);
    g.item = row;
    PerformClick(control->id, g);
    RunUntilIdle();
    return {};
}

ActionResult AnswerAlert(AlertAnswer answer)
{
    ModalContext modal = CurrentModal();
    if (modal.depth == 0) return {eventLoopQuitErr, "no modal loop is waiting for an answer"};
    // A standard alert is answered by its own code, whose message explains any refusal.
    if (modal.alert) {
        std::string why;
        if (!AnswerStandardAlert(IdOf(modal.alert), answer, why)) return {paramErr, why};
        return {};
    }
    Window* window = FindWindow(modal.window);
    if (!window) return {errUnknownControl, "the modal window is gone"};
    if (answer == AlertAnswer::Other) return {paramErr, "a modal window has no other button"};
    Control* button = AnsweringButton(*window, answer);
    if (!button)
        return {paramErr, std::string("the modal window has no ") + (answer == AlertAnswer::OK ? "OK" : "Cancel") +
                              " button"};
    if (auto refused = Check(button)) return *refused;
    // The modal window is recorded before its button is clicked, while its texts and title are
    // still shown.
    RecordModalWindow(RecordOf(*window, answer, *button));
    return Click(RefOf<ControlRef>(button->id));
}

ActionResult CanActOn(WindowRef ref)
{
    if (!FindWindow(ref)) return {errUnknownControl, "the window is not valid"};
    std::string blocked = BlockedBy(IdOf(ref));
    // A non-empty string from BlockedBy is the reason the window can't be acted on.
    if (!blocked.empty()) return {eventTargetBusyErr, blocked};
    return {};
}

WindowRef UserActionWindow(WindowRef except)
{
    ModalContext modal = CurrentModal();
    // A running modal loop makes its window the one for user actions.
    if (modal.depth > 0) return modal.window;
    for (Id id : Reg().order)
        if (BlockedBy(id).empty()) return RefOf<WindowRef>(id) == except ? nullptr : RefOf<WindowRef>(id);
    return nullptr;
}

ControlRef FindControl(ControlRef root, OSType signature, SInt32 id)
{
    Control* start = detail::FindControl(root);
    // The search starts at the given control and matches on both signature and ID; an unknown root
    // gives NULL.
    Control* found = start ? FindByID(*start, ControlID{signature, id}) : nullptr;
    return found ? RefOf<ControlRef>(found->id) : nullptr;
}

}  // namespace toolbox
