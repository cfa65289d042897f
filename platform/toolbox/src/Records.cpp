// Beeps, alerts, answered modal windows, failures and the clearing of every record.
#include "RecordStore.h"

#include "Objects.h"

#include <HIToolbox/Dialogs.h>

#include <vector>

namespace toolbox::detail {
namespace {

// Everything recorded apart from drawing, which lives in each port's log.
struct Store
{
    std::vector<SInt16> beeps;
    std::vector<AlertRecord> alerts;
    std::vector<ModalWindowRecord> modalWindows;
    std::vector<std::string> failures;
    UInt64 sequence = 0;  // shared by alerts and modal windows, so that both read in one order
};

Store& TheStore()
{
    static Store store;
    return store;
}

}  // namespace

void RecordBeep(SInt16 duration) { TheStore().beeps.push_back(duration); }

size_t RecordAlert(AlertRecord alert)
{
    // The counter is incremented first, so the first record gets 1. An alert, a modal window and
    // then an alert get 1, 2 and 3.
    alert.sequence = ++TheStore().sequence;
    TheStore().alerts.push_back(std::move(alert));
    // The index is the alert's position in the list, so it refers to the right alert only until
    // ClearRecords empties the list.
    return TheStore().alerts.size() - 1;
}

void RecordAlertAnswer(size_t index, DialogItemIndex answer)
{
    // An index beyond the list, for example one from before ClearRecords, is ignored.
    if (index < TheStore().alerts.size()) TheStore().alerts[index].answer = answer;
}

void RecordModalWindow(ModalWindowRecord window)
{
    window.sequence = ++TheStore().sequence;
    TheStore().modalWindows.push_back(std::move(window));
}

void RecordFailure(std::string failure) { TheStore().failures.push_back(std::move(failure)); }

}  // namespace toolbox::detail

namespace toolbox {

int BeepCount() { return int(detail::TheStore().beeps.size()); }
// These accessors return copies, so callers can keep them across later records.
std::vector<SInt16> Beeps() { return detail::TheStore().beeps; }
std::vector<AlertRecord> Alerts() { return detail::TheStore().alerts; }
std::vector<ModalWindowRecord> ModalWindows() { return detail::TheStore().modalWindows; }
std::vector<std::string> Failures() { return detail::TheStore().failures; }

std::vector<DrawOp> DrawLog(GrafPtr port)
{
    detail::Port* p = detail::PortById(detail::IdOf(port));
    // A port that does not resolve gives an empty log.
    return p ? p->log : std::vector<DrawOp>();
}

void ClearDrawLog(GrafPtr port)
{
    if (detail::Port* p = detail::PortById(detail::IdOf(port))) p->log.clear();
}

void ClearRecords()
{
    // Resetting the store also restarts the shared sequence at 0. The windows remain, but the
    // scratch port's draw log and every window's draw log are emptied.
    detail::TheStore() = detail::Store{};
    detail::Reg().scratchPort.log.clear();
    for (auto& [id, window] : detail::Reg().windows) window->port.log.clear();
}

}  // namespace toolbox

// A beep is only recorded with its duration; no sound plays.
extern "C" void SysBeep(SInt16 duration) { toolbox::detail::RecordBeep(duration); }
