// Putting the toolbox back to its starting state (tests).
#include "AlertStore.h"
#include "Dispatch.h"
#include "EventLoop.h"
#include "MenuModel.h"
#include "ModalLoop.h"
#include "ScrapStore.h"
#include "WindowModel.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

namespace toolbox {

void ResetToolbox()
{
    using namespace detail;
    // Nothing of the callers' may run while everything goes: their objects may be gone already.
    RemoveAllHandlers();
    RemoveAllTimers();
    ClearQueue();
    for (auto& [id, control] : Reg().controls) {
        control->definition = ControlDefSpec{};
        control->drawProc = nullptr;
    }
    std::vector<Id> windows;
    for (const auto& [id, window] : Reg().windows) windows.push_back(id);
    for (Id id : windows) DisposeWindowObject(id);
    Reg().controls.clear();
    Reg().nibs.clear();
    DisposeAllMenus();
    DisposeAllAlerts();
    ClearScrap();
    ResetModalLoops();
    Reg().scratchPort.Reset(Rect{0, 0, 768, 1024});
    Reg().currentPort = kScratchPortOwnerId + kPortOffset;
    ClearRecords();
}

}  // namespace toolbox
