// A session of the Expert Color window in PPD mode: OK, Cancel and Defaults, the Custom RGB sheet
// through the modal driver, the media-defined-profile group, the arrows (their pens from the
// recorded drawing, their fitted and joined bounds), the error alert, the window's object after
// its window is gone, and two windows at once.
#include "ExpertColorSupport.h"
#include "TinctorErrors.h"
#include "TinctorKeywords.h"
#include "TinctorTestSupport.h"
#include "UI_CustomRGBDialog.h"

#include "CFText.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using tinctor_test::ExpertControls;
using tinctor_test::FeatureOptions;
using Strings = std::vector<std::string>;
using tinctor_test::kOffPath;
using tinctor_test::kOnPath;
using tinctor_test::Title;

// Returns an all-zero Rect when the control is null, so a missing control yields empty bounds
// instead of a failed toolbox call.
Rect Bounds(ControlRef control)
{
    Rect r{};
    if (control) GetControlBounds(control, &r);
    return r;
}

// Formats a Rect as "top,left,bottom,right" so the EXPECT_EQ checks below compare and print bounds
// as one readable string.
std::string Text(const Rect& r)
{
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

// Adds session helpers on top of the shared Expert Color fixture; Open, Make, Item, Selected and
// the other helpers come from that fixture.
class ExpertColorSessionTest : public tinctor_test::ExpertColorTest
{
protected:
    // Maps each keyword index from 1 to kLastExpertKeywordIndex to its item's enabled mark,
    // skipping indices with no item, so two snapshots can be compared in one expectation.
    std::map<int, bool> AllEnabled() const
    {
        std::map<int, bool> all;
        for (int k = 1; k <= kLastExpertKeywordIndex; ++k)
            if (Item(k)) all[k] = Item(k)->isEnabled();
        return all;
    }
    // Clicks the Custom button; the sheet's loop gets one step: act on the sheet, then answer.
    void ClickCustom(const std::function<void(WindowRef sheet)>& act, toolbox::AlertAnswer answer)
    {
        // The driver may be called on more than one modal step; this flag makes it act on the
        // sheet once only.
        bool answered = false;
        toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext& modal) {
            // Steps with no modal window, and any step after the answer, are passed over by
            // returning false.
            if (answered || !modal.window) return false;
            act(modal.window);
            answered = true;
            // The driver reports whether the alert answer went through.
            return toolbox::AnswerAlert(answer).ok();
        });
        // Clicking Custom runs the sheet's modal loop, and the driver above is called from inside
        // that loop.
        ASSERT_TRUE(toolbox::Click(W('cust', 0)).ok());
        // Stays false if the sheet never came up, which catches a Custom click that shows nothing.
        EXPECT_TRUE(answered);
    }
    // Finds a sheet control by its 'RGBs' signature and id, and gives nullptr on any lookup error.
    static ControlRef InSheet(WindowRef sheet, int id)
    {
        ControlRef control = nullptr;
        const ControlID controlID{'RGBs', id};
        return GetControlByID(sheet, &controlID, &control) == noErr ? control : nullptr;
    }
};

TEST_F(ExpertColorSessionTest, OKKeepsTheChoicesAndDestroysTheWindow)
{
    // Open builds and shows the window, then returns the panel object, which outlives its window.
    UI_ExpertColor& expert = Open();
    ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "Euroscale"));
    ASSERT_TRUE(ChooseOption(kQvBlkOvpCtrlIndex, "TEXTONLY"));
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "OTHER"));
    // Captures the choices just before OK, so the check after it shows that OK writes nothing
    // back.
    const auto selected = AllSelected();
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    // OK disposes of the window, but the object stays and only reports itself as not valid.
    EXPECT_EQ(expert.window(), nullptr);
    EXPECT_FALSE(expert.isValid());
    EXPECT_EQ(AllSelected(), selected);
    EXPECT_EQ(Selected(kQvSimulationIndex), "Euroscale");
    // The gamma item stays enabled after OK because the RGB source was left at OTHER.
    EXPECT_TRUE(Item(kQvRGBOtherGammaIndex)->isEnabled()) << "the custom source stays in use";
    // The next show builds the window again and shows what was kept.
    expert.show();
    ASSERT_NE(expert.window(), nullptr);
    // The popup's value is 4, Euroscale's position in the simulation menu; SWOP is 3, as the
    // Defaults test shows.
    EXPECT_EQ(toolbox::Snapshot(Feature(kQvSimulationIndex)).front().value, 4);
    // The Custom button is shown on reopen because OTHER was kept.
    EXPECT_TRUE(Visible(W('cust', 0)));
}

TEST_F(ExpertColorSessionTest, CancelPutsBackItemsMarksAndTheModelsPopups)
{
    // As if the window had never been opened: also what its binding at open decided.
    UI_ExpertColor& expert = Make();
    // Both snapshots are taken before show, so Cancel must also undo what the binding at open
    // changed.
    const auto selected = AllSelected();
    const auto enabled = AllEnabled();
    expert.show();
    // This guards the test's premise: if opening changed no enabled marks, the later check would
    // prove nothing.
    ASSERT_NE(AllEnabled(), enabled) << "the rules ran at open";
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "OTHER"));
    ASSERT_TRUE(ChooseOption(kQvRGBOtherGammaIndex, "G18"));
    ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "MATCHCOPY"));
    ASSERT_TRUE(ChooseOption(kQvBlkOvpCtrlIndex, "TEXTGRAPHICS"));
    ASSERT_TRUE(ChooseOption(kQvPureBlackIndex, "BLACKRICHON"));
    ASSERT_NE(AllSelected(), selected);
    // The model's popup has already moved away from the value Cancel must restore.
    ASSERT_EQ(ModelSelected("*QvBlkOvpCtrl"), "OFF");
    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    EXPECT_EQ(expert.window(), nullptr);
    EXPECT_EQ(AllSelected(), selected);
    EXPECT_EQ(AllEnabled(), enabled) << "the marks that decide what is written";
    EXPECT_EQ(ModelSelected("*QvBlkOvpCtrl"), "QvBlkOvpCtrlDEF");
    // Cancel restores the state without a beep.
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(ExpertColorSessionTest, DefaultsResetEveryFeatureAndKeepTheWindowOpen)
{
    UI_ExpertColor& expert = Open();
    // The fixture opens on the defaults, so this snapshot is what Defaults must give back.
    const auto defaults = AllSelected();
    ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "NONE"));
    ASSERT_TRUE(ChooseOption(kQvSpotColorsIndex, "OFF"));
    // Radio 3 of the media group is "Use Output Profile", which lets the output profile popup take
    // Glossy.
    ASSERT_TRUE(toolbox::Choose(W('mdpr', 100), 3).ok());
    ASSERT_TRUE(ChooseOption(kQvOutProfileIndex, "Glossy"));
    ASSERT_TRUE(toolbox::Click(W('defs', 0)).ok());
    EXPECT_EQ(AllSelected(), defaults);
    ASSERT_NE(expert.window(), nullptr);
    EXPECT_TRUE(IsWindowVisible(expert.window()));
    EXPECT_EQ(toolbox::Snapshot(Feature(kQvSimulationIndex)).front().value, 3) << "SWOP shown";
    EXPECT_EQ(EnabledItems(Feature(kQvSimSpeedIndex)).size(), 3u) << "the speed is free again";
    // Radio 1 selects the media-defined profile again, so the output popup is disabled, as checked
    // on the next line.
    EXPECT_EQ(GetControl32BitValue(W('mdpr', 100)), 1) << "the media's profile again";
    EXPECT_FALSE(Enabled(Feature(kQvOutProfileIndex)));
    // The path flags follow the items, so spot colours count as on once Defaults has run.
    EXPECT_TRUE(mExpert->pathFlags().spotColorsOn);
    // Cancel after Defaults still goes back to what the window opened with.
    ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "Euroscale"));
    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    EXPECT_EQ(AllSelected(), defaults);
}

// One rule for every feature: Cancel puts back what the window opened with, Defaults gives every
// feature its default. The window opens on choices other than the defaults (made and kept with OK
// first), then the feature is changed.
TEST_F(ExpertColorSessionTest, CancelAndDefaultsTreatEveryFeatureAlike)
{
    // Each case has a name, the choices kept with OK before the real open, and the change made
    // afterwards. kMediaGroup picks a radio of the media group.
    const KeptThenChanged cases[] = {
        {"RGBSource", {{kQvRGBOverrideIndex, "NONE"}}, {{kQvRGBOverrideIndex, "OTHER"}}},
        {"RenderingStyle",
         {{kQvColorRendDictIndex, "Presentation"}},
         {{kQvColorRendDictIndex, "Photographic"}}},
        {"CMYKSimulation", {{kQvSimulationIndex, "Euroscale"}}, {{kQvSimulationIndex, "MATCHCOPY"}}},
        {"OutputProfile",
         {{kMediaGroup, "3"}, {kQvOutProfileIndex, "Coated"}},
         {{kQvOutProfileIndex, "Glossy"}}},
        {"MediaProfile", {}, {{kMediaGroup, "2"}}},
        {"RGBSeparation", {{kQvRGBSepIndex, "SEPSIM"}}, {{kQvRGBSepIndex, "SEPOUT"}}},
        {"SimulationMethod", {{kQvSimSpeedIndex, "FullSource"}}, {{kQvSimSpeedIndex, "Quick"}}},
        {"SpotColours", {{kQvSpotColorsIndex, "OFF"}}, {{kQvSpotColorsIndex, "ON"}}},
        {"PureBlack", {{kQvPureBlackIndex, "BLACKNORMAL"}}, {{kQvPureBlackIndex, "OFF"}}},
        {"OverprintStyle", {{kQvBlkOverprintIndex, "ON"}, {kQvBlkOvpStyleIndex, "TextGraphics"}},
         {{kQvBlkOvpStyleIndex, "Text"}}},
        {"BlackOverprint", {{kQvBlkOverprintIndex, "ON"}}, {{kQvBlkOverprintIndex, "OFF"}}},
        {"PaperSimulation", {{kQvPaperSimIndex, "OFF"}}, {{kQvPaperSimIndex, "ON"}}},
        {"OverprintControl", {{kQvBlkOvpCtrlIndex, "TEXTONLY"}}, {{kQvBlkOvpCtrlIndex, "TEXTGRAPHICS"}}},
        {"CustomGamma", {{kQvRGBOverrideIndex, "OTHER"}, {kQvRGBOtherGammaIndex, "G18"}},
         {{kQvRGBOtherGammaIndex, "G22"}}},
        {"BlackOnlyRGBGray", {{kQvKOnlyGrayRGBIndex, "Auto"}}, {{kQvKOnlyGrayRGBIndex, "OFF"}}},
        {"BlackOnlyCMYKGray", {{kQvKOnlyGrayCMYKIndex, "ON"}}, {{kQvKOnlyGrayCMYKIndex, "OFF"}}},
    };
    // Each case runs twice, once ending in Cancel and once in Defaults followed by OK.
    for (const auto& c : cases) {
        for (bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (cancel ? " Cancel" : " Defaults"));
            // Each leg opens afresh and takes the defaults from that open.
            UI_ExpertColor& expert = Open();
            const auto defaults = AllSelected();
            for (const auto& [k, option] : c.kept)
                ASSERT_TRUE(Pick(k, option));
            // OK commits the kept choices, so the next show opens on a non-default state.
            ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
            expert.show();
            const auto opened = AllSelected();
            for (const auto& [k, option] : c.changed)
                ASSERT_TRUE(Pick(k, option));
            // Makes sure the change really differs from the opened state; otherwise the final
            // check would pass trivially.
            ASSERT_NE(AllSelected(), opened);
            // On the Defaults leg, Defaults runs and OK then commits the result, so the outcome
            // must equal the defaults.
            if (!cancel) {
                ASSERT_TRUE(toolbox::Click(W('defs', 0)).ok());
            }
            ASSERT_TRUE(toolbox::Click(W(cancel ? 'canc' : 'ok  ', 0)).ok());
            EXPECT_EQ(AllSelected(), cancel ? opened : defaults);
            // After either ending, reopened controls must match their items' values.
            ExpectReopenedControlsShowTheirChoices();
        }
    }
}

TEST_F(ExpertColorSessionTest, TheCustomSheetKeepsItsPicksOnOKAndPutsThemBackOnCancel)
{
    Open();
    // OTHER must be the RGB source before the Custom sheet is usable.
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "OTHER"));
    ClickCustom(
        [](WindowRef sheet) {
            EXPECT_EQ(toolbox::DumpWindow(sheet).title, "Custom RGB Source");
            EXPECT_TRUE(IsControlVisible(InSheet(sheet, 202))) << "the white point is offered";
            EXPECT_TRUE(toolbox::Choose(InSheet(sheet, 201), 1).ok()) << "G18";
            EXPECT_TRUE(toolbox::Choose(InSheet(sheet, 202), 1).ok()) << "D50";
        },
        toolbox::AlertAnswer::OK);
    // The sheet's object outlives the sheet itself and keeps its result: 1 after OK, 0 after
    // Cancel.
    ASSERT_NE(mExpert->customRGBDialog(), nullptr);
    EXPECT_EQ(mExpert->customRGBDialog()->result(), 1);
    EXPECT_EQ(Selected(kQvRGBOtherGammaIndex), "G18");
    EXPECT_EQ(Selected(kQvRGBOtherWtPtIndex), "D50");
    // The window's gamma popup shows item 1 as well, so the sheet's choice reaches both the item
    // and the window.
    EXPECT_EQ(toolbox::Snapshot(Feature(kQvRGBOtherGammaIndex)).front().value, 1) << "the window shows it too";

    // Picks gamma item 2 this time, then cancels the sheet.
    ClickCustom([](WindowRef sheet) { EXPECT_TRUE(toolbox::Choose(InSheet(sheet, 201), 2).ok()); },
                toolbox::AlertAnswer::Cancel);
    EXPECT_EQ(mExpert->customRGBDialog()->result(), 0);
    // Cancelling the sheet restores G18, the value the sheet opened with, rather than the value
    // the window opened with.
    EXPECT_EQ(Selected(kQvRGBOtherGammaIndex), "G18") << "back to the value the sheet was shown with";
    EXPECT_EQ(toolbox::Snapshot(Feature(kQvRGBOtherGammaIndex)).front().value, 1);

    // The window's Cancel puts back what the sheet changed since the window opened.
    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    EXPECT_EQ(Selected(kQvRGBOtherGammaIndex), "G22");
    EXPECT_EQ(Selected(kQvRGBOtherWtPtIndex), "D65");
    EXPECT_EQ(mExpert->customRGBDialog(), nullptr) << "the sheet goes with its window";
    EXPECT_TRUE(toolbox::Failures().empty());
}

TEST_F(ExpertColorSessionTest, WithoutAWhitePointTheSheetOffersTheGammaOnly)
{
    // An empty option list leaves the white point out of the PPD.
    Open(ExpertControls({{"*QvRGBOtherWtPt", {}}}));
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "OTHER"));
    ClickCustom(
        [](WindowRef sheet) {
            // Controls 102 and 202 stay hidden while the gamma popup 201 is shown.
            EXPECT_FALSE(IsControlVisible(InSheet(sheet, 102)));
            EXPECT_FALSE(IsControlVisible(InSheet(sheet, 202)));
            EXPECT_TRUE(IsControlVisible(InSheet(sheet, 201)));
            EXPECT_TRUE(toolbox::Choose(InSheet(sheet, 201), 1).ok());
        },
        toolbox::AlertAnswer::OK);
    EXPECT_EQ(Selected(kQvRGBOtherGammaIndex), "G18");
    // With no white point feature, the sheet holds no white point item.
    EXPECT_EQ(mExpert->customRGBDialog()->whitePointItem(), nullptr);
}

// ---- Media-defined profiles -----------------------------------------------------------------------

TEST_F(ExpertColorSessionTest, TheMediaGroupNeedsBothSpecialOptionsAsTheFirstTwo)
{
    // Each case gives the output profile options, whether the media group should show, and the
    // expected radio titles in order.
    const struct
    {
        const char* name;
        Strings options;
        bool shown;
        Strings radios;
    } cases[] = {
        {"MediaFirst", {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain", "Coated"}, true,
         {"Use Media Defined Profile", "Use Server's Default", "Use Output Profile"}},
        {"ServerDefaultFirst", {"QvOutProfileDEF", "DEFAULT_MEDIA", "Plain", "Coated"}, true,
         {"Use Server's Default", "Use Media Defined Profile", "Use Output Profile"}},
        {"NotTheFirstTwo", {"DEFAULT_MEDIA", "Plain", "QvOutProfileDEF"}, false, {}},
        {"OnlyOne", {"DEFAULT_MEDIA", "Plain", "Coated"}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain is the default in every case, so Plain is selected when the window opens.
        Open(ExpertControls({{"*QvOutProfile", {c.options, "Plain"}}}));
        ControlRef group = W('mdpr', 100);
        EXPECT_EQ(Visible(group), c.shown);
        const auto menu = toolbox::Snapshot(Feature(kQvOutProfileIndex)).front().menu;
        // When the group shows, DEFAULT_MEDIA and QvOutProfileDEF leave the popup; for example, 4
        // options give a menu of 2.
        EXPECT_EQ(menu.size(), c.options.size() - (c.shown ? 2 : 0)) << "the two special options leave the menu";
        if (c.shown) {
            Strings radios;
            // Reads the titles of the group's three sub-controls. The first two radios follow the
            // order of the two special options in the PPD.
            for (UInt16 i = 1; i <= 3; ++i) {
                ControlRef radio = nullptr;
                GetIndexedSubControl(group, i, &radio);
                radios.push_back(Title(radio));
            }
            EXPECT_EQ(radios, c.radios);
            // Plain is neither special option, so the third radio, "Use Output Profile", is
            // selected.
            EXPECT_EQ(GetControl32BitValue(group), 3) << "Plain is an output profile";
            EXPECT_EQ(toolbox::Snapshot(Feature(kQvOutProfileIndex)).front().value, 1) << "Plain, 3 - 2";
            // The title sits above the group.
            EXPECT_EQ(Bounds(W(kExpertSignature, 104)).top, Bounds(group).top - 18);
            EXPECT_EQ(Bounds(W(kExpertSignature, 104)).left, Bounds(group).left);
        }
        // Cancel closes this window before the next case opens its own.
        ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    }
}

TEST_F(ExpertColorSessionTest, TheMediaGroupAndTheReducedMenuWriteTheOutputProfile)
{
    UI_ExpertColor& expert = Make();
    // Option 5 is set before show, and the window shows it as radio 3 with item 3 of the reduced
    // menu, because 5 - 2 = 3.
    Item(kQvOutProfileIndex)->setValue(5);
    expert.show();
    ControlRef group = W('mdpr', 100);
    ControlRef popup = Feature(kQvOutProfileIndex);
    EXPECT_EQ(GetControl32BitValue(group), 3);
    EXPECT_EQ(GetControl32BitValue(popup), 3) << "Glossy in the reduced menu";
    EXPECT_TRUE(Enabled(popup));

    const struct
    {
        UInt16 radio;
        std::string selected;
        bool popupEnabled;
    } steps[] = {{1, "DEFAULT_MEDIA", false}, {2, "QvOutProfileDEF", false}, {3, "Glossy", true}};
    for (const auto& step : steps) {
        ASSERT_TRUE(toolbox::Choose(group, step.radio).ok()) << step.radio;
        EXPECT_EQ(Selected(kQvOutProfileIndex), step.selected) << step.radio;
        EXPECT_EQ(Enabled(popup), step.popupEnabled) << step.radio;
    }
    // Menu item 1 maps to option 3 because the two special options are dropped from the front.
    ASSERT_TRUE(toolbox::Choose(popup, 1).ok());
    EXPECT_EQ(Selected(kQvOutProfileIndex), "Plain") << "menu item 1 is option 3";
    // OK keeps the choice made through the reduced menu.
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    EXPECT_EQ(Selected(kQvOutProfileIndex), "Plain");
}

// ---- Paper simulation ------------------------------------------------------------------------------

TEST_F(ExpertColorSessionTest, AnAbsolutePaperSimulationOfTwoOptionsTakesTheAlternativeControl)
{
    // Only the two-option list that contains ABSOLUTE should swap the control.
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        bool swapped;
    } cases[] = {{"TwoWithAbsolute", {"OFF", "ABSOLUTE"}, true},
                 {"ThreeWithAbsolute", {"OFF", "ON", "ABSOLUTE"}, false},
                 {"TwoWithout", {"OFF", "ON"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens with OFF, so choosing the last option below is a real change.
        Open(ExpertControls({{"*QvPaperSim", {c.options, "OFF"}}}));
        // The 'bye1' control exists only when the swap happened; the control with id 2111 is
        // hidden in every case.
        ControlRef retired = W('bye1', 0);
        ControlRef alternative = W(kExpertSignature, 2111);
        ControlRef control = Feature(kQvPaperSimIndex);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(retired != nullptr, c.swapped);
        EXPECT_EQ(Visible(alternative), false);
        EXPECT_TRUE(Visible(control));
        EXPECT_TRUE(Enabled(control));
        if (c.swapped) {
            EXPECT_FALSE(Visible(retired));
            EXPECT_FALSE(Enabled(retired));
            // Bound like the control it replaces: its choices reach the item.
            EXPECT_EQ(GetControlReference(control), reinterpret_cast<SRefCon>(Item(kQvPaperSimIndex)));
            EXPECT_EQ(toolbox::Snapshot(control).front().menu.size(), 2u);
        }
        // Choosing the last option, ABSOLUTE or ON, must reach the item whichever control is in
        // use.
        ASSERT_TRUE(ChooseOption(kQvPaperSimIndex, c.options.back()));
        EXPECT_EQ(Selected(kQvPaperSimIndex), c.options.back());
        // OK closes the window before the next case opens its own.
        ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    }
    // Without the feature in the PPD its title and control stay hidden and disabled.
    Open(ExpertControls({{"*QvPaperSim", {}}}));
    // 111 is the feature's title and 211 its control.
    for (ControlRef control : {W(kExpertSignature, 111), W(kExpertSignature, 211)}) {
        EXPECT_FALSE(Visible(control));
        EXPECT_FALSE(Enabled(control));
    }
    EXPECT_FALSE(Visible(W(kExpertSignature, 2111)));
}

// ---- Arrows --------------------------------------------------------------------------------------

TEST_F(ExpertColorSessionTest, ArrowsTakeTheHighlightPenOnThePathInUse)
{
    Open();
    struct Step
    {
        const char* name;
        int k;
        std::string option;
        // Maps each arrow id to the pen expected after the step; arrows left out are not checked.
        std::map<short, SInt16> pens;
    };
    // Steps run in order on one window, so state carries over; OverprintOn still expects arrow 17
    // on the path.
    const Step steps[] = {
        {"SimulationSeparation", kQvRGBSepIndex, "SEPSIM", {{9, kOnPath}, {10, kOnPath}, {3, kOffPath}, {4, kOffPath}}},
        {"OutputSeparation", kQvRGBSepIndex, "SEPOUT", {{9, kOffPath}, {3, kOnPath}, {4, kOnPath}, {1, kOnPath}}},
        {"SpotColoursOff", kQvSpotColorsIndex, "OFF", {{16, kOffPath}}},
        {"SpotColoursOn", kQvSpotColorsIndex, "ON", {{15, kOnPath}, {16, kOnPath}}},
        {"OverprintOff", kQvBlkOvpCtrlIndex, "OFF", {{17, kOnPath}, {19, kOnPath}, {18, kOffPath}, {20, kOffPath}}},
        {"OverprintOn", kQvBlkOvpCtrlIndex, "TEXTONLY", {{18, kOnPath}, {20, kOnPath}, {17, kOnPath}}},
        {"SourceNone", kQvRGBOverrideIndex, "NONE", {{5, kOnPath}, {6, kOnPath}, {7, kOnPath}}},
        {"SourceOther", kQvRGBOverrideIndex, "OTHER", {{5, 0}, {6, 0}, {7, 0}}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(ChooseOption(step.k, step.option)) << step.name;
        for (const auto& [arrow, pen] : step.pens)
            EXPECT_EQ(PenOf(arrow), pen) << step.name << ": arrow " << arrow;
    }
    // The labels of the sources left out are drawn only for "NONE".
    EXPECT_TRUE(DrawnBy(101).empty() || DrawnBy(101) == Strings{"eraseRect"});
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "NONE"));
    // Under NONE, labels 101 and 102 draw their text through themeTextBox.
    EXPECT_EQ(DrawnBy(101), (Strings{"themeTextBox EPS"}));
    EXPECT_EQ(DrawnBy(102), (Strings{"themeTextBox Other formats"}));
}

TEST_F(ExpertColorSessionTest, SpotColoursTurnTheirArrowIntoAStraightOne)
{
    Open();
    // Arrow 15 is measured twice, with spot colours off and on.
    ControlRef arrow = W('Line', 15);
    ASSERT_TRUE(ChooseOption(kQvSpotColorsIndex, "OFF"));
    const Rect elbow = Bounds(arrow);
    // The elbow arrow must be taller than the straight band, or the comparison below proves
    // nothing.
    ASSERT_GT(elbow.bottom - elbow.top, 15);
    ASSERT_TRUE(ChooseOption(kQvSpotColorsIndex, "ON"));
    const Rect straight = Bounds(arrow);
    // The straight arrow keeps the bottom, left and right edges and becomes 15 tall; an elbow
    // spanning 100 to 160 becomes 145 to 160.
    EXPECT_EQ(Text(straight), Text(Rect{SInt16(elbow.bottom - 15), elbow.left, elbow.bottom, elbow.right}));
}

TEST_F(ExpertColorSessionTest, JoinedArrowsSpanBothInACentredBand)
{
    UI_ExpertColor& expert = Open();
    const struct
    {
        // The ids of the two arrows, whether the joined arrow has a head, and whether it runs
        // horizontally.
        short first, second;
        bool head, horizontal;
    } cases[] = {{23, 4, true, false}, {22, 8, false, false}, {12, 13, true, true}};
    for (const auto& c : cases) {
        // Both arrows are fitted first, so the expected union is built from the bounds
        // joinDialogArrows will see.
        expert.setControlRect(c.first, false);
        expert.setControlRect(c.second, false);
        const Rect a = Bounds(W('Line', c.first)), b = Bounds(W('Line', c.second));
        // The union of the two arrows' bounds.
        Rect joined{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                    std::max(a.right, b.right)};
        // The band is 15 pixels wide with a head and 5 without.
        const int band = c.head ? 15 : 5;
        if (c.horizontal) {
            // Centres the band across the union; for top 100 and bottom 140 with band 15, top =
            // 100 + (40 - 15) / 2 = 112 and bottom = 127.
            joined.top = SInt16(joined.top + (joined.bottom - joined.top - band) / 2);
            joined.bottom = SInt16(joined.top + band);
        } else {
            joined.left = SInt16(joined.left + (joined.right - joined.left - band) / 2);
            joined.right = SInt16(joined.left + band);
        }
        // The join gives the union to the second arrow and leaves the first arrow as it was.
        expert.joinDialogArrows(c.first, c.second, c.head, c.horizontal);
        EXPECT_EQ(Text(Bounds(W('Line', c.second))), Text(joined)) << c.first << "+" << c.second;
        EXPECT_EQ(Text(Bounds(W('Line', c.first))), Text(a)) << "the first keeps its own";
    }
    // A missing arrow leaves both as they are.
    const Rect before = Bounds(W('Line', 4));
    // 99 is no arrow id, so nothing moves.
    expert.joinDialogArrows(99, 4, true, false);
    EXPECT_EQ(Text(Bounds(W('Line', 4))), Text(before));
}

TEST_F(ExpertColorSessionTest, ArrowsStartRightOfTheirControls)
{
    UI_ExpertColor& expert = Open();
    // The RGB source's arrow starts 4 pixels right of its popup.
    EXPECT_EQ(Bounds(W('Line', 2)).left, Bounds(Feature(kQvRGBOverrideIndex)).right + 4);
    // Returns false when the arrow needs no change.
    EXPECT_FALSE(expert.adjustArrowWidth(201, 2)) << "already there";
    // An arrow left of its control stays.
    const Rect before = Bounds(W('Line', 1));
    // Arrow 1 starts left of control 207, so it is left alone and the call reports false.
    EXPECT_FALSE(expert.adjustArrowWidth(207, 1));
    EXPECT_EQ(Text(Bounds(W('Line', 1))), Text(before));
}

// ---- Errors --------------------------------------------------------------------------------------

TEST_F(ExpertColorSessionTest, AFetchErrorIsShownOnTheParentUnderTheServersMessage)
{
    UI_ExpertColor& expert = Make();
    // Answers OK to every alert, so the error alert closes by itself.
    toolbox::ScopedModalDriver driver(
        [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok(); });
    // No error returns 0, and no alert is raised, since exactly one alert is counted below.
    EXPECT_EQ(expert.handleTinctorError(kTinctorNoErr), 0);
    // A session error returns 1 and shows a single alert.
    EXPECT_EQ(expert.handleTinctorError(kTinctorSessionErr), 1);
    const auto alerts = toolbox::ModalWindows();
    ASSERT_EQ(alerts.size(), 1u);
    // The alert shows the server error's text first and the session error's text under it.
    EXPECT_EQ(alerts[0].texts, (Strings{panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorServerErr)),
                                        panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorSessionErr))}));
    EXPECT_EQ(alerts[0].button, "OK");
}

// ---- The object without its window; two windows --------------------------------------------------

TEST_F(ExpertColorSessionTest, TheRulesRunWithTheWindowGone)
{
    UI_ExpertColor& expert = Open();
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "OTHER"));
    // The last control clicked belonged to the window about to go.
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    ASSERT_EQ(expert.window(), nullptr);
    // What the pane does with the window closed: the defaults (Standard, Grayscale), a new list.
    Item(kQvSimulationIndex)->setValue(2);
    // Defaults run on the items alone, together with the enabling rules, while no window exists.
    expert.setExpertColorDefaults();
    EXPECT_EQ(Selected(kQvRGBOverrideIndex), "sRGB");
    EXPECT_EQ(Selected(kQvSimulationIndex), "SWOP");
    EXPECT_FALSE(Item(kQvRGBOtherGammaIndex)->isEnabled()) << "the rules ran on the items";
    // These calls must work with no window; the Failures check at the end catches any toolbox call
    // on disposed controls.
    expert.syncFeatureSettingsToUI();
    expert.onRevert();
    // Passing the same list again returns 0.
    EXPECT_EQ(expert.setExpertColorItemsList(mList.get()), 0u);
    expert.CheckForDeviceLink(Item(kQvRGBOverrideIndex));
    // Show rebuilds the window from the items as they are now.
    expert.show();
    ASSERT_NE(expert.window(), nullptr);
    ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "NONE"));
    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    // Cancel returns to SWOP, the value when this window opened.
    EXPECT_EQ(Selected(kQvSimulationIndex), "SWOP");
    EXPECT_TRUE(toolbox::Failures().empty());
}

TEST_F(ExpertColorSessionTest, TwoWindowsKeepTheirOwnStateAndDrawing)
{
    // The first panel's window, open.
    UI_ExpertColor& first = Open();
    // The first window's spot colours are turned off, so they differ from the second window's
    // default of ON.
    ASSERT_TRUE(ChooseOption(kQvSpotColorsIndex, "OFF"));
    // Keeps the first window's references, because later lookups go to the window that is open.
    WindowRef firstWindow = first.window();
    ControlRef firstSpotArrow = W('Line', 16);
    TinctorItem* firstSpot = Item(kQvSpotColorsIndex);

    // A second panel with its own dialog, list and window.
    panel_test::Dialog otherDialog(kPaneBounds);
    // The second PPD is built from the same controls, so both panels have the same features.
    tinctor_test::PPDParts parts;
    parts.controls = ExpertControls();
    auto otherPPD = panel_test::ParsePPD(mDir, "Other.ppd", tinctor_test::MakePPD(parts));
    ASSERT_NE(otherPPD, nullptr);
    TinctorPPDItemList otherList(otherPPD.get(), true);
    {
        // The second panel lives only in this block and is destroyed before the first window is
        // used again.
        UI_ExpertColor second(otherDialog.window, nullptr);
        ASSERT_EQ(second.setExpertColorItemsList(&otherList), 0u);
        second.show();
        ASSERT_NE(second.window(), nullptr);
        ASSERT_NE(second.window(), firstWindow);
        TinctorItem* secondSpot = otherList.findByKeyword("*QvSpotColors");
        // Each list holds its own item, so the second shows ON while the first keeps OFF.
        EXPECT_EQ(std::string(secondSpot->getValueKeyword()), "ON");
        EXPECT_EQ(std::string(firstSpot->getValueKeyword()), "OFF");
        // Each window's arrows draw with their own window's flags.
        GrafPtr port = GetWindowPort(firstWindow);
        // Clears the first port's log, redraws only its spot arrow, and takes the brush of the
        // first paintRect or paintPoly as the pen.
        toolbox::ClearDrawLog(port);
        Draw1Control(firstSpotArrow);
        SInt16 pen = 0;
        for (const toolbox::DrawOp& op : toolbox::DrawLog(port))
            if (!pen && (op.op == "paintRect" || op.op == "paintPoly")) pen = op.brush;
        EXPECT_EQ(pen, kOffPath) << "the first window's spot colours are off";
        EXPECT_TRUE(second.pathFlags().spotColorsOn);
        ControlID cancelID{'canc', 0};
        ControlRef cancel = nullptr;
        // Looks up Cancel in the second window itself, by its 'canc' id.
        GetControlByID(second.window(), &cancelID, &cancel);
        ASSERT_TRUE(toolbox::Click(cancel).ok());
        EXPECT_EQ(second.window(), nullptr);
    }
    // The first window outlives the second.
    ASSERT_TRUE(ChooseOption(kQvSpotColorsIndex, "ON"));
    // The first window still reacts to its own items after the second has gone.
    EXPECT_EQ(PenOf(16), kOnPath);
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    EXPECT_EQ(Selected(kQvSpotColorsIndex), "ON");
    // No toolbox call failed across the two windows and the disposal of the second.
    EXPECT_TRUE(toolbox::Failures().empty());
}

} // namespace
