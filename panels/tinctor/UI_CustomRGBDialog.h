// UI_CustomRGBDialog: the Custom RGB sheet over the Expert Color window, which edits the gamma and
// white point of a custom RGB source. The popups write into the items as the user picks; OK keeps
// the picks, Cancel puts back the values the items had when the sheet was shown.
#pragma once

#include "UI_TinctorDialogBase.h"

class UI_ExpertColor;

class UI_CustomRGBDialog : public UI_TinctorDialogBase
{
public:
    // With a NIB and the Expert Color window: the window "RGBCustomSetup" from the NIB, its
    // button titles and title, then Initialize. Anything missing leaves the sheet uninitialized.
    UI_CustomRGBDialog(IBNibRef nib, UI_ExpertColor* expert, WindowRef parent);
    ~UI_CustomRGBDialog() override;

    // verifyRGBControl, installEventHandler, then initialized.
    void Initialize();
    // The handler for commands, control clicks and window (de)activation, installed once.
    OSStatus installEventHandler();
    // Takes the items' values as the ones Cancel restores, shows the sheet and runs its modal loop
    // until OK or Cancel; a loop that ends without either (no user to answer) counts as Cancel.
    void show() override;
    void onOK() override;
    void onCancel() override;
    // Nothing: the sheet has no rules.
    void updateUIControl(TinctorItem*, ControlRef, int) override {}
    void InitializeRadioGroups(TinctorItem*, ControlRef) override {}

    // The popups back to the saved values; answers 1.
    int revertUserSettings();
    // The saved values become the items' defaults and the popups show them (the items themselves
    // are set by the Expert Color window); answers 1.
    int restoreDefaults();
    // Hides every title and popup, then binds those of the gamma and white-point items.
    void verifyRGBControl();
    void hideControls();

    bool isInitialized() const { return mInitialized != 0; }
    bool isClosed() const { return mClosed != 0; }
    // 1 after OK, 0 after Cancel.
    SInt16 result() const { return mResult; }
    TinctorItem* gammaItem() const { return mGammaItem; }
    TinctorItem* whitePointItem() const { return mWhitePointItem; }

private:
    static OSStatus CustomRGBDialogEventHandler(EventHandlerCallRef call, EventRef event, void* dialog);

    IBNibRef mNib;
    UI_ExpertColor* mExpertColor;
    TinctorItem* mGammaItem;
    TinctorItem* mWhitePointItem;
    SInt32 mClosed;
    SInt32 mInitialized;
    SInt32 mSavedGamma;
    SInt32 mSavedWhitePoint;
    SInt16 mResult;
    // The control the user last clicked in this sheet and the item it carries.
    ControlRef mLastControl;
    TinctorItem* mLastItem;
};
