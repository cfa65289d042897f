// UI_EditControl: the live edit field over one row of the job-notes table (a job note or a range),
// with the masking of password fields; UI_EditControlList holds a table's fields in row order.
#pragma once

#include "PtrLinkList.h"

#include <Carbon/Carbon.h>
#include <string>

class QalJobNote;
class QalRange;
class UI_JobNotesBrowser;

// The control id signature of the table's edit fields; the number is the row, from 1.
constexpr OSType kJobNotesFieldSignature = 'KJfd';

class UI_EditControl : public LinkElement_Dual
{
public:
    // A field for a note or a range row, not yet initialized (no control).
    UI_EditControl(WindowRef window, ControlRef container, QalJobNote* note, UI_JobNotesBrowser* owner, SInt32 row);
    UI_EditControl(WindowRef window, ControlRef container, QalRange* range, UI_JobNotesBrowser* owner, SInt32 row);
    // Removes the handlers and disposes of the control.
    ~UI_EditControl() override;

    // Makes the control with the bounds shrunk by 8 at top and bottom and 16 at the right. With
    // prefillUserName and no user name yet this session, an empty text becomes the login name.
    // A password field keeps its text (at most 255 bytes) apart and shows a mask while inactive.
    OSStatus Initialize(const Rect& bounds, CFStringRef text, bool visible, bool enabled, bool password,
                        bool prefillUserName);
    bool IsInited() const { return mInited; }

    // Active: the field shows its text and has the keyboard focus; inactive: a password field
    // shows ten bullets. Nothing for an uninitialized field, the same state, or a disabled field
    // asked to activate.
    void Activate(bool on);
    // Disabling also deactivates.
    void Enable(bool on);
    bool IsActive() const { return mActive; }
    bool IsEnabled() const { return mEnabled; }

    // The text in the application text encoding (characters it can't hold as "?"); a password
    // field's (at most 255 bytes) is its kept text while it is inactive.
    std::string getText() const;
    // Every character of the text has its bytes in the application text encoding, so getText
    // holds no "?" in place of one.
    bool CarriesText() const;
    long getTextLen() const { return long(getText().size()); }
    // Characters (UTF-16 units) of the text.
    long getGlyphCount() const;
    // The text in the application text encoding; null sets "".
    void setText(const char* text);
    void getEditSelection(short& start, short& end) const;
    // A negative value keeps that attribute; the line height follows.
    void setFontInfo(short font, short size, short face);
    void draw();
    // Erases the bounds grown by 4 pixels.
    void erase();
    Rect getBoundsRect() const;
    void setBoundsRect(const Rect& bounds);
    void Show(bool visible);

    // Installs the table's handler for typed keys, paste commands and clicks on the field.
    OSStatus InstallHandler(EventHandlerUPP handler);

    QalJobNote* Note() const { return mNote; }
    QalRange* Range() const { return mRange; }
    UI_JobNotesBrowser* Owner() const { return mOwner; }
    ControlRef Control() const { return mControl; }
    bool IsPassword() const { return mPassword; }
    short Height() const { return mHeight; }
    SInt32 Row() const { return mRow; }

private:
    UI_EditControl(WindowRef window, ControlRef container, UI_JobNotesBrowser* owner, SInt32 row);
    CFStringRef CopyControlText() const;
    void SetControlText(CFStringRef text);

    bool mInited = false;
    EventHandlerRef mHandler = nullptr;
    ControlRef mControl = nullptr;
    ControlRef mContainer;
    WindowRef mWindow;
    Rect mBounds = {0, 0, 0, 0};
    short mHeight = 0;
    QalJobNote* mNote = nullptr;
    QalRange* mRange = nullptr;
    UI_JobNotesBrowser* mOwner;
    SInt32 mRow;
    bool mPassword = false;
    bool mActive = true;
    bool mEnabled = true;
    bool mFontSet = false;
    short mFont = 0;
    short mSize = 0;
    short mFace = 0;
    std::string mPlainText; // a password field's text while it is inactive
    CFStringRef mMask = nullptr;
    CFStringRef mSavedText = nullptr; // a password field's text as typed
};

class UI_EditControlList : public PtrLinkList
{
public:
    UI_EditControl* Field(UInt32 n) const { return static_cast<UI_EditControl*>(index(n)); }
};
