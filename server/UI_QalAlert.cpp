#include "UI_QalAlert.h"

#include "ControlUtils.h"

namespace {

constexpr short kSmallFontSize = 11;

CFStringRef Retained(CFStringRef text)
{
    if (text) CFRetain(text);
    return text;
}

CFStringRef CreateText(const char* text)
{
    return text ? CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding())
                : nullptr;
}

} // namespace

UI_QalAlert::UI_QalAlert(CFStringRef message, CFStringRef explanation, unsigned long flags, WindowRef parent,
                         CFStringRef okTitle, CFStringRef cancelTitle)
    : UI_DialogWait(parent), mReady(false), mExplanation(nullptr), mMessage(nullptr), mFlags(flags)
{
    build(Retained(message), Retained(explanation), okTitle, cancelTitle);
}

UI_QalAlert::UI_QalAlert(const char* message, const char* explanation, unsigned long flags, WindowRef parent)
    : UI_DialogWait(parent), mReady(false), mExplanation(nullptr), mMessage(nullptr), mFlags(flags)
{
    build(CreateText(message), CreateText(explanation), nullptr, nullptr);
}

UI_QalAlert::~UI_QalAlert()
{
    if (mMessage) CFRelease(mMessage);
    if (mExplanation) CFRelease(mExplanation);
}

void UI_QalAlert::build(CFStringRef message, CFStringRef explanation, CFStringRef okTitle,
                        CFStringRef cancelTitle)
{
    mMessage = message;
    mExplanation = explanation;
    if (!mMessage) return;
    const bool onSheet = parent() && !IsSheet(parent());
    CFStringRef name = mExplanation ? (onSheet ? CFSTR("Two Line Sheet") : CFSTR("Two Line"))
                                    : (onSheet ? CFSTR("One Line Sheet") : CFSTR("One Line"));
    if (!createWindow(CFSTR("AlertUI"), name)) return;
    installEventHandler(window());
    setStandardButtonTitles();
    ControlRef ok = getControlByID('ok  ', 0);
    ControlRef cancel = getControlByID('canc', 0);
    if (cancel && (mFlags & kAlertHideCancel)) HideControl(cancel);
    if (ok && okTitle) SetControlTitleWithCFString(ok, okTitle);
    if (cancel && cancelTitle) SetControlTitleWithCFString(cancel, cancelTitle);
    setText(1, mMessage, kAlertSmallMessage);
    setText(2, mExplanation, kAlertSmallExplanation);
    mReady = true;
}

void UI_QalAlert::setText(SInt32 id, CFStringRef text, unsigned long fontFlag)
{
    ControlRef control = getControlByID('alrt', id);
    if (!control || !text) return;
    if (mFlags & fontFlag) setFontInfo(control, systemFont, kSmallFontSize, normal);
    ControlUtils::SetControlTitle(control, text);
}

OSType UI_QalAlert::run()
{
    if (!mReady) return kDialogResultNotReady;
    show();
    waitForUser();
    return result();
}

OSType UI_QalAlert::TellUser(CFStringRef message, unsigned long flags, WindowRef parent, CFStringRef okTitle)
{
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
