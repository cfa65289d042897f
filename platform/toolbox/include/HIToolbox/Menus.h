// Menus of the headless toolbox: the popup menus of popup buttons, with item texts, enabling,
// command ids and a width measured by the fixed text metrics.
//
// Contract:
// - Items are numbered from 1. Item texts are CFStrings; the Pascal-string calls convert with the
//   application text encoding.
// - EnableMenuItem and DisableMenuItem with item 0 act on the whole menu: a disabled menu has
//   every item disabled whatever the items' own flags say (IsMenuItemEnabled answers both).
// - Menus are reference counted: CreateNewMenu hands out one reference; a popup that is given a
//   menu retains it and releases it when the popup is disposed or given another; DisposeMenu is
//   ReleaseMenu. A menu inserted with InsertMenu can be found by its id (GetMenuHandle) until
//   DeleteMenu or its disposal.
// - GetMenuWidth: the widest item text in the system font (13 points, plain) plus 20 pixels for
//   the mark column and the right margin; 0 for a menu without items. CalcMenuSize has nothing to
//   compute; the width is always current.
#pragma once

#include <HIToolbox/HIToolboxBase.h>

typedef UInt32 MenuAttributes;
typedef UInt32 MenuItemAttributes;

enum : MenuID {
    kInsertHierarchicalMenu = -1,
};

extern "C" {

OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inMenuAttributes, MenuRef* outMenuRef);
MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle);
void DisposeMenu(MenuRef theMenu);
OSStatus RetainMenu(MenuRef inMenu);
OSStatus ReleaseMenu(MenuRef inMenu);
ItemCount GetMenuRetainCount(MenuRef inMenu);
Boolean IsValidMenu(MenuRef inMenu);
MenuID GetMenuID(MenuRef menu);
void SetMenuID(MenuRef menu, MenuID menuID);
OSStatus SetMenuTitleWithCFString(MenuRef inMenu, CFStringRef inString);

void InsertMenu(MenuRef theMenu, MenuID beforeID);
void DeleteMenu(MenuID menuID);
MenuRef GetMenuHandle(MenuID menuID);
MenuRef GetMenuRef(MenuID menuID);

UInt32 CountMenuItems(MenuRef theMenu);
OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemAttributes inAttributes,
                                        MenuCommand inCommandID, MenuItemIndex* outNewItem);
OSStatus InsertMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemIndex inAfterItem,
                                        MenuItemAttributes inAttributes, MenuCommand inCommandID);
OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString);
// +1.
OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef* outString);
void SetMenuItemText(MenuRef theMenu, MenuItemIndex item, ConstStr255Param itemString);
void GetMenuItemText(MenuRef theMenu, MenuItemIndex item, Str255 itemString);
void DeleteMenuItem(MenuRef theMenu, MenuItemIndex item);
OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inNumItems);

void EnableMenuItem(MenuRef theMenu, MenuItemIndex item);
void DisableMenuItem(MenuRef theMenu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
void EnableAllMenuItems(MenuRef theMenu);
void DisableAllMenuItems(MenuRef theMenu);

OSStatus SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID);
OSStatus GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID);
void CheckMenuItem(MenuRef theMenu, MenuItemIndex item, Boolean checked);

// Nobody chooses from a free-standing menu here: answers 0 (nothing chosen). Popup buttons are
// chosen from with toolbox::Choose (UserActions.h).
SInt32 PopUpMenuSelect(MenuRef menu, SInt16 top, SInt16 left, MenuItemIndex popUpItem);

void CalcMenuSize(MenuRef theMenu);
SInt16 GetMenuWidth(MenuRef menu);
// 18 pixels per item.
SInt16 GetMenuHeight(MenuRef menu);
}
