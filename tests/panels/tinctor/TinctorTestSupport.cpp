/*
 * Helpers shared by the colour-panel tests: the bundle loader, PPD text builders, a scoped HOME, a
 * hold on feature refresh runs, a background virtual-clock pusher, a window that records finish
 * commands, and a prebuilt rows window. The PPD builders return plain strings that callers
 * concatenate and hand to MakePPD, which adds the header, property page and colour group in front.
 * RunHold keeps its state in file-level atomics read by a hook on ExpertColorFeaturesThread, so
 * only one RunHold should be alive at a time. ClockPusher pairs with RunHold: a held run waiting
 * on the process clock only reaches its end while virtual time keeps advancing.
 */
#include "TinctorTestSupport.h"

#include "ExpertColorFeaturesThread.h"
#include "UI_TinctorControls.h"
#include "PanelCommand.h"

#include "PDE/PDEBundle.h"

#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace tinctor_test {

CFBundleRef TinctorBundle()
{
    CFBundleRef bundle = panel_test::Bundle(TINCTOR_BUNDLE_DIR);
    PDEBundle::InitBundle(bundle);
    return bundle;
}

namespace {

std::string Bare(const std::string& keyword)
{
    // Drops the leading '*': "*QvTrapping" becomes "QvTrapping", which names the option and its
    // userdict key.
    return keyword.substr(1);
}

} // namespace

std::string PopupWithCode(const std::string& keyword, const std::vector<std::pair<std::string, std::string>>& options,
                          const std::string& group)
{
    // The default is the first option's name, or "None" when no options are given; each option
    // line carries its code verbatim.
    std::string text = "*%QalFlags " + keyword + ": Setup\n*%QalGroup " + keyword + ": " + group + "\n*OpenUI " + keyword + "/" + Bare(keyword) +
                       " title: PickOne\n*Default" + Bare(keyword) + ": " +
                       (options.empty() ? std::string("None") : options.front().first) + "\n";
    for (const auto& [option, code] : options)
        text += keyword + " " + option + "/" + option + " name: \"" + code + "\"\n";
    return text + "*CloseUI: " + keyword + "\n";
}

std::string Popup(const std::string& keyword, const std::vector<std::string>& options,
                  const std::string& defaultOption, const std::string& group)
{
    // The default is chosen in this order: the given defaultOption, then the first option, then
    // "None". For example, {"OFF","ON"} with "ON" gives "*DefaultQvSpotColors: ON".
    std::string text = "*%QalFlags " + keyword + ": Setup\n*%QalGroup " + keyword + ": " + group + "\n*OpenUI " + keyword + "/" + Bare(keyword) +
                       " title: PickOne\n*Default" + Bare(keyword) + ": " +
                       (!defaultOption.empty() ? defaultOption : options.empty() ? "None" : options.front()) + "\n";
    for (const std::string& option : options)
        text += keyword + " " + option + "/" + option + " name: \"userdict /" + Bare(keyword) + " /" + option +
                " put\"\n";
    return text + "*CloseUI: " + keyword + "\n";
}

std::string Boolean(const std::string& keyword, bool defaultState, const std::string& group)
{
    std::string bare = Bare(keyword);
    return "*%QalFlags " + keyword + ": Setup\n*%QalGroup " + keyword + ": " + group + "\n*OpenUI " + keyword + "/" + bare +
           " title: Boolean\n*Default" + bare + ": " + (defaultState ? "True" : "False") + "\n" + keyword +
           " True/On: \"userdict /" + bare + " true put\"\n" + keyword + " False/Off: \"userdict /" + bare +
           " false put\"\n*CloseUI: " + keyword + "\n";
}

std::string ColorMode(const std::vector<std::string>& options)
{
    return Popup("*QvColorMode", options);
}

std::string MakePPD(const PPDParts& parts)
{
    std::string text = panel_test::PPDHeader(parts.pcFileName);
    // The property page comes before the group, because a roll-down refers to the pane
    // "QvKorvoPane" that the page declares.
    if (parts.page) text += panel_test::PropertyPage("QvPPKorvoPrint", "QvKorvoPane");
    if (!parts.group.empty())
        text += parts.rollDown ? panel_test::RollDown(parts.group, "Color", "QvKorvoPane")
                               : "*%QalGroupName " + parts.group + "/Color: True\n";
    return text + parts.controls;
}

std::string StandardControls()
{
    return Boolean("*QvSeparations") + ColorMode() + Popup("*QvSimulation", {"NONE", "MATCHCOPY", "SWOP"}, "SWOP") +
           Popup("*QvRGBOverride", {"NONE", "OTHER", "sRGB"}, "sRGB") +
           Popup("*QvBrightness", {"Lighter", "Normal", "Darker"}, "Normal") + Popup("*QvSpotColors", {"OFF", "ON"}, "ON") +
           Boolean("*QvTrapping") + Popup("*QvImageSmooth", {"Auto", "OFF"});
}

// ---- HomeScope ----------------------------------------------------------------------------------

HomeScope::HomeScope()
{
    // mOld stays empty when HOME was unset, so the destructor unsets HOME instead of restoring it.
    if (const char* home = std::getenv("HOME")) mOld = home;
    setenv("HOME", mHome.path().c_str(), 1);
}

HomeScope::~HomeScope()
{
    if (mOld)
        setenv("HOME", mOld->c_str(), 1);
    else
        unsetenv("HOME");
}

void HomeScope::Store(const std::string& printer, const std::string& address, bool twoWay) const
{
    // mkdir creates one level only, so each level is made in turn; an already existing folder
    // makes it fail harmlessly.
    mkdir((mHome.path() + "/Library").c_str(), 0700);
    mkdir((mHome.path() + "/Library/Preferences").c_str(), 0700);
    // The plist is an array of the printer, its address and a true or false element for twoWay.
    testsupport::WriteFile(mHome.file("Library/Preferences/Qal.LyricaPrinter.plist"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>" +
                               printer + "</string><string>" + address + "</string><" +
                               (twoWay ? "true" : "false") + "/></array></plist>\n");
}

// ---- RunHold ------------------------------------------------------------------------------------

namespace {

// These are file-level state because the hook receives only the thread and no user data.
std::atomic<bool> sReleased{false};
std::atomic<int> sHeld{0};

void Hold(ExpertColorFeaturesThread& thread)
{
    // The count is raised before waiting, so Held() also counts runs still inside the hold.
    ++sHeld;
    while (!sReleased && !thread.isCancelled())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

RunHold::RunHold()
{
    // Resetting before the hook is installed keeps a previous scope's release or count from
    // leaking in.
    sReleased = false;
    sHeld = 0;
    ExpertColorFeaturesThread::SetRunHook(Hold);
}

RunHold::~RunHold()
{
    // The hold is released before the hook is removed, so any run still polling in Hold leaves it.
    sReleased = true;
    ExpertColorFeaturesThread::SetRunHook(nullptr);
}

void RunHold::Release()
{
    sReleased = true;
}

int RunHold::Held() const
{
    return sHeld;
}

// ---- ClockPusher -------------------------------------------------------------------------------

ClockPusher::ClockPusher()
    : mThread([this] {
          // mStop is declared before mThread, so it is already initialised when this loop starts
          // reading it.
          while (!mStop) {
              // The loop advances the clock by 0.25 s and sleeps at least 1 ms, so 10 ms of real
              // time move virtual time by at most 2.5 s.
              platform::clock::Advance(0.25);
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
      })
{
}

ClockPusher::~ClockPusher()
{
    mStop = true;
    // Joining waits for the loop to see mStop, so no clock advance happens after destruction.
    mThread.join();
}

// ---- FinishWindow -------------------------------------------------------------------------------

FinishWindow::FinishWindow()
{
    // The rectangle is {top, left, bottom, right}, giving a window 200 high and 525 wide, the same
    // as the rows window.
    Rect bounds{100, 100, 300, 625};
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &mWindow);
    ShowWindow(mWindow);
    static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess}};
    mHandlerUPP = NewEventHandlerUPP(Handler);
    // this is passed as userData so the static Handler can reach mFinishes.
    InstallWindowEventHandler(mWindow, mHandlerUPP, 1, kCommands, this, &mHandler);
}

FinishWindow::~FinishWindow()
{
    // mHandler stays null if installation failed.
    if (mHandler) RemoveEventHandler(mHandler);
    DisposeEventHandlerUPP(mHandlerUPP);
    DisposeWindow(mWindow);
}

bool FinishWindow::Await(double seconds)
{
    return toolbox::RunUntilCommand(kPanelCommandFinished, seconds).ok();
}

OSStatus FinishWindow::Handler(EventHandlerCallRef, EventRef event, void* userData)
{
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
    // Any other command returns eventNotHandledErr, so it goes on to the window's other handlers.
    if (command.commandID != kPanelCommandFinished) return eventNotHandledErr;
    // If the event has no run parameter, run stays 0.
    UInt32 run = 0;
    GetEventParameter(event, kEventParamPanelCommandRun, typeUInt32, nullptr, sizeof run, nullptr, &run);
    static_cast<FinishWindow*>(userData)->mFinishes.emplace_back(GetPanelCommandSender(event), run);
    return noErr;
}

// ---- Rows window --------------------------------------------------------------------------------

WindowRef MakeRowsWindow()
{
    static constexpr Rect kRowsWindow{100, 100, 300, 625};
    WindowRef window = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kRowsWindow, &window);
    for (int row = 0; row < kPaneRows; ++row) {
        // Rows are 24 pixels apart from a top of 20, so row 2 starts at 68. Popups are 20 high and
        // boxes 18 high.
        const SInt16 top = SInt16(20 + 24 * row);
        Rect popupBounds{top, 20, SInt16(top + 20), 250}, boxBounds{top, 270, SInt16(top + 18), 480};
        ControlRef popup = nullptr, box = nullptr;
        CreatePopupButtonControl(window, &popupBounds, nullptr, 0, false, 0, 0, 0, &popup);
        MenuRef menu = nullptr;
        CreateNewMenu(0, 0, &menu);
        // A single placeholder item gives each popup a menu to show.
        AppendMenuItemTextWithCFString(menu, CFSTR("placeholder"), 0, 0, nullptr);
        SetControlPopupMenuHandle(popup, menu);
        ReleaseMenu(menu);
        CreateCheckBoxControl(window, &boxBounds, CFSTR("box"), 0, true, &box);
        const ControlID popupID{'Cntl', 103 + row}, boxID{'Cntl', 303 + row};
        SetControlID(popup, &popupID);
        SetControlID(box, &boxID);
        // The command adds row to the four-char code's last byte, so row 1 gives 'chk4'.
        SetControlCommandID(box, 'chk3' + UInt32(row));
    }
    return window;
}

} // namespace tinctor_test
