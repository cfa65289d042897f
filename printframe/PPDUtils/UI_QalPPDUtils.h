// Menu routines over PPD popups: emptying a menu, enabling one item alone, and filling a popup
// button's menu with the display names of a PPD popup's options.
#pragma once

#include <Carbon/Carbon.h>

class PPDXPopupControl;

// Deletes every item, last first; a null menu is ignored.
void resetMenu(MenuRef menu);
// Disables every item, then enables that one.
void EnableOnly1MenuItem(MenuRef menu, MenuItemIndex item);
// Item i of the popup (from 1) becomes the text of menu item i, replacing an existing item or
// appended. Answers the popup's item count + 1; 0 when it stopped at an item without display name
// or when appending failed. Menu items past the popup's count are left as they are.
int SetupMenuFromPPDControl(PPDXPopupControl& popup, MenuRef menu);
