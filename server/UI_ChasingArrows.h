// UI_ChasingArrows: the busy indicator a panel shows while a worker runs: one 16-pixel row of a
// caption (10 points) and the chasing arrows in its last 16 pixels.
#pragma once

#include <Carbon/Carbon.h>

struct ProgressEvent;

class UI_ChasingArrows
{
public:
    // Bounds less than 16 pixels high build nothing, and so does a control that can't be made.
    // With a caption control, a null caption shows an empty text. Embedded into parent when one
    // is given.
    UI_ChasingArrows(WindowRef window, Rect bounds, bool visible, ControlRef parent, bool withCaption,
                     CFStringRef caption);
    virtual ~UI_ChasingArrows();
    UI_ChasingArrows(const UI_ChasingArrows&) = delete;
    UI_ChasingArrows& operator=(const UI_ChasingArrows&) = delete;

    void show();
    void hide();
    // A null caption empties the text; redraw draws the caption control at once.
    void setCaption(CFStringRef caption, bool redraw);
    // Follows a worker's progress event in the window's handler: start sets the code's caption
    // (when it has one) and shows the indicator, end hides it, update sets the caption (empty
    // for a code without one); an error changes nothing (each panel reports it its own way).
    void showProgress(const ProgressEvent& event);

    ControlRef arrows() const { return mArrows; }
    ControlRef captionControl() const { return mText; }

private:
    void setVisible(bool visible);

    ControlRef mArrows;
    ControlRef mText;
};
