/*
 * Builds the mixed-media suites' PPD texts from Control lists, converts Core Foundation
 * dictionaries and arrays to and from plain strings, and sets up the two fixtures. ModelTest
 * parses a generated PPD into a QalPPD and builds an MMMainEntryController on it. WindowTest
 * writes a PPD to its temp directory, opens a print session on it, and initializes and opens a
 * ProjectPDE in a fresh dialog pane. WindowTest's accessors chain from the PDE's data to the entry
 * controller, then its main window, then the open sheet. Each step yields null when the one before
 * is missing, so a lookup under an absent window hands null on to the toolbox helpers.
 */
#include "MixedMediaTestSupport.h"

#include "MMMainViewController.h"
#include "MMViewController.h"
#include "MixedMediaData.h"
#include "ProjectPDE.h"

#include "CFText.h"
#include "PDECalls.h"

#include "PPDObjects/PPDXControl.h"

#include <HIToolbox/Records.h>

#include <sstream>

namespace mixedmedia_test {

Control MediaType()
{
    // The fields run keyword, title, flags, boolean, options, default, group and withPostScript.
    // The flags name all four kinds and the control sits in JxPaperSource. Each option's
    // PostScript stores its keyword under userdict /QvMediaType.
    return {"QvMediaType", "Paper Type", "Setup|MixedMedia|MMCover|MMInsertion", false,
            {{"Plain", "Plain"}, {"Recycled", "Recycled"}, {"Heavy", "Heavy Paper"}, {"Glossy", "Glossy"}},
            "Plain", "JxPaperSource", true};
}

Control InputSlot()
{
    return {"InputSlot", "Paper Source", "Setup|MixedMedia|MMCover|MMInsertion", false,
            {{"Auto", "Auto Select"}, {"Tray1", "Tray 1"}, {"Tray2", "Tray 2"}}, "Auto", "JxPaperSource", true};
}

Control PageSize()
{
    // Its flags are "Setup" alone, so no kind of range carries a page size.
    return {"PageSize", "Page Size", "Setup", false, {{"Letter", "US Letter"}, {"A4", "A4"}}, "Letter",
            "JxPaperSource", true};
}

std::vector<Control> StandardControls()
{
    // The last three controls take the struct's defaults, JxMixedMedia and no PostScript, so their
    // option lines carry empty quoted code.
    return {MediaType(),
            InputSlot(),
            PageSize(),
            {"QvMMDuplex", "Range Two-Sided", "MixedMedia", true, {{"False", "One-Sided"}, {"True", "Two-Sided"}}, "False"},
            {"QvMMStock", "Insert Stock", "MMBlank|MMTab", false, {{"Plain", "Plain Sheet"}, {"Tab", "Tab Stock"}}, "Plain"},
            {"QvMMCover", "Cover Printing", "MMCover", false, {{"Outside", "Print Outside"}, {"Blank", "Leave Blank"}},
             "Outside"}};
}

std::vector<Control> SampleControls()
{
    // Shared by InputSlot and QvMediaType, which differ from the standard ones only in their
    // option lists.
    const std::string everyKind = "Setup|MixedMedia|MMCover|MMInsertion";
    return {PageSize(),
            {"InputSlot", "Paper Source", everyKind, false,
             {{"Auto", "Auto Select"}, {"Tray1", "Tray 1"}, {"Tray2", "Tray 2"}, {"Tray3", "Tray 3"}}, "Auto",
             "JxPaperSource", true},
            {"QvMediaType", "Paper Type", everyKind, false,
             {{"Plain", "Plain"}, {"Heavy", "Heavy"}, {"Transparency", "Transparency"}}, "Plain", "JxPaperSource",
             true},
            {"QvMMDuplex", "Range Two-Sided", "MixedMedia", true, {{"False", "One-Sided"}, {"True", "Two-Sided"}},
             "False"},
            {"QvMMCover", "Cover Printing", "MMCover", false,
             {{"Outside", "Print Outside"}, {"Both", "Print Both Sides"}, {"Blank", "Leave Blank"}}, "Outside"},
            {"QvMMInsertStock", "Insert Stock", "MMBlank|MMTab", false, {{"Plain", "Plain Sheet"}, {"Tab", "Tab Stock"}},
             "Plain"},
            {"QvMMStaple", "Range Staple", "MixedMedia", false, {{"None", "Off"}, {"Corner", "Corner"}}, "None"},
            {"QvMMTabText", "Tab Text", "MMTab", true, {{"False", "None"}, {"True", "Print"}}, "False"}};
}

std::string MakePPD(const std::vector<Control>& controls, bool paperSourceRollDown, const std::string& modelName,
                    const std::string& pcFileName)
{
    std::ostringstream out;
    out << panel_test::PPDHeader(pcFileName, modelName) << panel_test::PropertyPage("Korvo", "QvKorvoPane");
    // With false, JxPaperSource is only named by a *%QalGroupName line and no roll-down of it
    // exists, although the controls still put themselves in that group.
    if (paperSourceRollDown)
        out << panel_test::RollDown("JxPaperSource", "Paper Source", "QvKorvoPane");
    else
        out << "*%QalGroupName JxPaperSource/Paper Source: True\n";
    out << panel_test::RollDown("JxMixedMedia", "Mixed Media", "QvKorvoPane");
    for (const Control& c : controls) {
        // The flags line is written only for non-empty flags, while every control gets its group,
        // OpenUI and Default lines. A boolean still takes its option lines from options, so its
        // "False" and "True" pairs become ordinary option entries.
        if (!c.flags.empty()) out << "*%QalFlags *" << c.keyword << ": " << c.flags << "\n";
        out << "*%QalGroup *" << c.keyword << ": " << c.group << "\n"
            << "*OpenUI *" << c.keyword << "/" << c.title << ": " << (c.boolean ? "Boolean" : "PickOne") << "\n"
            << "*Default" << c.keyword << ": " << c.defaultOption << "\n";
        for (const auto& [option, text] : c.options) {
            // For QvMediaType option Heavy this gives the line *QvMediaType Heavy/Heavy Paper:
            // "userdict /QvMediaType /Heavy put". Without PostScript it gives *QvMMDuplex
            // False/One-Sided: "".
            std::string code = c.withPostScript ? "userdict /" + c.keyword + " /" + option + " put" : "";
            out << "*" << c.keyword << " " << option << "/" << text << ": \"" << code << "\"\n";
        }
        out << "*CloseUI: *" << c.keyword << "\n";
    }
    return out.str();
}

std::map<std::string, std::string> Items(CFDictionaryRef dictionary)
{
    std::map<std::string, std::string> items;
    if (!dictionary) return items;
    CFIndex count = CFDictionaryGetCount(dictionary);
    // Both buffers are sized from the dictionary's count, so an empty dictionary gives zero-length
    // buffers and an empty map.
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    for (size_t i = 0; i < keys.size(); ++i) {
        auto value = static_cast<CFTypeRef>(values[i]);
        // Keys are read as strings without a type check. Only values are tested, and any
        // non-string value is written as the literal "<other>".
        items[panel_test::Text(static_cast<CFStringRef>(keys[i]))] =
            CFGetTypeID(value) == CFStringGetTypeID() ? panel_test::Text(static_cast<CFStringRef>(value)) : "<other>";
    }
    return items;
}

CFDictionaryRef MakeDictionary(const std::map<std::string, std::string>& items)
{
    // The CF type callbacks retain what is set, so releasing k and v right after leaves the
    // dictionary holding them. The dictionary itself comes from a create call and the caller must
    // release it.
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    for (const auto& [key, value] : items) {
        CFStringRef k = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
        CFStringRef v = CFStringCreateWithCString(kCFAllocatorDefault, value.c_str(), kCFStringEncodingUTF8);
        CFDictionarySetValue(dictionary, k, v);
        CFRelease(k);
        CFRelease(v);
    }
    return dictionary;
}

std::string Feature(const std::string& keyword, const std::string& value)
{
    // The space before the value stays even when the value is empty. Feature("*Chapters", "")
    // gives "%%BeginFeature: *Chapters \n%%EndFeature\n".
    return "%%BeginFeature: " + keyword + " " + value + "\n%%EndFeature\n";
}

std::vector<std::string> Lines(CFArrayRef titles, CFArrayRef values)
{
    std::vector<std::string> lines;
    if (!titles || !values) return lines;
    // Stops at the shorter array, so 3 titles with 2 values give 2 lines. Each element is read as
    // a string without a type check.
    for (CFIndex i = 0; i < CFArrayGetCount(titles) && i < CFArrayGetCount(values); ++i)
        lines.push_back(panel_test::Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i))) + "|" +
                        panel_test::Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i))));
    return lines;
}

void ModelTest::SetUp()
{
    ASSERT_NE(MixedMediaBundle(), nullptr);
    // Every ModelTest starts on the standard controls; a test that needs others calls UseControls.
    UseControls(StandardControls());
}

void ModelTest::UseControls(const std::vector<Control>& controls)
{
    // The controller was built on mModel.get(), so it is dropped before the model it points into
    // is replaced.
    mController.reset();
    mModel = panel_test::ParsePPD(mDir, "MixedMedia.ppd", MakePPD(controls));
    // A fatal assertion here returns from UseControls only, so the calling test goes on running
    // after a failed parse.
    ASSERT_NE(mModel, nullptr);
    mController = std::make_unique<MMMainEntryController>(mModel.get(), kMMFeatureComments, MixedMediaBundle());
}

std::vector<std::string> ModelTest::Keywords(MMDataModel& range)
{
    std::vector<std::string> keywords;
    // Visits indices 0 to GetNumPPDControls() - 1 in order.
    for (int i = 0; i < range.GetNumPPDControls(); ++i) keywords.push_back(range.GetPPDControl(i)->Keyword());
    return keywords;
}

void WindowTest::SetUp()
{
    ASSERT_NE(MixedMediaBundle(), nullptr);
    Start(SampleControls());
}

void WindowTest::TearDown()
{
    // The PDE is released before the failure check, so toolbox failures raised while it is torn
    // down are counted too.
    mPDE.reset();
    EXPECT_TRUE(toolbox::Failures().empty());
}

void WindowTest::Start(const std::vector<Control>& controls)
{
    // The PDE was initialized on the session's object, so the PDE goes first. The file name
    // carries the control count: SampleControls writes "Sample8.ppd".
    mPDE.reset();
    mSession.reset();
    std::string path = mDir.file("Sample" + std::to_string(controls.size()) + ".ppd");
    ASSERT_TRUE(testsupport::WriteFile(path, MakePPD(controls)));
    // A new dialog replaces any earlier one before the PDE is bound to its pane.
    mDialog.emplace(kPaneBounds);
    mSession = std::make_unique<panel_test::Session>(path);
    mPDE = std::make_unique<ProjectPDE>();
    ASSERT_EQ(panel_test::InitializePDE(*mPDE, mDialog->pane, mSession->get()), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
}

MMMainEntryController* WindowTest::Description()
{
    // Null when no PDE exists or the PDE holds no data.
    return mPDE && mPDE->Data() ? mPDE->Data()->EntryController() : nullptr;
}

MMMainViewController* WindowTest::Main()
{
    return Description() ? Description()->MainWindow() : nullptr;
}

WindowRef WindowTest::SheetWindow()
{
    // A sheet is reached only through the main window's OpenSheet.
    MMViewController* sheet = Main() ? Main()->OpenSheet() : nullptr;
    return sheet ? sheet->Window() : nullptr;
}

namespace {

ControlRef InWindow(WindowRef window, SInt32 id)
{
    ControlRef root = nullptr;
    // A null window or a failed root lookup gives null. Otherwise the search runs under the root
    // with the main-window signature.
    if (!window || GetRootControl(window, &root) != noErr) return nullptr;
    return toolbox::FindControl(root, kMMWindowSignature, id);
}

} // namespace

ControlRef WindowTest::Pane(OSType signature, SInt32 id)
{
    // Dereferences mDialog, so it needs Start or SetUp to have emplaced a dialog.
    return toolbox::FindControl(mDialog->pane, signature, id);
}

ControlRef WindowTest::M(SInt32 id)
{
    return InWindow(Main() ? Main()->Window() : nullptr, id);
}

ControlRef WindowTest::S(SInt32 id)
{
    return InWindow(SheetWindow(), id);
}

toolbox::ActionResult WindowTest::Define()
{
    // 'Cntl' 110 is the pane's Define button.
    return toolbox::Click(Pane('Cntl', 110));
}

toolbox::ActionResult WindowTest::ClickM(SInt32 id)
{
    return toolbox::Click(M(id));
}

toolbox::ActionResult WindowTest::ClickS(SInt32 id)
{
    return toolbox::Click(S(id));
}

toolbox::ActionResult WindowTest::ChooseS(SInt32 id, UInt16 item)
{
    // item is 1-based: item 3 of the standard Paper Type popup is "Heavy Paper".
    return toolbox::Choose(S(id), item);
}

std::vector<std::string> WindowTest::Columns()
{
    // Empty when no main window is open.
    return Main() ? toolbox::ReadBrowser(Main()->Browser()).titles : std::vector<std::string>{};
}

std::vector<std::string> WindowTest::Rows()
{
    std::vector<std::string> rows;
    if (!Main()) return rows;
    for (const std::vector<std::string>& cells : toolbox::ReadBrowser(Main()->Browser()).cells) {
        std::string row;
        // The first cell gets no separator, so cells {"1", "Cover"} become "1|Cover".
        for (size_t i = 0; i < cells.size(); ++i) row += (i ? "|" : "") + cells[i];
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> WindowTest::ShownRows()
{
    std::vector<std::string> rows;
    if (!Main()) return rows;
    // Pending updates are drawn first so the draw log read below reflects the current list.
    toolbox::RunUntilIdle();
    ControlRef list = Main()->Browser();
    const toolbox::BrowserTable table = toolbox::ReadBrowser(list);
    const std::vector<toolbox::DrawOp> drawn = toolbox::DrawLog(GetWindowPort(Main()->Window()));
    for (DataBrowserItemID item : table.items) {
        std::string row;
        for (size_t column = 0; column < table.properties.size(); ++column) {
            Rect cell{};
            GetDataBrowserItemPartBounds(list, item, table.properties[column], kDataBrowserPropertyEnclosingPart,
                                         &cell);
            std::string text;
            // Only text-box ops lying wholly inside the cell's enclosing bounds count. A later
            // match overwrites an earlier one, so the last text drawn there wins, and an undrawn
            // cell gives "".
            for (const toolbox::DrawOp& op : drawn)
                if (op.op == "mlteTextBox" && op.rect.top >= cell.top && op.rect.bottom <= cell.bottom &&
                    op.rect.left >= cell.left && op.rect.right <= cell.right)
                    text = op.text;
            row += (column ? "|" : "") + text;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> WindowTest::Values(MMDataModel* range)
{
    std::vector<int> values;
    // A null range gives an empty vector; values are read by index up to GetNumSavedValues().
    for (int i = 0; range && i < range->GetNumSavedValues(); ++i) values.push_back(range->GetControlValue(i));
    return values;
}

} // namespace mixedmedia_test
