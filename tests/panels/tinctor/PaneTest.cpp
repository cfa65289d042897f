// The colour pane in a dialog: what it builds from the NIB window, the radio buttons and the
// colour-mode rules, the stored colour mode, the fetch cycle (clicks beep until this pane's
// 'QvFe'), when Show fetches (first, and after the printer-address store changed), the error
// alert, and rebinding.
#include "ExpertColorFeatures.h"
#include "TinctorData.h"
#include "TinctorErrors.h"
#include "TinctorBIDIItemList.h"
#include "TinctorProgressHandler.h"
#include "TinctorServerSupport.h"
#include "TinctorTestSupport.h"
#include "UI_ChasingArrows.h"
#include "UI_Panel.h"

#include "CFText.h"
#include "PanelCommand.h"
#include "PanelDialog.h"
#include "PrintSession.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/QalPPD.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using tinctor_test::ColorMode;
using tinctor_test::Popup;

constexpr Rect kPaneBounds{10, 20, 210, 545};

class PaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFBundleRef bundle = tinctor_test::TinctorBundle();
        ASSERT_NE(bundle, nullptr);
        ASSERT_EQ(CreateNibReferenceWithCFBundle(bundle, CFSTR("Tinctor"), &mNib), noErr);
        mDialog = std::make_unique<panel_test::Dialog>(kPaneBounds);
    }
    void TearDown() override
    {
        if (mPane) mData->CancelRefresh();
        mPane.reset();
        mData.reset();
        mSession.reset();
        mPPD.reset();
        mDialog.reset();
        DisposeNibReference(mNib);
        EXPECT_TRUE(toolbox::Failures().empty());
    }

    // Data over the standard colour roll-down (or these controls), its first run ended unless
    // the caller holds it.
    TinctorData& MakeData(const std::string& controls = tinctor_test::StandardControls(), bool wait = true)
    {
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        std::string path = mDir.file("Color" + std::to_string(++mFiles) + ".ppd");
        EXPECT_TRUE(testsupport::WriteFile(path, tinctor_test::MakePPD(parts)));
        mPPD = panel_test::ParsePPD(path);
        mSession = std::make_unique<panel_test::Session>(path);
        mData = std::make_unique<TinctorData>(mSession->get(), mPPD.get(), false, nullptr);
        while (wait && mData->Features()->isBusy())
            toolbox::RunFor(0);
        return *mData;
    }
    UI_Panel& MakePane()
    {
        if (!mData) MakeData();
        mPane = std::make_unique<UI_Panel>(mNib, mDialog->pane, mData.get());
        return *mPane;
    }
    // Shows the pane and lets a fetch it started finish.
    void ShowAndFetch()
    {
        mPane->Show();
        if (!mPane->CanHandle()) {
            ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
        }
        ASSERT_TRUE(mPane->CanHandle());
    }
    ControlRef C(const ControlID& id) { return toolbox::FindControl(mDialog->pane, id.signature, id.id); }
    std::string ColorModeKeyword()
    {
        PPDXPopupControl* popup = mData->ColorModePopup();
        return popup->GetValue() ? popup->ItemKeyword(popup->GetValue()) : "<none>";
    }
    int ColorModeValue()
    {
        int value = 0;
        mData->GetColorModeValue(value);
        return value;
    }
    std::string Summary()
    {
        CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
        mData->ReportColorMode(title, value);
        std::string line = panel_test::Text(title) + "=" + panel_test::Text(value);
        CFRelease(title);
        CFRelease(value);
        return line;
    }
    SInt32 Value(const ControlID& id) { return GetControl32BitValue(C(id)); }
    static std::string Title(ControlRef control)
    {
        CFStringRef title = nullptr;
        CopyControlTitleAsCFString(control, &title);
        return panel_test::Adopt(title);
    }

    panel_test::ToolboxScope mToolbox;
    tinctor_test::HomeScope mHome;
    // A print server for the tests that switch two-way on; it outlives the data's connection.
    std::optional<tinctor_test::ServerScope> mServer;
    testsupport::TempDir mDir;
    int mFiles = 0;
    IBNibRef mNib = nullptr;
    std::unique_ptr<panel_test::Dialog> mDialog;
    std::unique_ptr<QalPPD> mPPD;
    std::unique_ptr<panel_test::Session> mSession;
    std::unique_ptr<TinctorData> mData;
    std::unique_ptr<UI_Panel> mPane;
};

TEST_F(PaneTest, BuildsThePrintModeBoxAndTheBusyIndicatorIntoThePane)
{
    UI_Panel& pane = MakePane();
    ASSERT_TRUE(pane.isValid());
    ControlRef box = C(kPrintModeBoxID);
    ASSERT_NE(box, nullptr);
    Rect bounds{};
    GetControlBounds(box, &bounds);
    EXPECT_EQ(bounds.left, kPaneBounds.left + 10);
    EXPECT_EQ(bounds.right, kPaneBounds.right - 10) << "the box spans the pane less 10 pixels a side";
    EXPECT_EQ(Title((box)), "Print Mode");
    EXPECT_EQ(Title((C(kStandardColorRadioID))), "Standard Color");
    EXPECT_EQ(Title((C(kExpertColorRadioID))), "Expert Color");
    EXPECT_EQ(Title((C(kGrayscaleRadioID))), "Grayscale");
    ControlRef settings = C(kSettingsButtonID);
    ASSERT_NE(settings, nullptr);
    ControlRef parent = nullptr;
    GetSuperControl(settings, &parent);
    EXPECT_EQ(parent, box);
    Rect button{};
    GetControlBounds(settings, &button);
    EXPECT_EQ(button.right, bounds.right - 20);
    EXPECT_GE(button.right - button.left, 70) << "a push button fits its title, at least 70 wide";
    ControlRef arrows = C(kBusyArrowsID);
    ASSERT_NE(arrows, nullptr);
    GetSuperControl(arrows, &parent);
    EXPECT_EQ(parent, mDialog->pane);
    Rect user{};
    GetControlBounds(mDialog->pane, &user);
    EXPECT_EQ(user.top, kPaneBounds.top);
    EXPECT_EQ(user.bottom, kPaneBounds.bottom);
}

TEST_F(PaneTest, WithoutNibOrDataNothingIsBuilt)
{
    MakeData();
    UI_Panel noNib(nullptr, mDialog->pane, mData.get());
    EXPECT_FALSE(noNib.isValid());
    UI_Panel noData(mNib, mDialog->pane, nullptr);
    EXPECT_FALSE(noData.isValid());
    EXPECT_EQ(C(kPrintModeBoxID), nullptr);
    noData.Show();
    noData.SetColorModeButton(3);
    noData.Hide();
}

TEST_F(PaneTest, TheRadioButtonsApplyTheColourModeRules)
{
    MakePane();
    ShowAndFetch();
    struct Case
    {
        const ControlID& radio;
        const char* keyword;
        int value;
        const char* summary;
    } cases[] = {{kGrayscaleRadioID, "GRAY", 3, "Print Mode=Grayscale"},
                 {kExpertColorRadioID, "CMYK", 2, "Print Mode=Expert Color"},
                 {kStandardColorRadioID, "CMYK", 1, "Print Mode=Standard Color"},
                 {kGrayscaleRadioID, "GRAY", 3, "Print Mode=Grayscale"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(toolbox::Click(C(c.radio)).ok());
        EXPECT_EQ(ColorModeKeyword(), c.keyword) << c.summary;
        EXPECT_EQ(ColorModeValue(), c.value) << c.summary;
        EXPECT_EQ(Summary(), c.summary);
        EXPECT_EQ(Value(c.radio), 1) << c.summary;
        for (const ControlID* other : {&kStandardColorRadioID, &kExpertColorRadioID, &kGrayscaleRadioID})
            if (other != &c.radio) {
                EXPECT_EQ(Value(*other), 0) << c.summary;
            }
    }
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(PaneTest, TheStoredColourModeChoosesTheRadioButton)
{
    struct Case
    {
        const char* name;
        int stored;              // -1: never chosen
        const char* ppdItem;     // the colour-mode popup's item before the pane is built
        const ControlID& radio;
        const char* keywordAfter;
        int valueAfter;
    } cases[] = {
        {"StoredGrayscale", 3, "CMYK", kGrayscaleRadioID, "GRAY", 3},
        {"StoredExpert", 2, "GRAY", kExpertColorRadioID, "CMYK", 2},
        {"StoredUnset0", 0, "GRAY", kStandardColorRadioID, "GRAY", 1},
        {"NeverChosenOnExpert", -1, "Expert", kExpertColorRadioID, "CMYK", 2},
        {"NeverChosenOnGray", -1, "GRAY", kGrayscaleRadioID, "GRAY", 3},
        {"NeverChosenOnTheDefault", -1, "QvColorModeDEF", kStandardColorRadioID, "QvColorModeDEF", 1},
    };
    for (const Case& c : cases) {
        MakeData();
        if (c.stored >= 0) mData->SetColorModeValue(CFSTR("x"), c.stored);
        mData->ColorModePopup()->SetValue(mData->ColorModePopup()->ItemPosition(c.ppdItem));
        mPane.reset();
        mDialog = std::make_unique<panel_test::Dialog>(kPaneBounds);
        MakePane();
        EXPECT_EQ(Value(c.radio), 1) << c.name;
        EXPECT_EQ(ColorModeKeyword(), c.keywordAfter) << c.name;
        EXPECT_EQ(ColorModeValue(), c.valueAfter) << c.name;
    }
}

TEST_F(PaneTest, ClicksBeepUntilTheFetchEnds)
{
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    UI_Panel& pane = MakePane();
    pane.Show();
    EXPECT_FALSE(pane.CanHandle());
    EXPECT_FALSE(IsControlEnabled(C(kSettingsButtonID)));
    EXPECT_NE(pane.ProgressHandler(), nullptr);
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    EXPECT_EQ(toolbox::BeepCount(), 1);
    EXPECT_EQ(Value(kGrayscaleRadioID), 0) << "the click was swallowed";
    EXPECT_NE(ColorModeKeyword(), "GRAY");
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    EXPECT_EQ(toolbox::BeepCount(), 1) << "the dialog's own controls are not the pane's";
    hold.Release();
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_TRUE(pane.CanHandle());
    EXPECT_TRUE(IsControlEnabled(C(kSettingsButtonID)));
    EXPECT_EQ(pane.ProgressHandler(), nullptr) << "the handler goes with its fetch";
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    EXPECT_EQ(ColorModeKeyword(), "GRAY");
    EXPECT_EQ(toolbox::BeepCount(), 1);
}

TEST_F(PaneTest, AnotherSendersOrAnEarlierRunsFinishIsPassedOn)
{
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    UI_Panel& pane = MakePane();
    pane.Show();
    UInt32 run = mData->Features()->currentRun();
    int other = 0;
    PostPanelCommand(mDialog->window, kPanelCommandFinished, &other, run);
    PostPanelCommand(mDialog->window, kPanelCommandFinished, pane.ProgressHandler(), run - 1);
    EXPECT_FALSE(toolbox::RunUntilCommand(kPanelCommandFinished, 0.2).ok());
    EXPECT_FALSE(pane.CanHandle());
    hold.Release();
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_TRUE(pane.CanHandle());
}

TEST_F(PaneTest, ShowHideShowHandlesEachEventOnce)
{
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    UI_Panel& pane = MakePane();
    pane.Show();
    pane.Hide();
    pane.Show();
    toolbox::Click(C(kGrayscaleRadioID));
    EXPECT_EQ(toolbox::BeepCount(), 1);
    pane.Hide();
    toolbox::Click(C(kGrayscaleRadioID));
    EXPECT_EQ(toolbox::BeepCount(), 1) << "a hidden pane takes no events";
    hold.Release();
}

TEST_F(PaneTest, ShowFetchesAgainOnlyWhenTheStoredAddressOrFlagChanged)
{
    MakePane();
    UInt32 run = mData->Features()->currentRun();
    mPane->Show();
    EXPECT_FALSE(mPane->CanHandle()) << "the first Show fetches";
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_NE(mData->Features()->currentRun(), run);
    run = mData->Features()->currentRun();
    mPane->Hide();
    mPane->Show();
    EXPECT_TRUE(mPane->CanHandle()) << "the same settings: no fetch";
    EXPECT_EQ(mData->Features()->currentRun(), run);
    mPane->Hide();
    mServer.emplace();
    mHome.Store("Korvo", "127.0.0.61", false);
    mPane->Show();
    EXPECT_FALSE(mPane->CanHandle()) << "a new address";
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_EQ(panel_test::Text(mData->StoredAddress()), "127.0.0.61");
    EXPECT_FALSE(mPane->TwoWay());
    EXPECT_TRUE(lyrica::sim::Journal().empty()) << "two-way off reads the PPD";
    mPane->Hide();
    mHome.Store("Korvo", "127.0.0.61", true);
    mPane->Show();
    EXPECT_TRUE(mPane->TwoWay());
    EXPECT_FALSE(mPane->CanHandle()) << "two-way switched on";
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_NE(dynamic_cast<TinctorBIDIItemList*>(mData->Features()->getExpertColorFeatures()), nullptr)
        << "two-way reads the server";
}

TEST_F(PaneTest, AFetchErrorIsShownAndSwitchesTwoWayOff)
{
    mServer.emplace();
    mHome.Store("Korvo", "nowhere.test", true);
    MakePane();
    toolbox::ScopedModalDriver driver(
        [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok(); });
    mPane->Show();
    ASSERT_TRUE(mPane->TwoWay());
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok()) << "an unreachable server";
    EXPECT_TRUE(mPane->CanHandle());
    EXPECT_FALSE(mPane->TwoWay());
    EXPECT_EQ(mData->Features()->getExpertColorFeatures(), nullptr);
    std::vector<toolbox::ModalWindowRecord> alerts = toolbox::ModalWindows();
    ASSERT_EQ(alerts.size(), 1u);
    const toolbox::ModalWindowRecord& alert = alerts[0];
    ASSERT_EQ(alert.texts.size(), 2u);
    EXPECT_EQ(alert.texts[0], panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorServerErr)));
    EXPECT_EQ(alert.texts[1], panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorConnErr)));
    EXPECT_EQ(alert.button, "OK");
    mData->Features()->setTinctorErr(kTinctorNoErr);
    EXPECT_TRUE(mPane->UpdateExpertColorUI());
    EXPECT_EQ(toolbox::ModalWindows().size(), 1u) << "no error, no alert";
}

TEST_F(PaneTest, ACodeWithoutTextShowsNoAlertButStillSwitchesTwoWayOff)
{
    EXPECT_EQ(TinctorErrors::handleTinctorError(kTinctorNoErr, mDialog->window), 0);
    EXPECT_EQ(TinctorErrors::handleTinctorError(101, mDialog->window), 1);
    EXPECT_TRUE(toolbox::ModalWindows().empty());
}

TEST_F(PaneTest, RebindingTakesTheNewDataAndDetachingLetsGoOfTheOld)
{
    MakePane();
    ShowAndFetch();
    mData->CancelRefresh();
    mPane->ResetUI(nullptr);
    auto old = std::move(mData);
    old.reset();
    toolbox::Click(C(kGrayscaleRadioID));
    EXPECT_EQ(toolbox::BeepCount(), 0) << "a detached pane takes clicks and changes nothing";
    MakeData();
    mData->SetColorModeValue(CFSTR("x"), 3);
    mPane->ResetUI(mData.get());
    EXPECT_EQ(Value(kGrayscaleRadioID), 1);
    EXPECT_EQ(ColorModeKeyword(), "GRAY");
    EXPECT_EQ(Summary(), "Print Mode=Grayscale");
    EXPECT_FALSE(mPane->CanHandle()) << "the new data's features are fetched";
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_TRUE(mPane->CanHandle());
}

} // namespace
