// The click sequence in the toolbox's order and what handlers can suppress, choices from popups
// and radio groups, and the clicks the toolbox refuses.
#include "ToolboxTestSupport.h"

namespace {

using namespace toolboxtest;

class ClickTest : public ToolboxTest
{
protected:
    void SetUp() override
    {
        ToolboxTest::SetUp();
        window = NewWindow();
        InstallRecorder(GetWindowEventTarget(window), windowRecorder, kControlAndCommandEvents);
    }

    ControlRef CheckBox(SInt32 value = 0)
    {
        Rect bounds{10, 10, 30, 150};
        ControlRef box = nullptr;
        EXPECT_EQ(noErr, CreateCheckBoxControl(window, &bounds, CFSTR("Check"), value, true, &box));
        SetControlCommandID(box, 'chk3');
        return box;
    }

    ControlRef Popup(std::vector<CFStringRef> items, UInt32 command = 0)
    {
        MenuRef menu = nullptr;
        EXPECT_EQ(noErr, CreateNewMenu(200, 0, &menu));
        for (CFStringRef item : items) AppendMenuItemTextWithCFString(menu, item, 0, 0, nullptr);
        Rect bounds{40, 10, 60, 200};
        ControlRef popup = nullptr;
        EXPECT_EQ(noErr, CreatePopupButtonControl(window, &bounds, CFSTR("Pick"), -12345, false, 0, 0, 0, &popup));
        SetControlPopupMenuHandle(popup, menu);
        ReleaseMenu(menu);
        SetControlCommandID(popup, command);
        return popup;
    }

    WindowRef window = nullptr;
    EventLog log;
    Recorder windowRecorder{&log, "window"};
};

TEST_F(ClickTest, PushButtonGivesClickThenHitThenItsCommand)
{
    ControlRef button = Button(window, Rect{10, 10, 30, 80}, 'ok  ');
    EXPECT_TRUE(toolbox::Click(button).ok());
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
        SetUp();
        ControlRef box = CheckBox();
        if (c.swallowedKind) {
            EventTypeSpec type{kEventClassControl, c.swallowedKind};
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
        for (const auto& line : log.lines)
            if (line.rfind("box", 0) == 0) seenByBox.push_back(line);
        EXPECT_EQ(c.expected, seenByBox) << c.name;
        EXPECT_EQ(c.valueAfter, GetControl32BitValue(box)) << c.name;
        toolbox::ResetToolbox();
    }
}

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
    EXPECT_EQ(1, GetControl32BitValue(box));
}

TEST_F(ClickTest, ReleasedOutsideTracksButHitsNothing)
{
    ControlRef box = CheckBox();
    toolbox::ClickOptions outside;
    outside.releaseOutside = true;
    EXPECT_TRUE(toolbox::Click(box, outside).ok());
    EXPECT_EQ(std::vector<std::string>{"window cntl 13"}, log.lines);
    EXPECT_EQ(0, GetControl32BitValue(box));
}

TEST_F(ClickTest, ChoosingAPopupItemSetsTheValueAndSendsAMenuCommandNamingMenuAndItem)
{
    ControlRef popup = Popup({CFSTR("A"), CFSTR("B"), CFSTR("C")}, 'MMCD');
    MenuRef menu = GetControlPopupMenuHandle(popup);
    SetMenuItemCommandID(menu, 3, 'itm3');
    static HICommand seen;
    EventTypeSpec type{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetControlEventTarget(popup),
                        [](EventHandlerCallRef, EventRef event, void*) {
                            GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(seen),
                                              nullptr, &seen);
                            return OSStatus(eventNotHandledErr);
                        },
                        1, &type, nullptr, nullptr);

    EXPECT_EQ(3, GetControl32BitMaximum(popup));
    EXPECT_TRUE(toolbox::Choose(popup, 2).ok());
    EXPECT_EQ(2, GetControl32BitValue(popup));
    EXPECT_EQ(UInt32(kHICommandFromMenu), seen.attributes & kHICommandFromMenu);
    EXPECT_EQ(UInt32('MMCD'), seen.commandID);  // the item has none: the popup's own
    EXPECT_EQ(menu, seen.menu.menuRef);
    EXPECT_EQ(2, seen.menu.menuItemIndex);

    EXPECT_TRUE(toolbox::Choose(popup, 3).ok());
    EXPECT_EQ(UInt32('itm3'), seen.commandID);
    EXPECT_EQ((std::vector<std::string>{"window cntl 13", "window cntl 1", "window cmds 1 MMCD", "window cntl 13",
                                        "window cntl 1", "window cmds 1 itm3"}),
              log.lines);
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
    EXPECT_EQ(3, GetControl32BitMaximum(group));
    EXPECT_EQ(1, GetControl32BitValue(group));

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
    EXPECT_EQ(group, hit);
    EXPECT_EQ(3, GetControl32BitValue(group));
    EXPECT_EQ((std::vector<SInt32>{0, 0, 1}),
              (std::vector<SInt32>{GetControl32BitValue(buttons[0]), GetControl32BitValue(buttons[1]),
                                   GetControl32BitValue(buttons[2])}));
    EXPECT_TRUE(toolbox::Choose(group, 2).ok());
    EXPECT_EQ(2, GetControl32BitValue(group));
    EXPECT_EQ("window cmds 1 unit", log.lines.back());
}

TEST_F(ClickTest, RefusedClicksSendNothing)
{
    ControlRef pane = UserPane(window, Rect{0, 0, 200, 200});
    ControlRef hiddenByPane = Button(window, Rect{10, 10, 30, 80}, 'hidn', pane);
    ControlRef disabled = Button(window, Rect{40, 10, 60, 80}, 'disa');
    ControlRef inactive = Button(window, Rect{70, 10, 90, 80}, 'inac');
    ControlRef popup = Popup({CFSTR("A"), CFSTR("B")});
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
        EXPECT_FALSE(c.result.message.empty()) << c.name;
    }
    EXPECT_TRUE(log.lines.empty());

    DisableMenuItem(GetControlPopupMenuHandle(popup), 0);  // the whole menu
    EXPECT_EQ(errControlHiddenOrDisabled, toolbox::Choose(popup, 1).status);
    EnableMenuItem(GetControlPopupMenuHandle(popup), 0);
    EXPECT_TRUE(toolbox::Choose(popup, 1).ok());
}

}  // namespace
