/*
 * Builds the address strip inside a user pane and keeps its state: the two-way flag, the address
 * capped at 255 bytes, the printer name and the bits of mChanged. The constructor builds the
 * controls through buildControls, whose handleBiDi applies the initial switch. It then clears
 * mChanged and only afterwards sets mInitialised, so post stays silent during set-up. Later the
 * window's handler passes control events to HandleIPAddressPanelEvent. That method tracks clicks
 * in MSWordWorkaround and leads to handleBiDi and switchBidiMode for the switch, or to
 * ShowTwoWayCommuncationsDialog for the button; both paths end in PostPanelCommand to the window.
 */
#include "UI_IPAddressPanel.h"

#include "BidiStrings.h"
#include "ControlUtils.h"
#include "PDE/PDEBundle.h"
#include "PanelCommand.h"
#include "QalLyricaPrinterPList.h"
#include "UI_QalAlert.h"
#include "UI_TwoWayCommDialog.h"

#include <Platform/CFRef.h>

#include <cstring>

namespace {

constexpr SInt16 kInset = 2;
constexpr SInt16 kMinWidth = 250;
constexpr SInt16 kMinHeight = 50;
constexpr SInt16 kGap = 5;
constexpr SInt16 kButtonWidth = 140;
constexpr size_t kMaxAddress = 255;
constexpr ControlID kTwoWayID{'bidi', 10};
constexpr ControlID kConfigureID{'conf', 10};

// Example: bounds {0, 0, 100, 300} become {2, 2, 98, 298}.
Rect Inset(Rect r)
{
    return Rect{SInt16(r.top + kInset), SInt16(r.left + kInset), SInt16(r.bottom - kInset),
                SInt16(r.right - kInset)};
}

// Half-open test: a point on the bottom or right edge counts as outside.
bool Inside(Point p, const Rect& r)
{
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

} // namespace

UI_IPAddressPanel::UI_IPAddressPanel(WindowRef window, ControlRef parent, Rect bounds, const char* address,
                                     CFStringRef printerName, bool twoWayOn, bool visible, bool useCheckbox)
    : mPrinterName(nullptr), mTwoWayOn(twoWayOn && address && *address), mInitialised(false),
      mAddressText(nullptr), mCheckBox(nullptr), mAddressLabel(nullptr), mSeparator(nullptr),
      mConfigureButton(nullptr), mUserPane(nullptr), mBounds(Inset(bounds)), mWindow(window),
      mDialog(nullptr), mChanged(0), mUseCheckbox(useCheckbox)
{
    ControlRef root = nullptr;
    // Without a root control the strip builds nothing, and every control stays null.
    if (GetRootControl(window, &root) != noErr && CreateRootControl(window, &root) != noErr) return;
    if (CreateUserPaneControl(window, &mBounds, kControlSupportsEmbedding, &mUserPane) != noErr) {
        mUserPane = nullptr;
        return;
    }
    // A failed embed returns with the pane made but not embedded; the destructor still disposes of
    // it.
    if (parent && EmbedControl(mUserPane, parent) != noErr) return;
    hide();
    // buildControls runs before the address is set, so switchBidiMode sees mInitialised false and
    // turns two-way on without opening the dialog. The branch below then turns it off again when
    // there is no address.
    if (!buildControls()) return;
    if (address && *address)
        setIPAddress(address);
    else
        mTwoWayOn = false;
    setPrinterName(printerName);
    visible ? show() : hide();
    // The state it was built with is no change of the user's.
    mChanged = 0;
    mInitialised = true;
}

UI_IPAddressPanel::~UI_IPAddressPanel()
{
    delete mDialog;
    if (mPrinterName) CFRelease(mPrinterName);
    // Controls made before a failed set-up may not be in the user pane yet.
    for (ControlRef control :
         {mAddressText, mCheckBox, mAddressLabel, mSeparator, mConfigureButton, mUserPane})
        if (control) DisposeControl(control);
}

bool UI_IPAddressPanel::buildControls()
{
    const SInt16 top = mBounds.top, left = mBounds.left, right = mBounds.right;
    const SInt16 width = SInt16(right - left);
    // Example: bounds {0, 0, 100, 300}, once inset, give a width of 296 and a height of 96 and
    // pass; a width under 250 or a height under 50 builds nothing.
    if (width < kMinWidth || mBounds.bottom - top < kMinHeight || !PDEBundle::Bundle()) return false;

    platform::CFRef<CFStringRef> useTitle(CopyBidiString(CFSTR("USE_BIDI")));
    platform::CFRef<CFStringRef> labelTitle(CopyBidiString(CFSTR("PRINTER_ADDR")));
    platform::CFRef<CFStringRef> buttonTitle(CopyBidiString(CFSTR("CONFIG_BTN")));

    const Rect row1{top, left, SInt16(top + 20), SInt16(left + width / 2)};
    if (mUseCheckbox) {
        if (CreateCheckBoxControl(mWindow, &row1, useTitle.get(), mTwoWayOn ? 1 : 0, true, &mCheckBox) !=
            noErr)
            return false;
        SetControlID(mCheckBox, &kTwoWayID);
        SetControlCommandID(mCheckBox, 'bidi');
    } else {
        if (CreateStaticTextControl(mWindow, &row1, useTitle.get(), nullptr, &mCheckBox) != noErr)
            return false;
        mTwoWayOn = true;
    }
    // The switch is sized to its title before its bounds are read, so the separator starts 5
    // pixels after the switch's real right edge.
    ControlUtils::SizeControl(mCheckBox, mWindow, true);
    Rect switchBounds{};
    GetControlBounds(mCheckBox, &switchBounds);

    // Example: with left 2, right 298 and width 296, the label spans 2 to 100, the text 105 to 158
    // and the button 158 to 298, all starting 25 pixels below the top.
    const Rect separator{SInt16(top + 9), SInt16(switchBounds.right + kGap), SInt16(top + 11), right};
    const Rect label{SInt16(top + 25), left, SInt16(top + 65), SInt16(left + width / 3)};
    const Rect text{SInt16(top + 25), SInt16(label.right + kGap), SInt16(top + 45),
                    SInt16(right - kButtonWidth)};
    const Rect button{SInt16(top + 25), SInt16(right - kButtonWidth), SInt16(top + 45), right};
    if (CreateSeparatorControl(mWindow, &separator, &mSeparator) != noErr ||
        CreateStaticTextControl(mWindow, &label, labelTitle.get(), nullptr, &mAddressLabel) != noErr ||
        CreateStaticTextControl(mWindow, &text, CFSTR(""), nullptr, &mAddressText) != noErr ||
        CreatePushButtonControl(mWindow, &button, buttonTitle.get(), &mConfigureButton) != noErr)
        return false;
    SetControlID(mConfigureButton, &kConfigureID);
    SetControlCommandID(mConfigureButton, 'conf');
    ControlUtils::SizeControl(mConfigureButton, mWindow, false);

    // An embed failure returns false and leaves the remaining controls at window level; the
    // destructor disposes of each one.
    for (ControlRef control : {mCheckBox, mSeparator, mAddressLabel, mAddressText, mConfigureButton})
        if (EmbedControl(control, mUserPane) != noErr) return false;
    handleBiDi();
    return true;
}

void UI_IPAddressPanel::setIPAddress(const char* text)
{
    // strnlen caps the copy at 255 bytes, so the address and its terminator always fit the
    // 256-byte buffers used by IPAddressHasChanged and ShowTwoWayCommuncationsDialog.
    mAddress = text ? std::string(text, strnlen(text, kMaxAddress)) : std::string();
    showAddress();
    if (mDialog) mDialog->setAddress(mAddress.c_str());
}

void UI_IPAddressPanel::showAddress()
{
    if (!mAddressText) return;
    platform::CFRef<CFStringRef> address(
        CFStringCreateWithCString(kCFAllocatorDefault, mAddress.c_str(), GetApplicationTextEncoding()));
    // An address that can't be converted in the application's text encoding shows as empty text.
    CFStringRef text = address ? address.get() : CFSTR("");
    SetControlData(mAddressText, kControlEntireControl, kControlStaticTextCFStringTag, sizeof text, &text);
}

void UI_IPAddressPanel::setPrinterName(CFStringRef name)
{
    // Retaining before releasing keeps the name alive when the same one is set again.
    if (name) CFRetain(name);
    if (mPrinterName) CFRelease(mPrinterName);
    mPrinterName = name;
    if (mDialog) mDialog->setPrinterName(name);
}

void UI_IPAddressPanel::show()
{
    if (mUserPane) SetControlVisibility(mUserPane, true, true);
}

void UI_IPAddressPanel::hide()
{
    if (mUserPane) SetControlVisibility(mUserPane, false, true);
}

void UI_IPAddressPanel::enableBidiUI(bool enable)
{
    for (ControlRef control : {mAddressText, mAddressLabel})
        if (control) enable ? EnableControl(control) : DisableControl(control);
}

bool UI_IPAddressPanel::IPAddressHasChanged(char* out)
{
    const bool changed = (mChanged & kAddressChanged) != 0;
    if (changed && out) std::memcpy(out, mAddress.c_str(), mAddress.size() + 1);
    // Every bit is cleared, not only kAddressChanged, so a pending kTwoWayChanged is lost by this
    // call too.
    mChanged = 0;
    return changed;
}

bool UI_IPAddressPanel::setCheckBoxState(bool on)
{
    if (!mUseCheckbox || !mCheckBox) return false;
    SetControl32BitValue(mCheckBox, on ? 1 : 0);
    return handleBiDi();
}

bool UI_IPAddressPanel::handleBiDi()
{
    // With a label instead of a check box, the switch always reads on.
    const bool on = !mUseCheckbox || (mCheckBox && GetControl32BitValue(mCheckBox) != 0);
    if (!switchBidiMode(on)) return false;
    mChanged |= kTwoWayChanged;
    return true;
}

bool UI_IPAddressPanel::switchBidiMode(bool on)
{
    bool announce = true;
    // Example: turning on with any nonempty address just enables the UI; with an empty address
    // after set-up it opens the dialog; before set-up it enables without asking.
    if (on && (!mAddress.empty() || !mInitialised)) {
        mTwoWayOn = true;
    } else if (on && ShowTwoWayCommuncationsDialog() == kDialogResultOK) {
        mTwoWayOn = true;
        announce = false; // the dialog posted 'IPcm'
    } else {
        // When the dialog is refused, a check box is unticked so it shows the off state again.
        if (on && mUseCheckbox && mCheckBox) SetControl32BitValue(mCheckBox, 0);
        mTwoWayOn = false;
    }
    enableBidiUI(mTwoWayOn);
    if (announce) post(kPanelCommandTwoWay);
    return mTwoWayOn;
}

OSType UI_IPAddressPanel::ShowTwoWayCommuncationsDialog()
{
    // One dialog at a time: a second loop for the same strip would outlive the first's dialog.
    if (mDialog) return kDialogResultCancel;
    // The dialog starts with the current address and printer name; setIPAddress and setPrinterName
    // forward later changes to it while it runs.
    mDialog = new UI_TwoWayCommDialog(mWindow, mAddress.c_str(), mPrinterName, false);
    OSType result = kDialogResultCancel;
    if (mDialog->ready()) {
        // The buffer holds up to 255 bytes plus a terminator; when the dialog is not ready the
        // result stays kDialogResultCancel.
        char address[kMaxAddress + 1] = "";
        result = mDialog->waitforResults(address);
        if (result == kDialogResultOK) {
            setIPAddress(address);
            mChanged |= kAddressChanged;
            post(kPanelCommandAddress);
        }
    }
    // The dialog is deleted and cleared on every path, so the next call can open a new one.
    delete mDialog;
    mDialog = nullptr;
    return result;
}

void UI_IPAddressPanel::TellAddressNotSaved(const QalLyricaPrinterPList* store)
{
    platform::CFRef<CFStringRef> message(CopyBidiString(CFSTR("ADDRESS_NOT_SAVED")));
    platform::CFRef<CFStringRef> kept(CopyBidiString(CFSTR("ADDRESS_KEPT")));
    platform::CFRef<CFMutableStringRef> explanation(CFStringCreateMutable(kCFAllocatorDefault, 0));
    // Example: a store failure "Disk full" gives the explanation "Disk full. " followed by the
    // ADDRESS_KEPT text; a store without a failure gives only that text.
    if (store && !store->Failure().empty()) {
        platform::CFRef<CFStringRef> why(
            CFStringCreateWithCString(kCFAllocatorDefault, store->Failure().c_str(), kCFStringEncodingUTF8));
        if (why) {
            CFStringAppend(explanation.get(), why.get());
            CFStringAppend(explanation.get(), CFSTR(". "));
        }
    }
    if (kept) CFStringAppend(explanation.get(), kept.get());
    UI_QalAlert::TellUser(message.get(), explanation.get(), kAlertHideCancel | kAlertSmallExplanation, mWindow,
                          nullptr, nullptr);
}

void UI_IPAddressPanel::post(UInt32 command)
{
    if (mInitialised) PostPanelCommand(mWindow, command, this);
}

OSStatus UI_IPAddressPanel::HandleIPAddressPanelEvent(EventHandlerCallRef, EventRef event)
{
    // A hidden strip ignores events, so a hidden pane's strip never acts for a visible one.
    if (!mUserPane || !IsControlVisible(mUserPane) || GetEventClass(event) != kEventClassControl)
        return eventNotHandledErr;
    ControlRef control = nullptr;
    if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                          &control) != noErr)
        return eventNotHandledErr;
    // Only the strip's own controls: another pane's strip in the same window has the same ids.
    const bool isSwitch = mUseCheckbox && control && control == mCheckBox;
    if (!isSwitch && (!control || control != mConfigureButton)) return eventNotHandledErr;
    UInt32 kind = GetEventKind(event);
    OSStatus result = eventNotHandledErr;
    // A click released inside becomes a hit here, so the code below treats both alike; a click
    // released outside leaves result at noErr and is consumed.
    MSWordWorkaround(control, kind, result);
    if (kind != kEventControlHit) return result;
    if (isSwitch)
        handleBiDi();
    else
        ShowTwoWayCommuncationsDialog();
    return noErr;
}

void UI_IPAddressPanel::MSWordWorkaround(ControlRef control, UInt32& kind, OSStatus& result)
{
    if (kind != kEventControlClick) return;
    ControlKind controlKind{};
    GetControlKind(control, &controlKind);
    ControlPartCode part = kControlNoPart;
    // Only check boxes and push buttons are tracked; any other kind leaves the click to the
    // standard handler.
    if (controlKind.kind == kControlKindCheckBox) part = kControlCheckBoxPart;
    if (controlKind.kind == kControlKindPushButton) part = kControlButtonPart;
    if (part == kControlNoPart) return;
    Rect bounds{};
    GetControlBounds(control, &bounds);
    HiliteControl(control, part);
    // inside starts false, so if the first TrackMouseLocation fails, the click counts as released
    // outside.
    bool inside = false;
    MouseTrackingResult tracking = 0;
    do {
        Point where{};
        if (TrackMouseLocation(GetWindowPort(mWindow), &where, &tracking) != noErr) break;
        inside = Inside(where, bounds);
        // On each pass the part is highlighted only while the pointer is inside the control's
        // bounds.
        HiliteControl(control, inside ? part : ControlPartCode(kControlNoPart));
    } while (tracking != kMouseTrackingMouseReleased);
    HiliteControl(control, kControlNoPart);
    if (inside) {
        kind = kEventControlHit;
        // The box is toggled here because this tracked click is answered with noErr, so the
        // standard handler does not toggle it.
        if (part == kControlCheckBoxPart)
            SetControl32BitValue(control, GetControl32BitValue(control) ? 0 : 1);
    } else {
        result = noErr;
    }
}
