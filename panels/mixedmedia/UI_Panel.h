// UI_Panel: the mixed-media pane: the NIB window "PDEMain" merged into the print dialog's user
// pane, its body-setting popups (UI_MixedMediaControls) and its event handling.
#pragma once

#include <Carbon/Carbon.h>

class MixedMediaData;
class UI_MixedMediaControls;

class UI_Panel
{
public:
    // Builds the pane into the user pane; the data stays the caller's and must outlive its binding.
    UI_Panel(IBNibRef nib, ControlRef userPane, MixedMediaData* data);
    // Removes the handler and the pane's controls from the dialog.
    ~UI_Panel();
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;

    bool IsBuilt() const { return mBuilt; }
    OSStatus Status() const { return mStatus; }
    UI_MixedMediaControls* Controls() const { return mControls; }

    // Installs the pane's handler on the dialog window, once while shown.
    void Show();
    // Removes it; the pane no longer reacts.
    void Hide();
    // The same controls show another data object (its body features and whether it holds ranges);
    // null lets go of the data, and the pane then reaches no model.
    void ResetUI(MixedMediaData* data);
    // Cancel of the main window: the description cached at Define comes back; the cache goes.
    void ResetFromCache();
    // The main mixed-media window is done: the settings text follows the description, and the
    // window closes.
    void CloseMMUI();

private:
    bool BuildUI(IBNibRef nib);
    // Fills the NIB window's controls and moves the pane's container into the user pane; rect
    // grows by the container's bounds.
    OSStatus MergeEmbedUI(WindowRef window, ControlRef userPane, Rect& rect);
    static OSStatus EventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    OSStatus HandleEvent(EventRef event);
    // Define: the description is cached for Cancel and the main window opens (nothing while it is
    // open).
    void OpenMainWindow();

    UI_MixedMediaControls* mControls;
    MixedMediaData* mData;
    WindowRef mWindow;
    EventHandlerUPP mHandlerUPP;
    EventHandlerRef mHandler;
    ControlRef mUserPane;
    ControlRef mGroup;
    bool mBuilt;
    OSStatus mStatus;
};

// The main window's completion, with the pane as user data: Cancel (ok other than 1) puts the
// cached description back; either way the window closes.
void MMUICompletion(void* pane, unsigned char ok);
