/*
 * Runs the Expert Color window. It loads the window from the bundle's Tinctor NIB and binds each
 * item of the current list to a title and control chosen by keyword index. It then runs the
 * expert-colour rules and arranges connector arrows, PPD special options, the media-profile radio
 * group and the device-link texts. setExpertColorFeatures and setExpertColorItemsList choose the
 * list, the server mode and the rules; initializeUI builds the window once a list exists;
 * InitializeUIFromPPD rebinds every control. CheckForDeviceLink re-checks the RGB and CMYK links
 * for a changed item and shows or hides the stages they replace. The flags mCustomButtonMoved,
 * mMediaMenuReduced and mPaperSimSwapped record one-time changes to the current window and are
 * cleared when a new window is made.
 */
#include "UI_ExpertColor.h"

#include "ExpertColorFeatures.h"
#include "MediaProfileChoice.h"
#include "OptionSpellings.h"
#include "TinctorBIDIItemList.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"
#include "UI_CustomRGBDialog.h"
#include "UI_Panel.h"

#include "ControlUtils.h"
#include "PDE/PDEBundle.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <Platform/CFRef.h>

#include <cstring>
#include <iterator>

using platform::CFRef;

namespace {

const EventTypeSpec kWindowEvents[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassControl, kEventControlClick},
    {kEventClassWindow, kEventWindowActivated},
    {kEventClassWindow, kEventWindowDeactivated},
};

// Pixels the Custom button moves down when server device links are in use.
constexpr SInt16 kCustomButtonDrop = 12;
// Pixels the output-profile label sits above the media-profile radio group.
constexpr SInt16 kMediaTitleRise = 18;
// Most UTF-16 units of a device-link text.
constexpr CFIndex kDeviceLinkTextLimit = 255;

CFStringRef Localized(CFStringRef key)
{
    return PDEBundle::GetLocalizedCFString(key);
}

void SetStaticText(ControlRef control, CFStringRef text)
{
    // The tag data is the address of the CFStringRef. A null control or null text sets nothing.
    if (control && text) SetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof text, &text);
}

void Show(ControlRef control, bool show)
{
    if (control) show ? ShowControl(control) : HideControl(control);
}

void Enable(ControlRef control, bool enable)
{
    if (control) enable ? EnableControl(control) : DisableControl(control);
}

} // namespace

UI_ExpertColor::UI_ExpertColor(WindowRef parent, UI_TinctorControls* paneRows, UI_Panel* pane)
    : UI_TinctorDialogBase(parent),
      mDrawUPP(nullptr),
      mCustomRGBDialog(nullptr),
      mNib(nullptr),
      mPPDItemsList(nullptr),
      mStatus(kTinctorNoErr),
      mFeatures(nullptr),
      mServerMode(false),
      mHasItems(false),
      mValid(false),
      mFeaturesSet(false),
      mCustomButtonMoved(false),
      mHideCustomSetup(false),
      mMediaProfilesReady(false),
      mUITinctorPane(paneRows),
      mPane(pane),
      mPendingItem(nullptr),
      mPendingValue(0),
      mBindingInProgress(false),
      mLastControl(nullptr),
      mLastItem(nullptr),
      mMediaChoice(0),
      mMediaMenuReduced(false),
      mPaperSimSwapped(false)
{
    // mPPDItemsList is still null here, so initializeUI returns at once without a window;
    // createTinctorWindow builds it later.
    initializeUI();
}

UI_ExpertColor::~UI_ExpertColor()
{
    // The sheet goes before the window it is attached to.
    delete mCustomRGBDialog;
    mCustomRGBDialog = nullptr;
    removeEventHandler();
    if (mDrawUPP) DisposeControlUserPaneDrawUPP(mDrawUPP);
    if (mNib) DisposeNibReference(mNib);
}

// ---- Window ---------------------------------------------------------------------------------------

bool UI_ExpertColor::IsServerList(TinctorItemList* list)
{
    // Server mode depends only on the list's dynamic type.
    return dynamic_cast<TinctorBIDIItemList*>(list) != nullptr;
}

unsigned long UI_ExpertColor::RefreshServerList()
{
    // Outside server mode, or with a list that is not server-backed, the answer is
    // kTinctorSessionErr without any request.
    auto* list = mServerMode ? dynamic_cast<TinctorBIDIItemList*>(mPPDItemsList) : nullptr;
    return list ? list->refreshSonatinaData() : kTinctorSessionErr;
}

QalPPD* UI_ExpertColor::PPD() const
{
    // A list that is not a TinctorPPDItemList gives no PPD, and so no model popups or special
    // options.
    auto* list = dynamic_cast<TinctorPPDItemList*>(mPPDItemsList);
    return list ? list->getPPD() : nullptr;
}

PPDXPopupControl* UI_ExpertColor::ModelPopup(const char* keyword) const
{
    QalPPD* ppd = PPD();
    PPDXControls* controls = ppd ? ppd->GetControls() : nullptr;
    return controls ? controls->FindPopup(keyword, true) : nullptr;
}

TinctorItem* UI_ExpertColor::ItemOfIndex(int k) const
{
    // No list, or an index outside 1 to kLastExpertKeywordIndex, answers null without a lookup.
    if (!mPPDItemsList || k < 1 || k > kLastExpertKeywordIndex) return nullptr;
    return mPPDItemsList->findByKeyword(gTinctorKeywords[k]);
}

ControlRef UI_ExpertColor::Find(OSType signature, int id) const
{
    return getControlByID(signature, id);
}

unsigned long UI_ExpertColor::initializeUI()
{
    mStatus = kTinctorNoErr;
    // mValid is set even on the early return below, so a window-less dialog still reports valid.
    mValid = true;
    // Nothing is built before a list is set or once a window exists; the status then stays
    // no-error.
    if (!mPPDItemsList || mDialogWindow) return mStatus;
    if (!mParentWindow) return mStatus = kTinctorWindowErr;
    CFBundleRef bundle = PDEBundle::Bundle();
    if (!bundle) return mStatus = kTinctorNoBundleErr;
    // The NIB reference is made once and reused by later windows; the destructor disposes of it.
    if (!mNib && CreateNibReferenceWithCFBundle(bundle, CFSTR("Tinctor"), &mNib) != noErr) {
        mNib = nullptr;
        return mStatus = kTinctorNIBErr;
    }
    PPDXControls* controls = PPD() ? PPD()->GetControls() : nullptr;
    PPDXSpecialOption* layout = controls ? controls->FindSpecialOption("*Tinctor", true) : nullptr;
    // A "*Tinctor" special option with the value "CTP" selects the TinctorUICTP window; any other
    // value, or no option, selects TinctorUI.
    const bool ctp = layout && layout->GetValue() && std::strcmp(*layout->GetValue(), "CTP") == 0;
    if (CreateWindowFromNib(mNib, ctp ? CFSTR("TinctorUICTP") : CFSTR("TinctorUI"), &mDialogWindow) != noErr ||
        !mDialogWindow) {
        mDialogWindow = nullptr;
        return mStatus = kTinctorWindowErr;
    }
    // A new window: its Custom button, output-profile menu and paper-simulation control are as
    // the NIB has them.
    mCustomButtonMoved = false;
    mMediaMenuReduced = false;
    mPaperSimSwapped = false;
    setStandardButtonTitles();
    InitializeLineHandlers();
    installEventHandler();
    initializeStrings();
    // No change queued for an earlier window carries into this one.
    mPendingItem = nullptr;
    mPendingValue = 0;
    mBindingInProgress = false;
    return mStatus;
}

unsigned long UI_ExpertColor::createTinctorWindow()
{
    unsigned long status = initializeUI();
    // On failure the user hears a beep and nothing is bound.
    if (status != kTinctorNoErr) {
        SysBeep(1);
        return status;
    }
    // This call does nothing when initializeUI already installed the handler.
    installEventHandler();
    // The flag is set only while binding runs, and it is cleared whatever status the binding
    // answers.
    mBindingInProgress = true;
    status = InitializeUIFromPPD();
    mBindingInProgress = false;
    return status;
}

void UI_ExpertColor::destroyTinctorWindow()
{
    // An Update goes with the window.
    if (mPane) mPane->CancelUpdate();
    removeEventHandler();
    resetUI();
    if (mDialogWindow) DisposeWindow(mDialogWindow);
    mDialogWindow = nullptr;
    mValid = false;
    // The cached control bounds and the last click belong to the disposed window.
    mControlRects.reset();
    mLastControl = nullptr;
    mLastItem = nullptr;
}

int UI_ExpertColor::resetUI()
{
    delete mCustomRGBDialog;
    mCustomRGBDialog = nullptr;
    // Marked as moved, so InitializeDeviceLink leaves the button alone until initializeUI of a new
    // window clears the flag.
    mCustomButtonMoved = true;
    return 0;
}

OSStatus UI_ExpertColor::installEventHandler()
{
    if (!mHandlerUPP) mHandlerUPP = NewEventHandlerUPP(WindowEventHandler);
    // Same rule as the sheet: the UPP is made once, and the handler is installed once a window
    // exists and none is installed yet.
    if (mHandlerRef || !mDialogWindow) return noErr;
    OSStatus status = InstallWindowEventHandler(mDialogWindow, mHandlerUPP, std::size(kWindowEvents), kWindowEvents,
                                                this, &mHandlerRef);
    if (status != noErr) mHandlerRef = nullptr;
    return status;
}

void UI_ExpertColor::setStandardButtonTitles()
{
    const struct
    {
        ControlID id;
        CFStringRef key;
    } buttons[] = {{kDefaultsButtonID, CFSTR("Defaults")}, {kUpdateButtonID, CFSTR("Update")}};
    for (const auto& button : buttons) {
        ControlRef control = Find(button.id.signature, button.id.id);
        if (!control) continue;
        // Titles come from the "Dialogs" strings file, and each button is resized to its title.
        if (CFRef<CFStringRef> title{PDEBundle::GetLocalizedCFStringFromFile(button.key, CFSTR("Dialogs"))})
            SetControlTitleWithCFString(control, title.get());
        ControlUtils::SizeControl(control, mDialogWindow, true);
    }
    // The Update button is shown only for a server-backed list.
    Show(Find(kUpdateButtonID.signature, kUpdateButtonID.id), mServerMode);
    UI_TinctorDialogBase::setStandardButtonTitles();
}

void UI_ExpertColor::initializeStrings()
{
    const CFStringRef labels[] = {CFSTR("RGB"), CFSTR("CMYK"), CFSTR("SPOT"), CFSTR("BLACK")};
    // Static texts 501 to 504 get the localized RGB, CMYK, SPOT and BLACK in that order; for
    // example, 503 gets SPOT.
    for (int i = 0; i < 4; ++i)
        if (CFRef<CFStringRef> text{Localized(labels[i])}) SetStaticText(Find(kExpertSignature, 501 + i), text.get());
    if (ControlRef custom = Find(kCustomButtonID.signature, kCustomButtonID.id)) {
        if (CFRef<CFStringRef> title{Localized(CFSTR("CustomSetup"))}) SetControlTitleWithCFString(custom, title.get());
        ControlUtils::SizeControl(custom, mDialogWindow, true);
    }
    if (CFRef<CFStringRef> title{Localized(CFSTR("ExpertColor"))}; title && mDialogWindow)
        SetWindowTitleWithCFString(mDialogWindow, title.get());
}

ControlRef UI_ExpertColor::getTinctorUIControl(int k) const
{
    if (k < 1 || k > kLastExpertKeywordIndex) return nullptr;
    // In server mode, the server control 200+k is preferred, with expert 200+k as the fallback.
    // For example, k = 5 gives the server's 205 if the window has it, else the expert 205.
    ControlRef control = mServerMode ? Find(kServerSignature, 200 + k) : nullptr;
    return control ? control : Find(kExpertSignature, 200 + k);
}

ControlRef UI_ExpertColor::getTinctorUITitle(int k) const
{
    if (k < 1 || k > kLastExpertKeywordIndex) return nullptr;
    // In server mode the title is the server control itself (the same ID as the control), except
    // for pure black and black-overprint control. Those, and every title outside server mode, are
    // expert 100+k.
    if (mServerMode && k != kQvPureBlackIndex && k != kQvBlkOvpCtrlIndex)
        if (ControlRef own = Find(kServerSignature, 200 + k)) return own;
    return Find(kExpertSignature, 100 + k);
}

// ---- Binding --------------------------------------------------------------------------------------

unsigned long UI_ExpertColor::setExpertColorFeatures(ExpertColorFeatures* features)
{
    mFeatures = features;
    // A null feature set is stored but leaves the list and bindings untouched.
    if (!features) return kTinctorNoErr;
    InitializeDeviceLink();
    return setExpertColorItemsList(features->getExpertColorFeatures());
}

unsigned long UI_ExpertColor::setExpertColorItemsList(TinctorItemList* list)
{
    // Items of an earlier list are gone.
    mLastControl = nullptr;
    mLastItem = nullptr;
    mPendingItem = nullptr;
    mPPDItemsList = list;
    // A null list drops the rules and keeps the previous server mode.
    if (!list) {
        mRules.reset();
        return kTinctorNoErr;
    }
    mServerMode = IsServerList(list);
    // A list of neither kind is still stored, but it gets no rules and answers
    // kTinctorInvalidItemsListErr.
    if (!mServerMode && !dynamic_cast<TinctorPPDItemList*>(list)) {
        mRules.reset();
        return mStatus = kTinctorInvalidItemsListErr;
    }
    // Rules are built anew for each list, replacing the earlier list's rules.
    mRules = std::make_unique<ExpertColorRules>(list);
    InitializeSpecialOptions();
    return InitializeUIFromPPD();
}

void UI_ExpertColor::resetControls()
{
    for (int base : {200, 100}) {
        // Expert controls are walked while their IDs run on without a gap; the first missing ID
        // ends each walk. For example, with 201 to 218 present, 219 ends it.
        for (int id = base + 1;; ++id) {
            ControlRef control = Find(kExpertSignature, id);
            if (!control) break;
            HideControl(control);
            // A zero reference unbinds the control from any item.
            SetControlReference(control, 0);
        }
    }
    // Server controls 203 to 212 are visited one by one, so a gap among them does not stop the
    // walk.
    for (int id = 203; id <= 212; ++id) {
        if (ControlRef control = Find(kServerSignature, id)) {
            HideControl(control);
            SetControlReference(control, 0);
        }
    }
}

unsigned long UI_ExpertColor::InitializeUIFromPPD()
{
    if (!mPPDItemsList) return kTinctorInvalidItemsListErr;
    mHasItems = false;
    mMediaMenuReduced = false;
    resetControls();
    InitializeDeviceLink();
    // The Custom button as the PPD wants it until the RGB-source rule decides.
    Show(Find(kCustomButtonID.signature, kCustomButtonID.id), !mHideCustomSetup);
    int count = 0;
    // Every item is counted, including one whose keyword index has no control in this window.
    for (TinctorItem* item = mPPDItemsList->FirstItem(); item; item = TinctorItemList::NextItem(item), ++count) {
        const int k = item->getKeywordIndex();
        ControlRef control = getTinctorUIControl(k);
        if (ControlRef title = getTinctorUITitle(k)) {
            setTinctorControlFontInfo(title, 0, 11, 0);
            // The title is styled for a popup when its control is a popup button.
            setTinctorControlTitle(title, item, KindOf(control) == kControlKindPopupButton);
        }
        if (control) setTinctorControlData(control, item);
    }
    mHasItems = count >= 1;
    // A list without items answers kTinctorNotSupportedErr before the rules or layout run, and
    // mFeaturesSet keeps its old value.
    if (!mHasItems) return mStatus = kTinctorNotSupportedErr;
    // Without a window only bindings are made; rules, control setup and device links wait for one.
    if (mDialogWindow) {
        // Every value shown once the rules ran over them all, so that none undoes another's.
        mRules->Run();
        ShowRulesOutcome();
        for (TinctorItem* item = mPPDItemsList->FirstItem(); item; item = TinctorItemList::NextItem(item))
            if (ControlRef control = getTinctorUIControl(item->getKeywordIndex())) initializeUIControl(item, control);
        ShowDeviceLinks();
    }
    // Connector arrows are fitted to whatever the rules and bindings left visible.
    adjustHiddenControls();
    mFeaturesSet = mHasItems;
    return kTinctorNoErr;
}

void UI_ExpertColor::initializeUIControl(TinctorItem* item, ControlRef)
{
    // A null item is treated as index 0 and changes nothing. Each case fits the connector arrow of
    // its feature to its control.
    switch (item ? item->getKeywordIndex() : 0) {
    case kQvRGBOverrideIndex:
        adjustArrowWidth(201, 2);
        break;
    case kQvColorRendDictIndex:
        adjustArrowWidth(202, 3);
        break;
    case kQvSimulationIndex:
        if (!mServerMode) {
            // Outside server mode only; in server mode the simulation control keeps its layout.
            setControlRect(12, true);
            adjustArrowWidth(203, 12);
        }
        break;
    case kQvSimSpeedIndex:
        setControlRect(13, true);
        adjustArrowWidth(206, 13);
        ShowUIArrow(13);
        break;
    case kQvSpotColorsIndex:
        adjustArrowWidth(207, 16);
        break;
    case kQvPureBlackIndex:
        adjustArrowWidth(208, 19);
        break;
    case kQvBlkOverprintIndex:
    case kQvBlkOvpCtrlIndex:
        ShowUIArrow(18);
        ShowUIArrow(20);
        // Both black-overprint items share arrow 20, and each fits it to its own control 200+k.
        adjustArrowWidth(short(200 + item->getKeywordIndex()), 20);
        break;
    default:
        break;
    }
}

void UI_ExpertColor::adjustHiddenControls()
{
    // Only indices 1 to kQvPaperSimIndex take part in the arrow layout.
    for (int k = 1; k <= kQvPaperSimIndex; ++k) {
        ControlRef control = getTinctorUIControl(k);
        if (!control) continue;
        const bool visible = IsControlVisible(control);
        if (!mServerMode) {
            if (visible && k == kQvRGBSepIndex) {
                joinDialogArrows(23, 4, true, false);
                joinDialogArrows(22, 8, false, false);
                HideUIArrow(23);
                HideUIArrow(22);
            } else if (visible && k == kQvSimSpeedIndex) {
                ShowUIArrow(12);
            } else if (!visible && k == kQvSimSpeedIndex) {
                adjustArrowWidth(203, 13);
                joinDialogArrows(12, 13, true, true);
            } else if (!visible && k == kQvBlkOverprintIndex && !mRules->flags().blackOverprintSeen) {
                HideUIArrow(18);
                HideUIArrow(20);
            }
            continue;
        }
        // Server mode lays the RGB separation arrows out from scratch, since the server controls
        // differ in placement.
        if (k == kQvRGBSepIndex && visible) {
            ShowUIArrow(23);
            ShowUIArrow(22);
            for (short id : {23, 4, 8})
                setControlRect(id, false);
            for (short id : {4, 8, 23})
                ShowUIArrow(id);
        } else if (k == kQvRGBSepIndex) {
            for (short id : {22, 8, 9, 10, 23})
                HideUIArrow(id);
            joinDialogArrows(23, 4, true, false);
        } else if (k == kQvSimSpeedIndex && !ItemOfIndex(kQvSimSpeedIndex)) {
            Show(Find(kExpertSignature, 206), false);
            Show(Find(kExpertSignature, 106), false);
            adjustArrowWidth(203, 13);
            joinDialogArrows(12, 13, true, true);
        } else if (k == kQvBlkOverprintIndex) {
            for (short id : {18, 20})
                mRules->flags().blackOverprintSeen ? ShowUIArrow(id) : HideUIArrow(id);
        }
    }
}

// ---- Options of the PPD -----------------------------------------------------------------------------

void UI_ExpertColor::InitializeSpecialOptions()
{
    QalPPD* ppd = PPD();
    PPDXControls* controls = ppd ? ppd->GetControls() : nullptr;
    PPDXSpecialOption* hide = controls ? controls->FindSpecialOption("*QvHideClrCstm", true) : nullptr;
    const char* value = hide && hide->GetValue() ? static_cast<const char*>(*hide->GetValue()) : nullptr;
    // Only "True" or "true" hides the Custom button; any other value, or no option, shows it.
    mHideCustomSetup = value && (std::strcmp(value, "True") == 0 || std::strcmp(value, "true") == 0);
    Show(Find(kCustomButtonID.signature, kCustomButtonID.id), !mHideCustomSetup);
}

void UI_ExpertColor::initializePrintGrayAsBlack()
{
    for (int k : {kQvKOnlyGrayCMYKIndex, kQvKOnlyGrayRGBIndex}) {
        ControlRef control = getTinctorUIControl(k);
        // Shown only where the PPD has the feature and the window bound it; a device link in use
        // keeps the one of its stage hidden.
        const bool linked = k == kQvKOnlyGrayRGBIndex ? mRGBDeviceLink.has_value() : mCMYKDeviceLink.has_value();
        // For example, the RGB control stays hidden while mRGBDeviceLink holds a name, even where
        // the PPD has the feature and the control is bound.
        const bool visible = ModelPopup(gTinctorKeywords[k]) && control && ItemOf(control) && !linked;
        Show(control, visible);
        Show(getTinctorUITitle(k), visible);
    }
}

void UI_ExpertColor::InitializeCMYKRenderingStyle()
{
    ControlRef title = Find(kExpertSignature, 100 + kQvPaperSimIndex);
    ControlRef alternative = Find(kExpertSignature, kAlternatePaperSimID);
    PPDXPopupControl* paperSim = ModelPopup(gTinctorKeywords[kQvPaperSimIndex]);
    // Without the paper-simulation feature in the PPD, its title and control are disabled and
    // hidden.
    if (!paperSim) {
        for (ControlRef control : {title, Find(kExpertSignature, 200 + kQvPaperSimIndex)}) {
            Enable(control, false);
            Show(control, false);
        }
        return;
    }
    // Once swapped, the alternative control is the feature's for the window's life.
    if (mPaperSimSwapped) return;
    ControlRef own = getTinctorUIControl(kQvPaperSimIndex);
    MenuRef menu = KindOf(own) == kControlKindPopupButton ? GetControlPopupMenuHandle(own) : nullptr;
    // The swap needs all of these: the alternative control exists, "ABSOLUTE" is among the
    // feature's options, and the own control's menu has exactly two entries.
    if (alternative && paperSim->ItemPosition("ABSOLUTE") > 0 && menu && CountMenuItems(menu) == 2) {
        Enable(own, false);
        Show(own, false);
        // After the ID change, Find(kExpertSignature, 200+k) reaches the alternative control, so
        // getTinctorUIControl answers it wherever no server control is found.
        const ControlID retired{'bye1', 0}, taken{kExpertSignature, 200 + kQvPaperSimIndex};
        SetControlID(own, &retired);
        SetControlID(alternative, &taken);
        Enable(alternative, true);
        Show(alternative, true);
        mPaperSimSwapped = true;
        // Bound like the control it replaces, so that its choices reach the item.
        if (TinctorItem* item = ItemOf(own)) {
            setTinctorControlData(alternative, item);
            setTinctorControl(alternative, item, SInt32(item->getValue()), false);
        }
        return;
    }
    // Without a swap, the alternative control is disabled and hidden.
    Enable(alternative, false);
    Show(alternative, false);
}

void UI_ExpertColor::initializeMediaDefinedProfiles(bool reinit)
{
    ControlRef group = Find(kMediaProfileGroupID.signature, kMediaProfileGroupID.id);
    const MediaProfileChoice choice(PPD());
    TinctorItem* output = ItemOfIndex(kQvOutProfileIndex);
    // With no media-profile choice or no output-profile item, the group is hidden and nothing else
    // changes.
    if (!choice.offered() || !output) {
        Show(group, false);
        return;
    }
    const SInt32 media = choice.media(), serverDefault = choice.serverDefault();
    ControlRef popup = getTinctorUIControl(kQvOutProfileIndex);
    if (!mServerMode) {
        const SInt32 value = SInt32(output->getValue());
        // The PPD value decides the radio and popup. Values 1 and 2 select radios 1 and 2. Values
        // of 3 and above select radio 3, and the popup shows value − 2; for example, 5 gives radio
        // 3 and popup entry 3, enabled.
        if (group) SetControl32BitValue(group, value < 3 ? value : 3);
        if (popup) SetControl32BitValue(popup, value < 3 ? 1 : value - 2);
        Enable(popup, value >= 3);
    } else {
        // The group shows what the job sends: the choice the PPD's popup holds.
        if (reinit) choice.applyServer(output, choice.serverStart());
        mMediaChoice = choice.current();
        if (group) SetControl32BitValue(group, mMediaChoice);
        Enable(popup, mMediaChoice >= MediaProfileChoice::kOutputProfile);
        // The device links follow the profile that goes out.
        if (reinit && IsDeviceLinkEnabled()) CheckForDeviceLink(output);
    }
    Show(group, true);
    MenuRef menu = KindOf(popup) == kControlKindPopupButton ? GetControlPopupMenuHandle(popup) : nullptr;
    // The menu and titles are rearranged only on a non-reinit call, and once until
    // mMediaMenuReduced is cleared.
    if (!reinit && !mMediaMenuReduced && menu && group) {
        mMediaMenuReduced = true;
        // Outside server mode the first two entries leave the menu, matching the value − 2 mapping
        // above.
        if (!mServerMode) DeleteMenuItems(menu, 1, 2);
        Rect bounds{};
        GetControlBounds(group, &bounds);
        if (ControlRef label = Find(kExpertSignature, 100 + kQvOutProfileIndex))
            MoveControl(label, bounds.left, SInt16(bounds.top - kMediaTitleRise));
        const std::pair<SInt32, CFStringRef> texts[] = {{media, CFSTR("Use Media Defined Profile")},
                                                        {serverDefault, CFSTR("Use Server's Default")},
                                                        {3, CFSTR("Use Output Profile")}};
        for (const auto& [position, key] : texts) {
            ControlRef radio = nullptr;
            // A position the group has no radio for is skipped.
            if (GetIndexedSubControl(group, UInt32(position), &radio) != noErr) continue;
            if (CFRef<CFStringRef> text{Localized(key)}) SetControlTitleWithCFString(radio, text.get());
        }
        // The server's default can't be chosen in server mode.
        ControlRef serverDefaultRadio = nullptr;
        if (mServerMode && GetIndexedSubControl(group, UInt32(serverDefault), &serverDefaultRadio) == noErr)
            DisableControl(serverDefaultRadio);
    }
    mMediaProfilesReady = true;
}

// ---- Device links ---------------------------------------------------------------------------------

bool UI_ExpertColor::IsDeviceLinkEnabled() const
{
    return mFeatures && mFeatures->deviceLinks();
}

void UI_ExpertColor::InitializeDeviceLink()
{
    // Outside server mode, or without device links, the held links and the button stay as they
    // are.
    if (!mServerMode || !IsDeviceLinkEnabled()) return;
    // Links found for an earlier binding are dropped before the controls are rebound.
    mRGBDeviceLink.reset();
    mCMYKDeviceLink.reset();
    ControlRef custom = Find(kCustomButtonID.signature, kCustomButtonID.id);
    // The button moves down only once per window.
    if (mCustomButtonMoved || !custom) return;
    Rect bounds{};
    GetControlBounds(custom, &bounds);
    MoveControl(custom, bounds.left, SInt16(bounds.top + kCustomButtonDrop));
    mCustomButtonMoved = true;
}

void UI_ExpertColor::ShowFeature(int k, bool show)
{
    // The PPD's title goes with the feature also where the server's control carries its own.
    for (ControlRef control : {getTinctorUIControl(k), getTinctorUITitle(k), Find(kExpertSignature, 100 + k)})
        // Only a feature the window bound comes back.
        if (control && (!show || ItemOf(control))) Show(control, show);
}

void UI_ExpertColor::ShowDeviceLinkText(ControlRef text, const char* name)
{
    if (!text) return;
    CFRef<CFStringRef> format(Localized(CFSTR("DevLinkInUse")));
    // The name is converted with the application text encoding. A null name or a failed conversion
    // puts an empty name in.
    CFRef<CFStringRef> link(name ? CFStringCreateWithCString(kCFAllocatorDefault, name, GetApplicationTextEncoding())
                                 : nullptr);
    // The name goes in as text, never as a format.
    CFRef<CFMutableStringRef> shown(CFStringCreateMutableCopy(kCFAllocatorDefault, 0, format ? format.get() : CFSTR("%@")));
    // Every "%@" in the format is replaced with the name. For example, a format "Link %@" with
    // name "X" gives "Link X".
    CFStringFindAndReplace(shown.get(), CFSTR("%@"), link ? link.get() : CFSTR(""),
                           CFRangeMake(0, CFStringGetLength(shown.get())), 0);
    // For example, 300 units are cut to 255. If unit 254 is a high surrogate, the cut falls at
    // 254.
    if (CFIndex length = CFStringGetLength(shown.get()); length > kDeviceLinkTextLimit) {
        // Never half a surrogate pair.
        CFIndex cut = kDeviceLinkTextLimit;
        if (UniChar last = CFStringGetCharacterAtIndex(shown.get(), cut - 1); last >= 0xD800 && last <= 0xDBFF) --cut;
        CFStringDelete(shown.get(), CFRangeMake(cut, length - cut));
    }
    SetStaticText(text, shown.get());
    ShowControl(text);
}

bool UI_ExpertColor::CheckForDeviceLink(TinctorItem* item)
{
    ControlRef rgbText = Find(kRGBDeviceLinkTextID.signature, kRGBDeviceLinkTextID.id);
    ControlRef cmykText = Find(kCMYKDeviceLinkTextID.signature, kCMYKDeviceLinkTextID.id);
    for (ControlRef text : {rgbText, cmykText})
        SetStaticText(text, CFSTR(""));
    if (!IsDeviceLinkEnabled()) {
        Show(rgbText, false);
        Show(cmykText, false);
        return false;
    }
    // A null item only empties the texts; visibility stays as it was.
    if (!item) return false;
    TinctorItem* source = ItemOfIndex(kQvRGBOverrideIndex);
    TinctorItem* simulation = ItemOfIndex(kQvSimulationIndex);
    // A link ends at an output profile of the server's: none while the media's profile or the
    // server's default goes out.
    const SInt32 mediaChoice = MediaProfileChoice(PPD()).current();
    // Current choice 0 or kOutputProfile lets the output item take part; any other choice leaves
    // it null, and no link is found.
    TinctorItem* output = mediaChoice == 0 || mediaChoice == MediaProfileChoice::kOutputProfile
                              ? ItemOfIndex(kQvOutProfileIndex)
                              : nullptr;
    auto keep = [](std::optional<std::string>& held, const char* name) {
        held = name ? std::optional<std::string>(name) : std::nullopt;
    };
    const int k = item->getKeywordIndex();
    // Only the stage whose item changed is re-checked, and an output-profile change re-checks
    // both. For example, a new RGB source leaves mCMYKDeviceLink as last found.
    if (k == kQvSimulationIndex || k == kQvOutProfileIndex)
        keep(mCMYKDeviceLink,
             output ? mFeatures->CYMKSimulationDeviceLinkExists(simulation, output) : nullptr);
    if (k == kQvRGBOverrideIndex || k == kQvOutProfileIndex)
        keep(mRGBDeviceLink, output ? mFeatures->RGBSeparationDeviceLinkExists(source, output) : nullptr);

    ControlRef custom = Find(kCustomButtonID.signature, kCustomButtonID.id);
    if (!mRGBDeviceLink) {
        for (int feature : {kQvRGBSepIndex, kQvColorRendDictIndex})
            ShowFeature(feature, true);
        // Black-only gray left with the link comes back where the PPD has it.
        if (ModelPopup(gTinctorKeywords[kQvKOnlyGrayRGBIndex])) ShowFeature(kQvKOnlyGrayRGBIndex, true);
        // The Custom button only where the RGB-source rule shows it.
        Show(custom, source && EqualIgnoringCase(source->getValueKeyword(), "OTHER"));
        Show(rgbText, false);
        for (short id : {23, 23, 4, 8})
            setControlRect(id, false);
        HideUIArrow(24);
        for (short id : {23, 22, 8, 9, 10, 4, 2})
            ShowUIArrow(id);
    } else {
        ShowDeviceLinkText(rgbText, mRGBDeviceLink->c_str());
        for (int feature : {kQvRGBSepIndex, kQvColorRendDictIndex, kQvKOnlyGrayRGBIndex})
            ShowFeature(feature, false);
        Show(custom, false);
        for (short id : {22, 8, 9, 10})
            HideUIArrow(id);
        for (short id : {4, 23, 24})
            setControlRect(id, false);
        joinDialogArrows(23, 4, true, false);
        HideUIArrow(23);
        ShowUIArrow(4);
        ShowUIArrow(24);
        HideUIArrow(2);
    }
    if (!mCMYKDeviceLink) {
        ShowFeature(kQvSimSpeedIndex, true);
        ShowFeature(kQvPaperSimIndex, true);
        // Black-only gray left with the link comes back where the PPD has it.
        if (ModelPopup(gTinctorKeywords[kQvKOnlyGrayCMYKIndex])) ShowFeature(kQvKOnlyGrayCMYKIndex, true);
        Show(cmykText, false);
    } else {
        // The CMYK link name replaces the simulation speed, black-only gray and paper simulation
        // stages.
        ShowDeviceLinkText(cmykText, mCMYKDeviceLink->c_str());
        for (int feature : {kQvSimSpeedIndex, kQvKOnlyGrayCMYKIndex, kQvPaperSimIndex})
            ShowFeature(feature, false);
        setControlRect(12, false);
        setControlRect(13, false);
        joinDialogArrows(12, 13, true, true);
        ShowUIArrow(12);
        ShowUIArrow(13);
    }
    // The paper-simulation layout is checked again, since the link may have just shown or hidden
    // its feature.
    InitializeCMYKRenderingStyle();
    return mRGBDeviceLink || mCMYKDeviceLink;
}

// ---- Errors ---------------------------------------------------------------------------------------

int UI_ExpertColor::handleTinctorError(unsigned long code, CFStringRef detail)
{
    // Errors are shown against the parent window, with the detail passed through unchanged.
    return TinctorErrors::handleTinctorError(code, mParentWindow, detail);
}
