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
        int answer = SetupMenuFromPPDControl(*static_cast<PPDXPopupControl*>(control), menu);
        return answer > 0 ? answer - 1 : 0;
    }
    int count = 0;
    for (const char* text = item->getFirstItem(); text; text = item->getNextItem()) {
        CFRef<CFStringRef> title(CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding()));
        if (!title || AppendMenuItemTextWithCFString(menu, title.get(), 0, 0, nullptr) != noErr) return 0;
        ++count;
    }
    return count;
}

}  // namespace

void SetLocalizedTitle(WindowRef window, const ControlID& id, CFStringRef key)
{
    ControlRef control = nullptr;
    if (GetControlByID(window, &id, &control) != noErr || !control) return;
    CFRef<CFStringRef> text(PDEBundle::GetLocalizedCFString(key));
    if (text) ControlUtils::SetControlTitle(control, text.get());
}

UI_MixedMediaControls::UI_MixedMediaControls(MixedMediaPPDItemList* features)
    : mFeatures(features),
      mEmbedded(false),
      mPendingControl(nullptr),
      mPendingItem(nullptr)
{
}

bool UI_MixedMediaControls::FillPopup(WindowRef window, SInt32 number, MixedMediaItem* item)
{
    ControlID popupID = {kMMPopupSignature, number};
    ControlID labelID = {kMMLabelSignature, number};
    ControlRef popup = nullptr, label = nullptr;
    if (GetControlByID(window, &popupID, &popup) != noErr || !popup) return false;
    PPDXControl* control = item->getPPDXControl();
    if (control && GetControlByID(window, &labelID, &label) == noErr)
        ControlUtils::SetControlTitle(label, control->CFStringUserName());
    item->SetControl(popup);
    MenuRef menu = GetControlPopupMenuHandle(popup);
    int count = menu ? FillMenu(item, menu) : 0;
    if (count > 0) {
        SetControl32BitMaximum(popup, count);
        SetControl32BitValue(popup, SInt32(item->getValue()) + (IsBoolean(item) ? 1 : 0));
    }
    return true;
}

OSStatus UI_MixedMediaControls::MergeEmbedUI(WindowRef window, ControlRef, Rect&, bool hasRanges)
{
    if (!mFeatures || !mFeatures->isValid()) return noErr;
    SetLocalizedTitle(window, kMMBoxID, CFSTR("MIXED_MEDIA"));
    SetLocalizedTitle(window, kMMAllPagesBoxID, CFSTR("ALL_PAGES"));
    SetLocalizedTitle(window, kMMSettingsTextID, hasRanges ? CFSTR("SETTINGS") : CFSTR("NON_SELECTED"));
    SetLocalizedTitle(window, kMMDefineButtonID, CFSTR("DEFINE"));
    MixedMediaItem* fixed[] = {mFeatures->PageSizeItem(), mFeatures->PaperSourceItem(), mFeatures->MediaTypeItem()};
    for (SInt32 i = 0; i < 3; ++i)
        if (!FillPopup(window, kMMPageSizePopup + i, fixed[i])) break;
    // The list holds the three fixed features alone, so no further place gets one.
    for (SInt32 number = kMMFirstFreePopup; number <= kMMLastFreePopup; ++number) {
        ControlID id = {kMMPopupSignature, number};
        ControlRef place = nullptr;
        if (GetControlByID(window, &id, &place) != noErr || !place) continue;
        DisableControl(place);
        SetControlTitleWithCFString(place, CFSTR(""));
    }
    mEmbedded = true;
    return noErr;
}

int UI_MixedMediaControls::HandleMixedMediaControl(ControlRef control)
{
    if (!mEmbedded || !mFeatures || !control) return 0;
    // Walked apart from getFirstFeature, whose position the summary keeps.
    MixedMediaItem* item = nullptr;
    for (LinkElement_Dual* element = mFeatures->First(); element && !item; element = element->Next())
        if (static_cast<MixedMediaItem*>(element)->Control() == control) item = static_cast<MixedMediaItem*>(element);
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
        SInt32 value = GetControl32BitValue(mPendingControl);
        mPendingItem->setValue(static_cast<unsigned long>(IsBoolean(mPendingItem) ? value - 1 : value));
        Draw1Control(mPendingControl);
        handled = 1;
    }
    mPendingControl = nullptr;
    mPendingItem = nullptr;
    return handled;
}
