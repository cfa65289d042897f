// The list-view data browser: cells read through the callbacks (text and custom-drawn), the
// order of rows, selection and its notifications, clicks on rows, geometry and scrolling.
#include "ToolboxTestSupport.h"

#include <map>

namespace {

using namespace toolboxtest;

// Item ID of the "Body" row. ItemData answers the selectable property only for this item, and
// HitAllButBody refuses hits on it.
constexpr DataBrowserItemID kBody = 0xFFFFFFFF;

// A small model: item -> texts of the page-range column (2001) and a second column (2002).
struct Model
{
    // Item -> texts for column 2001 (first) and column 2002 (second).
    std::map<DataBrowserItemID, std::pair<std::string, std::string>> rows;
    // The notifications, in the order the browser sent them.
    std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> notifications;
    // Counts ItemData calls, so a test can tell that a redraw asked for the texts again.
    int dataCalls = 0;
    // The answer ItemData gives for kBody's selectable property.
    bool bodySelectable = true;
};
// The callbacks are plain functions, so they reach the fixture's model through this pointer. It is
// set in SetUp and cleared in TearDown.
Model* gModel = nullptr;

// Serves the selectable property (answering only for kBody) and reads of column texts. Sets,
// property IDs below 2000 and items missing from the model get -4979.
OSStatus ItemData(ControlRef, DataBrowserItemID item, DataBrowserPropertyID property, DataBrowserItemDataRef data,
                  Boolean set)
{
    ++gModel->dataCalls;
    if (property == kDataBrowserItemIsSelectableProperty) {
        if (item == kBody) SetDataBrowserItemDataBooleanValue(data, gModel->bodySelectable);
        return noErr;
    }
    if (set || property < 2000) return -4979;
    auto it = gModel->rows.find(item);
    if (it == gModel->rows.end()) return -4979;
    // Any property other than 2001 reads the second text, which is how column 2002 gets its text.
    const std::string& text = property == 2001 ? it->second.first : it->second.second;
    CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    SetDataBrowserItemDataText(data, string);
    // Releases the string this function created once it has been handed to the data reference.
    CFRelease(string);
    return noErr;
}

// A compare that never reports "less", so sorting cannot reorder rows and the adding order is all
// that is left.
Boolean NeverLess(ControlRef, DataBrowserItemID, DataBrowserItemID, DataBrowserPropertyID) { return false; }

void Notification(ControlRef, DataBrowserItemID item, DataBrowserItemNotification message)
{
    // Records each notification with its item, keeping the order in which the browser sent them.
    gModel->notifications.emplace_back(item, message);
}

// Custom column 2002 draws its text with MLTE, as the mixed-media list does.
void DrawItem(ControlRef, DataBrowserItemID item, DataBrowserPropertyID property, DataBrowserItemState,
              const Rect* rect, SInt16, Boolean)
{
    // Only column 2002 of items in the model draws anything. Other properties and unknown items
    // return without drawing.
    auto it = gModel->rows.find(item);
    if (it == gModel->rows.end() || property != 2002) return;
    CFStringRef string = CFStringCreateWithCString(nullptr, it->second.second.c_str(), kCFStringEncodingUTF8);
    // The rectangle is copied so a writable Rect can be passed to the text-box call.
    Rect box = *rect;
    TXNDrawCFStringTextBox(string, &box, nullptr, nullptr);
    CFRelease(string);
}

Boolean HitAllButBody(ControlRef, DataBrowserItemID item, DataBrowserPropertyID, const Rect*, const Rect*)
{
    // Reports a hit for every item except kBody.
    return item != kBody;
}

DataBrowserTrackingResult StopOnSecondRow(ControlRef, DataBrowserItemID item, DataBrowserPropertyID, const Rect*,
                                          Point, EventModifiers)
{
    // Item 2 stops tracking, and every other item reports a content hit.
    return item == 2 ? kDataBrowserStopTracking : kDataBrowserContentHit;
}

class DataBrowserTest : public ToolboxTest
{
protected:
    void SetUp() override
    {
        ToolboxTest::SetUp();
        // The model is connected before the callbacks are installed and before any rows exist, so
        // every callback finds it.
        gModel = &model;
        window = NewWindow();
        // The bounds are top 10 and bottom 10 + 17 + 80 = 107, with a width of 300, which leaves
        // exactly four rows visible.
        Rect bounds{10, 10, 10 + 17 + 4 * 20, 310};  // header and four rows of 20
        ASSERT_EQ(noErr, CreateDataBrowserControl(window, &bounds, kDataBrowserListView, &browser));
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = ItemData;
        callbacks.u.v1.itemNotificationCallback = Notification;
        // Only item data and notifications are set here. Tests that need drawing, hit testing or
        // tracking add custom callbacks of their own.
        SetDataBrowserCallbacks(browser, &callbacks);
        AddColumn(2001, kDataBrowserTextType, CFSTR("Page Range"), 100);
        AddColumn(2002, kDataBrowserCustomType, CFSTR("Media"), 80);
        SetDataBrowserTableViewRowHeight(browser, 20);
        // At most one row may be selected, and command-clicks toggle. Several tests depend on this
        // single selection.
        SetDataBrowserSelectionFlags(browser, kDataBrowserSelectOnlyOne | kDataBrowserCmdTogglesSelection);
    }
    void TearDown() override
    {
        // The model is cleared only after the base teardown, so a callback made during it still
        // finds the model.
        ToolboxTest::TearDown();
        gModel = nullptr;
    }

    // Appends a column after any existing ones, with the given width as its minimum and 280 as its
    // maximum.
    void AddColumn(DataBrowserPropertyID property, DataBrowserPropertyType type, CFStringRef title, UInt16 width)
    {
        DataBrowserListViewColumnDesc column{};
        column.propertyDesc = {property, type, kDataBrowserListViewSelectionColumn};
        column.headerBtnDesc.titleString = title;
        column.headerBtnDesc.minimumWidth = width;
        column.headerBtnDesc.maximumWidth = 280;
        ASSERT_EQ(noErr, AddDataBrowserListViewColumn(browser, &column, kDataBrowserListViewAppendColumn));
    }

    void AddRows(std::vector<DataBrowserItemID> items)
    {
        // The items go into the top-level container, with 0 passed as the presorted property.
        ASSERT_EQ(noErr, AddDataBrowserItems(browser, kDataBrowserNoItem, items.size(), items.data(), 0));
    }

    Model model;
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
};

TEST_F(DataBrowserTest, CellsReadAsTextThroughItemDataAndCustomDrawing)
{
    DataBrowserCustomCallbacks custom;
    InitDataBrowserCustomCallbacks(&custom);
    custom.u.v1.drawItemCallback = DrawItem;
    SetDataBrowserCustomCallbacks(browser, &custom);
    model.rows = {{kBody, {"Body", "Plain"}}, {1, {"2-4", "Glossy"}}};
    AddRows({kBody, 1});

    // ReadBrowser collects the titles, the rows and each cell's text through the callbacks,
    // including column 2002, which is drawn.
    toolbox::BrowserTable table = toolbox::ReadBrowser(browser);
    EXPECT_EQ((std::vector<std::string>{"Page Range", "Media"}), table.titles);
    EXPECT_EQ((std::vector<DataBrowserItemID>{kBody, 1}), table.items);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"Body", "Plain"}, {"2-4", "Glossy"}}), table.cells);
    EXPECT_TRUE(toolbox::DrawLog(GetWindowPort(window)).empty());  // reading leaves no drawing behind

    model.rows[1].first = "5";
    // Asks for column 2001 to be updated. The redraw happens only when RunUntilIdle runs the
    // pending work.
    EXPECT_EQ(noErr, UpdateDataBrowserItems(browser, kDataBrowserNoItem, 0, nullptr, 0, 2001));
    int callsBefore = model.dataCalls;
    toolbox::RunUntilIdle();  // the update redraws, asking for the texts again
    EXPECT_GT(model.dataCalls, callsBefore);
    bool drawn = false;
    // The new text "5" must appear in the draw log of the redraw.
    for (const auto& op : toolbox::DrawLog(GetWindowPort(window)))
        if (op.op == "text" && op.text == "5") drawn = true;
    EXPECT_TRUE(drawn);
}

// What a script dumps of a window: its controls with a popup's items and whether each can be
// chosen, then every browser's columns and rows, in text and as records.
TEST_F(DataBrowserTest, AWindowDumpListsControlsPopupItemsAndBrowserRows)
{
    SetWindowTitleWithCFString(window, CFSTR("Mixed Media"));
    SetID(browser, 'MMui', 307);
    // The embedded quotes check the escaping done by FormatWindowDump.
    model.rows = {{kBody, {"Body", "Plain \"A4\""}}, {1, {"2-4", "Glossy"}}};
    AddRows({kBody, 1});
    DataBrowserCustomCallbacks custom;
    InitDataBrowserCustomCallbacks(&custom);
    custom.u.v1.drawItemCallback = DrawItem;
    SetDataBrowserCustomCallbacks(browser, &custom);

    // The {2} marks the popup's second item, "A4", as disabled, as the dump's menu entries show.
    ControlRef popup = PopupWithItems(window, Rect{120, 10, 140, 200}, {CFSTR("Letter"), CFSTR("A4")}, {2});
    SetControl32BitValue(popup, 1);
    SetID(popup, 'Cntl', 1);

    toolbox::WindowDump dump = toolbox::DumpWindow(window);
    EXPECT_EQ("Mixed Media", dump.title);
    // The browser comes first and the popup second, in the order they were created. Only the popup
    // has menu items.
    ASSERT_EQ(2u, dump.controls.size());
    const toolbox::ControlSnapshot& popupShot = dump.controls[1];
    ASSERT_EQ(2u, popupShot.menu.size());
    EXPECT_EQ("A4", popupShot.menu[1].text);
    EXPECT_TRUE(popupShot.menu[0].enabled);
    EXPECT_FALSE(popupShot.menu[1].enabled);
    EXPECT_EQ(120, popupShot.bounds.top);
    EXPECT_TRUE(dump.controls[0].menu.empty());
    ASSERT_EQ(1u, dump.browsers.size());
    EXPECT_EQ(OSType('MMui'), dump.browsers[0].id.signature);
    EXPECT_EQ(307, dump.browsers[0].id.id);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"Body", "Plain \"A4\""}, {"2-4", "Glossy"}}),
              dump.browsers[0].table.cells);

    // Each control's line gives its signature, ID, kind, value, title and, for a popup, its menu.
    // Each browser's section lists its columns, then its rows numbered from 1, with inner quotes
    // escaped.
    EXPECT_EQ("Window \"Mixed Media\":\n"
              "'MMui' 307 'datb' value=0 \"\"\n"
              "'Cntl' 1 'popb' value=1 \"Letter\" menu=[\"Letter\", \"A4\" disabled]\n"
              "Browser 'MMui' 307:\n"
              "  columns: \"Page Range\" \"Media\"\n"
              "  1: \"Body\" \"Plain \\\"A4\\\"\"\n"
              "  2: \"2-4\" \"Glossy\"\n",
              toolbox::FormatWindowDump(dump));

    DisableMenuItem(GetControlPopupMenuHandle(popup), 0);  // the whole menu
    toolbox::WindowDump disabled = toolbox::DumpWindow(window);
    for (const auto& item : disabled.controls[1].menu) EXPECT_FALSE(item.enabled) << item.text;
    // A null window gives a dump with no controls.
    EXPECT_TRUE(toolbox::DumpWindow(nullptr).controls.empty());
}

TEST_F(DataBrowserTest, RowsKeepTheOrderOfAddingUnderACompareThatNeverSaysLess)
{
    DataBrowserCallbacks callbacks;
    // The current callbacks are fetched first, so ItemData and Notification stay installed when
    // the compare is added.
    GetDataBrowserCallbacks(browser, &callbacks);
    callbacks.u.v1.itemCompareCallback = NeverLess;
    SetDataBrowserCallbacks(browser, &callbacks);
    AddRows({kBody, 3, 1, 2});
    EXPECT_EQ((std::vector<DataBrowserItemID>{kBody, 3, 1, 2}), toolbox::ReadBrowser(browser).items);
    DataBrowserItemID removing = 1;
    // Removing a middle row keeps the others in their adding order.
    RemoveDataBrowserItems(browser, kDataBrowserNoItem, 1, &removing, 0);
    EXPECT_EQ((std::vector<DataBrowserItemID>{kBody, 3, 2}), toolbox::ReadBrowser(browser).items);
    DataBrowserItemID again = 3;
    EXPECT_EQ(paramErr, AddDataBrowserItems(browser, kDataBrowserNoItem, 1, &again, 0));  // already there
    ItemCount count = 0;
    GetDataBrowserItemCount(browser, kDataBrowserNoItem, false, 0, &count);
    EXPECT_EQ(3u, count);
    // With NeverLess, decreasing order simply reverses the adding order {kBody,3,2} into
    // {2,3,kBody}. It does not compare IDs.
    SetDataBrowserSortOrder(browser, kDataBrowserOrderDecreasing);
    EXPECT_EQ((std::vector<DataBrowserItemID>{2, 3, kBody}), toolbox::ReadBrowser(browser).items);
}

TEST_F(DataBrowserTest, SelectionNotifiesAndKeepsOneItemWhenAskedTo)
{
    AddRows({kBody, 1, 2});
    model.notifications.clear();
    DataBrowserItemID both[] = {1, 2};
    // Under kDataBrowserSelectOnlyOne from SetUp, assigning {1,2} keeps only the last named item,
    // 2, which becomes both ends of the anchor.
    SetDataBrowserSelectedItems(browser, 2, both, kDataBrowserItemsAssign);
    EXPECT_FALSE(IsDataBrowserItemSelected(browser, 1));
    EXPECT_TRUE(IsDataBrowserItemSelected(browser, 2));
    DataBrowserItemID first = 0, last = 0;
    GetDataBrowserSelectionAnchor(browser, &first, &last);
    EXPECT_EQ(2u, first);
    EXPECT_EQ(2u, last);

    DataBrowserItemID body = kBody;
    SetDataBrowserSelectedItems(browser, 1, &body, kDataBrowserItemsAssign);
    using N = std::pair<DataBrowserItemID, DataBrowserItemNotification>;
    // The first assign sends "2 selected" and then "set changed". The second sends "2 deselected"
    // before "body selected", and then one more "set changed".
    EXPECT_EQ((std::vector<N>{{2, kDataBrowserItemSelected},
                              {kDataBrowserNoItem, kDataBrowserSelectionSetChanged},
                              {2, kDataBrowserItemDeselected},
                              {kBody, kDataBrowserItemSelected},
                              {kDataBrowserNoItem, kDataBrowserSelectionSetChanged}}),
              model.notifications);
    // Removing all items (a count of 0 with no list) empties the selection, so the anchor reads
    // kDataBrowserNoItem.
    RemoveDataBrowserItems(browser, kDataBrowserNoItem, 0, nullptr, 0);
    GetDataBrowserSelectionAnchor(browser, &first, &last);
    EXPECT_EQ(kDataBrowserNoItem, first);
}

TEST_F(DataBrowserTest, ClickingARowRunsHitTestTrackingSelectionAndDoubleClick)
{
    DataBrowserCustomCallbacks custom;
    InitDataBrowserCustomCallbacks(&custom);
    custom.u.v1.hitTestCallback = HitAllButBody;
    custom.u.v1.trackingCallback = StopOnSecondRow;
    SetDataBrowserCustomCallbacks(browser, &custom);
    // The first column must be custom for its callbacks to run.
    RemoveDataBrowserTableViewColumn(browser, 2001);
    // Adding 2001 again appends it after 2002, so the custom column 2002 is now the first column.
    AddColumn(2001, kDataBrowserTextType, CFSTR("Page Range"), 100);
    AddRows({kBody, 1, 2});

    // row is the 1-based row handed to SelectRow, with row 1 = kBody. selected is the anchor
    // expected afterwards.
    struct Case
    {
        UInt32 row;
        bool doubleClick;
        DataBrowserItemID selected;
        bool doubleClickNotified;
    };
    // Row 1 selects the body even though its hit test fails. Row 2 selects item 1. Row 3 hits item
    // 2, whose tracking stops, so item 1 stays selected.
    const Case cases[] = {
        {1, true, kBody, true},  // the body can't be hit but is still selected
        {2, false, 1, false},
        {3, false, 1, false},  // tracking stopped: the selection stays
    };
    for (const Case& c : cases) {
        model.notifications.clear();
        EXPECT_TRUE(toolbox::SelectRow(browser, c.row, c.doubleClick).ok()) << c.row;
        DataBrowserItemID first = 0, last = 0;
        GetDataBrowserSelectionAnchor(browser, &first, &last);
        EXPECT_EQ(c.selected, first) << c.row;
        bool notified = false;
        for (const auto& n : model.notifications) notified |= n.second == kDataBrowserItemDoubleClicked;
        EXPECT_EQ(c.doubleClickNotified, notified) << c.row;
    }
    ControlRef focus = nullptr;
    // The clicks have given the browser the window's keyboard focus.
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(browser, focus);

    // The body now answers that it is not selectable, so clicking row 1 leaves it unselected.
    model.bodySelectable = false;
    toolbox::SelectRow(browser, 1);
    EXPECT_FALSE(IsDataBrowserItemSelected(browser, kBody));
    // There are only three rows, so row 4 returns paramErr.
    EXPECT_EQ(paramErr, toolbox::SelectRow(browser, 4).status);
}

TEST_F(DataBrowserTest, GeometryScrollingAndReveal)
{
    std::vector<DataBrowserItemID> items{1, 2, 3, 4, 5, 6};
    AddRows(items);
    Rect cell;
    // Item 2's cell in column 2002 runs from 10 + 17 + 20 = 47 down to 67. Across, it runs from 10
    // + 100 = 110 to 110 + 80 = 190.
    ASSERT_EQ(noErr, GetDataBrowserItemPartBounds(browser, 2, 2002, kDataBrowserPropertyEnclosingPart, &cell));
    EXPECT_EQ((std::vector<SInt16>{10 + 17 + 20, 110, 10 + 17 + 40, 190}),
              (std::vector<SInt16>{cell.top, cell.left, cell.bottom, cell.right}));

    // The scroll is clamped to the content height minus the view height: 6 × 20 − 80 = 40.
    SetDataBrowserScrollPosition(browser, 1000, 0);
    UInt32 top = 0, left = 0;
    GetDataBrowserScrollPosition(browser, &top, &left);
    EXPECT_EQ(40u, top);  // six rows of 20 in a view of 80
    SetDataBrowserScrollPosition(browser, 0, 0);
    // Row 6 spans 100..120. Revealing it scrolls just far enough to bring its bottom to the view's
    // bottom: 120 − 80 = 40.
    RevealDataBrowserItem(browser, 6, 2001, kDataBrowserRevealOnly);
    GetDataBrowserScrollPosition(browser, &top, &left);
    EXPECT_EQ(40u, top);
    // From 40, row 2 (20..40) lies above the view, so revealing it scrolls up until its top is at
    // 20.
    RevealDataBrowserItem(browser, 2, 2001, kDataBrowserRevealOnly);
    GetDataBrowserScrollPosition(browser, &top, &left);
    EXPECT_EQ(20u, top);

    // With no header, the automatic sizing works out the column widths again.
    SetDataBrowserListViewHeaderBtnHeight(browser, 0);
    AutoSizeDataBrowserListViewColumns(browser);
    UInt16 width = 0;
    GetDataBrowserTableViewNamedColumnWidth(browser, 2002, &width);
    EXPECT_EQ(300 - 15 - 100, width);  // the last column fills up to the scroll bar
}

// Each operation takes an item once however often it is named, and only while it is a row; an
// item toggled off and on again counts as selected last.
TEST_F(DataBrowserTest, SelectionOperationsTakeEachRowOnce)
{
    AddRows({1, 2, 3, 4});
    struct Case
    {
        DataBrowserSelectionFlags flags;
        std::vector<DataBrowserItemID> before;
        DataBrowserSetOption operation;
        std::vector<DataBrowserItemID> items;
        std::vector<DataBrowserItemID> after;
    };
    // Each case starts from `before`. Assign and add ignore item 9 and duplicates. Toggle flips an
    // item for each time it is named: {2,3,3} on {1,2} turns 2 off and 3 on and off again, giving
    // {1}. Under SelectOnlyOne, the item chosen last wins: {2,3} added gives {3}.
    const Case cases[] = {
        {0, {1}, kDataBrowserItemsAssign, {2, 2, 9, 3}, {2, 3}},
        {0, {1}, kDataBrowserItemsAdd, {3, 3, 1}, {1, 3}},
        {0, {1, 2}, kDataBrowserItemsToggle, {2, 3, 3}, {1}},
        {0, {1}, kDataBrowserItemsToggle, {1, 1}, {1}},
        {0, {1, 2, 3}, kDataBrowserItemsRemove, {2, 2, 9}, {1, 3}},
        {kDataBrowserSelectOnlyOne, {1}, kDataBrowserItemsToggle, {1, 2, 1}, {1}},
        {kDataBrowserSelectOnlyOne, {1}, kDataBrowserItemsAdd, {2, 3}, {3}},
    };
    for (const Case& c : cases) {
        // A label for failure messages, built from the operation and the item count.
        const std::string name = std::to_string(c.operation) + " of " + std::to_string(c.items.size());
        // The flags are cleared while `before` is assigned, so a starting selection of several
        // items is possible even in the SelectOnlyOne cases.
        SetDataBrowserSelectionFlags(browser, 0);
        SetDataBrowserSelectedItems(browser, c.before.size(), c.before.data(), kDataBrowserItemsAssign);
        SetDataBrowserSelectionFlags(browser, c.flags);
        SetDataBrowserSelectedItems(browser, c.items.size(), c.items.data(), c.operation);
        std::vector<DataBrowserItemID> selected;
        // Collects the selected items in ID order, to compare with `after`.
        for (DataBrowserItemID item = 1; item <= 4; ++item)
            if (IsDataBrowserItemSelected(browser, item)) selected.push_back(item);
        EXPECT_EQ(c.after, selected) << name;
        ItemCount count = 0;
        // The count of selected items must agree with the per-item checks.
        GetDataBrowserItemCount(browser, kDataBrowserNoItem, false, kDataBrowserItemIsSelected, &count);
        EXPECT_EQ(c.after.size(), count) << name;
    }

    model.notifications.clear();
    const DataBrowserItemID removing[] = {2, 2, 9};
    ASSERT_EQ(noErr, RemoveDataBrowserItems(browser, kDataBrowserNoItem, 3, removing, 0));
    using N = std::pair<DataBrowserItemID, DataBrowserItemNotification>;
    // The repeated 2 and the unknown 9 produce a single removal notice, for item 2 only.
    EXPECT_EQ((std::vector<N>{{2, kDataBrowserItemRemoved}}), model.notifications);
    DataBrowserItemID item = 0;
    // The rows left are {1,3,4}, and row indexes start at 0, so row 1 holds item 3.
    ASSERT_EQ(noErr, GetDataBrowserTableViewItemID(browser, 1, &item));
    EXPECT_EQ(3u, item);
}

// The job-notes table holds a row per note, more than a 16-bit row number counts: each row is
// added, found, revealed and drawn in its place, and every pass over the rows stays quick.
TEST_F(DataBrowserTest, ATableOfMoreRowsThanSixteenBitsCountKeepsEachRowInItsPlace)
{
    // 70000 is more than the 65535 that 16 bits can count.
    constexpr DataBrowserItemID kRows = 70000;
    for (DataBrowserItemID item = 1; item <= kRows; ++item) {
        model.rows[item] = {"r" + std::to_string(item), ""};
        // Items are added one at a time, so every add goes to the end of an already long table.
        ASSERT_EQ(noErr, AddDataBrowserItems(browser, kDataBrowserNoItem, 1, &item, 0));
    }
    for (DataBrowserItemID item = 1; item <= kRows; ++item) {
        DataBrowserTableViewRowIndex row = 0;
        ASSERT_EQ(noErr, GetDataBrowserTableViewItemRow(browser, item, &row));
        // Rows count from 0, so item N sits at row N − 1. The row-to-item lookup must return the
        // same item.
        ASSERT_EQ(item - 1, row);
        DataBrowserItemID atRow = 0;
        ASSERT_EQ(noErr, GetDataBrowserTableViewItemID(browser, row, &atRow));
        ASSERT_EQ(item, atRow);
        Rect cell;
        ASSERT_EQ(noErr, GetDataBrowserItemPartBounds(browser, item, 2001, kDataBrowserPropertyEnclosingPart, &cell));
    }
    // Only the rows in view are drawn: rows whose place is a multiple of 65536 pixels further
    // down must not wrap round into it.
    const auto drawnTexts = [&] {
        // The log is cleared so that only this update's drawing is collected.
        toolbox::ClearDrawLog(GetWindowPort(window));
        UpdateDataBrowserItems(browser, kDataBrowserNoItem, 0, nullptr, 0, 2001);
        toolbox::RunUntilIdle();
        std::vector<std::string> texts;
        for (const auto& op : toolbox::DrawLog(GetWindowPort(window)))
            if (op.op == "text") texts.push_back(op.text);
        return texts;
    };
    // At scroll 0, only the first four rows fit the 80-pixel view.
    EXPECT_EQ((std::vector<std::string>{"r1", "r2", "r3", "r4"}), drawnTexts());

    // A click on the last row scrolls it into view and selects it, not the row its number cut to
    // 16 bits would name.
    ASSERT_TRUE(toolbox::SelectRow(browser, kRows).ok());
    UInt32 top = 0, left = 0;
    GetDataBrowserScrollPosition(browser, &top, &left);
    // 70000 × 20 − 80 = 1399920, which puts the last row at the view's bottom.
    EXPECT_EQ(kRows * 20 - 80, top);
    EXPECT_EQ((std::vector<std::string>{"r69997", "r69998", "r69999", "r70000"}), drawnTexts());
    DataBrowserItemID first = 0, last = 0;
    GetDataBrowserSelectionAnchor(browser, &first, &last);
    EXPECT_EQ(kRows, first);
    // Every other row's cell lies outside the view, where a rectangle's 16 bits end, also the rows
    // a multiple of 65,536 pixels away that would wrap round into it.
    const SInt16 viewTop = 10 + 17, viewBottom = viewTop + 80;
    for (DataBrowserItemID item = 1; item <= kRows; ++item) {
        Rect cell;
        ASSERT_EQ(noErr, GetDataBrowserItemPartBounds(browser, item, 2001, kDataBrowserPropertyEnclosingPart, &cell));
        // The view spans 27..107. Only the last four rows' cells may overlap it.
        ASSERT_EQ(item > kRows - 4, cell.bottom > viewTop && cell.top < viewBottom) << item;
        // Each cell keeps its 20-pixel height, however far outside the view it lies.
        ASSERT_EQ(20, cell.bottom - cell.top) << item;
    }

    std::vector<DataBrowserItemID> odd;
    for (DataBrowserItemID item = 1; item <= kRows; item += 2) odd.push_back(item);
    // Removes the 35000 odd items, leaving the even ones in order.
    ASSERT_EQ(noErr, RemoveDataBrowserItems(browser, kDataBrowserNoItem, odd.size(), odd.data(), 0));
    DataBrowserTableViewRowIndex row = 0;
    ASSERT_EQ(noErr, GetDataBrowserTableViewItemRow(browser, kRows, &row));
    // Item 70000 is the last of the 35000 even rows, so it sits at row 34999.
    EXPECT_EQ(kRows / 2 - 1, row);
    // Removing other rows leaves the selected item selected.
    EXPECT_TRUE(IsDataBrowserItemSelected(browser, kRows));
    ASSERT_EQ(noErr, RemoveDataBrowserItems(browser, kDataBrowserNoItem, 0, nullptr, 0));
    ItemCount count = 1;
    GetDataBrowserItemCount(browser, kDataBrowserNoItem, false, 0, &count);
    EXPECT_EQ(0u, count);
    // Once every row is removed, nothing stays selected.
    EXPECT_FALSE(IsDataBrowserItemSelected(browser, kRows));
}

}  // namespace
