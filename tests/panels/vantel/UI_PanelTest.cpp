// The image-shift pane through the toolbox's user actions: building from the NIB, arrows and
// press-and-hold, the key filter, paste, clamping when a field is left, alignment, unit
// conversion, defaults, the switch, the Print button, and the controls left behind when the pane
// goes.
#include "UI_Panel.h"
#include "VantelData.h"
#include "VantelTestSupport.h"

#include "CFText.h"
#include "PanelDialog.h"

#include "PDE/PDEBundle.h"
#include "PPDX/QalPPD.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using vantel_test::PPDParts;

class PaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(vantel_test::VantelBundle(), nullptr);
        PDEBundle::InitBundle(vantel_test::VantelBundle());
        ASSERT_EQ(CreateNibReferenceWithCFBundle(vantel_test::VantelBundle(), CFSTR("Vantel"), &mNib), noErr);
    }
    void TearDown() override
    {
        // Every alert was answered; no modal loop was left running.
        EXPECT_TRUE(toolbox::Failures().empty());
        mPane.reset();
        mData.reset();
        mModel.reset();
        DisposeNibReference(mNib);
    }

    UI_Panel& Pane(const PPDParts& parts = {})
    {
        mPane.reset();
        mData.reset();
        mModel = panel_test::ParsePPD(mDir, "Korvo.ppd", vantel_test::MakePPD(parts));
        EXPECT_NE(mModel, nullptr);
        mData = std::make_unique<VantelData>(*mModel);
        mDialog.emplace(vantel_test::kPaneBounds);
        mPane = std::make_unique<UI_Panel>(mNib, mDialog->pane, mData.get(), vantel_test::VantelBundle());
        EXPECT_TRUE(mPane->IsBuilt());
        mPane->Show();
        return *mPane;
    }

    ControlRef C(SInt32 id) { return toolbox::FindControl(mDialog->pane, kVantelSignature, id); }

    std::string TextOf(SInt32 id)
    {
        CFStringRef text = nullptr;
        GetControlData(C(id), kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text, nullptr);
        return panel_test::Adopt(text);
    }

    // Types the text into the field and leaves it for another field.
    void Enter(SInt32 id, const std::string& text, SInt32 next = kVnFrontXField + 1)
    {
        ASSERT_TRUE(toolbox::Type(C(id), text).ok()) << text;
        ASSERT_TRUE(toolbox::Focus(C(next == id ? kVnFrontXField : next)).ok());
    }

    size_t AlertCount() { return toolbox::Alerts().size(); }

    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    IBNibRef mNib = nullptr;
    std::unique_ptr<QalPPD> mModel;
    std::unique_ptr<VantelData> mData;
    std::optional<panel_test::Dialog> mDialog;
    std::unique_ptr<UI_Panel> mPane;
    panel_test::AlertAnswerer mAnswerer;
};

TEST_F(PaneTest, BuildsFromTheNibIntoTheUserPane)
{
    Pane();
    struct Kind
    {
        SInt32 first, last;
        OSType kind;
    };
    for (const Kind& k : {Kind{4201, 4201, 'cbox'}, Kind{4202, 4202, 'rgrp'}, Kind{4203, 4206, 'etxt'},
                          Kind{4207, 4210, 'larr'}, Kind{4211, 4212, 'upan'}, Kind{4213, 4220, 'push'},
                          Kind{4221, 4222, 'stxt'}, Kind{4223, 4223, 'push'}, Kind{4224, 4224, 'stxt'},
                          Kind{4225, 4225, 'cbox'}, Kind{4226, 4229, 'etxt'}}) {
        for (SInt32 id = k.first; id <= k.last; ++id) {
            ControlKind kind{};
            ASSERT_NE(C(id), nullptr) << id;
            GetControlKind(C(id), &kind);
            EXPECT_EQ(kind.kind, k.kind) << id;
        }
    }
    // The NIB's 500 x 180 content centred in the 525 x 200 pane at (17, 10); the pane grows to the
    // controls' union, 20 pixels deeper.
    Rect bounds{};
    GetControlBounds(C(kVnEnableBox), &bounds);
    EXPECT_EQ((std::vector<int>{bounds.top, bounds.left}), (std::vector<int>{24, 37}));
    GetControlBounds(mDialog->pane, &bounds);
    EXPECT_EQ((std::vector<int>{bounds.top, bounds.left, bounds.bottom, bounds.right}),
              (std::vector<int>{24, 37, 216, 519}));
    // The page arrows sit around their picture.
    Rect picture{}, up{}, right{};
    GetControlBounds(C(kVnFrontPicture), &picture);
    GetControlBounds(C(kVnFrontUp), &up);
    GetControlBounds(C(kVnFrontUp + 3), &right);
    EXPECT_EQ(up.bottom, picture.top - 3);
    EXPECT_EQ((up.left + up.right) / 2, (picture.left + picture.right) / 2);
    EXPECT_EQ(right.left, picture.right + 2);

    std::vector<toolbox::ControlSnapshot> controls = toolbox::Snapshot(C(kVnUnitGroup));
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[1].text, "Points");
    EXPECT_EQ(controls[3].text, "Millimeters");
    EXPECT_EQ(toolbox::Snapshot(C(kVnAlignBox))[0].text, "Align front and back images");
    EXPECT_EQ(toolbox::Snapshot(C(kVnUnitsLabel))[0].text, "Units:");
    EXPECT_EQ(GetControl32BitValue(C(kVnUnitGroup)), kVantelPoints);
    EXPECT_EQ(TextOf(kVnFrontXField), "0");
    EXPECT_EQ(TextOf(kVnFrontRangeMin), "-72.00");
    EXPECT_EQ(TextOf(kVnFrontRangeMin + 3), "72.00");
    EXPECT_EQ(GetControl32BitMinimum(C(kVnFrontXArrows)), -72);
    EXPECT_EQ(GetControl32BitMaximum(C(kVnFrontXArrows + 3)), 72);
    EXPECT_TRUE(IsControlVisible(C(kVnEnableBox)));
}

TEST_F(PaneTest, EnableBoxIsHiddenWithoutTheSwitchInThePPD)
{
    PPDParts parts;
    parts.flag = false;
    Pane(parts);
    EXPECT_FALSE(IsControlVisible(C(kVnEnableBox)));
    EXPECT_TRUE(IsControlEnabled(C(kVnFrontXField)));
}

// The ranges of the arrow tests step by whole points.
PPDParts WholePoints()
{
    PPDParts parts;
    parts.increment = 100;
    return parts;
}

TEST_F(PaneTest, LittleArrowsStepAndRepeat)
{
    Pane(WholePoints());
    toolbox::ClickOptions down;
    down.part = kControlDownButtonPart;
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), " 1.00");
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows), down).ok());
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows), down).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), "-1.00");
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows + 3)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 3), " 1.00");
    // Held for a second: the press and six repeats (0.5 s, then every 0.1 s).
    ASSERT_TRUE(toolbox::Hold(C(kVnFrontXArrows + 1), 1.0).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 7.00");
    EXPECT_EQ(GetControl32BitValue(C(kVnFrontXArrows + 1)), 7);
    EXPECT_EQ(AlertCount(), 0u);
}

TEST_F(PaneTest, PageArrowsHoldRepeatsAndStopsAtTheMaximumWithoutAlert)
{
    PPDParts parts = WholePoints();
    parts.minimum = -500;
    parts.maximum = 500;
    Pane(parts);
    ASSERT_TRUE(toolbox::Hold(C(kVnFrontUp), 0.65).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 3.00");
    // Up to the limit of 5 points: the timer stops there and nothing moves afterwards.
    ASSERT_TRUE(toolbox::Hold(C(kVnFrontUp), 2.0).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 5.00");
    toolbox::RunFor(1.0);
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 5.00");
    EXPECT_EQ(AlertCount(), 0u);

    const std::pair<SInt32, SInt32> moves[] = {{kVnFrontUp + 2, kVnFrontXField}, {kVnBackUp + 1, kVnFrontXField + 3},
                                               {kVnBackUp + 3, kVnFrontXField + 2}};
    const char* expected[] = {"-1.00", "-1.00", " 1.00"};
    for (size_t i = 0; i < std::size(moves); ++i) {
        ASSERT_TRUE(toolbox::Click(C(moves[i].first)).ok());
        EXPECT_EQ(TextOf(moves[i].second), expected[i]) << moves[i].first;
    }

    // What was typed counts, as when the field is left: a number moves from itself, a text that
    // is not a number is told and moves from 0, not from the number it starts with.
    Pane(parts);
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField + 1), "3").ok());
    ASSERT_TRUE(toolbox::Click(C(kVnFrontUp)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 4.00");
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField + 1), "2").ok());
    ASSERT_TRUE(toolbox::PressKey(C(kVnFrontXField + 1), *toolbox::KeyNamed("down")).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 1.00");
    EXPECT_EQ(AlertCount(), 0u);
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField + 1), "3-2").ok());
    ASSERT_TRUE(toolbox::Click(C(kVnFrontUp)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 1.00");
    ASSERT_EQ(AlertCount(), 1u);
    EXPECT_EQ(toolbox::Alerts()[0].message, "Image Shift: Value is not a number.");
}

constexpr const char* kOutOfRange = "Image Shift: Value is out of range.";
constexpr const char* kNotANumber = "Image Shift: Value is not a number.";

TEST_F(PaneTest, LeavingAFieldClampsItsValue)
{
    struct Case
    {
        const char* typed;  // through the key filter: digits, ".", ",", "-" and backspace
        const char* shown;
        const char* alert;  // its message; null for none
        int beeps;          // keys the filter refused
    };
    // Within the range the field shows what its commit sends (a text that reads as that number
    // stays as typed). A text that is not a number whole is 0, never the number it starts with.
    for (const Case& c : {Case{"80", "72.00", kOutOfRange, 0}, Case{"-80", "-72.00", kOutOfRange, 0},
                          Case{"1-2", "0", kNotANumber, 0}, Case{"1.2.3", "0", kNotANumber, 0},
                          Case{"0.5.5", "0", kNotANumber, 0}, Case{"-", "0", kNotANumber, 0},
                          Case{".", "0", kNotANumber, 0}, Case{"--5", "0", kNotANumber, 0},
                          Case{"72.004", "72.00", nullptr, 0}, Case{"0.00", "0", nullptr, 0},
                          Case{"5", "5", nullptr, 0}, Case{"-0.333", "-0.33", nullptr, 0},
                          Case{"0.5", "0.5", nullptr, 0}, Case{"0", "0", nullptr, 0}, Case{"-3", "-3", nullptr, 0},
                          Case{".5", ".5", nullptr, 0}, Case{"5.", "5.", nullptr, 0},
                          // A comma reaches the field: "1,5" is no number, never 15.
                          Case{"1,5", "0", kNotANumber, 0}, Case{"7,5", "0", kNotANumber, 0},
                          Case{",", "0", kNotANumber, 0},
                          // The key filter refuses an exponent, a sign or a blank, each with a beep.
                          Case{"1e2", "12", nullptr, 1}, Case{"+7", "7", nullptr, 1}, Case{" 7", "7", nullptr, 1},
                          Case{"7 ", "7", nullptr, 1}, Case{"1e+2x", "12", nullptr, 3}}) {
        SCOPED_TRACE(c.typed);
        Pane();
        toolbox::ClearRecords();
        Enter(kVnFrontXField, c.typed);
        EXPECT_EQ(TextOf(kVnFrontXField), c.shown);
        EXPECT_EQ(toolbox::BeepCount(), c.beeps);
        ASSERT_EQ(AlertCount(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(toolbox::Alerts()[0].message, c.alert);
            EXPECT_EQ(toolbox::Alerts()[0].explanation, "Enter a value from -72.00 to 72.00 Points.");
            EXPECT_EQ(toolbox::Alerts()[0].type, kAlertCautionAlert);
        }
    }
    // An emptied field is 0, with no alert.
    Pane();
    toolbox::ClearRecords();
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "5").ok());
    ASSERT_TRUE(toolbox::PressKey(C(kVnFrontXField), *toolbox::KeyNamed("backspace")).ok());
    ASSERT_EQ(TextOf(kVnFrontXField), "");
    ASSERT_TRUE(toolbox::Focus(C(kVnFrontXField + 1)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), "0");
    EXPECT_EQ(AlertCount(), 0u);
    // Accepted a hair beyond the limit, the value is the limit.
    Pane();
    Enter(kVnFrontXField, "72.004");
    EXPECT_DOUBLE_EQ(mData->Stored(kFrontX), 72.0);
    mPane->CommitUserChanges();
    EXPECT_EQ(panel_test::Text(mData->OffsetText(kFrontX)), "72.00");
}

TEST_F(PaneTest, KeyFilterTakesNumbersAndMovesWithTheArrowKeys)
{
    Pane(WholePoints());
    toolbox::ClearRecords();
    // A key the filter refuses beeps.
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField + 1), "1a2").ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), "12");
    EXPECT_EQ(toolbox::BeepCount(), 1);
    ASSERT_TRUE(toolbox::PressKey(C(kVnFrontXField + 1), *toolbox::KeyNamed("up")).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 1), "13.00");
    ASSERT_TRUE(toolbox::PressKey(C(kVnFrontXField), *toolbox::KeyNamed("down")).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), "-1.00");
    EXPECT_EQ(toolbox::BeepCount(), 1);
    ASSERT_TRUE(toolbox::Type(C(kVnFrontRangeMin), "-x5").ok());
    EXPECT_EQ(TextOf(kVnFrontRangeMin), "-5");
    EXPECT_EQ(toolbox::BeepCount(), 2);
    // A range box does not move: the arrow key puts nothing in it, and no beep either.
    ASSERT_TRUE(toolbox::PressKey(C(kVnFrontRangeMin), *toolbox::KeyNamed("up")).ok());
    EXPECT_EQ(TextOf(kVnFrontRangeMin), "-5");
    EXPECT_EQ(toolbox::BeepCount(), 2);
    EXPECT_EQ(AlertCount(), 0u);
}

TEST_F(PaneTest, CaretKeysMoveTheCaretWithoutABeep)
{
    // Left and right move the caret, so a backspace deletes where it stands; only a character the
    // field refuses beeps.
    Pane();
    struct Case
    {
        SInt32 field;
        std::vector<const char*> keys;
        const char* shown;
        int beeps;
    };
    for (const Case& c : {Case{kVnFrontXField, {"left", "backspace"}, "2", 0},
                          Case{kVnFrontXField + 3, {"left", "left", "right", "backspace"}, "2", 0},
                          Case{kVnFrontXField + 2, {"left", "left", "x", "."}, ".12", 1},
                          Case{kVnFrontRangeMin + 1, {"left", "backspace"}, "2", 0}}) {
        SCOPED_TRACE(c.field);
        toolbox::ClearRecords();
        ASSERT_TRUE(toolbox::Type(C(c.field), "12").ok());
        for (const char* key : c.keys) ASSERT_TRUE(toolbox::PressKey(C(c.field), *toolbox::KeyNamed(key)).ok());
        EXPECT_EQ(TextOf(c.field), c.shown);
        EXPECT_EQ(toolbox::BeepCount(), c.beeps);
    }
    EXPECT_EQ(AlertCount(), 0u);
}

TEST_F(PaneTest, PasteTakesShortNumbersWithinTheRange)
{
    Pane();
    struct Case
    {
        SInt32 field;
        std::string pasted;
        const char* shown;
        const char* alert;  // its message; null for none
    };
    // A scrap that is no number is told so, whatever its length; a number longer than 29 bytes
    // is more than a field takes.
    const Case cases[] = {
        {kVnFrontXField, "12", "12", nullptr},
        {kVnFrontXField, "123456789012345678901234567890", "12", kOutOfRange},
        {kVnFrontXField, "abc", "12", kNotANumber},
        {kVnFrontXField, "1e1", "12", kNotANumber},
        {kVnFrontXField, "+3", "12", kNotANumber},
        {kVnFrontXField, " 5", "12", kNotANumber},
        {kVnFrontXField, "", "12", kNotANumber},
        {kVnFrontXField, std::string(30, 'x'), "12", kNotANumber},
        {kVnFrontXField, "1,5,1,5,1,5,1,5,1,5,1,5,1,5,1,5", "12", kNotANumber},
        {kVnFrontXField, "1,5", "12", kNotANumber},
        {kVnFrontXField, "0.5.5", "12", kNotANumber},
        {kVnFrontXField + 2, "100", "0", kOutOfRange},
        {kVnFrontRangeMin + 2, "-50", "-50", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        toolbox::ClearRecords();
        ASSERT_TRUE(toolbox::Paste(C(c.field), c.pasted).ok());
        EXPECT_EQ(TextOf(c.field), c.shown);
        ASSERT_EQ(AlertCount(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(toolbox::Alerts()[0].message, c.alert);
        }
    }
}

TEST_F(PaneTest, AlignedBackPageMirrorsTheFront)
{
    Pane(WholePoints());
    ASSERT_TRUE(toolbox::Click(C(kVnAlignBox)).ok());
    EXPECT_TRUE(mData->Align());
    EXPECT_FALSE(IsControlEnabled(C(kVnFrontXField + 2)));
    EXPECT_FALSE(IsControlEnabled(C(kVnBackUp)));
    EXPECT_TRUE(IsControlEnabled(C(kVnFrontXField)));

    Enter(kVnFrontXField, "9");
    EXPECT_EQ(TextOf(kVnFrontXField + 2), "-9");
    ASSERT_TRUE(toolbox::Click(C(kVnFrontUp + 3)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), "10.00");
    EXPECT_EQ(TextOf(kVnFrontXField + 2), "-10.00");
    Enter(kVnFrontXField + 1, "5", kVnFrontXField);
    EXPECT_EQ(TextOf(kVnFrontXField + 3), "5");
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows + 1)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 3), " 6.00");
}

TEST_F(PaneTest, AFieldLeftWithABrokenNumberLeavesItsPartnerUnset)
{
    // Aligned from the tickets (no alignment run on the values), front X loses its text to "0"
    // before it has a value; back X, its mirror, must not take the unset value's negation as its
    // own.
    Pane(WholePoints());
    mData->SetAlign(true);
    mPane->ResetUIFromCurrentData();
    Enter(kVnFrontXField, "1-2");
    EXPECT_EQ(TextOf(kVnFrontXField + 2), "0");
    ASSERT_EQ(AlertCount(), 1u);
    ASSERT_TRUE(toolbox::Click(C(kVnAlignBox)).ok());
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows + 2)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField + 2), " 1.00");
    EXPECT_EQ(AlertCount(), 1u);
}

TEST_F(PaneTest, TurningAlignOnCopiesTheSideThatIsSet)
{
    Pane();
    Enter(kVnFrontXField + 2, "3");
    Enter(kVnFrontXField + 1, "5");
    ASSERT_TRUE(toolbox::Click(C(kVnAlignBox)).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), "-3.00");
    EXPECT_EQ(TextOf(kVnFrontXField + 3), " 5.00");
}

TEST_F(PaneTest, UnitSwitchConvertsTheShownValues)
{
    Pane();
    Enter(kVnFrontXField, "72");
    Enter(kVnFrontXField + 1, "10", kVnFrontXField + 2);
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelMM).ok());
    EXPECT_EQ(mData->Units(), kVantelMM);
    EXPECT_EQ(TextOf(kVnFrontXField), "25.40");
    EXPECT_EQ(TextOf(kVnFrontXField + 1), " 3.53");
    EXPECT_EQ(TextOf(kVnFrontXField + 2), "0");
    EXPECT_EQ(TextOf(kVnFrontRangeMin), "-25.40");
    EXPECT_EQ(TextOf(kVnFrontRangeMin + 3), "25.40");
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelInches).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), " 1.00");
    EXPECT_EQ(TextOf(kVnFrontRangeMin + 1), " 1.00");
    // Back to points: the full-precision values and the ranges exactly.
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelPoints).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), "72.00");
    EXPECT_EQ(TextOf(kVnFrontXField + 1), "10.00");
    EXPECT_EQ(TextOf(kVnFrontRangeMin), "-72.00");
    EXPECT_EQ(TextOf(kVnFrontRangeMin + 1), "72.00");
    EXPECT_EQ(AlertCount(), 0u);

    mPane->CommitUserChanges();
    EXPECT_EQ(mData->GetOneOffsetInPoints(kFrontX), 7200);
    EXPECT_EQ(mData->GetOneOffsetInPoints(kFrontY), 1000);

    // A number typed since the field was left is what converts, not the one left before it.
    Pane();
    Enter(kVnFrontXField, "5");
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "7").ok());
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelInches).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), " 0.10");
    mPane->CommitUserChanges();
    EXPECT_EQ(mData->SentOffset(kFrontX, mData->OffsetText(kFrontX)), 720);
}

TEST_F(PaneTest, DefaultsTurnAlignOffAndRestoreThePPDsUnit)
{
    PPDParts parts;
    parts.defaultUnit = "MM";
    Pane(parts);
    ASSERT_TRUE(toolbox::Click(C(kVnAlignBox)).ok());
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelPoints).ok());
    Enter(kVnFrontXField, "20");
    ASSERT_TRUE(toolbox::Click(C(kVnDefaults)).ok());
    EXPECT_FALSE(mData->Align());
    EXPECT_EQ(GetControl32BitValue(C(kVnAlignBox)), 0);
    EXPECT_EQ(mData->Units(), kVantelMM);
    EXPECT_EQ(GetControl32BitValue(C(kVnUnitGroup)), kVantelMM);
    EXPECT_EQ(TextOf(kVnFrontXField), " 0.00");
    EXPECT_EQ(TextOf(kVnFrontRangeMin), "-25.40");
    EXPECT_EQ(TextOf(kVnFrontRangeMin + 3), "25.40");
    EXPECT_TRUE(IsControlEnabled(C(kVnFrontXField + 2)));
}

TEST_F(PaneTest, EnableBoxSwitchesTheWholePane)
{
    Pane();
    ASSERT_TRUE(toolbox::Click(C(kVnAlignBox)).ok());
    ASSERT_TRUE(toolbox::Click(C(kVnEnableBox)).ok());
    EXPECT_FALSE(mData->Enabled());
    for (SInt32 id : {kVnAlignBox, kVnUnitGroup, kVnDefaults, kVnFrontXField, kVnFrontUp, kVnFrontXField + 2})
        EXPECT_FALSE(IsControlEnabled(C(id))) << id;
    ASSERT_TRUE(toolbox::Click(C(kVnEnableBox)).ok());
    EXPECT_TRUE(IsControlEnabled(C(kVnFrontXField)));
    EXPECT_TRUE(IsControlEnabled(C(kVnDefaults)));
    EXPECT_FALSE(IsControlEnabled(C(kVnFrontXField + 2)));
}

OSStatus CountHit(EventHandlerCallRef, EventRef, void* count)
{
    ++*static_cast<int*>(count);
    return eventNotHandledErr;
}

TEST_F(PaneTest, PrintIsHeldBackWhileAFieldIsOutOfRange)
{
    Pane();
    int hits = 0;
    EventTypeSpec hit{kEventClassControl, kEventControlHit};
    InstallControlEventHandler(mDialog->print, CountHit, 1, &hit, &hits, nullptr);
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "80").ok());
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(TextOf(kVnFrontXField), "72.00");
    EXPECT_EQ(AlertCount(), 1u);
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(hits, 1);
}

TEST_F(PaneTest, CommitTakesTheControlsIntoTheData)
{
    Pane();
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "10.5").ok());
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField + 3), "-3").ok());
    ASSERT_TRUE(toolbox::Click(C(kVnAlignBox)).ok());
    ASSERT_TRUE(toolbox::Click(C(kVnEnableBox)).ok());
    mPane->CommitUserChanges();
    EXPECT_EQ(panel_test::Text(mData->OffsetText(kFrontX)), "10.50");
    EXPECT_EQ(panel_test::Text(mData->OffsetText(kBackY)), "-3.00");
    EXPECT_TRUE(mData->Align());
    EXPECT_FALSE(mData->Enabled());
}

TEST_F(PaneTest, HiddenPaneLeavesTheFieldsAlone)
{
    Pane();
    mPane->Hide();
    mPane->Show();
    mPane->Hide();
    Enter(kVnFrontXField, "80");
    EXPECT_EQ(TextOf(kVnFrontXField), "80");
    EXPECT_EQ(AlertCount(), 0u);
    mPane->Show();
    mPane->Show();
    Enter(kVnFrontXField, "80");
    EXPECT_EQ(TextOf(kVnFrontXField), "72.00");
    EXPECT_EQ(AlertCount(), 1u);
}

TEST_F(PaneTest, ControlsOutliveThePaneWithoutItsCallbacks)
{
    Pane();
    mPane.reset();
    for (SInt32 id = kVnFirstID; id <= kVnLastID; ++id) {
        ControlRef control = C(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(GetControlReference(control), 0) << id;
        EXPECT_EQ(GetControlAction(control), nullptr) << id;
    }
    // Typing, clicks and a hold in the dialog's pane reach nothing of the pane that went.
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "1x2").ok());
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows)).ok());
    ASSERT_TRUE(toolbox::Hold(C(kVnFrontUp), 1.0).ok());
    EXPECT_EQ(TextOf(kVnFrontXField), "1x2");
    EXPECT_EQ(AlertCount(), 0u);
}

TEST_F(PaneTest, DetachedPaneIgnoresTheUser)
{
    Pane();
    mPane->ResetUI(nullptr);
    mData.reset();
    Enter(kVnFrontXField, "80");
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows)).ok());
    ASSERT_TRUE(toolbox::Hold(C(kVnFrontUp), 1.0).ok());
    ASSERT_TRUE(toolbox::Click(C(kVnDefaults)).ok());
    ASSERT_TRUE(toolbox::Paste(C(kVnFrontXField), "5").ok());
    mPane->CommitUserChanges();
    EXPECT_TRUE(mPane->ValidateUISettings());
    EXPECT_EQ(AlertCount(), 0u);
}

}  // namespace
