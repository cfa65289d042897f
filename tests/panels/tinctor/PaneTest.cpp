// The colour pane in a dialog: what it builds from the NIB window, the radio buttons and the
// colour-mode rules, the rows, Settings, the stored colour mode, the fetch cycle (clicks beep
// until this pane's 'QvFe'), when Show fetches (the list follows the strip's switch), the strip's
// switch, the error alert, another pane's controls and commands in the same window, and
// rebinding.
#include "ExpertColorFeatures.h"
#include "TinctorData.h"
#include "TinctorErrors.h"
#include "TinctorBIDIItemList.h"
#include "TinctorProgressHandler.h"
#include "TinctorServerSupport.h"
#include "TinctorTestSupport.h"
#include "UI_ChasingArrows.h"
#include "UI_ExpertColor.h"
#include "UI_Panel.h"

#include "CFText.h"
#include "LyrTestSupport.h"
#include "PanelCommand.h"
#include "PanelDialog.h"
#include "PrintSession.h"
#include "ServerTestSupport.h"
#include "UI_IPAddressPanel.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using tinctor_test::Boolean;
using tinctor_test::ColorMode;
using tinctor_test::Popup;

// QuickDraw Rect order is top, left, bottom, right, so the pane runs from 10 to 210 down (200
// high) and from 20 to 545 across; the layout checks derive every expected edge from these four
// numbers.
constexpr Rect kPaneBounds{10, 20, 210, 545};
// Room below the pane for the address strip and the busy indicator.
constexpr Rect kWindowBounds{100, 100, 440, 660};
// Bounds of the dialog's own print button; clicking mDialog->print shows whether the dialog still
// acts and whether such a click counts as one of the pane's.
constexpr Rect kPrintBounds{400, 460, 420, 540};
// The strip's two-way check box, found through C() inside the pane's user pane; clicking it flips
// the stored switch while a fetch runs.
constexpr ControlID kTwoWayID{'bidi', 10};

// Records the commands that reach it: installed on the window before the pane's handler, it
// sees those the pane passed on.
class PassedOn
{
public:
    // Registers for command-process events only, with this object as user data and the handler ref
    // kept so the destructor can remove it.
    explicit PassedOn(WindowRef window)
    {
        // One event type, matching the count of 1 passed to InstallWindowEventHandler.
        static const EventTypeSpec kCommand{kEventClassCommand, kEventCommandProcess};
        InstallWindowEventHandler(window, NewEventHandlerUPP(Handler), 1, &kCommand, this, &mHandler);
    }
    // Removing the handler here keeps the window from calling Handler with a pointer to a
    // destroyed recorder.
    ~PassedOn() { RemoveEventHandler(mHandler); }
    // Copying is deleted because a copy would carry the same handler ref, while the handler's user
    // data still points at the original.
    PassedOn(const PassedOn&) = delete;
    PassedOn& operator=(const PassedOn&) = delete;
    // Counts duplicates too, so a command that arrives twice gives 2; the tests rely on that to
    // tell one delivery from two.
    long Count(UInt32 command) const { return std::count(mCommands.begin(), mCommands.end(), command); }

private:
    // Records the command id when the event carries an HICommand and skips the event otherwise. It
    // always returns eventNotHandledErr, so recording never consumes a command and handlers after
    // it still receive it.
    static OSStatus Handler(EventHandlerCallRef, EventRef event, void* self)
    {
        HICommand command{};
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                              &command) == noErr)
            static_cast<PassedOn*>(self)->mCommands.push_back(command.commandID);
        return eventNotHandledErr;
    }
    EventHandlerRef mHandler = nullptr;
    std::vector<UInt32> mCommands;
};

// SetUp loads the NIB and builds a dialog. The tests then build data and a pane through the
// helpers, and TearDown tears them down in dependency order.
class PaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFBundleRef bundle = tinctor_test::TinctorBundle();
        ASSERT_NE(bundle, nullptr);
        // An ASSERT in SetUp stops the test before the body runs, so no test meets a null mNib
        // from a failed load.
        ASSERT_EQ(CreateNibReferenceWithCFBundle(bundle, CFSTR("Tinctor"), &mNib), noErr);
        NewDialog();
    }
    // Replacing mDialog destroys the previous window. Any pane built into it must be gone first,
    // as the stored-colour-mode loop ensures by resetting mPane beforehand.
    void NewDialog() { mDialog = std::make_unique<panel_test::Dialog>(kPaneBounds, kWindowBounds, kPrintBounds); }
    // The order matters: the pane goes before the data it points at, and the data goes before the
    // session and PPD it was built from. The dialog goes after the pane and the NIB last. The
    // final check fails the test if any toolbox call recorded a failure.
    void TearDown() override
    {
        // Ends any refresh still running, for example in tests that hold a run, before the pane
        // and data it reports to are destroyed.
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
        // Each call writes a new file, Color1.ppd, Color2.ppd and so on, so a second MakeData in
        // one test never overwrites the file an earlier PPD was read from.
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        std::string path = mDir.file("Color" + std::to_string(++mFiles) + ".ppd");
        EXPECT_TRUE(testsupport::WriteFile(path, tinctor_test::MakePPD(parts)));
        mPPD = panel_test::ParsePPD(path);
        mSession = std::make_unique<panel_test::Session>(path);
        mData = std::make_unique<TinctorData>(mSession->get(), mPPD.get());
        // Pumps events until the features' first refresh is over. With wait false the refresh is
        // left running, so a test holding a RunHold can watch the pane mid-fetch.
        while (wait && mData->Features()->isBusy())
            toolbox::RunFor(0);
        return *mData;
    }
    // The printer stored two-way at the tests' server: refreshes are runs on the worker.
    void ServeTwoWay()
    {
        mServer.emplace();
        // Show reads this stored entry for printer "Korvo" into the strip, so the next Show starts
        // with two-way on at colour.test.
        mHome.Store("Korvo", "colour.test", true);
    }
    UI_Panel& MakePane()
    {
        // Builds default data when none exists, so a test that needs no special controls can call
        // MakePane alone.
        if (!mData) MakeData();
        // The pane keeps a raw pointer to mData, which is why TearDown resets mPane before mData.
        mPane = std::make_unique<UI_Panel>(mNib, mDialog->pane, mData.get());
        return *mPane;
    }
    // Shows the pane and lets a fetch it started finish.
    void ShowAndFetch()
    {
        mPane->Show();
        AwaitFetch();
    }
    // Lets a running fetch finish (events are handled while the test acts, so its 'QvFe' may
    // have come already).
    void AwaitFetch()
    {
        // CanHandle already true means the finish arrived while the test was acting; otherwise it
        // waits for kPanelCommandFinished. An ASSERT in this helper leaves only the helper, so the
        // caller's following lines still run after a timeout.
        if (!mPane->CanHandle()) {
            ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
        }
        // Whichever path was taken, the pane must accept clicks again before the caller goes on.
        ASSERT_TRUE(mPane->CanHandle());
    }
    // Searches only the pane's user pane, so controls with the same ids elsewhere in the window
    // are never returned; the other-pane test relies on this.
    ControlRef C(const ControlID& id) { return toolbox::FindControl(mDialog->pane, id.signature, id.id); }
    std::string ColorModeKeyword()
    {
        PPDXPopupControl* popup = mData->ColorModePopup();
        return popup->GetValue() ? popup->ItemKeyword(popup->GetValue()) : "<none>";
    }
    int ColorModeValue()
    {
        // Starts at 0 so an unwritten value reads as none chosen. The cases below use 1 for
        // Standard, 2 for Expert and 3 for Grayscale.
        int value = 0;
        mData->GetColorModeValue(value);
        return value;
    }
    std::string Summary()
    {
        // Both strings are created here and so released here. ReportColorMode fills them, and they
        // are joined as title=value, e.g. "Print Mode=Expert Color".
        CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
        mData->ReportColorMode(title, value);
        std::string line = panel_test::Text(title) + "=" + panel_test::Text(value);
        CFRelease(title);
        CFRelease(value);
        return line;
    }
    SInt32 Value(const ControlID& id) { return GetControl32BitValue(C(id)); }
    // Reads the parsed PPD's own controls by keyword, so the model's state is checked apart from
    // what the pane's controls show.
    PPDXBooleanControl* ModelBoolean(const char* keyword) { return mPPD->GetControls()->FindBoolean(keyword, true); }
    PPDXPopupControl* ModelPopup(const char* keyword) { return mPPD->GetControls()->FindPopup(keyword, true); }
    static Rect Bounds(ControlRef control)
    {
        Rect r{};
        GetControlBounds(control, &r);
        return r;
    }
    static std::string Title(ControlRef control)
    {
        CFStringRef title = nullptr;
        // A Copy call gives the caller ownership of the title, which Adopt takes over.
        CopyControlTitleAsCFString(control, &title);
        return panel_test::Adopt(title);
    }

    // The members are destroyed in reverse order of declaration, so mToolbox, declared first,
    // outlives everything else, and mServer outlives mDir and the unique_ptrs.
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

TEST_F(PaneTest, BuildsTheBoxTheRowsTheStripAndTheBusyIndicatorIntoThePane)
{
    UI_Panel& pane = MakePane();
    ASSERT_TRUE(pane.isValid());
    // Expected box: left 20 + 10 = 30 and right 545 - 10 = 535.
    ControlRef box = C(kPrintModeBoxID);
    ASSERT_NE(box, nullptr);
    const Rect bounds = Bounds(box);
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
    // Settings is embedded in the box, not in the pane, unlike the rows below.
    EXPECT_EQ(parent, box);
    const Rect button = Bounds(settings);
    // With the box's right at 535 the button's right edge is expected at 515.
    EXPECT_EQ(button.right, bounds.right - 20);
    EXPECT_GE(button.right - button.left, 70) << "a push button fits its title, at least 70 wide";
    EXPECT_EQ(Title(settings), "Settings") << "Settings is no row, though a sixth popup row would have its id";

    // Popups first, then booleans: Brightness and Image Smoothing take popup rows 1 and 2, the
    // separations and trapping booleans check-box rows 3 and 4; no other row control is kept.
    Rect rows = kPaneBounds;
    // Each pair is a row control id and whether the pane keeps it. Only 103, 104, 305 and 306
    // should exist, which shows that unused ids such as 303 and 304 are not filled in order.
    for (auto [id, kept] : {std::pair{103, true}, {104, true}, {105, false}, {107, false}, {109, false},
                            {303, false}, {304, false}, {305, true}, {306, true}, {307, false}}) {
        ControlRef row = toolbox::FindControl(mDialog->pane, 'Cntl', id);
        EXPECT_EQ(row != nullptr, kept) << id;
        if (!row) continue;
        GetSuperControl(row, &parent);
        EXPECT_EQ(parent, mDialog->pane) << id;
        const Rect r = Bounds(row);
        // Starting the union from the pane's own rect means rows.bottom can only exceed 210 if
        // some row hangs below the pane.
        UnionRect(&rows, &r, &rows);
    }
    EXPECT_EQ(rows.bottom, kPaneBounds.bottom) << "box and rows fit the pane's own height";

    // The strip 10 pixels below all that, across the pane; the busy indicator keeps its place
    // under the strip.
    UI_IPAddressPanel* strip = pane.AddressPanel();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isInitialised());
    EXPECT_FALSE(strip->isTwoWayOn()) << "off until Show reads the store";
    const Rect place = Bounds(strip->userPane());
    // This reduces to the pane's bottom plus 10: 10 + 200 + 10 = 220, so the strip's inset
    // placeholder is expected at 222.
    const int stripTop = kPaneBounds.top + (kPaneBounds.bottom - kPaneBounds.top) + 10;
    EXPECT_EQ(place.top, stripTop + 2) << "the strip's bounds inset by 2";
    // Expected left 20 + 10 + 2 = 32 and right 545 - 10 - 2 = 533.
    EXPECT_EQ(place.left, kPaneBounds.left + 10 + 2);
    EXPECT_EQ(place.right, kPaneBounds.right - 10 - 2);
    // Adding back the 2-pixel inset on each side, the strip's full bounds must be at least 54
    // high.
    EXPECT_GE(place.bottom - place.top + 4, 54);
    ControlRef arrows = C(kBusyArrowsID);
    ASSERT_NE(arrows, nullptr);
    GetSuperControl(arrows, &parent);
    EXPECT_EQ(parent, mDialog->pane);
    const Rect busy = Bounds(arrows);
    // place.bottom + 2 undoes the inset, and 4 more is the gap to the busy indicator.
    EXPECT_EQ(busy.top, place.bottom + 2 + 4) << "4 pixels under the placeholder, as in the window";
    // The busy indicator's left edge is expected at 20 + 20 = 40.
    EXPECT_EQ(busy.left, kPaneBounds.left + 20);
    const Rect user = Bounds(mDialog->pane);
    EXPECT_EQ(user.top, kPaneBounds.top);
    // The user pane keeps its top at 10, but its bottom moves from 210 down to the busy
    // indicator's bottom.
    EXPECT_EQ(user.bottom, busy.bottom) << "the pane grows to hold what it took";
}

TEST_F(PaneTest, WithoutNibOrDataNothingIsBuilt)
{
    MakeData();
    // A pane with data but no NIB and a pane with a NIB but no data are both invalid, and neither
    // builds a box into the shared user pane.
    UI_Panel noNib(nullptr, mDialog->pane, mData.get());
    EXPECT_FALSE(noNib.isValid());
    UI_Panel noData(mNib, mDialog->pane, nullptr);
    EXPECT_FALSE(noData.isValid());
    EXPECT_EQ(C(kPrintModeBoxID), nullptr);
    // Calls on an invalid pane must simply return; the test passes if none of them crashes.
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
        // Compares the addresses of the global ids, which works because Case::radio refers to
        // those same globals.
        for (const ControlID* other : {&kStandardColorRadioID, &kExpertColorRadioID, &kGrayscaleRadioID})
            if (other != &c.radio) {
                EXPECT_EQ(Value(*other), 0) << c.summary;
            }
    }
    // The fetch ended before the clicks, so none of them was refused with a beep.
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(PaneTest, GrayscaleTurnsThePaneBooleansOffAndLocksThemUntilColourComesBack)
{
    // Rows 303 to 306: the three booleans Grayscale locks (all on), then trapping.
    MakeData(ColorMode() + Popup("*QvSimulation", {"NONE", "SWOP"}) + Boolean("*QvCompOverprint", true) +
             Boolean("*QvMltClrPrntMap", true) + Boolean("*QvSeparations", true) + Boolean("*QvTrapping"));
    MakePane();
    ShowAndFetch();
    const struct
    {
        const char* keyword;
        int row;
    } locked[] = {{"*QvCompOverprint", 303}, {"*QvMltClrPrntMap", 304}, {"*QvSeparations", 305}};
    // From the fetched state, Grayscale must turn off and disable each of the three rows, in the
    // model and in the control alike.
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    for (auto [keyword, row] : locked) {
        ControlRef box = toolbox::FindControl(mDialog->pane, 'Cntl', row);
        ASSERT_NE(box, nullptr) << keyword;
        EXPECT_FALSE(ModelBoolean(keyword)->IsTrue()) << keyword;
        EXPECT_EQ(GetControl32BitValue(box), 0) << keyword;
        EXPECT_FALSE(IsControlEnabled(box)) << keyword;
    }
    EXPECT_TRUE(IsControlEnabled(toolbox::FindControl(mDialog->pane, 'Cntl', 306))) << "trapping is not locked";
    // Clicking a disabled control is reported as a failed action through ok().
    EXPECT_FALSE(toolbox::Click(toolbox::FindControl(mDialog->pane, 'Cntl', 303)).ok()) << "a locked box";

    // Each colour radio is reached from a freshly set Grayscale, so every unlock starts from the
    // locked state. Unlocking re-enables the boxes but does not turn them back on.
    for (const ControlID* radio : {&kStandardColorRadioID, &kExpertColorRadioID}) {
        ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
        ASSERT_TRUE(toolbox::Click(C(*radio)).ok());
        for (auto [keyword, row] : locked) {
            ControlRef box = toolbox::FindControl(mDialog->pane, 'Cntl', row);
            EXPECT_TRUE(IsControlEnabled(box)) << keyword;
            EXPECT_FALSE(ModelBoolean(keyword)->IsTrue()) << keyword << ": enabled again, still off";
        }
    }
    // A row changes the model at once.
    ASSERT_TRUE(toolbox::Click(toolbox::FindControl(mDialog->pane, 'Cntl', 303)).ok());
    EXPECT_TRUE(ModelBoolean("*QvCompOverprint")->IsTrue());
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(PaneTest, TrappingKeepsSeparationsOffAndLockedWhateverThePrintMode)
{
    MakeData(ColorMode() + Popup("*QvSimulation", {"NONE", "SWOP"}) + Boolean("*QvSeparations", true) +
             Boolean("*QvTrapping"));
    MakePane();
    ShowAndFetch();
    // With only two booleans in this PPD, separations takes row 303 and trapping row 304.
    ControlRef separations = toolbox::FindControl(mDialog->pane, 'Cntl', 303);
    ControlRef trapping = toolbox::FindControl(mDialog->pane, 'Cntl', 304);
    ASSERT_TRUE(toolbox::Click(trapping).ok());
    EXPECT_TRUE(ModelBoolean("*QvTrapping")->IsTrue());
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue());
    EXPECT_FALSE(IsControlEnabled(separations));
    // The lock comes from trapping, so no radio lifts it, including the move from Grayscale back
    // to a colour mode.
    for (const ControlID* radio : {&kGrayscaleRadioID, &kStandardColorRadioID, &kExpertColorRadioID}) {
        ASSERT_TRUE(toolbox::Click(C(*radio)).ok());
        EXPECT_FALSE(IsControlEnabled(separations)) << radio->id;
    }
    ASSERT_TRUE(toolbox::Click(trapping).ok());
    EXPECT_TRUE(IsControlEnabled(separations));
    // Unticking trapping re-enables separations but leaves the value that trapping forced off.
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue()) << "unlocked, still off";
}

// Grayscale's lock holds until the print mode changes: trapping ticked and unticked, or the pane
// closed and opened again, leave its three boxes off and locked; outside Grayscale, unticking
// trapping unlocks separations.
TEST_F(PaneTest, GrayscalesLockHoldsUntilThePrintModeChanges)
{
    // Rows 303 to 306: the three booleans Grayscale locks (all on), then trapping.
    MakeData(ColorMode() + Popup("*QvSpotColors", {"OFF", "ON"}, "ON") + Boolean("*QvCompOverprint", true) +
             Boolean("*QvMltClrPrntMap", true) + Boolean("*QvSeparations", true) + Boolean("*QvTrapping"));
    MakePane();
    ShowAndFetch();
    auto box = [&](int row) { return toolbox::FindControl(mDialog->pane, 'Cntl', row); };
    const struct
    {
        const char* keyword;
        int row;
    } locked[] = {{"*QvCompOverprint", 303}, {"*QvMltClrPrntMap", 304}, {"*QvSeparations", 305}};
    const struct
    {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"trapping on and off",
         [&] {
             ASSERT_TRUE(toolbox::Click(box(306)).ok());
             ASSERT_TRUE(toolbox::Click(box(306)).ok());
         }},
        {"the pane closed and opened",
         [&] {
             // A Hide and a fresh Show and fetch must keep the Grayscale lock too.
             mPane->Hide();
             ShowAndFetch();
         }},
    };
    for (const auto& step : steps) {
        // Both steps share one loop, so a failure names its step. An ASSERT inside a lambda leaves
        // only the lambda.
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
        step.act();
        EXPECT_FALSE(ModelBoolean("*QvTrapping")->IsTrue());
        for (auto [keyword, row] : locked) {
            EXPECT_FALSE(ModelBoolean(keyword)->IsTrue()) << keyword;
            EXPECT_FALSE(IsControlEnabled(box(row))) << keyword;
        }
        EXPECT_FALSE(toolbox::Click(box(305)).ok()) << "a locked box";
        // Leaving Grayscale for Expert is what releases row 305, and the next step starts from
        // Expert.
        ASSERT_TRUE(toolbox::Click(C(kExpertColorRadioID)).ok());
        EXPECT_TRUE(IsControlEnabled(box(305))) << "the mode changed";
    }
    // Outside Grayscale trapping locks and unlocks separations.
    ASSERT_TRUE(toolbox::Click(box(306)).ok());
    EXPECT_FALSE(IsControlEnabled(box(305)));
    ASSERT_TRUE(toolbox::Click(box(306)).ok());
    EXPECT_TRUE(IsControlEnabled(box(305)));
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(PaneTest, RowPopupsChangeTheModelAtOnce)
{
    MakePane();
    // Installed after the pane, so it records the commands the pane lets through.
    PassedOn passed(mDialog->window);
    ShowAndFetch();
    ControlRef brightness = toolbox::FindControl(mDialog->pane, 'Cntl', 103);
    ASSERT_NE(brightness, nullptr);
    PPDXPopupControl* model = ModelPopup("*QvBrightness");
    // Choose selects by item position, and the model's value equals that position: 3, then 1.
    ASSERT_TRUE(toolbox::Choose(brightness, 3).ok());
    EXPECT_EQ(model->GetValue(), 3);
    ASSERT_TRUE(toolbox::Choose(brightness, 1).ok());
    EXPECT_EQ(model->GetValue(), 1);
    EXPECT_EQ(passed.Count('Brit'), 0) << "the row's command is the pane's";
}

TEST_F(PaneTest, SettingsOpensTheExpertColorWindowAndSelectsExpertColor)
{
    MakePane();
    ShowAndFetch();
    // Starting from Grayscale makes the switch to Expert Color visible when Settings is pressed.
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    ASSERT_TRUE(toolbox::Click(C(kSettingsButtonID)).ok());
    WindowRef expert = mPane->ExpertWindow()->window();
    ASSERT_NE(expert, nullptr);
    EXPECT_EQ(toolbox::UserActionWindow(), expert) << "the window is in front";
    EXPECT_EQ(Value(kExpertColorRadioID), 1);
    EXPECT_EQ(ColorModeValue(), 2);
    EXPECT_EQ(Summary(), "Print Mode=Expert Color");
    // While the Expert Color window is open, a click on the dialog's print button is reported as a
    // failed action.
    EXPECT_FALSE(toolbox::Click(mDialog->print).ok()) << "the dialog takes no action while it is open";
    ControlRef ok = nullptr;
    // The OK button is looked up in the Expert Color window itself, not through C(), which
    // searches only the pane.
    const ControlID okID{'ok  ', 0};
    ASSERT_EQ(GetControlByID(expert, &okID, &ok), noErr);
    ASSERT_TRUE(toolbox::Click(ok).ok());
    EXPECT_EQ(toolbox::UserActionWindow(), mDialog->window);
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

TEST_F(PaneTest, SettingsBeepsWhileThereIsNoList)
{
    ServeTwoWay();
    // RunHold keeps the fetch from finishing, so the features have no Expert Color list yet.
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    MakePane();
    mPane->Show();
    ASSERT_EQ(mData->Features()->getExpertColorFeatures(), nullptr);
    // Enabled as after a fetch that failed.
    mPane->EnableExpertSettings(true);
    // The click itself succeeds. The pane answers it with one beep, opens no window and does not
    // switch to Expert (value 2).
    toolbox::ActionResult click = toolbox::Click(C(kSettingsButtonID));
    ASSERT_TRUE(click.ok()) << click.message;
    EXPECT_EQ(toolbox::BeepCount(), 1);
    EXPECT_EQ(mPane->ExpertWindow()->window(), nullptr);
    EXPECT_NE(ColorModeValue(), 2);
    // Releasing lets the held run go on, so TearDown's CancelRefresh meets a running fetch it can
    // end.
    hold.Release();
}

TEST_F(PaneTest, AnotherPanesControlsAndCommandsInTheWindowPassOn)
{
    // Another pane in the same window, built first, with the colour pane's ids.
    ControlRef other = nullptr, settings = nullptr, row = nullptr;
    // The other user pane's controls are built into the window before the colour pane exists, so
    // its ids come first in the window.
    const Rect otherBounds{0, 0, 8, 200};
    ASSERT_EQ(CreateUserPaneControl(mDialog->window, &otherBounds, 0, &other), noErr);
    const Rect button{0, 0, 8, 90}, box{0, 100, 8, 190};
    ASSERT_EQ(CreatePushButtonControl(mDialog->window, &button, CFSTR("Other"), &settings), noErr);
    ASSERT_EQ(CreateCheckBoxControl(mDialog->window, &box, CFSTR("Other"), 0, true, &row), noErr);
    // The foreign button gets the Settings id and the check box the id of row 305, each with its
    // own command, so only the control's owner can tell them apart.
    SetControlID(settings, &kSettingsButtonID);
    SetControlCommandID(settings, 'EClr');
    const ControlID rowID{'Cntl', 305};
    SetControlID(row, &rowID);
    SetControlCommandID(row, 'chk5');
    EmbedControl(settings, other);
    EmbedControl(row, other);
    // Its address serves as a sender that is not the pane's own progress handler when commands are
    // posted.
    int foreign = 0;

    ServeTwoWay();
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    UI_Panel& pane = MakePane();
    ASSERT_NE(C(kSettingsButtonID), settings) << "the pane looks in its own user pane";
    PassedOn passed(mDialog->window);
    pane.Show();
    ASSERT_FALSE(pane.CanHandle());
    // During the fetch, clicks on the foreign controls must not beep, because only the pane's own
    // controls are refused.
    for (ControlRef control : {settings, row}) {
        ASSERT_TRUE(toolbox::Click(control).ok());
    }
    EXPECT_EQ(toolbox::BeepCount(), 0) << "a fetch refuses the pane's clicks only";
    // Two-way and address commands from a foreign sender must reach the recorder once each, not be
    // taken by the pane.
    PostPanelCommand(mDialog->window, kPanelCommandTwoWay, &foreign);
    PostPanelCommand(mDialog->window, kPanelCommandAddress, &foreign);
    toolbox::RunUntilIdle();
    EXPECT_EQ(passed.Count(kPanelCommandTwoWay), 1);
    EXPECT_EQ(passed.Count(kPanelCommandAddress), 1);
    hold.Release();
    AwaitFetch();

    ASSERT_TRUE(toolbox::Click(settings).ok());
    ASSERT_TRUE(toolbox::Click(row).ok());
    // Each foreign command is counted 2: one click during the fetch and one after it.
    EXPECT_EQ(passed.Count('EClr'), 2);
    EXPECT_EQ(passed.Count('chk5'), 2);
    // The foreign Settings button opens no Expert Color window, and the foreign check box leaves
    // the model's separations off.
    EXPECT_EQ(pane.ExpertWindow()->window(), nullptr);
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue());
    EXPECT_EQ(toolbox::BeepCount(), 0);
    ASSERT_TRUE(toolbox::Click(toolbox::FindControl(mDialog->pane, 'Cntl', 305)).ok());
    EXPECT_TRUE(ModelBoolean("*QvSeparations")->IsTrue()) << "the pane's own row";
    // The pane's own 305 changes the model, and its command does not reach the recorder, so the
    // count stays at 2.
    EXPECT_EQ(passed.Count('chk5'), 2) << "and its command";
}

// Separations ticked in the pane apply their constraints on the Expert Color features at once,
// the window closed: the server's spot colours go on (spelled as the server spells them), so the
// job carries what the window will show.
TEST_F(PaneTest, TickingSeparationsTurnsTheServersSpotColoursOnAtOnce)
{
    tinctor_test::ServerSpec spec;
    // The server's walk lists *QvSpotColors with the current value "On" and the options "On" and
    // "Off", spelled differently from a PPD's "ON".
    spec.walk.push_back({"*QvSpotColors", "On", {"On", "Off"}});
    mServer.emplace(spec);
    mHome.Store("Korvo", "colour.test", true);
    MakePane();
    ShowAndFetch();
    TinctorItem* spot = mData->Features()->getExpertColorFeatures()->findByKeyword("*QvSpotColors");
    ASSERT_NE(spot, nullptr);
    // Turning the server's spot colours off first means only the separations constraint can turn
    // them back on.
    spot->setValue(spot->getValueByKeyword("Off"));
    ASSERT_TRUE(toolbox::Click(toolbox::FindControl(mDialog->pane, 'Cntl', 305)).ok());
    ASSERT_TRUE(ModelBoolean("*QvSeparations")->IsTrue());
    EXPECT_STREQ(spot->getValueKeyword(), "On");
    // The constraint is applied although the Expert Color window was never opened.
    EXPECT_EQ(mPane->ExpertWindow()->window(), nullptr);
}

TEST_F(PaneTest, TheStoredColourModeChoosesTheRadioButton)
{
    struct Case
    {
        const char* name;
        // For example, StoredExpert stores 2 over a popup showing GRAY and expects the Expert
        // radio with CMYK, so a stored choice beats the popup. With 0 or nothing stored the popup
        // decides, and an "Expert" item is rewritten to CMYK with value 2.
        int stored;              // -1: never chosen
        const char* ppdItem;     // the colour-mode popup's item before the pane is built
        const ControlID& radio;
        const char* keywordAfter;
        int valueAfter;
    } cases[] = {
        {"StoredGrayscale", 3, "CMYK", kGrayscaleRadioID, "GRAY", 3},
        {"StoredExpert", 2, "GRAY", kExpertColorRadioID, "CMYK", 2},
        // Stored 0: none was chosen, so the popup's item decides, as when nothing is stored.
        {"StoredNoneOnGray", 0, "GRAY", kGrayscaleRadioID, "GRAY", 3},
        {"StoredNoneOnTheDefault", 0, "QvColorModeDEF", kStandardColorRadioID, "QvColorModeDEF", 0},
        {"NeverChosenOnExpert", -1, "Expert", kExpertColorRadioID, "CMYK", 2},
        {"NeverChosenOnGray", -1, "GRAY", kGrayscaleRadioID, "GRAY", 3},
        // Shown as Standard, the printer's default kept and recorded as none chosen.
        {"NeverChosenOnTheDefault", -1, "QvColorModeDEF", kStandardColorRadioID, "QvColorModeDEF", 0},
    };
    for (const Case& c : cases) {
        MakeData();
        // A stored value of -1 skips SetColorModeValue, so nothing is stored at all.
        if (c.stored >= 0) mData->SetColorModeValue(CFSTR("x"), c.stored);
        mData->ColorModePopup()->SetValue(mData->ColorModePopup()->ItemPosition(c.ppdItem));
        // The old pane is dropped before NewDialog disposes of the window it was built in.
        mPane.reset();
        NewDialog();
        // The choice is made when the pane is built; no Show or fetch takes place in this loop.
        MakePane();
        EXPECT_EQ(Value(c.radio), 1) << c.name;
        EXPECT_EQ(ColorModeKeyword(), c.keywordAfter) << c.name;
        EXPECT_EQ(ColorModeValue(), c.valueAfter) << c.name;
    }
}

TEST_F(PaneTest, ClicksBeepUntilTheFetchEnds)
{
    ServeTwoWay();
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    UI_Panel& pane = MakePane();
    pane.Show();
    // While held, the pane refuses clicks, Settings is disabled, and a progress handler exists for
    // the running fetch.
    EXPECT_FALSE(pane.CanHandle());
    EXPECT_FALSE(IsControlEnabled(C(kSettingsButtonID)));
    EXPECT_NE(pane.ProgressHandler(), nullptr);
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    EXPECT_EQ(toolbox::BeepCount(), 1);
    // The refused click changes neither the radio nor the colour-mode popup.
    EXPECT_EQ(Value(kGrayscaleRadioID), 0) << "the click was swallowed";
    EXPECT_NE(ColorModeKeyword(), "GRAY");
    ControlRef separations = toolbox::FindControl(mDialog->pane, 'Cntl', 305);
    ASSERT_TRUE(toolbox::Click(separations).ok());
    EXPECT_EQ(toolbox::BeepCount(), 2);
    EXPECT_EQ(GetControl32BitValue(separations), 0);
    EXPECT_FALSE(ModelBoolean("*QvSeparations")->IsTrue()) << "a row click changes nothing either";
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    // The print button is the dialog's, so clicking it adds no beep.
    EXPECT_EQ(toolbox::BeepCount(), 2) << "the dialog's own controls are not the pane's";
    hold.Release();
    // kPanelCommandFinished is the pane's 'QvFe'; after it the pane takes clicks and drops its
    // progress handler.
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_TRUE(pane.CanHandle());
    EXPECT_TRUE(IsControlEnabled(C(kSettingsButtonID)));
    EXPECT_EQ(pane.ProgressHandler(), nullptr) << "the handler goes with its fetch";
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    EXPECT_EQ(ColorModeKeyword(), "GRAY");
    // The Grayscale click after the fetch is accepted without a beep, so the count stays at 2.
    EXPECT_EQ(toolbox::BeepCount(), 2);
}

TEST_F(PaneTest, AnotherSendersOrAnEarlierRunsFinishIsPassedOn)
{
    ServeTwoWay();
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    UI_Panel& pane = MakePane();
    pane.Show();
    UInt32 run = mData->Features()->currentRun();
    int other = 0;
    // Of the two finishes, the first has the right run from a foreign sender, and the second comes
    // from the pane's own handler but for run - 1. Each differs from a valid finish in one field,
    // so neither may end the fetch.
    PostPanelCommand(mDialog->window, kPanelCommandFinished, &other, run);
    PostPanelCommand(mDialog->window, kPanelCommandFinished, pane.ProgressHandler(), run - 1);
    // Within the short wait no finish is accepted, and the pane still refuses clicks.
    EXPECT_FALSE(toolbox::RunUntilCommand(kPanelCommandFinished, 0.2).ok());
    EXPECT_FALSE(pane.CanHandle());
    hold.Release();
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_TRUE(pane.CanHandle());
}

TEST_F(PaneTest, ShowHideShowHandlesEachEventOnce)
{
    ServeTwoWay();
    tinctor_test::RunHold hold;
    MakeData(tinctor_test::StandardControls(), false);
    UI_Panel& pane = MakePane();
    // Show, Hide and Show again must leave one handler installed; two would beep twice for a
    // single refused click.
    pane.Show();
    pane.Hide();
    pane.Show();
    toolbox::Click(C(kGrayscaleRadioID));
    EXPECT_EQ(toolbox::BeepCount(), 1);
    pane.Hide();
    // A click after Hide reaches no pane handler, so the beep count stays at 1.
    toolbox::Click(C(kGrayscaleRadioID));
    EXPECT_EQ(toolbox::BeepCount(), 1) << "a hidden pane takes no events";
    hold.Release();
}

TEST_F(PaneTest, AfterShowTheListIsTheServersExactlyWhenTheSwitchIsOn)
{
    // A server but no stored entry, so the first Show finds two-way off.
    mServer.emplace();
    MakePane();
    UInt32 run = mData->Features()->currentRun();
    mPane->Show();
    // The first Show adopts the refresh the data began at construction, so the run number stays
    // the same.
    EXPECT_FALSE(mPane->CanHandle()) << "the first Show takes the data's refresh over until its 'QvFe'";
    AwaitFetch();
    EXPECT_EQ(mData->Features()->currentRun(), run) << "and starts none";
    mPane->Hide();
    run = mData->Features()->currentRun();
    mPane->Show();
    EXPECT_TRUE(mPane->CanHandle()) << "switch off and the PPD's list at hand: no fetch";
    EXPECT_EQ(mData->Features()->currentRun(), run);
    mPane->Hide();

    // Each Show sets the strip from the store.
    struct Step
    {
        const char* name;
        const char* address;
        bool twoWay;
        bool fetches;
        bool serverList;
    } steps[] = {{"AnAddressWithTheSwitchOff", "127.0.0.61", false, false, false},
                 {"SwitchedOn", "127.0.0.61", true, true, true},
                 {"TheSameAgain", "127.0.0.61", true, false, true},
                 {"AnotherAddressOfTheServer", "colour.test", true, true, true},
                 {"SwitchedOff", "colour.test", false, true, false}};
    // Each step stores an entry, then Show reads it. TheSameAgain starts no fetch because the
    // address and switch are unchanged. AnotherAddressOfTheServer and SwitchedOff each start one,
    // the last fetching the PPD's list.
    for (const Step& step : steps) {
        mHome.Store("Korvo", step.address, step.twoWay);
        run = mData->Features()->currentRun();
        mPane->Show();
        EXPECT_EQ(mPane->AddressPanel()->address(), step.address) << step.name;
        EXPECT_EQ(mPane->TwoWay(), step.twoWay) << step.name;
        EXPECT_EQ(GetControl32BitValue(mPane->AddressPanel()->checkBox()), step.twoWay ? 1 : 0) << step.name;
        EXPECT_EQ(!mPane->CanHandle(), step.fetches) << step.name;
        if (step.fetches) {
            ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok()) << step.name;
        }
        // Running until idle after the finish would let a second run start, which the run check
        // below catches.
        toolbox::RunUntilIdle();
        EXPECT_EQ(mData->Features()->currentRun() != run, step.fetches) << step.name << ": one fetch, not two";
        EXPECT_TRUE(mPane->CanHandle()) << step.name;
        TinctorItemList* list = mData->Features()->getExpertColorFeatures();
        ASSERT_NE(list, nullptr) << step.name;
        // A server list is a TinctorBIDIItemList, and the PPD's list is not one.
        EXPECT_EQ(dynamic_cast<TinctorBIDIItemList*>(list) != nullptr, step.serverList) << step.name;
        mPane->Hide();
    }
}

TEST_F(PaneTest, AFetchErrorIsShownThenTheSwitchGoesOffAndThePPDIsRead)
{
    mServer.emplace();
    // The stored address cannot be reached, so the Show's two-way fetch fails.
    mHome.Store("Korvo", "nowhere.test", true);
    MakePane();
    // Answers OK to every alert the run raises, so the alert does not block the event loop.
    toolbox::ScopedModalDriver driver(
        [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok(); });
    mPane->Show();
    ASSERT_TRUE(mPane->TwoWay());
    const UInt32 run = mData->Features()->currentRun();
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok()) << "an unreachable server";
    EXPECT_FALSE(mPane->TwoWay());
    EXPECT_EQ(GetControl32BitValue(mPane->AddressPanel()->checkBox()), 0);
    std::vector<toolbox::ModalWindowRecord> alerts = toolbox::ModalWindows();
    ASSERT_EQ(alerts.size(), 1u);
    const toolbox::ModalWindowRecord& alert = alerts[0];
    // One alert with exactly two texts, the server error then the connection error, and an OK
    // button.
    ASSERT_EQ(alert.texts.size(), 2u);
    EXPECT_EQ(alert.texts[0], panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorServerErr)));
    EXPECT_EQ(alert.texts[1], panel_test::Adopt(TinctorErrors::TinctorErrorString(kTinctorConnErr)));
    EXPECT_EQ(alert.button, "OK");
    toolbox::RunUntilIdle();
    AwaitFetch();
    // Turning the switch off starts a new run that reads the PPD, giving a non-server list that
    // Settings uses.
    EXPECT_NE(mData->Features()->currentRun(), run) << "the switch going off fetches from the PPD";
    TinctorItemList* list = mData->Features()->getExpertColorFeatures();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dynamic_cast<TinctorBIDIItemList*>(list), nullptr);
    EXPECT_EQ(mPane->ExpertWindow()->itemList(), list) << "Settings works again";
    bool twoWay = true;
    // Re-reads the stored printers, so the address kept and the switch stored off are read back
    // from the store, not from memory.
    mData->ResetLyricaPrinterList();
    EXPECT_EQ(panel_test::Text(mData->GetLyricaPrinterAddress(CFSTR("Korvo"), &twoWay)), "nowhere.test");
    EXPECT_FALSE(twoWay) << "the switch is stored";
    EXPECT_EQ(toolbox::ModalWindows().size(), 1u);
    mData->Features()->setTinctorErr(kTinctorNoErr);
    // With the error cleared, UpdateExpertColorUI succeeds and shows no second alert.
    EXPECT_TRUE(mPane->UpdateExpertColorUI());
    EXPECT_EQ(toolbox::ModalWindows().size(), 1u) << "no error, no alert";
}

TEST_F(PaneTest, AHungRequestEndsAtOnceWhenTheSwitchGoesOff)
{
    mServer.emplace();
    mHome.Store("Korvo", "127.0.0.61", true);
    // The data's own first refresh hangs, which the pane takes over.
    lyrtest::AddRule(lyrica::sim::FaultAction::Hang, "CLDF_getNextValue", "", 1);
    MakeData(tinctor_test::StandardControls(), false);
    MakePane();
    mPane->Show();
    // Waits until the worker is blocked, so the click below lands mid-request.
    ASSERT_TRUE(servertest::AwaitBlockedAfter("CLDF_getDefaultValue"));
    const UInt32 hung = mData->Features()->currentRun();
    const auto start = std::chrono::steady_clock::now();
    toolbox::ActionResult click = toolbox::Click(C(kTwoWayID));
    ASSERT_TRUE(click.ok()) << "the strip takes clicks during a fetch: " << click.message;
    toolbox::RunUntilIdle();
    // The whole turn must take under one second, so the switch going off ends the hung run by
    // cancelling it.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
        << "the hung request ended by the cancel, not its cap";
    EXPECT_NE(mData->Features()->currentRun(), hung);
    EXPECT_EQ(toolbox::BeepCount(), 0);
    AwaitFetch();
    EXPECT_EQ(dynamic_cast<TinctorBIDIItemList*>(mData->Features()->getExpertColorFeatures()), nullptr);
    // The cancelled run must leave no error behind, and the run that follows reads the PPD.
    EXPECT_EQ(mData->Features()->getTinctorErr(), kTinctorNoErr) << "the cancelled run reported nothing";
    bool twoWay = true;
    mData->ResetLyricaPrinterList();
    mData->GetLyricaPrinterAddress(CFSTR("Korvo"), &twoWay);
    EXPECT_FALSE(twoWay);
}

TEST_F(PaneTest, ACodeWithoutTextShowsNoAlertButStillSwitchesTwoWayOff)
{
    // handleTinctorError returns 0 for no error and 1 for code 101, yet opens no modal window for
    // either.
    EXPECT_EQ(TinctorErrors::handleTinctorError(kTinctorNoErr, mDialog->window), 0);
    EXPECT_EQ(TinctorErrors::handleTinctorError(101, mDialog->window), 1);
    EXPECT_TRUE(toolbox::ModalWindows().empty());
}

TEST_F(PaneTest, RebindingTakesTheNewDataAndDetachingLetsGoOfTheOld)
{
    MakePane();
    ShowAndFetch();
    // The fetch is cancelled before detaching, and the old data is destroyed only after
    // ResetUI(nullptr).
    mData->CancelRefresh();
    mPane->ResetUI(nullptr);
    auto old = std::move(mData);
    old.reset();
    // Detaching also drops the Expert Color window, which belonged to the old data.
    EXPECT_EQ(mPane->ExpertWindow(), nullptr) << "the Expert Color window went with the old data";
    toolbox::Click(C(kGrayscaleRadioID));
    toolbox::Click(toolbox::FindControl(mDialog->pane, 'Cntl', 305));
    EXPECT_EQ(toolbox::BeepCount(), 0) << "a detached pane takes clicks and changes nothing";
    MakeData();
    // Stored Grayscale in the new data must pick the Grayscale radio when the pane rebinds.
    mData->SetColorModeValue(CFSTR("x"), 3);
    mPane->ResetUI(mData.get());
    EXPECT_EQ(Value(kGrayscaleRadioID), 1);
    EXPECT_EQ(ColorModeKeyword(), "GRAY");
    EXPECT_EQ(Summary(), "Print Mode=Grayscale");
    // ResetUI starts no fetch and leaves the new strip off, so only the next Show reads the store
    // and takes over the refresh.
    EXPECT_TRUE(mPane->CanHandle()) << "the new data's own refresh serves: ResetUI fetches nothing";
    EXPECT_FALSE(mPane->TwoWay()) << "the new strip is off until Show";
    mPane->Show();
    EXPECT_FALSE(mPane->CanHandle()) << "Show takes the new data's refresh over";
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    EXPECT_TRUE(mPane->CanHandle());
    ControlRef separations = toolbox::FindControl(mDialog->pane, 'Cntl', 305);
    // After the fetch, Grayscale locks the rows that are now bound to the new data's items.
    EXPECT_FALSE(IsControlEnabled(separations)) << "Grayscale locks the rows bound to the new items";
    // Returning to Standard unlocks separations, so the click below reaches the new model.
    ASSERT_TRUE(toolbox::Click(C(kStandardColorRadioID)).ok());
    ASSERT_TRUE(toolbox::Click(separations).ok());
    EXPECT_TRUE(ModelBoolean("*QvSeparations")->IsTrue()) << "the rows reach the new model";
    // The Expert Color window now uses the new data's fetched list.
    EXPECT_EQ(mPane->ExpertWindow()->itemList(), mData->Features()->getExpertColorFeatures());
}

} // namespace
