// UI_ProgressDialog: a small progress window (the server layer's "Progress Dialog" in its NIB
// "BidiUI") with a title and a caption that a caller may change. The panel itself shows progress
// in its pane's busy indicator and creates none.
#pragma once

#include "UI_DialogWait.h"

class UI_ProgressDialog : public UI_DialogWait
{
public:
    // Without a parent; the window from the panel bundle's NIB "BidiUI" with its button titles,
    // then the title and caption that are given. Anything missing leaves it uninitialized.
    UI_ProgressDialog(CFStringRef title, CFStringRef caption);

    // A given title becomes the window's title, a given caption the text of {'capt', 1}.
    // Answers 0.
    OSStatus update(CFStringRef title, CFStringRef caption);

    bool isInitialized() const { return mInitialized; }

private:
    bool initialize();

    bool mInitialized;
};
