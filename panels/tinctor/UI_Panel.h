// UI_Panel: the colour panel's main pane in the print dialog: the "Print Mode" box with its
// Standard Color, Expert Color and Grayscale radio buttons and the Settings button, and the busy
// indicator. It changes the panel data as the user clicks, and keeps the expert colour features
// fetched for the printer's stored address and two-way setting, refusing clicks (one beep each)
// while a fetch runs.
#pragma once

#include "CString.h"

#include <Carbon/Carbon.h>

class TinctorData;
class TinctorProgressHandler;

// Control ids of the NIB window "PDEMain".
inline constexpr ControlID kPrintModeBoxID = {'BoxC', 101};
inline constexpr ControlID kStandardColorRadioID = {'sRd1', 301};
inline constexpr ControlID kExpertColorRadioID = {'sRd1', 302};
inline constexpr ControlID kGrayscaleRadioID = {'sRd1', 303};
inline constexpr ControlID kSettingsButtonID = {'Cntl', 108};
inline constexpr ControlID kBusyArrowsID = {'arro', 0};

// Commands of the radio buttons.
enum : UInt32
{
    kStandardColorCommand = 'StdR',
    kExpertColorCommand = 'ExpR',
    kGrayscaleCommand = 'GryR',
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

    // Installs the pane's handler on the dialog window (once while shown), reads the printer's
    // stored address and two-way flag, and fetches the expert features: at the pane's first
    // Show (the data read them before the printer's settings were known), then when there are
    // none or that address or flag differs from what they were fetched with.
    void Show();
    // Removes the handler.
    void Hide();
    // Takes new panel data and fetches its features; null detaches the pane (nothing of the old
    // data is reached again). Answers 0.
    OSStatus ResetUI(TinctorData* data);
    // Every click reached the data and the PPD model when it was made.
    void CommitUserChanges() {}

    // 0: the Standard rules without changing the data's colour mode; 1 Standard, 2 Expert,
    // 3 Grayscale; other values do nothing.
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
    // Starts a fetch for the stored address and two-way flag; clicks beep until its 'QvFe'.
    void SettingsChanged();
    // A fetch when the pane has fetched none yet, there are no features or the settings
    // changed, else UpdateExpertColorUI.
    void InitializeExpertColorList();
    // After a fetch: the features are ready (Settings enabled), or their error is shown in an
    // alert and two-way communication goes off. Answers whether there was no error.
    bool UpdateExpertColorUI();

    // The two-way flag standing for the address strip's switch.
    bool TwoWay() const { return mTwoWay; }
    TinctorProgressHandler* ProgressHandler() const { return mProgressHandler; }

private:
    bool BuildUI(IBNibRef nib);
    bool MergeEmbedUI(WindowRef nibWindow, Rect& bounds);
    bool SetupColorMode();
    void SetupColorModeValue();
    void DeleteProgressHandler();
    bool InPane(ControlRef control) const;
    static OSStatus EventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    OSStatus ProcessCommandEvent(const HICommand& command, EventRef event);
    OSStatus ProcessControlHit(ControlRef control);

    TinctorData* mData;
    TinctorProgressHandler* mProgressHandler;
    WindowRef mWindow;
    EventHandlerUPP mHandlerUPP;
    EventHandlerRef mHandlerRef;
    ControlRef mUserPane;
    ControlRef mPrintModeBox;
    ControlRef mRadioGroup;
    ControlRef mStandardColorControl;
    ControlRef mGrayscaleControl;
    ControlRef mExpertControl;
    ControlRef mSettingsButton;
    CFStringRef mPrinterName;
    // The printer's address and two-way flag read from the store at Show, and those the last
    // fetch was started with (none before the first).
    CString mStoredAddress;
    bool mTwoWay;
    bool mFetched;
    CString mFetchedAddress;
    bool mFetchedTwoWay;
    bool mValid;
    OSStatus mStatus;
    bool mAcceptingClicks;
    CFStringRef mStandardTitle;
    CFStringRef mExpertTitle;
    CFStringRef mGrayscaleTitle;
    CFStringRef mPrintModeTitle;
};
