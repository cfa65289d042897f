// The Expert Color window's option rules (what a feature's choice enables, restricts or resets,
// and which stage of the diagram is on the path in use) and its commands. The rules also run with
// the window closed: then only the items and the PPD model change. Options are looked up with
// case ignored (FindOption), since servers spell them as they like.
#include "UI_ExpertColor.h"

#include "ExpertColorFeatures.h"
#include "MediaProfileChoice.h"
#include "OptionSpellings.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"
#include "UI_CustomRGBDialog.h"
#include "UI_Panel.h"
#include "UI_TinctorControls.h"

#include "ControlUtils.h"
#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDUtils/UI_QalPPDUtils.h"

namespace {

// HandleBlackOverprint hands its outcome to the pane's separations only when the PPD model has
// this boolean.
constexpr char kSeparationsKeyword[] = "*QvSeparations";

// Draws into the window's port while it lives; the port in force before comes back after.
class WindowPortScope
{
public:
    // The port in force is saved before any switch, so it comes back even when the window is null.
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

// Only popup buttons yield a menu; a null control or any other kind gives null, so the menu
// helpers below do nothing for checkboxes or radio groups.
MenuRef MenuOf(ControlRef control)
{
    ControlKind kind{};
    return control && GetControlKind(control, &kind) == noErr && kind.kind == kControlKindPopupButton
               ? GetControlPopupMenuHandle(control)
               : nullptr;
}

} // namespace

// Fills keyword with the keyword of the item's current option; false for a null item or when
// getIndKeyword returns 0 or less.
bool UI_ExpertColor::ValueKeyword(TinctorItem* item, char* keyword)
{
    return item && getIndKeyword(item, keyword, int(item->getValue())) > 0;
}

bool UI_ExpertColor::IsSpecial(const char* keyword, SpecialKeyword which) const
{
    // An empty special keyword never matches, so a PPD without it takes no branch that depends on
    // it.
    return mSpecialKeywords[which][0] != '\0' && EqualIgnoringCase(keyword, mSpecialKeywords[which]);
}

UI_ExpertColor::PathFlags UI_ExpertColor::pathFlags() const
{
    // The members go in PathFlags' field order; adding or moving a field there means moving it
    // here too.
    return {mSpotColorsOn,      mPureBlackOn,    mBlackOverprintOn, mBlackOverprintForced,    mRGBSimulationPath,
            mRGBOutputPath,     mRGBSourceNone,  mCMYKSimulationBypassed, mBlackOverprintSeen};
}

void UI_ExpertColor::SetPaneSeparationsEnabled(bool enabled)
{
    if (mUITinctorPane) mUITinctorPane->EnableSeparations(enabled);
}

// ---- Rules --------------------------------------------------------------------------------------

void UI_ExpertColor::updateUIControl(TinctorItem* item, ControlRef control, int value)
{
    // Each feature goes to the handler that applies its rules; features without one only get the
    // device-link check. The control and value reach only the two radio-group handlers. With no
    // window, as in ApplyRules, the port is not switched.
    if (!item) return;
    WindowPortScope port(mDialogWindow);
    const int k = item->getKeywordIndex();
    switch (k) {
    case kQvRGBOverrideIndex:
        RGBSourceHandler(item);
        break;
    case kQvSimulationIndex:
        HandleCMYKSimulationProfile(item);
        break;
    case kQvRGBSepIndex:
        HandleRGBSeperation(item, control, value);
        break;
    case kQvSimSpeedIndex:
        HandleCYMKSimSpeed(item);
        break;
    case kQvSpotColorsIndex:
        HandleSpotColor(item);
        break;
    case kQvPureBlackIndex:
        PureBlacksHandler(item);
        break;
    case kQvBlkOvpStyleIndex:
        HandleBlackOverprintStyle(item, control, value);
        break;
    case kQvBlkOverprintIndex:
    case kQvBlkOvpCtrlIndex:
        HandleBlackOverprint(item, k);
        break;
    default:
        break;
    }
    if ((k == kQvRGBOverrideIndex || k == kQvSimulationIndex || k == kQvOutProfileIndex) && mServerMode &&
        IsDeviceLinkEnabled())
        CheckForDeviceLink(item);
}

void UI_ExpertColor::RunRules()
{
    // Each item once, in list order, with its current value; a handler may change later items, so
    // the list order decides the outcome.
    for (TinctorItem* item = mPPDItemsList ? mPPDItemsList->FirstItem() : nullptr; item;
         item = TinctorItemList::NextItem(item))
        updateUIControl(item, getTinctorUIControl(item->getKeywordIndex()), int(item->getValue()));
}

void UI_ExpertColor::ApplyRules(TinctorItemList* list)
{
    // A window object that never makes its window.
    UI_ExpertColor rules(nullptr, nullptr);
    if (rules.setExpertColorItemsList(list) == kTinctorNoErr) rules.RunRules();
}

void UI_ExpertColor::RGBSourceHandler(TinctorItem* item)
{
    // The source value is stored before the keyword is read. A value with no readable keyword
    // leaves mRGBSourceNone as it was, hides the custom button and resets the custom items.
    mRGBSourceValue = SInt16(item->getValue());
    ControlRef custom = Find(kCustomButtonID.signature, kCustomButtonID.id);
    char keyword[TinctorItem::kTextSize];
    if (ValueKeyword(item, keyword)) {
        mRGBSourceNone = false;
        // "OTHER" shows and enables the custom button and enables the custom items; every other
        // keyword hides the button and resets those items to defaults.
        if (EqualIgnoringCase(keyword, "OTHER")) {
            if (custom) {
                ShowControl(custom);
                EnableControl(custom);
            }
            enableRGBCustomSettings(true);
            Redraw({5, 6, 7, 101, 102});
            return;
        }
        if (EqualIgnoringCase(keyword, "NONE")) mRGBSourceNone = true;
    }
    if (custom) HideControl(custom);
    enableRGBCustomSettings(false);
    Redraw({5, 6, 7, 101, 102});
}

void UI_ExpertColor::HandleCMYKSimulationProfile(TinctorItem* item)
{
    const unsigned long value = item->getValue();
    // FindOption gives 0 when no option matches, so value != 0 keeps an unset value from matching
    // an option the server lacks.
    const unsigned long matchCopy = FindOption(item, "MATCHCOPY"), none = FindOption(item, "NONE");
    // On entering the bypass, server mode disables the speed control; outside it the speed is
    // reset to default with restriction. Leaving the bypass undoes this once, since the flag is
    // cleared.
    if (value != 0 && (value == matchCopy || value == none)) {
        mCMYKSimulationBypassed = true;
        if (mServerMode)
            DisableUIControl(kQvSimSpeedIndex);
        else
            setUIControlToDefault(kQvSimSpeedIndex, true);
    } else if (mCMYKSimulationBypassed) {
        mCMYKSimulationBypassed = false;
        if (mServerMode)
            EnableUIControl(kQvSimSpeedIndex);
        else
            setUIControlToDefault(kQvSimSpeedIndex, false);
    } else if (mServerMode && ServerDeviceName() == "Pelta") {
        EnableUIControl(kQvPaperSimIndex);
    }
}

void UI_ExpertColor::HandleRGBSeperation(TinctorItem* item, ControlRef control, int value)
{
    char keyword[TinctorItem::kTextSize];
    // have comes from the value before a server radio group may change it.
    const bool have = ValueKeyword(item, keyword);
    if (mServerMode) {
        setBidiRGBSimulation(item, control, value);
        // The group may have changed the item.
        ValueKeyword(item, keyword);
    } else if (have) {
        // Example: the simulation keyword gives simulation on, output off; a keyword matching
        // neither special keyword turns both paths on.
        mRGBSimulationPath = !IsSpecial(keyword, kRGBSepOutput);
        mRGBOutputPath = !IsSpecial(keyword, kRGBSepSimulation);
    }
    // The gray rule applies only when the PPD model has the gray-as-black popup. The simulation
    // path disables it; outside server mode it is also reset to default unless already OFF. Any
    // other keyword enables it.
    if (have && ModelPopup(gTinctorKeywords[kQvKOnlyGrayRGBIndex])) {
        if (IsSpecial(keyword, kRGBSepSimulation)) {
            TinctorItem* gray = ItemOfIndex(kQvKOnlyGrayRGBIndex);
            char grayKeyword[TinctorItem::kTextSize];
            if (!mServerMode && gray && !(ValueKeyword(gray, grayKeyword) && EqualIgnoringCase(grayKeyword, "OFF")))
                setUIControlToDefault(kQvKOnlyGrayRGBIndex, false);
            DisableUIControl(kQvKOnlyGrayRGBIndex);
        } else {
            EnableUIControl(kQvKOnlyGrayRGBIndex);
        }
    }
    Redraw({8, 9, 10, 1, 2, 3, 4, 22, 23});
}

void UI_ExpertColor::setBidiRGBSimulation(TinctorItem* item, ControlRef group, int value)
{
    // The group is synced first so the keyword read next is the one the user or caller chose.
    // Keywords matching neither special keyword change nothing here.
    SyncRadioGroup(item, group, value);
    char keyword[TinctorItem::kTextSize];
    if (!ValueKeyword(item, keyword)) return;
    if (IsSpecial(keyword, kRGBSepSimulation)) {
        mRGBSimulationPath = true;
        mRGBOutputPath = false;
        // Turning gray off or on here is unrestricted and comes before its enabled state changes.
        setUIControlOnOff(kQvKOnlyGrayRGBIndex, false, false);
        DisableUIControl(kQvKOnlyGrayRGBIndex);
    } else if (IsSpecial(keyword, kRGBSepOutput)) {
        mRGBSimulationPath = false;
        mRGBOutputPath = true;
        setUIControlOnOff(kQvKOnlyGrayRGBIndex, true, false);
        EnableUIControl(kQvKOnlyGrayRGBIndex);
    }
}

void UI_ExpertColor::HandleCYMKSimSpeed(TinctorItem* item)
{
    char keyword[TinctorItem::kTextSize];
    if (ValueKeyword(item, keyword)) {
        // Quick and source-GCR speeds turn paper simulation off and disable it; other speeds
        // enable it and rebuild the rendering style. With no readable keyword only the arrows are
        // redrawn.
        if (IsSpecial(keyword, kCMYKSimSpeedQuick) || IsSpecial(keyword, kCMYKSimSpeedSourceGCR)) {
            DisableUIControl(kQvPaperSimIndex);
            setUIControlOnOff(kQvPaperSimIndex, false, false);
        } else {
            EnableUIControl(kQvPaperSimIndex);
            InitializeCMYKRenderingStyle();
        }
    }
    Redraw({11, 12, 13});
}

void UI_ExpertColor::HandleSpotColor(TinctorItem* item)
{
    char keyword[TinctorItem::kTextSize];
    // A value with no readable keyword keeps the previous spot-color state.
    if (ValueKeyword(item, keyword)) mSpotColorsOn = checkForBooleanValue(keyword, true);
    if (ControlRef arrow = Arrow(15); arrow && mControlRects) {
        Rect bounds{};
        // The old arrow is erased because its bounds may shrink. Example: recorded top 100, bottom
        // 140 becomes top 125 with spot colors on; a rectangle 15 or fewer pixels high is kept.
        EraseRect(GetControlBounds(arrow, &bounds));
        // Off: the elbow around the spot stage; on: a straight arrow along its bottom.
        Rect recorded = (*mControlRects)[15];
        if (mSpotColorsOn && recorded.bottom - recorded.top > 15) recorded.top = SInt16(recorded.bottom - 15);
        SetControlBounds(arrow, &recorded);
    }
    // The pane's separations follow spot colors.
    SetPaneSeparationsEnabled(mSpotColorsOn);
    Redraw({15, 16});
}

void UI_ExpertColor::PureBlacksHandler(TinctorItem* item)
{
    // Set on every call, whatever the pure-black value is.
    mPureBlackOn = true;
    char keyword[TinctorItem::kTextSize];
    const bool have = ValueKeyword(item, keyword);
    bool force =
        have && (EqualIgnoringCase(keyword, "BLACKRICHON") || EqualIgnoringCase(keyword, "BLACKNORMAL"));
    // Separations force black overprint off whatever the pure-black setting is.
    if (SeparationsOn()) {
        force = true;
        mBlackOverprintOn = false;
    }
    PPDXPopupControl* control = ModelPopup(gTinctorKeywords[kQvBlkOvpCtrlIndex]);
    if (force) {
        if (control) {
            // The PPD model's own popup is set to OFF through a wrapper item, then the window's
            // item and menu are limited to OFF; a model without an OFF option is left as it is.
            TinctorPPDItem own(control);
            if (unsigned long off = FindOption(&own, "OFF")) own.setValue(off);
        }
        enableOffValue(kQvBlkOvpCtrlIndex);
        mBlackOverprintOn = false;
        mBlackOverprintForced = true;
    } else if (mBlackOverprintForced) {
        // A zero model value counts as no keyword and so leads to a reset.
        const char* current = control && control->GetValue() ? control->ItemKeyword(control->GetValue()) : nullptr;
        if (!current || (!EqualIgnoringCase(current, "QvBlkOvpCtrlDEF") && !EqualIgnoringCase(current, "OFF")))
            setUIControlToDefault(kQvBlkOvpCtrlIndex, false);
        enableAllItems(kQvBlkOvpCtrlIndex);
        mBlackOverprintOn = false;
        mBlackOverprintForced = false;
    }
    Redraw({17, 18, 19, 20, 21});
}

void UI_ExpertColor::HandleBlackOverprint(TinctorItem* item, int k)
{
    char keyword[TinctorItem::kTextSize];
    const bool have = ValueKeyword(item, keyword);
    // Black Overprint On keeps its style whatever the control is set to (pure black forces it
    // off); the control's own default overprints as the printer does.
    if (have)
        mBlackOverprintOn = k == kQvBlkOverprintIndex
                                ? checkForBooleanValue(keyword, true)
                                : !checkForBooleanValue(keyword, false) || BlackOverprintOn();
    // Set whether or not a keyword was read.
    mBlackOverprintSeen = true;
    if (mBlackOverprintOn)
        EnableUIControl(kQvBlkOvpStyleIndex);
    else
        DisableUIControl(kQvBlkOvpStyleIndex);
    // Separations are enabled when the control sits at its default keyword or passes the boolean
    // check; an unreadable value disables them.
    if (ModelBoolean(kSeparationsKeyword))
        SetPaneSeparationsEnabled(have && (EqualIgnoringCase(keyword, "QvBlkOvpCtrlDEF") ||
                                           checkForBooleanValue(keyword, false)));
    Redraw({18, 20});
}

bool UI_ExpertColor::BlackOverprintOn() const
{
    char keyword[TinctorItem::kTextSize];
    // False when the black-overprint item is missing or its value has no keyword.
    return ValueKeyword(ItemOfIndex(kQvBlkOverprintIndex), keyword) && checkForBooleanValue(keyword, true);
}

void UI_ExpertColor::HandleBlackOverprintStyle(TinctorItem* item, ControlRef group, int value)
{
    // Outside server mode the style needs no rule here.
    if (mServerMode) SyncRadioGroup(item, group, value);
}

void UI_ExpertColor::SyncRadioGroup(TinctorItem* item, ControlRef group, int value)
{
    // Values shown are option numbers; the group's buttons carry the option they stand for. A
    // value given (a restore, Defaults, a binding) moves the group; none takes the user's pick.
    if (value != 0) {
        // Example: value 4 sets the item to 4 and selects the button whose reference is 4; with no
        // such button the group shows no choice.
        item->setValue(static_cast<unsigned long>(value));
        UInt32 count = 0;
        if (group && CountSubControls(group, &count) == noErr) {
            SInt32 selected = 0;
            for (UInt32 i = 1; i <= count && !selected; ++i) {
                ControlRef radio = nullptr;
                if (GetIndexedSubControl(group, i, &radio) == noErr &&
                    GetControlReference(radio) == SRefCon(value))
                    selected = i;
            }
            SetControl32BitValue(group, selected);
        }
    } else if (SInt32 selected = group ? GetControl32BitValue(group) : 0) {
        ControlRef radio = nullptr;
        if (GetIndexedSubControl(group, UInt32(selected), &radio) == noErr && GetControlReference(radio))
            item->setValue(static_cast<unsigned long>(GetControlReference(radio)));
    }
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

// Fills the group's first two buttons from the keywords; each button's reference gets the option
// position, 0 hiding it. Returns the 1-based button matching the item's value, or 0.
int UI_ExpertColor::SetupRadioGroup(TinctorItem* item, ControlRef group, int titleId, const char* first,
                                    const char* second)
{
    if (ControlRef title = Find(kExpertSignature, titleId)) setTinctorControlTitle(title, item, false);
    const unsigned long value = item->getValue();
    int selected = 0;
    const char* keywords[] = {first, second};
    for (UInt16 i = 1; i <= 2; ++i) {
        ControlRef radio = nullptr;
        if (GetIndexedSubControl(group, i, &radio) != noErr) continue;
        char name[TinctorItem::kTextSize] = {};
        const char* keyword = keywords[i - 1];
        // A null or empty special keyword, as for a PPD without it, hides its button.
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
    // Compares against the special keywords InitializeSpecialKeywords read from the PPD.
    SetupRadioGroup(item, group, 100 + kQvRGBSepIndex, mSpecialKeywords[kRGBSepSimulation],
                    mSpecialKeywords[kRGBSepOutput]);
    // Only the first item seen during a binding is recorded, so Cancel can return it to its
    // earlier value.
    if (mBindingInProgress && !mPendingItem) {
        mPendingItem = item;
        mPendingValue = SInt32(item->getValue());
    }
}

void UI_ExpertColor::InitializeBidiBlackOverprint(TinctorItem* item, ControlRef group)
{
    SetupRadioGroup(item, group, 100 + kQvBlkOvpStyleIndex, mSpecialKeywords[kBlackOverprintStyleText],
                    mSpecialKeywords[kBlackOverprintStyleTextGraphics]);
}

// ---- Primitives ---------------------------------------------------------------------------------------

void UI_ExpertColor::setUIControlToValue(TinctorItem* item, long value, bool restrict)
{
    if (!item) return;
    // The item is set before its control, so both show the same value; restrict goes on to
    // setTinctorControl.
    item->setValue(static_cast<unsigned long>(value));
    setTinctorControl(getTinctorUIControl(item->getKeywordIndex()), item, SInt32(value), restrict);
}

void UI_ExpertColor::setUIControlToDefaultValue(TinctorItem* item, bool restrict)
{
    if (!item) return;
    // setDefaultValue returns the value it set, and the control gets exactly that.
    const unsigned long value = item->setDefaultValue();
    setTinctorControl(getTinctorUIControl(item->getKeywordIndex()), item, SInt32(value), restrict);
}

void UI_ExpertColor::setUIControlToDefault(short k, bool restrict)
{
    TinctorItem* item = ItemOfIndex(k);
    QalAssert(item == nullptr, "setUIControlToDefault: no item", __FILE__, __LINE__);
    // A missing item is passed on, and setUIControlToDefaultValue returns at once for it.
    setUIControlToDefaultValue(item, restrict);
}

void UI_ExpertColor::setUIControlOnOff(short k, bool on, bool restrict)
{
    TinctorItem* item = ItemOfIndex(k);
    QalAssert(item == nullptr, "setUIControlOnOff: no item", __FILE__, __LINE__);
    if (!item) return;
    // ON or OFF is tried first, then True or False; when neither is found the item stays as it is.
    unsigned long value = FindOption(item, on ? "ON" : "OFF");
    if (value == 0) value = FindOption(item, on ? "True" : "False");
    if (value > 0) setUIControlToValue(item, long(value), restrict);
}

void UI_ExpertColor::EnableUIControl(short k)
{
    // A feature with no item is disabled instead of enabled.
    TinctorItem* item = ItemOfIndex(k);
    if (!item) {
        DisableUIControl(k);
        return;
    }
    for (ControlRef control : {getTinctorUIControl(k), getTinctorUITitle(k)})
        if (control) EnableControl(control);
    item->enableItem();
}

void UI_ExpertColor::DisableUIControl(short k)
{
    // The controls are disabled even when the feature has no item.
    for (ControlRef control : {getTinctorUIControl(k), getTinctorUITitle(k)})
        if (control) DisableControl(control);
    if (TinctorItem* item = ItemOfIndex(k)) item->disableItem();
}

void UI_ExpertColor::enableOffValue(short k)
{
    TinctorItem* item = ItemOfIndex(k);
    if (!item) return;
    // Without an OFF option nothing changes, mChanged included. Otherwise the item goes to OFF and
    // its menu allows only OFF.
    const unsigned long off = FindOption(item, "OFF");
    if (off == 0) return;
    mChanged = 1;
    setUIControlToValue(item, long(off), false);
    if (MenuRef menu = MenuOf(getTinctorUIControl(k))) EnableOnly1MenuItem(menu, MenuItemIndex(off));
}

void UI_ExpertColor::enableDefaultandOnValue(short k)
{
    TinctorItem* item = ItemOfIndex(k);
    if (!item) return;
    const unsigned long defaultValue = item->getDefaultValue(), on = FindOption(item, "ON");
    // The "ON" shown in server mode, spelled as the item spells it, is the item's value too.
    if (mServerMode && on > 0) setUIControlToValue(item, long(on), false);
    MenuRef menu = MenuOf(getTinctorUIControl(k));
    if (!menu) return;
    // Example: outside server mode, default 1 and ON 2 leave only menu items 1 and 2 enabled; in
    // server mode only ON is enabled.
    DisableAllMenuItems(menu);
    if (!mServerMode && defaultValue > 0) EnableMenuItem(menu, MenuItemIndex(defaultValue));
    if (on > 0) EnableMenuItem(menu, MenuItemIndex(on));
}

void UI_ExpertColor::enableAllItems(short k)
{
    if (!ItemOfIndex(k)) return;
    if (MenuRef menu = MenuOf(getTinctorUIControl(k))) EnableAllMenuItems(menu);
}

int UI_ExpertColor::enableRGBCustomSettings(bool on)
{
    // Turning on only enables the items; turning off also resets each one to its default. Missing
    // items are skipped. The result is always 1.
    for (int k : {kQvRGBOtherGammaIndex, kQvRGBOtherWtPtIndex, kQvRGBOtherPhosIndex}) {
        TinctorItem* item = ItemOfIndex(k);
        if (!item) continue;
        if (on) {
            item->enableItem();
        } else {
            item->disableItem();
            setUIControlToValue(item, long(item->getDefaultValue()), false);
        }
    }
    return 1;
}

void UI_ExpertColor::initalizeSpecialConstraints()
{
    // Only with separations on: black overprint off, its control reset with restriction, and spot
    // colors limited to default and ON. The overprint arrows are redrawn in either case.
    if (SeparationsOn()) {
        mBlackOverprintOn = false;
        setUIControlToDefault(kQvBlkOvpCtrlIndex, true);
        enableDefaultandOnValue(kQvSpotColorsIndex);
    }
    Redraw({18, 20});
}

// ---- Defaults, snapshot, OK and Cancel -----------------------------------------------------------------

void UI_ExpertColor::setExpertColorDefaults()
{
    if (!mPPDItemsList) return;
    mPPDItemsList->setToDefaults();
    if (mCustomRGBDialog) mCustomRGBDialog->restoreDefaults();
    syncFeatureSettingsToUI();
    initializeMediaDefinedProfiles(true);
}

bool UI_ExpertColor::syncFeatureSettingsToUI()
{
    // Returns false without an item list. No rules run: each control is just set again to its
    // item's current value.
    if (!mPPDItemsList) return false;
    for (TinctorItem* item = mPPDItemsList->FirstItem(); item; item = TinctorItemList::NextItem(item))
        setUIControlToValue(item, long(item->getValue()), false);
    return true;
}

int UI_ExpertColor::revertUserSettings()
{
    if (mPPDItemsList) mPPDItemsList->restoreSettings();
    return 1;
}

void UI_ExpertColor::restoreSettings()
{
    // Item values return to what show saved, then the custom RGB sheet's, then the controls are
    // set from them.
    revertUserSettings();
    if (mCustomRGBDialog) mCustomRGBDialog->revertUserSettings();
    syncFeatureSettingsToUI();
}

void UI_ExpertColor::TakeCancelSnapshot()
{
    // Records what restoreSettings does not bring back: enabled states, the model's output-profile
    // and overprint-control values, and the media choice; a popup absent from the model stays
    // empty and is skipped on restore.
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
    // Cleared after use, so no item pointers are held once the window closes.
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
    // binding value goes back last, over anything restored before it.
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
    // Settings are saved and the snapshot taken before the window is made; if creation fails the
    // window stays closed.
    if (!mFeaturesSet || !mPPDItemsList) return;
    mPPDItemsList->saveSettings();
    TakeCancelSnapshot();
    if (createTinctorWindow() != kTinctorNoErr) return;
    setStandardButtonTitles();
    initializeMediaDefinedProfiles(false);
    initializePrintGrayAsBlack();
    InitializeCMYKRenderingStyle();
    // The special constraints come after the rendering style and before the window appears.
    initalizeSpecialConstraints();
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
    // Made once and kept; a sheet that failed to initialize makes every call return false.
    if (!mCustomRGBDialog) mCustomRGBDialog = new UI_CustomRGBDialog(mNib, this, mDialogWindow);
    if (!mCustomRGBDialog->isInitialized()) return false;
    mCustomRGBDialog->show();
    // The window's own gamma and white-point controls show what the sheet left.
    RefreshCustomRGBControls();
    // Only a result of 1 marks the window changed; the gamma and white-point controls are
    // refreshed either way.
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
    // unlocks it; any other value returns before mChanged is set.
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
            if (shown > 0) output->setValue(static_cast<unsigned long>(shown));
        } else if (shown > 0) {
            // Outside server mode popup item 3 becomes option 5, undoing the offset of the two
            // media options.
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
    // Ignored outside server mode and while a run is already going.
    if (!mServerMode || Updating()) return;
    // Through the pane's run; the window hears of its end in FinishUpdate.
    if (mPane) {
        // A nonzero error from StartUpdate ends the run at once; otherwise the pane calls
        // FinishUpdate later.
        if (unsigned long error = mPane->StartUpdate()) FinishUpdate(error);
        return;
    }
    FinishUpdate(RefreshServerList());
}

void UI_ExpertColor::FinishUpdate(unsigned long error)
{
    if (error != kTinctorNoErr) {
        // On error the window keeps its current controls.
        handleTinctorError(error);
        return;
    }
    if (!mDialogWindow) return;
    // The refreshed options bound again, then every feature to its default.
    InitializeSpecialKeywords();
    InitializeUIFromPPD();
    initializeMediaDefinedProfiles(false);
    initializePrintGrayAsBlack();
    InitializeCMYKRenderingStyle();
    initalizeSpecialConstraints();
    onRevert();
}

bool UI_ExpertColor::RefusesClick(ControlRef control) const
{
    if (!Updating()) return false;
    ControlID id{};
    // During an Update only the control with id 'canc', 0 passes; a control whose id can't be read
    // is refused.
    return !(control && GetControlID(control, &id) == noErr && id.signature == 'canc' && id.id == 0);
}

OSStatus UI_ExpertColor::ProcessCommand(const HICommand& command)
{
    // While an Update runs only Cancel is taken.
    if (Updating() && command.commandID != kHICommandCancel) {
        // noErr marks the command handled, so the standard handler skips it too.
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
        // Passing 0 makes SyncRadioGroup take the option from the group's selection.
        setPPDFromControl(mLastControl, mLastItem, 0);
        return noErr;
    case kPaperSimulationCommand:
    case 'bid1':
    case 'bid2':
    case 'bid3':
    case 'bid4':
        QalAssert(mLastControl == nullptr, "WindowEventHandler: no control clicked", __FILE__, __LINE__);
        // These use the clicked control's current value; with no recorded click nothing is set.
        if (mLastControl) setPPDFromControl(mLastControl, mLastItem, GetControl32BitValue(mLastControl));
        return noErr;
    default:
        break;
    }
    // Other menu commands set the last clicked feature from the chosen index, and standard
    // handling still goes on.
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
    // The user data is this window object; the click recorded here is what a later command acts
    // on.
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
        // Passing the click on lets the system track it and send the control's command.
        return eventNotHandledErr;
    }
    if (eventClass != kEventClassCommand || kind != kEventCommandProcess) return eventNotHandledErr;
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command) !=
        noErr)
        return eventNotHandledErr;
    return self->ProcessCommand(command);
}
