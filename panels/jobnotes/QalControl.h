// QalControl: the job-notes panel's thin wrapper over one Carbon control (values, visibility,
// enabling, bounds, embedding, tracking), the base of the panel's own controls. Every operation
// does nothing, answering 0 or false, when there is no control.
#pragma once

#include <Carbon/Carbon.h>

class QalControl
{
public:
    QalControl() { Initialize(); }
    // Disposes of the control when it owns it.
    virtual ~QalControl() = 0;
    QalControl(const QalControl&) = delete;
    QalControl& operator=(const QalControl&) = delete;

    virtual void SetReference(SRefCon reference);
    virtual SRefCon GetReference();
    virtual void SetControlDataHandle(Handle data);
    virtual Handle GetControlDataHandle();
    virtual void Draw();
    virtual short GetMax();
    virtual void SetMax(short maximum);
    virtual short GetMin();
    virtual void SetMin(short minimum);
    virtual short GetValue();
    virtual void SetValue(short value);
    virtual short GetDefaultValue() { return mDefaultValue; }
    // Stores the value only when it lies between GetMin() and GetMax().
    virtual void SetDefaultValue(short value);
    virtual void Show(bool redraw);
    virtual void Hide(bool redraw);
    virtual bool IsVisible();
    // Hilite 0; Disable hilites 255; enabled is any other hilite than 255.
    virtual void Enable();
    virtual void Disable();
    virtual bool IsEnabled();
    virtual OSStatus Embed(ControlRef container);
    // An empty rectangle without a control.
    virtual Rect GetBounds();
    // Moves to the rectangle's top-left corner, then sizes to it.
    virtual void SetBounds(const Rect& bounds);
    // 0 unless the control is visible and the point lies in its bounds; otherwise tracks it with
    // its own action procedure and answers the part.
    virtual ControlPartCode Track(const Point& point);
    // The top-left corner goes to point, the size stays; with redraw, Draw().
    virtual void Move(Point point, bool redraw);

    ControlRef Control() const { return mControl; }

protected:
    void Initialize();

    ControlRef mControl;
    bool mOwnsControl;
    short mDefaultValue;
};
