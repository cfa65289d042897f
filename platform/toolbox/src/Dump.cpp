// Readable dumps of controls and data browsers (UserActions.h).
#include "BrowserObject.h"
#include "ControlDrawing.h"
#include "ControlModel.h"
#include "MenuModel.h"
#include "Text.h"
#include "WindowModel.h"

#include <HIToolbox/UserActions.h>

#include <sstream>

namespace toolbox {
namespace {

using namespace detail;

void SnapshotFrom(Control& control, int depth, std::vector<ControlSnapshot>& out)
{
    ControlSnapshot s;
    s.depth = depth;
    s.id = control.controlID;
    s.kind = control.kind;
    s.value = control.value;
    s.minimum = control.minimum;
    s.maximum = control.maximum;
    s.text = Utf8(DisplayedText(control));
    s.visible = EffectivelyVisible(control);
    s.enabled = EffectivelyEnabled(control);
    s.command = control.command;
    s.bounds = control.bounds;
    if (control.kind == kControlKindPopupButton)
        if (Menu* menu = MenuById(control.menu))
            for (MenuItemIndex item = 1; item <= menu->items.size(); ++item)
                s.menu.push_back({Utf8(ItemText(*menu, item)), ItemEnabled(*menu, item)});
    out.push_back(std::move(s));
    for (Id child : control.children)
        if (Control* c = ControlById(child)) SnapshotFrom(*c, depth + 1, out);
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// The texts a custom cell's draw callback draws, joined by blanks.
std::string DrawnCellText(Control& browser, DataBrowserItemID item, const BrowserColumn& column,
                          const std::vector<DataBrowserItemID>& order)
{
    auto draw = browser.browser->custom.u.v1.drawItemCallback;
    Rect rect{};
    if (!draw || !CellRect(browser, order, item, column.property, rect)) return {};
    Id id = browser.id;
    Port& port = *PortById(browser.window + kPortOffset);
    size_t mark = port.log.size();
    bool updating = Reg().updating;
    Reg().updating = true;
    {
        PortScope scope(browser.window + kPortOffset);
        DataBrowserItemState state = browser.browser->IsSelected(item) ? DataBrowserItemState(kDataBrowserItemIsSelected) : 0;
        draw(RefOf<ControlRef>(id), item, column.property, state, &rect, 32, true);
    }
    Reg().updating = updating;
    std::string text;
    Port* after = PortById(browser.window + kPortOffset);
    if (!after) return text;
    for (size_t i = mark; i < after->log.size(); ++i) {
        const std::string& op = after->log[i].op;
        if (op != "text" && op != "textBox" && op != "themeTextBox" && op != "mlteTextBox" && op != "cgText") continue;
        if (!text.empty()) text += ' ';
        text += after->log[i].text;
    }
    if (mark <= after->log.size()) after->log.resize(mark);
    return text;
}

}  // namespace

std::vector<ControlSnapshot> Snapshot(ControlRef root)
{
    std::vector<ControlSnapshot> out;
    if (Control* control = detail::FindControl(root)) SnapshotFrom(*control, 0, out);
    return out;
}

std::vector<ControlSnapshot> Snapshot(WindowRef window)
{
    std::vector<ControlSnapshot> out;
    Window* w = FindWindow(window);
    Control* root = w ? ControlById(w->root) : nullptr;
    if (!root) return out;
    for (Id child : root->children)
        if (Control* c = ControlById(child)) SnapshotFrom(*c, 0, out);
    return out;
}

std::vector<ShownText> ShownTexts(WindowRef window)
{
    std::vector<ShownText> texts;
    Window* w = FindWindow(window);
    Control* root = w ? ControlById(w->root) : nullptr;
    if (!root) return texts;
    WalkShown(*root, [&](Control& c) {
        if (c.kind == kControlKindStaticText || c.kind == kControlKindPlacard)
            texts.push_back({RefOf<ControlRef>(c.id), c.controlID, Utf8(DisplayedText(c))});
    });
    return texts;
}

std::string FormatSnapshot(const std::vector<ControlSnapshot>& controls)
{
    std::ostringstream out;
    for (const auto& c : controls) {
        out << std::string(size_t(c.depth) * 2, ' ') << FourCC(c.id.signature) << ' ' << c.id.id << ' '
            << FourCC(c.kind) << " value=" << c.value << ' ' << Quote(c.text);
        if (!c.visible) out << " hidden";
        if (!c.enabled) out << " disabled";
        if (c.kind == kControlKindPopupButton) {
            out << " menu=[";
            for (size_t i = 0; i < c.menu.size(); ++i)
                out << (i ? ", " : "") << Quote(c.menu[i].text) << (c.menu[i].enabled ? "" : " disabled");
            out << ']';
        }
        out << '\n';
    }
    return out.str();
}

BrowserTable ReadBrowser(ControlRef ref)
{
    BrowserTable table;
    Control* browser = detail::FindControl(ref);
    if (!browser || !browser->browser) return table;
    Id id = browser->id;
    std::vector<BrowserColumn> columns = browser->browser->columns;
    for (const auto& column : columns) {
        table.properties.push_back(column.property);
        table.titles.push_back(Utf8(column.title));
    }
    table.items = DisplayOrder(*browser);
    for (DataBrowserItemID item : table.items) {
        std::vector<std::string> row;
        for (const auto& column : columns) {
            Control* live = ControlById(id);
            if (!live || !live->browser) return table;
            if (column.type == kDataBrowserCustomType)
                row.push_back(DrawnCellText(*live, item, column, table.items));
            else
                row.push_back(Utf8(AskCellText(*live, item, column.property)));
        }
        table.cells.push_back(std::move(row));
    }
    return table;
}


std::string FormatBrowser(const BrowserTable& table)
{
    std::ostringstream out;
    out << "columns:";
    for (const std::string& title : table.titles) out << ' ' << Quote(title);
    out << '\n';
    for (size_t row = 0; row < table.cells.size(); ++row) {
        out << row + 1 << ':';
        for (const std::string& cell : table.cells[row]) out << ' ' << Quote(cell);
        out << '\n';
    }
    return out.str();
}

WindowDump DumpWindow(WindowRef window)
{
    WindowDump dump;
    Window* w = FindWindow(window);
    if (!w) return dump;
    dump.title = Utf8(w->title);
    dump.visible = ShownToUser(*w);
    dump.controls = Snapshot(window);
    std::vector<Id> browsers;
    if (Control* root = ControlById(w->root))
        Walk(*root, [&](Control& c) {
            if (c.browser) browsers.push_back(c.id);
            return true;
        });
    // Reading a browser runs the panel's callbacks, which may change the window: each is looked up
    // again.
    for (Id id : browsers)
        if (Control* browser = ControlById(id))
            dump.browsers.push_back({browser->controlID, ReadBrowser(RefOf<ControlRef>(id))});
    return dump;
}

std::string FormatWindowDump(const WindowDump& dump)
{
    std::string out = "Window " + Quote(dump.title) + (dump.visible ? "" : " (hidden)") + ":\n" +
                      FormatSnapshot(dump.controls);
    for (const auto& browser : dump.browsers) {
        out += "Browser " + FourCC(browser.id.signature) + " " + std::to_string(browser.id.id) + ":\n";
        std::istringstream rows(FormatBrowser(browser.table));
        for (std::string line; std::getline(rows, line);) out += "  " + line + "\n";
    }
    return out;
}

}  // namespace toolbox
