/*
 * Builds the Custom RGB sheet from a NIB window, binds its gamma and white-point popups to the
 * Expert Color window's items of those two keywords, and runs it modally. The constructor loads
 * the window, then Initialize hides all title and popup controls and binds the items it finds.
 * show records the items' values, resets the popups to them and waits for an answer. The Carbon
 * handler routes OK and Cancel, and passes each menu pick, together with the control last clicked,
 * to setPPDFromControl.
 */
#include "UI_CustomRGBDialog.h"

#include "TinctorItem.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"
#include "UI_ExpertColor.h"

#include "Diagnostics.h"
#include "PDE/PDEBundle.h"

#include <Platform/CFRef.h>

#include <iterator>

using platform::CFRef;

namespace {

// Signature of the sheet's control IDs. Titles are 101 to 103 and popups 201 to 203, and only the
// first two pairs are bound to items.
constexpr OSType kRGBSignature = 'RGBs';
constexpr int kGammaTitle = 101, kGammaPopup = 201;
constexpr int kWhitePointTitle = 102, kWhitePointPopup = 202;

// Activation events are installed too, but the handler answers eventNotHandledErr for them, so
// their default handling runs.
const EventTypeSpec kSheetEvents[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassControl, kEventControlClick},
    {kEventClassWindow, kEventWindowActivated},
    {kEventClassWindow, kEventWindowDeactivated},
};

} // namespace

UI_CustomRGBDialog::UI_CustomRGBDialog(IBNibRef nib, UI_ExpertColor* expert, WindowRef parent)
    : UI_TinctorDialogBase(parent),
      mNib(nib),
      mExpertColor(expert),
      mGammaItem(nullptr),
      mWhitePointItem(nullptr),
      mClosed(0),
      mInitialized(0),
      mSavedGamma(0),
      mSavedWhitePoint(0),
      mResult(0),
      mLastControl(nullptr),
      mLastItem(nullptr)
{
    QalAssert(!nib || !expert, "UI_CustomRGBDialog: no NIB or no Expert Color window", __FILE__, __LINE__);
    // Without both a NIB and the Expert Color window, no window is made and mInitialized stays 0.
    if (!nib || !expert) return;
    if (CreateWindowFromNib(nib, CFSTR("RGBCustomSetup"), &mDialogWindow) != noErr || !mDialogWindow) {
        // The window is cleared on failure, so a later installEventHandler finds no window and
        // installs nothing.
        mDialogWindow = nullptr;
        QalAssert(true, "UI_CustomRGBDialog: no window", __FILE__, __LINE__);
        return;
    }
    setStandardButtonTitles();
    if (CFRef<CFStringRef> title{PDEBundle::GetLocalizedCFString(CFSTR("RGBCustomSetup"))})
        SetWindowTitleWithCFString(mDialogWindow, title.get());
    Initialize();
}

UI_CustomRGBDialog::~UI_CustomRGBDialog()
{
    removeEventHandler();
}

void UI_CustomRGBDialog::Initialize()
{
    verifyRGBControl();
    installEventHandler();
    mInitialized = 1;
}

OSStatus UI_CustomRGBDialog::installEventHandler()
{
    // The UPP is made once and kept. The handler is installed only when a window exists and none
    // is installed yet; both of those cases answer noErr.
    if (!mHandlerUPP) mHandlerUPP = NewEventHandlerUPP(CustomRGBDialogEventHandler);
    if (mHandlerRef || !mDialogWindow) return noErr;
    OSStatus status = InstallWindowEventHandler(mDialogWindow, mHandlerUPP, std::size(kSheetEvents), kSheetEvents,
                                                this, &mHandlerRef);
    // On failure the reference is cleared, so a later call tries again.
    if (status != noErr) mHandlerRef = nullptr;
    return status;
}

void UI_CustomRGBDialog::hideControls()
{
    // Hides titles 101 to 103 and popups 201 to 203; any ID the window lacks is skipped.
    for (int i = 1; i <= 3; ++i)
        for (int id : {100 + i, 200 + i})
            if (ControlRef control = getControlByID(kRGBSignature, id)) HideControl(control);
}

void UI_CustomRGBDialog::verifyRGBControl()
{
    hideControls();
    // This call does nothing when the handler is already installed, as it is on every call after
    // the first.
    installEventHandler();
    TinctorItemList* list = mExpertColor ? mExpertColor->itemList() : nullptr;
    if (!list) return;
    // Each item is looked up by keyword. An item the list lacks stays null, and its title and
    // popup remain as hideControls left them.
    mGammaItem = list->findByKeyword(gTinctorKeywords[kQvRGBOtherGammaIndex]);
    mWhitePointItem = list->findByKeyword(gTinctorKeywords[kQvRGBOtherWtPtIndex]);
    const struct
    {
        TinctorItem* item;
        int title, popup;
    } bindings[] = {{mGammaItem, kGammaTitle, kGammaPopup}, {mWhitePointItem, kWhitePointTitle, kWhitePointPopup}};
    for (const auto& binding : bindings) {
        // A missing item skips its pair entirely, so it is never given a title or data.
        if (!binding.item) continue;
        if (ControlRef title = getControlByID(kRGBSignature, binding.title))
            setTinctorControlTitle(title, binding.item, false);
        if (ControlRef popup = getControlByID(kRGBSignature, binding.popup)) setTinctorControlData(popup, binding.item);
    }
}

void UI_CustomRGBDialog::show()
{
    // These are the values Cancel puts back. They are 0 when an item is missing.
    mSavedGamma = mGammaItem ? SInt32(mGammaItem->getValue()) : 0;
    mSavedWhitePoint = mWhitePointItem ? SInt32(mWhitePointItem->getValue()) : 0;
    mClosed = 0;
    // The popups are reset to the values just taken, so the sheet opens showing the items as they
    // are now.
    revertUserSettings();
    UI_TinctorDialogBase::show();
    waitForResponse();
    // Nobody answered: never leave the sheet open or the picks half kept.
    if (!mClosed) onCancel();
}

void UI_CustomRGBDialog::onOK()
{
    // mClosed tells show that an answer came, so it does not cancel after the loop.
    hide();
    mClosed = 1;
    mResult = 1;
    UI_TinctorDialogBase::onOK();
}

void UI_CustomRGBDialog::onCancel()
{
    hide();
    if (mGammaItem) {
        // Both the item and its popup go back to the saved value. That value is from show, or the
        // default if restoreDefaults ran since.
        mGammaItem->setValue(static_cast<unsigned long>(mSavedGamma));
        setTinctorControl(getControlByID(kRGBSignature, kGammaPopup), mGammaItem, mSavedGamma, false);
    }
    if (mWhitePointItem) {
        mWhitePointItem->setValue(static_cast<unsigned long>(mSavedWhitePoint));
        setTinctorControl(getControlByID(kRGBSignature, kWhitePointPopup), mWhitePointItem, mSavedWhitePoint, false);
    }
    mClosed = 1;
    mResult = 0;
    UI_TinctorDialogBase::onCancel();
}

int UI_CustomRGBDialog::revertUserSettings()
{
    if (mGammaItem) setTinctorControl(getControlByID(kRGBSignature, kGammaPopup), mGammaItem, mSavedGamma, false);
    if (mWhitePointItem)
        setTinctorControl(getControlByID(kRGBSignature, kWhitePointPopup), mWhitePointItem, mSavedWhitePoint, false);
    return 1;
}

int UI_CustomRGBDialog::restoreDefaults()
{
    if (mGammaItem) {
        // This overwrites the saved value, so a later Cancel sets the item to its default rather
        // than to its value at show.
        mSavedGamma = SInt32(mGammaItem->getDefaultValue());
        setTinctorControl(getControlByID(kRGBSignature, kGammaPopup), mGammaItem, mSavedGamma, false);
    }
    if (mWhitePointItem) {
        mSavedWhitePoint = SInt32(mWhitePointItem->getDefaultValue());
        setTinctorControl(getControlByID(kRGBSignature, kWhitePointPopup), mWhitePointItem, mSavedWhitePoint, false);
    }
    return 1;
}

OSStatus UI_CustomRGBDialog::CustomRGBDialogEventHandler(EventHandlerCallRef, EventRef event, void* dialog)
{
    auto* self = static_cast<UI_CustomRGBDialog*>(dialog);
    // A click only records the control and its item, and is passed on with eventNotHandledErr so
    // the control still tracks normally.
    if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlClick) {
        ControlRef control = nullptr;
        if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                              &control) == noErr &&
            control) {
            self->mLastControl = control;
            // This may be null for a control that carries no item; a later menu pick then passes
            // that null on.
            self->mLastItem = ItemOf(control);
        }
        return eventNotHandledErr;
    }
    if (GetEventClass(event) != kEventClassCommand || GetEventKind(event) != kEventCommandProcess)
        return eventNotHandledErr;
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command) !=
        noErr)
        return eventNotHandledErr;
    switch (command.commandID) {
    // OK and Cancel are consumed here; every other command falls through to the default handling.
    case kHICommandCancel:
        self->onCancel();
        return noErr;
    case kHICommandOK:
        self->onOK();
        return noErr;
    default:
        // Only commands from a menu count as popup picks. The chosen item's 1-based index goes to
        // setPPDFromControl; for example, picking the third entry passes 3.
        if (command.attributes & kHICommandFromMenu)
            self->setPPDFromControl(self->mLastControl, self->mLastItem, command.menu.menuItemIndex);
        return eventNotHandledErr;
    }
}
