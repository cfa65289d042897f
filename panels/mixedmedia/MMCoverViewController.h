// MMCoverViewController: the sheet "Cover Media" over the main mixed-media window: the front and
// the back cover side by side, each with a check box that says whether the job has it and a popup
// per control that covers carry, and a switch that gives both the same settings. The store
// button keeps the checked covers; the other button closes and puts both covers' values back.
#pragma once

#include "MMViewController.h"

#include <vector>

class MMCoverModel;

// The sheet's controls ('MMui').
inline constexpr SInt32 kMMSameSettingsBox = 320;
inline constexpr SInt32 kMMFrontCoverBox = 321;
inline constexpr SInt32 kMMBackCoverBox = 322;
inline constexpr SInt32 kMMFrontCoverPopups = 323;
inline constexpr SInt32 kMMBackCoverPopups = 324;
inline constexpr SInt32 kMMCoverStore = 325;
inline constexpr SInt32 kMMCoverCancel = 326;

class MMCoverViewController : public MMViewController
{
public:
    explicit MMCoverViewController(MMMainEntryController* controller);
    // New covers that were never stored go with the sheet.
    ~MMCoverViewController() override;

    // The covers of the description to edit (before OpenUI); a side without one gets a new cover.
    virtual void SetFrontDataModel(MMCoverModel* cover) { mFront = cover; }
    virtual void SetBackDataModel(MMCoverModel* cover) { mBack = cover; }
    OSStatus OpenUI() override;
    // The check boxes: a side's popups follow its box, both boxes move together while the same
    // settings switch is on; a popup's choice goes to the other side too then.
    virtual OSStatus ProcessControlHit(EventRef event, ControlRef control);
    // The popups of the side whose box is off take the values of the other side's.
    virtual void AlignFrontBackControls();
    // The checked covers take their popups' values and join the description when new; a cover
    // whose box is off keeps the values it had.
    virtual void SaveCurrentSettings();
    // With the same settings switch on, the popup at the same place on the other side takes the
    // popup's value.
    virtual void MakeOtherCoverControlMatch(ControlRef popup);
    virtual void ActivateCoverControls(bool front, bool enable);
    // A popup of either side: its item number goes into that side's cover.
    OSStatus ProcessMenuHit(EventRef event, ControlRef popup) override;
    std::vector<ControlRef> GetControlArrayForModel(MMDataModel* range) override;

    static OSStatus CoverViewEventHandler(EventHandlerCallRef call, EventRef event, void* userData);

private:
    bool IsOn(SInt32 box) const;
    void SetOn(SInt32 box, bool on);

    EventHandlerRef mHandler;
    MMCoverModel* mFront;
    MMCoverModel* mBack;
    bool mFrontIsNew;
    bool mBackIsNew;
    std::vector<ControlRef> mFrontPopups;
    std::vector<ControlRef> mBackPopups;
};
