/*
 * Builds the mixed-media pane inside the print dialog and routes its events. The constructor
 * creates the NIB window "PDEMain", lets UI_MixedMediaControls fill it, moves its container into
 * the dialog's user pane and disposes the NIB window. Show installs a handler on the dialog window
 * that passes popup clicks and commands to the controls and opens the main mixed-media window on
 * Define. That window's completion, MMUICompletion, either restores the settings cached at Define
 * or keeps them, then closes it.
 */
#include "UI_Panel.h"

#include "MMEvents.h"
#include "MMMainEntryController.h"
#include "MixedMediaData.h"
#include "UI_MixedMediaControls.h"

#include "PDE/PDEUtilities.h"

#include <iterator>

namespace {

const EventTypeSpec kPaneEvents[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassControl, kEventControlClick},
    {kEventClassControl, kEventControlHit},
};

}  // namespace

UI_Panel::UI_Panel(IBNibRef nib, ControlRef userPane, MixedMediaData* data)
    : mControls(nullptr),
      mData(data),
      mWindow(GetControlOwner(userPane)),
      mHandlerUPP(NewEventHandlerUPP(EventHandler)),
      mHandler(nullptr),
      mUserPane(userPane),
      mGroup(nullptr),
      mBuilt(false),
      mStatus(noErr)
{
    mBuilt = BuildUI(nib);
}

UI_Panel::~UI_Panel()
{
    // The handler goes before its UPP is disposed, so no event reaches a freed panel.
    Hide();
    DisposeEventHandlerUPP(mHandlerUPP);
    delete mControls;
    // The pane's controls go with it.
    if (mGroup) DisposeControl(mGroup);
}

bool UI_Panel::BuildUI(IBNibRef nib)
{
    // With no data, or invalid data, nothing is built, and Show will never install the handler.
    if (!mData || !mData->IsValid()) return false;
    Rect rect{};
    GetControlBounds(mUserPane, &rect);
    WindowRef window = nullptr;
    if ((mStatus = CreateWindowFromNib(nib, CFSTR("PDEMain"), &window)) != noErr || !window) return false;
    mControls = new UI_MixedMediaControls(mData->FeatureList());
    // rect starts as the user pane's bounds and, on success, becomes its union with the embedded
    // container's bounds.
    if ((mStatus = MergeEmbedUI(window, mUserPane, rect)) == noErr) SetControlBounds(mUserPane, &rect);
    // The controls were moved into the user pane, so the NIB window is no longer needed.
    DisposeWindow(window);
    return mStatus == noErr;
}

namespace {

bool HasRanges(MixedMediaData* data)
{
    MMMainEntryController* description = data ? data->EntryController() : nullptr;
    return description && description->GetNumRanges() > 0;
}

}  // namespace

OSStatus UI_Panel::MergeEmbedUI(WindowRef window, ControlRef userPane, Rect& rect)
{
    OSStatus status = mControls->MergeEmbedUI(window, userPane, rect, HasRanges(mData));
    if (status == noErr) status = MyEmbedControl(window, userPane, kMMPaneID, &mGroup);
    if (status != noErr) return status;
    Rect bounds{};
    GetControlBounds(mGroup, &bounds);
    UnionRect(&rect, &bounds, &rect);
    return noErr;
}

void UI_Panel::ResetUI(MixedMediaData* data)
{
    mData = data;
    if (mControls) mControls->ResetFeatures(data ? data->FeatureList() : nullptr, HasRanges(data));
}

void UI_Panel::Show()
{
    if (mHandler || !mBuilt) return;
    // The handler is installed only once the pane is built, so HandleEvent can rely on mControls
    // being set.
    mStatus = InstallWindowEventHandler(mWindow, mHandlerUPP, std::size(kPaneEvents), kPaneEvents, this, &mHandler);
}

void UI_Panel::Hide()
{
    if (mHandler) RemoveEventHandler(mHandler);
    mHandler = nullptr;
}

OSStatus UI_Panel::EventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<UI_Panel*>(userData);
    // Each event's answer is also kept, so Status reports the last event's result.
    return self->mStatus = self->HandleEvent(event);
}

OSStatus UI_Panel::HandleEvent(EventRef event)
{
    if (GetEventClass(event) == kEventClassCommand) {
        UInt32 command = EventCommand(event);
        if (command == kMMChooseCommand) mControls->ProcessMixedMediaCommand(command);
        // The choose command is still passed on to the dialog after being processed; only Define
        // is answered here.
        if (command != kMMDefineCommand) return eventNotHandledErr;
        OpenMainWindow();
        return noErr;
    }
    ControlRef control = EventControl(event);
    if (GetEventKind(event) == kEventControlClick) {
        // The popup about to be chosen from is known when its command arrives.
        mControls->HandleMixedMediaControl(control);
    } else if (control && control == mControls->DefineButton()) {
        OpenMainWindow();
        return noErr;
    }
    // The dialog's own handling goes on.
    return eventNotHandledErr;
}

void UI_Panel::OpenMainWindow()
{
    MMMainEntryController* description = mData ? mData->EntryController() : nullptr;
    // A second Define keeps the cache of the first, so Cancel still goes back to it.
    if (!description || description->MainWindow()) return;
    // Any older cache is erased before the current settings are cached, so Cancel returns to the
    // state at this Define.
    mData->EraseCachedMMSettings();
    mData->CacheCurrentMMSettings();
    description->SetCompletionCallback(MMUICompletion, this);
    description->OpenUI();
}

void UI_Panel::ResetFromCache()
{
    if (!mData) return;
    mData->ResetMMFromCache();
    mData->EraseCachedMMSettings();
}

void UI_Panel::CloseMMUI()
{
    MMMainEntryController* description = mData ? mData->EntryController() : nullptr;
    if (mControls) mControls->ShowSettingsText(HasRanges(mData));
    if (description) description->CloseUI();
}

void MMUICompletion(void* pane, unsigned char ok)
{
    auto* panel = static_cast<UI_Panel*>(pane);
    if (!panel) return;
    // On Cancel the cache is both restored and erased; on OK the settings stay as edited.
    if (ok != 1) panel->ResetFromCache();
    panel->CloseMMUI();
}
