// The control model: creating, disposing and embedding controls, pinning values, the effective
// visibility and enabling, and walking the embedding hierarchy. Main thread only.
#pragma once

#include "Objects.h"

#include <functional>

namespace toolbox::detail {

// A new control of the kind at the end of the window's root control (or as the root itself when
// the window has none yet).
Control& NewControlObject(Window& window, OSType kind, const Rect& bounds);
// Disposes of the control and everything embedded in it, with their handlers.
void DisposeControlTree(Id id);
OSStatus Embed(Control& control, Control& container);
// Shows or hides the control itself (whether it is seen depends on its embedders too).
void SetVisible(Control& control, bool visible);

void SetValue(Control& control, SInt32 value);
void SetMinimum(Control& control, SInt32 minimum);
void SetMaximum(Control& control, SInt32 maximum);
// Moves the control and its embedded controls by (dh, dv).
void OffsetTree(Control& control, SInt16 dh, SInt16 dv);

bool EffectivelyVisible(const Control& control);
// Enabled and not hilited 255, with every embedder: what a user can click.
bool EffectivelyEnabled(const Control& control);
// Active with every embedder: an inactive control gets clicks but does not track them.
bool EffectivelyActive(const Control& control);
bool IsFocusable(const Control& control);
// The radio group a radio button is embedded in, or NULL.
Control* RadioGroupOf(const Control& control);
// 1-based index of a sub-control in its parent.
UInt32 IndexInParent(const Control& control);

// Depth first in embedding order, the root included; stops when visit answers false.
void Walk(Control& root, const std::function<bool(Control&)>& visit);
// Depth first in embedding order over what is seen of root: root when it is visible, and what it
// embeds through visible controls. Hidden controls, and what they embed, take no step. visit must
// not embed, dispose of, show or hide controls.
void WalkShown(Control& root, const std::function<void(Control&)>& visit);
Control* FindByID(Control& root, const ControlID& id);

// The control's text (static texts, edit fields) or title, as dumps and refusals name it.
std::u16string DisplayedText(const Control& control);
// "'SIGN' id (kind)" for messages.
std::string Describe(const Control& control);

}  // namespace toolbox::detail
