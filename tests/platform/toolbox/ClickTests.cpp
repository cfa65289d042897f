// The click sequence in the toolbox's order and what handlers can suppress, choices from popups
// and radio groups, and the clicks the toolbox refuses.
#include "ToolboxTestSupport.h"

#include "Deadline.h"

#include <algorithm>

namespace {

using namespace toolboxtest;

// Drives controls through the toolbox test helpers and checks the events, commands and values that
// each click or choice produces. SetUp makes a window and records its control and command events
// into log as lines such as "window cntl 13". The helper methods build a check box, a popup, and a
// command watcher that copies each processed HICommand into seen. The tests click or choose
// through toolbox::Click and toolbox::Choose, then compare the log, the control values and seen
// with the expected order: click, then hit, then command. Further groups of tests add handlers
// that track the mouse themselves, a custom control definition, and inactive controls.
class ClickTest : public ToolboxTest
{
protected:
    void SetUp() override
    {
        ToolboxTest::SetUp();
        window = NewWindow();
        // Every event seen at the window target is logged with the prefix "window", so the tests
        // can tell window lines from the lines of recorders on the controls.
        InstallRecorder(GetWindowEventTarget(window), windowRecorder, kControlAndCommandEvents);
    }

    ControlRef CheckBox(SInt32 value = 0)
    {
        Rect bounds{10, 10, 30, 150};
        ControlRef box = nullptr;
        EXPECT_EQ(noErr, CreateCheckBoxControl(window, &bounds, CFSTR("Check"), value, true, &box));
        // The command ID is what the window's log line shows after "cmds 1", for example "window
        // cmds 1 chk3".
        SetControlCommandID(box, 'chk3');
        return box;
    }

    ControlRef Popup(std::vector<CFStringRef> items, UInt32 command = 0)
    {
        ControlRef popup = PopupWithItems(window, Rect{40, 10, 60, 200}, std::move(items));
        // A command of 0 leaves the popup with no command of its own, so only items that have one
        // send a nonzero ID.
        SetControlCommandID(popup, command);
        return popup;
    }

    // seen becomes each command the control's handlers are given.
    void WatchCommands(ControlRef control)
    {
        EventTypeSpec type{kEventClassCommand, kEventCommandProcess};
        // The handler answers eventNotHandledErr, so the command still goes on to the window's
        // recorder; seen is overwritten on every command, and tests reset it before a choice they
        // want to read.
        InstallEventHandler(GetControlEventTarget(control),
                            [](EventHandlerCallRef, EventRef event, void* seen) {
                                GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr,
                                                  sizeof(HICommand), nullptr, seen);
                                return OSStatus(eventNotHandledErr);
                            },
                            1, &type, &seen, nullptr);
    }

    WindowRef window = nullptr;
    EventLog log;
    Recorder windowRecorder{&log, "window"};
    HICommand seen{};
};

TEST_F(ClickTest, PushButtonGivesClickThenHitThenItsCommand)
{
    ControlRef button = Button(window, Rect{10, 10, 30, 80}, 'ok  ');
    EXPECT_TRUE(toolbox::Click(button).ok());
    // In ClickTest lines, "cntl 13" is the click and "cntl 1" the hit; swallowing
    // kEventControlClick below leaves only "box cntl 13". The command line ends with the button's
    // command ID.
    EXPECT_EQ((std::vector<std::string>{"window cntl 13", "window cntl 1", "window cmds 1 ok  "}), log.lines);
}

TEST_F(ClickTest, WhatAHandlerSuppresses)
{
    struct Case
    {
        const char* name;
        UInt32 swallowedKind;  // the event whose handler answers 0
        std::vector<std::string> expected;
        SInt32 valueAfter;
    };
    const Case cases[] = {
        {"nothing swallowed", 0, {"box cntl 13", "box cntl 1", "box cmds 1 chk3"}, 1},
        {"click swallowed: no tracking, no value change, no hit", kEventControlClick, {"box cntl 13"}, 0},
        {"hit handled: no command", kEventControlHit, {"box cntl 13", "box cntl 1"}, 1},
    };
    for (const Case& c : cases) {
        // Calling SetUp again gives each case a new window and recorder; the log is not emptied by
        // SetUp, so it is cleared just before the click.
        SetUp();
        ControlRef box = CheckBox();
        if (c.swallowedKind) {
            EventTypeSpec type{kEventClassControl, c.swallowedKind};
            // This handler answers noErr, which ends the event at the box for the one kind given
            // in the case.
            InstallEventHandler(GetControlEventTarget(box),
                                [](EventHandlerCallRef, EventRef, void*) { return OSStatus(noErr); }, 1, &type,
                                nullptr, nullptr);
        }
        // Newer, so it sees every event before the swallowing handler.
        Recorder boxRecorder{&log, "box"};
        EventTypeSpec types[] = {{kEventClassControl, kEventControlClick},
                                 {kEventClassControl, kEventControlHit},
                                 {kEventClassCommand, kEventCommandProcess}};
        InstallEventHandler(GetControlEventTarget(box), RecordEvent, 3, types, &boxRecorder, nullptr);
        log.lines.clear();
        EXPECT_TRUE(toolbox::Click(box).ok()) << c.name;
        std::vector<std::string> seenByBox;
        // Only the box's own lines are compared, because the window's recorder also logs whatever
        // passes on to it.
        for (const auto& line : log.lines)
            if (line.rfind("box", 0) == 0) seenByBox.push_back(line);
        EXPECT_EQ(c.expected, seenByBox) << c.name;
        // When the click is swallowed, tracking never runs and the box stays 0; when only the hit
        // is handled, tracking has already turned the box to 1.
        EXPECT_EQ(c.valueAfter, GetControl32BitValue(box)) << c.name;
        toolbox::ResetToolbox();
    }
}

// Runs the rest of the handler chain from inside this handler, logs the status the chain answered,
// then answers noErr; the hit and the command arrive during that inner call, so they are logged
// before "tracked".
OSStatus TrackThenHandle(EventHandlerCallRef call, EventRef event, void* data)
{
    auto* log = static_cast<EventLog*>(data);
    OSStatus rest = CallNextEventHandler(call, event);
    log->lines.push_back("tracked " + std::to_string(rest));
    return noErr;
}

TEST_F(ClickTest, AHandlerCanTrackTheClickItselfThroughCallNextEventHandler)
{
    ControlRef box = CheckBox();
    EventTypeSpec type{kEventClassControl, kEventControlClick};
    InstallEventHandler(GetControlEventTarget(box), TrackThenHandle, 1, &type, &log, nullptr);
    EXPECT_TRUE(toolbox::Click(box).ok());
    // The rest of the chain (the window's handler) sees the click, then the standard tracking runs.
    EXPECT_EQ((std::vector<std::string>{"window cntl 13", "window cntl 1", "window cmds 1 chk3", "tracked 0"}),
              log.lines);
    // The standard tracking run by the inner call turned the box on.
    EXPECT_EQ(1, GetControl32BitValue(box));
}

TEST_F(ClickTest, ReleasedOutsideTracksButHitsNothing)
{
    ControlRef box = CheckBox();
    toolbox::ClickOptions outside;
    // With the button released outside the bounds, only the click is logged: no hit, no command,
    // and the box stays 0.
    outside.releaseOutside = true;
    EXPECT_TRUE(toolbox::Click(box, outside).ok());
    EXPECT_EQ(std::vector<std::string>{"window cntl 13"}, log.lines);
    EXPECT_EQ(0, GetControl32BitValue(box));
}

TEST_F(ClickTest, ChoosingAPopupItemSetsTheValueAndSendsAMenuCommandNamingMenuAndItem)
{
    ControlRef popup = Popup({CFSTR("A"), CFSTR("B"), CFSTR("C")}, 'MMCD');
    MenuRef menu = GetControlPopupMenuHandle(popup);
    // Only item 3 gets its own command; items 1 and 2 fall back to the popup's 'MMCD'.
    SetMenuItemCommandID(menu, 3, 'itm3');
    WatchCommands(popup);

    // The popup's maximum follows its item count, here 3.
    EXPECT_EQ(3, GetControl32BitMaximum(popup));
    EXPECT_TRUE(toolbox::Choose(popup, 2).ok());
    EXPECT_EQ(2, GetControl32BitValue(popup));
    // The command is marked as coming from a menu and carries the popup's menu and the 1-based
    // item index.
    EXPECT_EQ(UInt32(kHICommandFromMenu), seen.attributes & kHICommandFromMenu);
    EXPECT_EQ(UInt32('MMCD'), seen.commandID);  // the item has none: the popup's own
    EXPECT_EQ(menu, seen.menu.menuRef);
    EXPECT_EQ(2u, seen.menu.menuItemIndex);

    EXPECT_TRUE(toolbox::Choose(popup, 3).ok());
    EXPECT_EQ(UInt32('itm3'), seen.commandID);
    // Each choice is logged like a plain click: click, hit, then the command of the item or of the
    // popup.
    EXPECT_EQ((std::vector<std::string>{"window cntl 13", "window cntl 1", "window cmds 1 MMCD", "window cntl 13",
                                        "window cntl 1", "window cmds 1 itm3"}),
              log.lines);
}

TEST_F(ClickTest, APopupOfMoreItemsThan16BitsCountIsChosenFromAndSnapshottedToItsLast)
{
    // 70,000 options, as a PPD may give: every item is reached by its own number, none wraps round
    // to an early one, and the snapshot's walk over the items ends.
    constexpr UInt32 kItems = 70000;
    testsupport::Deadline deadline(testsupport::kSixteenBitLoopSeconds,
                                   "70,000 popup items: a walk over them has turned quadratic, or a 16-bit count has "
                                   "wrapped round and the walk never ends");
    MenuRef menu = nullptr;
    ASSERT_EQ(noErr, CreateNewMenu(201, 0, &menu));
    for (UInt32 i = 1; i <= kItems; ++i) {
        CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("Item %u"), unsigned(i));
        AppendMenuItemTextWithCFString(menu, text, 0, 0, nullptr);
        CFRelease(text);
    }
    // Only the last item has a command; every other item falls back to the popup's 0.
    SetMenuItemCommandID(menu, kItems, 'last');
    ControlRef popup = Popup({});
    SetControlPopupMenuHandle(popup, menu);
    ReleaseMenu(menu);
    ASSERT_EQ(kItems, CountMenuItems(menu));
    EXPECT_EQ(SInt32(kItems), GetControl32BitMaximum(popup));
    // Its height is pinned where 16 bits end.
    EXPECT_EQ(32767, GetMenuHeight(menu));

    WatchCommands(popup);
    const struct
    {
        UInt32 item;
        UInt32 command;  // the item's, else the popup's (0)
    } cases[] = {{65536, 0}, {65537, 0}, {kItems, 'last'}};
    for (const auto& c : cases) {
        // Reset so that a case's zero command ID cannot be the previous case's value left over;
        // the index check shows that a command arrived.
        seen = HICommand{};
        ASSERT_TRUE(toolbox::Choose(popup, c.item).ok()) << c.item;
        EXPECT_EQ(SInt32(c.item), GetControl32BitValue(popup)) << c.item;
        EXPECT_EQ(c.item, seen.menu.menuItemIndex) << c.item;
        EXPECT_EQ(c.command, seen.commandID) << c.item;
    }
    // A plain click chooses the item shown again.
    seen = HICommand{};
    ASSERT_TRUE(toolbox::Click(popup).ok());
    EXPECT_EQ(kItems, seen.menu.menuItemIndex);
    // One past the last item is refused with paramErr.
    EXPECT_EQ(paramErr, toolbox::Choose(popup, kItems + 1).status);

    // The snapshot's text is the item shown, the one chosen last; its menu list holds every item
    // in order from index 0, so index 65536 is "Item 65537".
    std::vector<toolbox::ControlSnapshot> shot = toolbox::Snapshot(popup);
    ASSERT_EQ(1u, shot.size());
    EXPECT_EQ("Item 70000", shot[0].text);
    ASSERT_EQ(size_t(kItems), shot[0].menu.size());
    EXPECT_EQ("Item 65537", shot[0].menu[65536].text);
    EXPECT_EQ("Item 70000", shot[0].menu.back().text);
    const std::string line = toolbox::FormatSnapshot(shot);
    EXPECT_NE(std::string::npos, line.find("\"Item 65536\", \"Item 65537\""));
    // FormatSnapshot writes the items quoted and comma-separated and closes the list with "]" and
    // a newline.
    EXPECT_TRUE(line.ends_with("\"Item 69999\", \"Item 70000\"]\n"));
}

TEST_F(ClickTest, ARadioGroupOfMoreButtonsThan16BitsCountIsChosenFromToItsLast)
{
    // More buttons than 16 bits count: each is counted, found and chosen by its own number, and a
    // click on the last turns the group to it.
    constexpr UInt32 kButtons = 65537;
    // 65537 buttons, one more than a 16-bit count can hold.
    testsupport::Deadline deadline(testsupport::kSixteenBitLoopSeconds,
                                   "65,537 radio buttons: a walk over them has turned quadratic, or a 16-bit count "
                                   "has wrapped round and the walk never ends");
    Rect bounds{10, 10, 80, 150};
    ControlRef group = nullptr;
    ASSERT_EQ(noErr, CreateRadioGroupControl(window, &bounds, &group));
    ControlRef last = nullptr;
    for (UInt32 i = 1; i <= kButtons; ++i) {
        // Only the first button starts on, so the group begins at value 1.
        ASSERT_EQ(noErr, CreateRadioButtonControl(window, &bounds, CFSTR("R"), i == 1, true, &last));
        ASSERT_EQ(noErr, EmbedControl(last, group));
    }
    UInt32 count = 0;
    ASSERT_EQ(noErr, CountSubControls(group, &count));
    EXPECT_EQ(kButtons, count);
    ControlRef indexed = nullptr;
    ASSERT_EQ(noErr, GetIndexedSubControl(group, kButtons, &indexed));
    EXPECT_EQ(last, indexed);
    // Index kButtons finds the last button; one past it answers errInvalidPartCode.
    EXPECT_EQ(errInvalidPartCode, GetIndexedSubControl(group, kButtons + 1, &indexed));

    ASSERT_TRUE(toolbox::Choose(group, kButtons).ok());
    EXPECT_EQ(SInt32(kButtons), GetControl32BitValue(group));
    EXPECT_EQ(1, GetControl32BitValue(last));
    // Choosing 1 first means the click on the last button has to move the group back to kButtons.
    ASSERT_TRUE(toolbox::Choose(group, 1).ok());
    ASSERT_TRUE(toolbox::Click(last).ok());
    EXPECT_EQ(SInt32(kButtons), GetControl32BitValue(group));
}

TEST_F(ClickTest, RadioButtonsInAGroupAreClickedAsTheGroup)
{
    Rect bounds{10, 10, 80, 150};
    ControlRef group = nullptr;
    ASSERT_EQ(noErr, CreateRadioGroupControl(window, &bounds, &group));
    SetID(group, 'VnTl', 4202);
    SetControlCommandID(group, 'unit');
    ControlRef buttons[3];
    for (int i = 0; i < 3; ++i) {
        Rect b{SInt16(10 + 20 * i), 10, SInt16(28 + 20 * i), 150};
        ASSERT_EQ(noErr, CreateRadioButtonControl(window, &b, CFSTR("R"), i == 0, true, &buttons[i]));
        ASSERT_EQ(noErr, EmbedControl(buttons[i], group));
    }
    // The group's maximum is its number of embedded buttons, and its value is the 1-based index of
    // the button that is on.
    EXPECT_EQ(3, GetControl32BitMaximum(group));
    EXPECT_EQ(1, GetControl32BitValue(group));

    // Static because a lambda with no captures can still reach it, and only such a lambda converts
    // to the handler pointer.
    static ControlRef hit;
    EventTypeSpec type{kEventClassControl, kEventControlHit};
    InstallEventHandler(GetWindowEventTarget(window),
                        [](EventHandlerCallRef, EventRef event, void*) {
                            GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(hit),
                                              nullptr, &hit);
                            return OSStatus(eventNotHandledErr);
                        },
                        1, &type, nullptr, nullptr);
    EXPECT_TRUE(toolbox::Click(buttons[2]).ok());
    // The hit names the group, not the clicked button; the group takes value 3 and only the third
    // button is left on.
    EXPECT_EQ(group, hit);
    EXPECT_EQ(3, GetControl32BitValue(group));
    EXPECT_EQ((std::vector<SInt32>{0, 0, 1}),
              (std::vector<SInt32>{GetControl32BitValue(buttons[0]), GetControl32BitValue(buttons[1]),
                                   GetControl32BitValue(buttons[2])}));
    EXPECT_TRUE(toolbox::Choose(group, 2).ok());
    EXPECT_EQ(2, GetControl32BitValue(group));
    // A choice on the group sends the group's own command, 'unit'.
    EXPECT_EQ("window cmds 1 unit", log.lines.back());
}

TEST_F(ClickTest, RefusedClicksSendNothing)
{
    ControlRef pane = UserPane(window, Rect{0, 0, 200, 200});
    ControlRef hiddenByPane = Button(window, Rect{10, 10, 30, 80}, 'hidn', pane);
    ControlRef disabled = Button(window, Rect{40, 10, 60, 80}, 'disa');
    ControlRef inactive = Button(window, Rect{70, 10, 90, 80}, 'inac');
    ControlRef popup = Popup({CFSTR("A"), CFSTR("B")});
    // Hiding the pane hides the button embedded in it as well.
    SetControlVisibility(pane, false, false);
    DisableControl(disabled);
    HiliteControl(inactive, kControlInactivePart);
    DisableMenuItem(GetControlPopupMenuHandle(popup), 2);

    struct Case
    {
        const char* name;
        toolbox::ActionResult result;
        OSStatus status;
    };
    // The results are computed in this order while the array is built; the comma expression
    // disposes disabled only after its own refused click above.
    const Case cases[] = {
        {"hidden through its embedder", toolbox::Click(hiddenByPane), errControlHiddenOrDisabled},
        {"disabled", toolbox::Click(disabled), errControlHiddenOrDisabled},
        {"hilited 255", toolbox::Click(inactive), errControlHiddenOrDisabled},
        {"disabled menu item", toolbox::Choose(popup, 2), errControlHiddenOrDisabled},
        {"menu item out of range", toolbox::Choose(popup, 3), paramErr},
        {"disposed control", (DisposeControl(disabled), toolbox::Click(disabled)), errUnknownControl},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, c.result.status) << c.name;
        // Every refusal also carries a non-empty message.
        EXPECT_FALSE(c.result.message.empty()) << c.name;
    }
    // None of the refused clicks or choices sent any event to the window.
    EXPECT_TRUE(log.lines.empty());

    DisableMenuItem(GetControlPopupMenuHandle(popup), 0);  // the whole menu
    EXPECT_EQ(errControlHiddenOrDisabled, toolbox::Choose(popup, 1).status);
    // Re-enabling the whole menu lets item 1 be chosen again.
    EnableMenuItem(GetControlPopupMenuHandle(popup), 0);
    EXPECT_TRUE(toolbox::Choose(popup, 1).ok());
}

}  // namespace

namespace {

using namespace toolboxtest;

// The address strip's own tracking: on a click it follows the mouse itself and takes the click.
struct Tracked
{
    bool releasedInside = false;
    int clicks = 0;
};

// Reads the control from the event, follows the mouse until the button comes up, records whether
// it came up inside the bounds, counts the click, and answers noErr to take the click.
OSStatus TrackByHand(EventHandlerCallRef, EventRef event, void* data)
{
    auto* tracked = static_cast<Tracked*>(data);
    ControlRef control = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control), nullptr, &control);
    Rect bounds;
    GetControlBounds(control, &bounds);
    Point where;
    MouseTrackingResult result = 0;
    TrackMouseLocation(GetWindowPort(GetControlOwner(control)), &where, &result);
    EXPECT_EQ(kMouseTrackingMouseReleased, result);
    tracked->releasedInside = PtInRect(where, &bounds);
    ++tracked->clicks;
    return noErr;
}

TEST_F(ClickTest, CodeTrackingTheMouseItselfSeesWhereTheButtonCameUp)
{
    ControlRef button = Button(window, Rect{10, 10, 30, 80}, 'conf');
    Tracked tracked;
    EventTypeSpec type{kEventClassControl, kEventControlClick};
    InstallControlEventHandler(button, TrackByHand, 1, &type, &tracked, nullptr);
    toolbox::Click(button);
    EXPECT_TRUE(tracked.releasedInside);
    toolbox::ClickOptions outside;
    outside.releaseOutside = true;
    toolbox::Click(button, outside);
    EXPECT_FALSE(tracked.releasedInside);
    EXPECT_EQ(2, tracked.clicks);
    EXPECT_TRUE(log.lines.empty());  // the handler took both clicks: no hit, no command
}

// A custom control definition that logs its messages and answers part 10 for any point.
std::vector<ControlDefProcMessage>* gMessages = nullptr;

// Writes through the global because this procedure gets no pointer to the test's vector; gMessages
// must be set before CreateCustomControl, since initCntl arrives during creation.
SInt32 LoggingDefinition(SInt16, ControlRef, ControlDefProcMessage message, intptr_t)
{
    gMessages->push_back(message);
    return message == testCntl ? kControlButtonPart : 0;
}

TEST_F(ClickTest, CustomControlsHearFromTheirDefinitionProcedure)
{
    std::vector<ControlDefProcMessage> messages;
    gMessages = &messages;
    ControlDefSpec definition{};
    definition.defType = kControlDefProcPtr;
    definition.u.defProc = LoggingDefinition;
    Rect bounds{10, 10, 40, 100};
    ControlRef custom = nullptr;
    ASSERT_EQ(noErr, CreateCustomControl(window, &bounds, &definition, nullptr, &custom));
    SetControlCommandID(custom, 'cust');
    // The explicit draw makes drawCntl the second message, right after initCntl.
    Draw1Control(custom);
    EXPECT_TRUE(toolbox::Click(custom).ok());
    EXPECT_EQ("window cmds 1 cust", log.lines.back());
    DisposeControl(custom);
    // Window updates draw it again in between; the ends and the test are fixed.
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(initCntl, messages.front());
    EXPECT_EQ(drawCntl, messages[1]);
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), testCntl));
    EXPECT_EQ(dispCntl, messages.back());
    gMessages = nullptr;

    const unsigned char empty[] = "";
    Rect placardBounds{50, 10, 110, 300};
    // The placard proc ID gives a placard kind, and the last argument, 42, comes back as the
    // control's reference.
    ControlRef placard = NewControl(window, &placardBounds, empty, true, 0, 0, 0, kControlPlacardProc, 42);
    ControlKind kind{};
    GetControlKind(placard, &kind);
    EXPECT_EQ(UInt32(kControlKindPlacard), kind.kind);
    EXPECT_EQ(42u, GetControlReference(placard));
    // An unknown proc ID, 9999, gives no control.
    EXPECT_EQ(nullptr, NewControl(window, &placardBounds, empty, true, 0, 0, 0, 9999, 0));
}

}  // namespace

namespace {

using namespace toolboxtest;

TEST_F(ClickTest, AnInactiveControlGetsTheClickButIsNotTracked)
{
    ControlRef field = EditField(window, Rect{10, 10, 30, 100});
    ControlRef box = CheckBox();
    DeactivateControl(field);
    DeactivateControl(box);
    EXPECT_TRUE(toolbox::Click(box).ok());
    EXPECT_TRUE(toolbox::Click(field).ok());
    // Each inactive control gets only the click line, with no hit and no command.
    EXPECT_EQ((std::vector<std::string>{"window cntl 13", "window cntl 13"}), log.lines);
    // Without tracking, the box keeps 0.
    EXPECT_EQ(0, GetControl32BitValue(box));
    ControlRef focus = nullptr;
    GetKeyboardFocus(window, &focus);
    // The click on the inactive field did not give it the keyboard focus.
    EXPECT_EQ(nullptr, focus);
    EXPECT_EQ(paramErr, toolbox::Focus(field).status);  // it can't take the focus until activated
    ActivateControl(field);
    EXPECT_TRUE(toolbox::Focus(field).ok());
}

}  // namespace
