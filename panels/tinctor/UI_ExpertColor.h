// UI_ExpertColor: the Expert Color window, a colour-flow diagram of the printer's expert colour
// features (RGB, CMYK, spot-colour and black sources through simulation and separation stages to
// the output), one popup, check box or radio group per feature, whose arrows show the path in
// use. The features come from the PPD or from the print server. The window is movable modal and
// runs no loop: while it is open the print dialog takes no user action. The option rules
// (ExpertColorRules) run over the features when the window binds them and when the user changes
// one; the window shows what they leave. Its commands, what it shows of the rules and its
// OK, Cancel and Defaults are in UI_ExpertColorCommands.cpp; the arrows' drawing in
// UI_ExpertColorArrows.cpp.
#pragma once

#include "UI_TinctorDialogBase.h"

#include "ExpertColorRules.h"
#include "TinctorItem.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ExpertColorFeatures;
class PPDXPopupControl;
class QalPPD;
class TinctorItemList;
class UI_CustomRGBDialog;
class UI_Panel;
class UI_TinctorControls;

// Control signatures of the NIB windows "TinctorUI" and "TinctorUICTP".
enum : OSType
{
    kExpertSignature = 'ZQSE',  // titles 100+k, feature controls 200+k, section labels 501-504
    kServerSignature = 'BIDI',  // the server's own controls 200+k
    kArrowSignature = 'Line',   // arrows 1-25, 101, 102
};
inline constexpr ControlID kCustomButtonID = {'cust', 0};
inline constexpr ControlID kRGBDeviceLinkTextID = {'dev1', 0};
inline constexpr ControlID kCMYKDeviceLinkTextID = {'dev2', 0};
inline constexpr ControlID kMediaProfileGroupID = {'mdpr', 100};
inline constexpr ControlID kDefaultsButtonID = {'defs', 0};
inline constexpr ControlID kUpdateButtonID = {'upda', 0};
inline constexpr int kAlternatePaperSimID = 2111;

// Commands of the window's controls.
enum : UInt32
{
    kCustomSetupCommand = 'cust',
    kRevertCommand = 'rvrt',
    kUpdateCommand = 'upda',
    kMediaProfileCommand = 'mdpr',
    kRGBSeparationCommand = 'simu',
    kOverprintStyleCommand = 'ovrp',
    kPaperSimulationCommand = 'psim',
};

class UI_ExpertColor : public UI_TinctorDialogBase
{
public:
    static constexpr int kArrowRects = 26;

    // No window yet; paneRows (the main pane's rows, not owned) may be null, and so may pane
    // (the main pane, not owned), which runs Update on its refresh run; without a pane Update
    // reads the server at once.
    UI_ExpertColor(WindowRef parent, UI_TinctorControls* paneRows, UI_Panel* pane = nullptr);
    ~UI_ExpertColor() override;

    // Keeps the features (not owned) and binds their expert list. Answers setExpertColorItemsList's
    // error, 0 for null features.
    unsigned long setExpertColorFeatures(ExpertColorFeatures* features);
    // Keeps the list (not owned) and the rules over it: server mode when it comes from the print
    // server; 15 for a list of another kind. Binds it to the window when one is open (else only
    // counts the items and sets the flags); answers InitializeUIFromPPD's error, 0 for a null list.
    unsigned long setExpertColorItemsList(TinctorItemList* list);
    // The list is about to go (a refresh starts): show does nothing until a new one is set.
    void resetExpertColorItemsList() { mFeaturesSet = false; }

    // With a usable list: takes the settings snapshot, builds and binds the window and shows it;
    // a window that can't be built beeps once and shows nothing.
    void show() override;
    // Leaves the window (its commands destroy it afterwards).
    void onOK() override;
    void onCancel() override;
    // Every feature to its default.
    void onRevert() { setExpertColorDefaults(); }
    // Update (server mode): the server's features read again, through the pane's run (the
    // window's controls beep meanwhile, Cancel and closing the window cancel it), else at once.
    void UpdateFromServer();
    // The end of an Update: its error in an alert, changing nothing; else the refreshed features
    // bound again (the window open), then every feature to its default.
    void FinishUpdate(unsigned long error);
    // An Update run of the pane's is going.
    bool Updating() const;
    // The alert of a failed fetch on the parent window (with the error's detail, when given): 0 for
    // code 0, else 1.
    int handleTinctorError(unsigned long code, CFStringRef detail = nullptr);

    // The window (1 no bundle, 7 NIB, 8 no parent or window): buttons, arrows, handler, texts.
    unsigned long initializeUI();
    // initializeUI, then the features bound; a failure beeps once.
    unsigned long createTinctorWindow();
    // Handler, Custom RGB sheet, window and arrow bounds go; the next show builds them again.
    void destroyTinctorWindow();
    // Deletes the Custom RGB sheet; answers 0.
    int resetUI();
    // Binds every item to its title and control; with the window open the rules run over every
    // item's value and the window shows what they leave. 6 without items.
    unsigned long InitializeUIFromPPD();
    void resetControls();
    void initializeUIControl(TinctorItem* item, ControlRef control);
    void adjustHiddenControls();
    void initializeStrings();
    void InitializeLineHandlers();
    OSStatus installEventHandler();
    void setStandardButtonTitles() override;

    // The feature control and title of keyword index k (1 to 18), null when the window has none.
    ControlRef getTinctorUIControl(int k) const;
    ControlRef getTinctorUITitle(int k) const;

    void InitializeSpecialOptions();
    void initializePrintGrayAsBlack();
    void InitializeCMYKRenderingStyle();
    // The media-defined-profile group shows the choice the PPD's popup holds; reinit (Defaults)
    // first puts it where a server-backed list starts (server mode).
    void initializeMediaDefinedProfiles(bool reinit);
    void InitializeDeviceLink();
    bool IsDeviceLinkEnabled() const;
    // Shows the device links of the item's stage (RGB source 1, CMYK simulation 3, output 4) in
    // use; answers whether any link is.
    bool CheckForDeviceLink(TinctorItem* item);

    // Arrows {'Line', id}.
    void ShowUIArrow(short id);
    void HideUIArrow(short id);
    // Gives the arrow back the bounds the NIB gave it, erasing its current area when asked.
    void setControlRect(short id, bool erase);
    // The arrow starts 4 pixels right of the control; answers whether it moved.
    bool adjustArrowWidth(short controlId, short arrowId);
    // The second arrow spans both, narrowed to a centred band (15 pixels with a head, else 5).
    void joinDialogArrows(short first, short second, bool arrowHead, bool horizontal);

    // A control's new value went into the item: the item's rules run, and the window shows what
    // they leave (and, in server mode, the device links of the stage).
    void updateUIControl(TinctorItem* item, ControlRef control, int value) override;
    void InitializeRadioGroups(TinctorItem* item, ControlRef group) override;
    // Every feature to its default, also with the window closed (the pane's Standard and
    // Grayscale modes).
    void setExpertColorDefaults();
    // The rules over every item's value, then what they leave shown.
    bool syncFeatureSettingsToUI();
    int revertUserSettings();
    void restoreSettings();
    bool ShowCustomRGBDialog();

    TinctorItemList* itemList() const { return mPPDItemsList; }
    IBNibRef nib() const { return mNib; }
    UI_CustomRGBDialog* customRGBDialog() const { return mCustomRGBDialog; }
    bool isValid() const { return mValid; }
    bool serverMode() const { return mServerMode; }
    bool featuresSet() const { return mFeaturesSet; }
    bool hasItems() const { return mHasItems; }
    unsigned long status() const { return mStatus; }
    // The rules over the bound list; null without one.
    const ExpertColorRules* rules() const { return mRules.get(); }

    // The path flags of the diagram: the rules', an RGB device link in use putting the RGB
    // simulation on the path.
    using PathFlags = ExpertColorRules::PathFlags;
    PathFlags pathFlags() const;

private:
    // What Cancel puts back beside the list's own snapshot.
    struct CancelSnapshot
    {
        std::vector<std::pair<TinctorItem*, bool>> enabled;
        std::optional<SInt32> outProfile, overprintControl;
        SInt32 mediaChoice = 0;
    };

    // The list comes from the print server; its data read again (the error).
    static bool IsServerList(TinctorItemList* list);
    unsigned long RefreshServerList();
    // Refuses a click on any control but Cancel while an Update runs (one beep).
    bool RefusesClick(ControlRef control) const;
    QalPPD* PPD() const;
    PPDXPopupControl* ModelPopup(const char* keyword) const;
    TinctorItem* ItemOfIndex(int k) const;
    ControlRef Find(OSType signature, int id) const;
    ControlRef Arrow(short id) const { return Find(kArrowSignature, id); }
    void ShowFeature(int k, bool show);
    void ShowDeviceLinkText(ControlRef text, const char* name);
    void SetPaneSeparationsEnabled(bool enabled);
    void TakeCancelSnapshot();
    void RestoreCancelSnapshot();
    void RefreshCustomRGBControls();

    // What the rules left, shown: each bound control's value (a popup's menu with only the
    // options left to choose enabled, a radio group's button), the controls whose enabling the
    // rules decided, the Custom button, the pane's separations check box and the arrows.
    void ShowRulesOutcome();
    void ShowValue(TinctorItem* item, ControlRef control);
    // The device links of the stages they join, in server mode with device links.
    void ShowDeviceLinks();
    void InitializeBidiRGBSimulation(TinctorItem* item, ControlRef group);
    void InitializeBidiBlackOverprint(TinctorItem* item, ControlRef group);
    // Radio 1 and 2 of a server radio group from two option keywords; answers the button shown
    // selected (0 none).
    int SetupRadioGroup(TinctorItem* item, ControlRef group, int titleId, const char* first, const char* second);
    void HandleMediaDefinedProfile();
    OSStatus ProcessCommand(const HICommand& command);
    static OSStatus WindowEventHandler(EventHandlerCallRef call, EventRef event, void* window);

    // Drawing (UI_ExpertColorArrows.cpp).
    static void DrawArrowProc(ControlRef control, ControlPartCode part);
    void DrawArrow(ControlRef control, short id);

    ControlUserPaneDrawUPP mDrawUPP;
    UI_CustomRGBDialog* mCustomRGBDialog;
    IBNibRef mNib;
    TinctorItemList* mPPDItemsList;
    std::unique_ptr<ExpertColorRules> mRules;
    std::optional<std::array<Rect, kArrowRects>> mControlRects;
    unsigned long mStatus;
    ExpertColorFeatures* mFeatures;
    bool mServerMode;
    bool mHasItems;
    bool mValid;
    bool mFeaturesSet;
    bool mCustomButtonMoved;
    bool mHideCustomSetup;
    bool mMediaProfilesReady;
    std::optional<std::string> mCMYKDeviceLink;
    std::optional<std::string> mRGBDeviceLink;
    UI_TinctorControls* mUITinctorPane;
    UI_Panel* mPane;
    TinctorItem* mPendingItem;
    SInt32 mPendingValue;
    bool mBindingInProgress;
    // The control the user last clicked in the window and the item it carries.
    ControlRef mLastControl;
    TinctorItem* mLastItem;
    // The media-defined-profile choice (0: not chosen yet).
    SInt32 mMediaChoice;
    // This window's output-profile menu lost its two special options; its paper-simulation
    // control is the alternative one.
    bool mMediaMenuReduced;
    bool mPaperSimSwapped;
    CancelSnapshot mCancelSnapshot;
};
