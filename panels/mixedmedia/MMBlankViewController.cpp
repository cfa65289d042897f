/*
 * Runs the sheet that creates or edits a blank-page insertion. OpenUI makes a new MMBlankModel
 * when none was given, opens the shared range sheet with this class's event handler, and sets the
 * page radios, page field and location radios from the model. The handler sends control hits to
 * ProcessControlHit, which enables the page field only for the typed-number choice. It passes
 * other events to the shared range-sheet handling, with SaveCurrentBlank as the store action. A
 * new model is handed to the controller on its first store; until then, the destructor deletes it.
 */
#include "MMBlankViewController.h"

#include "MMBlankModel.h"
#include "MMMainEntryController.h"
#include "MMEvents.h"
#include "MMMainViewController.h"
#include "MMText.h"

#include <Platform/CFRef.h>


using platform::CFRef;

namespace {

// These ids and this page-text limit are used by the shared sheet code both when the sheet opens
// and when its events are handled.
const MMViewController::RangeSheetParts kParts{kMMBlankPopups, kMMBlankPageNumber, MMBlankModel::kMaxPageText,
                                               kMMBlankOK,     kMMBlankCancel,     kMMBlankApply};

// Values of the page radios and the location radios.
enum : SInt32 { kFirstPage = 1, kPageNumber = 2, kLastPage = 3 };
enum : SInt32 { kBefore = 1, kAfter = 2 };

}  // namespace

MMBlankViewController::MMBlankViewController(MMBlankModel* range, MMMainEntryController* controller)
    : MMViewController(range, controller),
      mHandler(nullptr),
      mIsNew(range == nullptr)
{
}

MMBlankViewController::~MMBlankViewController()
{
    if (mHandler) RemoveEventHandler(mHandler);
    // Storing a blank through the controller clears mIsNew, so only a blank that was never stored
    // is deleted here.
    if (mIsNew) DeleteUnstored(mRange);
}

MMBlankModel* MMBlankViewController::Blank() const
{
    return static_cast<MMBlankModel*>(mRange);
}

OSStatus MMBlankViewController::OpenUI()
{
    // No controller, or a sheet that is already open (mWindow set), is refused.
    if (!mController || mWindow) return paramErr;
    if (!mRange) {
        auto* blank = new MMBlankModel();
        blank->SetPPD(mController->GetPPDManager());
        mRange = blank;
        mIsNew = true;
    }
    int height = 0;
    OSStatus status = OpenRangeSheet(CFSTR("MMBlank"), CFSTR("Insert Blank"), kParts, mIsNew, true,
                                     BlankViewEventHandler, mHandler, height);
    if (status != noErr) return status;
    const std::string& page = Blank()->BlankPageNum();
    ControlRef field = FindControl(kMMBlankPageNumber);
    // First page and last page show no typed number, so the field stays empty and disabled.
    if (page == "1" || page == "-1") {
        if (field) DisableControl(field);
    } else {
        CFRef<CFStringRef> text(CreateCFStringFromUTF8(page));
        SetFieldText(field, text.get());
    }
    // A new blank starts on the typed-number choice, with an empty field, even though its page
    // text is "1". A stored blank maps "1" to first page, "-1" to last page and anything else to a
    // typed number.
    SInt32 which = mIsNew ? kPageNumber : page == "1" ? kFirstPage : page == "-1" ? kLastPage : kPageNumber;
    if (ControlRef radios = FindControl(kMMBlankPage)) SetControl32BitValue(radios, which);
    if (which == kPageNumber && field) {
        EnableControl(field);
        SetKeyboardFocus(mWindow, field, kControlEditTextPart);
    }
    if (ControlRef location = FindControl(kMMBlankLocation)) {
        SetControl32BitMaximum(location, kAfter);
        // A new blank opens on Before, although the model's own default placement is after.
        SetControl32BitValue(location, mIsNew || Blank()->BlankPageLocation() == kMMBlankBefore ? kBefore : kAfter);
    }
    GrowWindow(height);
    return ShowAsSheet();
}

OSStatus MMBlankViewController::ProcessControlHit(EventRef, ControlRef control)
{
    // Only the page radios are handled here; any other hit returns eventNotHandledErr so it can go
    // on to other handling.
    if (!control || control != FindControl(kMMBlankPage)) return eventNotHandledErr;
    ControlRef field = FindControl(kMMBlankPageNumber);
    if (!field) return noErr;
    if (GetControl32BitValue(control) == kPageNumber) {
        EnableControl(field);
        SetKeyboardFocus(mWindow, field, kControlEditTextPart);
    } else {
        // Leaving the typed-number choice empties the field, so choosing it again means typing the
        // number again.
        SetFieldText(field, CFSTR(""));
        DisableControl(field);
    }
    return noErr;
}

std::string MMBlankViewController::GetCurPageNum()
{
    ControlRef field = FindControl(kMMBlankPageNumber);
    if (!field) return "";
    CFRef<CFStringRef> text(CopyFieldText(field));
    // The text is cut to the same limit that SetBlankPageNum applies.
    return CutUTF8Text(UTF8Text(text.get()), MMBlankModel::kMaxPageText);
}

OSStatus MMBlankViewController::SaveCurrentBlank()
{
    MMBlankModel* blank = Blank();
    if (!blank || !mController) return paramErr;
    ControlRef radios = FindControl(kMMBlankPage);
    // Without the radios, which is 0 and matches no choice, so the page text stays unchanged and
    // only the location and popups are stored.
    SInt32 which = radios ? GetControl32BitValue(radios) : 0;
    std::string number = which == kPageNumber ? GetCurPageNum() : "";
    // A page the document can't have (0, -3) or a text that is no page would reach the printer as
    // a blank sheet nothing places.
    if (which == kPageNumber && !IsPageNumber(number)) {
        SysBeep(1);
        return paramErr;
    }
    if (which == kFirstPage) blank->SetBlankPageNum("1");
    if (which == kLastPage) blank->SetBlankPageNum("-1");
    if (which == kPageNumber) blank->SetBlankPageNum(number.c_str());
    ControlRef location = FindControl(kMMBlankLocation);
    // Anything other than the Before radio, a missing control included, stores the blank after the
    // page.
    blank->SetWhereBlankPage(location && GetControl32BitValue(location) == kBefore ? kMMBlankBefore : kMMBlankAfter);
    StorePopups(blank, mPopups);
    // The first successful store hands a new blank to the controller and clears mIsNew, so the
    // destructor will no longer delete it. Later stores redraw the parent's row instead.
    if (mIsNew) {
        mIsNew = false;
        mController->AddRange(blank);
    } else if (mParent) {
        mParent->UpdateRow(blank, false);
    }
    return noErr;
}

OSStatus MMBlankViewController::BlankViewEventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<MMBlankViewController*>(userData);
    // Control-class events are handled here; all other events, commands included, go to the shared
    // sheet handler.
    if (GetEventClass(event) == kEventClassControl) return self->ProcessControlHit(event, EventControl(event));
    return self->HandleRangeSheetEvent(event, kParts, [self] { return self->SaveCurrentBlank(); });
}
