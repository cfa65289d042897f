// Menus: items, enabling, command ids, reference counting and the width by the fixed metrics.
#include "MenuModel.h"

#include "Text.h"

#include <HIToolbox/TextMetrics.h>

#include <algorithm>
#include <climits>

namespace toolbox::detail {
namespace {

// Maps a 1-based item index to its item, or null for 0 or past the end. With 3 items, index 3
// gives items[2] and index 4 gives null. Callers turn the null into menuItemNotFoundErr or into
// doing nothing.
MenuItem* Item(Menu& menu, MenuItemIndex item)
{
    return item >= 1 && item <= menu.items.size() ? &menu.items[item - 1] : nullptr;
}

}  // namespace

// Registers a new menu under a fresh registry id. The registry owns it through the unique_ptr, so
// the returned reference stays valid until the menu is erased from Reg().menus.
Menu& NewMenuObject(MenuID menuID)
{
    auto owned = std::make_unique<Menu>();
    // The reference is taken before the move, because owned is empty after emplace; the Menu
    // object itself does not move.
    Menu& menu = *owned;
    menu.id = Reg().NewId();
    menu.menuID = menuID;
    Reg().menus.emplace(menu.id, std::move(owned));
    return menu;
}

void RetainMenuById(Id id)
{
    // An id with no menu is ignored.
    if (Menu* menu = MenuById(id)) ++menu->retainCount;
}

void ReleaseMenuById(Id id)
{
    Menu* menu = MenuById(id);
    // Erasing destroys the Menu, so pointers or references to it must not be used after the last
    // release. An unknown id does nothing.
    if (menu && --menu->retainCount == 0) Reg().menus.erase(id);
}

// Frees menus whatever their retain counts.
void DisposeAllMenus() { Reg().menus.clear(); }

std::u16string ItemText(const Menu& menu, MenuItemIndex item)
{
    // Returns a copy, so the caller's text outlives later edits to the menu.
    return item >= 1 && item <= menu.items.size() ? menu.items[item - 1].text : std::u16string();
}

bool ItemEnabled(const Menu& menu, MenuItemIndex item)
{
    // A disabled menu makes every one of its items read as disabled, whatever the item's own flag
    // says.
    return menu.enabled && item >= 1 && item <= menu.items.size() && menu.items[item - 1].enabled;
}

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

// The attributes are ignored, and nothing is written when outMenuRef is null.
OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes, MenuRef* outMenuRef)
{
    if (!outMenuRef) return paramErr;
    *outMenuRef = RefOf<MenuRef>(NewMenuObject(inMenuID).id);
    return noErr;
}

MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle)
{
    Menu& menu = NewMenuObject(menuID);
    menu.title = FromPascal(menuTitle);
    return RefOf<MenuRef>(menu.id);
}

// Disposing is only a release, so a menu retained more than once survives it.
void DisposeMenu(MenuRef theMenu) { ReleaseMenuById(IdOf(theMenu)); }

OSStatus RetainMenu(MenuRef inMenu)
{
    // Checks the ref first so that a stale ref reports menuInvalidErr instead of being silently
    // ignored.
    if (!FindMenu(inMenu)) return menuInvalidErr;
    RetainMenuById(IdOf(inMenu));
    return noErr;
}

OSStatus ReleaseMenu(MenuRef inMenu)
{
    if (!FindMenu(inMenu)) return menuInvalidErr;
    ReleaseMenuById(IdOf(inMenu));
    return noErr;
}

ItemCount GetMenuRetainCount(MenuRef inMenu)
{
    Menu* menu = FindMenu(inMenu);
    return menu ? menu->retainCount : 0;
}

Boolean IsValidMenu(MenuRef inMenu) { return FindMenu(inMenu) != nullptr; }

MenuID GetMenuID(MenuRef menu)
{
    Menu* m = FindMenu(menu);
    return m ? m->menuID : 0;
}

void SetMenuID(MenuRef menu, MenuID menuID)
{
    if (Menu* m = FindMenu(menu)) m->menuID = menuID;
}

OSStatus SetMenuTitleWithCFString(MenuRef inMenu, CFStringRef inString)
{
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    menu->title = U16(inString);
    return noErr;
}

// The id argument is ignored. The menu keeps its own menuID and is only flagged as inserted, which
// is what GetMenuHandle and DeleteMenu look for.
void InsertMenu(MenuRef theMenu, MenuID)
{
    if (Menu* menu = FindMenu(theMenu)) menu->inserted = true;
}

void DeleteMenu(MenuID menuID)
{
    // Clears the flag on every inserted menu with that id, not just one. The menus stay in the
    // registry.
    for (auto& [id, menu] : Reg().menus)
        if (menu->inserted && menu->menuID == menuID) menu->inserted = false;
}

MenuRef GetMenuHandle(MenuID menuID)
{
    Id newest = 0;  // of several menus inserted with one id, the last made
    for (auto& [id, menu] : Reg().menus)
        if (menu->inserted && menu->menuID == menuID && id > newest) newest = id;
    // Null when no inserted menu has the id.
    return newest ? RefOf<MenuRef>(newest) : nullptr;
}

MenuRef GetMenuRef(MenuID menuID) { return GetMenuHandle(menuID); }

UInt32 CountMenuItems(MenuRef theMenu)
{
    Menu* menu = FindMenu(theMenu);
    return menu ? UInt32(menu->items.size()) : 0;
}

OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemAttributes,
                                        MenuCommand inCommandID, MenuItemIndex* outNewItem)
{
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    // New items start enabled and unchecked. outNewItem receives the new item's 1-based index,
    // which is the new item count.
    menu->items.push_back(MenuItem{U16(inString), true, false, inCommandID});
    if (outNewItem) *outNewItem = MenuItemIndex(menu->items.size());
    return noErr;
}

OSStatus InsertMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemIndex inAfterItem,
                                        MenuItemAttributes, MenuCommand inCommandID)
{
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    // The index is clamped to the item count. With 3 items, after-item 0 inserts at the front, 2
    // inserts as item 3, and 9 appends as item 4.
    size_t at = std::min<size_t>(inAfterItem, menu->items.size());
    menu->items.insert(menu->items.begin() + long(at), MenuItem{U16(inString), true, false, inCommandID});
    return noErr;
}

OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString)
{
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    MenuItem* item = Item(*menu, inItem);
    if (!item) return menuItemNotFoundErr;
    item->text = U16(inString);
    return noErr;
}

OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef* outString)
{
    // The output is cleared first, so every failure path leaves it null.
    if (!outString) return paramErr;
    *outString = nullptr;
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    MenuItem* item = Item(*menu, inItem);
    if (!item) return menuItemNotFoundErr;
    *outString = MakeCFString(item->text);
    return noErr;
}

void SetMenuItemText(MenuRef theMenu, MenuItemIndex item, ConstStr255Param itemString)
{
    Menu* menu = FindMenu(theMenu);
    // An unknown menu or item is silently ignored.
    if (MenuItem* i = menu ? Item(*menu, item) : nullptr) i->text = FromPascal(itemString);
}

void GetMenuItemText(MenuRef theMenu, MenuItemIndex item, Str255 itemString)
{
    if (!itemString) return;
    Menu* menu = FindMenu(theMenu);
    MenuItem* i = menu ? Item(*menu, item) : nullptr;
    // An unknown menu or item writes an empty Pascal string rather than leaving the buffer as it
    // was.
    ToPascal(i ? i->text : std::u16string(), itemString);
}

void DeleteMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    Menu* menu = FindMenu(theMenu);
    // Item() validates the index, so the erase stays in range; later items shift down by one.
    if (menu && Item(*menu, item)) menu->items.erase(menu->items.begin() + (item - 1));
}

OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inNumItems)
{
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    if (!Item(*menu, inFirstItem)) return menuItemNotFoundErr;
    size_t first = inFirstItem - 1;
    // The count is clamped to the items from first to the end. With 5 items, a first item of 4 and
    // a count of 10 removes items 4 and 5.
    size_t count = std::min<size_t>(inNumItems, menu->items.size() - first);
    menu->items.erase(menu->items.begin() + long(first), menu->items.begin() + long(first + count));
    return noErr;
}

void EnableMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    Menu* menu = FindMenu(theMenu);
    if (!menu) return;
    // Item 0 stands for the menu itself; toggling it leaves each item's own flag unchanged.
    if (item == 0)
        menu->enabled = true;
    else if (MenuItem* i = Item(*menu, item))
        i->enabled = true;
}

void DisableMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    Menu* menu = FindMenu(theMenu);
    if (!menu) return;
    if (item == 0)
        menu->enabled = false;
    else if (MenuItem* i = Item(*menu, item))
        i->enabled = false;
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item)
{
    Menu* m = FindMenu(menu);
    if (!m) return false;
    return item == 0 ? m->enabled : ItemEnabled(*m, item);
}

void EnableAllMenuItems(MenuRef theMenu)
{
    if (Menu* menu = FindMenu(theMenu)) {
        // The menu's own flag is enabled too, unlike DisableAllMenuItems, which leaves the menu's
        // flag as it is.
        menu->enabled = true;
        for (auto& item : menu->items) item.enabled = true;
    }
}

void DisableAllMenuItems(MenuRef theMenu)
{
    if (Menu* menu = FindMenu(theMenu))
        for (auto& item : menu->items) item.enabled = false;
}

OSStatus SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID)
{
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    MenuItem* item = Item(*menu, inItem);
    if (!item) return menuItemNotFoundErr;
    item->command = inCommandID;
    return noErr;
}

OSStatus GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID)
{
    Menu* menu = FindMenu(inMenu);
    if (!menu) return menuInvalidErr;
    MenuItem* item = Item(*menu, inItem);
    // A null output pointer also reports menuItemNotFoundErr.
    if (!item || !outCommandID) return menuItemNotFoundErr;
    *outCommandID = item->command;
    return noErr;
}

void CheckMenuItem(MenuRef theMenu, MenuItemIndex item, Boolean checked)
{
    Menu* menu = FindMenu(theMenu);
    if (MenuItem* i = menu ? Item(*menu, item) : nullptr) i->checked = checked;
}

// Shows nothing and always reports 0, meaning no item was chosen.
SInt32 PopUpMenuSelect(MenuRef, SInt16, SInt16, MenuItemIndex) { return 0; }

// Does nothing, because GetMenuWidth and GetMenuHeight compute their sizes on each call.
void CalcMenuSize(MenuRef) {}

SInt16 GetMenuWidth(MenuRef menu)
{
    Menu* m = FindMenu(menu);
    if (!m || m->items.empty()) return 0;
    size_t widest = 0;
    for (const auto& item : m->items) widest = std::max(widest, item.text.size());
    // The width comes from the longest item's length in UTF-16 units, measured at size 13 in the
    // normal style, plus 20. Longest items of 10 units give TextWidth(10, 13, normal) + 20. An
    // empty menu was already answered with 0.
    return SInt16(toolbox::metrics::TextWidth(widest, 13, normal) + 20);
}

SInt16 GetMenuHeight(MenuRef menu)
{
    Menu* m = FindMenu(menu);
    // Pinned, as a long menu's height passes what 16 bits hold.
    return m ? SInt16(std::min<size_t>(18 * m->items.size(), SHRT_MAX)) : 0;
}
}
