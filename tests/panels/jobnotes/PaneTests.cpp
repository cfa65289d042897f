// The job-notes pane through the user actions: layout, rows, fields shown as the table scrolls,
// typing into a row's field, the key filter and its warnings, characters the text encoding can't
// carry, password masking, Tab order, the checks when leaving a field, commit, reset and rebuild.
#include "JobNotesTestSupport.h"

#include "JobNotesGlobals.h"
#include "QalJobNote.h"
#include "QalRange.h"
#include "UI_EditControl.h"
#include "UI_JobNotesBrowser.h"
#include "UI_MessageBox.h"
#include "UI_Panel.h"
#include "UserAuthName.h"

#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

using namespace jobnotes_test;

namespace {

// Rows of the fixture's table, from 1.
enum Row : UInt32
{
    kAccount = 1,
    kNote1,
    kNote2,
    kInstructions,
    kNote3,
    kPersonalPassword,
    kDeptPassword,
    kUserName,
    kUserPassword,
    kProject,
    kCopyLimit,
    kShiftBias,
};

class PaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.emplace();
        window = dialog->window;
        userPane = dialog->pane;
        print = dialog->print;
    }
    void TearDown() override
    {
        pane.reset();
        model.reset();
        dialog.reset();
        gUserAuthNameWasInited = false;
    }
    void Build(const std::string& path = FixturePath("JobNotes.ppd"), bool fresh = true)
    {
        model = std::make_unique<Model>(path, fresh);
        ASSERT_TRUE(model->ok());
        pane = std::make_unique<UI_Panel>(userPane, model->notes.get(), model->ranges.get());
        ASSERT_TRUE(pane->Valid());
        toolbox::RunUntilIdle();
        toolbox::ClearRecords();
    }
    UI_JobNotesBrowser& table() { return *pane->Table(); }
    ControlRef browser() { return table().Browser(); }
    UI_EditControl* field(UInt32 row) { return table().Field(row - 1); }
    ControlRef Focus()
    {
        ControlRef focus = nullptr;
        GetKeyboardFocus(window, &focus);
        return focus;
    }
    // Selects the row and types into the field it shows, as pdehost's "cell" does.
    void Cell(UInt32 row, const std::string& text)
    {
        ASSERT_TRUE(toolbox::SelectRow(browser(), row).ok());
        ASSERT_EQ(Focus(), field(row)->Control()) << "row " << row;
        ASSERT_TRUE(toolbox::Type(Focus(), text).ok());
    }
    void Key(const char* name) { ASSERT_TRUE(toolbox::PressKey(window, *toolbox::KeyNamed(name)).ok()); }
    std::string Shown(UInt32 row)
    {
        for (const auto& control : toolbox::Snapshot(field(row)->Control())) return control.text;
        return {};
    }
    std::string Message() { return pane->Message()->Text(); }
    // The pane's fields into the model; every one must be taken.
    void Commit()
    {
        std::string refused;
        EXPECT_TRUE(pane->CommitUserChanges(refused)) << refused;
    }

    std::optional<ToolboxDialog> dialog;
    WindowRef window = nullptr;
    ControlRef userPane = nullptr;
    ControlRef print = nullptr;
    std::unique_ptr<Model> model;
    std::unique_ptr<UI_Panel> pane;
};

const std::string kBullets10 = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"
                               "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";

} // namespace

TEST_F(PaneTest, TableAndMessageLineAreLaidOutInWholeRows)
{
    Build();
    // A field line is 13 pixels: rows of 13 + 22 + 1 = 36, five of them in 200 pixels.
    EXPECT_EQ(table().RowHeight(), 36u);
    EXPECT_EQ(table().VisibleRows(), 5u);
    Rect tableBounds, line, paneBounds;
    GetControlBounds(browser(), &tableBounds);
    GetControlBounds(pane->Message()->Control(), &line);
    GetControlBounds(userPane, &paneBounds);
    EXPECT_EQ(tableBounds.top, 30);
    EXPECT_EQ(tableBounds.bottom, 30 + 5 * 36 + 9);
    EXPECT_EQ(line.top, tableBounds.bottom + 20);
    EXPECT_EQ(line.bottom, tableBounds.bottom + 80);
    EXPECT_EQ(paneBounds.bottom, tableBounds.bottom + 100);
    ControlRef found = nullptr;
    ControlID id{kJobNotesTableSignature, 1};
    EXPECT_EQ(GetControlByID(window, &id, &found), noErr);
    EXPECT_EQ(found, browser());
}

TEST_F(PaneTest, RowsShowNotesThenRangesAndTheirFields)
{
    Build();
    // Rows below the fifth have no field until their title is first asked for.
    EXPECT_FALSE(field(kShiftBias)->IsInited());
    toolbox::BrowserTable rows = toolbox::ReadBrowser(browser());
    ASSERT_EQ(rows.items.size(), 12u);
    EXPECT_EQ(rows.cells[0][0], "Account Number");
    EXPECT_EQ(rows.cells[10][0], "Copy Limit");
    EXPECT_EQ(rows.cells[11][0], "Shift Bias");
    // The visible rows' fields exist, show their texts and sit over the value cells.
    EXPECT_EQ(Shown(kAccount), "1234");
    EXPECT_TRUE(IsControlVisible(field(kAccount)->Control()));
    Rect cell, place;
    GetDataBrowserItemPartBounds(browser(), DataBrowserItemID(field(kAccount)), 'foux', 0, &cell);
    GetControlBounds(field(kAccount)->Control(), &place);
    EXPECT_EQ(place.top, cell.top + 8);
    EXPECT_EQ(place.right, cell.right - 24);
    // The titles fit 30 capital M with 50 pixels to spare: the table uses size 12.
    ControlFontStyleRec style{};
    GetControlData(browser(), 0, kControlFontStyleTag, sizeof style, &style, nullptr);
    EXPECT_EQ(style.size, 12);
}

TEST_F(PaneTest, LongTitlesMakeTheTableUseSize9)
{
    testsupport::TempDir dir;
    Build(FixtureReplacing(dir, "JobNotes.ppd", "Job Note 1", "A job note whose title is rather long"));
    ControlFontStyleRec style{};
    GetControlData(browser(), 0, kControlFontStyleTag, sizeof style, &style, nullptr);
    EXPECT_EQ(style.size, 9);
}

TEST_F(PaneTest, OnlyTheRowsWhollyInViewShowTheirFields)
{
    Build();
    const int rowHeight = int(table().RowHeight());
    Rect bounds = {0, 0, 0, 0};
    GetControlBounds(browser(), &bounds);
    const int height = bounds.bottom - bounds.top;
    const int rows = 12;
    // Scroll positions on a row and between rows; the browser reveals the last row by the least
    // scroll, which falls between rows.
    const struct
    {
        const char* name;
        int top;
    } cases[] = {
        {"top", 0},
        {"half a row down", rowHeight / 2},
        {"one row down", rowHeight},
        {"the last row revealed", rows * rowHeight - height},
        {"back to the top", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetDataBrowserScrollPosition(browser(), UInt32(c.top), 0), noErr);
        table().draw();
        toolbox::RunUntilIdle();
        for (UInt32 row = 1; row <= UInt32(rows); ++row) {
            const bool whole = int(row - 1) * rowHeight >= c.top && int(row) * rowHeight <= c.top + height;
            if (!whole && !field(row)->IsInited()) continue;
            ASSERT_TRUE(field(row)->IsInited()) << "row " << row;
            EXPECT_EQ(IsControlVisible(field(row)->Control()), whole) << "row " << row;
        }
    }
}

TEST_F(PaneTest, MoreNotesThanA16BitCountHoldsEachHaveARowAndTheLastShowsItsFieldWhenScrolledTo)
{
    constexpr UInt32 kNotes = 65537;
    testsupport::TempDir dir;
    Build(ManyNotesPPD(dir, kNotes));
    ItemCount count = 0;
    GetDataBrowserItemCount(browser(), kDataBrowserNoItem, false, 0, &count);
    ASSERT_EQ(count, kNotes);
    DataBrowserItemID last = 0;
    ASSERT_EQ(GetDataBrowserTableViewItemID(browser(), kNotes - 1, &last), noErr);
    EXPECT_EQ(last, DataBrowserItemID(field(kNotes)));
    EXPECT_EQ(field(kNotes)->Note()->getTitle(), "Note 65536");

    ASSERT_EQ(RevealDataBrowserItem(browser(), last, 0, kDataBrowserRevealOnly), noErr);
    table().draw();
    toolbox::RunUntilIdle();
    ASSERT_TRUE(field(kNotes)->IsInited());
    EXPECT_TRUE(IsControlVisible(field(kNotes)->Control()));
    EXPECT_FALSE(IsControlVisible(field(1)->Control()));
    // Rows a multiple of 65,536 pixels above the last are not drawn over it.
    const UInt32 wrapRows = 65536 / table().RowHeight();
    EXPECT_FALSE(field(kNotes - wrapRows)->IsInited());
}

// Every row of a table longer than the view takes its text, filled down and then up again (so
// the table scrolls each way and each row is clicked at the bottom of the view and at its top),
// and the commit writes each. Whatever was read or edited before, only the rows in view show their
// fields.
TEST_F(PaneTest, EveryRowEditedDownALongTableAndUpAgainIsCommitted)
{
    constexpr UInt32 kNotes = 150;
    testsupport::TempDir dir;
    Build(ManyNotesPPD(dir, kNotes));
    // Reading the whole table makes every row's field, shown where it was made.
    toolbox::ReadBrowser(browser());
    for (UInt32 row = 1; row <= kNotes; ++row)
        Cell(row, "d" + std::to_string(row));
    for (UInt32 row = kNotes; row >= 1; --row)
        Cell(row, "u" + std::to_string(row));
    Commit();
    for (UInt32 row = 1; row <= kNotes; ++row)
        EXPECT_STREQ(field(row)->Note()->Note()->GetNotes(), ("u" + std::to_string(row)).c_str()) << "row " << row;
    std::vector<UInt32> shown;
    for (UInt32 row = 1; row <= kNotes; ++row)
        if (IsControlVisible(field(row)->Control())) shown.push_back(row);
    EXPECT_EQ(shown, (std::vector<UInt32>{1, 2, 3, 4, 5}));
}

TEST_F(PaneTest, TypedTextReachesTheModelAtCommit)
{
    Build();
    Cell(kNote1, "Rush job");
    Cell(kCopyLimit, "35");
    Cell(kAccount, "777");
    Commit();
    EXPECT_STREQ(model->Find("*Notes1")->Note()->GetNotes(), "Rush job");
    EXPECT_STREQ(model->Find("*AccountNumber")->Note()->GetNotes(), "777");
    EXPECT_EQ(model->ranges->Range(0)->Control()->GetValue(), 35);
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(PaneTest, TheKeyFilterRefusesKeysByTheNotesFlags)
{
    const std::string kLongNote(120, 'x');
    Build();
    const struct
    {
        UInt32 row;
        const char* typed;
        const char* kept;
        const char* message; // the key of the first warning, "" for none
    } cases[] = {
        {kAccount, "12a", "12", "NumbersOnly"},
        {kPersonalPassword, "123456789", "12345678", "LimitChars"},
        {kProject, "ab-", "ab", "KeyNotValid"},
        {kNote1, "any text, 1-2!", "any text, 1-2!", ""},
        {kCopyLimit, "5-", "5", "NumbersOnly"},
        // An Encrypt note takes no more than DES can carry in the field's 255 digits.
        {kNote2, kLongNote.c_str(), kLongNote.c_str() + 1, "LimitChars"},
    };
    for (const auto& c : cases) {
        toolbox::ClearRecords();
        Cell(c.row, c.typed);
        EXPECT_EQ(field(c.row)->getText(), c.kept) << c.typed;
        EXPECT_EQ(Message().rfind(c.message, 0), 0u) << c.typed << ": " << Message();
        EXPECT_EQ(toolbox::BeepCount(), *c.message ? 1 : 0) << c.typed;
        if (*c.message) {
            EXPECT_EQ(toolbox::Beeps()[0], 5);
        }
        // Leave the row in a state that passes its checks.
        field(c.row)->setText(c.row == kAccount ? "1" : c.row == kProject ? "abcdef" : c.row == kCopyLimit ? "50" : "");
        // A later key clears the warning.
        if (*c.message) {
            Key("left");
            EXPECT_EQ(Message(), "");
        }
    }
}

TEST_F(PaneTest, CharactersTheTextEncodingCantCarryAreRefusedNeverReplaced)
{
    Build();
    // At entry: such a key is refused with a beep and the field's message; the rest goes in (the
    // euro sign is 0xDB in Mac Roman).
    Cell(kDeptPassword, "ab\xE2\x82\xAC\xE6\x97\xA5");
    EXPECT_EQ(field(kDeptPassword)->getText(), "ab\xDB");
    EXPECT_EQ(Message(), "KeyNotValid");
    EXPECT_EQ(toolbox::Beeps(), std::vector<SInt16>{5});
    Cell(kNote1, "ok");
    EXPECT_EQ(Shown(kDeptPassword), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"
                                    "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    Commit();
    EXPECT_STREQ(model->Find("*DeptPassword")->Note()->GetNotes(), "ab\xDB");

    // At commit: text that reached a field other than by its keys (a note field, and a password
    // field left masked) stays there and out of the model; the first is named.
    for (UInt32 row : {kNote1, kPersonalPassword}) {
        Cell(row, "1");
        CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "1\xE6\x97\xA5", kCFStringEncodingUTF8);
        SetControlData(field(row)->Control(), kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text);
        CFRelease(text);
    }
    Cell(kAccount, "55");
    std::string refused;
    EXPECT_FALSE(pane->CommitUserChanges(refused));
    EXPECT_EQ(refused, "Job Note 1");
    EXPECT_STREQ(model->Find("*Notes1")->Note()->GetNotes(), "ok");
    EXPECT_EQ(model->Find("*Resume")->Note()->GetNotes(), nullptr);
    // The other fields were written.
    EXPECT_STREQ(model->Find("*AccountNumber")->Note()->GetNotes(), "55");
    EXPECT_EQ(field(kNote1)->getText(), "1?");
    EXPECT_FALSE(field(kPersonalPassword)->CarriesText());
}

TEST_F(PaneTest, AFullNoteTakesAKeyOverASelection)
{
    Build();
    Cell(kPersonalPassword, "12345678");
    Key("9");
    EXPECT_EQ(field(kPersonalPassword)->getText(), "12345678");
    // Type selects the whole text first, so the new digits replace it.
    ASSERT_TRUE(toolbox::Type(Focus(), "9").ok());
    EXPECT_EQ(field(kPersonalPassword)->getText(), "9");
}

TEST_F(PaneTest, PastingIsRefusedWithABeep)
{
    Build();
    Cell(kNote1, "abc");
    toolbox::ClearRecords();
    ASSERT_TRUE(toolbox::Paste(Focus(), "pasted").ok());
    Key("cmd-v");
    EXPECT_EQ(field(kNote1)->getText(), "abc");
    EXPECT_EQ(toolbox::BeepCount(), 2);
}

TEST_F(PaneTest, PasswordFieldsShowTenBulletsWhenLeft)
{
    Build();
    EXPECT_EQ(Shown(kPersonalPassword), "");
    Cell(kPersonalPassword, "42");
    EXPECT_EQ(Shown(kPersonalPassword), "\xE2\x80\xA2\xE2\x80\xA2"); // two masked characters while typed
    Cell(kNote1, "x");
    EXPECT_EQ(Shown(kPersonalPassword), kBullets10);
    EXPECT_EQ(field(kPersonalPassword)->getText(), "42");
    ASSERT_TRUE(toolbox::SelectRow(browser(), kPersonalPassword).ok());
    CFStringRef clear = nullptr;
    GetControlData(field(kPersonalPassword)->Control(), 0, kControlEditTextPasswordCFStringTag, sizeof clear, &clear,
                   nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(CFStringToUTF8(clear), "42");
    CFRelease(clear);
    Commit();
    EXPECT_STREQ(model->Find("*Resume")->Note()->GetNotes(), "42");
}

TEST_F(PaneTest, TabMovesThroughTheFieldsAndWraps)
{
    Build();
    ASSERT_TRUE(toolbox::SelectRow(browser(), kAccount).ok());
    Key("tab");
    EXPECT_EQ(table().Current(), field(kNote1));
    EXPECT_EQ(Focus(), field(kNote1)->Control());
    Key("shift-tab");
    EXPECT_EQ(Focus(), field(kAccount)->Control());
    Key("shift-tab");
    // Backward from the first field wraps to the last, which is scrolled into view.
    EXPECT_EQ(table().Current(), field(kShiftBias));
    EXPECT_TRUE(field(kShiftBias)->IsInited());
    EXPECT_EQ(Focus(), field(kShiftBias)->Control());
    EXPECT_TRUE(IsControlVisible(field(kShiftBias)->Control()));
    EXPECT_FALSE(IsControlVisible(field(kAccount)->Control()));
    Key("tab");
    EXPECT_EQ(Focus(), field(kAccount)->Control());
}

TEST_F(PaneTest, ARequiredNoteLeftEmptyCantBeLeft)
{
    Build();
    Cell(kAccount, "1");
    Key("backspace");
    EXPECT_EQ(field(kAccount)->getText(), "");
    toolbox::ClearRecords();
    Key("tab");
    EXPECT_EQ(table().Current(), field(kAccount));
    EXPECT_EQ(Message(), "");
    ASSERT_TRUE(toolbox::SelectRow(browser(), kNote1).ok());
    EXPECT_EQ(table().Current(), field(kAccount));
    EXPECT_EQ(Message(), "NotBlank");
    EXPECT_EQ(toolbox::BeepCount(), 2);
    // Print is refused too while the field fails.
    toolbox::ClearRecords();
    ASSERT_TRUE(toolbox::Click(print).ok());
    EXPECT_EQ(toolbox::BeepCount(), 1);
}

TEST_F(PaneTest, LengthAndRangeChecksHoldTheField)
{
    Build();
    const struct
    {
        UInt32 row;
        const char* text;
        const char* message; // "" when the field may be left
    } cases[] = {
        {kProject, "abcd", "Project Code: FixedLength"},
        {kProject, "abcdef", ""},
        {kNote3, "1-123", "BadRange"},
        {kCopyLimit, "33", "Range:Bad Range data"},
        {kCopyLimit, "35", ""},
        {kShiftBias, "-5", ""},
        {kShiftBias, "11", "Range:Bad Range data"},
    };
    for (const auto& c : cases) {
        Cell(c.row, c.text);
        const UInt32 other = c.row == kNote1 ? kAccount : kNote1;
        ASSERT_TRUE(toolbox::SelectRow(browser(), other).ok());
        EXPECT_EQ(table().Current(), *c.message ? field(c.row) : field(other)) << c.text;
        EXPECT_EQ(Message(), c.message) << c.text;
        if (*c.message) field(c.row)->setText(c.row == kProject ? "abcdef" : c.row == kNote3 ? "" : "0");
    }
}

TEST_F(PaneTest, AnEmptyRangeFieldStopsTabAndClicks)
{
    Build();
    Cell(kCopyLimit, "5");
    Key("backspace");
    toolbox::ClearRecords();
    Key("tab");
    EXPECT_EQ(table().Current(), field(kCopyLimit));
    EXPECT_EQ(Message(), "Range:Bad Range data");
    EXPECT_EQ(toolbox::Beeps(), std::vector<SInt16>{5});
    ASSERT_TRUE(toolbox::Click(print).ok());
    EXPECT_EQ(table().Current(), field(kCopyLimit));
}

// Counts the Print commands the dialog's Print button sends: one only for a click no handler
// swallowed.
class PrintCommands
{
public:
    explicit PrintCommands(WindowRef window)
    {
        static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
        InstallWindowEventHandler(window, Count, 1, &kCommand, this, &mHandler);
    }
    ~PrintCommands() { RemoveEventHandler(mHandler); }
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;
    int count = 0;

private:
    static OSStatus Count(EventHandlerCallRef, EventRef event, void* self)
    {
        HICommand command = {};
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                              &command) == noErr &&
            command.commandID == kHICommandOK)
            ++static_cast<PrintCommands*>(self)->count;
        return eventNotHandledErr;
    }
    EventHandlerRef mHandler = nullptr;
};

// What a click on Print came to: the command sent, or the message line, the beeps and the
// alerts that refused it.
struct PrintOutcome
{
    bool sent = false;
    std::string message;
    int beeps = 0;
    std::vector<std::pair<std::string, std::string>> alerts; // message, explanation

    bool operator==(const PrintOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PrintOutcome& o)
{
    out << (o.sent ? "sent" : "refused") << " message=\"" << o.message << "\" beeps=" << o.beeps;
    for (const auto& [message, explanation] : o.alerts) out << " alert(\"" << message << "\" \"" << explanation << "\")";
    return out;
}

PrintOutcome Refused(const std::string& message, int beeps) { return {false, message, beeps, {}}; }
PrintOutcome RefusedInAlert(const std::string& explanation)
{
    return {false, "", 0, {{"PrintRefusedAlert", explanation}}};
}
const PrintOutcome kSent{true, "", 0, {}};

class PrintTest : public PaneTest
{
protected:
    // The dialog shows the pane, or another panel's (the job-notes pane hidden).
    void ShowPane(bool shown) { SetControlVisibility(userPane, shown, false); }
    // Print with the pane shown or hidden comes to refused; corrected (the pane shown), Print goes.
    void RefusedThenSent(bool shown, const PrintOutcome& refused, const std::function<void()>& correct)
    {
        ShowPane(shown);
        EXPECT_EQ(ClickPrint(), refused);
        ShowPane(true);
        correct();
        table().ClearMessage();
        ShowPane(shown);
        EXPECT_EQ(ClickPrint(), kSent);
        pane.reset();
        model.reset();
    }
    PrintOutcome ClickPrint()
    {
        toolbox::ClearRecords();
        PrintCommands commands(window);
        panel_test::AlertAnswerer answerer;
        EXPECT_TRUE(toolbox::Click(print).ok());
        PrintOutcome outcome{commands.count == 1, Message(), toolbox::BeepCount(), {}};
        for (const toolbox::AlertRecord& alert : toolbox::Alerts())
            outcome.alerts.emplace_back(alert.message, alert.explanation);
        return outcome;
    }
};

TEST_F(PrintTest, PrintRunsTheChecksOfTheFieldBeingEditedWhateverPaneIsShown)
{
    // Shown, the refusal is the message line with a beep (none for an empty range, as at Tab);
    // with another pane shown, an alert naming the row gives the same message. Corrected, Print
    // goes.
    const struct
    {
        UInt32 row;
        const char* typed;
        bool backspace; // then pressed
        const char* message;
        bool beep;
        const char* corrected;
    } cases[] = {
        {kCopyLimit, "33", false, "Range:Bad Range data", true, "35"},
        {kCopyLimit, "5", true, "Range:Bad Range data", false, "35"},
        {kProject, "abcd", false, "Project Code: FixedLength", true, "abcdef"},
        {kAccount, "1", true, "NotBlank", true, "4711"},
        {kNote3, "1-123", false, "BadRange", true, "1-12"},
    };
    for (const auto& c : cases)
        for (bool shown : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (shown ? " shown" : " hidden"));
            SetUp();
            Build();
            Cell(c.row, c.typed);
            if (c.backspace) Key("backspace");
            RefusedThenSent(shown, shown ? Refused(c.message, c.beep ? 1 : 0) : RefusedInAlert(c.message), [&] {
                EXPECT_EQ(table().Current(), field(c.row));
                ASSERT_TRUE(toolbox::Type(field(c.row)->Control(), c.corrected).ok());
            });
        }
}

TEST_F(PrintTest, WithTheTableHiddenOnlyPrintIsItsBusiness)
{
    // Another panel's controls take their clicks while a job-notes field fails; Print does not go.
    Build();
    Cell(kCopyLimit, "33");
    ShowPane(false);
    ControlRef other = nullptr;
    const Rect bounds = {200, 20, 220, 100};
    CreatePushButtonControl(window, &bounds, CFSTR("Other"), &other);
    toolbox::ClearRecords();
    EXPECT_TRUE(toolbox::Click(other).ok());
    EXPECT_TRUE(toolbox::Alerts().empty());
    EXPECT_EQ(toolbox::BeepCount(), 0);
    EXPECT_EQ(ClickPrint(), RefusedInAlert("Range:Bad Range data"));
}

TEST_F(PrintTest, PrintIsRefusedForARowTheCommitCouldNotSendAsSet)
{
    // Named whichever row is being edited (here another one, which passes its checks).
    const std::string tooLong(125, 'z'); // DES carries at most 119 characters
    const struct
    {
        const char* name;
        bool keys;
        std::function<void()> set;
        const char* message;
        std::function<void()> correct;
    } cases[] = {
        {"an Encrypt note without keys", false, [this] { Cell(kNote2, "secret plan"); }, "NoteNotSentNoKeys",
         [this] {
             Cell(kNote2, "x");
             Key("backspace");
         }},
        {"a character the printer can't receive", true,
         [this] {
             Cell(kInstructions, "Staple");
             CFStringRef text =
                 CFStringCreateWithCString(kCFAllocatorDefault, "Staple \xE6\x97\xA5", kCFStringEncodingUTF8);
             SetControlData(field(kInstructions)->Control(), kControlEntireControl, kControlEditTextCFStringTag,
                            sizeof text, &text);
             CFRelease(text);
         },
         "NoteNotSentCharacters", [this] { Cell(kInstructions, "Staple"); }},
        {"an Encrypt note too long for its cipher", true, [&] { field(kNote2)->setText(tooLong.c_str()); },
         "NoteNotSentTooLong", [this] { field(kNote2)->setText("short"); }},
    };
    for (const auto& c : cases)
        for (bool shown : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (shown ? " shown" : " hidden"));
            SetUp();
            std::optional<ScopedSampleKeys> keys;
            if (c.keys) keys.emplace();
            Build();
            c.set();
            Cell(kNote1, "current");
            RefusedThenSent(shown, shown ? Refused(c.message, 1) : RefusedInAlert(c.message), c.correct);
        }
}

// Print refuses only what the commit would encrypt: a user password flagged Encrypt goes out
// (and is encrypted) only in the user-authentication token, which needs LDAP and the user name
// before it; without them it is never sent, so no keys are no reason to refuse.
TEST_F(PrintTest, AnEncryptPasswordTheTokenLeavesOutNeedsNoKeys)
{
    const std::string encryptPassword = "*%QalJobNote *QvUserAuthPwd/User Password: 32|Password|Encrypt";
    const std::string withToken = "*%QalSpecialOption *QalAuthenticateWithLDAP: True\n"
                                  "*%QalSpecialOption *CopierUserAuth: True\n"
                                  "*%QalJobNote *QvUserAuthName/User Name: 64";
    for (bool token : {false, true})
        for (bool shown : {true, false}) {
            SCOPED_TRACE(std::string(token ? "with the token" : "without the token") + (shown ? " shown" : " hidden"));
            SetUp();
            testsupport::TempDir dir;
            std::string text = testsupport::ReadFile(FixturePath("JobNotes.ppd"));
            auto replace = [&text](const std::string& from, const std::string& to) {
                ASSERT_NE(text.find(from), std::string::npos) << from;
                text.replace(text.find(from), from.size(), to);
            };
            replace("*%QalJobNote *QvUserAuthPwd/User Password: 32|Password", encryptPassword);
            if (token) replace("*%QalJobNote *QvUserAuthName/User Name: 64", withToken);
            const std::string path = dir.file("encrypt-password.ppd");
            ASSERT_TRUE(testsupport::WriteFile(path, text));
            Build(path);
            Cell(kUserPassword, "secret");
            Cell(kNote1, "current");
            if (token)
                RefusedThenSent(shown, shown ? Refused("NoteNotSentNoKeys", 1) : RefusedInAlert("NoteNotSentNoKeys"), [this] {
                    Cell(kUserPassword, "x");
                    Key("backspace");
                });
            else
                RefusedThenSent(shown, kSent, [] {});
        }
}

TEST_F(PaneTest, TheUserNameStartsWithTheLoginNameOnlyAfterAFreshParse)
{
    CFStringRef login = CopyLoginUserName();
    const std::string loginName = CFStringToUTF8(login);
    if (login) CFRelease(login);
    for (bool fresh : {true, false}) {
        SetUp();
        gUserAuthNameWasInited = false;
        Build(FixturePath("JobNotes.ppd"), fresh);
        ASSERT_TRUE(toolbox::SelectRow(browser(), kUserName).ok());
        EXPECT_EQ(Shown(kUserName), fresh ? loginName : "") << fresh;
        pane.reset();
        model.reset();
    }
}

TEST_F(PaneTest, ResetThenSyncRebuildsTheRowsFromNewLists)
{
    Build();
    Cell(kNote1, "before");
    EXPECT_EQ(pane->SyncUI(model->notes.get(), model->ranges.get()), paramErr);
    EXPECT_EQ(pane->ResetUI(), noErr);
    EXPECT_EQ(table().Current(), nullptr);
    model->Set("*Notes1", "from the model");
    EXPECT_EQ(pane->SyncUI(model->notes.get(), model->ranges.get()), noErr);
    toolbox::RunUntilIdle();
    EXPECT_EQ(toolbox::ReadBrowser(browser()).items.size(), 12u);
    EXPECT_EQ(Shown(kNote1), "from the model");
    std::string message;
    EXPECT_TRUE(pane->ValidateUISettings(message));
    field(kAccount)->setText("");
    EXPECT_FALSE(pane->ValidateUISettings(message));
    EXPECT_EQ(message, "NotBlank");
}

TEST_F(PaneTest, DefaultsPutNotesAndRangesBack)
{
    Build();
    Cell(kAccount, "999");
    Cell(kCopyLimit, "95");
    Commit();
    model->Find("*Notes1")->SetNotesOn(false);
    table().SetToDefaults();
    EXPECT_EQ(table().Current(), nullptr);
    EXPECT_STREQ(model->Find("*AccountNumber")->Note()->GetNotes(), "1234");
    EXPECT_EQ(Shown(kAccount), "1234");
    EXPECT_TRUE(model->Find("*Notes1")->NotesOn());
    EXPECT_EQ(model->ranges->Range(0)->Control()->GetValue(), 10);
    EXPECT_EQ(field(kCopyLimit)->getText(), "10");
}
