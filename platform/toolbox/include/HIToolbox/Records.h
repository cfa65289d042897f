// What the headless toolbox records instead of showing it: beeps, standard alerts, failures of
// modal loops and window descriptions, and the drawing done in each port. Main thread only.
#pragma once

#include <HIToolbox/Dialogs.h>

#include <string>
#include <vector>

namespace toolbox {

// SysBeep calls since the last ClearRecords, with their durations.
int BeepCount();
std::vector<SInt16> Beeps();

struct AlertRecord
{
    AlertType type = kAlertNoteAlert;
    std::string message;      // UTF-8
    std::string explanation;  // UTF-8, "" when none
    std::vector<std::string> buttons;  // OK first, then Cancel and Other when present
    DialogItemIndex answer = 0;        // 0 while unanswered or when the driver ran out
    UInt64 sequence = 0;  // order among the alerts and answered modal windows, from 1
};
// Every standard alert run, in order.
std::vector<AlertRecord> Alerts();

// A modal window that AnswerAlert answered, as it stood before the answer.
struct ModalWindowRecord
{
    std::string title;               // UTF-8
    std::vector<std::string> texts;  // its visible static texts, in embedding order
    DialogItemIndex answer = 0;      // kAlertStdAlertOKButton or kAlertStdAlertCancelButton
    std::string button;              // the title of the button pressed
    // The user saw the window when it was answered: visible and, for a sheet, on a window the
    // user saw. A loop may run on a window nobody sees; a script can still answer it.
    bool shown = false;
    UInt64 sequence = 0;             // order among the alerts and answered modal windows, from 1
};
// Every modal window answered, in order.
std::vector<ModalWindowRecord> ModalWindows();

// Modal loops that their driver left running, windows that could not be built from their
// description, and other faults of the caller's making that the toolbox survived.
std::vector<std::string> Failures();

// One recorded drawing call. Rectangles are in the port's (window content) coordinates. A window
// update (the pump redrawing a window that changed) redraws the whole window and so starts its
// port's record afresh; calls made in between are added to it.
struct DrawOp
{
    // frameRect paintRect eraseRect invertRect frameOval paintOval line framePoly paintPoly
    // text textBox themeTextBox mlteTextBox control picture image cgFillRect cgStrokeRect cgText
    std::string op;
    Rect rect{};
    // The text drawn; the file name of a picture or image; "'SIGN' id kind" of a control.
    std::string text;
    RGBColor color{};  // foreground colour in force (theme pens map to their colour too)
    SInt16 brush = 0;  // theme brush of the pen in force, 0 when none
    SInt16 font = 0;
    SInt16 size = 0;
    Style face = 0;
    SInt32 mode = 0;  // justification of text boxes, graphics mode of pictures
    Rect clip{};      // the clip rectangle in force
};
std::vector<DrawOp> DrawLog(GrafPtr port);
void ClearDrawLog(GrafPtr port);

// Forgets beeps, alerts, answered modal windows, failures and every port's drawing.
void ClearRecords();

}  // namespace toolbox
