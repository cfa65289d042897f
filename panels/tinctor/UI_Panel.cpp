/*
 * Builds a print-dialog pane inside a host user pane, and keeps its colour-mode radio buttons,
 * Settings button, address strip and tinctor rows in step with a TinctorData. BuildUI moves the
 * controls out of the "PDEMain" nib window into the user pane and sizes the pane to fit them. It
 * then wires up the UI_TinctorControls rows, the UI_IPAddressPanel strip, the UI_ExpertColor
 * window and the print-mode box. Show installs a window event handler and Hide removes it. That
 * handler lets the address strip see each event first, then routes commands to ProcessCommandEvent
 * and control hits to ProcessControlHit. Expert Color lists arrive through fetches or updates,
 * each watched by a TinctorProgressHandler. While one runs, mAcceptingClicks blocks clicks in the
 * pane, and the kPanelCommandFinished command ends it.
 */
#include "UI_Panel.h"

#include "ExpertColorFeatures.h"
#include "TinctorBIDIItemList.h"
#include "TinctorData.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorProgressHandler.h"
#include "UI_ExpertColor.h"
#include "UI_TinctorControls.h"

#include "PanelCommand.h"
#include "UI_IPAddressPanel.h"

#include "ControlUtils.h"
#include "Diagnostics.h"
#include "PDE/PDEBundle.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <Platform/CFRef.h>

#include <algorithm>
#include <iterator>
#include <string>

using platform::CFRef;

namespace {

// The three event kinds that Show's window handler receives. EventHandler separates them by class
// and kind, so adding a kind here also needs a branch there.
const EventTypeSpec kPaneEvents[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlClick},
};

// The PPD boolean that ProcessControlHit watches. A row hit that flips it makes the Expert Color
// features re-apply their rules.
constexpr char kSeparationsKeyword[] = "*QvSeparations";

SInt16 Width(const Rect& r)
{
    return SInt16(r.right - r.left);
}

SInt16 Height(const Rect& r)
{
    return SInt16(r.bottom - r.top);
}

Rect BoundsOf(ControlRef control)
{
    Rect r{};
    GetControlBounds(control, &r);
    return r;
}

// Grows bounds in place so that it also covers the control's current bounds; UnionRect writes back
// into bounds.
void Unite(Rect& bounds, ControlRef control)
{
    Rect r = BoundsOf(control);
    UnionRect(&bounds, &r, &bounds);
}

// Spans the pane less 10 pixels a side (a control narrower than that first moves 20 pixels
// left) and moves down by extra.
void Widen(ControlRef control, const Rect& pane, SInt16 dy, int extra)
{
    Rect r = BoundsOf(control);
    // Example: for a pane 500 wide the target width is 480. A control at left 40 and 200 wide
    // becomes 20..500, then moves to x = 20 + pane.left + 10. A control already 480 or wider keeps
    // its size and is only moved.
    const int width = Width(pane) - 20;
    if (Width(r) < width) {
        r.left = SInt16(r.left - 20);
        r.right = SInt16(r.left + width);
        SetControlBounds(control, &r);
    }
    MoveControl(control, SInt16(r.left + pane.left + 10), SInt16(r.top + pane.top + dy + extra));
}

// Releases the previous string before taking the new one, so calling SetupColorMode again from
// ResetUI does not leak titles. held may end up null, which the callers check.
void ReplaceTitle(CFStringRef& held, CFStringRef key)
{
    if (held) CFRelease(held);
    held = PDEBundle::GetLocalizedCFString(key);
}

// Matches only when the control is non-null, its ID can be read, and both the signature and the id
// are equal.
bool HasID(ControlRef control, const ControlID& id)
{
    ControlID found{};
    return control && GetControlID(control, &found) == noErr && found.signature == id.signature && found.id == id.id;
}

} // namespace

UI_Panel::UI_Panel(IBNibRef nib, ControlRef userPane, TinctorData* data)
    : mData(data),
      mWindow(nullptr),
      mHandlerUPP(nullptr),
      mHandlerRef(nullptr),
      mTinctorPaneItems(nullptr),
      mUserPane(userPane),
      mPrintModeBox(nullptr),
      mRadioGroup(nullptr),
      mStandardColorControl(nullptr),
      mGrayscaleControl(nullptr),
      mExpertControl(nullptr),
      mSettingsButton(nullptr),
      mAddressBounds{},
      mPrinterName(nullptr),
      mTakenRun(0),
      mHitControl(nullptr),
      mValid(false),
      mStatus(noErr),
      mAcceptingClicks(true),
      mUpdating(false),
      mStandardTitle(nullptr),
      mExpertTitle(nullptr),
      mGrayscaleTitle(nullptr),
      mPrintModeTitle(nullptr)
{
    // If the nib, pane, data or printer name is missing, everything stays null and mValid stays
    // false, so the destructor and Hide have nothing to release.
    CFStringRef printer = data ? data->PrinterName() : nullptr;
    if (!nib || !userPane || !data || !printer) return;
    mWindow = GetControlOwner(userPane);
    // Retained because the destructor and ResetUI release mPrinterName.
    mPrinterName = static_cast<CFStringRef>(CFRetain(printer));
    mValid = BuildUI(nib);
    if (mValid) mStatus = noErr;
}

UI_Panel::~UI_Panel()
{
    // The handler goes first, so no event reaches members that are being torn down.
    Hide();
    DeleteProgressHandler();
    // The expert window holds a raw pointer to mUITinctorPane, so it is destroyed before the rows
    // it points at.
    mExpertWindow.reset();
    mUITinctorPane.reset();
    mAddressPanel.reset();
    for (CFStringRef held : {mPrinterName, mStandardTitle, mExpertTitle, mGrayscaleTitle, mPrintModeTitle})
        if (held) CFRelease(held);
}

// Each step needs the one before it: nib window, pane features, rows, merge, address strip, expert
// window, colour mode. The first failure stops the chain with its status in mStatus. bounds starts
// as the pane's bounds and is only written back to the pane when every step succeeded.
bool UI_Panel::BuildUI(IBNibRef nib)
{
    Rect bounds = BoundsOf(mUserPane);
    WindowRef nibWindow = nullptr;
    mStatus = CreateWindowFromNib(nib, CFSTR("PDEMain"), &nibWindow);
    if (mStatus != noErr || !nibWindow) return false;
    ExpertColorFeatures* features = mData->Features();
    mTinctorPaneItems = features ? features->getPaneFeatures() : nullptr;
    bool built = false;
    if (mTinctorPaneItems) {
        mUITinctorPane = std::make_unique<UI_TinctorControls>(mTinctorPaneItems);
        // MakeAddressPanel needs the mAddressBounds that MergeEmbedUI set, and SetupColorMode uses
        // Find, which only sees controls already embedded in the pane.
        built = MergeEmbedUI(nibWindow, bounds) && MakeAddressPanel();
        if (built) {
            mExpertWindow = std::make_unique<UI_ExpertColor>(mWindow, mUITinctorPane.get(), this);
            built = mExpertWindow->isValid() && SetupColorMode();
        }
    }
    if (built) SetControlBounds(mUserPane, &bounds);
    // The controls moved into the pane stay; the others go with the window.
    DisposeWindow(nibWindow);
    return built;
}

// dx and dy centre the nib content inside the pane and are clamped at zero when the nib window is
// larger. For example, a pane 600 tall and a window 400 tall give dy = 100. The box and the
// placeholder get their horizontal place from Widen; only the busy arrows use dx.
bool UI_Panel::MergeEmbedUI(WindowRef nibWindow, Rect& bounds)
{
    Rect window{};
    GetWindowBounds(nibWindow, kWindowContentRgn, &window);
    const Rect pane = BoundsOf(mUserPane);
    const SInt16 dx = SInt16(std::max(0, (Width(pane) - Width(window)) / 2));
    const SInt16 dy = SInt16(std::max(0, (Height(pane) - Height(window)) / 2));

    // The box spans the pane; what it holds moves along with it.
    ControlRef box = nullptr;
    if (GetControlByID(nibWindow, &kPrintModeBoxID, &box) == noErr && box) {
        Widen(box, pane, dy, 0);
        // mStatus takes this embed result in every case; the busy arrows below only overwrite it
        // on failure, so a failed box embed still makes the merge return false.
        if ((mStatus = EmbedControl(box, mUserPane)) == noErr) Unite(bounds, box);
    }
    if (mUITinctorPane) mUITinctorPane->MergeEmbedUI(nibWindow, mUserPane, bounds);
    // The address strip goes 10 pixels below all that, the busy indicator along with it; the
    // placeholder only gives the strip its bounds.
    int shift = 0;
    ControlRef place = nullptr;
    if (GetControlByID(nibWindow, &kAddressPlaceID, &place) == noErr && place) {
        // Height(bounds) is read before the placeholder joins. Example: placeholder top 300 and
        // bounds height 200 give shift 90, so the strip's new top is 210 + pane.top + dy, which is
        // 10 below the content. The arrows move up by the same 90.
        shift = BoundsOf(place).top - Height(bounds) - 10;
        Widen(place, pane, dy, -shift);
        mAddressBounds = BoundsOf(place);
        UnionRect(&bounds, &mAddressBounds, &bounds);
    }
    ControlRef arrows = nullptr;
    if (GetControlByID(nibWindow, &kBusyArrowsID, &arrows) == noErr && arrows) {
        const Rect r = BoundsOf(arrows);
        MoveControl(arrows, SInt16(r.left + pane.left + dx), SInt16(r.top + pane.top + dy - shift));
        if (OSStatus status = EmbedControl(arrows, mUserPane); status == noErr)
            Unite(bounds, arrows);
        else
            mStatus = status;
    }
    return mStatus == noErr;
}

bool UI_Panel::MakeAddressPanel()
{
    // The old strip's controls go before the new one's are made in the same place.
    mAddressPanel.reset();
    // Until Show has read a stored address, the strip is built with an empty one; after ResetUI it
    // keeps the last address Show read.
    const char* address = mStoredAddress.Empty() ? "" : static_cast<const char*>(mStoredAddress);
    mAddressPanel = std::make_unique<UI_IPAddressPanel>(mWindow, mUserPane, mAddressBounds, address, mPrinterName,
                                                        false, true, true);
    return mAddressPanel->isInitialised();
}

// Searches only controls embedded under the user pane, so it finds nothing that MergeEmbedUI left
// in the nib window.
ControlRef UI_Panel::Find(const ControlID& id) const
{
    return ControlUtils::FindControlInside(mUserPane, id);
}

bool UI_Panel::SetupColorMode()
{
    // Preset so that a missing box or radio group returns false with errUnknownControl.
    mStatus = errUnknownControl;
    if (!(mPrintModeBox = Find(kPrintModeBoxID)) ||
        (mStatus = GetIndexedSubControl(mPrintModeBox, 1, &mRadioGroup)) != noErr)
        return false;
    ReplaceTitle(mPrintModeTitle, CFSTR("Print Mode"));
    if (mPrintModeTitle) {
        SetControlTitleWithCFString(mPrintModeBox, mPrintModeTitle);
        if (mData) mData->SetPrintModeTitle(mPrintModeTitle);
    }
    // The radio buttons stay in the box's radio group, whose values 1 to 3 they stand for.
    ReplaceTitle(mStandardTitle, CFSTR("Standard Color"));
    ReplaceTitle(mGrayscaleTitle, CFSTR("Grayscale"));
    ReplaceTitle(mExpertTitle, CFSTR("Expert Color"));
    const struct
    {
        const ControlID& id;
        ControlRef& control;
        CFStringRef title;
    } radios[] = {{kStandardColorRadioID, mStandardColorControl, mStandardTitle},
                  {kGrayscaleRadioID, mGrayscaleControl, mGrayscaleTitle},
                  {kExpertColorRadioID, mExpertControl, mExpertTitle}};
    for (const auto& radio : radios) {
        // Stops at the first radio button that is not found and leaves the later ones null;
        // SetColorModeRadioButtons skips null buttons.
        if (!(radio.control = Find(radio.id))) break;
        if (radio.title) SetControlTitleWithCFString(radio.control, radio.title);
    }
    mStatus = errUnknownControl;
    // Only the Settings button decides the result; missing radio buttons do not fail the setup.
    if ((mSettingsButton = Find(kSettingsButtonID))) {
        mStatus = EmbedControl(mSettingsButton, mPrintModeBox);
        if (CFRef<CFStringRef> title{PDEBundle::GetLocalizedCFString(CFSTR("Settings"))})
            SetControlTitleWithCFString(mSettingsButton, title.get());
        SetupColorModeValue();
        ControlUtils::SizeControl(mSettingsButton, mWindow, true);
        const Rect box = BoundsOf(mPrintModeBox), button = BoundsOf(mSettingsButton);
        // Right-aligns the button 20 pixels inside the box and keeps its top. Example: box right
        // 480 and button width 90 give left 370.
        MoveControl(mSettingsButton, SInt16(box.right - 20 - Width(button)), button.top);
    }
    return mStatus == noErr;
}

// Picks the initial radio button. A positive stored value is taken as a mode 1 to 3; otherwise the
// colour-mode keyword is matched against the three keys.
void UI_Panel::SetupColorModeValue()
{
    if (!mData) return;
    int value = -1;
    mData->GetColorModeValue(value);
    if (value > 0) {
        SetColorModeButton(static_cast<unsigned short>(value));
        return;
    }
    // Never chosen (also when the tickets say so): the radio button of the colour-mode popup's
    // current item.
    char keyword[256] = {};
    unsigned short mode = 0;
    // The mode numbers follow SetColorModeButton's table: 1 Standard, 2 Expert, 3 Grayscale. An
    // empty key never matches, and no match leaves mode 0.
    if (mData->GetColorModeValueKeyword(keyword) > 0) {
        if (!mData->CMYKKey().Empty() && mData->CMYKKey() == keyword)
            mode = 1;
        else if (!mData->GrayscaleKey().Empty() && mData->GrayscaleKey() == keyword)
            mode = 3;
        else if (!mData->ExpertKey().Empty() && mData->ExpertKey() == keyword)
            mode = 2;
    }
    // Mode 0 runs command 0, which shows Standard but stores value 0.
    SetColorModeButton(mode);
}

void UI_Panel::SetColorModeButton(unsigned short mode)
{
    static const UInt32 kCommands[] = {0, kStandardColorCommand, kExpertColorCommand, kGrayscaleCommand};
    // The mode indexes the table, and modes above 3 are ignored. Example: 2 gives
    // kExpertColorCommand.
    if (mode < std::size(kCommands)) HandleColorModeRadioButtonCommand(kCommands[mode]);
}

// Accepts both the menu command IDs and the radio ControlID ids that ProcessControlHit passes in.
// Standard and Grayscale reset the Expert defaults; Expert keeps them. Grayscale locks the rows.
OSStatus UI_Panel::HandleColorModeRadioButtonCommand(UInt32 command)
{
    if (!mData) return eventNotHandledErr;
    auto defaults = [this] {
        if (mExpertWindow) mExpertWindow->setExpertColorDefaults();
    };
    switch (command) {
    case 0:
        SetColorModeRadioButtons(1);
        defaults();
        // Shown as Standard, the printer's own default kept: the tickets say that no mode was
        // chosen, so a dialog read back from them sends the same.
        mData->SetColorModeValue(mStandardTitle, 0);
        break;
    case kStandardColorCommand:
    case UInt32(kStandardColorRadioID.id):
        mData->SetColorMode(kColorModeCMYK);
        SetColorModeRadioButtons(1);
        defaults();
        mData->SetColorModeValue(mStandardTitle, 1);
        SetPaneBooleans(true);
        break;
    case kExpertColorCommand:
    case UInt32(kExpertColorRadioID.id):
        mData->SetColorMode(kColorModeCMYK);
        SetColorModeRadioButtons(2);
        mData->SetColorModeValue(mExpertTitle, 2);
        SetPaneBooleans(true);
        break;
    case kGrayscaleCommand:
    case UInt32(kGrayscaleRadioID.id):
        mData->SetColorMode(kColorModeGrayscale);
        defaults();
        SetColorModeRadioButtons(3);
        mData->SetColorModeValue(mGrayscaleTitle, 3);
        SetPaneBooleans(false);
        break;
    default:
        break;
    }
    // Returns eventNotHandledErr in every case, so the command still goes on to later handlers.
    return eventNotHandledErr;
}

// The flag is inverted on the way through: enabled false turns the grayscale lock on.
void UI_Panel::SetPaneBooleans(bool enabled)
{
    if (mUITinctorPane) mUITinctorPane->SetGrayscaleLock(!enabled);
}

// n is 1 for Standard, 2 for Expert and 3 for Grayscale. Anything else changes nothing and returns
// eventNotHandledErr.
OSStatus UI_Panel::SetColorModeRadioButtons(unsigned short n)
{
    if (n < 1 || n > 3) return eventNotHandledErr;
    ControlRef on = n == 1 ? mStandardColorControl : n == 2 ? mExpertControl : mGrayscaleControl;
    for (ControlRef radio : {mStandardColorControl, mExpertControl, mGrayscaleControl})
        if (radio && radio != on) SetControl32BitValue(radio, 0);
    if (on) SetControl32BitValue(on, 1);
    return noErr;
}

// Also gates pane clicks: while it is off, EventHandler beeps at each click in the pane and
// consumes it.
void UI_Panel::EnableExpertSettings(bool on)
{
    if (mSettingsButton) {
        if (on)
            EnableControl(mSettingsButton);
        else
            DisableControl(mSettingsButton);
    }
    mAcceptingClicks = on;
}

// False when no address strip exists.
bool UI_Panel::TwoWay() const
{
    return mAddressPanel && mAddressPanel->isTwoWayOn();
}

void UI_Panel::Show()
{
    if (!mWindow) return;
    // The window's handler alone sees every event of the pane's controls.
    if (!mHandlerRef) {
        // Installed only once, guarded by mHandlerRef. Hide clears both the UPP and the ref, so a
        // later Show installs again.
        mHandlerUPP = NewEventHandlerUPP(EventHandler);
        mStatus = InstallWindowEventHandler(mWindow, mHandlerUPP, std::size(kPaneEvents), kPaneEvents, this,
                                            &mHandlerRef);
        if (mStatus != noErr) mHandlerRef = nullptr;
    }
    if (!mData) return;
    mData->ResetLyricaPrinterList();
    bool twoWay = false;
    CFStringRef address = mData->GetLyricaPrinterAddress(mPrinterName, &twoWay);
    // Kept so that MakeAddressPanel can rebuild the strip with the same address after ResetUI.
    mStoredAddress = address ? CString(address) : CString();
    if (mAddressPanel) {
        mAddressPanel->setIPAddress(mStoredAddress);
        // Without an address the switch would open the address dialog.
        twoWay = twoWay && !mStoredAddress.Empty();
        // The switch is only touched when it differs, so an unchanged state posts nothing.
        if (twoWay != mAddressPanel->isTwoWayOn()) mAddressPanel->setCheckBoxState(twoWay);
    }
    InitializeExpertColorList();
}

// Can be called repeatedly; the destructor calls it even after an explicit Hide.
void UI_Panel::Hide()
{
    if (mHandlerRef) RemoveEventHandler(mHandlerRef);
    if (mHandlerUPP) DisposeEventHandlerUPP(mHandlerUPP);
    mHandlerRef = nullptr;
    mHandlerUPP = nullptr;
}

OSStatus UI_Panel::ResetUI(TinctorData* data)
{
    // The old data's features forget the handler, and nothing keeps their items, before they go.
    DeleteProgressHandler();
    mExpertWindow.reset();
    mUITinctorPane.reset();
    mTinctorPaneItems = nullptr;
    mHitControl = nullptr;
    // DeleteProgressHandler above must run while mData still points at the old data, since it
    // unregisters the handler there. A null data leaves the pane detached, and EventHandler then
    // ignores every event.
    mData = data;
    EnableExpertSettings(true);
    if (!data || !mWindow) return noErr;
    if (CFStringRef printer = data->PrinterName()) {
        CFRetain(printer);
        if (mPrinterName) CFRelease(mPrinterName);
        mPrinterName = printer;
    }
    ExpertColorFeatures* features = data->Features();
    mTinctorPaneItems = features ? features->getPaneFeatures() : nullptr;
    mUITinctorPane = std::make_unique<UI_TinctorControls>(mTinctorPaneItems);
    // The rows are bound before the print mode acts on them.
    if (mTinctorPaneItems && mTinctorPaneItems->isValid())
        mUITinctorPane->RefreshUIControls(mUserPane, mTinctorPaneItems);
    mExpertWindow = std::make_unique<UI_ExpertColor>(mWindow, mUITinctorPane.get(), this);
    SetupColorMode();
    MakeAddressPanel();
    // The new data's walk follows the stored address and switch; Show takes it over.
    return noErr;
}

// Unregisters from the data before destroying the handler, so the data never keeps a pointer to a
// deleted handler. It always clears mUpdating.
void UI_Panel::DeleteProgressHandler()
{
    mUpdating = false;
    if (!mProgressHandler) return;
    // When mData is null the handler is only destroyed.
    if (mData) mData->AddProgressHandler(nullptr, true);
    mProgressHandler.reset();
}

// Keeps an existing handler, so a fetch taken over in TakeOverFetch keeps the handler it was
// given.
void UI_Panel::AwaitFetch()
{
    // A fetch takes the place of an Update that runs.
    mUpdating = false;
    EnableExpertSettings(false);
    if (!mProgressHandler) mProgressHandler = std::make_unique<TinctorProgressHandler>(mWindow, nullptr);
    if (mExpertWindow) {
        // The fetch replaces the list the window holds.
        mExpertWindow->resetExpertColorItemsList();
        mExpertWindow->setExpertColorItemsList(nullptr);
    }
}

void UI_Panel::SettingsChanged()
{
    if (!mData) return;
    AwaitFetch();
    mData->AddProgressHandler(mProgressHandler.get(), true);
    // The temporary string from StripAddress lives until the end of this statement, so the pointer
    // is valid only for the call.
    mData->UpdateSettings(nullptr, TwoWay(), StripAddress().c_str(), true);
}

// Decides between three paths: adopt a run this pane has not consumed, show the list that is
// already there, or start a new fetch.
void UI_Panel::InitializeExpertColorList()
{
    ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
    if (!features) return;
    // A fetch the pane waits for that still runs starts again: closing and opening the pane is
    // how a hung server is tried anew.
    const bool stillWaiting = mProgressHandler && features->isBusy();
    // mTakenRun is the run whose finish this pane last handled, so only a different run can be
    // taken over.
    if (features->currentRun() != mTakenRun && !stillWaiting && TakeOverFetch()) return;
    TinctorItemList* list = features->getExpertColorFeatures();
    // The server's list exactly when the switch is on, and for the strip's address. A list from
    // a saved model never asked the server: the pane's first fetch does.
    const bool serverList = dynamic_cast<TinctorBIDIItemList*>(list) != nullptr;
    // Example: the switch is on but the list came from the PPD (not a TinctorBIDIItemList), so
    // serverList is false, which differs from TwoWay(), and a new fetch starts.
    if (list && serverList == TwoWay() && FetchMatchesStrip())
        UpdateExpertColorUI();
    else
        SettingsChanged();
}

bool UI_Panel::TakeOverFetch()
{
    // Only a handler made here is removed on failure; one that was already there stays.
    const bool made = !mProgressHandler;
    if (made) mProgressHandler = std::make_unique<TinctorProgressHandler>(mWindow, nullptr);
    if (mData->Features()->TakeOverRefresh(TwoWay(), StripAddress().c_str(), mProgressHandler.get())) {
        AwaitFetch();
        return true;
    }
    if (made) mProgressHandler.reset();
    return false;
}

bool UI_Panel::UpdateExpertColorUI()
{
    ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
    if (!features) return false;
    unsigned long error = features->getTinctorErr();
    if (error == kTinctorNoErr) {
        TinctorItemList* list = features->getExpertColorFeatures();
        // Settings are enabled only when the window accepts the list; otherwise they stay
        // disabled.
        if (list && list->isValid() && mExpertWindow && mExpertWindow->setExpertColorFeatures(features) == kTinctorNoErr)
            EnableExpertSettings(true);
        // Returns true whenever no error was reported, even if the list was unusable.
        return true;
    }
    CFStringRef detail = features->getTinctorErrDetail();
    const int shown = mExpertWindow ? mExpertWindow->handleTinctorError(error, detail)
                                    : TinctorErrors::handleTinctorError(error, mWindow, detail);
    // The switch going off posts 'IPcb', which fetches from the PPD alone.
    if (shown == 1 && mAddressPanel) mAddressPanel->setCheckBoxState(false);
    return false;
}

unsigned long UI_Panel::StartUpdate()
{
    ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
    if (!features) return kTinctorSessionErr;
    EnableExpertSettings(false);
    if (!mProgressHandler) mProgressHandler = std::make_unique<TinctorProgressHandler>(mWindow, nullptr);
    mData->AddProgressHandler(mProgressHandler.get(), true);
    // A start that fails at once undoes the setup: the handler goes and Settings is enabled again.
    if (unsigned long error = features->updateExpertColorFeatures()) {
        DeleteProgressHandler();
        EnableExpertSettings(true);
        return error;
    }
    // Set only after a successful start, so kPanelCommandFinished sends the result to FinishUpdate
    // rather than UpdateExpertColorUI.
    mUpdating = true;
    return kTinctorNoErr;
}

void UI_Panel::CancelUpdate()
{
    // Only an update started by StartUpdate is cancelled; AwaitFetch clears mUpdating, so a fetch
    // is never cancelled here.
    if (!mUpdating) return;
    if (ExpertColorFeatures* features = mData ? mData->Features() : nullptr) features->cancelExpertColorFeaturesAsync();
    DeleteProgressHandler();
    EnableExpertSettings(true);
}

std::string UI_Panel::StripAddress() const
{
    return mAddressPanel ? mAddressPanel->address() : std::string();
}

// True when the features were last refreshed for the current switch state and strip address.
bool UI_Panel::FetchMatchesStrip() const
{
    ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
    return features && features->RefreshedFor(TwoWay(), StripAddress().c_str());
}

void UI_Panel::TwoWayChanged()
{
    if (!FetchMatchesStrip()) SettingsChanged();
    // mData is not checked here; this is reached only through EventHandler, which returns early
    // when mData is null.
    mData->SetIPAddressEnabled(TwoWay());
}

void UI_Panel::AddressChanged()
{
    char address[256] = {};
    // The 256-byte buffer is filled only when the strip reports a change. A failed save is
    // reported along with the data's printer list.
    if (mAddressPanel->IPAddressHasChanged(address)) {
        CString text(address);
        if (!mData->SetLyricaPrinterAddress(nullptr, &text, TwoWay()))
            mAddressPanel->TellAddressNotSaved(mData->LyricaPrinterList());
    }
    if (!FetchMatchesStrip()) SettingsChanged();
}

bool UI_Panel::InPane(ControlRef control) const
{
    for (ControlRef c = control; c;) {
        if (c == mUserPane) return true;
        // Walks up the embedding chain and ends when no super control can be read. The pane itself
        // counts as inside.
        if (GetSuperControl(c, &c) != noErr) return false;
    }
    return false;
}

OSStatus UI_Panel::EventHandler(EventHandlerCallRef call, EventRef event, void* userData)
{
    // userData is the this pointer that Show passed when installing the handler.
    auto* self = static_cast<UI_Panel*>(userData);
    // Detached: nothing of the old data is reached.
    if (!self->mData) return eventNotHandledErr;
    OSStatus result =
        self->mAddressPanel ? self->mAddressPanel->HandleIPAddressPanelEvent(call, event) : eventNotHandledErr;
    // Whatever the address strip handles ends here, and its result is recorded in mStatus.
    if (result != eventNotHandledErr) return self->mStatus = result;
    const UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
    if (eventClass == kEventClassCommand && kind == kEventCommandProcess) {
        HICommand command{};
        OSStatus status = GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command,
                                            nullptr, &command);
        QalAssert(status != noErr, "UI_Panel::EventHandler: no command", __FILE__, __LINE__, status);
        result = status == noErr ? self->ProcessCommandEvent(command, event) : status;
    } else if (eventClass == kEventClassControl) {
        ControlRef control = nullptr;
        bool ours = GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control,
                                      nullptr, &control) == noErr &&
                    self->InPane(control);
        // A hit outside the pane clears mHitControl, so an earlier control cannot match a later
        // command.
        if (kind == kEventControlHit) {
            // The control's command follows its hit.
            self->mHitControl = ours ? control : nullptr;
            if (ours) self->ProcessControlHit(control);
        } else if (ours && kind == kEventControlClick) {
            if (!self->mAcceptingClicks) {
                // A fetch runs: the pane takes no click.
                SysBeep(1);
                // Consuming the click stops the control from tracking it.
                result = noErr;
            } else if (self->mUITinctorPane) {
                // The result stays eventNotHandledErr, so the default click handling still runs.
                self->mUITinctorPane->HandleTinctorControl(control);
            }
        }
    }
    // Every path that reaches here records its result in mStatus.
    self->mStatus = result;
    return result;
}

OSStatus UI_Panel::ProcessCommandEvent(const HICommand& command, EventRef event)
{
    switch (command.commandID) {
    case kPanelCommandFinished: {
        // A finish that is not for this handler and current run returns eventNotHandledErr, so
        // other handlers can take it.
        ExpertColorFeatures* features = mData->Features();
        // Only this pane's latest fetch; an earlier one's, or another pane's, goes on.
        if (!features || !mProgressHandler ||
            !IsPanelCommandFrom(event, mProgressHandler.get(), features->currentRun()))
            return eventNotHandledErr;
        // Recording the run stops InitializeExpertColorList from taking over a run that has
        // already finished.
        mTakenRun = features->currentRun();
        EnableExpertSettings(true);
        features->cancelExpertColorFeaturesAsync();
        // Read before DeleteProgressHandler, which clears mUpdating.
        const bool update = mUpdating;
        DeleteProgressHandler();
        if (!update)
            UpdateExpertColorUI();
        else if (mExpertWindow)
            mExpertWindow->FinishUpdate(features->takeUpdateError());
        return noErr;
    }
    case kPanelCommandTwoWay:
        if (!mAddressPanel || !IsPanelCommandFrom(event, mAddressPanel.get())) return eventNotHandledErr;
        TwoWayChanged();
        return noErr;
    case kPanelCommandAddress:
        if (!mAddressPanel || !IsPanelCommandFrom(event, mAddressPanel.get())) return eventNotHandledErr;
        AddressChanged();
        return noErr;
    default:
        break;
    }
    // The commands of the pane's own controls were acted on at their hit; any other goes on.
    ControlRef hit = mHitControl;
    // Consumed once. A command matching the hit control's own command ID is swallowed, because
    // ProcessControlHit already acted on it.
    mHitControl = nullptr;
    UInt32 id = 0;
    if (!hit || GetControlCommandID(hit, &id) != noErr || id != command.commandID) return eventNotHandledErr;
    return noErr;
}

OSStatus UI_Panel::ProcessControlHit(ControlRef control)
{
    for (const ControlID* id : {&kStandardColorRadioID, &kExpertColorRadioID, &kGrayscaleRadioID})
        if (HasID(control, *id)) return HandleColorModeRadioButtonCommand(UInt32(id->id));
    if (control == mRadioGroup) {
        const SInt32 value = GetControl32BitValue(control);
        // Radio group values 1 to 3 map to the radio ids in order from kStandardColorRadioID.
        // Example: value 2 gives kStandardColorRadioID.id + 1.
        return value >= 1 && value <= 3 ? HandleColorModeRadioButtonCommand(UInt32(kStandardColorRadioID.id + value - 1))
                                        : eventNotHandledErr;
    }
    if (control == mSettingsButton) return OpenExpertSettings();
    // A row: its value goes to its item and the PPD model.
    const bool separations = SeparationsOn();
    // Separations is sampled before the row handles the hit, so a change can be detected by
    // comparing afterwards.
    if (mUITinctorPane && mUITinctorPane->HandleTinctorControl(control) && mUITinctorPane->ProcessTinctorCommand()) {
        // Separations ticked or unticked: the Expert Color features they constrain follow now,
        // not only when the window next opens.
        if (ExpertColorFeatures* features = mData->Features(); features && separations != SeparationsOn())
            features->ApplyRules();
        return noErr;
    }
    return eventNotHandledErr;
}

bool UI_Panel::SeparationsOn() const
{
    PPDXControls* controls = mData && mData->PPD() ? mData->PPD()->GetControls() : nullptr;
    PPDXBooleanControl* separations = controls ? controls->FindBoolean(kSeparationsKeyword, true) : nullptr;
    // False when there is no data, PPD, controls or matching boolean.
    return separations && separations->IsTrue();
}

OSStatus UI_Panel::OpenExpertSettings()
{
    ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
    TinctorItemList* list = features ? features->getExpertColorFeatures() : nullptr;
    // Without a valid list or window the click only beeps, and it is still consumed.
    if (!list || !list->isValid() || !mExpertWindow) {
        SysBeep(1);
        return noErr;
    }
    mExpertWindow->show();
    // Opening the window also selects Expert mode; mode 2 maps to kExpertColorCommand.
    SetColorModeButton(2);
    return noErr;
}
