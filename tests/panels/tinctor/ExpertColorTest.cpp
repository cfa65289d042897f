// The Expert Color window in PPD mode, on the bundle's window descriptions with fixture PPDs: the
// window it loads and how it binds the features, its errors, the option rules (values, enabled
// menu items, shown controls, path flags and the pens they draw with), the media-defined profiles,
// the arrows, OK, Cancel and Defaults, the Custom RGB sheet through the modal driver, and what
// happens after the window is gone and with two windows at once.
#include "ExpertColorSupport.h"
#include "TinctorErrors.h"
#include "TinctorKeywords.h"
#include "TinctorTestSupport.h"
#include "UI_CustomRGBDialog.h"

#include "CFText.h"

#include "PDE/PDEBundle.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using tinctor_test::ExpertControls;
using tinctor_test::FeatureOptions;
using Strings = std::vector<std::string>;
using tinctor_test::Title;

// A plain fixture for the TEST_F cases, so that their names group apart from the parameterized
// RulesTest.
class ExpertColorWindowTest : public tinctor_test::ExpertColorTest
{
};

std::string N(const std::string& option)
{
    // Gives the menu text the tables expect for an option; for example, N("OFF") yields "OFF
    // name".
    return option + " name";
}

// A path flag by name, for the tables.
bool Flag(const UI_ExpertColor::PathFlags& flags, const std::string& name)
{
    const std::map<std::string, bool> all = {{"spot", flags.spotColorsOn},
                                             {"pureBlack", flags.pureBlackOn},
                                             {"overprint", flags.blackOverprintOn},
                                             {"forced", flags.blackOverprintForced},
                                             {"simulationPath", flags.rgbSimulationPath},
                                             {"outputPath", flags.rgbOutputPath},
                                             {"sourceNone", flags.rgbSourceNone},
                                             {"bypassed", flags.cmykSimulationBypassed}};
    // at throws for an unknown name, so a misspelt flag in a table fails loudly instead of reading
    // false.
    return all.at(name);
}

// One parameterized rule check, built positionally in the table below, so the order of these
// fields is the order of the table's braces.
struct RuleCase
{
    const char* name;
    // Each pair is applied in order through ChooseOption; a failed choice stops the case.
    std::vector<std::pair<int, std::string>> choices;
    std::map<int, std::string> selected = {};      // feature -> option keyword afterwards
    std::map<int, Strings> enabledItems = {};      // feature -> the menu items that can be chosen
    std::map<int, bool> controlEnabled = {};       // feature -> its control (and title) enabled
    std::map<int, bool> itemEnabled = {};          // feature -> the item's enabled mark (what is written)
    // Keys are the names that Flag understands.
    std::map<std::string, bool> flags = {};
    // When unset, the button is not checked; when true, the button must also be enabled.
    std::optional<bool> customShown = {};
    std::optional<bool> separationsEnabled = {};   // the pane's "*QvSeparations" check box
    // Passed to ExpertControls to change the fixture before the window opens.
    std::map<std::string, FeatureOptions> changes = {};
};

std::string CaseName(const ::testing::TestParamInfo<RuleCase>& info)
{
    // gtest uses this as the case's name, so each table name must be unique and made only of
    // letters, digits or underscores.
    return info.param.name;
}

class RulesTest : public tinctor_test::ExpertColorTest, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P(RulesTest, AChoiceAppliesItsRules)
{
    const RuleCase& c = GetParam();
    Open(ExpertControls(c.changes));
    for (const auto& [k, keyword] : c.choices)
        ASSERT_TRUE(ChooseOption(k, keyword)) << k;
    for (const auto& [k, keyword] : c.selected)
        EXPECT_EQ(Selected(k), keyword) << k;
    for (const auto& [k, items] : c.enabledItems)
        EXPECT_EQ(EnabledItems(Feature(k)), items) << k;
    for (const auto& [k, enabled] : c.controlEnabled) {
        EXPECT_EQ(Enabled(Feature(k)), enabled) << k;
        // Each feature's title control has ID 100 + k under the expert signature and must follow
        // the control's enabled state.
        EXPECT_EQ(Enabled(W(kExpertSignature, 100 + k)), enabled) << k << " (title)";
    }
    for (const auto& [k, enabled] : c.itemEnabled)
        EXPECT_EQ(Item(k)->isEnabled(), enabled) << k;
    for (const auto& [name, value] : c.flags)
        EXPECT_EQ(Flag(mExpert->pathFlags(), name), value) << name;
    if (c.customShown) {
        EXPECT_EQ(Visible(W('cust', 0)), *c.customShown);
        if (*c.customShown) {
            EXPECT_TRUE(Enabled(W('cust', 0)));
        }
    }
    if (c.separationsEnabled) {
        EXPECT_EQ(Enabled(PaneSeparations()), *c.separationsEnabled);
    }
    // None of the rule changes in the table may beep.
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

// The full menus of feature 6 and feature 12 in fixture order, used when a rule leaves every item
// choosable.
const Strings kAllSpeeds = {N("Quick"), N("FullSource"), N("FullOutput")};
const Strings kAllOverprintControls = {N("QvBlkOvpCtrlDEF"), N("OFF"), N("TEXTONLY"), N("TEXTGRAPHICS")};

// Taking the first row as an example: speed 6 is set to Quick, then simulation 3 is set to
// MATCHCOPY. Afterwards, 6 must read FullOutput, its fixture default, with only that item enabled,
// and the bypassed flag must be on.
INSTANTIATE_TEST_SUITE_P(
    ExpertColor, RulesTest,
    ::testing::Values(
        RuleCase{"MatchCopyLocksTheSpeedToItsDefault", {{6, "Quick"}, {3, "MATCHCOPY"}}, {{6, "FullOutput"}},
                 {{6, {N("FullOutput")}}}, {}, {}, {{"bypassed", true}}},
        RuleCase{"NoneLocksItToo", {{3, "NONE"}}, {{6, "FullOutput"}}, {{6, {N("FullOutput")}}}, {}, {},
                 {{"bypassed", true}}},
        RuleCase{"AnotherSimulationFreesTheSpeed", {{3, "MATCHCOPY"}, {3, "Euroscale"}}, {{6, "FullOutput"}},
                 {{6, kAllSpeeds}}, {}, {}, {{"bypassed", false}}},
        RuleCase{"BlackRichOnForcesTheOverprintControlOff", {{12, "TEXTONLY"}, {8, "BLACKRICHON"}}, {{12, "OFF"}},
                 {{12, {N("OFF")}}}, {}, {}, {{"forced", true}, {"overprint", false}, {"pureBlack", true}}},
        RuleCase{"BlackNormalToo", {{8, "BLACKNORMAL"}}, {{12, "OFF"}}, {{12, {N("OFF")}}}, {}, {},
                 {{"forced", true}}},
        RuleCase{"ALowerCaseKeywordForcesToo", {{12, "TEXTONLY"}, {8, "blackrichon"}}, {{12, "OFF"}},
                 {{12, {N("OFF")}}}, {}, {}, {{"forced", true}, {"overprint", false}}},
        RuleCase{"LeavingTheForceFreesTheControl", {{8, "BLACKRICHON"}, {8, "OFF"}}, {{12, "OFF"}},
                 {{12, kAllOverprintControls}}, {}, {}, {{"forced", false}, {"overprint", false}}},
        RuleCase{"QuickTurnsPaperSimulationOff", {{6, "Quick"}}, {{11, "OFF"}}, {}, {{11, false}}, {{11, false}}},
        RuleCase{"FullSourceToo", {{6, "FullSource"}}, {{11, "OFF"}}, {}, {{11, false}}, {{11, false}}},
        RuleCase{"FullOutputEnablesIt", {{6, "Quick"}, {6, "FullOutput"}}, {{11, "OFF"}}, {}, {{11, true}},
                 {{11, true}}},
        RuleCase{"SimulationSeparationResetsBlackOnlyGray", {{17, "Auto"}, {5, "SEPSIM"}}, {{17, "ON"}}, {},
                 {{17, false}}, {{17, false}}, {{"simulationPath", true}, {"outputPath", false}}},
        RuleCase{"ButLeavesItOff", {{17, "OFF"}, {5, "SEPSIM"}}, {{17, "OFF"}}, {}, {{17, false}}, {{17, false}}},
        RuleCase{"OutputSeparationEnablesIt", {{5, "SEPSIM"}, {5, "SEPOUT"}}, {}, {}, {{17, true}}, {{17, true}},
                 {{"simulationPath", false}, {"outputPath", true}}},
        RuleCase{"OtherShowsTheCustomButton", {{1, "OTHER"}}, {}, {}, {{14, true}, {15, true}, {16, true}},
                 {{14, true}, {15, true}, {16, true}}, {{"sourceNone", false}}, true},
        RuleCase{"OtherInAnyCase", {{1, "other"}}, {}, {}, {}, {{14, true}}, {}, true, std::nullopt,
                 {{"*QvRGBOverride", {{"NONE", "other", "sRGB"}, "sRGB"}}}},
        RuleCase{"LeavingOtherResetsAndLocksTheCustomSource", {{1, "OTHER"}, {14, "G18"}, {1, "NONE"}},
                 {{14, "G22"}, {15, "D65"}, {16, "P22"}}, {}, {{14, false}, {15, false}, {16, false}},
                 {{14, false}, {15, false}, {16, false}}, {{"sourceNone", true}}, false},
        RuleCase{"SpotColoursOffDisableSeparations", {{7, "OFF"}}, {}, {}, {}, {}, {{"spot", false}},
                 std::nullopt, false},
        RuleCase{"SpotColoursOnEnableThem", {{7, "OFF"}, {7, "ON"}}, {}, {}, {}, {}, {{"spot", true}},
                 std::nullopt, true},
        RuleCase{"TextOverprintDisablesSeparations", {{12, "TEXTONLY"}}, {}, {}, {{9, true}}, {{9, true}},
                 {{"overprint", true}}, std::nullopt, false},
        RuleCase{"OverprintOffEnablesThem", {{12, "TEXTONLY"}, {12, "OFF"}}, {}, {}, {{9, false}}, {{9, false}},
                 {{"overprint", false}}, std::nullopt, true}),
    CaseName);

TEST_F(ExpertColorWindowTest, SeparationsOnRestrictOverprintAndSpotColours)
{
    std::string controls = ExpertControls({{"*QvSpotColors", {{"OFF", "ON", "Auto"}, "Auto"}}});
    // The pane's separations on in the PPD model.
    const std::string off = tinctor_test::Boolean("*QvSeparations"), on = tinctor_test::Boolean("*QvSeparations", true);
    // Swaps the pane's off separations boolean for an on one. The off text is always present
    // because ExpertControls emits it.
    controls.replace(controls.find(off), off.size(), on);
    Open(controls);
    EXPECT_EQ(Selected(kQvBlkOvpCtrlIndex), "QvBlkOvpCtrlDEF");
    EXPECT_EQ(EnabledItems(Feature(kQvBlkOvpCtrlIndex)), (Strings{N("QvBlkOvpCtrlDEF"), N("OFF")}))
        << "Printer's Default or Off";
    EXPECT_EQ(EnabledItems(Feature(kQvSpotColorsIndex)), (Strings{N("ON"), N("Auto")}));
    EXPECT_EQ(Selected(kQvSpotColorsIndex), "Auto") << "PPD mode shows what it had";
    EXPECT_FALSE(mExpert->pathFlags().blackOverprintForced) << "no pure black forces it";
    ASSERT_TRUE(ChooseOption(kQvBlkOvpCtrlIndex, "OFF"));
    EXPECT_EQ(Selected(kQvBlkOvpCtrlIndex), "OFF");
    EXPECT_EQ(EnabledItems(Feature(kQvBlkOvpCtrlIndex)), (Strings{N("QvBlkOvpCtrlDEF"), N("OFF")}));
    // Values the separations leave no room for (as tickets may bring them): the spot colours go
    // On, the control Off.
    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    // Writes values that conflict with separations straight into the items, without going through
    // the window; the next show must correct them.
    Item(kQvSpotColorsIndex)->setValue(Item(kQvSpotColorsIndex)->getValueByKeyword("OFF"));
    Item(kQvBlkOvpCtrlIndex)->setValue(Item(kQvBlkOvpCtrlIndex)->getValueByKeyword("TEXTGRAPHICS"));
    mExpert->show();
    EXPECT_EQ(Selected(kQvSpotColorsIndex), "ON");
    EXPECT_EQ(Shown(kQvSpotColorsIndex), "ON");
    EXPECT_EQ(Selected(kQvBlkOvpCtrlIndex), "OFF");
    EXPECT_EQ(Shown(kQvBlkOvpCtrlIndex), "OFF");
}

// The rules that free the pane's separations leave them locked while trapping is ticked.
TEST_F(ExpertColorWindowTest, TrappingKeepsTheSeparationsLockedWhateverTheRulesFree)
{
    std::string controls = ExpertControls({});
    const std::string off = tinctor_test::Boolean("*QvTrapping"), on = tinctor_test::Boolean("*QvTrapping", true);
    // Ticks trapping in the fixture the same way the separations test does.
    controls.replace(controls.find(off), off.size(), on);
    Open(controls);
    // In the rule table, spot colours going back to ON enable the separations; here trapping must
    // keep them disabled anyway.
    ASSERT_TRUE(ChooseOption(kQvSpotColorsIndex, "OFF"));
    ASSERT_TRUE(ChooseOption(kQvSpotColorsIndex, "ON"));
    EXPECT_FALSE(Enabled(PaneSeparations()));
    ASSERT_TRUE(ChooseOption(kQvBlkOvpCtrlIndex, "TEXTONLY"));
    ASSERT_TRUE(ChooseOption(kQvBlkOvpCtrlIndex, "OFF"));
    EXPECT_FALSE(Enabled(PaneSeparations()));
}

TEST_F(ExpertColorWindowTest, TheSpecialOptionHidesTheCustomButtonOnlyWhenTrue)
{
    const struct
    {
        const char* name;
        std::string option;
        bool shown;
    } cases[] = {{"None", "", true},
                 {"True", "*%QalSpecialOption *QvHideClrCstm: True\n", false},
                 {"LowerTrue", "*%QalSpecialOption *QvHideClrCstm: true\n", false},
                 {"Capitals", "*%QalSpecialOption *QvHideClrCstm: TRUE\n", true},
                 {"False", "*%QalSpecialOption *QvHideClrCstm: False\n", true}};
    for (const auto& c : cases) {
        // Without an RGB source no rule decides about the button.
        Open(ExpertControls({{"*QvRGBOverride", {}}}, c.option));
        EXPECT_EQ(Visible(W('cust', 0)), c.shown) << c.name;
        ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    }
    // "OTHER" shows it even when the PPD hid it at start.
    Open(ExpertControls({}, "*%QalSpecialOption *QvHideClrCstm: True\n"));
    EXPECT_FALSE(Visible(W('cust', 0)));
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "OTHER"));
    EXPECT_TRUE(Visible(W('cust', 0)));
}

TEST_F(ExpertColorWindowTest, OpensMovableModalWithEveryFeatureBound)
{
    UI_ExpertColor& expert = Open();
    EXPECT_TRUE(expert.isValid());
    EXPECT_FALSE(expert.serverMode());
    WindowClass windowClass = 0;
    GetWindowClass(Window(), &windowClass);
    EXPECT_EQ(windowClass, kMovableModalWindowClass);
    EXPECT_EQ(toolbox::DumpWindow(Window()).title, "Expert Color Settings");
    for (int k = 1; k <= kLastExpertKeywordIndex; ++k) {
        ControlRef title = W(kExpertSignature, 100 + k);
        EXPECT_TRUE(Visible(Feature(k))) << k;
        EXPECT_EQ(GetControlReference(Feature(k)), reinterpret_cast<SRefCon>(Item(k))) << k;
        const std::string text = Title(title);
        EXPECT_EQ(text.substr(text.size() - 1), ":") << k << ": popup titles end in a colon";
        // The title is the keyword without its first character plus " title:"; for example,
        // "*QvPureBlack" yields "QvPureBlack title:".
        EXPECT_EQ(text, std::string(gTinctorKeywords[k] + 1) + " title:") << k;
    }
    EXPECT_EQ(Title(W('defs', 0)), "Defaults");
    EXPECT_EQ(Title(W('ok  ', 0)), "OK");
    EXPECT_EQ(Title(W('canc', 0)), "Cancel");
    EXPECT_FALSE(Visible(W('upda', 0))) << "Update only in server mode";
    EXPECT_EQ(toolbox::Snapshot(W(kExpertSignature, 501)).front().text, "RGB");
    EXPECT_EQ(toolbox::Snapshot(W(kExpertSignature, 504)).front().text, "Black");
    for (int id : {205, 207, 209, 210, 211, 212})
        EXPECT_FALSE(Visible(W(kServerSignature, id))) << id << ": the server's own controls stay hidden";
    const auto rgb = toolbox::Snapshot(Feature(kQvRGBOverrideIndex)).front();
    EXPECT_EQ(rgb.menu.size(), 3u);
    // Item 3 of the three-item menu is sRGB, the fixture's default.
    EXPECT_EQ(rgb.value, 3) << "sRGB";
    // While it is open the dialog behind takes no user action.
    EXPECT_EQ(toolbox::Click(mDialog->print).status, eventTargetBusyErr);
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    EXPECT_EQ(expert.window(), nullptr);
    EXPECT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(ExpertColorWindowTest, FeaturesWithoutItemsStayHidden)
{
    Open(ExpertControls({{"*QvProofProfile", {}}, {"*QvRGBOtherPhos", {}}, {"*QvKOnlyGrayCMYK", {}}}));
    for (int k : {kQvProofProfileIndex, kQvRGBOtherPhosIndex, kQvKOnlyGrayCMYKIndex}) {
        EXPECT_FALSE(Visible(Feature(k))) << k;
        EXPECT_FALSE(Visible(W(kExpertSignature, 100 + k))) << k;
        // A reference of 0 shows that no item was bound to the hidden control.
        EXPECT_EQ(GetControlReference(Feature(k)), 0u) << k;
    }
    EXPECT_TRUE(Visible(Feature(kQvKOnlyGrayRGBIndex)));
}

TEST_F(ExpertColorWindowTest, TheCTPLayoutOnlyForTheSpecialOptionCTP)
{
    const struct
    {
        const char* name;
        std::string option;
        SInt16 width;
    } cases[] = {{"None", "", 820},
                 {"CTP", "*%QalSpecialOption *Tinctor: CTP\n", 860},
                 {"LowerCase", "*%QalSpecialOption *Tinctor: ctp\n", 820},
                 {"Other", "*%QalSpecialOption *Tinctor: Office\n", 820}};
    for (const auto& c : cases) {
        Open(ExpertControls({}, c.option));
        Rect bounds{};
        GetWindowBounds(Window(), kWindowContentRgn, &bounds);
        EXPECT_EQ(bounds.right - bounds.left, c.width) << c.name;
        ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok()) << c.name;
    }
}

TEST_F(ExpertColorWindowTest, WindowErrors)
{
    // No parent window: 8 and one beep, nothing shown.
    MakeList();
    // A window with no parent fails on show with a window error and a beep; binding the list still
    // succeeds.
    UI_ExpertColor orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.setExpertColorItemsList(mList.get()), 0u);
    orphan.show();
    EXPECT_EQ(orphan.status(), static_cast<unsigned long>(kTinctorWindowErr));
    EXPECT_EQ(orphan.window(), nullptr);
    // The beep count accumulates across the sections below: one per failing show.
    EXPECT_EQ(toolbox::BeepCount(), 1);

    // No panel bundle: 1.
    PDEBundle::InitBundle(nullptr);
    // With the bundle cleared, show reports the missing bundle.
    UI_ExpertColor noBundle(mDialog->window, nullptr);
    noBundle.setExpertColorItemsList(mList.get());
    noBundle.show();
    EXPECT_EQ(noBundle.status(), static_cast<unsigned long>(kTinctorNoBundleErr));
    EXPECT_EQ(toolbox::BeepCount(), 2);

    // A bundle without the NIB: 7.
    const std::string empty = mDir.file("Empty.plugin");
    // A bundle folder with an empty Resources directory has no window description, so show reports
    // the NIB error.
    std::filesystem::create_directories(empty + "/Contents/Resources");
    PDEBundle::InitBundle(panel_test::Bundle(empty));
    UI_ExpertColor noNib(mDialog->window, nullptr);
    noNib.setExpertColorItemsList(mList.get());
    noNib.show();
    EXPECT_EQ(noNib.status(), static_cast<unsigned long>(kTinctorNIBErr));
    EXPECT_EQ(toolbox::BeepCount(), 3);
    tinctor_test::TinctorBundle();

    // A list without items: 6, and show does nothing.
    TinctorPPDItemList none(mPPD.get(), false);
    UI_ExpertColor empty6(mDialog->window, nullptr);
    // A list built with false here has no expert items, so binding is refused and nothing is
    // marked as set.
    EXPECT_EQ(empty6.setExpertColorItemsList(&none), static_cast<unsigned long>(kTinctorNotSupportedErr));
    EXPECT_FALSE(empty6.featuresSet());
    empty6.show();
    EXPECT_EQ(empty6.window(), nullptr);
    // Showing over an unsupported list neither opens a window nor beeps, so the count stays at 3.
    EXPECT_EQ(toolbox::BeepCount(), 3);

    // A list of another kind: 15.
    struct OtherList : TinctorItemList
    {
        // A list type other than the PPD-mode list; binding rejects it with the invalid-list
        // error.
        unsigned long getTinctorErr() override { return 0; }
        bool setToDefaults() override { return true; }
    } other;
    UI_ExpertColor wrongKind(mDialog->window, nullptr);
    EXPECT_EQ(wrongKind.setExpertColorItemsList(&other), static_cast<unsigned long>(kTinctorInvalidItemsListErr));
    // Binding null features returns 0 for this window whose list was refused.
    EXPECT_EQ(wrongKind.setExpertColorFeatures(nullptr), 0u);
}

TEST_F(ExpertColorWindowTest, AListWithTheWindowClosedIsCountedNotShown)
{
    // Make binds the list without showing, so items and features count as set while no window
    // exists.
    UI_ExpertColor& expert = Make();
    EXPECT_EQ(expert.window(), nullptr);
    EXPECT_TRUE(expert.hasItems());
    EXPECT_TRUE(expert.featuresSet());
    // G22 is the fixture default, which confirms that no rule changed the item before the window
    // opened.
    EXPECT_EQ(Selected(kQvRGBOtherGammaIndex), "G22") << "no rule ran on a closed window";
    EXPECT_STREQ(expert.rules()->specialKeyword(ExpertColorRules::kCMYKSimSpeedQuick), "Quick") << "the second form";
    EXPECT_STREQ(expert.rules()->specialKeyword(ExpertColorRules::kRGBSepSimulation), "SEPSIM");
    EXPECT_STREQ(expert.rules()->specialKeyword(ExpertColorRules::kBlackOverprintStyleText), "TEXTONLY");
    // After the list is reset, show runs a refresh and opens no window.
    expert.resetExpertColorItemsList();
    expert.show();
    EXPECT_EQ(expert.window(), nullptr) << "a refresh runs: show does nothing";
}

} // namespace
