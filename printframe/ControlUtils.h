// ControlUtils: Carbon control helpers shared by the panes: font settings, titles, sizing a
// control to its title or menu, radio buttons of a group, and drawing pictures from the bundle.
#pragma once

#include <ApplicationServices/ApplicationServices.h>
#include <Carbon/Carbon.h>

class ControlUtils
{
public:
    // Sets each value that is not negative in the control's font style record (font, size, style,
    // justification) with one SetControlData; -50 for a null control, or the read's error.
    static OSStatus setControlFontInfo(ControlRef control, short font, short size, short style, short justification);
    // Radio groups and static texts take the text as their CFString data, other controls as their
    // title; a null text does nothing. The C form converts from the application text encoding.
    static void SetControlTitle(ControlRef control, CFStringRef title);
    static void SetControlTitle(ControlRef control, const char* title);
    // Fits a check box, popup button, push button or static text to its title (or menu), measured
    // in the small system font when the control's font size is 11, else the system font. A check
    // box grows right from its left edge or left from its right edge; the others as their rules say.
    static void SizeControl(ControlRef control, WindowRef window, bool growRight);
    // The group's sub-control number index (from 1).
    static void SetRadioButtonText(ControlRef group, int index, const char* text);
    static void ShowRadioButton(ControlRef group, int index);
    static void HideRadioButton(ControlRef group, int index);
    // The first control with that id inside the container, depth first in embedding order (as
    // GetControlByID searches a window), so that panes sharing a window with like ids keep apart.
    static ControlRef FindControlInside(ControlRef container, const ControlID& id);
    // Draws the 'PICT' resource into the control's bounds; nothing when it is missing.
    static void DrawResourcePicture(ControlRef control, long id);
    // Erases the control's rectangle and draws the PNG file of that name from the panel bundle's
    // Resources folder into it; nothing when the file is not a PNG or the bundle's executable path
    // has no "/MacOS".
    static void DrawPNG(GrafPtr port, ControlRef control, const char* name);
};

// The QuickDraw rectangle of a port as a rectangle of a CoreGraphics context on that port, whose
// y axis runs upwards from the port's bottom.
CGRect ConvertQDRectToCGRect(GrafPtr port, const Rect& rect);
