// UI_IPAddressPanel: the address strip a panel embeds in its pane: the two-way switch (a check
// box, or a fixed label when two-way communication is always meant), the printer's address and
// the button that opens the two-way dialog. It tells the pane about changes by posting 'IPcb'
// (the switch applied) and 'IPcm' (a new address) to the window, naming itself as their sender.
#pragma once

#include <Carbon/Carbon.h>

#include <string>

class QalLyricaPrinterPList;
class UI_TwoWayCommDialog;

class UI_IPAddressPanel
{
public:
    enum : UInt32
    {
        kAddressChanged = 1,
        kTwoWayChanged = 2,
    };

    // Two-way is on only when asked and the address is not empty. The strip's user pane takes
    // bounds inset by 2 pixels (embedded into parent when given); no controls are built below 250
    // by 50 pixels or without the panel bundle, and the strip then stays uninitialised.
    UI_IPAddressPanel(WindowRef window, ControlRef parent, Rect bounds, const char* address,
                      CFStringRef printerName, bool twoWayOn, bool visible, bool useCheckbox);
    ~UI_IPAddressPanel();
    UI_IPAddressPanel(const UI_IPAddressPanel&) = delete;
    UI_IPAddressPanel& operator=(const UI_IPAddressPanel&) = delete;

    // Null or empty clears the address; the address text and an open dialog show the new one.
    void setIPAddress(const char* text);
    void setPrinterName(CFStringRef name);
    void show();
    void hide();
    // Enables or disables the address text and its label.
    void enableBidiUI(bool enable);

    UInt32 ChangedState() const { return mChanged; }
    void ResetState() { mChanged = 0; }
    // With kAddressChanged set, the address goes into out (256 bytes) when given; true. Both
    // bits are cleared either way.
    bool IPAddressHasChanged(char* out);

    // Only with a check box: sets it and applies it (handleBiDi).
    bool setCheckBoxState(bool on);
    // Applies the switch (always on with a label); sets kTwoWayChanged when that answers true.
    bool handleBiDi();
    // Off: two-way off, address UI disabled. On with an address (or before the strip is
    // initialised): on and enabled. On without an address: the dialog opens; accepted, on
    // (the dialog's 'IPcm' stands for the change); refused, the check box is cleared and two-way
    // is off. 'IPcb' is posted in every case but the accepted dialog, once the strip is
    // initialised. Answers whether the address UI is enabled.
    bool switchBidiMode(bool on);
    // Runs the two-way dialog for the window (no empty address); on 'ok  ' the address is set,
    // kAddressChanged is set and 'IPcm' posted. Answers the dialog's result; 'not!' when it
    // can't be built or one is open already.
    OSType ShowTwoWayCommuncationsDialog();

    // For the pane whose store refused the address 'IPcm' brought: one alert on the window says
    // that it was not saved and why (the store's failure), and that it serves until the print
    // dialog closes.
    void TellAddressNotSaved(const QalLyricaPrinterPList* store);

    // For the pane's window handler, before its own work: clicks and hits on the strip's own
    // switch or button while the strip is visible. A click is tracked here (released outside:
    // nothing happens) and handled as a hit; answers 0 when handled, else -9874.
    OSStatus HandleIPAddressPanelEvent(EventHandlerCallRef call, EventRef event);

    bool isInitialised() const { return mInitialised; }
    bool isTwoWayOn() const { return mTwoWayOn; }
    const std::string& address() const { return mAddress; }
    CFStringRef printerName() const { return mPrinterName; }
    ControlRef userPane() const { return mUserPane; }
    ControlRef checkBox() const { return mCheckBox; }
    ControlRef configureButton() const { return mConfigureButton; }
    ControlRef addressText() const { return mAddressText; }

private:
    bool buildControls();
    void showAddress();
    void post(UInt32 command);
    // Tracks a click on the switch or the button: kind becomes a hit when released inside (a
    // check box then toggles), result 0 when released outside.
    void MSWordWorkaround(ControlRef control, UInt32& kind, OSStatus& result);

    std::string mAddress;
    CFStringRef mPrinterName;
    bool mTwoWayOn;
    bool mInitialised;
    ControlRef mAddressText;
    ControlRef mCheckBox; // the check box, or the label
    ControlRef mAddressLabel;
    ControlRef mSeparator;
    ControlRef mConfigureButton;
    ControlRef mUserPane;
    Rect mBounds;
    WindowRef mWindow;
    UI_TwoWayCommDialog* mDialog;
    UInt32 mChanged;
    bool mUseCheckbox;
};
