// UI_Panel: the printer-information pane. It moves the controls of the NIB window "PDEMain" into
// the print dialog's user pane, adds the address strip (a fixed two-way label, the address and
// the configure button), creates the view that draws trays, toner and status, and runs the
// refresh cycle: each refresh stops the worker before it, clears the view and starts a new worker,
// whose result the view takes when that worker's 'QvFe' arrives, shown or hidden. The stored
// address comes from the per-user store and goes back to it when the user enters a new one.
#pragma once

#include <Carbon/Carbon.h>
#include <Platform/CFRef.h>

#include <memory>

class PDEData;
class PrinterInfoProgressHandler;
class PrinterInfoThread;
class UI_IPAddressPanel;
class UI_PrinterInfo;

class UI_Panel
{
public:
    // Builds the pane into the user pane for the data's printer; the data stays the caller's and
    // must outlive its binding (ResetUI).
    UI_Panel(IBNibRef nib, ControlRef userPane, PDEData* data);
    // Stops the worker, removes the handlers and takes the pane's controls out of the dialog.
    ~UI_Panel();
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;

    bool IsBuilt() const { return mBuilt; }

    // Installs the pane's handler (once), shows the view, reads the address store again and,
    // with a stored address, refreshes; without one posts 'conf', which nothing here acts on (the
    // strip's configure button opens the address dialog).
    void Show();
    // Hides the view and removes the handler of clicks and commands. A run still going keeps
    // going: its 'QvFe' is taken by the pane's own finish handler, which lives as long as the pane.
    void Hide();
    // Stops the worker before (cancelled and joined), clears the view and starts a new worker;
    // the Refresh button stays disabled until its 'QvFe'.
    void UpdatePrinterInfoUI();
    // The same controls for another data object; null lets go of the data: the worker is
    // stopped and the view cleared. 0.
    OSStatus ResetUI(PDEData* data);
    // The pane has no settings.
    void CommitUserChanges() {}

    UI_PrinterInfo* View() const { return mView.get(); }
    UI_IPAddressPanel* Strip() const { return mStrip.get(); }
    PrinterInfoProgressHandler* ProgressHandler() const { return mHandler.get(); }
    // The running worker, null between a finished run and the next refresh.
    PrinterInfoThread* Worker() const { return mWorker.get(); }
    // The answer of the pane's handler to the last event it saw.
    OSStatus LastStatus() const { return mLastStatus; }

private:
    bool BuildUI(IBNibRef nib);
    bool MergeEmbedUI(WindowRef nibWindow, ControlRef userPane, Rect& area);
    // Moves a control of the NIB window so that its layout sits centred in the pane when the pane
    // is larger, anchored at the pane's top left corner.
    static void AdjustSubControl(const Rect& windowBounds, const Rect& paneBounds, ControlRef control);
    // Cancels and joins the running worker; what it posted and the window has not handled yet
    // is dropped.
    void StopWorker();
    // The run's 'QvFe': the worker's result goes to the view, which redraws when shown.
    void FinishRun();
    // Takes this pane's running worker's 'QvFe'; any other command goes on.
    static OSStatus FinishHandler(EventHandlerCallRef call, EventRef event, void* pane);
    static OSStatus EventHandler(EventHandlerCallRef call, EventRef event, void* pane);
    OSStatus ProcessCommandEvent(const HICommand& command, EventRef event);
    OSStatus ProcessControlHit(EventRef event, ControlRef control);
    static void PrinterInfoPaneDrawProc(ControlRef control, ControlPartCode part);

    std::unique_ptr<UI_IPAddressPanel> mStrip;
    PDEData* mData;
    ControlRef mInfoPane;
    ControlRef mBusyPlace;
    WindowRef mWindow;
    EventHandlerUPP mHandlerUPP;
    EventHandlerRef mEventHandler;
    EventHandlerUPP mFinishUPP;
    EventHandlerRef mFinishHandler;
    ControlRef mUserPane;
    Rect mStripBounds;
    platform::CFRef<CFStringRef> mPrinterName;
    std::unique_ptr<UI_PrinterInfo> mView;
    std::unique_ptr<PrinterInfoProgressHandler> mHandler;
    std::unique_ptr<PrinterInfoThread> mWorker;
    UInt32 mRun;
    bool mBuilt;
    bool mShown;
    OSStatus mLastStatus;
};
