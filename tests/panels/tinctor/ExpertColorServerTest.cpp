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

    // The window over the features of a printer with two-way on, read at once from the server.
    UI_ExpertColor& MakeServer(const std::string& controls = ServerPPD())
    {
        mExpert.reset();
        mItems = nullptr;
        mFeatures.reset();
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        mPPD = panel_test::ParsePPD(mDir, "Server" + std::to_string(++mFiles) + ".ppd", tinctor_test::MakePPD(parts));
        EXPECT_NE(mPPD, nullptr);
        mFeatures = std::make_unique<ExpertColorFeatures>(mPPD.get(), true, "colour.test", true, false, nullptr);
        mItems = mFeatures->getExpertColorFeatures();
        EXPECT_NE(dynamic_cast<TinctorBIDIItemList*>(mItems), nullptr) << mFeatures->getTinctorErr();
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
        UInt16 count = 0;
        CountSubControls(group, &count);
        for (UInt16 i = 1; i <= count; ++i) {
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

TEST_F(ExpertColorServerTest, MixedMediaOnStartsOnTheMediasProfile)
{
    OpenServer(ServerPPD(Popup("USEMIXEDMEDIABidi", {"OFF", "ON"}, "ON")));
    EXPECT_EQ(GetControl32BitValue(W('mdpr', 100)), 1);
    EXPECT_EQ(ModelSelected("*QvOutProfile"), "DEFAULT_MEDIA");
    EXPECT_EQ(Item(kQvOutProfileIndex)->getValue(), 1u);
    EXPECT_FALSE(Enabled(Feature(kQvOutProfileIndex)));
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

TEST_F(DeviceLinkTest, WithoutTheSpecialOptionNoLinkIsShown)
{
    OpenServer();
    EXPECT_FALSE(Visible(W('dev1', 0)));
    EXPECT_FALSE(Visible(W('dev2', 0)));
    EXPECT_TRUE(Visible(Feature(kQvRGBSepIndex)));
    EXPECT_TRUE(Visible(Feature(kQvSimSpeedIndex)));
}

} // namespace
