// The list-view data browser: columns, items, display order, selection, geometry, drawing and
// clicks on rows.
#include "BrowserObject.h"

#include "ControlModel.h"
#include "Text.h"
#include "Tracking.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

// Implements a list-view data browser over the Browser record of a control. Items are kept in the
// order they were added, with a map from item to its index and a selection kept both in selecting
// order and as a set. Rows are shown in adding order, or reversed for decreasing order, unless a
// compare callback sorts them. Columns lie left to right by width, and rows lie under the header
// at rowHeight each, offset by the scroll position. Item data, compare, notification and custom
// callbacks run application code that may change or dispose of the control, so code running them
// keeps the control's id and looks it up again afterwards. This structure carries the item and
// property asked about to the item data callback and collects what it sets, each value with a flag
// telling whether it was set.
struct OpaqueDataBrowserItemDataRef
{
    DataBrowserItemID item = 0;
    DataBrowserPropertyID property = 0;
    std::u16string text;
    bool hasText = false;
    Boolean boolean = false;
    bool hasBoolean = false;
    ThemeButtonValue button = 0;
    bool hasButton = false;
};

namespace toolbox::detail {
namespace {

// Taken from the content bottom when there is a horizontal bar, and from the width left for the
// last column when there is a vertical bar.
constexpr SInt16 kScrollBarWidth = 15;

Control* BrowserControl(ControlRef ref)
{
    Control* c = FindControl(ref);
    // Controls without browser data count as unknown, so every browser call answers
    // errUnknownControl for them.
    return c && c->browser ? c : nullptr;
}

OSStatus AskItemData(Control& control, OpaqueDataBrowserItemDataRef& data)
{
    auto proc = control.browser->callbacks.u.v1.itemDataCallback;
    // No callback gives eventNotHandledErr, so callers use their defaults; false asks for data
    // rather than setting it.
    if (!proc) return eventNotHandledErr;
    return proc(RefOf<ControlRef>(control.id), data.item, data.property, &data, false);
}

// The content area runs from below the header to above the horizontal scroll bar, and its height
// is never negative.
SInt32 ContentTop(const Control& c) { return c.bounds.top + c.browser->headerHeight; }
SInt32 ContentBottom(const Control& c)
{
    return c.bounds.bottom - (c.browser->horizontalScrollBar ? kScrollBarWidth : 0);
}
SInt32 VisibleHeight(const Control& c) { return std::max<SInt32>(0, ContentBottom(c) - ContentTop(c)); }

// The top of a display row in window coordinates, wide enough for any row: a rectangle holds 16
// bits, and the rows of a long table wrap round in it.
int64_t RowTop(const Control& c, size_t row)
{
    // Example: content top 40, row 3, row height 20 and scrollTop 30 give 40 + 60 - 30 = 70.
    return int64_t(ContentTop(c)) + int64_t(row) * c.browser->rowHeight - int64_t(c.browser->scrollTop);
}

// The display row of an item where the rows show in the order they were added (or its reverse):
// without a compare callback. Nothing for an item not in the browser or another order.
std::optional<size_t> AddedRow(const Browser& b, DataBrowserItemID item)
{
    // Example: 5 items in decreasing order, item at position 1, gives row 5 - 1 - 1 = 3.
    if (b.callbacks.u.v1.itemCompareCallback || !b.Has(item)) return std::nullopt;
    size_t at = b.Position(item);
    return b.sortOrder == kDataBrowserOrderDecreasing ? b.items.size() - 1 - at : at;
}

// The item at a display row where the rows show in the order they were added (or its reverse):
// without a compare callback. Nothing past the last row or in another order.
std::optional<DataBrowserItemID> AddedItem(const Browser& b, size_t row)
{
    if (b.callbacks.u.v1.itemCompareCallback || row >= b.items.size()) return std::nullopt;
    return b.items[b.sortOrder == kDataBrowserOrderDecreasing ? b.items.size() - 1 - row : row];
}

// The display row of an item. With a compare callback it sorts the rows, so the control may be
// gone after it.
std::optional<size_t> DisplayRow(Control& control, DataBrowserItemID item)
{
    // With a compare callback the whole order is sorted and searched, which costs a full sort per
    // call.
    if (!control.browser->callbacks.u.v1.itemCompareCallback) return AddedRow(*control.browser, item);
    std::vector<DataBrowserItemID> order = DisplayOrder(control);
    auto it = std::find(order.begin(), order.end(), item);
    if (it == order.end()) return std::nullopt;
    return size_t(it - order.begin());
}

}  // namespace

// 0-based row; with a compare callback the control may be gone on return, so callers look it up
// again.
std::optional<DataBrowserItemID> DisplayItem(Control& control, size_t row)
{
    if (!control.browser->callbacks.u.v1.itemCompareCallback) return AddedItem(*control.browser, row);
    std::vector<DataBrowserItemID> order = DisplayOrder(control);
    if (row >= order.size()) return std::nullopt;
    return order[row];
}

bool RowCellRect(Control& control, size_t row, DataBrowserPropertyID property, Rect& rect)
{
    Browser& b = *control.browser;
    // Columns start at the control's left minus the horizontal scroll; the widths of the columns
    // before the match are added, so left 10 with widths 50 and 80 puts the second column at 60,
    // 80 wide.
    SInt32 left = control.bounds.left - SInt32(b.scrollLeft);
    bool found = false;
    UInt16 width = 0;
    for (const auto& column : b.columns) {
        if (column.property == property) {
            found = true;
            width = column.width;
            break;
        }
        left += column.width;
    }
    // An unknown property answers false and leaves rect untouched.
    if (!found) return false;
    // A rectangle holds 16 bits: a row beyond them is answered whole at the edge they reach, far
    // from any window's content, never wrapped round into view.
    const int64_t top = std::clamp<int64_t>(RowTop(control, row), SHRT_MIN, SHRT_MAX - b.rowHeight);
    // Example: row height 20 and a row top of 40000 are clamped to 32747, so the bottom is exactly
    // 32767.
    rect = Rect{SInt16(top), SInt16(left), SInt16(top + b.rowHeight), SInt16(left + width)};
    return true;
}

namespace {

void PinScroll(Control& c)
{
    Browser& b = *c.browser;
    // Content is every row's height: 10 rows of 20 are 200, so with 150 visible the scroll may
    // reach 50, and content that fits allows only 0.
    SInt32 content = SInt32(b.items.size()) * b.rowHeight;
    SInt32 maxTop = std::max<SInt32>(0, content - VisibleHeight(c));
    // Pinning only lowers scrollTop; it never raises it.
    b.scrollTop = UInt32(std::min<SInt32>(SInt32(b.scrollTop), maxTop));
}

void RecordCellText(const Rect& rect, const std::u16string& text)
{
    // The cell text is logged on the current port with its colour, brush, font, size, face and
    // clip, like any other recorded text.
    Port& port = CurrentPort();
    DrawOp op;
    op.op = "text";
    op.rect = rect;
    op.text = Utf8(text);
    op.color = port.fore;
    op.brush = port.brush;
    op.font = port.font;
    op.size = port.size;
    op.face = port.face;
    op.clip = port.clip;
    port.log.push_back(std::move(op));
}

}  // namespace

BrowserColumn* Browser::Column(DataBrowserPropertyID property)
{
    // Linear search returning the first match; AddDataBrowserListViewColumn keeps properties
    // unique.
    for (auto& column : columns)
        if (column.property == property) return &column;
    return nullptr;
}

void Browser::Add(const std::vector<DataBrowserItemID>& adding)
{
    // emplace fails for an item already present, so repeats are skipped and each new item's
    // position is its index in items.
    for (DataBrowserItemID item : adding)
        if (positions.emplace(item, items.size()).second) items.push_back(item);
}

void Browser::Remove(const std::unordered_set<DataBrowserItemID>& removing)
{
    // Only positions from the lowest removed index onward change. Removing b from [a b c d] sets
    // first to 1, and after the erase c becomes 1 and d becomes 2.
    size_t first = items.size();
    for (DataBrowserItemID item : removing)
        if (auto found = positions.find(item); found != positions.end()) {
            first = std::min(first, found->second);
            positions.erase(found);
            selectedSet.erase(item);
        }
    const auto gone = [&](DataBrowserItemID item) { return removing.contains(item); };
    // erase_if keeps the remaining items and selection in their order.
    std::erase_if(items, gone);
    std::erase_if(selected, gone);
    for (size_t i = first; i < items.size(); ++i) positions[items[i]] = i;
}

void Browser::Select(std::vector<DataBrowserItemID> chosen)
{
    // Items not in the browser and repeats are dropped; the rest keep the order given.
    selected.clear();
    selectedSet.clear();
    for (DataBrowserItemID item : chosen)
        if (Has(item) && selectedSet.insert(item).second) selected.push_back(item);
}

std::vector<DataBrowserItemID> DisplayOrder(Control& control)
{
    Id id = control.id;
    std::vector<DataBrowserItemID> order;
    auto compare = control.browser->callbacks.u.v1.itemCompareCallback;
    DataBrowserPropertyID property = control.browser->sortProperty;
    DataBrowserSortOrder direction = control.browser->sortOrder;
    // Copies are taken first because the compare callback may change or dispose of the browser
    // while sorting.
    std::vector<DataBrowserItemID> items = control.browser->items;
    // A guarded insertion sort: stable, and safe whatever the callback answers.
    for (DataBrowserItemID item : items) {
        size_t at = order.size();
        while (compare && at > 0 && compare(RefOf<ControlRef>(id), item, order[at - 1], property)) --at;
        order.insert(order.begin() + long(at), item);
    }
    // Decreasing order is the ascending result reversed, so equal items end up in reverse adding
    // order.
    if (direction == kDataBrowserOrderDecreasing) std::reverse(order.begin(), order.end());
    return order;
}

bool CellRect(Control& control, const std::vector<DataBrowserItemID>& order, DataBrowserItemID item,
              DataBrowserPropertyID property, Rect& rect)
{
    // Callers ask cell by cell: where the order is the order of adding, the row is known at once.
    std::optional<size_t> row = AddedRow(*control.browser, item);
    // The fast row is used only if it matches the order passed in; otherwise the item is searched
    // for in that order.
    if (!row || *row >= order.size() || order[*row] != item) {
        auto it = std::find(order.begin(), order.end(), item);
        if (it == order.end()) return false;
        row = size_t(it - order.begin());
    }
    return RowCellRect(control, *row, property, rect);
}

std::u16string AskCellText(Control& control, DataBrowserItemID item, DataBrowserPropertyID property)
{
    OpaqueDataBrowserItemDataRef data;
    data.item = item;
    data.property = property;
    // A failing or missing callback gives empty text. Text wins over a button value, which wins
    // over a boolean.
    if (AskItemData(control, data) != noErr) return {};
    if (data.hasText) return data.text;
    // A button value becomes one character counted from '0', so value 1 gives "1".
    if (data.hasButton) return std::u16string(1, char16_t(u'0' + data.button));
    if (data.hasBoolean) return data.boolean ? u"1" : u"0";
    return {};
}

bool IsSelectable(Control& control, DataBrowserItemID item)
{
    OpaqueDataBrowserItemDataRef data;
    data.item = item;
    data.property = kDataBrowserItemIsSelectableProperty;
    // Items count as selectable unless the callback succeeds and sets a boolean false.
    if (AskItemData(control, data) != noErr || !data.hasBoolean) return true;
    return data.boolean;
}

void Notify(Control& control, DataBrowserItemID item, DataBrowserItemNotification message)
{
    // With no notification callback nothing happens.
    if (auto proc = control.browser->callbacks.u.v1.itemNotificationCallback)
        proc(RefOf<ControlRef>(control.id), item, message);
}

void DrawBrowserRows(Control& control)
{
    // The id is kept because the callbacks run below may dispose of the control; it is looked up
    // again for every cell.
    Id id = control.id;
    // Rows in the order of adding are taken as they are drawn, none gathered; the rows above the
    // scroll position are passed over uncounted, so a drawing costs the rows it shows.
    std::vector<DataBrowserItemID> order;
    // Sorted rows are gathered once per drawing; the order of adding leaves order empty and goes
    // row by row.
    if (control.browser->callbacks.u.v1.itemCompareCallback) order = DisplayOrder(control);
    // Columns are copied so that callbacks changing them cannot upset this loop.
    std::vector<BrowserColumn> columns = control.browser->columns;
    const UInt16 rowHeight = control.browser->rowHeight;
    // Starts at the first row touching the scroll position: scrollTop 45 with row height 20 starts
    // at row 2. A zero row height starts at row 0.
    for (size_t row = rowHeight ? control.browser->scrollTop / rowHeight : 0;; ++row) {
        std::optional<DataBrowserItemID> item;
        if (!order.empty()) {
            if (row < order.size()) item = order[row];
        } else if (Control* c = ControlById(id); c && c->browser) {
            item = AddedItem(*c->browser, row);
        }
        // Past the last row the drawing is done.
        if (!item) return;
        for (const auto& column : columns) {
            Control* c = ControlById(id);
            if (!c || !c->browser) return;
            const int64_t top = RowTop(*c, row);
            // A row wholly above the content area draws none of its cells.
            if (top + c->browser->rowHeight <= ContentTop(*c)) break;
            if (top >= ContentBottom(*c)) return;  // and so is every row after it
            Rect rect;
            // A column removed by an earlier callback has no cell and is passed over.
            if (!RowCellRect(*c, row, column.property, rect)) continue;
            if (column.type == kDataBrowserCustomType) {
                if (auto draw = c->browser->custom.u.v1.drawItemCallback) {
                    // The state passed to the custom draw callback is the selected bit or nothing.
                    DataBrowserItemState state = c->browser->IsSelected(*item) ? DataBrowserItemState(kDataBrowserItemIsSelected) : 0;
                    draw(RefOf<ControlRef>(id), *item, column.property, state, &rect, 32, true);
                }
            } else {
                RecordCellText(rect, AskCellText(*c, *item, column.property));
            }
        }
    }
}

void ChangeSelection(Control& control, const std::vector<DataBrowserItemID>& items, DataBrowserSetOption operation)
{
    Browser& b = *control.browser;
    // Operations numbered past kDataBrowserItemsRemove are ignored and change nothing.
    if (operation > kDataBrowserItemsRemove) return;
    const std::vector<DataBrowserItemID> before = b.selected;
    // The selection in the order of selecting: an item taken out and put back goes to the end, so
    // a taken-out item leaves a stale entry in order, told apart by its index in at.
    std::vector<DataBrowserItemID> order;
    std::unordered_map<DataBrowserItemID, size_t> at;
    const auto put = [&](DataBrowserItemID item) {
        if (at.emplace(item, order.size()).second) order.push_back(item);
    };
    // Assign starts from an empty selection; add, toggle and remove start from the current one.
    if (operation != kDataBrowserItemsAssign)
        for (DataBrowserItemID item : before) put(item);
    for (DataBrowserItemID item : items) {
        if (!b.Has(item)) continue;
        // Items not in the browser are skipped. Remove takes an item out, toggle takes out one
        // already selected, and anything else puts it in, where a returning item gets a new index
        // at the end.
        if (operation == kDataBrowserItemsRemove || (operation == kDataBrowserItemsToggle && at.contains(item)))
            at.erase(item);
        else
            put(item);
    }
    std::vector<DataBrowserItemID> after;
    // Only entries whose index matches are kept. From [a b], toggling [a, a] gives order [a b a]
    // with a at index 2, so the result is [b a].
    for (size_t i = 0; i < order.size(); ++i)
        if (auto found = at.find(order[i]); found != at.end() && found->second == i) after.push_back(order[i]);
    // Under single selection only the last item put in survives.
    if ((b.selectionFlags & kDataBrowserSelectOnlyOne) && after.size() > 1) after.erase(after.begin(), after.end() - 1);
    // Select drops anything no longer in the browser.
    b.Select(after);
    // The notifications may change the browser: they are worked out from these copies.
    const std::unordered_set<DataBrowserItemID> wasSelected(before.begin(), before.end());
    const std::unordered_set<DataBrowserItemID> isSelected(after.begin(), after.end());
    Id id = control.id;
    bool changed = false;
    // Deselection notices go first, then selection notices. The control is looked up before each
    // one because any notice may dispose of it.
    for (DataBrowserItemID item : before)
        if (!isSelected.contains(item)) {
            changed = true;
            if (Control* c = ControlById(id)) Notify(*c, item, kDataBrowserItemDeselected);
        }
    for (DataBrowserItemID item : after)
        if (!wasSelected.contains(item)) {
            changed = true;
            if (Control* c = ControlById(id)) Notify(*c, item, kDataBrowserItemSelected);
        }
    // The set-changed notice and the invalidation happen once, and only if some item's state
    // changed.
    if (Control* c = ControlById(id); c && changed) {
        Notify(*c, kDataBrowserNoItem, kDataBrowserSelectionSetChanged);
        Invalidate(*c);
    }
}

void ClickBrowserRow(Id id, const Gesture& gesture)
{
    Control* control = ControlById(id);
    if (!control || !control->browser) return;
    // gesture.item is a 1-based row, with 0 meaning no row; DisplayItem may run the compare
    // callback, so the control is looked up again.
    std::optional<DataBrowserItemID> shown = gesture.item < 1 ? std::nullopt : DisplayItem(*control, gesture.item - 1);
    control = ControlById(id);
    if (!shown || !control || !control->browser) return;
    DataBrowserItemID item = *shown;
    Browser& b = *control->browser;
    // Only a custom-type first column gets hit testing and tracking, and always against that
    // column's cell.
    if (!b.columns.empty() && b.columns.front().type == kDataBrowserCustomType) {
        DataBrowserPropertyID property = b.columns.front().property;
        Rect cell{};
        // If the cell cannot be found the rectangle stays all zero.
        RowCellRect(*control, gesture.item - 1, property, cell);
        // The press point as a one-pixel rectangle, as the hit-test callback takes it.
        Rect mouse{gesture.press.v, gesture.press.h, SInt16(gesture.press.v + 1), SInt16(gesture.press.h + 1)};
        auto hitTest = b.custom.u.v1.hitTestCallback;
        auto tracking = b.custom.u.v1.trackingCallback;
        // The control is checked again after hit testing because that callback may dispose of it.
        if (hitTest && hitTest(RefOf<ControlRef>(id), item, property, &cell, &mouse) && tracking &&
            ControlById(id)) {
            // A tracking callback answering stop ends the click before any selection change or
            // double-click notice.
            if (tracking(RefOf<ControlRef>(id), item, property, &cell, gesture.press, gesture.modifiers) ==
                kDataBrowserStopTracking)
                return;
        }
    }
    control = ControlById(id);
    if (!control || !control->browser) return;
    // IsSelectable runs the item data callback, so the control is looked up again before being
    // used.
    if (IsSelectable(*control, item) && ControlById(id)) {
        control = ControlById(id);
        // Command-click toggles only when the browser's flags allow it; otherwise the click
        // replaces the selection with this item.
        bool toggle = (gesture.modifiers & cmdKey) && (control->browser->selectionFlags & kDataBrowserCmdTogglesSelection);
        ChangeSelection(*control, {item}, toggle ? kDataBrowserItemsToggle : kDataBrowserItemsAssign);
    }
    // The double-click notice is sent even when the item could not be selected.
    if (gesture.clickCount >= 2)
        if (Control* c = ControlById(id); c && c->browser) Notify(*c, item, kDataBrowserItemDoubleClicked);
}

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* callbacks)
{
    if (!callbacks) return paramErr;
    *callbacks = DataBrowserCallbacks{};
    callbacks->version = kDataBrowserLatestCallbacks;
    return noErr;
}

OSStatus InitDataBrowserCustomCallbacks(DataBrowserCustomCallbacks* callbacks)
{
    if (!callbacks) return paramErr;
    *callbacks = DataBrowserCustomCallbacks{};
    callbacks->version = kDataBrowserLatestCustomCallbacks;
    return noErr;
}

OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks* callbacks)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (!callbacks) return paramErr;
    // The whole callback table is replaced, not merged.
    c->browser->callbacks = *callbacks;
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserCallbacks(ControlRef browser, DataBrowserCallbacks* callbacks)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (!callbacks) return paramErr;
    *callbacks = c->browser->callbacks;
    return noErr;
}

OSStatus SetDataBrowserCustomCallbacks(ControlRef browser, const DataBrowserCustomCallbacks* callbacks)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (!callbacks) return paramErr;
    c->browser->custom = *callbacks;
    Invalidate(*c);
    return noErr;
}

OSStatus AddDataBrowserListViewColumn(ControlRef browser, DataBrowserListViewColumnDesc* columnDesc,
                                      DataBrowserTableViewColumnIndex position)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    // A column whose property is already present is refused with paramErr.
    if (!columnDesc || c->browser->Column(columnDesc->propertyDesc.propertyID)) return paramErr;
    BrowserColumn column;
    column.property = columnDesc->propertyDesc.propertyID;
    column.type = columnDesc->propertyDesc.propertyType;
    column.flags = columnDesc->propertyDesc.propertyFlags;
    column.title = U16(columnDesc->headerBtnDesc.titleString);
    column.minimumWidth = columnDesc->headerBtnDesc.minimumWidth;
    column.maximumWidth = columnDesc->headerBtnDesc.maximumWidth;
    // A new column starts at its minimum width.
    column.width = column.minimumWidth;
    auto& columns = c->browser->columns;
    // A position past the end appends the column.
    size_t at = std::min<size_t>(position, columns.size());
    columns.insert(columns.begin() + long(at), column);
    Invalidate(*c);
    return noErr;
}

OSStatus RemoveDataBrowserTableViewColumn(ControlRef browser, DataBrowserTableViewColumnID column)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    auto& columns = c->browser->columns;
    // A column ID is matched against the column's property.
    auto it = std::find_if(columns.begin(), columns.end(), [&](const auto& col) { return col.property == column; });
    if (it == columns.end()) return paramErr;
    columns.erase(it);
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserTableViewColumnCount(ControlRef browser, UInt32* numColumns)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (numColumns) *numColumns = UInt32(c->browser->columns.size());
    return noErr;
}

OSStatus SetDataBrowserTableViewNamedColumnWidth(ControlRef browser, DataBrowserTableViewColumnID column,
                                                 UInt16 width)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    BrowserColumn* col = c->browser->Column(column);
    if (!col) return paramErr;
    col->width = width;
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserTableViewNamedColumnWidth(ControlRef browser, DataBrowserTableViewColumnID column,
                                                 UInt16* width)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    BrowserColumn* col = c->browser->Column(column);
    if (!col || !width) return paramErr;
    *width = col->width;
    return noErr;
}

OSStatus SetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags flags)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    BrowserColumn* col = c->browser->Column(property);
    if (!col) return paramErr;
    col->flags = flags;
    return noErr;
}

OSStatus GetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags* flags)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    BrowserColumn* col = c->browser->Column(property);
    if (!col || !flags) return paramErr;
    *flags = col->flags;
    return noErr;
}

OSStatus AutoSizeDataBrowserListViewColumns(ControlRef browser)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    auto& columns = c->browser->columns;
    if (columns.empty()) return noErr;
    // The last column takes what is left: width 300 less a 15-point bar and columns of 100 and 80
    // gives 105, and never less than 0.
    SInt32 width = c->bounds.right - c->bounds.left - (c->browser->verticalScrollBar ? kScrollBarWidth : 0);
    for (size_t i = 0; i + 1 < columns.size(); ++i) width -= columns[i].width;
    columns.back().width = UInt16(std::max<SInt32>(width, 0));
    Invalidate(*c);
    return noErr;
}

OSStatus SetDataBrowserTableViewRowHeight(ControlRef browser, UInt16 height)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    // Changing the row height changes the content height, so the scroll is pinned again.
    c->browser->rowHeight = height;
    PinScroll(*c);
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserTableViewRowHeight(ControlRef browser, UInt16* height)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (height) *height = c->browser->rowHeight;
    return noErr;
}

OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16 height)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    c->browser->headerHeight = height;
    PinScroll(*c);
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16* height)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (height) *height = c->browser->headerHeight;
    return noErr;
}

OSStatus SetDataBrowserHasScrollBars(ControlRef browser, Boolean horiz, Boolean vert)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    c->browser->horizontalScrollBar = horiz;
    c->browser->verticalScrollBar = vert;
    PinScroll(*c);
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserHasScrollBars(ControlRef browser, Boolean* horiz, Boolean* vert)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (horiz) *horiz = c->browser->horizontalScrollBar;
    if (vert) *vert = c->browser->verticalScrollBar;
    return noErr;
}

OSStatus SetDataBrowserScrollPosition(ControlRef browser, UInt32 top, UInt32 left)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    // The vertical scroll is pinned so the last row is not passed; the horizontal one is stored as
    // given.
    c->browser->scrollTop = top;
    c->browser->scrollLeft = left;
    PinScroll(*c);
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserScrollPosition(ControlRef browser, UInt32* top, UInt32* left)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (top) *top = c->browser->scrollTop;
    if (left) *left = c->browser->scrollLeft;
    return noErr;
}

OSStatus SetDataBrowserTableViewHiliteStyle(ControlRef browser, DataBrowserTableViewHiliteStyle)
{
    // Accepted and ignored for any browser.
    return BrowserControl(browser) ? OSStatus(noErr) : OSStatus(errUnknownControl);
}

OSStatus SetDataBrowserListViewUsePlainBackground(ControlRef browser, Boolean)
{
    return BrowserControl(browser) ? OSStatus(noErr) : OSStatus(errUnknownControl);
}

OSStatus SetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder order)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    // Sort order and property are only stored; they take effect when rows are next ordered, and
    // the property is passed to the compare callback.
    c->browser->sortOrder = order;
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder* order)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (order) *order = c->browser->sortOrder;
    return noErr;
}

OSStatus SetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID property)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    c->browser->sortProperty = property;
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID* property)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (property) *property = c->browser->sortProperty;
    return noErr;
}

OSStatus GetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle* style)
{
    if (!BrowserControl(browser)) return errUnknownControl;
    // Only the list view is supported, so this is the answer for every browser.
    if (style) *style = kDataBrowserListView;
    return noErr;
}

OSStatus AddDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                             const DataBrowserItemID* items, DataBrowserPropertyID)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    // Only the root container is supported, and a positive count needs an items pointer.
    if (container != kDataBrowserNoItem || (numItems > 0 && !items)) return paramErr;
    std::vector<DataBrowserItemID> adding(items, items + numItems);
    std::unordered_set<DataBrowserItemID> seen;
    for (DataBrowserItemID item : adding)
        if (item == kDataBrowserNoItem || c->browser->Has(item) || !seen.insert(item).second) return paramErr;
    c->browser->Add(adding);
    Invalidate(*c);
    Id id = c->id;
    // Notices follow the adding, and the control is looked up before each one since a notice may
    // dispose of it.
    for (DataBrowserItemID item : adding)
        if (Control* live = ControlById(id)) Notify(*live, item, kDataBrowserItemAdded);
    return noErr;
}

OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (container != kDataBrowserNoItem) return paramErr;
    std::vector<DataBrowserItemID> removing;
    std::unordered_set<DataBrowserItemID> gone;
    // A null items pointer removes every item; unknown and repeated items are skipped.
    for (DataBrowserItemID item : items ? std::vector<DataBrowserItemID>(items, items + numItems) : c->browser->items)
        if (c->browser->Has(item) && gone.insert(item).second) removing.push_back(item);
    // Removed items also leave the selection, with no deselection notices sent for them.
    c->browser->Remove(gone);
    // Fewer rows may leave the scroll past the end, so it is pinned again.
    PinScroll(*c);
    Invalidate(*c);
    Id id = c->id;
    for (DataBrowserItemID item : removing)
        if (Control* live = ControlById(id)) Notify(*live, item, kDataBrowserItemRemoved);
    return noErr;
}

OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount, const DataBrowserItemID*,
                                DataBrowserPropertyID, DataBrowserPropertyID)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (container != kDataBrowserNoItem) return paramErr;
    // Only invalidates; the items and properties named are ignored, and the next drawing asks the
    // callbacks again.
    Invalidate(*c);
    return noErr;
}

OSStatus GetDataBrowserItemCount(ControlRef browser, DataBrowserItemID container, Boolean,
                                 DataBrowserItemState state, ItemCount* numItems)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (container != kDataBrowserNoItem || !numItems) return paramErr;
    *numItems = (state & kDataBrowserItemIsSelected) ? c->browser->selected.size() : c->browser->items.size();
    return noErr;
}

OSStatus GetDataBrowserTableViewItemRow(ControlRef browser, DataBrowserItemID item, DataBrowserTableViewRowIndex* row)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    // Rows are 0-based; an item not in the browser or a null output gives paramErr.
    std::optional<size_t> at = DisplayRow(*c, item);
    if (!at || !row) return paramErr;
    *row = DataBrowserTableViewRowIndex(*at);
    return noErr;
}

OSStatus GetDataBrowserTableViewItemID(ControlRef browser, DataBrowserTableViewRowIndex row, DataBrowserItemID* item)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    std::optional<DataBrowserItemID> shown = DisplayItem(*c, row);
    if (!shown || !item) return paramErr;
    *item = *shown;
    return noErr;
}

OSStatus GetDataBrowserItemPartBounds(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                      DataBrowserPropertyPart, Rect* bounds)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (!bounds) return paramErr;
    std::optional<size_t> row = DisplayRow(*c, item);
    // The compare callback run by DisplayRow may dispose of the control, so it is looked up again.
    c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    return row && RowCellRect(*c, *row, property, *bounds) ? noErr : paramErr;
}

OSStatus RevealDataBrowserItem(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID, DataBrowserRevealOptions)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    std::optional<size_t> row = DisplayRow(*c, item);
    c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (!row) return paramErr;
    Browser& b = *c->browser;
    // Example: row 5 at height 20 spans 100 to 120, and with scrollTop 0 and 80 visible the scroll
    // becomes 40.
    SInt32 top = SInt32(*row) * b.rowHeight;
    SInt32 bottom = top + b.rowHeight;
    if (top < SInt32(b.scrollTop))
        b.scrollTop = UInt32(top);
    else if (bottom > SInt32(b.scrollTop) + VisibleHeight(*c))
        b.scrollTop = UInt32(std::max<SInt32>(0, bottom - VisibleHeight(*c)));
    PinScroll(*c);
    Invalidate(*c);
    return noErr;
}

OSStatus SetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags selectionFlags)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    // The flags are read when the selection changes: single selection and command-click toggling.
    c->browser->selectionFlags = selectionFlags;
    return noErr;
}

OSStatus GetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags* selectionFlags)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (selectionFlags) *selectionFlags = c->browser->selectionFlags;
    return noErr;
}

OSStatus SetDataBrowserSelectedItems(ControlRef browser, ItemCount numItems, const DataBrowserItemID* items,
                                     DataBrowserSetOption operation)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    if (numItems > 0 && !items) return paramErr;
    // A zero count with null items is an empty change, which ChangeSelection treats like any
    // other.
    ChangeSelection(*c, std::vector<DataBrowserItemID>(items, items + numItems), operation);
    return noErr;
}

Boolean IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item)
{
    Control* c = BrowserControl(browser);
    return c && c->browser->IsSelected(item);
}

OSStatus GetDataBrowserSelectionAnchor(ControlRef browser, DataBrowserItemID* first, DataBrowserItemID* last)
{
    Control* c = BrowserControl(browser);
    if (!c) return errUnknownControl;
    DataBrowserItemID firstSelected = kDataBrowserNoItem, lastSelected = kDataBrowserNoItem;
    if (!c->browser->callbacks.u.v1.itemCompareCallback) {
        size_t firstRow = SIZE_MAX, lastRow = 0;
        for (DataBrowserItemID item : c->browser->selected) {
            // Every selected item is in the browser, so its row always exists. The strict < and
            // the >= pick the topmost and bottommost rows.
            size_t row = *AddedRow(*c->browser, item);
            if (row < firstRow) firstRow = row, firstSelected = item;
            if (row >= lastRow) lastRow = row, lastSelected = item;
        }
    } else {
        // With a compare callback the sorted order is scanned, and the control is looked up again
        // afterwards.
        std::vector<DataBrowserItemID> order = DisplayOrder(*c);
        c = BrowserControl(browser);
        if (!c) return errUnknownControl;
        for (DataBrowserItemID item : order)
            if (c->browser->IsSelected(item)) {
                if (firstSelected == kDataBrowserNoItem) firstSelected = item;
                lastSelected = item;
            }
    }
    // With nothing selected both ends are kDataBrowserNoItem.
    if (first) *first = firstSelected;
    if (last) *last = lastSelected;
    return noErr;
}

OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef theData)
{
    if (!itemData) return paramErr;
    // The has-flag tells AskCellText that text was set, which it then prefers over button and
    // boolean values.
    itemData->text = U16(theData);
    itemData->hasText = true;
    return noErr;
}

OSStatus GetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef* theData)
{
    if (!itemData || !theData) return paramErr;
    *theData = MakeCFString(itemData->text);
    return noErr;
}

OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean theData)
{
    if (!itemData) return paramErr;
    // Sets the boolean and marks it present, which IsSelectable and AskCellText check.
    itemData->boolean = theData;
    itemData->hasBoolean = true;
    return noErr;
}

OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean* theData)
{
    if (!itemData || !theData) return paramErr;
    *theData = itemData->boolean;
    return noErr;
}

OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue theData)
{
    if (!itemData) return paramErr;
    itemData->button = theData;
    // Marks a button value present; AskCellText shows it as one character.
    itemData->hasButton = true;
    return noErr;
}

OSStatus GetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue* theData)
{
    if (!itemData || !theData) return paramErr;
    *theData = itemData->button;
    return noErr;
}

OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData, DataBrowserPropertyID* theData)
{
    if (!itemData || !theData) return paramErr;
    *theData = itemData->property;
    return noErr;
}

OSStatus GetDataBrowserItemDataItemID(DataBrowserItemDataRef itemData, DataBrowserItemID* theData)
{
    if (!itemData || !theData) return paramErr;
    *theData = itemData->item;
    return noErr;
}
}
