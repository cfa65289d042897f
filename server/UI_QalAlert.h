// UI_QalAlert: the layer's one- or two-line message alert (NIB "AlertUI"), a sheet on a parent
// window that is not a sheet, else an application-modal window; TellUser is the usual entry. A
// parent that already holds a sheet (another alert still open) refuses a second one: the alert is
// then shown as its own window, so that the user sees and answers every alert in turn.
#pragma once

#include "UI_DialogWait.h"

enum AlertFlags : unsigned long
{
    kAlertHideCancel = 0x1,
    kAlertSmallMessage = 0x100,     // the message in the 11-point system font
    kAlertSmallExplanation = 0x200, // the explanation in the 11-point system font
};

class UI_QalAlert : public UI_DialogWait
{
public:
    // Keeps its own references to message and explanation (the caller keeps its own). Without a
    // message, or without the panel bundle's NIB, the alert is not ready. A given OK or Cancel
    // title replaces the standard one.
    UI_QalAlert(CFStringRef message, CFStringRef explanation, unsigned long flags, WindowRef parent,
                CFStringRef okTitle, CFStringRef cancelTitle);
    // The texts in the application text encoding.
    UI_QalAlert(const char* message, const char* explanation, unsigned long flags, WindowRef parent);
    ~UI_QalAlert() override;

    bool ready() const { return mReady; }

    // Build, show and wait: 'ok  ' or 'not!'; 'canc' when the alert is not ready (nothing shown).
    // The one-line forms have no explanation and no Cancel title.
    static OSType TellUser(CFStringRef message, unsigned long flags, WindowRef parent, CFStringRef okTitle);
    static OSType TellUser(CFStringRef message, CFStringRef explanation, unsigned long flags,
                           WindowRef parent, CFStringRef okTitle, CFStringRef cancelTitle);
    static OSType TellUser(const char* message, unsigned long flags, WindowRef parent);
    static OSType TellUser(const char* message, const char* explanation, unsigned long flags,
                           WindowRef parent);

private:
    // Takes over the four +1 references.
    void build(CFStringRef message, CFStringRef explanation, CFStringRef okTitle, CFStringRef cancelTitle);
    // The window with buttons and texts: the sheet form on a parent that can take one, else the
    // window form. False when it can't be made.
    bool buildWindow(bool onSheet);
    void setText(SInt32 id, CFStringRef text, unsigned long fontFlag);
    OSType run();

    bool mReady;
    CFStringRef mExplanation;
    CFStringRef mMessage;
    unsigned long mFlags;
    CFStringRef mOkTitle;
    CFStringRef mCancelTitle;
};
