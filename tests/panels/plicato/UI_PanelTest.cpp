// The booklet pane through the toolbox's user actions: the rows built from the NIB windows, the
// first unit, the key filter, leaving a field beyond a limit or with a text that is not a number,
// the arrows, paste, the units popup, what a commit writes (only edited rows, inches rounded, an
// emptied field nothing), the Print button, Hide and ResetUI.
#include "PlicatoData.h"
#include "PlicatoTestSupport.h"
#include "UI_Panel.h"
#include "UI_RangeControl.h"

#include "CFText.h"
#include "PanelDialog.h"

#include "PDE/PDEBundle.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using plicato_test::PPDParts;

class PaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(plicato_test::PlicatoBundle(), nullptr);
        PDEBundle::InitBundle(plicato_test::PlicatoBundle());
        ASSERT_EQ(CreateNibReferenceWithCFBundle(plicato_test::PlicatoBundle(), CFSTR("Plicato"), &mNib), noErr);
    }
    void TearDown() override
    {
        mPane.reset();
        mData.reset();
        mModel.reset();
        DisposeNibReference(mNib);
        EXPECT_TRUE(toolbox::Failures().empty());
    }

    // The pane over a fresh model, shown; restoredUnit (1 or 2) plays a unit read from the ticket.
    UI_Panel& Pane(const PPDParts& parts = {}, SInt32 restoredUnit = 0)
    {
        mPane.reset();
        mData.reset();
        mModel = panel_test::ParsePPD(mDir, "Booklet.ppd", plicato_test::MakePPD(parts));
        EXPECT_NE(mModel, nullptr);
        mData = std::make_unique<PlicatoData>(*mModel);
        if (restoredUnit) Restore(restoredUnit);
        mDialog.emplace(plicato_test::kPaneBounds);
        mPane = std::make_unique<UI_Panel>(mNib, mDialog->pane, mData.get(), plicato_test::PlicatoBundle());
        EXPECT_TRUE(mPane->IsBuilt());
        mPane->Show();
        return *mPane;
    }

    void Restore(SInt32 unit)
    {
        PMPrintSession session = nullptr;
        PMCreateSession(&session);
        PrintSettingsTicket ticket(session);
        PMTicketSetSInt32(ticket.Ticket(), CFSTR("test"), CFSTR(".UnitsKey"), unit, kPMUnlocked);
        mData->RestoreNonPSSettings(&ticket);
        PMRelease(session);
    }

    ControlRef C(OSType signature, SInt32 id) { return toolbox::FindControl(mDialog->pane, signature, id); }
    ControlRef Field(int row = 0) { return C(kRowEditSignature, kFirstRowID + row); }
    ControlRef Arrows(int row = 0) { return C(kRowArrowsSignature, kFirstRowID + row); }
    ControlRef Popup() { return C(kUnitsPopupID.signature, kUnitsPopupID.id); }

    std::string TextOf(ControlRef field)
    {
        CFStringRef text = nullptr;
        GetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text, nullptr);
        return panel_test::Adopt(text);
    }
    std::string FieldText(int row = 0) { return TextOf(Field(row)); }
    SInt32 Value(int slot = 0) { return mData->Control(slot)->GetValue(); }

    // Types into the row's field and leaves it for the other row's field.
    void Enter(int row, const std::string& text)
    {
        ASSERT_TRUE(toolbox::Type(Field(row), text).ok()) << text;
        ASSERT_TRUE(toolbox::Focus(Field(row == 0 ? 1 : 0)).ok());
    }
    void ChooseUnit(SInt32 unit) { ASSERT_TRUE(toolbox::Choose(Popup(), UInt16(unit)).ok()); }

    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    IBNibRef mNib = nullptr;
    std::unique_ptr<QalPPD> mModel;
    std::unique_ptr<PlicatoData> mData;
    std::optional<panel_test::Dialog> mDialog;
    std::unique_ptr<UI_Panel> mPane;
};

TEST_F(PaneTest, RowsFollowTheDataObjectsControls)
{
    struct Case
    {
        int flagged;
        bool bookMargin;
        std::vector<std::string> titles;  // of the rows shown
    };
    const Case cases[] = {
        {3, false, {"Conv 1: ", "Conv 2: ", "Conv 3: "}},
        {8, false, {"Conv 1: ", "Conv 2: ", "Conv 3: ", "Conv 4: ", "Conv 5: ", "Conv 6: "}},
        // The book margin wins over flagged ranges, in the window made for it.
        {2, true, {"Book Margin: "}},
    };
    for (const Case& c : cases) {
        PPDParts parts;
        parts.flagged = c.flagged;
        parts.bookMargin = c.bookMargin;
        Pane(parts);
        std::vector<std::string> titles;
        for (int i = 0; i < 6; ++i) {
            ControlRef title = C(kRowTitleSignature, kFirstRowID + i);
            if (!c.bookMargin) {
                ASSERT_NE(title, nullptr) << i;
            }
            if (title && IsControlVisible(title)) {
                titles.push_back(toolbox::Snapshot(title).front().text);
                EXPECT_TRUE(IsControlVisible(Field(i)) && IsControlVisible(Arrows(i)));
                EXPECT_EQ(FieldText(i), "10.00");
            }
        }
        EXPECT_EQ(titles, c.titles);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(mPane->Row(i) != nullptr, i < int(c.titles.size())) << i;
    }
    // The container sits centred in the 500 x 100 pane, which grows to hold it.
    Rect bounds{};
    ASSERT_NE(C('PlCt', 0), nullptr);
    GetControlBounds(C('PlCt', 0), &bounds);
    EXPECT_EQ((std::vector<int>{bounds.top, bounds.left, bounds.bottom, bounds.right}),
              (std::vector<int>{25, 30, 95, 530}));
    toolbox::ControlSnapshot message = toolbox::Snapshot(C('mesg', 0)).front();
    EXPECT_EQ(message.text, "Booklet Margins");
}

TEST_F(PaneTest, FirstUnitIsTheRestoredOneElseTheImageUnitDefault)
{
    struct Case
    {
        std::string imageUnit;
        SInt32 restored;
        SInt32 popup;
        std::string shown;
    };
    const Case cases[] = {
        {"", 0, 1, "10.00"},       {"MM", 0, 1, "10.00"},      {"Points", 0, 1, "10.00"},
        {"Inches", 0, 2, " 0.39"}, {"Inches", 1, 1, "10.00"},  {"MM", 2, 2, " 0.39"},
    };
    for (const Case& c : cases) {
        PPDParts parts;
        parts.imageUnit = c.imageUnit;
        Pane(parts, c.restored);
        EXPECT_EQ(GetControl32BitValue(Popup()), c.popup) << c.imageUnit << " " << c.restored;
        EXPECT_EQ(mData->Units(), c.popup);
        EXPECT_EQ(FieldText(), c.shown) << c.imageUnit << " " << c.restored;
        EXPECT_EQ(toolbox::Snapshot(Popup()).front().text, c.popup == 1 ? "Millimeters" : "Inches");
        EXPECT_EQ(CountMenuItems(GetControlPopupMenuHandle(Popup())), 2u);
    }
}

TEST_F(PaneTest, KeyFilterLetsNumbersThroughAndBeepsAtOtherKeys)
{
    Pane();
    toolbox::ClearRecords();
    ASSERT_TRUE(toolbox::Type(Field(), "1a2,.x-3").ok());
    EXPECT_EQ(FieldText(), "12,.-3");
    EXPECT_EQ(toolbox::BeepCount(), 2);
    ASSERT_TRUE(toolbox::PressKey(Field(), *toolbox::KeyNamed("backspace")).ok());
    EXPECT_EQ(FieldText(), "12,.-");
    EXPECT_EQ(toolbox::BeepCount(), 2);
    EXPECT_TRUE(mPane->Row(0)->Edited());
    // A refused key is no edit of its own: nothing is signalled but the beep.
    plicato_test::OutOfRangeCounter signals;
    Pane();
    toolbox::ClearRecords();
    ASSERT_TRUE(toolbox::Type(Field(), "x").ok());
    toolbox::RunUntilIdle();
    EXPECT_EQ(toolbox::BeepCount(), 1);
    EXPECT_EQ(signals.count(), 0);
    EXPECT_FALSE(mPane->Row(0)->Edited());
}

TEST_F(PaneTest, LeavingAFieldBeyondALimitShowsTheLimitAndSignals)
{
    plicato_test::OutOfRangeCounter signals;
    Pane({}, kUnitInches);
    // 0 to 50 mm is 0 to 1.9685 inches: 3 shows the limit, 50 mm, as the summary does (1.97),
    // with a beep and the 'RgEr' command; the limit is what goes in.
    Enter(0, "3");
    EXPECT_EQ(FieldText(), " 1.97");
    EXPECT_EQ(toolbox::BeepCount(), 1);
    toolbox::RunUntilIdle();
    EXPECT_EQ(signals.count(), 1);
    EXPECT_EQ(Value(), 50);
    // Leaving the limit as shown is within it: 1.97 inches is 50 mm.
    ASSERT_TRUE(toolbox::Focus(Field(0)).ok());
    ASSERT_TRUE(toolbox::Focus(Field(1)).ok());
    EXPECT_EQ(toolbox::BeepCount(), 1);
    // A value within the limits is committed when the field is left: inches to the nearest mm,
    // then shown as that millimetre (38 mm is 1.496 in).
    Enter(0, "1.5");
    EXPECT_EQ(Value(), 38);
    EXPECT_EQ(FieldText(), " 1.50");
    Enter(0, "1.49");
    EXPECT_EQ(Value(), 38);
    EXPECT_EQ(FieldText(), " 1.50");
    Enter(1, "-2");
    EXPECT_EQ(FieldText(1), " 0.00");
    EXPECT_EQ(toolbox::BeepCount(), 2);
    // Clearing a field is no value: leaving it signals nothing, commits nothing, and the field
    // shows the range's value again.
    ASSERT_TRUE(toolbox::PressKey(Field(0), *toolbox::KeyNamed("backspace")).ok());
    ASSERT_EQ(FieldText(), "");
    ASSERT_TRUE(toolbox::Focus(Field(1)).ok());
    EXPECT_EQ(FieldText(), " 1.50");
    EXPECT_EQ(Value(), 38);
    EXPECT_EQ(toolbox::BeepCount(), 2);
}

TEST_F(PaneTest, ATypedTextIsTakenOnlyWhenItIsANumberWhole)
{
    // Typed over a committed 22 mm (0.87 in) and left for the other field. A text that is not a
    // number beeps and puts 22 back, never the number it starts with; an emptied field is no
    // value.
    struct Case
    {
        SInt32 unit;
        const char* typed;  // through the key filter: digits, ".", ",", "-" and backspace
        const char* shown;
        SInt32 value;
        int beeps;
    };
    const SInt32 mm = kUnitMillimetres, in = kUnitInches;
    const Case cases[] = {
        {mm, "7,5", "22.00", 22, 1},  {mm, "0.5.5", "22.00", 22, 1}, {mm, "1-2", "22.00", 22, 1},
        {mm, "-", "22.00", 22, 1},    {mm, ".", "22.00", 22, 1},     {mm, ",", "22.00", 22, 1},
        {mm, "--5", "22.00", 22, 1},  {in, "1,5", " 0.87", 22, 1},   {mm, "", "22.00", 22, 0},
        {mm, "0", " 0.00", 0, 0},     {mm, "-3", " 0.00", 0, 1},     {mm, "7", " 7.00", 7, 0},
        {mm, "5.", " 5.00", 5, 0},    {mm, ".5", " 0.00", 0, 0},     {in, "0.5", " 0.51", 13, 0},
        // The key filter refuses an exponent, a sign or a blank, each with a beep.
        {mm, "1e2", "12.00", 12, 1},  {mm, "+7", " 7.00", 7, 1},     {mm, " 7", " 7.00", 7, 1},
        {mm, "7 ", " 7.00", 7, 1},    {mm, "1e1", "11.00", 11, 1},   {mm, "+3", " 3.00", 3, 1},
        {mm, "1e+2x", "12.00", 12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit == in ? "in " : "mm ") + '"' + c.typed + '"');
        Pane();
        Enter(0, "22");
        if (c.unit != kUnitMillimetres) ChooseUnit(c.unit);
        toolbox::ClearRecords();
        ASSERT_TRUE(toolbox::Type(Field(0), c.typed).ok());
        if (*c.typed == 0) {
            ASSERT_TRUE(toolbox::PressKey(Field(0), *toolbox::KeyNamed("backspace")).ok());
        }
        ASSERT_TRUE(toolbox::Focus(Field(1)).ok());
        EXPECT_EQ(FieldText(), c.shown);
        EXPECT_EQ(Value(), c.value);
        EXPECT_EQ(toolbox::BeepCount(), c.beeps);
    }
}

TEST_F(PaneTest, ATextThatIsNotANumberIsRefusedHoweverTheFieldIsLeft)
{
    // A click that leaves the field is then stopped, as for a value beyond a limit: the popup
    // keeps its unit, the arrows do not step.
    const struct
    {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"left for another field", [this] { ASSERT_TRUE(toolbox::Focus(Field(1)).ok()); }},
        {"Print clicked", [this] { ASSERT_TRUE(toolbox::Click(mDialog->print).ok()); }},
        {"committed in the field", [this] { mPane->CommitUserChanges(); }},
        {"units popup chosen", [this] { ChooseUnit(kUnitInches); }},
        {"arrows clicked", [this] { ASSERT_TRUE(toolbox::Click(Arrows()).ok()); }},
        {"field clicked, then the arrows",
         [this] {
             ASSERT_TRUE(toolbox::Click(Field()).ok());
             ASSERT_TRUE(toolbox::Click(Arrows()).ok());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pane();
        Enter(0, "22");
        plicato_test::OutOfRangeCounter signals;
        toolbox::ClearRecords();
        ASSERT_TRUE(toolbox::Type(Field(0), "7,5").ok());
        c.leave();
        mPane->CommitUserChanges();
        EXPECT_EQ(FieldText(), "22.00");
        EXPECT_EQ(Value(), 22);
        EXPECT_EQ(mData->Units(), kUnitMillimetres);
        EXPECT_EQ(toolbox::BeepCount(), 1);
        toolbox::RunUntilIdle();
        EXPECT_EQ(signals.count(), 1);
    }
}

TEST_F(PaneTest, AnEmptiedFieldKeepsWhatItsRangeHeld)
{
    // Never set: the default stays; set before: that value stays. Whether the field is left for
    // another, the Print button is clicked, or the pane commits with the field still focused.
    const struct
    {
        const char* name;
        const char* before; // typed and left first; null for none
        SInt32 value;
        std::function<void()> leave;
    } cases[] = {
        {"left for another field", nullptr, 10, [this] { ASSERT_TRUE(toolbox::Focus(Field(1)).ok()); }},
        {"Print clicked", "22", 22, [this] { ASSERT_TRUE(toolbox::Click(mDialog->print).ok()); }},
        {"committed in the field", nullptr, 10, [this] { mPane->CommitUserChanges(); }},
        {"committed after a unit switch", "33", 33,
         [this] {
             ChooseUnit(kUnitInches);
             mPane->CommitUserChanges();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pane();
        if (c.before) Enter(0, c.before);
        ASSERT_TRUE(toolbox::Type(Field(0), "").ok());
        ASSERT_TRUE(toolbox::PressKey(Field(0), *toolbox::KeyNamed("backspace")).ok());
        ASSERT_EQ(FieldText(), "");
        c.leave();
        mPane->CommitUserChanges();
        EXPECT_EQ(Value(), c.value);
        EXPECT_NE(FieldText(), "");
        EXPECT_EQ(toolbox::BeepCount(), 0);
    }
}

TEST_F(PaneTest, ArrowsStepToALimitAndSignalThere)
{
    PPDParts parts;
    parts.increment = 5;
    Pane(parts);
    ControlPartCode up = kControlUpButtonPart, down = kControlDownButtonPart;
    struct Step
    {
        SInt32 unit;         // the popup's unit before the click
        std::string typed;   // typed first, when not empty
        ControlPartCode part;
        std::string shown;
        int beeps;
    };
    // A typed value is committed when the arrows are clicked, and the step starts from what the
    // range made of it; in inches too the step is the range's 5 mm (0.25 in is 6 mm and so 5 mm,
    // one step up 10 mm, 0.39 in). A step beyond a limit is refused and signals.
    const Step steps[] = {
        {1, "", up, "15.00", 0},       {1, "48", up, "50.00", 0},     {1, "50", up, "50.00", 1},
        {1, "", down, "45.00", 1},     {2, "0.05", down, " 0.00", 2}, {2, "0.25", up, " 0.39", 2},
        {2, "0.3", down, " 0.00", 2},  {2, "", up, " 0.20", 2},       {2, "1.95", up, " 1.97", 3},
    };
    for (const Step& s : steps) {
        if (GetControl32BitValue(Popup()) != s.unit) ChooseUnit(s.unit);
        if (!s.typed.empty()) {
            ASSERT_TRUE(toolbox::Type(Field(), s.typed).ok());
        }
        toolbox::ClickOptions click;
        click.part = s.part;
        ASSERT_TRUE(toolbox::Click(Arrows(), click).ok());
        EXPECT_EQ(FieldText(), s.shown) << s.typed;
        EXPECT_EQ(toolbox::BeepCount(), s.beeps) << s.typed;
        // The arrows give the field the focus.
        ControlRef focus = nullptr;
        GetKeyboardFocus(mDialog->window, &focus);
        EXPECT_EQ(focus, Field());
    }
    // In inches the arrows' own limits are whole inches around the range.
    EXPECT_EQ(GetControl32BitMinimum(Arrows()), 0);
    EXPECT_EQ(GetControl32BitMaximum(Arrows()), 2);
    EXPECT_EQ(GetControl32BitValue(Arrows()), 1);
}

TEST_F(PaneTest, StepsShowWhatTheRangeHoldsInEveryUnit)
{
    // The creep of the sample, 0 to 720 mm in steps of 9, shown in inches: each click is 9 mm
    // (0.35 in), and the field shows what goes out.
    PPDParts creep;
    creep.maximum = 720;
    creep.increment = 9;
    creep.defaultValue = 0;
    Pane(creep, kUnitInches);
    const char* shown[] = {" 0.35", " 0.71", " 1.06"};
    for (const char* text : shown) {
        ASSERT_TRUE(toolbox::Click(Arrows()).ok());
        EXPECT_EQ(FieldText(), text);
    }
    EXPECT_EQ(Value(), 27);
    // Typed, then stepped: 0.5 in is 13 mm, stepped 9, and one step up 18 (0.71 in).
    ASSERT_TRUE(toolbox::Type(Field(1), "0.5").ok());
    ASSERT_TRUE(toolbox::Click(Arrows(1)).ok());
    EXPECT_EQ(FieldText(1), " 0.71");
    EXPECT_EQ(Value(1), 18);

    // A minimum off the steps (10 mm, steps of 9): a value below the first step inside goes to
    // it, never below the minimum; the default stays until it is touched; a step down from it
    // is refused.
    PPDParts offStep;
    offStep.minimum = 10;
    offStep.maximum = 7200;
    offStep.increment = 9;
    Pane(offStep);
    plicato_test::OutOfRangeCounter signals;
    toolbox::ClickOptions down;
    down.part = kControlDownButtonPart;
    ASSERT_TRUE(toolbox::Click(Arrows(), down).ok());
    EXPECT_EQ(FieldText(), "10.00");
    EXPECT_EQ(Value(), 10);
    EXPECT_EQ(toolbox::BeepCount(), 1);
    ASSERT_TRUE(toolbox::Click(Arrows()).ok());
    EXPECT_EQ(FieldText(), "18.00");
    Enter(0, "11");
    EXPECT_EQ(FieldText(), "18.00");
    EXPECT_EQ(Value(), 18);
    // 0.4 in is 10 mm: 9 would be below the minimum.
    ChooseUnit(kUnitInches);
    Enter(0, "0.4");
    EXPECT_EQ(FieldText(), " 0.71");
    EXPECT_EQ(Value(), 18);
}

TEST_F(PaneTest, ALeftFieldShowsWhatGoesOutHoweverItIsLeft)
{
    // Typed 13 over steps of 9 mm: whether the field is left for another, the pane hidden (the
    // dialog shows another panel), Print clicked or the units popup chosen, the field shows 9 mm.
    const struct
    {
        const char* name;
        const char* shown;
        std::function<void()> leave;
    } cases[] = {
        {"left for another field", " 9.00", [this] { ASSERT_TRUE(toolbox::Focus(Field(1)).ok()); }},
        {"pane hidden", " 9.00", [this] { mPane->Hide(); }},
        {"Print clicked", " 9.00", [this] { ASSERT_TRUE(toolbox::Click(mDialog->print).ok()); }},
        {"units popup chosen", " 0.35", [this] { ChooseUnit(kUnitInches); }},
        {"other row's arrows clicked", " 9.00", [this] { ASSERT_TRUE(toolbox::Click(Arrows(1)).ok()); }},
    };
    PPDParts parts;
    parts.increment = 9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pane(parts);
        ASSERT_TRUE(toolbox::Type(Field(0), "13").ok());
        c.leave();
        EXPECT_EQ(FieldText(), c.shown);
        EXPECT_EQ(Value(), 9);
        EXPECT_FALSE(mPane->Row(0)->Edited());
    }
    // A pasted number the same way.
    Pane(parts);
    ASSERT_TRUE(toolbox::Paste(Field(0), "26").ok());
    ASSERT_TRUE(toolbox::Click(Arrows(1)).ok());
    EXPECT_EQ(FieldText(), "18.00");
    EXPECT_EQ(Value(), 18);
}

TEST_F(PaneTest, CaretKeysMoveTheCaretWithoutABeep)
{
    // Left and right move the caret, up and down leave the text as it is; none of them beeps or
    // edits the field. Only a character the field refuses beeps.
    Pane();
    toolbox::ClearRecords();
    for (const char* key : {"left", "right", "up", "down"})
        ASSERT_TRUE(toolbox::PressKey(Field(), *toolbox::KeyNamed(key)).ok());
    EXPECT_EQ(FieldText(), "10.00");
    EXPECT_FALSE(mPane->Row(0)->Edited());
    ASSERT_TRUE(toolbox::Type(Field(), "12").ok());
    for (const char* key : {"left", "backspace", "right", "x", "5"})
        ASSERT_TRUE(toolbox::PressKey(Field(), *toolbox::KeyNamed(key)).ok());
    EXPECT_EQ(FieldText(), "25");
    EXPECT_EQ(toolbox::BeepCount(), 1);
    ASSERT_TRUE(toolbox::Focus(Field(1)).ok());
    EXPECT_EQ(Value(), 25);
}

TEST_F(PaneTest, PasteTakesOnlyANumberWithinTheLimits)
{
    Pane();
    struct Case
    {
        std::string pasted;
        std::string shown;
        int beeps;
    };
    const Case cases[] = {
        {"12", "12", 0},
        {"1a", "12", 1},
        {std::string(30, '1'), "12", 2},
        {"1e1", "12", 3},
        {"+3", "12", 4},
        // Number characters that make no number.
        {"7,5", "12", 5},
        {"0.5.5", "12", 6},
        {"-", "12", 7},
        // Beyond the limit: told, and the field keeps what it held, not the range's default.
        {"77", "12", 8},
        {"-1", "12", 9},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(toolbox::Paste(Field(), c.pasted).ok());
        EXPECT_EQ(FieldText(), c.shown) << c.pasted;
        EXPECT_EQ(toolbox::BeepCount(), c.beeps) << c.pasted;
    }
    // The same in inches (12 mm went in with the change of unit: 0.47 in).
    ChooseUnit(kUnitInches);
    EXPECT_EQ(Value(), 12);
    ASSERT_TRUE(toolbox::Paste(Field(), "5").ok());
    EXPECT_EQ(FieldText(), " 0.47");
    EXPECT_EQ(toolbox::BeepCount(), 10);
    mPane->CommitUserChanges();
    EXPECT_EQ(Value(), 12);
    // The paste goes into the selection.
    ASSERT_TRUE(toolbox::Type(Field(), ".5").ok());
    ControlEditTextSelectionRec caret{0, 0};
    SetControlData(Field(), kControlEntireControl, kControlEditTextSelectionTag, sizeof(caret), &caret);
    ScrapRef scrap = nullptr;
    ClearCurrentScrap();
    GetCurrentScrap(&scrap);
    PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, 1, "1");
    EXPECT_TRUE(mPane->Row(0)->DoPaste());
    EXPECT_EQ(FieldText(), "1.5");
}

TEST_F(PaneTest, UnitsPopupConvertsTheRows)
{
    Pane();
    ASSERT_TRUE(toolbox::Type(Field(0), "25.4").ok());
    ChooseUnit(kUnitInches);
    EXPECT_EQ(mData->Units(), kUnitInches);
    // The edited row went in when the popup was clicked: 25.4 mm is 25 mm, which shows in inches
    // as the summary says it (0.984).
    EXPECT_EQ(Value(0), 25);
    EXPECT_EQ(FieldText(0), " 0.98");
    EXPECT_EQ(FieldText(1), " 0.39");
    // Back in millimetres: the millimetres the ranges hold.
    ChooseUnit(kUnitMillimetres);
    EXPECT_EQ(FieldText(0), "25.00");
    EXPECT_EQ(FieldText(1), "10.00");
    EXPECT_EQ(GetControl32BitMaximum(Arrows()), 50);
    // Something entered in inches goes in as the nearest millimetre.
    ChooseUnit(kUnitInches);
    ASSERT_TRUE(toolbox::Type(Field(1), "0.5").ok());
    ChooseUnit(kUnitMillimetres);
    EXPECT_EQ(FieldText(1), "13.00");
    EXPECT_EQ(Value(1), 13);
}

TEST_F(PaneTest, CommitWritesOnlyEditedRowsWithoutUnitDrift)
{
    PPDParts parts;
    parts.flagged = 3;
    Pane(parts);
    mData->Control(0)->SetValue(25);
    mData->Control(2)->SetValue(49);
    mPane->ResetUI(mData.get());
    // Going to inches and back, and committing in inches each time, leaves untouched margins.
    for (SInt32 unit : {kUnitInches, kUnitMillimetres, kUnitInches}) {
        ChooseUnit(unit);
        mPane->CommitUserChanges();
        EXPECT_EQ(std::vector<SInt32>({Value(0), Value(1), Value(2)}), std::vector<SInt32>({25, 10, 49}));
    }
    EXPECT_EQ(FieldText(0), " 0.98");
    // Edited in inches: the nearest millimetre (0.39 in is 9.906 mm, 1.95 in is 49.53 mm).
    ASSERT_TRUE(toolbox::Type(Field(1), "0.39").ok());
    ASSERT_TRUE(toolbox::Type(Field(2), "1.95").ok());
    mPane->CommitUserChanges();
    EXPECT_EQ(std::vector<SInt32>({Value(0), Value(1), Value(2)}), std::vector<SInt32>({25, 10, 50}));
    EXPECT_EQ(mData->Units(), kUnitInches);
    ChooseUnit(kUnitMillimetres);
    EXPECT_EQ(FieldText(0), "25.00");
    // In millimetres the text's whole number; the range steps it.
    ASSERT_TRUE(toolbox::Type(Field(0), "33.9").ok());
    mPane->CommitUserChanges();
    EXPECT_EQ(Value(0), 33);

    // A default off the range's steps stays as long as nobody touches it.
    parts.increment = 3;
    Pane(parts);
    mPane->CommitUserChanges();
    EXPECT_EQ(Value(0), 10);
    ASSERT_TRUE(toolbox::Type(Field(0), "10").ok());
    mPane->CommitUserChanges();
    EXPECT_EQ(Value(0), 9);
}

TEST_F(PaneTest, PrintButtonIsStoppedWhenAValueHadToBeCorrected)
{
    Pane();
    ASSERT_TRUE(toolbox::Type(Field(), "22").ok());
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(Value(), 22);

    // Typed beyond the limit: the click on Print is stopped and the field corrected.
    int hits = 0;
    EventHandlerRef counter = nullptr;
    static const EventTypeSpec kHit = {kEventClassControl, kEventControlHit};
    InstallControlEventHandler(
        mDialog->print,
        NewEventHandlerUPP(+[](EventHandlerCallRef, EventRef, void* count) -> OSStatus {
            ++*static_cast<int*>(count);
            return eventNotHandledErr;
        }),
        1, &kHit, &hits, &counter);
    ASSERT_TRUE(toolbox::Type(Field(), "80").ok());
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(FieldText(), "50.00");
    EXPECT_EQ(Value(), 50);
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(Value(), 50);
}

TEST_F(PaneTest, HiddenOrDetachedPaneLeavesEverythingAlone)
{
    Pane();
    mPane->Hide();
    ChooseUnit(kUnitInches);
    EXPECT_EQ(mData->Units(), kUnitMillimetres);
    EXPECT_EQ(FieldText(), "10.00");
    mPane->Show();
    mPane->Show();  // once is enough
    ChooseUnit(kUnitMillimetres);
    ChooseUnit(kUnitInches);
    EXPECT_EQ(FieldText(), " 0.39");

    // Detached (the data and the model about to go), the rows keep away from the ranges.
    mPane->ResetUI(nullptr);
    mData.reset();
    mModel.reset();
    ASSERT_TRUE(toolbox::Type(Field(), "5").ok());
    ASSERT_TRUE(toolbox::Click(Arrows()).ok());
    ChooseUnit(kUnitMillimetres);
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    mPane->CommitUserChanges();

    // A new model and data bring the rows back, in the data's unit.
    PPDParts parts;
    mModel = panel_test::ParsePPD(mDir, "Booklet.ppd", plicato_test::MakePPD(parts));
    mData = std::make_unique<PlicatoData>(*mModel);
    mData->setUnitsIndex(kUnitInches);
    mPane->ResetUI(mData.get());
    EXPECT_EQ(GetControl32BitValue(Popup()), 2);
    EXPECT_EQ(FieldText(), " 0.39");
    EXPECT_FALSE(mPane->Row(0)->Edited());
    ASSERT_TRUE(toolbox::Type(Field(), "1").ok());
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(Value(), 25);
}

}  // namespace
