#include "UI_Panel.h"

#include "ExpertColorFeatures.h"
#include "TinctorData.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorProgressHandler.h"

#include "PanelCommand.h"

#include "ControlUtils.h"
#include "Diagnostics.h"
#include "PDE/PDEBundle.h"

#include <Platform/CFRef.h>

#include <algorithm>
#include <cstring>
#include <iterator>

using platform::CFRef;

namespace {

const EventTypeSpec kPaneEvents[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlClick},
};

SInt16 Width(const Rect& r)
{
    return SInt16(r.right - r.left);
}

SInt16 Height(const Rect& r)
{
    return SInt16(r.bottom - r.top);
}

void Unite(Rect& bounds, ControlRef control)
{
    Rect r{};
    GetControlBounds(control, &r);
    UnionRect(&bounds, &r, &bounds);
}

void ReplaceTitle(CFStringRef& held, CFStringRef key)
{
    if (held) CFRelease(held);
    held = PDEBundle::GetLocalizedCFString(key);
}

bool HasID(ControlRef control, const ControlID& id)
{
    ControlID found{};
    return control && GetControlID(control, &found) == noErr && found.signature == id.signature && found.id == id.id;
}

} // namespace

UI_Panel::UI_Panel(IBNibRef nib, ControlRef userPane, TinctorData* data)
    : mData(data),
      mProgressHandler(nullptr),
      mWindow(nullptr),
      mHandlerUPP(nullptr),
      mHandlerRef(nullptr),
      mUserPane(userPane),
      mPrintModeBox(nullptr),
      mRadioGroup(nullptr),
      mStandardColorControl(nullptr),
      mGrayscaleControl(nullptr),
      mExpertControl(nullptr),
      mSettingsButton(nullptr),
      mPrinterName(nullptr),
      mTwoWay(false),
      mFetched(false),
      mFetchedTwoWay(false),
      mValid(false),
      mStatus(noErr),
      mAcceptingClicks(true),
      mStandardTitle(nullptr),
      mExpertTitle(nullptr),
      mGrayscaleTitle(nullptr),
      mPrintModeTitle(nullptr)
{
    CFStringRef printer = data ? data->PrinterName() : nullptr;
    if (!nib || !userPane || !data || !printer) return;
    mWindow = GetControlOwner(userPane);
    mPrinterName = static_cast<CFStringRef>(CFRetain(printer));
    mValid = BuildUI(nib);
    if (mValid) mStatus = noErr;
}

UI_Panel::~UI_Panel()
{
    Hide();
    DeleteProgressHandler();
    for (CFStringRef held : {mPrinterName, mStandardTitle, mExpertTitle, mGrayscaleTitle, mPrintModeTitle})
        if (held) CFRelease(held);
}

bool UI_Panel::BuildUI(IBNibRef nib)
{
    Rect bounds{};
    GetControlBounds(mUserPane, &bounds);
    WindowRef nibWindow = nullptr;
    mStatus = CreateWindowFromNib(nib, CFSTR("PDEMain"), &nibWindow);
    if (mStatus != noErr || !nibWindow) return false;
    bool built = MergeEmbedUI(nibWindow, bounds) && SetupColorMode();
    if (built) SetControlBounds(mUserPane, &bounds);
    // The controls moved into the pane stay; the others go with the window.
    DisposeWindow(nibWindow);
    return built;
}

bool UI_Panel::MergeEmbedUI(WindowRef nibWindow, Rect& bounds)
{
    Rect window{}, pane{};
    GetWindowBounds(nibWindow, kWindowContentRgn, &window);
    GetControlBounds(mUserPane, &pane);
    const SInt16 dx = SInt16(std::max(0, (Width(pane) - Width(window)) / 2));
    const SInt16 dy = SInt16(std::max(0, (Height(pane) - Height(window)) / 2));

    // The box spans the pane less 10 pixels a side; what it holds moves along with it.
    ControlRef box = nullptr;
    if (GetControlByID(nibWindow, &kPrintModeBoxID, &box) == noErr && box) {
        Rect r{};
        GetControlBounds(box, &r);
        const SInt16 width = SInt16(Width(pane) - 20);
        if (Width(r) < width) {
            r.left = SInt16(r.left - 20);
            r.right = SInt16(r.left + width);
            SetControlBounds(box, &r);
        }
        MoveControl(box, SInt16(r.left + pane.left + 10), SInt16(r.top + pane.top + dy));
        if ((mStatus = EmbedControl(box, mUserPane)) == noErr) Unite(bounds, box);
    }
    ControlRef arrows = nullptr;
    if (GetControlByID(nibWindow, &kBusyArrowsID, &arrows) == noErr && arrows) {
        Rect r{};
        GetControlBounds(arrows, &r);
        MoveControl(arrows, SInt16(r.left + pane.left + dx), SInt16(r.top + pane.top + dy));
        if (OSStatus status = EmbedControl(arrows, mUserPane); status == noErr)
            Unite(bounds, arrows);
        else
            mStatus = status;
    }
    return mStatus == noErr;
}

bool UI_Panel::SetupColorMode()
{
    if ((mStatus = GetControlByID(mWindow, &kPrintModeBoxID, &mPrintModeBox)) != noErr ||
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
        if ((mStatus = GetControlByID(mWindow, &radio.id, &radio.control)) != noErr) break;
        if (radio.title) SetControlTitleWithCFString(radio.control, radio.title);
    }
    if ((mStatus = GetControlByID(mWindow, &kSettingsButtonID, &mSettingsButton)) == noErr && mSettingsButton) {
        EmbedControl(mSettingsButton, mPrintModeBox);
        if (CFRef<CFStringRef> title{PDEBundle::GetLocalizedCFString(CFSTR("Settings"))})
            SetControlTitleWithCFString(mSettingsButton, title.get());
        ControlUtils::SizeControl(mSettingsButton, mWindow, true);
        Rect boxBounds{}, button{};
        GetControlBounds(mPrintModeBox, &boxBounds);
        GetControlBounds(mSettingsButton, &button);
        MoveControl(mSettingsButton, SInt16(boxBounds.right - 20 - Width(button)), button.top);
    }
    SetupColorModeValue();
    return mStatus == noErr;
}

void UI_Panel::SetupColorModeValue()
{
    if (!mData) return;
    int value = -1;
    mData->GetColorModeValue(value);
    if (value >= 0) {
        SetColorModeButton(static_cast<unsigned short>(value));
        return;
    }
    // Never chosen: the radio button of the colour-mode popup's current item.
    char keyword[256] = {};
    unsigned short mode = 0;
    if (mData->GetColorModeValueKeyword(keyword) > 0) {
        if (!mData->CMYKKey().Empty() && mData->CMYKKey() == keyword)
            mode = 1;
        else if (!mData->GrayscaleKey().Empty() && mData->GrayscaleKey() == keyword)
            mode = 3;
        else if (!mData->ExpertKey().Empty() && mData->ExpertKey() == keyword)
            mode = 2;
    }
    SetColorModeButton(mode);
}

void UI_Panel::SetColorModeButton(unsigned short mode)
{
    static const UInt32 kCommands[] = {0, kStandardColorCommand, kExpertColorCommand, kGrayscaleCommand};
    if (mode < std::size(kCommands)) HandleColorModeRadioButtonCommand(kCommands[mode]);
}

OSStatus UI_Panel::HandleColorModeRadioButtonCommand(UInt32 command)
{
    if (!mData) return eventNotHandledErr;
    switch (command) {
    case 0:
        SetColorModeRadioButtons(1);
        mData->SetColorModeValue(mStandardTitle, 1);
        break;
    case kStandardColorCommand:
    case UInt32(kStandardColorRadioID.id):
        mData->SetColorMode(kColorModeCMYK);
        SetColorModeRadioButtons(1);
        mData->SetColorModeValue(mStandardTitle, 1);
        break;
    case kExpertColorCommand:
    case UInt32(kExpertColorRadioID.id):
        mData->SetColorMode(kColorModeCMYK);
        SetColorModeRadioButtons(2);
        mData->SetColorModeValue(mExpertTitle, 2);
        break;
    case kGrayscaleCommand:
    case UInt32(kGrayscaleRadioID.id):
        mData->SetColorMode(kColorModeGrayscale);
        SetColorModeRadioButtons(3);
        mData->SetColorModeValue(mGrayscaleTitle, 3);
        break;
    default:
        break;
    }
    return eventNotHandledErr;
}

OSStatus UI_Panel::SetColorModeRadioButtons(unsigned short n)
{
    if (n < 1 || n > 3) return eventNotHandledErr;
    ControlRef on = n == 1 ? mStandardColorControl : n == 2 ? mExpertControl : mGrayscaleControl;
    for (ControlRef radio : {mStandardColorControl, mExpertControl, mGrayscaleControl})
        if (radio && radio != on) SetControl32BitValue(radio, 0);
    if (on) SetControl32BitValue(on, 1);
    return noErr;
}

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

void UI_Panel::Show()
{
    Hide();
    if (!mWindow) return;
    mHandlerUPP = NewEventHandlerUPP(EventHandler);
    mStatus = InstallWindowEventHandler(mWindow, mHandlerUPP, std::size(kPaneEvents), kPaneEvents, this, &mHandlerRef);
    if (mStatus != noErr) mHandlerRef = nullptr;
    if (!mData) return;
    mData->ResetLyricaPrinterList();
    bool twoWay = false;
    CFStringRef address = mData->GetLyricaPrinterAddress(mPrinterName, &twoWay);
    mStoredAddress = address ? CString(address) : CString();
    mTwoWay = twoWay;
    InitializeExpertColorList();
}

void UI_Panel::Hide()
{
    if (mHandlerRef) RemoveEventHandler(mHandlerRef);
    if (mHandlerUPP) DisposeEventHandlerUPP(mHandlerUPP);
    mHandlerRef = nullptr;
    mHandlerUPP = nullptr;
}

OSStatus UI_Panel::ResetUI(TinctorData* data)
{
    // The old data's features forget the handler before it goes.
    DeleteProgressHandler();
    mData = data;
    EnableExpertSettings(true);
    if (!data) return noErr;
    SetupColorMode();
    SettingsChanged();
    return noErr;
}

void UI_Panel::DeleteProgressHandler()
{
    if (!mProgressHandler) return;
    if (mData) mData->AddProgressHandler(nullptr, true);
    delete mProgressHandler;
    mProgressHandler = nullptr;
}

void UI_Panel::SettingsChanged()
{
    if (!mData) return;
    EnableExpertSettings(false);
    if (!mProgressHandler) mProgressHandler = new TinctorProgressHandler(mWindow, nullptr);
    mData->AddProgressHandler(mProgressHandler, true);
    mFetched = true;
    mFetchedAddress = mStoredAddress;
    mFetchedTwoWay = mTwoWay;
    mData->UpdateSettings(nullptr, mTwoWay, mStoredAddress, true);
}

void UI_Panel::InitializeExpertColorList()
{
    ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
    if (!features) return;
    if (!mFetched || !features->getExpertColorFeatures() || !(mStoredAddress == mFetchedAddress) ||
        mTwoWay != mFetchedTwoWay)
        SettingsChanged();
    else
        UpdateExpertColorUI();
}

bool UI_Panel::UpdateExpertColorUI()
{
    ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
    if (!features) return false;
    unsigned long error = features->getTinctorErr();
    TinctorItemList* list = features->getExpertColorFeatures();
    if (error == kTinctorNoErr) {
        if (list && list->isValid()) EnableExpertSettings(true);
        return true;
    }
    if (TinctorErrors::handleTinctorError(error, mWindow) == 1) mTwoWay = false;
    return false;
}

bool UI_Panel::InPane(ControlRef control) const
{
    for (ControlRef c = control; c;) {
        if (c == mUserPane) return true;
        if (GetSuperControl(c, &c) != noErr) return false;
    }
    return false;
}

OSStatus UI_Panel::EventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<UI_Panel*>(userData);
    OSStatus result = eventNotHandledErr;
    const UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
    if (eventClass == kEventClassCommand && kind == kEventCommandProcess) {
        HICommand command{};
        OSStatus status = GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command,
                                            nullptr, &command);
        QalAssert(status != noErr, "UI_Panel::EventHandler: no command", __FILE__, __LINE__, status);
        result = status == noErr ? self->ProcessCommandEvent(command, event) : status;
    } else if (eventClass == kEventClassControl) {
        ControlRef control = nullptr;
        bool read = GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                                      &control) == noErr;
        if (read && kind == kEventControlHit) {
            self->ProcessControlHit(control);
        } else if (read && kind == kEventControlClick && !self->mAcceptingClicks && self->InPane(control)) {
            // A fetch runs: the pane takes no click.
            SysBeep(1);
            result = noErr;
        }
    }
    self->mStatus = result;
    return result;
}

OSStatus UI_Panel::ProcessCommandEvent(const HICommand& command, EventRef event)
{
    switch (command.commandID) {
    case kStandardColorCommand:
    case kExpertColorCommand:
    case kGrayscaleCommand:
        return HandleColorModeRadioButtonCommand(command.commandID);
    case kPanelCommandFinished: {
        ExpertColorFeatures* features = mData ? mData->Features() : nullptr;
        // Only this pane's latest fetch; an earlier one's, or another pane's, goes on.
        if (!features || !mProgressHandler || !IsPanelCommandFrom(event, mProgressHandler, features->currentRun()))
            return eventNotHandledErr;
        EnableExpertSettings(true);
        features->cancelExpertColorFeaturesAsync();
        DeleteProgressHandler();
        UpdateExpertColorUI();
        return noErr;
    }
    default:
        return eventNotHandledErr;
    }
}

OSStatus UI_Panel::ProcessControlHit(ControlRef control)
{
    for (const ControlID* id : {&kStandardColorRadioID, &kExpertColorRadioID, &kGrayscaleRadioID})
        if (HasID(control, *id)) return HandleColorModeRadioButtonCommand(UInt32(id->id));
    return eventNotHandledErr;
}
