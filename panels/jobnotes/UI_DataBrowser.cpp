/*
 * Owns one list-view data browser for a derived table. InitializeDataBrowser builds the browser in
 * a fixed order and stores this object as the control's reference. The two static callbacks
 * recover the object from that reference and route item-data requests and notifications to the
 * derived class's virtuals. Every property goes to DataBrowserHandler first; only selectability
 * and editability have defaults here.
 */
#include "UI_DataBrowser.h"

namespace {

// The browser asked for a property the table does not answer.
constexpr OSStatus kPropertyNotSupported = -4971;

} // namespace

UI_DataBrowser::~UI_DataBrowser()
{
    // Disposing of the control also disposes of anything embedded in it as part of the control
    // hierarchy.
    if (mBrowser) DisposeControl(mBrowser);
}

UI_DataBrowser* UI_DataBrowser::From(ControlRef browser)
{
    return reinterpret_cast<UI_DataBrowser*>(GetControlReference(browser));
}

OSStatus UI_DataBrowser::InitializeDataBrowser(WindowRef window, ControlRef container, Rect& bounds, bool visible,
                                               bool redraw)
{
    // A second call returns at once, so the browser is built only once. A failed creation leaves
    // mBrowser null, so a later call builds it again.
    if (mBrowser) return noErr;
    mWindow = window;
    mContainer = container;
    mBounds = bounds;
    // The derived table may shrink the rectangle here; the browser is made at the adjusted size,
    // not the caller's.
    AdjustBounds(mBounds);
    OSStatus status = CreateDataBrowserControl(window, &mBounds, GetDataBrowserStyle(), &mBrowser);
    if (status != noErr) {
        mBrowser = nullptr;
        return status;
    }
    // Set before the settings, callbacks, columns and rows steps, so every callback from here on
    // can find this object.
    SetControlReference(mBrowser, SRefCon(this));
    // If a step after creation fails, mBrowser keeps the control, so the destructor still disposes
    // of it, and mInited stays false.
    if ((status = InitializeBrowserSettings()) != noErr) return status;
    if ((status = InitializeCallbacks()) != noErr) return status;
    if ((status = DefineDataBrowserCols()) != noErr) return status;
    if ((status = InitializedDataBrowserRows()) != noErr) return status;
    if (container && (status = EmbedControl(mBrowser, container)) != noErr) return status;
    // The caller's rectangle receives the control's final bounds, which AdjustBounds may have
    // changed.
    GetControlBounds(mBrowser, &bounds);
    SetControlVisibility(mBrowser, visible, redraw);
    mInited = true;
    return noErr;
}

void UI_DataBrowser::draw()
{
    if (mBrowser) Draw1Control(mBrowser);
}

OSStatus UI_DataBrowser::InitializeCallbacks()
{
    DataBrowserCallbacks callbacks;
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(ItemData);
    callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(ItemNotification);
    OSStatus status = SetDataBrowserCallbacks(mBrowser, &callbacks);
    if (status != noErr) return status;
    DataBrowserCustomCallbacks custom;
    InitDataBrowserCustomCallbacks(&custom);
    // When the table has no custom callbacks, the status of SetDataBrowserCallbacks is answered
    // unchanged.
    if (InitializeOurCustomBrowserCallbacks(&custom)) status = SetDataBrowserCustomCallbacks(mBrowser, &custom);
    return status;
}

void UI_DataBrowser::AdjustBounds(Rect&) {}

OSStatus UI_DataBrowser::ItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                  DataBrowserItemDataRef itemData, Boolean setValue)
{
    UI_DataBrowser* self = From(browser);
    if (!self) return kPropertyNotSupported;
    bool handled = false;
    // If the derived handler leaves handled false, the request falls through to the defaults
    // below, and its status is ignored.
    OSStatus status = self->DataBrowserHandler(property, item, itemData, setValue, handled);
    if (handled) return status;
    switch (property) {
    case kDataBrowserItemIsSelectableProperty:
        return SetDataBrowserItemDataBooleanValue(itemData, true);
    case kDataBrowserItemIsEditableProperty:
        // Every row is selectable, and the derived table decides per item and property whether it
        // can be edited.
        return SetDataBrowserItemDataBooleanValue(itemData, self->ItemIsEditable(item, property));
    default:
        return kPropertyNotSupported;
    }
}

void UI_DataBrowser::ItemNotification(ControlRef browser, DataBrowserItemID item,
                                      DataBrowserItemNotification message)
{
    UI_DataBrowser* self = From(browser);
    if (!self) return;
    switch (message) {
    case kDataBrowserEditStarted:
        self->ItemStartEditing(item);
        break;
    case kDataBrowserEditStopped:
        self->ItemStopEditing(item);
        break;
    case kDataBrowserItemSelected:
    case kDataBrowserTargetChanged:
        // A change of target is treated the same as a selection, so both redraw through
        // ItemIsSelected.
        self->ItemIsSelected(true);
        break;
    case kDataBrowserItemDeselected:
        self->ItemIsSelected(false);
        break;
    default:
        break;
    }
}
