/*
 * Helpers for the printer-information panel's tests, which run against the simulated Lyrica server
 * and the Toolbox of the host. ServerScope brackets a test with a freshly loaded server fixture
 * and checks afterwards that nothing was left open, blocked or waiting. HomeScope points HOME at a
 * temporary folder and reads or writes the address store there through Python's plistlib. The
 * remaining functions build windows and results, read back controls, drawing and events, answer
 * modal dialogs, and wait for a worker to stall after its connect.
 */
#include "PrinterInfoTestSupport.h"

#include "CFText.h"
#include "PanelInputs.h"

#include "PDE/PDEBundle.h"

#include <Platform/CFRef.h>
#include <lyr10/LyricaSimulation.h>

#include "PanelCommand.h"
#include "PrinterInfoProgressHandler.h"
#include "ProgressEvent.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace printerinfo_test {

CFBundleRef PrinterInfoBundle()
{
    CFBundleRef bundle = panel_test::Bundle(PRINTERINFO_BUNDLE_DIR);
    // The bundle is initialised on every call, so each caller gets a bundle ready for PDEBundle
    // use without a separate setup step.
    PDEBundle::InitBundle(bundle);
    return bundle;
}

ServerScope::ServerScope()
{
    // Resetting before loading means no fixture or state from an earlier test survives into this
    // one.
    lyrica::sim::Reset();
    std::string error;
    EXPECT_TRUE(
        lyrica::sim::LoadFixture(testsupport::SourcePath("tests/fixtures/printerinfo/servers.plist"), &error))
        << error;
    // The journal is cleared after the load, so AwaitWaitingCall and any assertions see only the
    // test's own calls.
    lyrica::sim::ClearJournal();
}

ServerScope::~ServerScope()
{
    // A connection, block or waiting call still present here means the panel's worker did not
    // finish or close cleanly before the scope ended.
    EXPECT_EQ(0u, lyrica::sim::OpenConnections());
    EXPECT_EQ(0u, lyrica::sim::OutstandingBlocks());
    EXPECT_EQ(0u, lyrica::sim::WaitingCalls());
    lyrica::sim::Reset();
}

// mHome is built from mDir's path, so mDir must be declared before mHome for its path to exist
// when this initialiser runs.
HomeScope::HomeScope() : mHome("HOME", mDir.path().c_str()) {}

std::string HomeScope::StorePath() const
{
    return mDir.path() + "/Library/Preferences/Qal.LyricaPrinter.plist";
}

// The store is one flat list of triples: printer, address, two-way flag. For example, {Korvo,
// korvo-c7000.test, false} becomes ['Korvo', 'korvo-c7000.test', False, ]. The trailing comma is
// legal in Python.
void HomeScope::WriteStore(const std::vector<Entry>& entries) const
{
    std::ostringstream program;
    program << "import os, plistlib\nos.makedirs(os.path.dirname('" << StorePath() << "'), exist_ok=True)\n"
            << "plistlib.dump([";
    for (const Entry& entry : entries)
        program << "'" << entry.printer << "', '" << entry.address << "', "
                << (entry.twoWay ? "True" : "False") << ", ";
    program << "], open('" << StorePath() << "', 'wb'))\n";
    testsupport::CommandResult result = testsupport::RunPython(program.str());
    EXPECT_EQ(result.status, 0) << result.out;
}

std::vector<std::string> HomeScope::ReadStore() const
{
    testsupport::CommandResult result = testsupport::RunPython(
        "import os, plistlib\np = '" + StorePath() +
        "'\nif not os.path.exists(p):\n    print('<none>')\nelse:\n    a = plistlib.load(open(p, 'rb'))\n"
        "    for i in range(0, len(a), 3):\n        print('|'.join(str(v) for v in a[i:i + 3]))\n");
    EXPECT_EQ(result.status, 0) << result.out;
    std::vector<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ViewWindow::ViewWindow()
{
    IBNibRef nib = nullptr;
    EXPECT_EQ(CreateNibReferenceWithCFBundle(PrinterInfoBundle(), CFSTR("PDEProject"), &nib), noErr);
    EXPECT_EQ(CreateWindowFromNib(nib, CFSTR("PDEMain"), &window), noErr);
    DisposeNibReference(nib);
    // When the nib or window fails to load, the failure is already recorded by the EXPECTs above,
    // and infoPane is left unset.
    if (!window) return;
    ShowWindow(window);
    infoPane = Control('UseR', 1000);
}

ViewWindow::~ViewWindow()
{
    if (window) DisposeWindow(window);
}

ControlRef ViewWindow::Control(OSType signature, SInt32 id) const
{
    ControlID controlID{signature, id};
    ControlRef control = nullptr;
    // Returns nullptr for an id the window lacks, so callers can pass the result straight to
    // TextOf, StyleOf, BoundsOf or Visible.
    return GetControlByID(window, &controlID, &control) == noErr ? control : nullptr;
}

namespace {

platform::CFRef<CFStringRef> CF(const std::string& text)
{
    return platform::CFRef<CFStringRef>(
        CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8));
}

} // namespace

PrinterInfoResult MakeResult(const std::vector<TrayRow>& trays, const std::vector<TonerRow>& toners,
                             bool connected, const std::string& status, const std::string& error)
{
    PrinterInfoResult result;
    result.connected = connected;
    // snprintf cuts status and error to the size of their fixed buffers and always ends them with
    // a terminator.
    snprintf(result.status, sizeof result.status, "%s", status.c_str());
    snprintf(result.error, sizeof result.error, "%s", error.c_str());
    // Trays are numbered from 1 in the order given, so a list of two rows gets indexes 1 and 2.
    int index = 0;
    for (const TrayRow& tray : trays)
        result.trays.push_back(
            std::make_unique<PDE_TrayInfo>(CF(tray.name).get(), CF(tray.media).get(), ++index, tray.level));
    for (const TonerRow& toner : toners)
        result.toners.push_back(
            std::make_unique<PDE_TonerInfo>(toner.level, toner.color, CF(toner.name).get()));
    return result;
}

std::vector<toolbox::DrawOp> Ops(WindowRef window, const std::string& op)
{
    std::vector<toolbox::DrawOp> found;
    for (const toolbox::DrawOp& drawn : toolbox::DrawLog(GetWindowPort(window)))
        if (drawn.op == op) found.push_back(drawn);
    return found;
}

std::vector<toolbox::DrawOp> OpsInside(WindowRef window, const std::string& op, const Rect& area)
{
    std::vector<toolbox::DrawOp> found;
    for (const toolbox::DrawOp& drawn : Ops(window, op))
        if (drawn.rect.top >= area.top && drawn.rect.left >= area.left && drawn.rect.bottom <= area.bottom &&
            drawn.rect.right <= area.right)
            found.push_back(drawn);
    return found;
}

std::string TextOf(ControlRef control)
{
    CFStringRef text = nullptr;
    if (!control || GetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof text,
                                   &text, nullptr) != noErr)
        return "<none>";
    return panel_test::Adopt(text);
}

ControlFontStyleRec StyleOf(ControlRef control)
{
    ControlFontStyleRec style{};
    if (control)
        GetControlData(control, kControlEntireControl, kControlFontStyleTag, sizeof style, &style, nullptr);
    return style;
}

Rect BoundsOf(ControlRef control)
{
    Rect bounds{};
    if (control) GetControlBounds(control, &bounds);
    return bounds;
}

bool Visible(ControlRef control)
{
    return control && IsControlVisible(control);
}

Rect MakeRect(int top, int left, int bottom, int right)
{
    return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

bool SameColor(const RGBColor& a, const RGBColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

RGBColor Classic(SInt32 color)
{
    // Set and read back in a scratch window's port.
    Rect bounds = MakeRect(50, 50, 60, 60);
    WindowRef scratch = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &scratch);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(scratch);
    ForeColor(color);
    RGBColor rgb{};
    GetForeColor(&rgb);
    SetPort(saved);
    DisposeWindow(scratch);
    return rgb;
}

OKAnswerer::OKAnswerer(const std::string& address)
    : mDriver([address,
               typed = std::make_shared<std::vector<WindowRef>>()](const toolbox::ModalContext& context) {
          ControlID fieldID{'paed', 0};
          ControlRef field = nullptr;
          // Each window that has a 'paed' field gets the address typed once; every later modal
          // step, and every step when the address is empty, answers OK.
          if (!address.empty() && context.window &&
              std::find(typed->begin(), typed->end(), context.window) == typed->end() &&
              GetControlByID(context.window, &fieldID, &field) == noErr) {
              typed->push_back(context.window);
              return toolbox::Type(field, address).ok();
          }
          return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
      })
{
}

EventLog::EventLog(WindowRef window)
{
    static const EventTypeSpec kEvents[] = {{kPrinterInfoProgressEventClass, ProgressEvent::kKind},
                                            {kEventClassCommand, kEventCommandProcess}};
    // Both handlers return eventNotHandledErr, so logging never keeps the panel's own handlers
    // from seeing these events.
    InstallWindowEventHandler(window, Handle, 2, kEvents, this, &mHandler);
}

EventLog::~EventLog()
{
    if (mHandler) RemoveEventHandler(mHandler);
}

OSStatus EventLog::Handle(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* log = static_cast<EventLog*>(userData);
    if (GetEventClass(event) == kEventClassCommand) {
        HICommand command{};
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                          &command);
        // The four-character command id is unpacked high byte first, so 'conf' is logged as
        // "conf".
        char text[5] = {char(command.commandID >> 24), char(command.commandID >> 16),
                        char(command.commandID >> 8), char(command.commandID), 0};
        log->mEvents.push_back(text);
        log->mSenders.push_back(GetPanelCommandSender(event));
        return eventNotHandledErr;
    }
    ProgressEvent progress;
    if (!ProgressEvent::Read(event, progress)) return eventNotHandledErr;
    static const char* const kWhat[] = {"start", "end", "update", "error"};
    // The lookup relies on kStart through kError being consecutive and in the order start, end,
    // update, error; any other value logs "?".
    std::string line = progress.what >= ProgressEvent::kStart && progress.what <= ProgressEvent::kError
                           ? kWhat[progress.what - ProgressEvent::kStart]
                           : "?";
    // An error event logs both its error and its code, as "error <error> <code>"; the other kinds
    // log "<kind> <code>".
    if (progress.what == ProgressEvent::kError) line += " " + std::to_string(progress.error);
    log->mEvents.push_back(line + " " + std::to_string(progress.code));
    return eventNotHandledErr;
}

bool AwaitWaitingCall()
{
    // The journal is polled once per millisecond for up to ten seconds; false means no call was
    // seen waiting after a successful connect in that time.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // The journal records a call when it returns; the connect waits on its ticket and, once
        // connected, checks its handle, so a call waiting after that check comes after the connect.
        std::vector<lyrica::sim::JournalEntry> journal = lyrica::sim::Journal();
        bool connected = std::any_of(journal.begin(), journal.end(), [](const lyrica::sim::JournalEntry& e) {
            return e.call == "INIT_handleIsValid" && e.status == 0;
        });
        if (connected && lyrica::sim::WaitingCalls() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace printerinfo_test

// Defined in the global namespace beside Rect, so that argument-dependent lookup finds this
// operator and PrintTo when gtest compares or prints a Rect.
bool operator==(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
}
