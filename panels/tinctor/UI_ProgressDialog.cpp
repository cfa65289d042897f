/*
 * Loads the "Progress Dialog" window from the NIB "BidiUI" and gives it the standard button
 * titles, then sets its title and caption; a later update can change either one.
 */
#include "UI_ProgressDialog.h"

UI_ProgressDialog::UI_ProgressDialog(CFStringRef title, CFStringRef caption) : UI_DialogWait(nullptr), mInitialized(false)
{
    // The title and caption are set only once the window exists; otherwise mInitialized stays
    // false.
    if (initialize()) update(title, caption);
}

bool UI_ProgressDialog::initialize()
{
    if (!createWindow(CFSTR("BidiUI"), CFSTR("Progress Dialog"))) return false;
    setStandardButtonTitles();
    mInitialized = true;
    return true;
}

OSStatus UI_ProgressDialog::update(CFStringRef title, CFStringRef caption)
{
    if (title && window()) SetWindowTitleWithCFString(window(), title);
    // The caption control is looked up only when a caption is given; the data handed over is the
    // CFStringRef itself.
    if (ControlRef text = caption ? getControlByID('capt', 1) : nullptr)
        SetControlData(text, kControlEntireControl, kControlStaticTextCFStringTag, sizeof caption, &caption);
    return noErr;
}
