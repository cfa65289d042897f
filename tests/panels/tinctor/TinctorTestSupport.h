// Helpers of the colour-panel suites: the built bundle, PPD texts with a colour roll-down, a HOME
// of the test's own for the printer-address store, a hold on the features' refresh runs, virtual
// time that moves by itself, a window that takes the runs' 'QvFe', and the pane's rows window.
#pragma once

#include "PanelInputs.h"

#include <Carbon/Carbon.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ExpertColorFeaturesThread;

namespace tinctor_test {

// The built Tinctor bundle, also stored as the panel bundle whose texts the code reads.
CFBundleRef TinctorBundle();

// A popup of the colour roll-down (group) with these options (title: the option with " name",
// code: "userdict /<keyword without *> /<option> put"), default the first option unless given.
std::string Popup(const std::string& keyword, const std::vector<std::string>& options,
                  const std::string& defaultOption = "", const std::string& group = "JxTinctor");
// The same with each option's code given.
std::string PopupWithCode(const std::string& keyword, const std::vector<std::pair<std::string, std::string>>& options,
                          const std::string& group = "JxTinctor");
// A boolean ("True"/"On", "False"/"Off", codes setting userdict to true or false).
std::string Boolean(const std::string& keyword, bool defaultState = false, const std::string& group = "JxTinctor");
// "*QvColorMode" with these options.
std::string ColorMode(const std::vector<std::string>& options = {"QvColorModeDEF", "CMYK", "GRAY", "Expert"});

// A PPD: the header, the property page "QvPPKorvoPrint" with its scroll pane "QvKorvoPane" (none
// when page is false), the colour group (a roll-down in that pane unless rollDown is false; none
// when group is empty), then the controls.
struct PPDParts
{
    std::string controls;
    std::string group = "JxTinctor";
    bool rollDown = true;
    bool page = true;
    std::string pcFileName = "KORVO.PPD";
};
std::string MakePPD(const PPDParts& parts);
// The usual colour roll-down, in this order: the pane boolean "*QvSeparations", the colour mode,
// the expert popups "*QvSimulation" and "*QvRGBOverride", the pane popup "*QvBrightness", the
// expert popup "*QvSpotColors", the pane boolean "*QvTrapping", the pane popup "*QvImageSmooth".
std::string StandardControls();

// HOME is a fresh folder for the scope's life (the printer-address store lives below it).
class HomeScope
{
public:
    HomeScope();
    ~HomeScope();
    HomeScope(const HomeScope&) = delete;
    HomeScope& operator=(const HomeScope&) = delete;
    const std::string& path() const { return mHome.path(); }
    // Writes the store with one printer's triple.
    void Store(const std::string& printer, const std::string& address, bool twoWay) const;

private:
    testsupport::TempDir mHome;
    std::optional<std::string> mOld;
};

// Holds every refresh run at its start, for the scope's life, until released or cancelled.
class RunHold
{
public:
    RunHold();
    ~RunHold();
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;
    void Release();
    // Runs that reached the hold.
    int Held() const;
};

// Moves virtual time forward, a quarter second every millisecond of real time, on a thread of
// its own for the scope's life: waits on the process clock for something held (a run at the
// RunHold) come to their end. Virtual time only (ToolboxScope).
class ClockPusher
{
public:
    ClockPusher();
    ~ClockPusher();
    ClockPusher(const ClockPusher&) = delete;
    ClockPusher& operator=(const ClockPusher&) = delete;

private:
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// A visible window whose handler takes every 'QvFe' and records its sender and run.
class FinishWindow
{
public:
    FinishWindow();
    ~FinishWindow();
    FinishWindow(const FinishWindow&) = delete;
    FinishWindow& operator=(const FinishWindow&) = delete;
    WindowRef window() const { return mWindow; }
    // Pumps until a 'QvFe' came (or seconds of real time passed); answers whether one did.
    bool Await(double seconds = 10);
    const std::vector<std::pair<const void*, UInt32>>& finishes() const { return mFinishes; }

private:
    static OSStatus Handler(EventHandlerCallRef call, EventRef event, void* userData);
    WindowRef mWindow = nullptr;
    EventHandlerUPP mHandlerUPP = nullptr;
    EventHandlerRef mHandler = nullptr;
    std::vector<std::pair<const void*, UInt32>> mFinishes;
};

// The main pane's window description as its rows need it (bounds {100, 100, 300, 625}): popups
// {'Cntl', 103-109} over check boxes {'Cntl', 303-309}, one row every 24 pixels; the caller
// disposes of it.
WindowRef MakeRowsWindow();

} // namespace tinctor_test
