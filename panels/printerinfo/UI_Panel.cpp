/*
 * Embeds the printer-information pane into the print dialog's user pane and drives its refresh
 * cycle. The constructor moves the NIB window's controls into the user pane, builds the address
 * strip and the view, and installs a finish handler that lives as long as the pane. Show installs
 * a second handler for clicks and commands, reads the stored address and starts a refresh. Each
 * refresh stops the previous worker, clears the view and starts a worker tagged with a new run
 * number. Only that run's finish command makes FinishRun hand the result to the view.
 */
#include "UI_Panel.h"

#include "PDEData.h"
#include "PrinterInfoProgressHandler.h"
#include "PrinterInfoThread.h"
#include "UI_PrinterInfo.h"

#include "PDE/PDEBundle.h"
#include "PanelCommand.h"
#include "UI_IPAddressPanel.h"

#include <algorithm>
#include <iterator>

using platform::CFRef;

namespace {

// Control IDs looked up in the NIB window, plus the command that asks for a refresh.
constexpr ControlID kInfoPaneID = {'UseR', 1000};
constexpr ControlID kStripPlaceID = {'User', 101};
constexpr ControlID kBusyPlaceID = {'arro', 1};
constexpr UInt32 kRefreshCommand = 'cUpd';

// Taken only while the pane is shown; Hide removes this handler.
const EventTypeSpec kPaneEvents[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassControl, kEventControlClick},
    {kEventClassControl, kEventControlHit},
};
// Taken for the whole life of the pane, so a run that ends while the pane is hidden still reaches
// FinishRun.
const EventTypeSpec kFinishEvents[] = {{kEventClassCommand, kEventCommandProcess}};

Rect BoundsOf(ControlRef control)
{
    Rect bounds{};
    GetControlBounds(control, &bounds);
    return bounds;
}

// The address as C text in the system encoding; "" when it has none there.
std::string SystemText(CFStringRef address)
{
    // The buffer has the view's address size: an address that does not fit, or that cannot be
    // converted, gives "", and Show then posts the configure command instead of refreshing.
    char text[UI_PrinterInfo::kAddressSize] = "";
    if (!address || !CFStringGetCString(address, text, sizeof text, CFStringGetSystemEncoding())) return {};
    return text;
}

} // namespace

// Without data, a printer name or a successful BuildUI the pane stays unbuilt: Show,
// UpdatePrinterInfoUI and ResetUI then do nothing but keep the data pointer.
UI_Panel::UI_Panel(IBNibRef nib, ControlRef userPane, PDEData* data)
    : mData(data), mInfoPane(nullptr), mBusyPlace(nullptr), mWindow(GetControlOwner(userPane)),
      mHandlerUPP(NewEventHandlerUPP(EventHandler)), mEventHandler(nullptr),
      mFinishUPP(NewEventHandlerUPP(FinishHandler)), mFinishHandler(nullptr), mUserPane(userPane),
      mStripBounds{}, mRun(0), mBuilt(false), mShown(false), mLastStatus(noErr)
{
    if (!mData || !mData->PrinterName()) return;
    mPrinterName = CFRef<CFStringRef>::Retained(mData->PrinterName());
    if (!BuildUI(nib)) return;
    // The draw proc finds the view through the control reference set just below; until that
    // reference is set it draws nothing.
    ControlUserPaneDrawUPP draw = NewControlUserPaneDrawUPP(PrinterInfoPaneDrawProc);
    SetControlData(mInfoPane, kControlEntireControl, kControlUserPaneDrawProcTag, sizeof draw, &draw);
    mView = std::make_unique<UI_PrinterInfo>(mWindow, mInfoPane, mData->HideToner(), mData->BinPaperLevel());
    SetControlReference(mInfoPane, SRefCon(mView.get()));
    mData->SetInfoView(mView.get());
    // A run may end while the pane is hidden: its finish is taken all the same.
    InstallWindowEventHandler(mWindow, mFinishUPP, std::size(kFinishEvents), kFinishEvents, this,
                              &mFinishHandler);
    mBuilt = true;
}

// The worker stops first, so no new finish arrives while the handlers are taken down; Hide then
// removes the pane handler before the finish handler goes.
UI_Panel::~UI_Panel()
{
    StopWorker();
    Hide();
    if (mFinishHandler) RemoveEventHandler(mFinishHandler);
    DisposeEventHandlerUPP(mFinishUPP);
    DisposeEventHandlerUPP(mHandlerUPP);
    if (mData) mData->SetInfoView(nullptr);
    // The busy indicator lives in its place, the view's controls in the info pane: each goes
    // before its container, and the containers before the view that draws into them.
    mHandler.reset();
    mStrip.reset();
    if (mBusyPlace) DisposeControl(mBusyPlace);
    if (mInfoPane) DisposeControl(mInfoPane);
    mView.reset();
}

// The NIB window only supplies controls: they are re-embedded in the user pane, and the window is
// disposed whether or not the merge worked. The user pane grows to the union of its bounds, the
// moved controls and the strip.
bool UI_Panel::BuildUI(IBNibRef nib)
{
    Rect area = BoundsOf(mUserPane);
    WindowRef nibWindow = nullptr;
    if (CreateWindowFromNib(nib, CFSTR("PDEMain"), &nibWindow) != noErr || !nibWindow) return false;
    bool merged = MergeEmbedUI(nibWindow, mUserPane, area);
    if (merged) {
        // The strip is built in the bounds MergeEmbedUI took from the strip placeholder.
        mStrip = std::make_unique<UI_IPAddressPanel>(mWindow, mUserPane, mStripBounds, "", mPrinterName.get(),
                                                     false, true, false);
        UnionRect(&area, &mStripBounds, &area);
        SetControlBounds(mUserPane, &area);
    }
    DisposeWindow(nibWindow);
    return merged;
}

// Example: NIB content 400 wide, pane 500 wide at left 20, control at left 10, gives dh = 50 and a
// new left of 10 + 50 + 20 = 80. A pane narrower than the NIB content gives 0 instead of a
// negative offset.
void UI_Panel::AdjustSubControl(const Rect& windowBounds, const Rect& paneBounds, ControlRef control)
{
    Rect bounds = BoundsOf(control);
    int dh =
        std::max(0, ((paneBounds.right - paneBounds.left) - (windowBounds.right - windowBounds.left)) / 2);
    int dv =
        std::max(0, ((paneBounds.bottom - paneBounds.top) - (windowBounds.bottom - windowBounds.top)) / 2);
    MoveControl(control, SInt16(bounds.left + dh + paneBounds.left),
                SInt16(bounds.top + dv + paneBounds.top));
}

// The strip placeholder is required, but it is not embedded: only its adjusted bounds are kept,
// and it goes away with the NIB window. The info pane and the busy place are each skipped when
// absent, though a missing info pane fails the merge at the end.
bool UI_Panel::MergeEmbedUI(WindowRef nibWindow, ControlRef userPane, Rect& area)
{
    Rect windowBounds{};
    GetWindowBounds(nibWindow, kWindowContentRgn, &windowBounds);
    Rect paneBounds = BoundsOf(userPane);
    ControlRef place = nullptr;
    if (GetControlByID(nibWindow, &kStripPlaceID, &place) != noErr) return false;
    AdjustSubControl(windowBounds, paneBounds, place);
    mStripBounds = BoundsOf(place);
    UnionRect(&area, &mStripBounds, &area);
    for (auto [id, embedded] : {std::pair{kInfoPaneID, &mInfoPane}, std::pair{kBusyPlaceID, &mBusyPlace}}) {
        ControlRef control = nullptr;
        if (GetControlByID(nibWindow, &id, &control) != noErr) continue;
        AdjustSubControl(windowBounds, paneBounds, control);
        if (EmbedControl(control, userPane) != noErr) return false;
        *embedded = control;
        Rect bounds = BoundsOf(control);
        UnionRect(&area, &bounds, &area);
    }
    // The view draws in the info pane; without it there is no pane.
    return mInfoPane != nullptr;
}

// Before the pane is built, only the pointer is kept. A null pointer unbinds the view from the old
// data. Otherwise the view takes the new data's switches and registers with it, and the strip
// follows the new printer name when one is given.
OSStatus UI_Panel::ResetUI(PDEData* data)
{
    if (!mBuilt) {
        mData = data;
        return noErr;
    }
    if (!data) {
        StopWorker();
        mView->Initialize();
        if (mData) mData->SetInfoView(nullptr);
        mData = nullptr;
        return noErr;
    }
    mData = data;
    mView->SetSwitches(data->HideToner(), data->BinPaperLevel());
    data->SetInfoView(mView.get());
    if (data->PrinterName()) {
        mPrinterName = CFRef<CFStringRef>::Retained(data->PrinterName());
        mStrip->setPrinterName(mPrinterName.get());
    }
    return noErr;
}

// The handler is installed once per showing. The address list is reset before the address is read,
// so the stored value is read again. The view is cleared only on first use, so a result already
// drawn survives a hide and show until the refresh below.
void UI_Panel::Show()
{
    if (!mBuilt) return;
    if (!mEventHandler)
        InstallWindowEventHandler(mWindow, mHandlerUPP, std::size(kPaneEvents), kPaneEvents, this,
                                  &mEventHandler);
    SetControlVisibility(mInfoPane, true, true);
    mShown = true;
    if (!mData) return;
    mData->ResetLyricaPrinterList();
    if (!mView->IsInitialized()) mView->Initialize();
    std::string address = SystemText(mData->GetLyricaPrinterAddress(mPrinterName.get()));
    if (address.empty()) {
        PostPanelCommand(mWindow, kPanelCommandConfigure, this);
        return;
    }
    mView->SetAddressText(address.c_str());
    mStrip->setIPAddress(address.c_str());
    UpdatePrinterInfoUI();
}

// The finish handler stays installed, so a running worker still completes into the view.
void UI_Panel::Hide()
{
    mShown = false;
    if (mInfoPane) SetControlVisibility(mInfoPane, false, false);
    if (mEventHandler) RemoveEventHandler(mEventHandler);
    mEventHandler = nullptr;
}

// The worker goes first, and only then are its posted but unhandled events dropped, so nothing it
// posted is handled after it is gone.
void UI_Panel::StopWorker()
{
    if (!mWorker) return;
    mWorker.reset();
    if (mHandler) mHandler->DropPendingEvents();
}

// Each worker gets a run number from the pre-incremented counter, and FinishHandler accepts only
// the current worker's run. The progress handler is made once and reset for every run, and the
// Refresh button stays disabled until FinishRun.
void UI_Panel::UpdatePrinterInfoUI()
{
    if (!mBuilt) return;
    StopWorker();
    mView->Initialize();
    if (!mHandler) mHandler = std::make_unique<PrinterInfoProgressHandler>(mWindow, nullptr);
    mHandler->reset();
    mView->EnableRefreshButton(false);
    mWorker = std::make_unique<PrinterInfoThread>(mView->AddressText(), mHandler.get(), ++mRun);
    mWorker->run();
}

// The worker is joined before its result is read. Resetting it afterwards makes Worker() null
// until the next refresh, which FinishHandler relies on to ignore repeats.
void UI_Panel::FinishRun()
{
    mWorker->join();
    mView->TakeResult(mWorker->Result());
    mWorker.reset();
    // A hidden pane draws nothing: another panel shows in the dialog. The summary reads the result.
    if (mShown) mView->UpdateUI();
    mView->EnableRefreshButton(true);
}

OSStatus UI_Panel::FinishHandler(EventHandlerCallRef, EventRef event, void* pane)
{
    auto* self = static_cast<UI_Panel*>(pane);
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                          &command) != noErr ||
        command.commandID != kPanelCommandFinished)
        return eventNotHandledErr;
    // The colour pane shares the window: another sender's finish, or an earlier run's, goes on.
    OSStatus status = eventNotHandledErr;
    // Both the sender and the run number must match the live worker, so a finish from a replaced
    // worker or from another pane's handler is passed on.
    if (self->mWorker && IsPanelCommandFrom(event, self->mHandler.get(), self->mWorker->Run())) {
        self->FinishRun();
        status = noErr;
    }
    self->mLastStatus = status;
    return status;
}

// The strip sees every event first; command and control-hit dispatch runs only on what it leaves
// unhandled. The final status is recorded for LastStatus.
OSStatus UI_Panel::EventHandler(EventHandlerCallRef call, EventRef event, void* pane)
{
    auto* self = static_cast<UI_Panel*>(pane);
    OSStatus status =
        self->mStrip ? self->mStrip->HandleIPAddressPanelEvent(call, event) : eventNotHandledErr;
    if (status == eventNotHandledErr) {
        if (GetEventClass(event) == kEventClassCommand && GetEventKind(event) == kEventCommandProcess) {
            HICommand command{};
            if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command,
                                  nullptr, &command) == noErr)
                status = self->ProcessCommandEvent(command, event);
        } else if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlHit) {
            ControlRef control = nullptr;
            if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control,
                                  nullptr, &control) == noErr &&
                control)
                status = self->ProcessControlHit(event, control);
        }
    }
    self->mLastStatus = status;
    return status;
}

OSStatus UI_Panel::ProcessCommandEvent(const HICommand& command, EventRef event)
{
    // The colour pane shares the window: only this pane's worker and strip are acted on, and any
    // other such command goes on to the next handler.
    switch (command.commandID) {
    case kPanelCommandTwoWay:
        if (!IsPanelCommandFrom(event, mStrip.get())) return eventNotHandledErr;
        // Turned on, it refreshes at once; turned off, the view is only cleared.
        if (mStrip->isTwoWayOn())
            UpdatePrinterInfoUI();
        else
            mView->Initialize();
        return noErr;
    case kPanelCommandAddress: {
        if (!IsPanelCommandFrom(event, mStrip.get())) return eventNotHandledErr;
        // The view is refreshed with the new address before it is saved. If saving fails, the
        // strip is told, with the current list, and the refresh still goes ahead.
        mStrip->ResetState();
        std::string address = mStrip->address();
        mView->SetAddressText(address.c_str());
        UpdatePrinterInfoUI();
        if (mData && !mData->SetLyricaPrinterAddress(mPrinterName.get(), address.c_str()))
            mStrip->TellAddressNotSaved(mData->LyricaPrinterList());
        return noErr;
    }
    // No sender check is made here: any refresh command in the window restarts the worker.
    case kRefreshCommand:
        UpdatePrinterInfoUI();
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

OSStatus UI_Panel::ProcessControlHit(EventRef, ControlRef control)
{
    // Only the view's Refresh button counts; any other hit goes on.
    if (control != mView->RefreshButton()) return eventNotHandledErr;
    UpdatePrinterInfoUI();
    return noErr;
}

void UI_Panel::PrinterInfoPaneDrawProc(ControlRef control, ControlPartCode)
{
    // A control without a view reference draws nothing.
    if (auto* view = reinterpret_cast<UI_PrinterInfo*>(GetControlReference(control))) view->UpdateUI();
}
