// The Expert Color window's side of the option rules (a change goes into its item, the rules run,
// the window shows what they leave), its radio groups of the server's, its OK, Cancel and
// Defaults, and its commands.
#include "UI_ExpertColor.h"

#include "MediaProfileChoice.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"
#include "UI_CustomRGBDialog.h"
#include "UI_Panel.h"
#include "UI_TinctorControls.h"

#include "ControlUtils.h"
#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"

#include <algorithm>

namespace {

// The arrows whose pens or shapes follow the rules.
constexpr short kRuleArrows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 101, 102};

// Draws into the window's port while it lives; the port in force before comes back after.
class WindowPortScope
{
public:
    // Saves the port in force before any switch, so the destructor puts it back even when the
    // window is null and the port never changed.
    explicit WindowPortScope(WindowRef window)
    {
        GetPort(&mSaved);
        if (window) SetPortWindowPort(window);
    }
    ~WindowPortScope() { SetPort(mSaved); }
    WindowPortScope(const WindowPortScope&) = delete;
    WindowPortScope& operator=(const WindowPortScope&) = delete;

private:
    GrafPtr mSaved = nullptr;
};

// A null control is skipped, so callers can pass lookups that found nothing, such as a feature
// that has no title control.
void Enable(ControlRef control, bool enable)
{
    if (control) enable ? EnableControl(control) : DisableControl(control);
}

} // namespace

// The rules' flags, with the RGB simulation path forced on while an RGB device link is in use.
// Without a rules object every flag keeps its default.
UI_ExpertColor::PathFlags UI_ExpertColor::pathFlags() const
{
    PathFlags flags = mRules ? mRules->flags() : PathFlags{};
    if (mRGBDeviceLink) flags.rgbSimulationPath = true;
    return flags;
}

// Without an attached pane the request is dropped.
void UI_ExpertColor::SetPaneSeparationsEnabled(bool enabled)
{
    if (mUITinctorPane) mUITinctorPane->EnableSeparations(enabled);
}

// ---- The rules' outcome ---------------------------------------------------------------------------------

void UI_ExpertColor::updateUIControl(TinctorItem* item, ControlRef, int)
{
    // The control and value arguments are not used here: the rules read the item itself and the
    // window is redrawn from their outcome as a whole.
    if (!item || !mRules) return;
    // The rules learn of the change before anything is shown, so the values and enabled states
    // shown next already reflect it.
    mRules->Changed(item);
    ShowRulesOutcome();
    // Only the RGB source, CMYK simulation and output profile features can join stages through a
    // device link, and only in server mode with device links enabled.
    const int k = item->getKeywordIndex();
    if ((k == kQvRGBOverrideIndex || k == kQvSimulationIndex || k == kQvOutProfileIndex) && mServerMode &&
        IsDeviceLinkEnabled())
        CheckForDeviceLink(item);
}

void UI_ExpertColor::ShowValue(TinctorItem* item, ControlRef control)
{
    // Controls of other kinds than popup, checkbox and radio group are left untouched.
    const int k = item->getKeywordIndex();
    SInt32 value = SInt32(item->getValue());
    switch (KindOf(control)) {
    case kControlKindPopupButton: {
        if (k == kQvOutProfileIndex && mMediaMenuReduced) {
            // The media-defined-profile group shows the media's profile and the server's default;
            // meanwhile the popup keeps the output profile it showed. The PPD's reduced menu lost
            // those two options.
            const MediaProfileChoice media(PPD());
            // In server mode the media group's current choice decides; otherwise the item's value,
            // capped at the output-profile choice, decides.
            const SInt32 choice = mServerMode ? media.current() : std::min(value, media.kOutputProfile);
            // While the media offers a profile and a media choice below the output-profile choice
            // is in force, the popup's value and menu are left as they were.
            if (media.offered() && choice < MediaProfileChoice::kOutputProfile) break;
            // Outside server mode the item counts the two media options first, so item value 5
            // shows as popup item 3.
            if (!mServerMode) value -= 2;
        }
        SetControl32BitValue(control, value);
        MenuRef menu = GetControlPopupMenuHandle(control);
        if (!menu) break;
        // Menu item indices are taken to equal option numbers. An empty list means the rules leave
        // this feature unrestricted, so the whole menu is enabled.
        const std::vector<unsigned long>& left = mRules->Choosable(k);
        if (left.empty()) {
            EnableAllMenuItems(menu);
            break;
        }
        DisableAllMenuItems(menu);
        for (unsigned long option : left)
            EnableMenuItem(menu, MenuItemIndex(option));
        break;
    }
    case kControlKindCheckBox:
        setCheckbox(item, control, value);
        break;
    case kControlKindRadioGroup: {
        // The group's buttons carry the option they stand for.
        UInt32 count = 0, selected = 0;
        CountSubControls(control, &count);
        for (UInt32 i = 1; i <= count && !selected; ++i) {
            ControlRef radio = nullptr;
            if (GetIndexedSubControl(control, i, &radio) == noErr && value != 0 && GetControlReference(radio) == SRefCon(value))
                selected = i;
        }
        SetControl32BitValue(control, SInt32(selected));
        break;
    }
    default:
        break;
    }
}

void UI_ExpertColor::ShowRulesOutcome()
{
    // Values go into every item's control, but enabled states only for features the rules decide,
    // so other features keep whatever state was set elsewhere.
    if (!mRules || !mPPDItemsList) return;
    WindowPortScope port(mDialogWindow);
    for (TinctorItem* item = mPPDItemsList->FirstItem(); item; item = TinctorItemList::NextItem(item)) {
        const int k = item->getKeywordIndex();
        if (ControlRef control = getTinctorUIControl(k)) ShowValue(item, control);
        if (mRules->DecidesEnabled(k))
            for (ControlRef control : {getTinctorUIControl(k), getTinctorUITitle(k)})
                Enable(control, item->isEnabled());
    }
    // An empty optional means the rules have no say this run, so the custom button is left as it
    // is.
    if (std::optional<bool> other = mRules->CustomSource()) {
        ControlRef custom = Find(kCustomButtonID.signature, kCustomButtonID.id);
        // An RGB device link in use takes the custom source's place.
        const bool shown = *other && !mRGBDeviceLink;
        if (custom) shown ? ShowControl(custom) : HideControl(custom);
        // Showing the button also enables it; hiding leaves its enabled state alone.
        if (custom && shown) EnableControl(custom);
    }
    if (std::optional<bool> free = mRules->SeparationsFree()) SetPaneSeparationsEnabled(*free);
    // The old drawing is erased first because the bounds may shrink. Example: recorded top 100,
    // bottom 140 becomes top 125 with spot colors on; a recorded rectangle 15 or fewer pixels high
    // is kept as is.
    if (ControlRef arrow = Arrow(15); arrow && mControlRects) {
        Rect bounds{};
        EraseRect(GetControlBounds(arrow, &bounds));
        // Off: the elbow around the spot stage; on: a straight arrow along its bottom.
        Rect recorded = (*mControlRects)[15];
        if (mRules->flags().spotColorsOn && recorded.bottom - recorded.top > 15)
            recorded.top = SInt16(recorded.bottom - 15);
        SetControlBounds(arrow, &recorded);
    }
    // Full output GCR may bring the alternative paper-simulation control.
    InitializeCMYKRenderingStyle();
    // The arrows are drawn last, after every bound and state above is final.
    for (short id : kRuleArrows)
        DrawControlByID(kArrowSignature, id);
}

void UI_ExpertColor::ShowDeviceLinks()
{
    // Items missing from the list are skipped.
    if (!mServerMode || !IsDeviceLinkEnabled()) return;
    // A device link takes the place of the stages it joins whatever order the server's items came in.
    for (int k : {kQvRGBOverrideIndex, kQvSimulationIndex, kQvOutProfileIndex})
        if (TinctorItem* item = ItemOfIndex(k)) CheckForDeviceLink(item);
}

// ---- Server radio groups ----------------------------------------------------------------------------

void UI_ExpertColor::InitializeRadioGroups(TinctorItem* item, ControlRef group)
{
    // A null item is switched on 0 rather than dereferenced.
    switch (item ? item->getKeywordIndex() : 0) {
    case kQvRGBSepIndex:
        InitializeBidiRGBSimulation(item, group);
        break;
    case kQvBlkOvpStyleIndex:
        InitializeBidiBlackOverprint(item, group);
        break;
    default:
        QalAssert(true, "InitializeRadioGroups: no radio group for this feature", __FILE__, __LINE__);
        break;
    }
}

// Fills the group's first two buttons, one per keyword. Each button's reference gets the option
// position from getDisplayNameFromKeyword, 0 hiding it; ShowValue and SyncRadioGroup match against
// these references. Returns the 1-based button matching the item's value, or 0.
int UI_ExpertColor::SetupRadioGroup(TinctorItem* item, ControlRef group, int titleId, const char* first,
                                    const char* second)
{
    if (ControlRef title = Find(kExpertSignature, titleId)) setTinctorControlTitle(title, item, false);
    const unsigned long value = item->getValue();
    int selected = 0;
    const char* keywords[] = {first, second};
    for (UInt16 i = 1; i <= 2; ++i) {
        ControlRef radio = nullptr;
        // A button the group lacks is skipped, keeping its old reference and visibility.
        if (GetIndexedSubControl(group, i, &radio) != noErr) continue;
        char name[TinctorItem::kTextSize] = {};
        const char* keyword = keywords[i - 1];
        // A null or empty keyword gives position 0 without a lookup, which hides its button.
        int position = keyword && *keyword ? getDisplayNameFromKeyword(item, keyword, name) : 0;
        SetControlReference(radio, SRefCon(position));
        if (position == 0) {
            HideControl(radio);
            continue;
        }
        ControlUtils::SetControlTitle(radio, name);
        ShowControl(radio);
        if (static_cast<unsigned long>(position) == value) selected = i;
    }
    SetControl32BitValue(group, selected);
    return selected;
}

void UI_ExpertColor::InitializeBidiRGBSimulation(TinctorItem* item, ControlRef group)
{
    // The group's title control has id 100 plus the feature's keyword index.
    SetupRadioGroup(item, group, 100 + kQvRGBSepIndex, mRules->specialKeyword(ExpertColorRules::kRGBSepSimulation),
                    mRules->specialKeyword(ExpertColorRules::kRGBSepOutput));
    // Only the first item seen during a binding is recorded, so onCancel can put back the value
    // that item had before the window touched it.
    if (mBindingInProgress && !mPendingItem) {
        mPendingItem = item;
        mPendingValue = SInt32(item->getValue());
    }
}

void UI_ExpertColor::InitializeBidiBlackOverprint(TinctorItem* item, ControlRef group)
{
    SetupRadioGroup(item, group, 100 + kQvBlkOvpStyleIndex,
                    mRules->specialKeyword(ExpertColorRules::kBlackOverprintStyleText),
                    mRules->specialKeyword(ExpertColorRules::kBlackOverprintStyleTextGraphics));
}

// ---- Defaults, snapshot, OK and Cancel -----------------------------------------------------------------

void UI_ExpertColor::setExpertColorDefaults()
{
    if (!mPPDItemsList) return;
    // Items go to their defaults before the sync, so the rules run on default values; the
    // media-defined profiles are set up last, with true.
    mPPDItemsList->setToDefaults();
    if (mCustomRGBDialog) mCustomRGBDialog->restoreDefaults();
    syncFeatureSettingsToUI();
    initializeMediaDefinedProfiles(true);
}

bool UI_ExpertColor::syncFeatureSettingsToUI()
{
    // Returns false, doing nothing, without an item list or rules. Device links are shown after
    // the rules' outcome, so a link can take the place of stages the rules just drew.
    if (!mPPDItemsList || !mRules) return false;
    mRules->Run();
    ShowRulesOutcome();
    ShowDeviceLinks();
    return true;
}

int UI_ExpertColor::revertUserSettings()
{
    if (mPPDItemsList) mPPDItemsList->restoreSettings();
    // The result is always 1.
    return 1;
}

void UI_ExpertColor::restoreSettings()
{
    // Item values come back from what show saved, then the custom RGB sheet's, and only then is
    // the window redrawn from them.
    revertUserSettings();
    if (mCustomRGBDialog) mCustomRGBDialog->revertUserSettings();
    syncFeatureSettingsToUI();
}

void UI_ExpertColor::TakeCancelSnapshot()
{
    // Records what restoreSettings does not bring back: each item's enabled state, the PPD model's
    // output-profile and overprint-control values, and the media choice. A popup absent from the
    // model leaves its optional empty, and the restore then skips it.
    mCancelSnapshot = {};
    for (TinctorItem* item = mPPDItemsList ? mPPDItemsList->FirstItem() : nullptr; item;
         item = TinctorItemList::NextItem(item))
        mCancelSnapshot.enabled.emplace_back(item, item->isEnabled());
    if (PPDXPopupControl* popup = ModelPopup(gTinctorKeywords[kQvOutProfileIndex]))
        mCancelSnapshot.outProfile = popup->GetValue();
    if (PPDXPopupControl* popup = ModelPopup(gTinctorKeywords[kQvBlkOvpCtrlIndex]))
        mCancelSnapshot.overprintControl = popup->GetValue();
    mCancelSnapshot.mediaChoice = mMediaChoice;
}

void UI_ExpertColor::RestoreCancelSnapshot()
{
    // The snapshot is cleared after use, so no item pointers are held once the window is done.
    for (const auto& [item, enabled] : mCancelSnapshot.enabled)
        enabled ? item->enableItem() : item->disableItem();
    if (PPDXPopupControl* popup = ModelPopup(gTinctorKeywords[kQvOutProfileIndex]);
        popup && mCancelSnapshot.outProfile)
        popup->SetValue(*mCancelSnapshot.outProfile);
    if (PPDXPopupControl* popup = ModelPopup(gTinctorKeywords[kQvBlkOvpCtrlIndex]);
        popup && mCancelSnapshot.overprintControl)
        popup->SetValue(*mCancelSnapshot.overprintControl);
    mMediaChoice = mCancelSnapshot.mediaChoice;
    mCancelSnapshot = {};
}

void UI_ExpertColor::onOK()
{
    hide();
    UI_TinctorDialogBase::onOK();
    // Dropping the pending item keeps the value it was given while the window was open.
    mPendingItem = nullptr;
    mCancelSnapshot = {};
}

void UI_ExpertColor::onCancel()
{
    hide();
    // Values first, then enabled states and model popups, then the base cancel; the pending item's
    // value from the binding is set last, over anything restored before it.
    restoreSettings();
    RestoreCancelSnapshot();
    UI_TinctorDialogBase::onCancel();
    if (mPendingItem) {
        mPendingItem->setValue(static_cast<unsigned long>(mPendingValue));
        mPendingItem = nullptr;
    }
}

void UI_ExpertColor::show()
{
    // Nothing is shown before the features are set. Settings are saved and the snapshot taken
    // before the window exists, so Cancel has a state to return to; if creation fails the window
    // stays closed.
    if (!mFeaturesSet || !mPPDItemsList) return;
    mPPDItemsList->saveSettings();
    TakeCancelSnapshot();
    if (createTinctorWindow() != kTinctorNoErr) return;
    setStandardButtonTitles();
    initializeMediaDefinedProfiles(false);
    initializePrintGrayAsBlack();
    InitializeCMYKRenderingStyle();
    UI_TinctorDialogBase::show();
}

void UI_ExpertColor::RefreshCustomRGBControls()
{
    for (int k : {kQvRGBOtherGammaIndex, kQvRGBOtherWtPtIndex})
        if (TinctorItem* item = ItemOfIndex(k))
            setTinctorControl(getTinctorUIControl(k), item, SInt32(item->getValue()), false);
}

bool UI_ExpertColor::ShowCustomRGBDialog()
{
    // The sheet is made once and kept for later calls; one that failed to initialize makes every
    // call return false.
    if (!mCustomRGBDialog) mCustomRGBDialog = new UI_CustomRGBDialog(mNib, this, mDialogWindow);
    if (!mCustomRGBDialog->isInitialized()) return false;
    mCustomRGBDialog->show();
    // The window's own gamma and white-point controls show what the sheet left.
    RefreshCustomRGBControls();
    // A result of 1 marks the window changed; with any other result the window's controls are
    // still refreshed, but mChanged is left as it was.
    if (mCustomRGBDialog->result() != 1) return false;
    mChanged = 1;
    return true;
}

// ---- Commands -------------------------------------------------------------------------------------

void UI_ExpertColor::HandleMediaDefinedProfile()
{
    ControlRef group = Find(kMediaProfileGroupID.signature, kMediaProfileGroupID.id);
    TinctorItem* output = ItemOfIndex(kQvOutProfileIndex);
    if (!group || !output) return;
    // Group values 1 and 2 pick a media profile and lock the popup; the output-profile choice
    // unlocks it and uses what it shows; any other value returns before mChanged is set.
    mMediaChoice = GetControl32BitValue(group);
    ControlRef popup = getTinctorUIControl(kQvOutProfileIndex);
    const SInt32 shown = popup ? GetControl32BitValue(popup) : 0;
    if (mMediaChoice == 1 || mMediaChoice == 2) {
        if (popup) DisableControl(popup);
        if (mServerMode)
            MediaProfileChoice(PPD()).applyServer(output, mMediaChoice);
        else
            output->setValue(static_cast<unsigned long>(mMediaChoice));
    } else if (mMediaChoice == MediaProfileChoice::kOutputProfile) {
        if (popup) EnableControl(popup);
        if (mServerMode) {
            MediaProfileChoice(PPD()).applyServer(output, mMediaChoice);
            // In server mode the popup's item number is the option number itself, with no offset.
            if (shown > 0) output->setValue(static_cast<unsigned long>(shown));
        } else if (shown > 0) {
            // Outside server mode popup item 3 becomes option 5, the inverse of ShowValue's
            // subtraction of 2.
            output->setValue(static_cast<unsigned long>(shown + 2));
        }
    } else {
        return;
    }
    mChanged = 1;
    // The output stage's device links follow it.
    updateUIControl(output, popup, int(output->getValue()));
}

bool UI_ExpertColor::Updating() const
{
    // False when no pane is attached.
    return mPane && mPane->IsUpdating();
}

void UI_ExpertColor::UpdateFromServer()
{
    // Ignored outside server mode and while a run is in progress, so a second Update never starts
    // over a running one.
    if (!mServerMode || Updating()) return;
    // Through the pane's run; the window hears of its end in FinishUpdate.
    if (mPane) {
        // A nonzero error from StartUpdate ends the run at once; on success the pane calls
        // FinishUpdate later.
        if (unsigned long error = mPane->StartUpdate()) FinishUpdate(error);
        return;
    }
    // Without a pane the refresh runs here and finishes at once.
    FinishUpdate(RefreshServerList());
}

void UI_ExpertColor::FinishUpdate(unsigned long error)
{
    // On error the current rules and controls stay as they were.
    if (error != kTinctorNoErr) {
        handleTinctorError(error);
        return;
    }
    if (!mDialogWindow) return;
    // The refreshed options bound again (their spellings with them), then every feature to its
    // default.
    mRules = std::make_unique<ExpertColorRules>(mPPDItemsList);
    InitializeUIFromPPD();
    initializeMediaDefinedProfiles(false);
    initializePrintGrayAsBlack();
    InitializeCMYKRenderingStyle();
    onRevert();
}

bool UI_ExpertColor::RefusesClick(ControlRef control) const
{
    // Outside an Update every click passes. During one only the control with id 'canc', 0 passes;
    // a control whose id can't be read is refused.
    if (!Updating()) return false;
    ControlID id{};
    return !(control && GetControlID(control, &id) == noErr && id.signature == 'canc' && id.id == 0);
}

OSStatus UI_ExpertColor::ProcessCommand(const HICommand& command)
{
    // While an Update runs only Cancel is taken.
    if (Updating() && command.commandID != kHICommandCancel) {
        // The beep with noErr marks the command handled, so the standard handler does not act on
        // it either.
        SysBeep(1);
        return noErr;
    }
    switch (command.commandID) {
    case kHICommandOK:
        onOK();
        // The window is destroyed only after OK or Cancel has finished with its controls.
        destroyTinctorWindow();
        return noErr;
    case kHICommandCancel:
        onCancel();
        destroyTinctorWindow();
        return noErr;
    case kCustomSetupCommand:
        ShowCustomRGBDialog();
        return noErr;
    case kRevertCommand:
        onRevert();
        return noErr;
    case kUpdateCommand:
        UpdateFromServer();
        return noErr;
    case kMediaProfileCommand:
        HandleMediaDefinedProfile();
        return noErr;
    case kOverprintStyleCommand:
    case kRGBSeparationCommand:
        // The radio groups pass 0, so the group's own selection supplies the option.
        setPPDFromControl(mLastControl, mLastItem, 0);
        return noErr;
    case kPaperSimulationCommand:
    case 'bid1':
    case 'bid2':
    case 'bid3':
    case 'bid4':
        QalAssert(mLastControl == nullptr, "WindowEventHandler: no control clicked", __FILE__, __LINE__);
        // These take the clicked control's current value; with no recorded click nothing is set.
        if (mLastControl) setPPDFromControl(mLastControl, mLastItem, GetControl32BitValue(mLastControl));
        return noErr;
    default:
        break;
    }
    // Any other menu command sets the last clicked feature from the chosen item's index, and still
    // returns eventNotHandledErr so standard handling goes on.
    if (command.attributes & kHICommandFromMenu) {
        int value = command.menu.menuItemIndex;
        // The output-profile menu lost its first two options to the media-profile group.
        if (mLastItem && mLastItem->getKeywordIndex() == kQvOutProfileIndex && !mServerMode && mMediaMenuReduced)
            value += 2;
        setPPDFromControl(mLastControl, mLastItem, value);
    }
    return eventNotHandledErr;
}

OSStatus UI_ExpertColor::WindowEventHandler(EventHandlerCallRef, EventRef event, void* window)
{
    // The user data is the window object registered with the handler. Commands rely on the click
    // that came before them having recorded mLastControl and mLastItem.
    auto* self = static_cast<UI_ExpertColor*>(window);
    const UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
    if (eventClass == kEventClassControl && kind == kEventControlClick) {
        ControlRef control = nullptr;
        if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                              &control) != noErr ||
            !control)
            return noErr;
        if (self->RefusesClick(control)) {
            SysBeep(1);
            return noErr;
        }
        self->mLastControl = control;
        self->mLastItem = ItemOf(control);
        // eventNotHandledErr lets the system go on tracking the click and send the control's
        // command.
        return eventNotHandledErr;
    }
    if (eventClass != kEventClassCommand || kind != kEventCommandProcess) return eventNotHandledErr;
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command) !=
        noErr)
        return eventNotHandledErr;
    return self->ProcessCommand(command);
}
