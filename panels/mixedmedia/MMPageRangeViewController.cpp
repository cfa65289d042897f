#include "MMPageRangeViewController.h"

#include "MMMainEntryController.h"
#include "MMMainViewController.h"
#include "MMPageRangeModel.h"
#include "MMText.h"

#include <iterator>
#include <string>

using platform::CFRef;

namespace {

const EventTypeSpec kCommandEvents[] = {{kEventClassCommand, kEventCommandProcess}};

// The leading integer of the text, 0 when there is none.
int IntValue(const std::string& text)
{
    CFRef<CFStringRef> string(CreateCFStringFromUTF8(text));
    return string ? int(CFStringGetIntValue(string.get())) : 0;
}

}  // namespace

MMPageRangeViewController::MMPageRangeViewController(MMPageRangeModel* range, MMMainEntryController* controller)
    : MMViewController(range, controller),
      mHandler(nullptr),
      mIsNew(range == nullptr)
{
}

MMPageRangeViewController::~MMPageRangeViewController()
{
    if (mHandler) RemoveEventHandler(mHandler);
    if (mIsNew) DeleteUnstored(mRange);
}

MMPageRangeModel* MMPageRangeViewController::Pages() const
{
    return static_cast<MMPageRangeModel*>(mRange);
}

OSStatus MMPageRangeViewController::OpenUI()
{
    if (!mController || mWindow) return paramErr;
    if (!mRange) {
        auto* pages = new MMPageRangeModel();
        pages->SetPPD(mController->GetPPDManager());
        mRange = pages;
        mIsNew = true;
    }
    TakeRestoreValues(mRange);
    OSStatus status = CreateWindow(mController->GetBundleRef(), CFSTR("MMPageRange"), CFSTR("Page Range"));
    if (status != noErr) return status;
    setPopupOffset(50);
    ControlRef pane = FindControl(kMMPageRangePopups);
    int height = populateControlsPane(pane);
    GrowControl(pane, height);
    for (SInt32 button : {kMMPageRangeOK, kMMPageRangeCancel, kMMPageRangeApply}) MoveControlDown(FindControl(button), height);
    SetLocalizedTitle(FindControl(kMMPageRangeOK), CFSTR("OK"));
    SetLocalizedTitle(FindControl(kMMPageRangeCancel), CFSTR("Cancel"));
    InstallWindowEventHandler(mWindow, NewEventHandlerUPP(PageRangeViewEventHandler), std::size(kCommandEvents),
                              kCommandEvents, this, &mHandler);
    ControlRef field = FindControl(kMMPageRangeText);
    SetNumericKeyFilter(field);
    if (mIsNew) {
        if (ControlRef apply = FindControl(kMMPageRangeApply)) DisableControl(apply);
    } else {
        mParsedText = CFRef<CFStringRef>(CreateCFStringFromUTF8(Pages()->GetOuputText()));
        SetFieldText(field, mParsedText.get());
    }
    GrowWindow(height);
    return ShowAsSheet();
}

void MMPageRangeViewController::SaveRangeInfo()
{
    CFRef<CFStringRef> text(CopyFieldText(FindControl(kMMPageRangeText)));
    if (mParsedText && CFStringCompare(text.get(), mParsedText.get(), 0) == kCFCompareEqualTo) return;
    MMPageRangeModel* pages = Pages();
    pages->ClearAllPages();
    // Each piece between commas is a page ("-" first or none) or a span around its first "-".
    std::string all = UTF8Text(text.get());
    for (size_t start = 0;;) {
        size_t comma = all.find(',', start);
        std::string piece = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t dash = piece.find('-');
        if (dash == std::string::npos || dash == 0)
            pages->AppendPage(IntValue(piece));
        else
            pages->AppendPageRange(IntValue(piece.substr(0, dash)), IntValue(piece.substr(dash + 1)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    mParsedText = std::move(text);
}

OSStatus MMPageRangeViewController::SaveCurrentRange()
{
    CFRef<CFStringRef> text(CopyFieldText(FindControl(kMMPageRangeText)));
    if (!mRange || !mController) return paramErr;
    if (CFStringGetLength(text.get()) == 0) {
        SysBeep(1);
        return paramErr;
    }
    StorePopups(mRange, mPopups);
    SaveRangeInfo();
    if (mIsNew) {
        mIsNew = false;
        mController->AddRange(mRange);
    } else if (mParent) {
        mParent->UpdateRow(mRange, false);
    }
    return noErr;
}

OSStatus MMPageRangeViewController::PageRangeViewEventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<MMPageRangeViewController*>(userData);
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) != noErr)
        return eventNotHandledErr;
    switch (command.commandID) {
    case kMMSaveCommand:
        self->sendParentCloseEvent(true);
        return noErr;
    case kMMCloseCommand:
        if (self->SaveCurrentRange() == noErr) self->sendParentCloseEvent(false);
        return noErr;
    case kMMApplyCommand:
        // What was applied is what a later Cancel goes back to.
        if (self->SaveCurrentRange() == noErr) TakeRestoreValues(self->mRange);
        return noErr;
    case kHICommandPaste:
        return self->RefuseFilteredPaste(event, kMMPageRangeText);
    default:
        return eventNotHandledErr;
    }
}
