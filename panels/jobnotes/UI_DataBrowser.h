// UI_DataBrowser: the generic owner of one list-view data browser: it builds the browser in a
// window, routes the browser's item-data and notification callbacks to the derived table, and
// disposes of the browser.
#pragma once

#include <Carbon/Carbon.h>

class UI_DataBrowser
{
public:
    UI_DataBrowser() = default;
    virtual ~UI_DataBrowser();
    UI_DataBrowser(const UI_DataBrowser&) = delete;
    UI_DataBrowser& operator=(const UI_DataBrowser&) = delete;

    // Once: adjusts the bounds, makes the browser, its settings, callbacks, columns and rows,
    // embeds it in the container and copies its final bounds back. The first failing step's
    // status is answered.
    virtual OSStatus InitializeDataBrowser(WindowRef window, ControlRef container, Rect& bounds, bool visible,
                                           bool redraw);
    virtual void draw();
    virtual OSStatus InitializeCallbacks();

    virtual void SetToDefaults() = 0;
    virtual OSStatus DefineDataBrowserCols() = 0;
    virtual OSStatus InitializedDataBrowserRows() = 0;
    virtual OSStatus InitializeBrowserSettings() = 0;
    virtual bool ItemIsEditable(DataBrowserItemID item, DataBrowserPropertyID property) = 0;
    virtual OSStatus DataBrowserHandler(DataBrowserPropertyID property, DataBrowserItemID item,
                                        DataBrowserItemDataRef itemData, bool setValue, bool& handled) = 0;
    virtual void AdjustBounds(Rect& bounds);
    virtual DataBrowserViewStyle GetDataBrowserStyle() { return kDataBrowserListView; }
    // Fills the custom callbacks; false when the table has none.
    virtual bool InitializeOurCustomBrowserCallbacks(DataBrowserCustomCallbacks*) { return false; }
    virtual void ItemStartEditing(DataBrowserItemID) {}
    virtual void ItemStopEditing(DataBrowserItemID) {}
    // Selection changes redraw the table.
    virtual void ItemIsSelected(bool) { draw(); }

    ControlRef Browser() const { return mBrowser; }
    WindowRef Window() const { return mWindow; }

protected:
    Rect mBounds = {0, 0, 0, 0};
    ControlRef mBrowser = nullptr;
    WindowRef mWindow = nullptr;
    ControlRef mContainer = nullptr;
    bool mInited = false;

private:
    static OSStatus ItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                             DataBrowserItemDataRef itemData, Boolean setValue);
    static void ItemNotification(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message);
    static UI_DataBrowser* From(ControlRef browser);
};
