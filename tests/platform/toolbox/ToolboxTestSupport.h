// Shared set-up of the toolbox tests: a fresh toolbox on virtual time for every test, and small
// helpers to build windows and controls and to record what handlers saw.
#pragma once

#include <Carbon/Carbon.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolboxtest {

// Base fixture: each test gets a freshly reset toolbox and virtual time, and both are undone
// afterwards so nothing leaks into the next test.
class ToolboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toolbox::ResetToolbox();
        platform::clock::UseVirtualTime(true);
    }
    void TearDown() override
    {
        toolbox::ResetToolbox();
        // Virtual time is switched off after the reset, so the reset runs under the same clock as
        // the test did.
        platform::clock::UseVirtualTime(false);
    }

    // A visible document window with its content at (100, 50), 400 x 300.
    WindowRef NewWindow(WindowClass windowClass = kDocumentWindowClass)
    {
        Rect bounds{100, 50, 400, 450};
        WindowRef window = nullptr;
        // EXPECT so the helper can still return; on failure, ShowWindow and the caller get a null
        // window.
        EXPECT_EQ(noErr, CreateNewWindow(windowClass, kWindowNoAttributes, &bounds, &window));
        ShowWindow(window);
        return window;
    }

    ControlRef Root(WindowRef window)
    {
        ControlRef root = nullptr;
        EXPECT_EQ(noErr, GetRootControl(window, &root));
        return root;
    }

    ControlRef UserPane(WindowRef window, Rect bounds, ControlRef container = nullptr)
    {
        ControlRef pane = nullptr;
        // kControlSupportsEmbedding lets other controls be embedded in the pane. Without a
        // container, the pane stays where creation put it.
        EXPECT_EQ(noErr, CreateUserPaneControl(window, &bounds, kControlSupportsEmbedding, &pane));
        if (container) {
            EXPECT_EQ(noErr, EmbedControl(pane, container));
        }
        return pane;
    }

    ControlRef Button(WindowRef window, Rect bounds, UInt32 command = 0, ControlRef container = nullptr)
    {
        ControlRef button = nullptr;
        // Every button is titled "Button". A command of 0 leaves it without a command.
        EXPECT_EQ(noErr, CreatePushButtonControl(window, &bounds, CFSTR("Button"), &button));
        SetControlCommandID(button, command);
        if (container) {
            EXPECT_EQ(noErr, EmbedControl(button, container));
        }
        return button;
    }

    ControlRef EditField(WindowRef window, Rect bounds, CFStringRef text = CFSTR(""), bool password = false)
    {
        ControlRef field = nullptr;
        // password selects a password field.
        EXPECT_EQ(noErr, CreateEditUnicodeTextControl(window, &bounds, text, password, nullptr, &field));
        return field;
    }

    // A popup showing a menu of its own with these items; the items listed in disabled are.
    ControlRef PopupWithItems(WindowRef window, Rect bounds, std::vector<CFStringRef> items,
                              std::vector<MenuItemIndex> disabled = {})
    {
        MenuRef menu = nullptr;
        EXPECT_EQ(noErr, CreateNewMenu(200, 0, &menu));
        // Items are numbered from 1 in the order given, so disabled holds 1-based indices.
        for (CFStringRef item : items) AppendMenuItemTextWithCFString(menu, item, 0, 0, nullptr);
        for (MenuItemIndex item : disabled) DisableMenuItem(menu, item);
        ControlRef popup = nullptr;
        EXPECT_EQ(noErr, CreatePopupButtonControl(window, &bounds, CFSTR("Pick"), -12345, false, 0, 0, 0, &popup));
        SetControlPopupMenuHandle(popup, menu);
        // The menu reference is released once it has been handed to the popup.
        ReleaseMenu(menu);
        return popup;
    }

    void SetID(ControlRef control, OSType signature, SInt32 id)
    {
        ControlID controlID{signature, id};
        SetControlID(control, &controlID);
    }
};

// One line per event a recording handler saw: "<who> <class> <kind>" and, for command events,
// the command.
struct EventLog
{
    std::vector<std::string> lines;
};

struct Recorder
{
    // Not owned; the log must outlive every handler installed with this recorder.
    EventLog* log;
    std::string who;
    // By default the recorder returns eventNotHandledErr, so the event goes on to the next
    // handler. Set answer to noErr to stop it here.
    OSStatus answer = eventNotHandledErr;
};

// Writes a four-character code highest byte first, e.g. 0x61626364 becomes "abcd".
inline std::string Code(UInt32 code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += char((code >> shift) & 0xFF);
    return text;
}

inline OSStatus RecordEvent(EventHandlerCallRef, EventRef event, void* data)
{
    auto* recorder = static_cast<Recorder*>(data);
    std::string line = recorder->who + " " + Code(GetEventClass(event)) + " " + std::to_string(GetEventKind(event));
    HICommand command{};
    // The command is appended only for command events whose direct object reads as an HICommand.
    if (GetEventClass(event) == kEventClassCommand &&
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) == noErr)
        line += " " + Code(command.commandID);
    recorder->log->lines.push_back(line);
    return recorder->answer;
}

inline void InstallRecorder(EventTargetRef target, Recorder& recorder, std::vector<EventTypeSpec> types)
{
    // The recorder's address is the handler's user data, so it must stay alive as long as the
    // handler. ASSERT here returns only from this helper, not from the calling test.
    ASSERT_EQ(noErr, InstallEventHandler(target, RecordEvent, types.size(), types.data(), &recorder, nullptr));
}

inline const std::vector<EventTypeSpec> kControlAndCommandEvents = {
    {kEventClassControl, kEventControlClick},
    {kEventClassControl, kEventControlHit},
    {kEventClassCommand, kEventCommandProcess},
};

}  // namespace toolboxtest
