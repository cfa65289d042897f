// The data browser control in list view: columns, items, selection, the item-data, compare and
// notification callbacks and the custom draw, hit-test and tracking callbacks.
//
// Contract (docs/toolbox.md, "Data browser"):
// - Item ids are pointer-sized values chosen by the caller (so a caller may use a pointer);
//   kDataBrowserNoItem (0) is not an item; 0xFFFFFFFF is an ordinary id.
// - Rows are shown in the order items were added, sorted stably by the compare callback (when one
//   is installed) on the sort property, reversed for kDataBrowserOrderDecreasing. A compare
//   callback that never answers "less" keeps the order of adding.
// - Geometry: the header (default 17 pixels, settable to 0) sits at the top of the bounds, rows
//   (default height 18) below it, columns from the left edge in order. A vertical scroll bar
//   (shown by default) takes 15 pixels at the right. The scroll position is in pixels and kept
//   between 0 and the content height less the visible height.
// - The browser asks the item-data callback when it draws, when a cell is read, and for the
//   selectable property (2) before selecting; UpdateDataBrowserItems marks the window for redraw,
//   so the next update asks again.
// - Selection follows the selection flags (kDataBrowserSelectOnlyOne keeps one item); changes
//   send kDataBrowserItemDeselected and kDataBrowserItemSelected per item, then
//   kDataBrowserSelectionSetChanged. The anchor is the first and last selected item in display
//   order.
// - Drawing calls the custom draw callback for custom columns with the window's port current,
//   and records the texts of text columns.
#pragma once

#include <HIToolbox/Controls.h>

typedef uintptr_t DataBrowserItemID;
typedef UInt32 DataBrowserPropertyID;
typedef OSType DataBrowserPropertyType;
typedef UInt32 DataBrowserPropertyFlags;
typedef UInt32 DataBrowserItemState;
typedef UInt32 DataBrowserItemNotification;
typedef UInt32 DataBrowserSelectionFlags;
typedef UInt32 DataBrowserSetOption;
typedef UInt16 DataBrowserSortOrder;
typedef UInt32 DataBrowserRevealOptions;
typedef UInt32 DataBrowserPropertyPart;
typedef OSType DataBrowserViewStyle;
typedef UInt32 DataBrowserTableViewColumnIndex;
typedef UInt32 DataBrowserTableViewRowIndex;
typedef DataBrowserPropertyID DataBrowserTableViewColumnID;
typedef SInt16 DataBrowserTrackingResult;
typedef UInt32 DataBrowserTableViewHiliteStyle;
typedef SInt16 ThemeButtonValue;
typedef struct OpaqueDataBrowserItemDataRef* DataBrowserItemDataRef;

enum : DataBrowserItemID {
    kDataBrowserNoItem = 0,
};

enum : DataBrowserViewStyle {
    kDataBrowserListView = 'lstv',
};

enum : DataBrowserPropertyType {
    kDataBrowserCustomType = 0x3F3F3F3F,  // '????'
    kDataBrowserTextType = 'text',
    kDataBrowserCheckboxType = 'chbx',
};

// Properties the browser itself asks for.
enum : DataBrowserPropertyID {
    kDataBrowserItemNoProperty = 0,
    kDataBrowserItemIsActiveProperty = 1,
    kDataBrowserItemIsSelectableProperty = 2,
    kDataBrowserItemIsEditableProperty = 3,
};

enum : DataBrowserPropertyFlags {
    kDataBrowserDefaultPropertyFlags = 0,
    kDataBrowserPropertyIsMutable = 1 << 0,
    kDataBrowserPropertyIsEditable = 1 << 0,
    kDataBrowserListViewSelectionColumn = 1 << 16,
    kDataBrowserTableViewSelectionColumn = 1 << 16,
    kDataBrowserListViewMovableColumn = 1 << 17,
    kDataBrowserListViewSortableColumn = 1 << 18,
    kDataBrowserListViewDefaultColumnFlags = (1 << 17) | (1 << 18),
};

enum : DataBrowserItemState {
    kDataBrowserItemNoState = 0,
    kDataBrowserItemIsSelected = 1 << 0,
};

enum : DataBrowserItemNotification {
    kDataBrowserItemAdded = 1,
    kDataBrowserItemRemoved = 2,
    kDataBrowserEditStarted = 3,
    kDataBrowserEditStopped = 4,
    kDataBrowserItemSelected = 5,
    kDataBrowserItemDeselected = 6,
    kDataBrowserItemDoubleClicked = 7,
    kDataBrowserSelectionSetChanged = 14,
    kDataBrowserTargetChanged = 15,
};

enum : DataBrowserSelectionFlags {
    kDataBrowserDragSelect = 1 << 0,
    kDataBrowserSelectOnlyOne = 1 << 1,
    kDataBrowserResetSelection = 1 << 2,
    kDataBrowserCmdTogglesSelection = 1 << 3,
    kDataBrowserNoDisjointSelection = 1 << 4,
    kDataBrowserAlwaysExtendSelection = 1 << 5,
    kDataBrowserNeverEmptySelectionSet = 1 << 6,
};

enum : DataBrowserSetOption {
    kDataBrowserItemsAdd = 0,
    kDataBrowserItemsAssign = 1,
    kDataBrowserItemsToggle = 2,
    kDataBrowserItemsRemove = 3,
};

enum : DataBrowserSortOrder {
    kDataBrowserOrderUndefined = 0,
    kDataBrowserOrderIncreasing = 1,
    kDataBrowserOrderDecreasing = 2,
};

enum : DataBrowserRevealOptions {
    kDataBrowserRevealOnly = 0,
    kDataBrowserRevealAndCenterInView = 1 << 0,
    kDataBrowserRevealWithoutSelecting = 1 << 1,
};

enum : DataBrowserPropertyPart {
    kDataBrowserPropertyEnclosingPart = 0,
    kDataBrowserPropertyContentPart = '----',
};

enum : DataBrowserTrackingResult {
    kDataBrowserContentHit = 1,
    kDataBrowserNothingHit = 0,
    kDataBrowserStopTracking = -1,
};

enum : DataBrowserTableViewHiliteStyle {
    kDataBrowserTableViewMinimalHilite = 0,
    kDataBrowserTableViewFillHilite = 1,
};

enum : DataBrowserTableViewColumnIndex {
    kDataBrowserListViewAppendColumn = 0xFFFFFFFFU,
};

enum : ThemeButtonValue {
    kThemeButtonOff = 0,
    kThemeButtonOn = 1,
    kThemeButtonMixed = 2,
};

enum : UInt32 {
    kDataBrowserListViewLatestHeaderDesc = 0,
    kDataBrowserLatestCallbacks = 0,
    kDataBrowserLatestCustomCallbacks = 0,
};

typedef SInt16 ControlContentType;
enum : ControlContentType {
    kControlContentTextOnly = 0,
};
struct ControlButtonContentInfo
{
    ControlContentType contentType;
    union
    {
        SInt16 resID;
        void* data;
    } u;
};

struct DataBrowserTableViewColumnDesc
{
    DataBrowserTableViewColumnID propertyID;
    DataBrowserPropertyType propertyType;
    DataBrowserPropertyFlags propertyFlags;
};
struct DataBrowserListViewHeaderDesc
{
    UInt32 version;
    UInt16 minimumWidth;
    UInt16 maximumWidth;
    SInt16 titleOffset;
    CFStringRef titleString;
    DataBrowserSortOrder initialOrder;
    ControlFontStyleRec btnFontStyle;
    ControlButtonContentInfo btnContentInfo;
};
struct DataBrowserListViewColumnDesc
{
    DataBrowserTableViewColumnDesc propertyDesc;
    DataBrowserListViewHeaderDesc headerBtnDesc;
};

typedef OSStatus (*DataBrowserItemDataProcPtr)(ControlRef browser, DataBrowserItemID item,
                                              DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                                              Boolean setValue);
typedef DataBrowserItemDataProcPtr DataBrowserItemDataUPP;
typedef Boolean (*DataBrowserItemCompareProcPtr)(ControlRef browser, DataBrowserItemID itemOne,
                                                DataBrowserItemID itemTwo, DataBrowserPropertyID sortProperty);
typedef DataBrowserItemCompareProcPtr DataBrowserItemCompareUPP;
typedef void (*DataBrowserItemNotificationProcPtr)(ControlRef browser, DataBrowserItemID item,
                                                  DataBrowserItemNotification message);
typedef DataBrowserItemNotificationProcPtr DataBrowserItemNotificationUPP;
typedef void (*DataBrowserDrawItemProcPtr)(ControlRef browser, DataBrowserItemID item,
                                          DataBrowserPropertyID property, DataBrowserItemState itemState,
                                          const Rect* theRect, SInt16 gdDepth, Boolean colorDevice);
typedef DataBrowserDrawItemProcPtr DataBrowserDrawItemUPP;
typedef Boolean (*DataBrowserHitTestProcPtr)(ControlRef browser, DataBrowserItemID itemID,
                                            DataBrowserPropertyID property, const Rect* theRect,
                                            const Rect* mouseRect);
typedef DataBrowserHitTestProcPtr DataBrowserHitTestUPP;
typedef DataBrowserTrackingResult (*DataBrowserTrackingProcPtr)(ControlRef browser, DataBrowserItemID itemID,
                                                               DataBrowserPropertyID property,
                                                               const Rect* theRect, Point startPt,
                                                               EventModifiers modifiers);
typedef DataBrowserTrackingProcPtr DataBrowserTrackingUPP;

struct DataBrowserCallbacks
{
    UInt32 version;
    union
    {
        struct
        {
            DataBrowserItemDataUPP itemDataCallback;
            DataBrowserItemCompareUPP itemCompareCallback;
            DataBrowserItemNotificationUPP itemNotificationCallback;
        } v1;
    } u;
};
struct DataBrowserCustomCallbacks
{
    UInt32 version;
    union
    {
        struct
        {
            DataBrowserDrawItemUPP drawItemCallback;
            DataBrowserHitTestUPP hitTestCallback;
            DataBrowserTrackingUPP trackingCallback;
        } v1;
    } u;
};

extern "C" {

inline DataBrowserItemDataUPP NewDataBrowserItemDataUPP(DataBrowserItemDataProcPtr p) { return p; }
inline void DisposeDataBrowserItemDataUPP(DataBrowserItemDataUPP) {}
inline DataBrowserItemCompareUPP NewDataBrowserItemCompareUPP(DataBrowserItemCompareProcPtr p) { return p; }
inline void DisposeDataBrowserItemCompareUPP(DataBrowserItemCompareUPP) {}
inline DataBrowserItemNotificationUPP NewDataBrowserItemNotificationUPP(DataBrowserItemNotificationProcPtr p)
{
    return p;
}
inline void DisposeDataBrowserItemNotificationUPP(DataBrowserItemNotificationUPP) {}
inline DataBrowserDrawItemUPP NewDataBrowserDrawItemUPP(DataBrowserDrawItemProcPtr p) { return p; }
inline void DisposeDataBrowserDrawItemUPP(DataBrowserDrawItemUPP) {}
inline DataBrowserHitTestUPP NewDataBrowserHitTestUPP(DataBrowserHitTestProcPtr p) { return p; }
inline void DisposeDataBrowserHitTestUPP(DataBrowserHitTestUPP) {}
inline DataBrowserTrackingUPP NewDataBrowserTrackingUPP(DataBrowserTrackingProcPtr p) { return p; }
inline void DisposeDataBrowserTrackingUPP(DataBrowserTrackingUPP) {}

// Only the list view exists (other styles answer paramErr).
OSStatus CreateDataBrowserControl(WindowRef window, const Rect* boundsRect, DataBrowserViewStyle style,
                                  ControlRef* outControl);

// Clears the record and sets its version.
OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* callbacks);
OSStatus InitDataBrowserCustomCallbacks(DataBrowserCustomCallbacks* callbacks);
OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks* callbacks);
OSStatus GetDataBrowserCallbacks(ControlRef browser, DataBrowserCallbacks* callbacks);
OSStatus SetDataBrowserCustomCallbacks(ControlRef browser, const DataBrowserCustomCallbacks* callbacks);

// Columns. A column starts at its header's minimum width; a property already present answers
// paramErr.
OSStatus AddDataBrowserListViewColumn(ControlRef browser, DataBrowserListViewColumnDesc* columnDesc,
                                      DataBrowserTableViewColumnIndex position);
OSStatus RemoveDataBrowserTableViewColumn(ControlRef browser, DataBrowserTableViewColumnID column);
OSStatus GetDataBrowserTableViewColumnCount(ControlRef browser, UInt32* numColumns);
OSStatus SetDataBrowserTableViewNamedColumnWidth(ControlRef browser, DataBrowserTableViewColumnID column,
                                                 UInt16 width);
OSStatus GetDataBrowserTableViewNamedColumnWidth(ControlRef browser, DataBrowserTableViewColumnID column,
                                                 UInt16* width);
OSStatus SetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags flags);
OSStatus GetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags* flags);
// Keeps every column but the last as it is and makes the last one fill the rest of the width
// (inside the scroll bar); it never gets narrower than 0.
OSStatus AutoSizeDataBrowserListViewColumns(ControlRef browser);

// Geometry and looks.
OSStatus SetDataBrowserTableViewRowHeight(ControlRef browser, UInt16 height);
OSStatus GetDataBrowserTableViewRowHeight(ControlRef browser, UInt16* height);
OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16 height);
OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16* height);
OSStatus SetDataBrowserHasScrollBars(ControlRef browser, Boolean horiz, Boolean vert);
OSStatus GetDataBrowserHasScrollBars(ControlRef browser, Boolean* horiz, Boolean* vert);
OSStatus SetDataBrowserScrollPosition(ControlRef browser, UInt32 top, UInt32 left);
OSStatus GetDataBrowserScrollPosition(ControlRef browser, UInt32* top, UInt32* left);
OSStatus SetDataBrowserTableViewHiliteStyle(ControlRef browser, DataBrowserTableViewHiliteStyle hiliteStyle);
OSStatus SetDataBrowserListViewUsePlainBackground(ControlRef browser, Boolean usePlainBackground);
OSStatus SetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder order);
OSStatus GetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder* order);
OSStatus SetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID property);
OSStatus GetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID* property);
OSStatus GetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle* style);

// Items (the container argument must be kDataBrowserNoItem: a list has no containers). Adding
// an item already present answers paramErr and adds none of the list; removing with items NULL
// removes every item. Each added and removed item is notified.
OSStatus AddDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                             const DataBrowserItemID* items, DataBrowserPropertyID preSortProperty);
OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID preSortProperty);
// Items NULL: every item.
OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID preSortProperty,
                                DataBrowserPropertyID propertyID);
// state kDataBrowserItemIsSelected counts selected items only.
OSStatus GetDataBrowserItemCount(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                 DataBrowserItemState state, ItemCount* numItems);
OSStatus GetDataBrowserTableViewItemRow(ControlRef browser, DataBrowserItemID item,
                                        DataBrowserTableViewRowIndex* row);
OSStatus GetDataBrowserTableViewItemID(ControlRef browser, DataBrowserTableViewRowIndex row,
                                       DataBrowserItemID* item);
// The cell's rectangle in window coordinates (enclosing and content parts alike).
OSStatus GetDataBrowserItemPartBounds(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                      DataBrowserPropertyPart part, Rect* bounds);
// Scrolls the least that shows the row whole.
OSStatus RevealDataBrowserItem(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID propertyID,
                               DataBrowserRevealOptions options);

// Selection.
OSStatus SetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags selectionFlags);
OSStatus GetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags* selectionFlags);
OSStatus SetDataBrowserSelectedItems(ControlRef browser, ItemCount numItems, const DataBrowserItemID* items,
                                     DataBrowserSetOption operation);
Boolean IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item);
// Both kDataBrowserNoItem without a selection.
OSStatus GetDataBrowserSelectionAnchor(ControlRef browser, DataBrowserItemID* first, DataBrowserItemID* last);

// Item data (inside the item-data callback).
OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef theData);
// +1.
OSStatus GetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef* theData);
OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean theData);
OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean* theData);
OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue theData);
OSStatus GetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue* theData);
OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData, DataBrowserPropertyID* theData);
OSStatus GetDataBrowserItemDataItemID(DataBrowserItemDataRef itemData, DataBrowserItemID* theData);
}
