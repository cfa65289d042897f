// UI_Panel: the colour panel's main pane in the print dialog: the "Print Mode" box with its
// Standard Color, Expert Color and Grayscale radio buttons and the Settings button (the Expert
// Color window), the rows of further colour features, the busy indicator and the printer's
// address strip. It changes the panel data and the PPD model as the user clicks, and keeps the
// expert colour features fetched for the strip's address and two-way switch, refusing clicks (one
// beep each) while a fetch runs. It acts on its own controls and commands only: other panes share
// the window and its control ids.
#pragma once

#include "CString.h"

#include <Carbon/Carbon.h>

#include <memory>
#include <string>

class TinctorData;
class TinctorPaneItemList;
class TinctorProgressHandler;
class UI_ExpertColor;
class UI_IPAddressPanel;
class UI_TinctorControls;

// Control ids of the NIB window "PDEMain".
inline constexpr ControlID kPrintModeBoxID = {'BoxC', 101};
inline constexpr ControlID kStandardColorRadioID = {'sRd1', 301};
inline constexpr ControlID kExpertColorRadioID = {'sRd1', 302};
inline constexpr ControlID kGrayscaleRadioID = {'sRd1', 303};
inline constexpr ControlID kSettingsButtonID = {'Cntl', 108};
inline constexpr ControlID kBusyArrowsID = {'arro', 0};
inline constexpr ControlID kAddressPlaceID = {'User', 101};

// Commands of the print-mode box's buttons.
enum : UInt32
{
    kStandardColorCommand = 'StdR',
    kExpertColorCommand = 'ExpR',
    kGrayscaleCommand = 'GryR',
    kExpertSettingsCommand = 'EClr',
};

class UI_Panel
{
public:
    // Builds the pane into the user pane when nib, user pane, data and the data's printer name
    // are there; the data stays the caller's.
    UI_Panel(IBNibRef nib, ControlRef userPane, TinctorData* data);
    virtual ~UI_Panel();
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;

    bool isValid() const { return mValid; }

    // Installs the pane's handler on the dialog window (once while shown), sets the strip from
    // the printer's stored address and two-way flag, and takes the data's fetch over or fetches
    // the expert features (InitializeExpertColorList).
    void Show();
    // Removes the handler.
    void Hide();
    // Takes new panel data: rows rebound, a new Expert Color window and strip (off until Show);
    // the new data's own fetch goes on until Show takes it over. Null detaches the pane, which then handles nothing and reaches nothing of
    // the old data (the Expert Color window goes with it). Answers 0.
    OSStatus ResetUI(TinctorData* data);
    // Every click reached the data and the PPD model when it was made.
    void CommitUserChanges() {}

    // 0: the Standard rules without changing the data's colour mode (recorded as mode 0, none
    // chosen); 1 Standard, 2 Expert, 3 Grayscale; other values do nothing.
    void SetColorModeButton(unsigned short mode);
    // The colour-mode rules of the command (0, 301 to 303 or the radio commands); always
    // answers -9874 so that the radio button's own tracking goes on.
    OSStatus HandleColorModeRadioButtonCommand(UInt32 command);
    // 1 Standard, 2 Expert, 3 Grayscale on and the other two off: 0; else -9874 and nothing.
    OSStatus SetColorModeRadioButtons(unsigned short n);

    // Clicks are taken (no fetch runs).
    bool CanHandle() const { return mAcceptingClicks; }
    // The Settings button and the clicks.
    void EnableExpertSettings(bool on);
    // Starts a fetch for the strip's address and switch (a running one is cancelled first);
    // clicks beep until its 'QvFe'.
    void SettingsChanged();
    // At Show: the features' latest fetch, when it was for the strip's address and switch
    // (ExpertColorFeatures::RefreshedFor) and the pane has not taken its end yet, is taken as the
    // pane's: the data's own fetch, running or ended, and the pane's own that ended while the
    // pane was hidden; its 'QvFe' (at once when it ended) brings its list or tells its error,
    // once. The pane's own fetch still running starts again. Otherwise UpdateExpertColorUI when
    // the features are that fetch's and the server's exactly when the switch is on; else a fetch.
    void InitializeExpertColorList();
    // After a fetch: the features go to the Expert Color window (Settings enabled), or their
    // error is shown in an alert and the strip's switch goes off (which fetches from the PPD).
    // Answers whether there was no error.
    bool UpdateExpertColorUI();
    // The Expert Color window's Update through the features' run, as a fetch (the busy
    // indicator, the pane's clicks beep); its 'QvFe' hands the outcome to the window. Answers 0
    // when it started, else the error (14 without server-backed features).
    unsigned long StartUpdate();
    // Ends an Update run (cancelled and joined); nothing when none runs.
    void CancelUpdate();
    bool IsUpdating() const { return mUpdating; }

    // The strip's two-way switch.
    bool TwoWay() const;
    TinctorProgressHandler* ProgressHandler() const { return mProgressHandler.get(); }
    UI_IPAddressPanel* AddressPanel() const { return mAddressPanel.get(); }
    UI_ExpertColor* ExpertWindow() const { return mExpertWindow.get(); }

private:
    bool BuildUI(IBNibRef nib);
    bool MergeEmbedUI(WindowRef nibWindow, Rect& bounds);
    bool MakeAddressPanel();
    bool SetupColorMode();
    void SetupColorModeValue();
    // Grayscale's lock on the pane booleans off (enabled) or on.
    void SetPaneBooleans(bool enabled);
    void DeleteProgressHandler();
    ControlRef Find(const ControlID& id) const;
    bool InPane(ControlRef control) const;
    static OSStatus EventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    OSStatus ProcessCommandEvent(const HICommand& command, EventRef event);
    OSStatus ProcessControlHit(ControlRef control);
    OSStatus OpenExpertSettings();
    // The model's "*QvSeparations" boolean is on.
    bool SeparationsOn() const;
    std::string StripAddress() const;
    // The features' latest fetch (done or running) is for the strip's address and switch.
    bool FetchMatchesStrip() const;
    // The features' latest fetch taken as the pane's (ExpertColorFeatures::TakeOverRefresh);
    // false when there was none to take for the strip's address and switch.
    bool TakeOverFetch();
    // From a fetch's start (or takeover) until its 'QvFe': Settings disabled, clicks beep, the
    // Expert Color window without a list, the handler the fetch reports through made.
    void AwaitFetch();
    // The strip's switch (and for 'IPcm' its new address) stored; a fetch (a running one
    // restarted) unless the last one's settings are the strip's.
    void TwoWayChanged();
    void AddressChanged();

    TinctorData* mData;
    // While the pane waits for a fetch's 'QvFe'.
    std::unique_ptr<TinctorProgressHandler> mProgressHandler;
    std::unique_ptr<UI_IPAddressPanel> mAddressPanel;
    std::unique_ptr<UI_ExpertColor> mExpertWindow;
    WindowRef mWindow;
    EventHandlerUPP mHandlerUPP;
    EventHandlerRef mHandlerRef;
    TinctorPaneItemList* mTinctorPaneItems;
    std::unique_ptr<UI_TinctorControls> mUITinctorPane;
    ControlRef mUserPane;
    ControlRef mPrintModeBox;
    ControlRef mRadioGroup;
    ControlRef mStandardColorControl;
    ControlRef mGrayscaleControl;
    ControlRef mExpertControl;
    ControlRef mSettingsButton;
    // The address placeholder's bounds in the pane, kept for the strips ResetUI makes.
    Rect mAddressBounds;
    CFStringRef mPrinterName;
    // The printer's address read from the store at Show.
    CString mStoredAddress;
    // The run whose 'QvFe' the pane took last (run numbers never repeat in a process).
    UInt32 mTakenRun;
    // The pane control whose hit the control's command follows.
    ControlRef mHitControl;
    bool mValid;
    OSStatus mStatus;
    bool mAcceptingClicks;
    // The run going is the Expert Color window's Update.
    bool mUpdating;
    CFStringRef mStandardTitle;
    CFStringRef mExpertTitle;
    CFStringRef mGrayscaleTitle;
    CFStringRef mPrintModeTitle;
};
