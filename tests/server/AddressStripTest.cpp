// The address strip on a test window, through the toolbox's user actions: its layout and size
// limit, the two-way switch with and without an address (the dialog accepted or refused), the
// configure button, clicks released outside, the change bits, two strips in one window, and the
// alert for an address the store refused.
#include "ServerUITestSupport.h"

#include "PanelCommand.h"
#include "QalLyricaPrinterPList.h"
#include "TestSupport.h"
#include "UI_IPAddressPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

using namespace server_test;
using toolbox::AlertAnswer;

// Top, left, bottom, right: 60 pixels high and 410 wide.
constexpr Rect kStripBounds{140, 10, 200, 420};

// A pane's window handler as the panels install theirs: control clicks and hits go to its strip
// first.
class StripPane
{
public:
    // The handler reads the strip through a reference to the fixture's pointer at event time, so a
    // strip made later by Make, or replaced, is still reached.
    StripPane(WindowRef window, UI_IPAddressPanel*& strip) : mStrip(strip)
    {
        static const EventTypeSpec kControlEvents[] = {{kEventClassControl, kEventControlClick},
                                                       {kEventClassControl, kEventControlHit}};
        InstallWindowEventHandler(window, Handle, 2, kControlEvents, this, &mHandler);
    }
    ~StripPane() { RemoveEventHandler(mHandler); }
    StripPane(const StripPane&) = delete;
    StripPane& operator=(const StripPane&) = delete;

private:
    static OSStatus Handle(EventHandlerCallRef call, EventRef event, void* self)
    {
        UI_IPAddressPanel* strip = static_cast<StripPane*>(self)->mStrip;
        // With no strip the event goes on to other handlers.
        return strip ? strip->HandleIPAddressPanelEvent(call, event) : OSStatus(eventNotHandledErr);
    }
    // The referenced pointer must outlive this pane; in the fixture it is declared first.
    UI_IPAddressPanel*& mStrip;
    EventHandlerRef mHandler = nullptr;
};

class AddressStripTest : public ::testing::Test
{
protected:
    void Make(const char* address, bool twoWayOn, bool useCheckbox = true, Rect bounds = kStripBounds,
              bool visible = true)
    {
        // make_unique builds the new strip before the assignment destroys the old one, so tests
        // that need only one strip at a time reset owned first.
        owned = std::make_unique<UI_IPAddressPanel>(printDialog.window, printDialog.pane, bounds, address,
                                                    CF("Office Korvo").get(), twoWayOn, visible, useCheckbox);
        strip = owned.get();
    }
    bool AddressEnabled() const { return IsControlEnabled(strip->addressText()); }

    // Member order matters: owned is destroyed first, so the strip disposes of its controls while
    // the pane handler, the log and the dialog window still exist.
    LayerScope scope;
    panel_test::Dialog printDialog{Rect{0, 0, 220, 525}};
    CommandLog log{printDialog.window};
    UI_IPAddressPanel* strip = nullptr;
    StripPane pane{printDialog.window, strip};
    std::unique_ptr<UI_IPAddressPanel> owned;
};

TEST_F(AddressStripTest, ControlsSitAtTheLayoutsBounds)
{
    Make("ps.local", true);
    // A strip that fits its bounds reports itself initialised.
    ASSERT_TRUE(strip->isInitialised());
    // The bounds inset by 2: {142, 12, 198, 418}, 406 wide.
    EXPECT_EQ(Bounds(strip->userPane()), (Rect{142, 12, 198, 418}));
    // The check box fits its title: 25 characters of the 13-point font, 6 pixels each, and 20.
    EXPECT_EQ(Bounds(strip->checkBox()), (Rect{142, 12, 162, 12 + 25 * 6 + 20}));
    // The snapshot lists the user pane first and then its controls.
    const std::vector<toolbox::ControlSnapshot> controls = toolbox::Snapshot(strip->userPane());
    ASSERT_EQ(controls.size(), 6u); // the pane and its five controls, in order
    const std::vector<std::tuple<OSType, std::string, Rect>> expected = {
        {'cbox', "Use two-way communication", Rect{142, 12, 162, 182}},
        {'sepa', "", Rect{151, 187, 153, 418}},
        {'stxt', "Printer address:", Rect{167, 12, 207, 147}},
        {'stxt', "ps.local", Rect{167, 152, 187, 278}},
        {'push', "Configure...", Rect{167, 278, 187, 418}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(controls[i + 1].kind, std::get<0>(expected[i]));
        EXPECT_EQ(controls[i + 1].text, std::get<1>(expected[i]));
        EXPECT_EQ(controls[i + 1].bounds, std::get<2>(expected[i]));
    }
    // The check box and the configure button each carry a control ID with number 10 and a command
    // that matches their signature.
    EXPECT_EQ(controls[1].id.signature, OSType('bidi'));
    EXPECT_EQ(controls[1].id.id, 10);
    EXPECT_EQ(controls[1].command, UInt32('bidi'));
    EXPECT_EQ(controls[5].id.signature, OSType('conf'));
    EXPECT_EQ(controls[5].id.id, 10);
    EXPECT_EQ(controls[5].command, UInt32('conf'));
    ControlRef super = nullptr;
    GetSuperControl(strip->userPane(), &super);
    // The strip's user pane is embedded in the dialog's pane.
    EXPECT_EQ(super, printDialog.pane);
    EXPECT_TRUE(IsControlVisible(strip->userPane()));
}

struct SizeCase
{
    const char* name;
    Rect bounds;
    bool built;
};

// Prints a case by its name in test output.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StripSizeTest : public AddressStripTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(StripSizeTest, NothingIsBuiltBelow250By50)
{
    // The bounds are inset by 2 on every side, so {0, 0, 54, 254} leaves exactly 250 by 50, and
    // one pixel less either way falls below the minimum.
    Make("ps.local", true, true, GetParam().bounds);
    EXPECT_EQ(strip->isInitialised(), GetParam().built);
    EXPECT_EQ(strip->checkBox() != nullptr, GetParam().built);
    UInt32 controls = 0;
    CountSubControls(strip->userPane(), &controls);
    // A strip too small to build adds no controls to its user pane.
    EXPECT_EQ(controls, GetParam().built ? 5u : 0u);
    toolbox::RunUntilIdle();
    // Building a strip posts no command, whether or not it was built.
    EXPECT_TRUE(log.records().empty());
    // Switching off posts only from a strip that was built.
    EXPECT_EQ(strip->setCheckBoxState(false), false);
    toolbox::RunUntilIdle();
    EXPECT_EQ(log.commands(),
              GetParam().built ? std::vector<std::string>{"IPcb"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Bounds, StripSizeTest,
                         ::testing::Values(SizeCase{"exactly_250_by_50", {0, 0, 54, 254}, true},
                                           SizeCase{"one_pixel_too_low", {0, 0, 53, 254}, false},
                                           SizeCase{"one_pixel_too_narrow", {0, 0, 54, 253}, false},
                                           SizeCase{"240_wide", {0, 0, 60, 240}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressStripTest, NothingIsPostedWhileTheStripIsBuilt)
{
    Make("ps.local", true);
    owned.reset();
    Make("", true);
    owned.reset();
    // Without a check box and without an address, two-way communication is off.
    Make(nullptr, true, false);
    // With no address, two-way communication is off even though it was asked for.
    EXPECT_FALSE(strip->isTwoWayOn()); // no address, no two-way communication
    owned.reset();
    // A label instead of a check box, with two-way asked off.
    Make("ps.local", false, false);
    toolbox::RunUntilIdle();
    EXPECT_TRUE(log.records().empty());
    // A label means two-way communication is always on when there is an address.
    EXPECT_TRUE(strip->isTwoWayOn());
    EXPECT_TRUE(AddressEnabled());
    // Building sets no change bits.
    EXPECT_EQ(strip->ChangedState(), 0u);
    // A label can't be switched off.
    EXPECT_FALSE(strip->setCheckBoxState(false));
}

enum class Action
{
    ClickSwitch,
    SetOn,
    SetOff
};

struct SwitchCase
{
    const char* name;
    const char* address;
    bool twoWayOn;
    Action action;
    // Builds the steps that answer each modal window the action opens, in order.
    std::vector<ModalScript::Step> (*dialog)();
    // value is the check box's expected value, on the expected two-way state, changed the expected
    // change bits, shown the address text, and dialogTurns the number of modal windows.
    SInt32 value;
    bool on;
    std::vector<std::string> commands;
    UInt32 changed;
    std::string shown;
    size_t dialogTurns;
};

void PrintTo(const SwitchCase& c, std::ostream* out)
{
    *out << c.name;
}

class SwitchTest : public AddressStripTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(SwitchTest, AppliesTheSwitchAndTellsThePane)
{
    const SwitchCase& c = GetParam();
    Make(c.address, c.twoWayOn);
    // The script is set up before the action so it can answer the dialog the action opens.
    ModalScript script(c.dialog());
    switch (c.action) {
    case Action::ClickSwitch: {
        toolbox::ActionResult clicked = toolbox::Click(strip->checkBox());
        ASSERT_TRUE(clicked.ok()) << clicked.message;
        break;
    }
    case Action::SetOn:
        EXPECT_EQ(strip->setCheckBoxState(true), c.on);
        break;
    case Action::SetOff:
        EXPECT_EQ(strip->setCheckBoxState(false), c.on);
        break;
    }
    toolbox::RunUntilIdle();
    // Every scripted step must have been used.
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.windows().size(), c.dialogTurns);
    EXPECT_EQ(GetControl32BitValue(strip->checkBox()), c.value);
    EXPECT_EQ(strip->isTwoWayOn(), c.on);
    EXPECT_EQ(AddressEnabled(), c.on);
    EXPECT_EQ(log.commands(), c.commands); // the switch's own command never follows: the strip took the click
    for (const CommandRecord& record : log.records())
        EXPECT_EQ(record.sender, strip);
    EXPECT_EQ(strip->ChangedState(), c.changed);
    EXPECT_EQ(ControlText(strip->addressText()), c.shown);
}

std::vector<ModalScript::Step> NoDialog()
{
    return {};
}
std::vector<ModalScript::Step> Accept()
{
    // Types an address into the address field and accepts the dialog.
    return {TypeInto('paed', "ps.local"), Press("return")};
}
std::vector<ModalScript::Step> Refuse()
{
    return {Press("escape")};
}
std::vector<ModalScript::Step> EmptyThenGiveUp()
{
    // Accepting an empty field brings up an alert, which is then cancelled: two windows in all.
    return {Press("return"), Answer(AlertAnswer::Cancel)};
}

// Entering an address posts IPcm and sets bits 3, while a two-way change alone posts IPcb and sets
// bit 2; switching off, or refusing the dialog, leaves no bits.
INSTANTIATE_TEST_SUITE_P(
    Switch, SwitchTest,
    ::testing::Values(
        SwitchCase{"on_without_address_accepted",
                   "",
                   false,
                   Action::ClickSwitch,
                   Accept,
                   1,
                   true,
                   {"IPcm"},
                   3,
                   "ps.local",
                   2},
        SwitchCase{"on_without_address_refused",
                   "",
                   false,
                   Action::ClickSwitch,
                   Refuse,
                   0,
                   false,
                   {"IPcb"},
                   0,
                   "",
                   1},
        SwitchCase{"on_without_address_empty_alert_cancelled",
                   nullptr,
                   false,
                   Action::ClickSwitch,
                   EmptyThenGiveUp,
                   0,
                   false,
                   {"IPcb"},
                   0,
                   "",
                   2},
        SwitchCase{"on_with_address",
                   "ps.local",
                   false,
                   Action::ClickSwitch,
                   NoDialog,
                   1,
                   true,
                   {"IPcb"},
                   2,
                   "ps.local",
                   0},
        SwitchCase{
            "off", "ps.local", true, Action::ClickSwitch, NoDialog, 0, false, {"IPcb"}, 0, "ps.local", 0},
        SwitchCase{"set_on_with_address",
                   "ps.local",
                   false,
                   Action::SetOn,
                   NoDialog,
                   1,
                   true,
                   {"IPcb"},
                   2,
                   "ps.local",
                   0},
        SwitchCase{"set_on_without_address_accepted",
                   "",
                   false,
                   Action::SetOn,
                   Accept,
                   1,
                   true,
                   {"IPcm"},
                   3,
                   "ps.local",
                   2},
        SwitchCase{
            "set_off", "ps.local", true, Action::SetOff, NoDialog, 0, false, {"IPcb"}, 0, "ps.local", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressStripTest, ConfigureButtonEntersANewAddress)
{
    Make("old.local", true);
    std::string name, address;
    // The dialog's fields are read before typing, to show they start with the printer name and the
    // current address.
    ModalScript script({Inspect(
                            [&](WindowRef w) {
                                name = ControlText(Control(w, 'pnam', 0));
                                address = ControlText(Control(w, 'paed', 0));
                            },
                            TypeInto('paed', "new-host.local")),
                        Press("return")});
    toolbox::ActionResult clicked = toolbox::Click(strip->configureButton());
    ASSERT_TRUE(clicked.ok()) << clicked.message;
    EXPECT_EQ(name, "Office Korvo");
    EXPECT_EQ(address, "old.local");
    // A new address posts IPcm, sent by this strip.
    EXPECT_EQ(log.commands(), std::vector<std::string>{"IPcm"});
    EXPECT_EQ(log.records()[0].sender, strip);
    EXPECT_EQ(ControlText(strip->addressText()), "new-host.local");
    char out[256] = "";
    // IPAddressHasChanged copies the new address into the buffer, returns true, and clears the
    // change bits.
    EXPECT_TRUE(strip->IPAddressHasChanged(out));
    EXPECT_STREQ(out, "new-host.local");
    EXPECT_EQ(strip->ChangedState(), 0u);

    // Cancelled, nothing changes.
    log.clear();
    // A cancelled dialog posts nothing and keeps the address.
    ModalScript cancelled({Press("escape")});
    ASSERT_TRUE(toolbox::Click(strip->configureButton()).ok());
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(strip->address(), "new-host.local");
    // The change was already reported once, so it isn't reported again.
    EXPECT_FALSE(strip->IPAddressHasChanged(out));
}

TEST_F(AddressStripTest, ASwitchAloneIsNoAddressChange)
{
    Make("ps.local", false);
    // Switching on with an address present succeeds and sets only the two-way bit.
    ASSERT_TRUE(strip->setCheckBoxState(true));
    EXPECT_EQ(strip->ChangedState(), UInt32(UI_IPAddressPanel::kTwoWayChanged));
    char out[256] = "untouched";
    // A two-way change alone is no address change: the buffer is left untouched, but the bits are
    // still cleared.
    EXPECT_FALSE(strip->IPAddressHasChanged(out));
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(strip->ChangedState(), 0u);
    // A null buffer returns false.
    EXPECT_FALSE(strip->IPAddressHasChanged(nullptr));
}

struct OutsideCase
{
    const char* name;
    bool button;
};

void PrintTo(const OutsideCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReleasedOutsideTest : public AddressStripTest, public ::testing::WithParamInterface<OutsideCase>
{
};

TEST_P(ReleasedOutsideTest, DoesNothing)
{
    // No address and two-way off, so a click that landed would have opened the address dialog.
    Make("", false);
    ModalScript nothing({});
    ControlRef control = GetParam().button ? strip->configureButton() : strip->checkBox();
    toolbox::ClickOptions options;
    // The mouse goes down on the control and is released outside it.
    options.releaseOutside = true;
    toolbox::ActionResult clicked = toolbox::Click(control, options);
    ASSERT_TRUE(clicked.ok()) << clicked.message;
    EXPECT_TRUE(nothing.windows().empty());
    EXPECT_EQ(GetControl32BitValue(strip->checkBox()), 0);
    // The highlight is cleared even though the click didn't count.
    EXPECT_EQ(GetControlHilite(control), 0);
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(strip->ChangedState(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Controls, ReleasedOutsideTest,
                         ::testing::Values(OutsideCase{"switch", false},
                                           OutsideCase{"configure_button", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The colour and printer-information panes share the dialog window: each pane's strip takes only
// its own controls, and each command names the strip that posted it.
// What a pane asks of each command that reaches the window: is it this strip's, is it that one's.
class OwnerLog
{
public:
    // Each command that reaches the window is tested against both senders and the results are kept
    // in order.
    OwnerLog(WindowRef window, const void* first, const void* second) : mFirst(first), mSecond(second)
    {
        static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess}};
        InstallWindowEventHandler(window, Handle, 1, kCommands, this, &mHandler);
    }
    ~OwnerLog() { RemoveEventHandler(mHandler); }
    OwnerLog(const OwnerLog&) = delete;
    OwnerLog& operator=(const OwnerLog&) = delete;

    std::vector<std::pair<bool, bool>> owners;

private:
    static OSStatus Handle(EventHandlerCallRef, EventRef event, void* self)
    {
        auto* log = static_cast<OwnerLog*>(self);
        log->owners.emplace_back(IsPanelCommandFrom(event, log->mFirst), IsPanelCommandFrom(event, log->mSecond));
        // Not handling the command passes it on, so the command log and the strips still see it.
        return eventNotHandledErr;
    }
    const void* mFirst;
    const void* mSecond;
    EventHandlerRef mHandler = nullptr;
};

TEST_F(AddressStripTest, TwoStripsInOneWindowEachTakeOnlyTheirOwn)
{
    Make("a.local", false);
    UI_IPAddressPanel* other = nullptr;
    // A second pane handler for the second strip; its pointer is only filled in once the strip
    // exists.
    StripPane otherPane(printDialog.window, other);
    // Built on the stack; locals are destroyed in reverse order, so it goes before otherPane's
    // handler is removed.
    UI_IPAddressPanel second(printDialog.window, printDialog.pane, Rect{60, 10, 120, 420}, "b.local",
                             CF("B").get(), false, true, true);
    other = &second;
    OwnerLog asked(printDialog.window, strip, &second);

    // A click on one strip's switch changes that strip only.
    ASSERT_TRUE(toolbox::Click(strip->checkBox()).ok());
    EXPECT_TRUE(strip->isTwoWayOn());
    EXPECT_FALSE(second.isTwoWayOn());
    ASSERT_TRUE(toolbox::Click(second.checkBox()).ok());
    EXPECT_TRUE(second.isTwoWayOn());
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].sender, strip);
    EXPECT_EQ(log.records()[1].sender, &second);
    // Each pane takes its own strip's command and passes the other's on.
    EXPECT_EQ(asked.owners, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    // No event is any strip's.
    EXPECT_FALSE(IsPanelCommandFrom(nullptr, strip));
    EXPECT_FALSE(IsPanelCommandFrom(nullptr, &second));
}

// An address the store refused is told in one alert on the window: not saved, the store's
// reason, and that it serves until the dialog closes.
TEST_F(AddressStripTest, AnAddressTheStoreRefusedIsTold)
{
    Make("a.local", true);
    testsupport::TempDir home;
    // The store writes under HOME, which now points at an empty temporary folder.
    testsupport::ScopedEnv homeVariable("HOME", home.path().c_str());
    // A file where the store's folder should be: no user (not even root) can write the store.
    ASSERT_EQ(mkdir(home.file("Library").c_str(), 0700), 0);
    // A plain file where the Preferences folder should be makes the store's save fail.
    ASSERT_TRUE(testsupport::WriteFile(home.file("Library/Preferences"), "a file"));
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Add(CF("Office Korvo").get(), CF("new.local").get(), true));
    // The save must fail for the alert to have a reason to quote.
    ASSERT_FALSE(store.Save());

    // The last sentence of the explanation in both cases.
    const std::string kept = "The address is used until the print dialog closes.";
    const struct
    {
        const char* name;
        const QalLyricaPrinterPList* store;
        std::string explanation;
    } cases[] = {
        {"the store's reason", &store,
         home.file("Library/Preferences/Qal.LyricaPrinter.plist") + " can't be written. " + kept},
        {"no store", nullptr, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        WindowClass shownAs = 0;
        ModalScript script({Inspect(
            [&](WindowRef w) {
                // The alert's message and explanation texts.
                texts = {ControlText(Control(w, 'alrt', 1)), ControlText(Control(w, 'alrt', 2))};
                shownAs = ClassOf(w);
                // The alert offers only OK: its cancel button is hidden.
                EXPECT_FALSE(IsControlVisible(Control(w, 'canc', 0)));
            },
            Answer(AlertAnswer::OK))});
        // Shows the alert and returns once it has been answered, so the checks below see the
        // script finished.
        strip->TellAddressNotSaved(c.store);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.windows().size(), 1u);
        EXPECT_EQ(texts, (std::vector<std::string>{"The printer address was not saved.", c.explanation}));
        // The alert is a sheet on the dialog window.
        EXPECT_EQ(shownAs, WindowClass(kSheetAlertWindowClass));
    }
    // The alert changes neither the address nor the commands.
    EXPECT_EQ(strip->address(), "a.local");
    EXPECT_TRUE(log.records().empty());
}

TEST_F(AddressStripTest, AHiddenStripTakesNoEvents)
{
    Make("ps.local", false, true, kStripBounds, false);
    EventRef hit = nullptr;
    CreateEvent(nullptr, kEventClassControl, kEventControlHit, GetCurrentEventTime(), 0, &hit);
    ControlRef box = strip->checkBox();
    // The event's direct object is the check box, as for a real hit.
    SetEventParameter(hit, kEventParamDirectObject, typeControlRef, sizeof box, &box);
    // A hidden strip leaves the event unhandled and its state unchanged.
    EXPECT_EQ(strip->HandleIPAddressPanelEvent(nullptr, hit), eventNotHandledErr);
    EXPECT_FALSE(strip->isTwoWayOn());
    strip->show();
    SetControl32BitValue(box, 1);
    // Once shown, the same event is handled and the check box's value is taken as the new two-way
    // state.
    EXPECT_EQ(strip->HandleIPAddressPanelEvent(nullptr, hit), noErr);
    EXPECT_TRUE(strip->isTwoWayOn());
    // The event made by CreateEvent is released here.
    ReleaseEvent(hit);
}

TEST_F(AddressStripTest, TheStripDisposesOfItsControls)
{
    Make("ps.local", true);
    // The handles are kept so their validity can be checked after the strip is gone.
    const std::vector<ControlRef> controls{strip->userPane(), strip->checkBox(), strip->addressText(),
                                           strip->configureButton()};
    // Destroying the strip disposes of its user pane and every control in it.
    owned.reset();
    strip = nullptr;
    for (ControlRef control : controls)
        EXPECT_FALSE(IsValidControlHandle(control));
    // Starts at 1 so a count that never got written would fail.
    UInt32 left = 1;
    CountSubControls(printDialog.pane, &left);
    // Nothing is left embedded in the dialog's pane.
    EXPECT_EQ(left, 0u);
}

} // namespace
