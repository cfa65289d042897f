/*
 * Keeps the control tree and each control's state. The registry owns every control by id. A
 * control refers to its parent by id and holds its children in order, and its visible children in
 * shownChildren keyed by their place. Creation attaches a control under its window's root, Embed
 * moves a subtree between containers and windows, and disposal tears a tree down from the leaves
 * up. Value changes are clamped, and radio buttons and their group are kept in step both ways. The
 * Effectively checks walk up through the parents, and the Walk helpers walk down.
 */
#include "ControlModel.h"

#include "Dispatch.h"
#include "MenuModel.h"
#include "Text.h"

#include <algorithm>

namespace toolbox::detail {
namespace {

// Walks up from control through its parents and is true when ancestor is control itself or one of
// its parents. Embed uses it to refuse putting a container into itself or into one of its own
// descendants.
bool Contains(const Control& ancestor, const Control& control)
{
    for (const Control* c = &control; c; c = ControlById(c->parent))
        if (c == &ancestor) return true;
    return false;
}

// A radio group's maximum is its number of sub-controls; its value the first button that is on.
void RecountRadioGroup(Control& group)
{
    // Every child counts toward the maximum, radio button or not. For example, with children [a,
    // b, c] and only b on, the value is 2; with none on, it is 0.
    group.maximum = SInt32(group.children.size());
    group.minimum = 0;
    group.value = 0;
    for (size_t i = 0; i < group.children.size(); ++i) {
        Control* button = ControlById(group.children[i]);
        if (button && button->kind == kControlKindRadioButton && button->value == 1) {
            group.value = SInt32(i + 1);
            break;
        }
    }
}

void ForgetInWindow(Window& window, Control& tree)
{
    // Clears the focus, default-button and cancel-button slots for every control in the subtree,
    // so the window keeps no id of a control that is leaving it.
    Walk(tree, [&](Control& c) {
        if (window.focus == c.id) window.focus = 0;
        if (window.defaultButton == c.id) window.defaultButton = 0;
        if (window.cancelButton == c.id) window.cancelButton = 0;
        return true;
    });
}

// Puts the control last among the container's.
void Attach(Control& control, Control& container)
{
    // The registry counter gives each attach a larger place than any before it. shownChildren is
    // keyed by place, so a re-attached control gets a new key.
    control.place = ++Reg().lastPlace;
    control.parent = container.id;
    container.children.push_back(control.id);
    if (control.visible) container.shownChildren.emplace(control.place, control.id);
}

void Detach(const Control& control, Control& container)
{
    // The control is removed from both lists: children by its id and shownChildren by its place.
    std::erase(container.children, control.id);
    container.shownChildren.erase(control.place);
}

}  // namespace

Control& NewControlObject(Window& window, OSType kind, const Rect& bounds)
{
    Registry& reg = Reg();
    auto owned = std::make_unique<Control>();
    Control& control = *owned;
    control.id = reg.NewId();
    control.kind = kind;
    control.window = window.id;
    control.bounds = bounds;
    reg.controls.emplace(control.id, std::move(owned));
    if (Control* root = ControlById(window.root)) {
        Attach(control, *root);
    } else {
        window.root = control.id;
    }
    InvalidateWindow(window);
    return control;
}

namespace {

// embedderGoes: the control's embedder is being disposed too, so it is not told of each control
// leaving it, which would cost time in the square of a large container's controls.
void DisposeTree(Id id, bool embedderGoes)
{
    // Children are disposed first, from a copy of the list, and are told their embedder is going
    // so that none of them detaches itself. After each call that can run user code, the control is
    // looked up again, because that code may have disposed of it already.
    Control* control = ControlById(id);
    if (!control) return;
    std::vector<Id> children = control->children;
    for (Id child : children) DisposeTree(child, true);
    control = ControlById(id);
    if (!control) return;
    control->children.clear();
    control->shownChildren.clear();
    // The custom definition receives dispCntl while the control still holds its menu and handlers.
    if (control->kind == kControlKindCustom && control->definition.defType == kControlDefProcPtr &&
        control->definition.u.defProc)
        control->definition.u.defProc(0, RefOf<ControlRef>(id), dispCntl, 0);
    control = ControlById(id);
    if (!control) return;
    if (control->menu) ReleaseMenuById(control->menu);
    control->menu = 0;
    RemoveHandlersOf(id);
    if (Window* window = OwnerOf(*control)) {
        ForgetInWindow(*window, *control);
        if (window->root == id) window->root = 0;
        InvalidateWindow(*window);
    }
    // Only the top of the disposed tree leaves its parent, and a radio-group parent is recounted
    // once for it.
    if (Control* parent = ControlById(control->parent); parent && !embedderGoes) {
        Detach(*control, *parent);
        if (parent->kind == kControlKindRadioGroup) RecountRadioGroup(*parent);
    }
    // Erasing the entry destroys the Control, so every reference to it becomes invalid.
    Reg().controls.erase(id);
}

}  // namespace

void DisposeControlTree(Id id) { DisposeTree(id, false); }

OSStatus Embed(Control& control, Control& container)
{
    // The checks run in order: root, then whether the container is an embedder, then cycles.
    // Embedding into the current container again detaches and re-attaches the control, which gives
    // it a new place and moves it last.
    if (control.kind == kControlKindRoot) return errCantEmbedRoot;
    if (!container.IsEmbedder()) return errControlIsNotEmbedder;
    if (Contains(control, container)) return errCantEmbedIntoSelf;
    if (Control* old = ControlById(control.parent)) {
        Detach(control, *old);
        if (old->kind == kControlKindRadioGroup) RecountRadioGroup(*old);
        Invalidate(*old);
    }
    // When the control moves to another window, its old window forgets the whole subtree's ids,
    // and every control in the subtree takes the new window's id.
    if (control.window != container.window) {
        if (Window* old = OwnerOf(control)) {
            ForgetInWindow(*old, control);
            InvalidateWindow(*old);
        }
        Walk(control, [&](Control& c) {
            c.window = container.window;
            return true;
        });
    }
    Attach(control, container);
    if (container.kind == kControlKindRadioGroup) RecountRadioGroup(container);
    Invalidate(container);
    return noErr;
}

void SetVisible(Control& control, bool visible)
{
    // Only the parent's shownChildren is updated here. Nothing is invalidated, and a root, which
    // has no parent, just changes its flag.
    if (control.visible == visible) return;
    control.visible = visible;
    if (Control* parent = ControlById(control.parent)) {
        if (visible) parent->shownChildren.emplace(control.place, control.id);
        else parent->shownChildren.erase(control.place);
    }
}

void SetValue(Control& control, SInt32 value)
{
    // The upper bound is max(minimum, maximum), so an inverted range clamps to the minimum. For
    // example, with 0..3, a value of 7 becomes 3.
    value = std::clamp(value, control.minimum, std::max(control.minimum, control.maximum));
    control.value = value;
    if (control.kind == kControlKindRadioGroup) {
        // For a group, the value is a 1-based child index: the radio button at that index is
        // turned on and every other radio button is turned off. A value of 0 turns them all off.
        for (size_t i = 0; i < control.children.size(); ++i)
            if (Control* button = ControlById(control.children[i]); button && button->kind == kControlKindRadioButton)
                button->value = SInt32(i + 1) == value ? 1 : 0;
    } else if (Control* group = RadioGroupOf(control)) {
        // Turning a grouped button on sets the group to its index, which turns its siblings off.
        // Turning it off clears the group only if the group pointed at this button.
        SInt32 index = IndexInParent(control);
        if (value == 1)
            SetValue(*group, index);
        else if (group->value == index)
            group->value = 0;
    }
    Invalidate(control);
}

void SetMinimum(Control& control, SInt32 minimum)
{
    // Raises the maximum if it falls below the new minimum, then re-clamps the current value.
    // SetMaximum mirrors this by lowering the minimum.
    control.minimum = minimum;
    if (control.maximum < minimum) control.maximum = minimum;
    SetValue(control, control.value);
}

void SetMaximum(Control& control, SInt32 maximum)
{
    control.maximum = maximum;
    if (control.minimum > maximum) control.minimum = maximum;
    SetValue(control, control.value);
}

void OffsetTree(Control& control, SInt16 dh, SInt16 dv)
{
    // The move shifts the control and every descendant by the same amount, with SInt16 arithmetic
    // on each edge.
    Walk(control, [&](Control& c) {
        c.bounds.left = SInt16(c.bounds.left + dh);
        c.bounds.right = SInt16(c.bounds.right + dh);
        c.bounds.top = SInt16(c.bounds.top + dv);
        c.bounds.bottom = SInt16(c.bounds.bottom + dv);
        return true;
    });
    Invalidate(control);
}

bool EffectivelyVisible(const Control& control)
{
    // A control is shown only when it and every one of its parents are visible.
    for (const Control* c = &control; c; c = ControlById(c->parent))
        if (!c->visible) return false;
    return true;
}

bool EffectivelyEnabled(const Control& control)
{
    // An inactive hilite anywhere up the chain counts as disabled, just as a cleared enabled flag
    // does.
    for (const Control* c = &control; c; c = ControlById(c->parent))
        if (!c->enabled || c->hilite == kControlInactivePart) return false;
    return true;
}

bool EffectivelyActive(const Control& control)
{
    for (const Control* c = &control; c; c = ControlById(c->parent))
        if (!c->active) return false;
    return true;
}

bool IsFocusable(const Control& control)
{
    // Only edit-text controls and data browsers can take focus, and only while they are shown,
    // enabled and active up the whole chain.
    return (control.IsEditText() || control.kind == kControlKindDataBrowser) && EffectivelyVisible(control) &&
           EffectivelyEnabled(control) && EffectivelyActive(control);
}

Control* RadioGroupOf(const Control& control)
{
    if (control.kind != kControlKindRadioButton) return nullptr;
    Control* parent = ControlById(control.parent);
    return parent && parent->kind == kControlKindRadioGroup ? parent : nullptr;
}

UInt32 IndexInParent(const Control& control)
{
    // The answer is 1-based. It is 0 when the control has no parent or is missing from its
    // parent's children.
    Control* parent = ControlById(control.parent);
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), control.id);
    return it == parent->children.end() ? 0 : UInt32(it - parent->children.begin() + 1);
}

namespace {
bool WalkFrom(Control& control, const std::function<bool(Control&)>& visit)
{
    // When visit answers false, the whole walk stops, not just the current branch; the false value
    // propagates up through every level.
    if (!visit(control)) return false;
    for (Id child : control.children)
        if (Control* c = ControlById(child); c && !WalkFrom(*c, visit)) return false;
    return true;
}
}  // namespace

void Walk(Control& root, const std::function<bool(Control&)>& visit) { WalkFrom(root, visit); }

void WalkShown(Control& root, const std::function<void(Control&)>& visit)
{
    // Follows shownChildren only, so hidden controls and everything inside them are skipped.
    if (!root.visible) return;
    visit(root);
    for (const auto& [place, child] : root.shownChildren)
        if (Control* c = ControlById(child)) WalkShown(*c, visit);
}

Control* FindByID(Control& root, const ControlID& id)
{
    Control* found = nullptr;
    // The walk goes depth-first, parent before children, and stops at the first control whose
    // signature and number both match.
    Walk(root, [&](Control& c) {
        if (c.controlID.signature == id.signature && c.controlID.id == id.id) found = &c;
        return found == nullptr;
    });
    return found;
}

std::u16string DisplayedText(const Control& control)
{
    // A password field shows one bullet per character, so the length is visible but the content is
    // not.
    if (control.IsEditText()) return control.password ? std::u16string(control.text.size(), u'\u2022') : control.text;
    if (control.kind == kControlKindStaticText) return control.text;
    if (control.kind == kControlKindPopupButton) {
        Menu* menu = MenuById(control.menu);
        // A popup shows the text of the menu item at its value. It shows empty text when it has no
        // menu or its value is 0.
        return menu && control.value > 0 ? ItemText(*menu, MenuItemIndex(control.value)) : std::u16string();
    }
    // A radio group shows the title of the button that is on. When none is on, or the value is out
    // of range, it falls back to its own title.
    if (control.kind == kControlKindRadioGroup && control.value > 0 &&
        size_t(control.value) <= control.children.size())
        if (Control* button = ControlById(control.children[size_t(control.value) - 1])) return button->title;
    return control.title;
}

std::string Describe(const Control& control)
{
    // Gives the control ID's signature and number, then the kind in parentheses, for example "abcd
    // 3 (kind)".
    return FourCC(control.controlID.signature) + " " + std::to_string(control.controlID.id) + " (" +
           FourCC(control.kind) + ")";
}

}  // namespace toolbox::detail
