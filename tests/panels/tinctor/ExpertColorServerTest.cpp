// The Expert Color window over features from a print server (the tests' simulated server, in
// process): the server's own controls (radio groups, check boxes, the overprint popup) bound and
// applied, the Update button and a refresh that fails, the media-defined profiles as server mode
// keeps them in the PPD model, Cancel putting those back, and the device links shown in place of
// the stages they join.
#include "ExpertColorFeatures.h"
#include "ExpertColorSupport.h"
#include "TinctorBIDIItemList.h"
#include "TinctorErrors.h"
#include "TinctorKeywords.h"
#include "TinctorServerSupport.h"
#include "TinctorTestSupport.h"

#include "CFText.h"
#include "LyrTestSupport.h"
#include "ServerTestSupport.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tinctor_test::ColourKey;
using tinctor_test::Popup;
using tinctor_test::ServerSpec;
using Strings = std::vector<std::string>;
using tinctor_test::Title;

std::string StaticText(ControlRef control)
{
    const auto snapshot = toolbox::Snapshot(control);
    return snapshot.empty() ? "<none>" : snapshot.front().text;
}

// The server's colour keywords: the four dynamic-option features and the features the window shows
// with controls of the server's own.
std::vector<ColourKey> ServerWalk()
{
    return {
        {"*QvRGBOverride", "sRGB", {"sRGB", "Adobe RGB (1998)", "OTHER"}},
        {"*QvSimulation", "Coated FOGRA39", {"Coated FOGRA39", "SWOP Coated", "MATCHCOPY"}},
        {"*QvOutProfile", "Korvo Coated", {"Korvo Coated", "Korvo Plain"}},
        {"*QvRGBSep", "Output", {"Simulation", "Output"}},
        {"*QvSimSpeed", "FullOutput", {"Quick", "FullSource", "FullOutput"}},
        {"*QvSpotColors", "ON", {"OFF", "ON"}},
        {"*QvBlkOvpStyle", "TextOnly", {"TextOnly", "TextGraphics"}},
        {"*QvBlkOverprint", "OFF", {"OFF", "ON"}},
        {"*QvPaperSim", "ON", {"OFF", "ON"}},
        {"*QvBlkOvpCtrl", "QvBlkOvpCtrlDEF", {"QvBlkOvpCtrlDEF", "OFF", "TextOnly", "TextGraphics"}},
        {"*QvKOnlyGrayRGB", "ON", {"OFF", "ON"}},
    };
}

// The sample server's colour keywords (samples/server/korvo.plist), as it spells them: None,
// On/Off, Output/Simulation, Quick/FullSource/FullOutput, TextOnly/TextGraphics.
std::vector<ColourKey> SampleWalk()
{
    return {
        {"*QvRGBOverride", "sRGB", {"sRGB", "Adobe RGB (1998)", "OTHER"}},
        {"*QvSimulation", "Coated FOGRA39", {"Coated FOGRA39", "SWOP Coated", "None"}},
        {"*QvOutProfile", "Korvo Coated", {"Korvo Coated", "Korvo Plain"}},
        {"*QvRGBSep", "Output", {"Output", "Simulation"}},
        {"*QvSimSpeed", "FullSource", {"Quick", "FullSource", "FullOutput"}},
        {"*QvSpotColors", "On", {"On", "Off"}},
        {"*QvPureBlack", "OFF", {"OFF", "ON", "BLACKRICHON"}},
        {"*QvBlkOvpStyle", "TextOnly", {"TextOnly", "TextGraphics"}},
        {"*QvBlkOverprint", "Off", {"On", "Off"}},
        {"*QvPaperSim", "Off", {"On", "Off"}},
        {"*QvBlkOvpCtrl", "Off", {"Off", "TextOnly", "TextGraphics"}},
    };
}

// The PPD's own popups beside the server's: the output profile with the media's and the server's
// choices, the black-overprint control, paper simulation, black-only gray and the custom gamma.
std::string ServerPPD(const std::string& extra = "")
{
    return tinctor_test::ColorMode() + tinctor_test::Boolean("*QvSeparations") +
           Popup("*QvOutProfile", {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain"}, "Plain") +
           Popup("*QvBlkOvpCtrl", {"QvBlkOvpCtrlDEF", "OFF", "TEXTONLY"}) + Popup("*QvPaperSim", {"OFF", "ON"}) +
           Popup("*QvKOnlyGrayRGB", {"OFF", "ON"}) + Popup("*QvRGBOtherGamma", {"G18", "G22"}, "G22") + extra;
}

class ExpertColorServerTest : public tinctor_test::ExpertColorTest
{
protected:
    void TearDown() override
    {
        mExpert.reset();
        mItems = nullptr;
        mFeatures.reset();
        ExpertColorTest::TearDown();
    }

    // The window over the features of a printer with two-way on, read at once from the server
    // (with it off, the PPD's own list the features build).
    UI_ExpertColor& MakeServer(const std::string& controls = ServerPPD(), bool twoWay = true)
    {
        mExpert.reset();
        mItems = nullptr;
        mFeatures.reset();
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        mPPD = panel_test::ParsePPD(mDir, "Server" + std::to_string(++mFiles) + ".ppd", tinctor_test::MakePPD(parts));
        EXPECT_NE(mPPD, nullptr);
        mFeatures = std::make_unique<ExpertColorFeatures>(mPPD.get(), twoWay, "colour.test", true, false, nullptr);
        mItems = mFeatures->getExpertColorFeatures();
        EXPECT_EQ(dynamic_cast<TinctorBIDIItemList*>(mItems) != nullptr, twoWay) << mFeatures->getTinctorErr();
        mExpert = std::make_unique<UI_ExpertColor>(mDialog->window, nullptr);
        EXPECT_EQ(mExpert->setExpertColorFeatures(mFeatures.get()), 0u);
        return *mExpert;
    }
    UI_ExpertColor& OpenServer(const std::string& controls = ServerPPD())
    {
        UI_ExpertColor& expert = MakeServer(controls);
        expert.show();
        EXPECT_NE(expert.window(), nullptr);
        return expert;
    }
    std::vector<std::string> Radios(ControlRef group) const
    {
        std::vector<std::string> radios;
        UInt32 count = 0;
        CountSubControls(group, &count);
        for (UInt32 i = 1; i <= count; ++i) {
            ControlRef radio = nullptr;
            GetIndexedSubControl(group, i, &radio);
            radios.push_back(IsControlVisible(radio) ? Title(radio) : "(hidden)");
        }
        return radios;
    }
    void ChooseRadio(ControlRef group, UInt16 radio)
    {
        ASSERT_TRUE(toolbox::Choose(group, radio).ok()) << radio;
    }

    ServerSpec Spec() const
    {
        ServerSpec spec;
        spec.walk = ServerWalk();
        return spec;
    }

    tinctor_test::ServerScope mServer{Spec()};
    std::unique_ptr<ExpertColorFeatures> mFeatures;
};

TEST_F(ExpertColorServerTest, TheServersControlsCarryItsFeatures)
{
    UI_ExpertColor& expert = OpenServer();
    EXPECT_TRUE(expert.serverMode());
    EXPECT_TRUE(Visible(W('upda', 0)));
    EXPECT_EQ(Title(W('upda', 0)), "Update");
    // Each feature with a control of the server's own has it, and only that one is shown.
    const struct
    {
        int k;
        OSType kind;
    } own[] = {{kQvRGBSepIndex, 'rgrp'},      {kQvSpotColorsIndex, 'cbox'}, {kQvBlkOvpStyleIndex, 'rgrp'},
               {kQvBlkOverprintIndex, 'cbox'}, {kQvPaperSimIndex, 'cbox'},   {kQvBlkOvpCtrlIndex, 'popb'}};
    for (const auto& feature : own) {
        ControlRef control = Feature(feature.k);
        ASSERT_EQ(control, W(kServerSignature, 200 + feature.k)) << feature.k;
        EXPECT_EQ(toolbox::Snapshot(control).front().kind, feature.kind) << feature.k;
        EXPECT_TRUE(Visible(control)) << feature.k;
        EXPECT_EQ(GetControlReference(control), reinterpret_cast<SRefCon>(Item(feature.k))) << feature.k;
        EXPECT_FALSE(Visible(W(kExpertSignature, 200 + feature.k))) << feature.k << ": the PPD's control stays hidden";
    }
    // Radio 1 is the simulation, radio 2 the output, each carrying its option.
    ControlRef separation = Feature(kQvRGBSepIndex);
    EXPECT_EQ(Radios(separation), (Strings{"Simulation", "Output"}));
    EXPECT_EQ(GetControl32BitValue(separation), 2) << "the server's default";
    EXPECT_EQ(Radios(Feature(kQvBlkOvpStyleIndex)), (Strings{"TextOnly", "TextGraphics"}));
    EXPECT_EQ(GetControl32BitValue(Feature(kQvBlkOvpStyleIndex)), 1);
    EXPECT_EQ(GetControl32BitValue(Feature(kQvSpotColorsIndex)), 1) << "ON";
    EXPECT_EQ(GetControl32BitValue(Feature(kQvBlkOverprintIndex)), 0) << "OFF";
    EXPECT_EQ(toolbox::Snapshot(Feature(kQvBlkOvpCtrlIndex)).front().menu.size(), 4u);
    // Titles: the radio groups' and the overprint control's from their labels; pure black's as ever.
    EXPECT_TRUE(Visible(W(kExpertSignature, 105)));
    EXPECT_TRUE(Visible(W(kExpertSignature, 112)));
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(ExpertColorServerTest, TheServersControlsApplyTheRules)
{
    OpenServer();
    struct Step
    {
        const char* name;
        int k;
        UInt16 choice;  // a radio, or 0 for a check-box click
        std::map<int, std::string> selected;
        std::map<int, bool> enabled;
        std::map<std::string, bool> flags;
    };
    const Step steps[] = {
        {"Simulation", kQvRGBSepIndex, 1, {{kQvRGBSepIndex, "Simulation"}, {kQvKOnlyGrayRGBIndex, "OFF"}},
         {{kQvKOnlyGrayRGBIndex, false}}, {{"simulation", true}, {"output", false}}},
        {"Output", kQvRGBSepIndex, 2, {{kQvRGBSepIndex, "Output"}, {kQvKOnlyGrayRGBIndex, "ON"}},
         {{kQvKOnlyGrayRGBIndex, true}}, {{"simulation", false}, {"output", true}}},
        {"SpotColoursOff", kQvSpotColorsIndex, 0, {{kQvSpotColorsIndex, "OFF"}}, {}, {{"spot", false}}},
        {"SpotColoursOn", kQvSpotColorsIndex, 0, {{kQvSpotColorsIndex, "ON"}}, {}, {{"spot", true}}},
        {"OverprintOn", kQvBlkOverprintIndex, 0, {{kQvBlkOverprintIndex, "ON"}}, {{kQvBlkOvpStyleIndex, true}},
         {{"overprint", true}}},
        {"TextAndGraphics", kQvBlkOvpStyleIndex, 2, {{kQvBlkOvpStyleIndex, "TextGraphics"}}, {}, {}},
        {"OverprintOff", kQvBlkOverprintIndex, 0, {{kQvBlkOverprintIndex, "OFF"}}, {{kQvBlkOvpStyleIndex, false}},
         {{"overprint", false}}},
        {"PaperSimulationOff", kQvPaperSimIndex, 0, {{kQvPaperSimIndex, "OFF"}}, {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ControlRef control = Feature(step.k);
        if (step.choice)
            ChooseRadio(control, step.choice);
        else
            ASSERT_TRUE(toolbox::Click(control).ok());
        for (const auto& [k, keyword] : step.selected)
            EXPECT_EQ(Selected(k), keyword) << k;
        for (const auto& [k, enabled] : step.enabled) {
            EXPECT_EQ(Enabled(Feature(k)), enabled) << k;
            EXPECT_EQ(Item(k)->isEnabled(), enabled) << k;
        }
        const UI_ExpertColor::PathFlags flags = mExpert->pathFlags();
        const std::map<std::string, bool> all = {{"simulation", flags.rgbSimulationPath},
                                                 {"output", flags.rgbOutputPath},
                                                 {"spot", flags.spotColorsOn},
                                                 {"overprint", flags.blackOverprintOn}};
        for (const auto& [name, value] : step.flags)
            EXPECT_EQ(all.at(name), value) << name;
    }
    // A popup of the server's own writes its option as any popup.
    ASSERT_TRUE(toolbox::Choose(Feature(kQvBlkOvpCtrlIndex), 3).ok());
    EXPECT_EQ(Selected(kQvBlkOvpCtrlIndex), "TextOnly");
    EXPECT_TRUE(mExpert->pathFlags().blackOverprintOn);
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

// The same rules over the sample server's spellings, step by step in one window: a choice (a radio
// or a popup's option, or a check-box click) and what it leaves.
TEST_F(ExpertColorServerTest, TheRulesFollowTheSampleServersSpellings)
{
    ServerSpec spec = Spec();
    spec.walk = SampleWalk();
    // Rich black as a server may spell it too.
    for (ColourKey& key : spec.walk)
        if (key.key == "*QvPureBlack") key.values.push_back("blackrichon");
    mServer.Load(spec);
    OpenServer();
    struct Step
    {
        const char* name;
        int k;
        const char* option;  // the option chosen ("" a click, "radio N" a radio)
        std::map<int, std::string> selected;
        std::map<int, bool> enabled;
        std::map<int, Strings> menu;
        std::map<std::string, bool> flags;
    };
    const Step steps[] = {
        {"NoneBypassesTheSimulation", kQvSimulationIndex, "None", {}, {{kQvSimSpeedIndex, false}}, {}, {}},
        {"AnotherSimulationFreesTheSpeed", kQvSimulationIndex, "SWOP Coated", {}, {{kQvSimSpeedIndex, true}}, {}, {}},
        {"FullOutputFreesPaperSimulation", kQvSimSpeedIndex, "FullOutput", {}, {{kQvPaperSimIndex, true}}, {}, {}},
        {"PaperSimulationTicked", kQvPaperSimIndex, "", {{kQvPaperSimIndex, "On"}}, {}, {}, {}},
        {"QuickUnticksAndLocksIt", kQvSimSpeedIndex, "Quick", {{kQvPaperSimIndex, "Off"}}, {{kQvPaperSimIndex, false}},
         {}, {}},
        {"SimulationSeparation", kQvRGBSepIndex, "radio 1", {{kQvRGBSepIndex, "Simulation"}}, {}, {},
         {{"simulation", true}, {"output", false}}},
        {"OutputSeparation", kQvRGBSepIndex, "radio 2", {{kQvRGBSepIndex, "Output"}}, {}, {},
         {{"simulation", false}, {"output", true}}},
        {"OverprintControlText", kQvBlkOvpCtrlIndex, "TextOnly", {{kQvBlkOvpCtrlIndex, "TextOnly"}},
         {{kQvBlkOvpStyleIndex, true}}, {}, {{"overprint", true}}},
        {"RichBlackInLowerCaseForcesItOff", kQvPureBlackIndex, "blackrichon", {{kQvBlkOvpCtrlIndex, "Off"}},
         {{kQvBlkOvpStyleIndex, false}}, {{kQvBlkOvpCtrlIndex, {"Off"}}}, {{"overprint", false}}},
        {"PlainBlackFreesIt", kQvPureBlackIndex, "OFF", {{kQvBlkOvpCtrlIndex, "Off"}}, {},
         {{kQvBlkOvpCtrlIndex, {"Off", "TextOnly", "TextGraphics"}}}, {{"overprint", false}}},
        {"OverprintControlTextAgain", kQvBlkOvpCtrlIndex, "TextOnly", {{kQvBlkOvpCtrlIndex, "TextOnly"}},
         {{kQvBlkOvpStyleIndex, true}}, {}, {{"overprint", true}}},
        {"RichBlackForcesItOff", kQvPureBlackIndex, "BLACKRICHON", {{kQvBlkOvpCtrlIndex, "Off"}},
         {{kQvBlkOvpStyleIndex, false}}, {{kQvBlkOvpCtrlIndex, {"Off"}}}, {{"overprint", false}}},
        {"SpotColoursUnticked", kQvSpotColorsIndex, "", {{kQvSpotColorsIndex, "Off"}}, {}, {}, {{"spot", false}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string option = step.option;
        if (option.empty())
            ASSERT_TRUE(toolbox::Click(Feature(step.k)).ok());
        else if (option.rfind("radio ", 0) == 0)
            ChooseRadio(Feature(step.k), UInt16(std::stoi(option.substr(6))));
        else
            ASSERT_TRUE(ChooseOption(step.k, option));
        for (const auto& [k, keyword] : step.selected)
            EXPECT_EQ(Selected(k), keyword) << k;
        for (const auto& [k, enabled] : step.enabled) {
            EXPECT_EQ(Enabled(Feature(k)), enabled) << k;
            EXPECT_EQ(Item(k)->isEnabled(), enabled) << k;
        }
        for (const auto& [k, items] : step.menu)
            EXPECT_EQ(EnabledItems(Feature(k)), items) << k;
        const UI_ExpertColor::PathFlags flags = mExpert->pathFlags();
        const std::map<std::string, bool> all = {{"simulation", flags.rgbSimulationPath},
                                                 {"output", flags.rgbOutputPath},
                                                 {"spot", flags.spotColorsOn},
                                                 {"overprint", flags.blackOverprintOn}};
        for (const auto& [name, value] : step.flags)
            EXPECT_EQ(all.at(name), value) << name;
    }
    // Separations ticked while the spot colours are off: the window opens with them on (spelled as
    // the server spells it), which is what goes out.
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    ModelBoolean("*QvSeparations")->SetValue(true);
    mExpert->show();
    EXPECT_EQ(Selected(kQvSpotColorsIndex), "On");
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

// A server default spelled otherwise than its option, or naming none, leaves no control blank:
// each shows the option that goes out (the first where the default names none), and Defaults
// comes back to it.
TEST_F(ExpertColorServerTest, EachControlShowsTheOptionThatStandsForTheServersDefault)
{
    const std::map<std::string, std::pair<std::string, std::vector<std::string>>> defaults = {
        {"*QvSimulation", {"swop coated", {"Coated FOGRA39", "SWOP Coated", "MATCHCOPY"}}},
        {"*QvRGBSep", {"SEPSIM", {"Simulation", "Output"}}},
        {"*QvSpotColors", {"OFF", {"On", "Off"}}},
        {"*QvBlkOverprint", {"on", {"On", "Off"}}},
        {"*QvPaperSim", {"Maybe", {"On", "Off"}}},
        {"*QvBlkOvpCtrl", {"textonly", {"Off", "TextOnly", "TextGraphics"}}},
        {"*QvBlkOvpStyle", {"Graphics", {"TextOnly", "TextGraphics"}}},
    };
    ServerSpec spec = Spec();
    for (ColourKey& key : spec.walk)
        if (auto found = defaults.find(key.key); found != defaults.end())
            key = {key.key, found->second.first, found->second.second};
    mServer.Load(spec);
    const std::map<int, std::string> expected = {
        {kQvSimulationIndex, "SWOP Coated"}, {kQvRGBSepIndex, "Simulation"}, {kQvSpotColorsIndex, "Off"},
        {kQvBlkOverprintIndex, "On"},        {kQvPaperSimIndex, "On"},       {kQvBlkOvpCtrlIndex, "TextOnly"},
        {kQvBlkOvpStyleIndex, "TextOnly"}};
    UI_ExpertColor& expert = OpenServer();
    for (const char* step : {"opened", "Defaults"}) {
        SCOPED_TRACE(step);
        for (const auto& [k, option] : expected) {
            EXPECT_EQ(Selected(k), option) << k;
            EXPECT_EQ(Shown(k), option) << k;
        }
        EXPECT_FALSE(mExpert->pathFlags().spotColorsOn);
        ASSERT_TRUE(Pick(kQvSimulationIndex, "Coated FOGRA39"));
        ASSERT_TRUE(Pick(kQvSpotColorsIndex, "On"));
        ASSERT_TRUE(toolbox::Click(W('defs', 0)).ok());
    }
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    EXPECT_EQ(expert.window(), nullptr);
}

TEST_F(ExpertColorServerTest, ASeparationOfferingOnlyOutputShowsItsRadioAlone)
{
    ServerSpec spec = Spec();
    for (ColourKey& key : spec.walk)
        if (key.key == "*QvRGBSep") key = {"*QvRGBSep", "Output", {"Output"}};
    mServer.Load(spec);
    OpenServer();
    EXPECT_EQ(Radios(Feature(kQvRGBSepIndex)), (Strings{"(hidden)", "Output"}));
    EXPECT_EQ(GetControl32BitValue(Feature(kQvRGBSepIndex)), 2);
}

TEST_F(ExpertColorServerTest, TheSimulationLocksTheSpeedAndPeltaFreesPaperSimulation)
{
    const struct
    {
        const char* device;
        bool paperSimulationFreed;
    } cases[] = {{"Korvo Colour", false}, {"Pelta", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        ServerSpec spec = Spec();
        spec.device = c.device;
        mServer.Load(spec);
        OpenServer();
        ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "MATCHCOPY"));
        EXPECT_FALSE(Enabled(Feature(kQvSimSpeedIndex)));
        EXPECT_FALSE(Item(kQvSimSpeedIndex)->isEnabled());
        EXPECT_EQ(Selected(kQvSimSpeedIndex), "FullOutput") << "server mode leaves the value";
        ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "Coated FOGRA39"));
        EXPECT_TRUE(Enabled(Feature(kQvSimSpeedIndex)));
        ASSERT_TRUE(ChooseOption(kQvSimSpeedIndex, "Quick"));
        EXPECT_FALSE(Enabled(Feature(kQvPaperSimIndex)));
        EXPECT_EQ(Selected(kQvPaperSimIndex), "OFF");
        // Another simulation, not a bypass.
        ASSERT_TRUE(ChooseOption(kQvSimulationIndex, "SWOP Coated"));
        EXPECT_EQ(Enabled(Feature(kQvPaperSimIndex)), c.paperSimulationFreed);
        ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    }
}

TEST_F(ExpertColorServerTest, TheMediaGroupKeepsTheModelsPopupAndCancelPutsItBack)
{
    UI_ExpertColor& expert = MakeServer();
    const std::string modelBefore = ModelSelected("*QvOutProfile");
    const std::string outputBefore = Selected(kQvOutProfileIndex);
    const std::string separationBefore = Selected(kQvRGBSepIndex);
    expert.show();
    ControlRef group = W('mdpr', 100);
    ControlRef popup = Feature(kQvOutProfileIndex);
    ASSERT_TRUE(Visible(group));
    // Without "USEMIXEDMEDIABidi" on, the output profile is the user's.
    EXPECT_EQ(GetControl32BitValue(group), 3);
    EXPECT_EQ(ModelSelected("*QvOutProfile"), "Plain");
    EXPECT_TRUE(Enabled(popup));
    EXPECT_EQ(toolbox::Snapshot(popup).front().menu.size(), 2u) << "the server's menu keeps every option";
    ControlRef serverDefault = nullptr;
    GetIndexedSubControl(group, 2, &serverDefault);
    EXPECT_FALSE(IsControlEnabled(serverDefault)) << "the server's default is not offered";

    ChooseRadio(group, 1);
    EXPECT_EQ(ModelSelected("*QvOutProfile"), "DEFAULT_MEDIA");
    EXPECT_EQ(Item(kQvOutProfileIndex)->getValue(), 1u);
    EXPECT_FALSE(Enabled(popup));
    ChooseRadio(group, 3);
    ASSERT_TRUE(toolbox::Choose(popup, 2).ok());
    EXPECT_EQ(Selected(kQvOutProfileIndex), "Korvo Plain");
    ChooseRadio(Feature(kQvRGBSepIndex), 1);
    ChooseRadio(group, 1);
    ASSERT_EQ(ModelSelected("*QvOutProfile"), "DEFAULT_MEDIA");

    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    EXPECT_EQ(ModelSelected("*QvOutProfile"), modelBefore) << "the model's own popup too";
    EXPECT_EQ(Selected(kQvOutProfileIndex), outputBefore);
    EXPECT_EQ(Selected(kQvRGBSepIndex), separationBefore);
}

// Opening the window and pressing OK without a change changes nothing the job carries: every
// item's PostScript and the model's output-profile popup stay as they were, whichever media
// choice the model holds.
TEST_F(ExpertColorServerTest, OKWithNothingChangedChangesNothingInTheJob)
{
    for (const char* media : {"Plain", "DEFAULT_MEDIA", "QvOutProfileDEF"}) {
        SCOPED_TRACE(media);
        UI_ExpertColor& expert = MakeServer();
        PPDXPopupControl* own = ModelPopup("*QvOutProfile");
        own->SetValue(own->ItemPosition(media));
        auto job = [&] {
            std::vector<std::string> texts;
            for (TinctorItem* item = mItems->FirstItem(); item; item = TinctorItemList::NextItem(item)) {
                const int n = -mFeatures->getPostscriptFeatureData(item, nullptr, 0);
                std::string text(size_t(std::max(n, 0)), '\0');
                if (n > 0) mFeatures->getPostscriptFeatureData(item, reinterpret_cast<unsigned char*>(text.data()), n);
                texts.push_back(text);
            }
            return texts;
        };
        const std::vector<std::string> before = job();
        expert.show();
        ASSERT_NE(expert.window(), nullptr);
        EXPECT_EQ(GetControl32BitValue(W('mdpr', 100)), own->GetValue() < 3 ? own->GetValue() : 3)
            << "the group shows what goes out";
        ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
        EXPECT_EQ(job(), before);
        EXPECT_STREQ(own->ItemKeyword(own->GetValue()), media);
    }
}

// A choice the rules leave free stays when the window is opened again: the server's black-only
// gray of RGB, which choosing the output separation turns on, keeps the Off the user chose; the
// rules only constrain over the values the window opens with.
TEST_F(ExpertColorServerTest, AChoiceTheRulesLeaveFreeSurvivesAnotherOpening)
{
    UI_ExpertColor& expert = OpenServer();
    ASSERT_EQ(Selected(kQvRGBSepIndex), "Output");
    ASSERT_TRUE(Pick(kQvKOnlyGrayRGBIndex, "OFF"));
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    for (const char* opening : {"opened again", "and again"}) {
        SCOPED_TRACE(opening);
        expert.show();
        ASSERT_NE(expert.window(), nullptr);
        EXPECT_EQ(Shown(kQvKOnlyGrayRGBIndex), "OFF");
        EXPECT_TRUE(Enabled(Feature(kQvKOnlyGrayRGBIndex)));
        ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
        EXPECT_EQ(Selected(kQvKOnlyGrayRGBIndex), "OFF");
    }
    // Choosing the simulation turns it off, choosing the output on again.
    expert.show();
    ASSERT_TRUE(Pick(kQvRGBSepIndex, "Simulation"));
    EXPECT_EQ(Selected(kQvKOnlyGrayRGBIndex), "OFF");
    ASSERT_TRUE(Pick(kQvRGBSepIndex, "Output"));
    EXPECT_EQ(Selected(kQvKOnlyGrayRGBIndex), "ON");
    ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

// The rules hold from the values a list starts with, in PPD and in server mode, whether or not
// the window is opened: a forcing pure-black default sends the overprint control Off and leaves
// only Off to choose; Black Overprint On keeps its style enabled.
TEST_F(ExpertColorServerTest, TheRulesHoldForTheValuesAListStartsWith)
{
    ServerSpec spec = Spec();
    for (ColourKey& key : spec.walk) {
        if (key.key == "*QvBlkOverprint") key.defaultValue = "ON";
        if (key.key == "*QvBlkOvpCtrl") key.defaultValue = "TextGraphics";
    }
    spec.walk.push_back({"*QvPureBlack", "BLACKRICHON", {"OFF", "ON", "BLACKRICHON"}});
    mServer.Load(spec);
    const std::string ppd = tinctor_test::ExpertControls(
        {{"*QvPureBlack", {{"OFF", "BLACKNORMAL", "BLACKRICHON"}, "BLACKRICHON"}},
         {"*QvBlkOverprint", {{"OFF", "ON"}, "ON"}},
         {"*QvBlkOvpCtrl", {{"QvBlkOvpCtrlDEF", "OFF", "TEXTONLY", "TEXTGRAPHICS"}, "TEXTONLY"}}});
    for (const bool server : {false, true}) {
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(std::string(server ? "server" : "PPD") + (opened ? ", window opened" : ""));
            UI_ExpertColor& expert = MakeServer(server ? ServerPPD() : ppd, server);
            if (opened) {
                expert.show();
                ASSERT_NE(expert.window(), nullptr);
                EXPECT_EQ(EnabledItems(Feature(kQvBlkOvpCtrlIndex)), Strings{server ? "OFF" : "OFF name"});
                EXPECT_TRUE(Enabled(Feature(kQvBlkOvpStyleIndex)));
                ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
            }
            EXPECT_EQ(Selected(kQvBlkOvpCtrlIndex), "OFF");
            TinctorItem* control = Item(kQvBlkOvpCtrlIndex);
            std::string code(size_t(-mFeatures->getPostscriptFeatureData(control, nullptr, 0)), '\0');
            mFeatures->getPostscriptFeatureData(control, reinterpret_cast<unsigned char*>(code.data()), int(code.size()));
            EXPECT_EQ(code.substr(0, code.find('\n')), "%%BeginFeature: *QvBlkOvpCtrl OFF");
            EXPECT_EQ(Selected(kQvBlkOverprintIndex), "ON");
            EXPECT_TRUE(Item(kQvBlkOvpStyleIndex)->isEnabled());
        }
    }
}

TEST_F(ExpertColorServerTest, MixedMediaOnStartsOnTheMediasProfile)
{
    // The server's default is read with case ignored.
    for (const char* on : {"ON", "On"}) {
        SCOPED_TRACE(on);
        OpenServer(ServerPPD(Popup("USEMIXEDMEDIABidi", {"OFF", on}, on)));
        EXPECT_EQ(GetControl32BitValue(W('mdpr', 100)), 1);
        EXPECT_EQ(ModelSelected("*QvOutProfile"), "DEFAULT_MEDIA");
        EXPECT_EQ(Item(kQvOutProfileIndex)->getValue(), 1u);
        EXPECT_FALSE(Enabled(Feature(kQvOutProfileIndex)));
    }
}

TEST_F(ExpertColorServerTest, SeparationsOnWriteTheSpotColoursOn)
{
    std::string controls = ServerPPD();
    const std::string off = tinctor_test::Boolean("*QvSeparations"), on = tinctor_test::Boolean("*QvSeparations", true);
    controls.replace(controls.find(off), off.size(), on);
    UI_ExpertColor& expert = MakeServer(controls);
    Item(kQvSpotColorsIndex)->setValue(1);
    ASSERT_EQ(Selected(kQvSpotColorsIndex), "OFF");
    expert.show();
    EXPECT_EQ(Selected(kQvSpotColorsIndex), "ON") << "what the window shows is what is written";
    EXPECT_EQ(GetControl32BitValue(Feature(kQvSpotColorsIndex)), 1);
    EXPECT_EQ(Selected(kQvBlkOvpCtrlIndex), "QvBlkOvpCtrlDEF");
}

TEST_F(ExpertColorServerTest, UpdateReadsTheServerAgainOrShowsWhyItCouldNot)
{
    UI_ExpertColor& expert = OpenServer();
    toolbox::ScopedModalDriver driver(
        [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok(); });
    ChooseRadio(Feature(kQvRGBSepIndex), 1);
    ASSERT_TRUE(toolbox::Click(Feature(kQvSpotColorsIndex)).ok());
    const std::string simulation = Selected(kQvRGBSepIndex), spot = Selected(kQvSpotColorsIndex);

    // The colour session does not open: the error, and nothing changes.
    lyrica::sim::ClearJournal();
    lyrica::sim::FaultRule refused;
    refused.call = "CLDF_openSession";
    refused.status = kLyricaErrInvalidHandle;
    lyrica::sim::AddFaultRule(refused);
    ASSERT_TRUE(toolbox::Click(W('upda', 0)).ok());
    auto alerts = toolbox::ModalWindows();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].texts,
              (Strings{panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorServerErr)),
                       panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorSessionErr))}));
    EXPECT_EQ(Selected(kQvRGBSepIndex), simulation);
    EXPECT_EQ(Selected(kQvSpotColorsIndex), spot);
    EXPECT_NE(expert.window(), nullptr);

    // It opens: the features bound again, then their defaults.
    lyrica::sim::ClearFaultRules();
    ASSERT_TRUE(toolbox::Click(W('upda', 0)).ok());
    EXPECT_EQ(toolbox::ModalWindows().size(), 1u) << "no second alert";
    EXPECT_EQ(Selected(kQvRGBSepIndex), "Output");
    EXPECT_EQ(Selected(kQvSpotColorsIndex), "ON");
    EXPECT_EQ(GetControl32BitValue(Feature(kQvRGBSepIndex)), 2);
    EXPECT_FALSE(servertest::ServerTest::Args("CLDF_openSession").empty());
    EXPECT_TRUE(Visible(Feature(kQvRGBSepIndex)));
    // Cancel still goes back to what the window opened with.
    ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
    EXPECT_EQ(Selected(kQvRGBSepIndex), "Output");
    EXPECT_EQ(expert.window(), nullptr);
}

// One rule for every feature the window shows, whatever its control: Cancel puts back what the
// window opened with; Defaults and Update (then OK) give the server's defaults. The window opens
// on choices other than the defaults (made and kept with OK first), then the feature is changed.
TEST_F(ExpertColorServerTest, CancelDefaultsAndUpdateTreatEveryFeatureAlike)
{
    const KeptThenChanged cases[] = {
        {"RGBSource", {{kQvRGBOverrideIndex, "Adobe RGB (1998)"}}, {{kQvRGBOverrideIndex, "OTHER"}}},
        {"CustomGamma", {{kQvRGBOverrideIndex, "OTHER"}, {kQvRGBOtherGammaIndex, "G18"}},
         {{kQvRGBOtherGammaIndex, "G22"}}},
        {"CMYKSimulation", {{kQvSimulationIndex, "SWOP Coated"}}, {{kQvSimulationIndex, "MATCHCOPY"}}},
        {"OutputProfile", {{kQvOutProfileIndex, "Korvo Plain"}}, {{kQvOutProfileIndex, "Korvo Coated"}}},
        {"MediaProfile", {{kMediaGroup, "1"}}, {{kMediaGroup, "3"}, {kQvOutProfileIndex, "Korvo Plain"}}},
        {"RGBSeparation", {{kQvRGBSepIndex, "Simulation"}}, {{kQvRGBSepIndex, "Output"}}},
        {"SimulationMethod", {{kQvSimSpeedIndex, "FullSource"}}, {{kQvSimSpeedIndex, "Quick"}}},
        {"SpotColours", {{kQvSpotColorsIndex, "OFF"}}, {{kQvSpotColorsIndex, "ON"}}},
        {"OverprintStyleFromTheDefaults",
         {},
         {{kQvBlkOverprintIndex, "ON"}, {kQvBlkOvpStyleIndex, "TextGraphics"}}},
        {"OverprintStyle", {{kQvBlkOverprintIndex, "ON"}, {kQvBlkOvpStyleIndex, "TextGraphics"}},
         {{kQvBlkOvpStyleIndex, "TextOnly"}}},
        {"BlackOverprint", {{kQvBlkOverprintIndex, "ON"}}, {{kQvBlkOverprintIndex, "OFF"}}},
        {"PaperSimulation", {{kQvPaperSimIndex, "OFF"}}, {{kQvPaperSimIndex, "ON"}}},
        {"OverprintControl", {{kQvBlkOvpCtrlIndex, "TextOnly"}}, {{kQvBlkOvpCtrlIndex, "TextGraphics"}}},
        // The output separation keeps black-only gray on whenever the window opens.
        {"BlackOnlyGray", {}, {{kQvKOnlyGrayRGBIndex, "OFF"}}},
    };
    enum Action { kCancel, kDefaults, kUpdate };
    for (const auto& c : cases) {
        for (Action action : {kCancel, kDefaults, kUpdate}) {
            SCOPED_TRACE(std::string(c.name) +
                         (action == kCancel ? " Cancel" : action == kDefaults ? " Defaults" : " Update"));
            UI_ExpertColor& expert = OpenServer();
            const auto defaults = AllSelected();
            const std::string defaultMedia = ModelSelected("*QvOutProfile");
            for (const auto& [k, option] : c.kept)
                ASSERT_TRUE(Pick(k, option));
            ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
            expert.show();
            const auto opened = AllSelected();
            const std::string openedMedia = ModelSelected("*QvOutProfile");
            for (const auto& [k, option] : c.changed)
                ASSERT_TRUE(Pick(k, option));
            ASSERT_NE(AllSelected(), opened);
            if (action == kCancel) {
                ASSERT_TRUE(toolbox::Click(W('canc', 0)).ok());
                EXPECT_EQ(AllSelected(), opened);
                EXPECT_EQ(ModelSelected("*QvOutProfile"), openedMedia);
            } else {
                ASSERT_TRUE(toolbox::Click(W(action == kDefaults ? 'defs' : 'upda', 0)).ok());
                ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
                EXPECT_EQ(AllSelected(), defaults);
                EXPECT_EQ(ModelSelected("*QvOutProfile"), defaultMedia);
            }
            ExpectReopenedControlsShowTheirChoices();
        }
    }
}

// ---- Device links -----------------------------------------------------------------------------------

class DeviceLinkTest : public ExpertColorServerTest
{
protected:
    const std::string kLongLink = "FOGRA to Coated" + std::string(300, '~');

    void SetUp() override
    {
        ExpertColorServerTest::SetUp();
        ServerSpec spec = Spec();
        spec.profiles = {{"sRGB", "P1"},           {"Adobe RGB (1998)", "P2"}, {"OTHER", "P3"},
                         {"Coated FOGRA39", "P4"}, {"SWOP Coated", "P5"},      {"MATCHCOPY", "P8"},
                         {"Korvo Coated", "P6"},   {"Korvo Plain", "P7"}};
        // A name that looks like a format is shown as it stands; a long one is shown, up to the text's limit.
        spec.links = {{"P1", "P6", "sRGB %@ %s to Coated"}, {"P4", "P6", kLongLink}};
        spec.walk.push_back({"*QvKOnlyGrayCMYK", "OFF", {"OFF", "ON"}});
        spec.walk.push_back({"*QvColorRendDict", "Perceptual", {"Perceptual", "Saturation"}});
        mServer.Load(spec);
    }
};

TEST_F(DeviceLinkTest, ALinkTakesThePlaceOfTheStagesItJoins)
{
    OpenServer(ServerPPD(Popup("*QvKOnlyGrayCMYK", {"OFF", "ON"}) + "*%QalSpecialOption *DeviceLink: True\n"));
    ControlRef rgbText = W('dev1', 0), cmykText = W('dev2', 0);
    // sRGB and FOGRA39 to Korvo Coated: both linked.
    EXPECT_TRUE(Visible(rgbText));
    EXPECT_EQ(StaticText(rgbText), "Device link in use: sRGB %@ %s to Coated");
    EXPECT_FALSE(Visible(Feature(kQvRGBSepIndex)));
    EXPECT_FALSE(Visible(W(kExpertSignature, 105)));
    EXPECT_FALSE(Visible(W('cust', 0)));
    EXPECT_FALSE(Visible(Feature(kQvKOnlyGrayRGBIndex)));
    EXPECT_FALSE(Visible(W(kArrowSignature, 2)));
    EXPECT_TRUE(Visible(W(kArrowSignature, 24)));
    EXPECT_TRUE(Visible(cmykText));
    EXPECT_EQ(StaticText(cmykText), ("Device link in use: " + kLongLink).substr(0, 255)) << "the shown text's limit";
    EXPECT_FALSE(Visible(Feature(kQvSimSpeedIndex)));
    EXPECT_FALSE(Visible(Feature(kQvPaperSimIndex)));
    EXPECT_FALSE(Visible(Feature(kQvKOnlyGrayCMYKIndex))) << "black-only CMYK gray goes with the CMYK stage";
    EXPECT_TRUE(mExpert->pathFlags().rgbSimulationPath);

    // Another source: the RGB stage is back; the CMYK link stays.
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "Adobe RGB (1998)"));
    EXPECT_FALSE(Visible(rgbText));
    EXPECT_TRUE(Visible(Feature(kQvRGBSepIndex)));
    EXPECT_TRUE(Visible(W(kExpertSignature, 105)));
    EXPECT_TRUE(Visible(Feature(kQvKOnlyGrayRGBIndex)));
    EXPECT_TRUE(Visible(W(kArrowSignature, 2)));
    EXPECT_FALSE(Visible(W(kArrowSignature, 24)));
    EXPECT_FALSE(Visible(W('cust', 0))) << "only the custom source shows it";
    EXPECT_TRUE(Visible(cmykText));

    // Another output profile: neither link.
    ASSERT_TRUE(ChooseOption(kQvOutProfileIndex, "Korvo Plain"));
    EXPECT_FALSE(Visible(rgbText));
    EXPECT_FALSE(Visible(cmykText));
    EXPECT_TRUE(Visible(Feature(kQvSimSpeedIndex)));
    EXPECT_TRUE(Visible(Feature(kQvPaperSimIndex)));
    EXPECT_TRUE(Visible(Feature(kQvKOnlyGrayCMYKIndex)));

    // Back to the linked source and profile.
    ASSERT_TRUE(ChooseOption(kQvOutProfileIndex, "Korvo Coated"));
    ASSERT_TRUE(ChooseOption(kQvRGBOverrideIndex, "sRGB"));
    EXPECT_TRUE(Visible(rgbText));
    EXPECT_TRUE(Visible(cmykText));
    EXPECT_FALSE(Visible(Feature(kQvRGBSepIndex)));
}

// A link ends at an output profile of the server's: while the media's profile goes out there is
// none, and every stage shows its feature, as the job sends it. The server starts on the media's
// profile here (USEMIXEDMEDIA on), so the window opens and comes back from Defaults without links.
TEST_F(DeviceLinkTest, TheLinksFollowTheProfileChosen)
{
    ServerSpec spec = Spec();
    spec.profiles = {{"sRGB", "P1"}, {"Coated FOGRA39", "P4"}, {"Korvo Coated", "P6"}};
    spec.links = {{"P1", "P6", "sRGB to Coated"}, {"P4", "P6", "FOGRA to Coated"}};
    spec.walk.push_back({"*QvColorRendDict", "Perceptual", {"Perceptual", "Saturation"}});
    spec.walk.push_back({"USEMIXEDMEDIA", "ON", {"OFF", "ON"}});
    mServer.Load(spec);
    UI_ExpertColor& expert = OpenServer(ServerPPD("*%QalSpecialOption *DeviceLink: True\n"));
    ControlRef rgbText = W('dev1', 0), cmykText = W('dev2', 0);
    auto linked = [&](bool expected) {
        EXPECT_EQ(Visible(rgbText), expected);
        EXPECT_EQ(Visible(cmykText), expected);
        for (int k : {kQvColorRendDictIndex, kQvRGBSepIndex, kQvSimSpeedIndex})
            EXPECT_EQ(Visible(Feature(k)), !expected) << k;
    };
    {
        SCOPED_TRACE("opened on the media's profile");
        EXPECT_EQ(ModelSelected("*QvOutProfile"), "DEFAULT_MEDIA");
        linked(false);
    }
    {
        SCOPED_TRACE("the output profile");
        ASSERT_TRUE(Pick(kMediaGroup, "3"));
        EXPECT_EQ(StaticText(rgbText), "Device link in use: sRGB to Coated");
        linked(true);
    }
    {
        SCOPED_TRACE("the media's profile");
        ASSERT_TRUE(Pick(kMediaGroup, "1"));
        linked(false);
    }
    {
        SCOPED_TRACE("Defaults");
        ASSERT_TRUE(Pick(kMediaGroup, "3"));
        ASSERT_TRUE(toolbox::Click(W('defs', 0)).ok());
        EXPECT_EQ(GetControl32BitValue(W('mdpr', 100)), 1);
        linked(false);
    }
    {
        SCOPED_TRACE("opened again");
        ASSERT_TRUE(toolbox::Click(W('ok  ', 0)).ok());
        expert.show();
        linked(false);
    }
}

TEST_F(DeviceLinkTest, WithoutTheSpecialOptionNoLinkIsShown)
{
    OpenServer();
    EXPECT_FALSE(Visible(W('dev1', 0)));
    EXPECT_FALSE(Visible(W('dev2', 0)));
    EXPECT_TRUE(Visible(Feature(kQvRGBSepIndex)));
    EXPECT_TRUE(Visible(Feature(kQvSimSpeedIndex)));
}

} // namespace
