/*
 * Fills and trims Carbon menus from PPD popup items. Existing menu items are reused before new
 * ones are appended.
 */
#include "PPDUtils/UI_QalPPDUtils.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"

void resetMenu(MenuRef menu)
{
    if (!menu) return;
    // Deleting from the last item down keeps the indices of the remaining items valid while items
    // go.
    for (MenuItemIndex item = CountMenuItems(menu); item > 0; --item) DeleteMenuItem(menu, item);
}

void EnableOnly1MenuItem(MenuRef menu, MenuItemIndex item)
{
    DisableAllMenuItems(menu);
    EnableMenuItem(menu, item);
}

int SetupMenuFromPPDControl(PPDXPopupControl& popup, MenuRef menu)
{
    int number = 0;
    for (_PopupItem* item = popup.FirstItem(); item; item = popup.NextItem()) {
        ++number;
        CFStringRef name = item->mDisplayName;
        // An empty or missing display name stops the fill with 0; earlier items already written
        // stay in the menu.
        if (!name || CFStringGetLength(name) == 0) return 0;
        if (UInt32(number) <= CountMenuItems(menu)) {
            SetMenuItemTextWithCFString(menu, MenuItemIndex(number), name);
        } else if (AppendMenuItemTextWithCFString(menu, name, 0, 0, nullptr) != noErr) {
            return 0;
        }
    }
    // A popup with three items answers 4, so a successful fill is never confused with the failure
    // value 0.
    return number + 1;
}
