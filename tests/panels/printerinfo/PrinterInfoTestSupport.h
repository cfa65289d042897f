// Helpers of the printer-information suites: the built bundle, the test servers
// (tests/fixtures/printerinfo), the pane's NIB window for the view alone, display records made by
// hand, the recorded drawing in the suites' terms, and the per-user address store in a home folder
// of the test's own.
#pragma once

#include "PanelDialog.h"
#include "PrinterInfoRecords.h"
#include "TestSupport.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace printerinfo_test {

// The built PrinterInfoPanel bundle, stored as the panel bundle (PDEBundle) on each call.
CFBundleRef PrinterInfoBundle();

// The user pane of the dialog: 525 x 200.
constexpr Rect kPaneBounds{10, 20, 210, 545};

// The test servers loaded afresh (no faults beyond the fixture's, an empty journal); on leaving,
// every connection a test made must be gone.
class ServerScope
{
public:
    ServerScope();
    ~ServerScope();
    ServerScope(const ServerScope&) = delete;
    ServerScope& operator=(const ServerScope&) = delete;
};

// HOME is a fresh folder for the scope's life, so the address store is the test's own.
class HomeScope
{
public:
    HomeScope();
    const std::string& path() const { return mDir.path(); }
    std::string StorePath() const;
    // Writes the store as the panels do: (printer, address, two-way flag) triples.
    struct Entry
    {
        std::string printer;
        std::string address;
        bool twoWay = false;
    };
    void WriteStore(const std::vector<Entry>& entries) const;
    // The store's triples as Python's plistlib reads them, "name|address|True" each; "<none>"
    // without a file.
    std::vector<std::string> ReadStore() const;

private:
    testsupport::TempDir mDir;
    testsupport::ScopedEnv mHome;
};

// The NIB window "PDEMain" of the bundle, visible, with its info pane: what the view draws into.
struct ViewWindow
{
    ViewWindow();
    ~ViewWindow();
    ControlRef Control(OSType signature, SInt32 id) const;
    WindowRef window = nullptr;
    ControlRef infoPane = nullptr;
};

// Display records made by hand.
struct TrayRow
{
    std::string name;
    std::string media;
    int level;
};
struct TonerRow
{
    std::string name;
    int level;
    int color;
};
PrinterInfoResult MakeResult(const std::vector<TrayRow>& trays, const std::vector<TonerRow>& toners,
                             bool connected = true, const std::string& status = "Ready",
                             const std::string& error = "");

// The window's recorded drawing of one kind ("frameRect", "paintRect", "text" ...), in order;
// with an area, only those whose rectangle lies inside it.
std::vector<toolbox::DrawOp> Ops(WindowRef window, const std::string& op);
std::vector<toolbox::DrawOp> OpsInside(WindowRef window, const std::string& op, const Rect& area);

// The control's text (static text: its text), its font style record, bounds, visibility.
std::string TextOf(ControlRef control);
ControlFontStyleRec StyleOf(ControlRef control);
Rect BoundsOf(ControlRef control);
bool Visible(ControlRef control);

Rect MakeRect(int top, int left, int bottom, int right);
bool SameColor(const RGBColor& a, const RGBColor& b);
// The classic colour constant's RGB as the toolbox records it.
RGBColor Classic(SInt32 color);

// Answers every modal window or alert with OK while it lives; the address dialog first gets
// the address typed into its field (when one is given).
class OKAnswerer
{
public:
    explicit OKAnswerer(const std::string& address = "");

private:
    toolbox::ScopedModalDriver mDriver;
};

// The progress events of the panel's class ("start 1", "update 8", "error 0 0", "end 0") and the
// command events ("QvFe", "conf" ...) that reach the window, in order; each is passed on.
class EventLog
{
public:
    explicit EventLog(WindowRef window);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    const std::vector<std::string>& events() const { return mEvents; }
    // The sender a command named, in the order of the commands.
    const std::vector<const void*>& senders() const { return mSenders; }
    void clear()
    {
        mEvents.clear();
        mSenders.clear();
    }

private:
    static OSStatus Handle(EventHandlerCallRef, EventRef event, void* log);
    EventHandlerRef mHandler = nullptr;
    std::vector<std::string> mEvents;
    std::vector<const void*> mSenders;
};

// Waits (real time, at most 10 seconds) until a call of the frameworks waits for an answer a fault
// rule holds back (a hung or slow server): what the worker reported before it has been posted, and
// every quick call before it has returned.
bool AwaitWaitingCall();

// Pumps the main loop until handlers have taken more 'QvFe' than taken (real time, at most 10
// seconds), moving the virtual clock only while a call waits for an answer a fault rule holds back
// (a delay, a silent server's time cap). False when none was taken.
bool AwaitFinishAdvancing(UInt64 taken);

} // namespace printerinfo_test

bool operator==(const Rect& a, const Rect& b);
void PrintTo(const Rect& r, std::ostream* out);
