/*
 * Runs nested app-modal loops on a stack of frames, each naming a window or a standard alert and
 * carrying a quit flag. Each pass of a loop drains pending work, checks for a quit or for
 * completion, and then asks a pluggable driver to take one step. QuitModalLoop flags a frame,
 * which its loop sees on its next pass. BlockedBy reads the innermost frame first and otherwise
 * looks at window order and open sheets. The driver is shared global state, swapped by
 * SetModalDriver and cleared by ResetModalLoops, while CurrentModal reports the innermost frame
 * and the depth.
 */
#include "ModalLoop.h"

#include "RecordStore.h"
#include "Text.h"

#include <HIToolbox/MacWindows.h>

#include <deque>

namespace toolbox::detail {
namespace {

// One running loop: window and alert are the ids passed to RunModalLoop, and quit is set by
// QuitModalLoop.
struct Frame
{
    Id window = 0;
    Id alert = 0;
    bool quit = false;
};

// A deque, so that frames stay where they are while nested loops come and go.
std::deque<Frame>& Frames()
{
    static std::deque<Frame> frames;
    return frames;
}

ModalDriver& Driver()
{
    static ModalDriver driver;
    return driver;
}

// Only counts up, and ResetModalLoops leaves it as it is.
UInt64 gLoopsStarted = 0;

bool IsModalClass(WindowClass windowClass)
{
    return windowClass == kAlertWindowClass || windowClass == kMovableAlertWindowClass ||
           windowClass == kModalWindowClass || windowClass == kMovableModalWindowClass;
}

std::string Quoted(const Window& window) { return "\"" + Utf8(window.title) + "\""; }

}  // namespace

OSStatus RunModalLoop(Id window, Id alert, const std::function<bool()>& done, const std::string& what)
{
    Frames().push_back(Frame{window, alert, false});
    ++gLoopsStarted;
    // Pushing and popping at the back of a deque keep references to other elements valid, so this
    // frame survives inner loops. depth is 1 for the outermost loop.
    Frame& frame = Frames().back();
    int depth = int(Frames().size());
    OSStatus status = noErr;
    for (;;) {
        // Queued work runs before the checks, so a quit or completion it causes is seen without
        // calling the driver again.
        RunUntilIdle();
        if (frame.quit || done()) break;
        // Only window loops check for disposal; alert loops pass window 0 and skip the check.
        if (window && !WindowById(window)) {
            status = errInvalidWindowRef;
            break;
        }
        // The driver is copied, so a driver that replaces itself through SetModalDriver during its
        // step doesn't destroy the callable that is running.
        ModalDriver driver = Driver();
        ModalContext context{RefOf<WindowRef>(window), RefOf<DialogRef>(alert), depth};
        if (!driver || !driver(context)) {
            RecordFailure(what + " left running: " + (driver ? "the modal driver ran out" : "no modal driver"));
            status = eventLoopQuitErr;
            break;
        }
    }
    // The frame is popped on every exit, whether by quit, completion, disposal or the driver.
    Frames().pop_back();
    return status;
}

bool QuitModalLoop(Id window)
{
    // Searches from the innermost loop outward and skips frames already marked, so a second quit
    // for the same window marks its next outer loop.
    for (auto it = Frames().rbegin(); it != Frames().rend(); ++it)
        if (it->window == window && !it->quit) {
            it->quit = true;
            return true;
        }
    return false;
}

std::string BlockedBy(Id window)
{
    // While any loop runs, only the innermost frame decides: an alert blocks every window, its own
    // window is free, and every other window is blocked.
    if (!Frames().empty()) {
        const Frame& innermost = Frames().back();
        if (innermost.alert) return "a standard alert is waiting for an answer";
        if (innermost.window == window) return {};
        Window* modal = WindowById(innermost.window);
        return "the modal window " + (modal ? Quoted(*modal) : std::string("\"\"")) + " is running";
    }
    Window* target = WindowById(window);
    if (!target) return {};
    if (target->visible)
        for (Id id : Reg().order) {
            if (id == window) break;
            Window* front = WindowById(id);
            if (front && IsModalClass(front->windowClass) && target->sheetParent != id)
                return "the modal window " + Quoted(*front) + " is in front of it";
        }
    // Checked even for an invisible target: any visible window whose sheet parent is this window
    // blocks it.
    for (const auto& [id, other] : Reg().windows)
        if (other->sheetParent == window && other->visible) return "the sheet " + Quoted(*other) + " is open on it";
    return {};
}

UInt64 ModalLoopsStarted() { return gLoopsStarted; }

void ResetModalLoops() { Driver() = nullptr; }

}  // namespace toolbox::detail

namespace toolbox {

ModalDriver SetModalDriver(ModalDriver driver)
{
    // The previous driver is returned so that a caller can restore it.
    ModalDriver previous = std::move(detail::Driver());
    detail::Driver() = std::move(driver);
    return previous;
}

ModalContext CurrentModal()
{
    auto& frames = detail::Frames();
    // Null refs and depth 0 mean no loop runs.
    if (frames.empty()) return ModalContext{nullptr, nullptr, 0};
    return ModalContext{detail::RefOf<WindowRef>(frames.back().window), detail::RefOf<DialogRef>(frames.back().alert),
                        int(frames.size())};
}

}  // namespace toolbox

using namespace toolbox::detail;

extern "C" {

OSStatus RunAppModalLoopForWindow(WindowRef inWindow)
{
    Window* window = FindWindow(inWindow);
    if (!window) return errInvalidWindowRef;
    // done never answers true, so the loop ends only through a quit, the window's disposal or the
    // driver.
    return RunModalLoop(window->id, 0, [] { return false; },
                        "the modal loop of window \"" + Utf8(window->title) + "\"");
}

OSStatus QuitAppModalLoopForWindow(WindowRef inWindow)
{
    if (!FindWindow(inWindow)) return errInvalidWindowRef;
    // paramErr when no unquit loop runs for the window.
    return QuitModalLoop(IdOf(inWindow)) ? noErr : paramErr;
}
}
