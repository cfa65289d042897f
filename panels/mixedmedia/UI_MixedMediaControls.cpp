/*
 * Binds the three popups of the pane to the feature list's page size, paper source and media type
 * items. MergeEmbedUI finds the NIB window's controls, keeps them and fills them once, and
 * ResetFeatures refills the same controls when the list changes. A choice takes two events:
 * HandleMixedMediaControl remembers the clicked popup and its item, and ProcessMixedMediaCommand
 * then writes the popup's value into that item. Until MergeEmbedUI has run on a valid list, clicks
 * are ignored.
 */
#include "UI_MixedMediaControls.h"

#include "MixedMediaItemList.h"

#include "ControlUtils.h"
#include "PDE/PDEBundle.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDUtils/UI_QalPPDUtils.h"

#include <CoreServices/TextCommon.h>
#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

// A boolean feature shows its false and true texts as items 1 and 2.
bool IsBoolean(MixedMediaItem* item)
{
    // A null control counts as not boolean.
    PPDXControl* control = item->getPPDXControl();
    return control && control->Type() == kBooleanControl;
}

// The item count of the menu filled from the item's control, 0 when it could not be filled.
int FillMenu(MixedMediaItem* item, MenuRef menu)
{
    resetMenu(menu);
    PPDXControl* control = item->getPPDXControl();
    if (!control) return 0;
    if (control->Type() == kPopupControl) {
        // One less than the setup call's answer becomes the item count, and an answer of 0 or
        // below gives 0.
        int answer = SetupMenuFromPPDControl(*static_cast<PPDXPopupControl*>(control), menu);
        return answer > 0 ? answer - 1 : 0;
    }
    int count = 0;
    // Other controls take one menu item per option text of the feature item, in its order. Any
    // text that can't be made or appended makes the whole fill answer 0.
    for (const char* text = item->getFirstItem(); text; text = item->getNextItem()) {
        CFRef<CFStringRef> title(CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding()));
        if (!title || AppendMenuItemTextWithCFString(menu, title.get(), 0, 0, nullptr) != noErr) return 0;
        ++count;
    }
    return count;
}

// The window's control with that id, or null.
ControlRef Find(WindowRef window, const ControlID& id)
{
    ControlRef control = nullptr;
    return GetControlByID(window, &id, &control) == noErr ? control : nullptr;
}

// The localized text of key from the panel's default table into the control; nothing when either
// is missing.
void SetLocalizedTitle(ControlRef control, CFStringRef key)
{
    if (!control) return;
    CFRef<CFStringRef> text(PDEBundle::GetLocalizedCFString(key));
    if (text) ControlUtils::SetControlTitle(control, text.get());
}

}  // namespace

UI_MixedMediaControls::UI_MixedMediaControls(MixedMediaPPDItemList* features)
    : mFeatures(features),
      mEmbedded(false),
      mPendingControl(nullptr),
      mPendingItem(nullptr),
      mSettingsText(nullptr),
      mDefineButton(nullptr),
      mPopups{},
      mLabels{}
{
}

void UI_MixedMediaControls::ShowSettingsText(bool hasRanges)
{
    SetLocalizedTitle(mSettingsText, hasRanges ? CFSTR("SETTINGS") : CFSTR("NON_SELECTED"));
}

void UI_MixedMediaControls::Fill(bool hasRanges)
{
    ShowSettingsText(hasRanges);
    // The order matches the popup numbers 101, 102 and 103, so slot i is popup and label
    // kMMPageSizePopup + i.
    MixedMediaItem* fixed[kFixedFeatures] = {mFeatures->PageSizeItem(), mFeatures->PaperSourceItem(),
                                             mFeatures->MediaTypeItem()};
    // The first missing popup ends the loop, leaving later slots unbound and unfilled.
    for (int i = 0; i < kFixedFeatures && mPopups[i]; ++i) {
        MixedMediaItem* item = fixed[i];
        PPDXControl* control = item->getPPDXControl();
        if (control && mLabels[i]) ControlUtils::SetControlTitle(mLabels[i], control->CFStringUserName());
        // Binding the popup to the item lets HandleMixedMediaControl find the item from a clicked
        // control.
        item->SetControl(mPopups[i]);
        MenuRef menu = GetControlPopupMenuHandle(mPopups[i]);
        int count = menu ? FillMenu(item, menu) : 0;
        if (count > 0) {
            SetControl32BitMaximum(mPopups[i], count);
            // A boolean's value 0 (false) shows as menu item 1 and value 1 as item 2; other values
            // are used as the menu index unchanged. Without a filled menu, maximum and value are
            // left as they were.
            SetControl32BitValue(mPopups[i], SInt32(item->getValue()) + (IsBoolean(item) ? 1 : 0));
        }
    }
}

OSStatus UI_MixedMediaControls::MergeEmbedUI(WindowRef window, ControlRef, Rect&, bool hasRanges)
{
    // With no list or an invalid one nothing is kept, mEmbedded stays false, and noErr is still
    // answered.
    if (!mFeatures || !mFeatures->isValid()) return noErr;
    SetLocalizedTitle(Find(window, kMMBoxID), CFSTR("MIXED_MEDIA"));
    SetLocalizedTitle(Find(window, kMMAllPagesBoxID), CFSTR("ALL_PAGES"));
    mDefineButton = Find(window, kMMDefineButtonID);
    SetLocalizedTitle(mDefineButton, CFSTR("DEFINE"));
    mSettingsText = Find(window, kMMSettingsTextID);
    for (int i = 0; i < kFixedFeatures; ++i) {
        // Popups use the 'Cntl' signature and labels 'Ttle', both with numbers 101 to 103.
        mPopups[i] = Find(window, {kMMPopupSignature, kMMPageSizePopup + i});
        mLabels[i] = Find(window, {kMMLabelSignature, kMMPageSizePopup + i});
    }
    Fill(hasRanges);
    // The list holds the three fixed features alone, so no further place gets one.
    for (SInt32 number = kMMFirstFreePopup; number <= kMMLastFreePopup; ++number) {
        if (ControlRef place = Find(window, {kMMPopupSignature, number})) {
            DisableControl(place);
            SetControlTitleWithCFString(place, CFSTR(""));
        }
    }
    mEmbedded = true;
    return noErr;
}

void UI_MixedMediaControls::ResetFeatures(MixedMediaPPDItemList* features, bool hasRanges)
{
    // The pending popup and item may belong to the previous list, so they are dropped before it is
    // replaced.
    mPendingControl = nullptr;
    mPendingItem = nullptr;
    mFeatures = features;
    // Before MergeEmbedUI there are no controls to fill, so the new list is only stored.
    if (mEmbedded && mFeatures && mFeatures->isValid()) Fill(hasRanges);
}

int UI_MixedMediaControls::HandleMixedMediaControl(ControlRef control)
{
    if (!mEmbedded || !mFeatures || !control) return 0;
    // Walked apart from getFirstFeature, whose position the summary keeps.
    MixedMediaItem* item = nullptr;
    for (LinkElement_Dual* element = mFeatures->First(); element && !item; element = element->Next())
        if (static_cast<MixedMediaItem*>(element)->Control() == control) item = static_cast<MixedMediaItem*>(element);
    // A control bound to no item leaves any earlier pending popup and item as they were.
    if (!item) return 0;
    mPendingControl = control;
    mPendingItem = item;
    return 1;
}

int UI_MixedMediaControls::ProcessMixedMediaCommand(UInt32)
{
    if (!mFeatures) return 0;
    int handled = 0;
    if (mPendingControl && mPendingItem) {
        // For a boolean the value is reversed from the menu: item 1 becomes false (0) and item 2
        // true (1).
        SInt32 value = GetControl32BitValue(mPendingControl);
        mPendingItem->setValue(static_cast<unsigned long>(IsBoolean(mPendingItem) ? value - 1 : value));
        Draw1Control(mPendingControl);
        handled = 1;
    }
    // The pending popup and item are cleared after every command, so a click is used by one
    // command at most.
    mPendingControl = nullptr;
    mPendingItem = nullptr;
    return handled;
}
