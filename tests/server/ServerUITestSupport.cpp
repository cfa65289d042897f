/*
 * Helpers for the server layer's UI tests. LayerScope binds the PDE bundle to the test bundle for
 * a test's lifetime and turns recorded toolbox failures into gtest failures. CommandLog records
 * command events on a window without consuming them. ModalScript feeds queued steps to a modal
 * driver, one step per modal window. The remaining functions read controls and windows into plain
 * values for comparison.
 */
#include "ServerUITestSupport.h"

#include "PDE/PDEBundle.h"
#include "PanelCommand.h"
#include "PanelInputs.h"

#include <gtest/gtest.h>

namespace server_test {

CFBundleRef LayerBundle()
{
    return panel_test::Bundle(SERVER_UI_TEST_BUNDLE);
}

LayerScope::LayerScope()
{
    PDEBundle::InitBundle(LayerBundle());
}

// Toolbox failures are reported before the bundle is cleared, so they count against the test that
// is ending.
LayerScope::~LayerScope()
{
    for (const std::string& failure : toolbox::Failures())
        ADD_FAILURE() << "toolbox: " << failure;
    PDEBundle::InitBundle(nullptr);
}

// The returned reference owns the created string; it is empty if the bytes are not valid UTF-8.
platform::CFRef<CFStringRef> CF(const std::string& utf8)
{
    return platform::CFRef<CFStringRef>(
        CFStringCreateWithCString(kCFAllocatorDefault, utf8.c_str(), kCFStringEncodingUTF8));
}

CommandLog::CommandLog(WindowRef window)
{
    static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess}};
    // The handler ref is kept so the destructor can remove it.
    InstallWindowEventHandler(window, Handle, 1, kCommands, this, &mHandler);
}

CommandLog::~CommandLog()
{
    RemoveEventHandler(mHandler);
}

// Answers eventNotHandledErr so that logging never stops other handlers, such as a pane's finish
// counter, from seeing the command.
OSStatus CommandLog::Handle(EventHandlerCallRef, EventRef event, void* log)
{
    CommandRecord record;
    // Zeroed, so an event without a direct object logs command 0.
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                      &command);
    record.command = command.commandID;
    GetEventParameter(event, kEventParamPanelCommandSender, typeVoidPtr, nullptr, sizeof record.sender,
                      nullptr, &record.sender);
    GetEventParameter(event, kEventParamPanelCommandRun, typeUInt32, nullptr, sizeof record.run, nullptr,
                      &record.run);
    static_cast<CommandLog*>(log)->mRecords.push_back(record);
    return eventNotHandledErr;
}

// The command codes as four-character text, in arrival order.
std::vector<std::string> CommandLog::commands() const
{
    std::vector<std::string> texts;
    for (const CommandRecord& record : mRecords)
        texts.push_back(FourCC(record.command));
    return texts;
}

// Each modal window the driver is called for is recorded first. The next step is then taken from
// the front and run. Once the steps run out the driver answers false.
ModalScript::ModalScript(std::vector<Step> steps)
    : mSteps(steps.begin(), steps.end()), mDriver([this](const toolbox::ModalContext& context) {
          mWindows.push_back(context.window);
          if (mSteps.empty()) return false;
          Step step = std::move(mSteps.front());
          mSteps.pop_front();
          return step(context);
      })
{
}

// Finds the field by signature with id 0 and types into it. The result is both checked by gtest
// and returned to the driver.
ModalScript::Step TypeInto(OSType signature, const std::string& text)
{
    return [signature, text](const toolbox::ModalContext& context) {
        ControlRef field = Control(context.window, signature, 0);
        toolbox::ActionResult result = toolbox::Type(field, text);
        EXPECT_TRUE(result.ok()) << result.message;
        return result.ok();
    };
}

ModalScript::Step Press(const std::string& key)
{
    return [key](const toolbox::ModalContext& context) {
        toolbox::ActionResult result = toolbox::PressKey(context.window, *toolbox::KeyNamed(key));
        EXPECT_TRUE(result.ok()) << result.message;
        return result.ok();
    };
}

// Answers whichever alert is up; the context is not used.
ModalScript::Step Answer(toolbox::AlertAnswer answer)
{
    return [answer](const toolbox::ModalContext&) {
        toolbox::ActionResult result = toolbox::AnswerAlert(answer);
        EXPECT_TRUE(result.ok()) << result.message;
        return result.ok();
    };
}

// Lets a test look at a modal window before the next step acts on it.
ModalScript::Step Inspect(std::function<void(WindowRef)> look, ModalScript::Step then)
{
    return [look, then](const toolbox::ModalContext& context) {
        look(context.window);
        return then(context);
    };
}

// Null when no control with that signature and id exists.
ControlRef Control(WindowRef window, OSType signature, SInt32 id)
{
    ControlRef control = nullptr;
    const ControlID controlID{signature, id};
    return GetControlByID(window, &controlID, &control) == noErr ? control : nullptr;
}

std::string ControlText(ControlRef control)
{
    if (!control) return "<none>";
    std::vector<toolbox::ControlSnapshot> snapshot = toolbox::Snapshot(control);
    return snapshot.empty() ? "<none>" : snapshot.front().text;
}

// Gives 0 unless the style flags say that a size is set; the layout test expects 10.
SInt16 FontSize(ControlRef control)
{
    ControlFontStyleRec style{};
    GetControlData(control, kControlEntireControl, kControlFontStyleTag, sizeof style, &style, nullptr);
    return (style.flags & kControlUseSizeMask) ? style.size : 0;
}

std::string WindowTitle(WindowRef window)
{
    CFStringRef title = nullptr;
    CopyWindowTitleAsCFString(window, &title);
    return panel_test::Adopt(title);
}

WindowClass ClassOf(WindowRef window)
{
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    return windowClass;
}

WindowRef SheetParent(WindowRef window)
{
    WindowRef parent = nullptr;
    return GetSheetWindowParent(window, &parent) == noErr ? parent : nullptr;
}

Rect Bounds(ControlRef control)
{
    Rect bounds{};
    GetControlBounds(control, &bounds);
    return bounds;
}

// Most significant byte first, so 0x41424344 gives "ABCD".
std::string FourCC(UInt32 code)
{
    return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

} // namespace server_test

// Declared at global scope beside Rect, so argument-dependent lookup finds it when EXPECT_EQ
// compares rectangles.
bool operator==(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// gtest's printer finds this function by lookup, so failures show a Rect as {top, left, bottom,
// right}.
void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
}
