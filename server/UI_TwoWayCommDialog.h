// UI_TwoWayCommDialog: the modal dialog (NIB "BidiUI", window "Two Way Communcations") in which
// the user types the print server's address for a printer: a host name or a dotted address.
#pragma once

#include "UI_DialogWait.h"

#include <string>

class UI_TwoWayCommDialog : public UI_DialogWait
{
public:
    // The address is copied (at most 255 characters; empty for null); a null printer name shows
    // as an empty text. ready() tells whether the window was built.
    UI_TwoWayCommDialog(WindowRef parent, const char* address, CFStringRef printerName, bool allowEmpty);
    ~UI_TwoWayCommDialog() override;

    bool ready() const { return mReady; }

    // Fills the printer name and the address, focuses the address field, shows the dialog.
    void show() override;
    // Shows the dialog and runs it; on 'ok  ' the accepted address goes into out (256 bytes).
    // Answers the result.
    OSType waitforResults(char* out);
    // 1 for an address that passes validateAddress (or an empty one when allowed); otherwise an
    // alert on the dialog (flags 0x202): Cancel in it answers -1 (the dialog closes as cancelled),
    // OK 0 (the dialog stays open). An empty address that is not allowed beeps first.
    int validateInput() override;
    // Reads the accepted address from the field, then ends as OK.
    void onOK() override;

    // Letters, digits, '-' and '.'; empty passes, null fails.
    static bool validateAddress(const char* text);

    // Builds and runs the dialog; true when the user accepted an address, which out (256 bytes)
    // then holds. False without out or when the dialog can't be built.
    static bool ShowTwoWayCommDialog(const char* address, CFStringRef printerName, char* out,
                                     WindowRef parent, bool allowEmpty);

    // What the fields show the next time the dialog is shown.
    void setAddress(const char* address);
    void setPrinterName(CFStringRef printerName);

private:
    std::string readAddressField() const;
    // Shows the alert for the message key with "PRESS_OKAY"; -1 when the user cancelled it.
    int refuse(CFStringRef messageKey);

    ControlRef mAddressField;
    ControlRef mPrinterNameField;
    std::string mAddress;
    CFStringRef mPrinterName;
    bool mReady;
    bool mAllowEmpty;
};
