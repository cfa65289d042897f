// UI_PrinterInfo: the drawing half of the printer-information pane. It holds what the last
// finished worker run read (PrinterInfoResult) and draws it into the pane's controls: up to 10
// trays as paper-stack bars with their numbers, names, media and levels, up to 7 toner bars in
// their colours with levels and names, a status icon with the server's status or error text. It
// also gives the print dialog's summary lines. Main thread only.
#pragma once

#include "PrinterInfoRecords.h"

#include <Carbon/Carbon.h>

class UI_PrinterInfo
{
public:
    static constexpr int kAddressSize = 256;

    // Not connected, not initialised, nothing to show. Its controls are those inside infoPane
    // (the dialog window holds other panels' too); the bounds of the first tray name and level
    // labels and of the tray area are the layout's starting point.
    UI_PrinterInfo(WindowRef window, ControlRef infoPane, bool hideToner, bool binPaperLevel);
    ~UI_PrinterInfo();
    UI_PrinterInfo(const UI_PrinterInfo&) = delete;
    UI_PrinterInfo& operator=(const UI_PrinterInfo&) = delete;

    // Forgets what it showed and shows the not-connected state: the areas erased, the status
    // text emptied, icons and labels hidden, the Refresh button disabled.
    void Initialize();
    bool IsInitialized() const { return mInitialized; }
    // Draws trays, status and toner (nothing before Initialize).
    void UpdateUI();
    void EnableRefreshButton(bool enable);
    // The status text control shows the error (icon 0) or the status (icon 3) when connected;
    // not connected, icon 1 and no text.
    void DumpStatus(const char* status, const char* error);
    // Hides the four status icons, then shows icon n (0 error, 1 not connected, 2 unused, 3 ready).
    void DisplayIcon(int n);
    void HideIconControls();

    // Line 0 the toner line ("Toner Levels", "C 72%, M 45%"), line n the n-th tray ("Tray 1
    // (Plain Paper)", "75%"); false, adding nothing, when there is no such line. Each says what the
    // pane shows: the hidden-toner note for the toner levels when the PPD hides them, the tray's
    // level label ("Paper Loaded" / "Tray Empty" when the PPD asks for them).
    bool PrepareSummary(CFMutableStringRef title, CFMutableStringRef value, int line) const;

    // What a finished run read becomes what the view shows (result is left empty).
    void TakeResult(PrinterInfoResult& result);
    // The PPD's switches of a new data object.
    void SetSwitches(bool hideToner, bool binPaperLevel);

    // The server address the next run connects to (cut at 255 characters).
    const char* AddressText() const { return mAddress; }
    void SetAddressText(const char* address);

    bool IsConnected() const { return mInfo.connected; }
    int TrayCount() const { return int(mInfo.trays.size()); }
    int ColorantCount() const { return int(mInfo.toners.size()); }
    const PDE_TrayInfo* Tray(int i) const;
    const PDE_TonerInfo* Toner(int i) const;
    const char* StatusText() const { return mInfo.status; }
    const char* ErrorText() const { return mInfo.error; }

    ControlRef RefreshButton() const;

    // Draw procedure of the status icons: the view is the control's reference.
    static void PrinterInfoDrawIconProc(ControlRef control, ControlPartCode part);

private:
    void DrawIconProc(ControlRef control);
    void DrawTrays();
    void AddTrayLabels(int i);
    void DrawToner();
    void AddTonerLabels(int i, bool hasFull);
    void EraseTrays();
    // The toner area, or the hidden-toner note when toner is hidden.
    void EraseToner();
    void EraseControlArea(const ControlID& id);
    void AdjustFontForHeaders();
    void InitializeIconHandlers();
    ControlRef getControlByID(OSType signature, SInt32 id) const;

    int mLabelTops[PrinterInfoResult::kMaxTrays];
    PrinterInfoResult mInfo;
    bool mInitialized;
    bool mHideToner;
    bool mBinPaperLevel;
    char mAddress[kAddressSize];
    bool mIconHandlers;
    WindowRef mWindow;
    ControlRef mInfoPane;
    // Where the layout starts: the first tray name and level labels and the tray area as built.
    Rect mFirstNameLabel;
    Rect mFirstValueLabel;
    Rect mTrayArea;
    // The level labels' size: 8 points on systems that set both 0x1000 and 0x20 in 'sysv'.
    SInt16 mValueSize;
};
