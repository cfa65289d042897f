/*
 * Builds a one- or two-line alert from the "AlertUI" NIB and runs it until the user answers. Both
 * constructors turn their texts into +1 references: CF strings are retained and C strings are
 * created in the application encoding. build stores those references and the destructor releases
 * them. A window is made only when there is a message. run swaps a sheet that did not appear for
 * the window form before waiting. Each static TellUser builds a temporary alert, runs it and
 * answers its result.
 */
#include "UI_QalAlert.h"

#include "ControlUtils.h"

#include <initializer_list>

namespace {

// Point size applied to the message or explanation when its small-font flag is set in mFlags.
constexpr short kSmallFontSize = 11;

// Gives the alert a reference of its own whatever the caller does with its string; null passes
// through unchanged.
CFStringRef Retained(CFStringRef text)
{
    if (text) CFRetain(text);
    return text;
}

// Answers a +1 string, or null for a null text or a failed conversion; a null message leaves the
// alert not ready.
CFStringRef CreateText(const char* text)
{
    return text ? CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding())
                : nullptr;
}

} // namespace

UI_QalAlert::UI_QalAlert(CFStringRef message, CFStringRef explanation, unsigned long flags, WindowRef parent,
                         CFStringRef okTitle, CFStringRef cancelTitle)
    : UI_DialogWait(parent), mReady(false), mExplanation(nullptr), mMessage(nullptr), mFlags(flags),
      mOkTitle(nullptr), mCancelTitle(nullptr)
{
    // Retaining before build is what lets build take ownership of four +1 references, which the
    // destructor balances.
    build(Retained(message), Retained(explanation), Retained(okTitle), Retained(cancelTitle));
}

UI_QalAlert::UI_QalAlert(const char* message, const char* explanation, unsigned long flags, WindowRef parent)
    : UI_DialogWait(parent), mReady(false), mExplanation(nullptr), mMessage(nullptr), mFlags(flags),
      mOkTitle(nullptr), mCancelTitle(nullptr)
{
    // The C-string form has no custom button titles, so the NIB's standard titles stay.
    build(CreateText(message), CreateText(explanation), nullptr, nullptr);
}

UI_QalAlert::~UI_QalAlert()
{
    // Releases whatever was stored, even when no window was ever built.
    for (CFStringRef text : {mMessage, mExplanation, mOkTitle, mCancelTitle})
        if (text) CFRelease(text);
}

void UI_QalAlert::build(CFStringRef message, CFStringRef explanation, CFStringRef okTitle,
                        CFStringRef cancelTitle)
{
    mMessage = message;
    mExplanation = explanation;
    mOkTitle = okTitle;
    mCancelTitle = cancelTitle;
    // Without a message mReady stays false and run shows nothing. The sheet form is chosen only
    // when there is a parent and that parent is not itself a sheet.
    if (mMessage) mReady = buildWindow(parent() && !IsSheet(parent()));
}

bool UI_QalAlert::buildWindow(bool onSheet)
{
    // For example, an explanation plus onSheet picks "Two Line Sheet"; no explanation and no sheet
    // picks "One Line".
    CFStringRef name = mExplanation ? (onSheet ? CFSTR("Two Line Sheet") : CFSTR("Two Line"))
                                    : (onSheet ? CFSTR("One Line Sheet") : CFSTR("One Line"));
    if (!createWindow(CFSTR("AlertUI"), name)) return false;
    installEventHandler(window());
    setStandardButtonTitles();
    ControlRef ok = getControlByID('ok  ', 0);
    ControlRef cancel = getControlByID('canc', 0);
    // kAlertHideCancel (0x1) hides Cancel; with flags 0x202 that bit is clear, so Cancel stays
    // visible while the explanation uses the small font.
    if (cancel && (mFlags & kAlertHideCancel)) HideControl(cancel);
    if (ok && mOkTitle) SetControlTitleWithCFString(ok, mOkTitle);
    if (cancel && mCancelTitle) SetControlTitleWithCFString(cancel, mCancelTitle);
    // Text 1 takes the message and text 2 the explanation; setText skips a null explanation, so
    // one-line alerts leave control 2 alone.
    setText(1, mMessage, kAlertSmallMessage);
    setText(2, mExplanation, kAlertSmallExplanation);
    return true;
}

void UI_QalAlert::setText(SInt32 id, CFStringRef text, unsigned long fontFlag)
{
    ControlRef control = getControlByID('alrt', id);
    // A missing control or a null text is skipped rather than treated as an error.
    if (!control || !text) return;
    if (mFlags & fontFlag) setFontInfo(control, systemFont, kSmallFontSize, normal);
    ControlUtils::SetControlTitle(control, text);
}

OSType UI_QalAlert::run()
{
    // Nothing is shown for an alert without a message or a window.
    if (!mReady) return kDialogResultNotReady;
    show();
    if (IsSheet(window()) && !IsWindowVisible(window())) {
        // One sheet a window: while another is open on the parent, this alert is a window of its
        // own, in front of that sheet, and is answered first.
        disposeWindow();
        // The window form is rebuilt in place of the sheet; if that fails, the alert answers
        // not-ready without waiting.
        if (!buildWindow(false)) return kDialogResultNotReady;
        show();
    }
    waitForUser();
    return result();
}

OSType UI_QalAlert::TellUser(CFStringRef message, unsigned long flags, WindowRef parent, CFStringRef okTitle)
{
    // The temporary alert is destroyed once run returns, which releases its references.
    return UI_QalAlert(message, nullptr, flags, parent, okTitle, nullptr).run();
}

OSType UI_QalAlert::TellUser(CFStringRef message, CFStringRef explanation, unsigned long flags,
                             WindowRef parent, CFStringRef okTitle, CFStringRef cancelTitle)
{
    return UI_QalAlert(message, explanation, flags, parent, okTitle, cancelTitle).run();
}

OSType UI_QalAlert::TellUser(const char* message, unsigned long flags, WindowRef parent)
{
    return UI_QalAlert(message, nullptr, flags, parent).run();
}

OSType UI_QalAlert::TellUser(const char* message, const char* explanation, unsigned long flags,
                             WindowRef parent)
{
    return UI_QalAlert(message, explanation, flags, parent).run();
}
