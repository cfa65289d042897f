/*
 * Carbon control operations that each check mControl first. An empty wrapper answers 0, false, an
 * empty rectangle or noErr instead of calling the Control Manager. The destructor disposes only of
 * a control marked as owned.
 */
#include "QalControl.h"

QalControl::~QalControl()
{
    // Controls that are not owned are left to whoever created them.
    if (mOwnsControl && mControl) DisposeControl(mControl);
}

// Only resets the fields; it disposes of nothing.
void QalControl::Initialize()
{
    mControl = nullptr;
    mOwnsControl = false;
    mDefaultValue = 0;
}

void QalControl::SetReference(SRefCon reference)
{
    if (mControl) SetControlReference(mControl, reference);
}

SRefCon QalControl::GetReference() { return mControl ? GetControlReference(mControl) : 0; }

void QalControl::SetControlDataHandle(Handle data)
{
    if (mControl) ::SetControlDataHandle(mControl, data);
}

Handle QalControl::GetControlDataHandle() { return mControl ? ::GetControlDataHandle(mControl) : nullptr; }

void QalControl::Draw()
{
    if (mControl) Draw1Control(mControl);
}

short QalControl::GetMax() { return mControl ? GetControlMaximum(mControl) : 0; }

void QalControl::SetMax(short maximum)
{
    if (mControl) SetControlMaximum(mControl, maximum);
}

short QalControl::GetMin() { return mControl ? GetControlMinimum(mControl) : 0; }

void QalControl::SetMin(short minimum)
{
    if (mControl) SetControlMinimum(mControl, minimum);
}

short QalControl::GetValue() { return mControl ? GetControlValue(mControl) : 0; }

void QalControl::SetValue(short value)
{
    if (mControl) SetControlValue(mControl, value);
}

void QalControl::SetDefaultValue(short value)
{
    // An out-of-range value, or any value without a control, is silently ignored.
    if (mControl && value >= GetMin() && value <= GetMax()) mDefaultValue = value;
}

void QalControl::Show(bool redraw)
{
    if (mControl) SetControlVisibility(mControl, true, redraw);
}

void QalControl::Hide(bool redraw)
{
    if (mControl) SetControlVisibility(mControl, false, redraw);
}

bool QalControl::IsVisible() { return mControl && IsControlVisible(mControl); }

void QalControl::Enable()
{
    if (mControl) HiliteControl(mControl, 0);
}

void QalControl::Disable()
{
    // Hilite 255 is the inactive state, the only value IsEnabled treats as disabled.
    if (mControl) HiliteControl(mControl, 255);
}

bool QalControl::IsEnabled() { return mControl && GetControlHilite(mControl) != 255; }

OSStatus QalControl::Embed(ControlRef container) { return mControl ? EmbedControl(mControl, container) : noErr; }

Rect QalControl::GetBounds()
{
    Rect bounds = {0, 0, 0, 0};
    if (mControl) GetControlBounds(mControl, &bounds);
    return bounds;
}

void QalControl::SetBounds(const Rect& bounds)
{
    if (!mControl) return;
    MoveControl(mControl, bounds.left, bounds.top);
    // Width and height come from the rectangle's sides: top 10, left 20, bottom 40, right 120
    // sizes the control to 100 by 30.
    SizeControl(mControl, SInt16(bounds.right - bounds.left), SInt16(bounds.bottom - bounds.top));
}

ControlPartCode QalControl::Track(const Point& point)
{
    // Hidden controls and points outside the bounds are not tracked.
    if (!mControl || !IsControlVisible(mControl)) return kControlNoPart;
    Rect bounds = GetBounds();
    if (!PtInRect(point, &bounds)) return kControlNoPart;
    return TrackControl(mControl, point, kControlUseOwnActionProc);
}

void QalControl::Move(Point point, bool redraw)
{
    if (!mControl) return;
    MoveControl(mControl, point.h, point.v);
    if (redraw) Draw();
}
