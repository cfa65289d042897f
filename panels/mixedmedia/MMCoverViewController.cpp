/*
 * Runs the cover media sheet, which edits a front cover and a back cover together. OpenUI makes
 * any missing cover, records both covers' values, builds one popup pane per side, and stacks the
 * back pane and the buttons below the front pane. Control hits switch each side's checkbox and
 * popups, and keep the two sides' popups matched while the same-settings box is on. A popup choice
 * is written into its cover at once and then checked against the PPD through the controller. Store
 * writes the checked sides and adds new covers to the controller, and cancel puts back the
 * recorded values.
 */
#include "MMCoverViewController.h"

#include "MMCoverModel.h"
#include "MMEvents.h"
#include "MMMainEntryController.h"
#include "MMMainViewController.h"

#include <algorithm>
#include <iterator>

namespace {

// Only control hits and command events reach the handler.
const EventTypeSpec kSheetEvents[] = {
    {kEventClassControl, kEventControlHit},
    {kEventClassCommand, kEventCommandProcess},
};

// The index of the popup among popups, -1 when it is not one of them.
int IndexOf(const std::vector<ControlRef>& popups, ControlRef popup)
{
    // A null popup gives -1 without any search.
    auto found = popup ? std::find(popups.begin(), popups.end(), popup) : popups.end();
    return found == popups.end() ? -1 : int(found - popups.begin());
}

// The popup to of control i shows what from shows. Only one side may have a "Document Default"
// item (the cover's own popup has one only for a cover that holds that value): that choice is
// carried item for item, and a side without the item keeps what it shows rather than take
// another option.
void MatchPopup(ControlRef from, MMDataModel* fromCover, ControlRef to, MMDataModel* toCover, int i)
{
    // A value other than the from side's default-document item is copied as it is. The
    // default-document item maps to the target's own default item, and a target without one
    // (position 0 or below) keeps the value it shows.
    SInt32 value = GetControl32BitValue(from);
    if (value == fromCover->GetDefDocPosition(i)) {
        value = toCover->GetDefDocPosition(i);
        if (value <= 0) return;
    }
    SetControl32BitValue(to, value);
}

}  // namespace

MMCoverViewController::MMCoverViewController(MMMainEntryController* controller)
    : MMViewController(nullptr, controller),
      mHandler(nullptr),
      mFront(nullptr),
      mBack(nullptr),
      mFrontIsNew(false),
      mBackIsNew(false)
{
}

MMCoverViewController::~MMCoverViewController()
{
    if (mHandler) RemoveEventHandler(mHandler);
    // A new cover was never handed to the controller, so it is deleted here. A stored cover is not
    // deleted; instead, the controller is asked to drop its constraint set.
    for (auto [cover, isNew] : {std::pair{mFront, mFrontIsNew}, std::pair{mBack, mBackIsNew}}) {
        if (isNew)
            DeleteUnstored(cover);
        else if (cover && mController)
            mController->DeleteConstraintSet(cover);
    }
    // Both sides are done with.
    mRange = nullptr;
}

bool MMCoverViewController::IsOn(SInt32 box) const
{
    ControlRef control = FindControl(box);
    return control && GetControl32BitValue(control) != 0;
}

void MMCoverViewController::SetOn(SInt32 box, bool on)
{
    if (ControlRef control = FindControl(box)) SetControl32BitValue(control, on ? 1 : 0);
}

OSStatus MMCoverViewController::OpenUI()
{
    if (!mController || mWindow) return paramErr;
    // Whether each cover existed before this call decides its checkbox, whether its popups start
    // enabled, and the title of the store button.
    bool frontExisted = mFront != nullptr, backExisted = mBack != nullptr;
    if (!mFront) {
        mFront = new MMCoverModel();
        mFront->SetPPD(mController->GetPPDManager());
        mFront->MakeFront();
        mFrontIsNew = true;
    }
    if (!mBack) {
        mBack = new MMCoverModel();
        mBack->SetPPD(mController->GetPPDManager());
        mBack->MakeBack();
        mBackIsNew = true;
    }
    // The values are recorded before the sheet shows, so that cancel, or a side left unchecked at
    // store, can put them back.
    TakeRestoreValues(mFront);
    TakeRestoreValues(mBack);
    OSStatus status = CreateWindow(mController->GetBundleRef(), CFSTR("MMCoverSheet"), CFSTR("Cover Media"));
    if (status != noErr) return status;

    ControlRef frontPane = FindControl(kMMFrontCoverPopups);
    int frontHeight = populateControlsPaneWithModel(frontPane, mFront, mFrontPopups, MMPopupSide::kFrontCover);
    GrowControl(frontPane, frontHeight);
    // Each pane grows to the height of its popups, and the controls below move down by that
    // amount: the back checkbox and back pane by the front height, and the buttons by both
    // heights.
    MoveControlDown(FindControl(kMMBackCoverBox), frontHeight);
    SetOn(kMMBackCoverBox, backExisted);
    SetOn(kMMFrontCoverBox, frontExisted);
    ActivateCoverControls(true, frontExisted);

    ControlRef backPane = FindControl(kMMBackCoverPopups);
    MoveControlDown(backPane, frontHeight);
    int backHeight = populateControlsPaneWithModel(backPane, mBack, mBackPopups, MMPopupSide::kBackCover);
    GrowControl(backPane, backHeight);
    ActivateCoverControls(false, backExisted);

    for (SInt32 button : {kMMCoverStore, kMMCoverCancel})
        MoveControlDown(FindControl(button), frontHeight + backHeight);
    InstallWindowEventHandler(mWindow, NewEventHandlerUPP(CoverViewEventHandler), std::size(kSheetEvents),
                              kSheetEvents, this, &mHandler);
    // When both covers already existed, the store button reads as a modify action.
    if (frontExisted && backExisted) SetLocalizedTitle(FindControl(kMMCoverStore), CFSTR("Modify"));
    GrowWindow(frontHeight + backHeight);
    return ShowAsSheet();
}

void MMCoverViewController::ActivateCoverControls(bool front, bool enable)
{
    // Null entries in the popup list are skipped.
    for (ControlRef popup : front ? mFrontPopups : mBackPopups)
        if (popup) enable ? EnableControl(popup) : DisableControl(popup);
}

void MMCoverViewController::AlignFrontBackControls()
{
    // Copying runs from front to back, except when only the back box is checked. Pairs run only as
    // far as the shorter of the two lists.
    bool backToFront = !IsOn(kMMFrontCoverBox) && IsOn(kMMBackCoverBox);
    const std::vector<ControlRef>& from = backToFront ? mBackPopups : mFrontPopups;
    const std::vector<ControlRef>& to = backToFront ? mFrontPopups : mBackPopups;
    MMCoverModel* fromCover = backToFront ? mBack : mFront;
    MMCoverModel* toCover = backToFront ? mFront : mBack;
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i] && to[i]) MatchPopup(from[i], fromCover, to[i], toCover, int(i));
}

void MMCoverViewController::MakeOtherCoverControlMatch(ControlRef popup)
{
    if (!IsOn(kMMSameSettingsBox)) return;
    int front = IndexOf(mFrontPopups, popup), back = IndexOf(mBackPopups, popup);
    // A popup on neither side gives -1 for both indexes, and then nothing is matched.
    const std::vector<ControlRef>& other = front >= 0 ? mBackPopups : mFrontPopups;
    int i = front >= 0 ? front : back;
    if (i >= 0 && size_t(i) < other.size() && other[size_t(i)])
        MatchPopup(popup, front >= 0 ? mFront : mBack, other[size_t(i)], front >= 0 ? mBack : mFront, i);
}

OSStatus MMCoverViewController::ProcessControlHit(EventRef, ControlRef control)
{
    ControlID id{};
    if (!control || GetControlID(control, &id) != noErr || id.signature != kMMWindowSignature)
        return eventNotHandledErr;
    if (id.id == kMMFrontCoverBox || id.id == kMMBackCoverBox) {
        bool front = id.id == kMMFrontCoverBox;
        bool on = GetControl32BitValue(control) != 0;
        ActivateCoverControls(front, on);
        // While same settings is on, checking or unchecking one side does the same to the other
        // side.
        if (IsOn(kMMSameSettingsBox)) {
            SetOn(front ? kMMBackCoverBox : kMMFrontCoverBox, on);
            ActivateCoverControls(!front, on);
        }
        return noErr;
    }
    if (id.id == kMMSameSettingsBox) {
        // Turning same settings on copies the popups across and turns both sides on and enabled;
        // turning it off changes nothing.
        if (GetControl32BitValue(control) != 0) {
            AlignFrontBackControls();
            SetOn(kMMFrontCoverBox, true);
            SetOn(kMMBackCoverBox, true);
            ActivateCoverControls(true, true);
            ActivateCoverControls(false, true);
        }
        return noErr;
    }
    // A popup: the other side follows, and the choice goes on to ProcessMenuHit.
    MakeOtherCoverControlMatch(control);
    return eventNotHandledErr;
}

OSStatus MMCoverViewController::ProcessMenuHit(EventRef, ControlRef popup)
{
    int front = IndexOf(mFrontPopups, popup), back = IndexOf(mBackPopups, popup);
    if (front < 0 && back < 0) return eventNotHandledErr;
    MMCoverModel* cover = front >= 0 ? mFront : mBack;
    int i = front >= 0 ? front : back;
    // The cover that was just edited becomes mRange, and the destructor clears it again.
    mRange = cover;
    // The "Document Default" item becomes -1 only when the sheet stores.
    cover->SetControlValue(i, GetControl32BitValue(popup));
    // Only the one changed control is sent for the PPD check, as its name and its current
    // selection.
    std::vector<MMField> choice{{cover->GetControlName(i, false), cover->GetControlSelection(i)}};
    if (mController) mController->CheckPPDChoice(&choice, this);
    return noErr;
}

std::vector<ControlRef> MMCoverViewController::GetControlArrayForModel(MMDataModel* range)
{
    if (range && range == mFront) return mFrontPopups;
    if (range && range == mBack) return mBackPopups;
    return {};
}

void MMCoverViewController::SaveCurrentSettings()
{
    bool any = false;
    struct Side
    {
        MMCoverModel* cover;
        bool on;
        // isNew is a reference, so clearing it here clears mFrontIsNew or mBackIsNew itself.
        bool& isNew;
        const std::vector<ControlRef>& popups;
    };
    for (Side side : {Side{mFront, IsOn(kMMFrontCoverBox), mFrontIsNew, mFrontPopups},
                      Side{mBack, IsOn(kMMBackCoverBox), mBackIsNew, mBackPopups}}) {
        if (!side.on) {
            // A cover left out keeps the values it had (its popups may have been chosen from).
            if (!side.isNew) PutBackRestoreValues(side.cover);
            continue;
        }
        any = true;
        StorePopups(side.cover, side.popups);
        if (side.isNew) {
            side.isNew = false;
            mController->AddRange(side.cover);
        }
        if (mParent) mParent->UpdateRow(side.cover, false);
    }
    // Once any cover is stored, the parent stops offering new covers.
    if (any && mParent) mParent->EnableNewCovers(false);
}

OSStatus MMCoverViewController::CoverViewEventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<MMCoverViewController*>(userData);
    if (GetEventClass(event) == kEventClassControl) return self->ProcessControlHit(event, EventControl(event));
    switch (EventCommand(event)) {
    case kMMSaveCommand:
        self->SaveCurrentSettings();
        // Store closes the sheet whether or not any side was checked.
        self->sendParentCloseEvent(false);
        return noErr;
    case kMMCloseCommand:
    case kHICommandCancel:
        // Cancel and close put back both covers' recorded values, which undoes the popup choices
        // that ProcessMenuHit already wrote into them.
        PutBackRestoreValues(self->mFront);
        PutBackRestoreValues(self->mBack);
        self->sendParentCloseEvent(false);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}
