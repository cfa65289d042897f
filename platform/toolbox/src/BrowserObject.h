// The state of a list-view data browser control: columns, items in the order they were added,
// the selection, the callbacks and the geometry. Main thread only.
#pragma once

#include "Objects.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace toolbox::detail {

struct BrowserColumn
{
    DataBrowserPropertyID property = 0;
    DataBrowserPropertyType type = 0;
    DataBrowserPropertyFlags flags = 0;
    std::u16string title;
    UInt16 minimumWidth = 0;
    UInt16 maximumWidth = 0;
    UInt16 width = 0;
};

struct Browser
{
    std::vector<BrowserColumn> columns;
    // Changed only through Add, Remove and Select, which keep the look-ups beside them in step.
    std::vector<DataBrowserItemID> items;     // in the order they were added
    std::vector<DataBrowserItemID> selected;  // in the order they were selected
    DataBrowserSelectionFlags selectionFlags = 0;
    DataBrowserCallbacks callbacks{};
    DataBrowserCustomCallbacks custom{};
    UInt16 rowHeight = 18;
    UInt16 headerHeight = 17;
    bool horizontalScrollBar = false;
    bool verticalScrollBar = true;
    UInt32 scrollTop = 0;
    UInt32 scrollLeft = 0;
    DataBrowserSortOrder sortOrder = kDataBrowserOrderIncreasing;
    DataBrowserPropertyID sortProperty = 0;

    BrowserColumn* Column(DataBrowserPropertyID property);
    bool Has(DataBrowserItemID item) const { return positions.contains(item); }
    bool IsSelected(DataBrowserItemID item) const { return selectedSet.contains(item); }
    // The item's index in items; Has(item) must hold.
    size_t Position(DataBrowserItemID item) const { return positions.at(item); }
    // Appends items that are not there yet.
    void Add(const std::vector<DataBrowserItemID>& adding);
    void Remove(const std::unordered_set<DataBrowserItemID>& removing);
    // Items present and not repeated.
    void Select(std::vector<DataBrowserItemID> items);

private:
    // A table of many rows is filled, drawn and searched row by row: each look-up is constant.
    std::unordered_map<DataBrowserItemID, size_t> positions;
    std::unordered_set<DataBrowserItemID> selectedSet;
};

// The rows in display order (asks the compare callback).
std::vector<DataBrowserItemID> DisplayOrder(Control& browser);
// The item at a display row (from 0); nothing past the last. Rows in the order of adding are
// found at once; a compare callback sorts them all, so the control may be gone after it.
std::optional<DataBrowserItemID> DisplayItem(Control& browser, size_t row);
// The rectangle of a display row's cell in window coordinates; false for an unknown property.
bool RowCellRect(Control& browser, size_t row, DataBrowserPropertyID property, Rect& rect);
// A cell's rectangle in window coordinates; false for an unknown item or property. order is
// DisplayOrder's answer.
bool CellRect(Control& browser, const std::vector<DataBrowserItemID>& order, DataBrowserItemID item,
              DataBrowserPropertyID property, Rect& rect);
// What the item-data callback answers for a text cell ("" when it sets none).
std::u16string AskCellText(Control& browser, DataBrowserItemID item, DataBrowserPropertyID property);
// Draws the visible rows (the window's port is current).
void DrawBrowserRows(Control& browser);
// Changes the selection as SetDataBrowserSelectedItems does, with its notifications.
void ChangeSelection(Control& browser, const std::vector<DataBrowserItemID>& items, DataBrowserSetOption operation);
// The item-data callback's answer for the selectable property (true when it sets none).
bool IsSelectable(Control& browser, DataBrowserItemID item);
void Notify(Control& browser, DataBrowserItemID item, DataBrowserItemNotification message);

}  // namespace toolbox::detail

namespace toolbox::detail {

struct Gesture;
// The standard click on row gesture.item (from 1, display order): the custom hit-test and
// tracking callbacks of the first column, the selection change, the double-click notification.
void ClickBrowserRow(Id browser, const Gesture& gesture);

}  // namespace toolbox::detail
