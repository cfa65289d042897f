// What the server layer's suites share: a fresh toolbox with the test bundle (the layer's own
// resources) as the panel bundle, a record of the panel commands that reach a window, a modal
// driver that plays one step per loop turn, and readers for the windows the layer builds.
#pragma once

#include "CFText.h"
#include "PanelDialog.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/CFRef.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace server_test {

// The test bundle, created once.
CFBundleRef LayerBundle();

// A fresh toolbox on virtual time with the test bundle stored as the panel bundle; the scope's
// end fails the test when the toolbox recorded a failure the test did not clear.
class LayerScope
{
public:
    LayerScope();
    ~LayerScope();
    LayerScope(const LayerScope&) = delete;
    LayerScope& operator=(const LayerScope&) = delete;

private:
    panel_test::ToolboxScope mToolbox;
};

// A CFString from UTF-8 text.
platform::CFRef<CFStringRef> CF(const std::string& utf8);

// Every command event that reaches the window, in order (the record passes them on).
struct CommandRecord
{
    UInt32 command = 0;
    const void* sender = nullptr;
    UInt32 run = 0;
};
class CommandLog
{
public:
    explicit CommandLog(WindowRef window);
    ~CommandLog();
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    const std::vector<CommandRecord>& records() const { return mRecords; }
    // The commands among the records, as four-character texts ("IPcb"), in order.
    std::vector<std::string> commands() const;
    void clear() { mRecords.clear(); }

private:
    static OSStatus Handle(EventHandlerCallRef, EventRef event, void* log);
    EventHandlerRef mHandler = nullptr;
    std::vector<CommandRecord> mRecords;
};

// A modal driver that gives each loop turn to the next step and records the window of every
// turn; a step answers whether it acted. Out of steps, it answers false (the toolbox then ends
// the loop and records a failure).
class ModalScript
{
public:
    using Step = std::function<bool(const toolbox::ModalContext&)>;
    explicit ModalScript(std::vector<Step> steps);

    const std::vector<WindowRef>& windows() const { return mWindows; }
    bool finished() const { return mSteps.empty(); }

private:
    std::deque<Step> mSteps;
    std::vector<WindowRef> mWindows;
    toolbox::ScopedModalDriver mDriver;
};

// Steps: type into the loop window's control {signature, 0}, press a key ("return", "escape"),
// answer with the default (OK) or cancel button, or look at the loop's window first.
ModalScript::Step TypeInto(OSType signature, const std::string& text);
ModalScript::Step Press(const std::string& key);
ModalScript::Step Answer(toolbox::AlertAnswer answer);
ModalScript::Step Inspect(std::function<void(WindowRef)> look, ModalScript::Step then);

// A window's control {signature, id}, or null.
ControlRef Control(WindowRef window, OSType signature, SInt32 id);
// The text a control shows (edit field or static text: its text; others: the title).
std::string ControlText(ControlRef control);
// The font size and face a control's font style record sets (0 when not set).
SInt16 FontSize(ControlRef control);
std::string WindowTitle(WindowRef window);
WindowClass ClassOf(WindowRef window);
// The parent a sheet is attached to, or null.
WindowRef SheetParent(WindowRef window);
Rect Bounds(ControlRef control);

// Four-character code as text.
std::string FourCC(UInt32 code);

} // namespace server_test

// Rectangles compared and printed in the suites' expectations.
bool operator==(const Rect& a, const Rect& b);
void PrintTo(const Rect& r, std::ostream* out);
