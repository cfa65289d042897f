// The mouse as the headless toolbox plays it: outside a user action the button is up; during a
// click or hold (UserActions.h) these calls follow the action's gesture, so that code tracking the
// mouse by hand sees the press, the time held and where the button comes up.
#pragma once

#include <HIToolbox/HIToolboxBase.h>

typedef UInt16 MouseTrackingResult;
enum : MouseTrackingResult {
    kMouseTrackingMouseDown = 1,
    kMouseTrackingMouseUp = 2,
    kMouseTrackingMouseExited = 3,
    kMouseTrackingMouseEntered = 4,
    kMouseTrackingMouseDragged = 5,
    kMouseTrackingMousePressed = 1,
    kMouseTrackingMouseReleased = 2,
};

extern "C" {

// The mouse in the current port's coordinates: during a gesture where it was pressed, then
// where it came up.
void GetMouse(Point* mouseLoc);
// Code that polls the button sees it go up: these let the rest of the gesture's hold pass (timers
// fire) and answer false; outside a gesture they answer false at once.
Boolean StillDown(void);
Boolean Button(void);
Boolean WaitMouseUp(void);
// Runs the rest of the gesture's hold (timers fire) and answers the release: where the button
// came up (in the port's coordinates) and kMouseTrackingMouseReleased. Outside a gesture it
// answers the last mouse location, released.
OSStatus TrackMouseLocation(GrafPtr inPort, Point* outPt, MouseTrackingResult* outResult);
}
