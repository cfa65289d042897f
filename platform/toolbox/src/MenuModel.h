// Menus as the rest of the toolbox uses them: reference counting by id and item texts.
#pragma once

#include "Objects.h"

namespace toolbox::detail {

Menu& NewMenuObject(MenuID menuID);
void RetainMenuById(Id id);
// Frees the menu at zero.
void ReleaseMenuById(Id id);
// Frees every menu (reset).
void DisposeAllMenus();
// Item from 1; "" when out of range.
std::u16string ItemText(const Menu& menu, MenuItemIndex item);
bool ItemEnabled(const Menu& menu, MenuItemIndex item);

}  // namespace toolbox::detail
