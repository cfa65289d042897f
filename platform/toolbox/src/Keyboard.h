// Keyboard focus and key presses: focus-part events, the window's keys (Tab, Return, Escape,
// Command-V), key filters and the editing of edit fields. Main thread only.
#pragma once

#include "Objects.h"

#include <HIToolbox/UserActions.h>

namespace toolbox::detail {

enum class FocusSelection { All, End };

// Moves the window's focus to the control (0: none), sending the focus-part events; an edit
// field's selection becomes all its text or a caret at its end.
OSStatus MoveFocus(Window& window, Id control, FocusSelection selection);
// Presses a key in the window as its focus stands (UserActions.h, PressKey).
void PressKeyIn(Id window, Key key);
// Sends the paste command to the window's focus (or the window); unhandled, an edit field with the
// focus replaces its selection with the scrap's text.
void SendPaste(Id window, EventModifiers modifiers);
// Replaces the edit field's selection with text (no key filter); false, changing nothing, when the
// field would hold more than 32,767 characters.
bool ReplaceSelection(Control& field, const std::u16string& text);

}  // namespace toolbox::detail
