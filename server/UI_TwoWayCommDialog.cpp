/*
 * Runs a modal dialog in which the user edits a printer's address. The constructor caps and copies
 * the address, retains the printer name and builds the "BidiUI" window with localized captions;
 * mReady is set only when every step succeeds. show loads the fields from mAddress and
 * mPrinterName. validateInput checks the typed text and, on refusal, puts up a UI_QalAlert on this
 * dialog. onOK reads the field back into mAddress, and waitforResults copies it to the caller when
 * the result is OK.
 */
#include "UI_TwoWayCommDialog.h"

#include "BidiStrings.h"
#include "ControlUtils.h"
#include "PDE/PDEBundle.h"
#include "PrinterAddress.h"
#include "UI_QalAlert.h"

#include <Platform/CFRef.h>

#include <cstring>

namespace {

// At most 255 bytes are kept, so with its terminator the address always fits the 256-byte out
// buffer.
constexpr size_t kMaxAddress = 255;
constexpr short kSmallFontSize = 11;
// The explanation in the small font, Cancel shown (it cancels the dialog).
constexpr unsigned long kRefusalFlags = 0x202;

// Stops at the first NUL or after 255 bytes, whichever comes first; a 300-character text keeps
// 255. Null gives an empty string.
std::string Cut(const char* text)
{
    if (!text) return std::string();
    return std::string(text, strnlen(text, kMaxAddress));
}

} // namespace

UI_TwoWayCommDialog::UI_TwoWayCommDialog(WindowRef parent, const char* address, CFStringRef printerName,
                                         bool allowEmpty)
    : UI_DialogWait(parent), mAddressField(nullptr), mPrinterNameField(nullptr), mAddress(Cut(address)),
      mPrinterName(nullptr), mReady(false), mAllowEmpty(allowEmpty)
{
    // The name is retained before the window is made, so an early return below still leaves it for
    // the destructor to release.
    setPrinterName(printerName);
    // Each early return leaves mReady false, and ShowTwoWayCommDialog then answers false without
    // running.
    if (!createWindow(CFSTR("BidiUI"), CFSTR("Two Way Communcations"))) return;
    setStandardButtonTitles();
    mAddressField = getControlByID('paed', 0);
    mPrinterNameField = getControlByID('pnam', 0);
    if (!mAddressField || !mPrinterNameField) return;
    // The title is released here after use, so the call is treated as returning an owned string.
    if (CFStringRef title = PDEBundle::GetLocalizedCFString(CFSTR("TWO_WAY_TITLE"))) {
        SetWindowTitleWithCFString(window(), title);
        CFRelease(title);
    }
    installEventHandler(window());
    struct Caption
    {
        OSType signature;
        CFStringRef key;
        bool small;
    };
    // Entries marked small get the 11-point system font: the IP-or-DNS hint and the 'pres' notice.
    const Caption captions[] = {
        {'pncp', CFSTR("PRINTER_NAME"), false},  {'pacp', CFSTR("PRINTER_ADDR"), false},
        {'pdcp', CFSTR("IP_OR_DNS_NAME"), true}, {'ptit', CFSTR("ENTER_TWO_WAY"), false},
        {'pres', CFSTR("NO_IP_ADDRESS"), true},
    };
    for (const Caption& caption : captions) {
        ControlRef control = getControlByID(caption.signature, 0);
        // A missing caption control is skipped; it does not make the dialog unready.
        if (!control) continue;
        if (caption.small) setFontInfo(control, systemFont, kSmallFontSize, normal);
        platform::CFRef<CFStringRef> text(CopyBidiString(caption.key));
        ControlUtils::SetControlTitle(control, text.get());
    }
    mReady = true;
}

UI_TwoWayCommDialog::~UI_TwoWayCommDialog()
{
    if (mPrinterName) CFRelease(mPrinterName);
}

void UI_TwoWayCommDialog::setAddress(const char* address)
{
    mAddress = Cut(address);
}

void UI_TwoWayCommDialog::setPrinterName(CFStringRef printerName)
{
    // Retaining before releasing keeps the string alive when the same string is set again. Null is
    // stored as the constant empty string.
    CFStringRef name = printerName ? printerName : CFSTR("");
    CFRetain(name);
    if (mPrinterName) CFRelease(mPrinterName);
    mPrinterName = name;
}

void UI_TwoWayCommDialog::show()
{
    if (!mReady) return;
    ControlUtils::SetControlTitle(mPrinterNameField, mPrinterName);
    platform::CFRef<CFStringRef> address(
        CFStringCreateWithCString(kCFAllocatorDefault, mAddress.c_str(), GetApplicationTextEncoding()));
    // If the address can't be converted, the field shows empty text instead.
    CFStringRef text = address ? address.get() : CFSTR("");
    // The CFString tag takes a pointer to the reference, hence &text and sizeof text.
    SetControlData(mAddressField, kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text);
    ActivateControl(mAddressField);
    SetKeyboardFocus(window(), mAddressField, kControlEditTextPart);
    UI_DialogWait::show();
}

OSType UI_TwoWayCommDialog::waitforResults(char* out)
{
    // Clears any result left from an earlier run before this one is read.
    setResult(0);
    show();
    waitForUser();
    // Copies size()+1 bytes, terminator included; mAddress is capped at 255 by Cut or
    // readAddressField, so at most 256 bytes.
    if (result() == kDialogResultOK && out) std::memcpy(out, mAddress.c_str(), mAddress.size() + 1);
    return result();
}

std::string UI_TwoWayCommDialog::readAddressField() const
{
    char text[kMaxAddress];
    Size size = 0;
    // A failed read gives an empty string, which validateInput then treats as no address.
    if (GetControlData(mAddressField, kControlEntireControl, kControlEditTextTextTag, sizeof text, text,
                       &size) != noErr)
        return std::string();
    // The reported size is clamped to the 255-byte buffer, so a longer entry keeps only its first
    // 255 bytes.
    return std::string(text, size_t(std::min<Size>(size, Size(sizeof text))));
}

bool UI_TwoWayCommDialog::validateAddress(const char* text)
{
    return IsValidPrinterAddress(text);
}

int UI_TwoWayCommDialog::validateInput()
{
    const std::string address = readAddressField();
    if (!address.empty()) return validateAddress(address.c_str()) ? 1 : refuse(CFSTR("INVALID_IP_ADDRESS"));
    // An empty field passes only when the caller allowed it.
    if (mAllowEmpty) return 1;
    SysBeep(1);
    return refuse(CFSTR("IP_NOT_CONFIG"));
}

int UI_TwoWayCommDialog::refuse(CFStringRef messageKey)
{
    platform::CFRef<CFStringRef> message(CopyBidiString(messageKey));
    platform::CFRef<CFStringRef> explanation(CopyBidiString(CFSTR("PRESS_OKAY")));
    const OSType answer =
        UI_QalAlert::TellUser(message.get(), explanation.get(), kRefusalFlags, window(), nullptr, nullptr);
    // Any answer other than Cancel gives 0, which keeps the dialog open for another try.
    return answer == kDialogResultCancel ? -1 : 0;
}

void UI_TwoWayCommDialog::onOK()
{
    // Read before the base onOK ends the dialog, so waitforResults copies what the user accepted.
    mAddress = readAddressField();
    UI_DialogWait::onOK();
}

bool UI_TwoWayCommDialog::ShowTwoWayCommDialog(const char* address, CFStringRef printerName, char* out,
                                               WindowRef parent, bool allowEmpty)
{
    // A null out is rejected before any window is built.
    if (!out) return false;
    UI_TwoWayCommDialog dialog(parent, address, printerName, allowEmpty);
    return dialog.ready() && dialog.waitforResults(out) == kDialogResultOK;
}
