// UI_MessageBox: the framed message line below the job-notes table, in which the table shows its
// warnings. It owns a placard control and a bounded text buffer.
#pragma once

#include "QalControl.h"

#include <vector>

enum MessageBoxType : SInt16
{
    kPlainFrame = 0,
    kEtchedFrame = 1,
};

class UI_MessageBox : public QalControl
{
public:
    // A zero-filled buffer of bufferSize bytes and a placard with the bounds in the window;
    // Valid() when both were made.
    UI_MessageBox(WindowRef window, MessageBoxType type, Rect bounds, short bufferSize, short font, short size);
    ~UI_MessageBox() override;

    // The frame, then the text wrapped in the text rectangle, into the window's port.
    void draw();
    // A text shorter than the buffer replaces the stored one (a longer one keeps it); then the
    // text rectangle is erased and drawn again.
    void post(const char* text);
    // Empties the text and erases the text rectangle.
    void clear();

    bool Valid() const { return mValid; }
    const char* Text() const { return mText.empty() ? "" : mText.data(); }
    const Rect& TextRect() const { return mTextRect; }

private:
    void ShowTitle();

    WindowRef mWindow;
    MessageBoxType mType;
    Rect mBounds;
    Rect mTextRect;
    short mBufferSize;
    std::vector<char> mText;
    short mFont;
    short mSize;
    Style mFace;
    RGBColor mTextColour;
    bool mValid;
    OSStatus mError;
};
