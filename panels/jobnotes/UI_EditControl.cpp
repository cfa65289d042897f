/*
 * Drives one Unicode edit-text control laid over a table row. Initialize creates and embeds the
 * control; until it succeeds, every accessor and mutator returns early. A password field keeps
 * three strings: mSavedText holds the text as typed, mPlainText holds its bytes in the application
 * encoding cut to 255, and mMask holds ten bullets shown while the field is inactive. Activate
 * swaps between typed text and mask. While a password field is inactive, getText, CarriesText and
 * getGlyphCount read the kept copies; otherwise they read the control's own text.
 */
#include "UI_EditControl.h"

#include "AppText.h"
#include "JobNotesGlobals.h"
#include "UserAuthName.h"
#include "WindowPortScope.h"


namespace {

constexpr size_t kPasswordLimit = 255;
constexpr int kMaskLength = 10;
constexpr UniChar kBullet = 0x2022; // 0xA5 of Mac Roman

// Takes ownership of value and releases the string the slot held, so replacing a slot leaks
// nothing; value may be null.
void Replace(CFStringRef& slot, CFStringRef value)
{
    if (slot) CFRelease(slot);
    slot = value;
}

} // namespace

UI_EditControl::UI_EditControl(WindowRef window, ControlRef container, UI_JobNotesBrowser* owner, SInt32 row)
    : mContainer(container), mWindow(window), mOwner(owner), mRow(row)
{
}

UI_EditControl::UI_EditControl(WindowRef window, ControlRef container, QalJobNote* note, UI_JobNotesBrowser* owner,
                               SInt32 row)
    : UI_EditControl(window, container, owner, row)
{
    mNote = note;
}

UI_EditControl::UI_EditControl(WindowRef window, ControlRef container, QalRange* range, UI_JobNotesBrowser* owner,
                               SInt32 row)
    : UI_EditControl(window, container, owner, row)
{
    mRange = range;
}

UI_EditControl::~UI_EditControl()
{
    if (mHandler) RemoveEventHandler(mHandler);
    if (mControl) DisposeControl(mControl);
    if (mMask) CFRelease(mMask);
    if (mSavedText) CFRelease(mSavedText);
    // Overwrites the kept password bytes with zeros before the string's memory is freed.
    mPlainText.assign(mPlainText.size(), '\0');
}

OSStatus UI_EditControl::Initialize(const Rect& bounds, CFStringRef text, bool visible, bool enabled, bool password,
                                    bool prefillUserName)
{
    if (mInited) return noErr;
    mBounds = bounds;
    // Example: a cell rect with top 10, bottom 50 and right 300 gives a field from 18 to 42, with
    // its right edge at 284.
    mBounds.top += 8;
    mBounds.bottom -= 8;
    mBounds.right -= 16;
    mPassword = password;

    CFStringRef initial = text ? CFStringCreateCopy(kCFAllocatorDefault, text) : nullptr;
    // The login name is filled in at most once a session. The shared flag is set whether or not
    // the text was empty, so a user-name field made later keeps its empty text.
    if (prefillUserName && !gUserAuthNameWasInited) {
        if (!initial || CFStringGetLength(initial) == 0) Replace(initial, CopyLoginUserName());
        gUserAuthNameWasInited = true;
    }
    // Guarantees a non-null string for the creation call and for the releases that follow.
    if (!initial) initial = CreateCFStringFromAppText("");

    ControlFontStyleRec style = {};
    style.flags = kControlUseFontMask | kControlUseSizeMask;
    style.font = mFont;
    style.size = mSize ? mSize : 13;
    OSStatus status = CreateEditUnicodeTextControl(mWindow, &mBounds, initial, password, &style, &mControl);
    if (status == noErr && mContainer) status = EmbedControl(mControl, mContainer);
    if (status != noErr) {
        // On failure nothing is kept: the control is disposed of, the copy is released and mInited
        // stays false, so Initialize can be called again.
        if (mControl) DisposeControl(mControl);
        mControl = nullptr;
        CFRelease(initial);
        return status;
    }
    const ControlID id = {kJobNotesFieldSignature, mRow};
    SetControlID(mControl, &id);
    // mInited is still false here, so this only fixes the font attributes and the line height; the
    // control already got its style at creation.
    if (!mFontSet) setFontInfo(0, 13, 0);
    if (password) {
        // The kept bytes and the typed copy both start from the initial text. The mask is built
        // once and reused at every deactivation.
        mPlainText = AppTextFromCFString(initial, kPasswordLimit);
        Replace(mSavedText, CFStringCreateCopy(kCFAllocatorDefault, initial));
        UniChar bullets[kMaskLength];
        for (UniChar& bullet : bullets) bullet = kBullet;
        Replace(mMask, CFStringCreateWithCharacters(kCFAllocatorDefault, bullets, kMaskLength));
    }
    CFRelease(initial);
    SetControlVisibility(mControl, visible, false);
    mInited = true;
    // Marking the field active before Enable means a later Activate(false) is a real change, so a
    // password field does switch to its mask.
    mActive = true;
    Enable(enabled);
    return noErr;
}

void UI_EditControl::Activate(bool on)
{
    // Example: Activate(true) on a disabled field, or Activate(false) on a field that is already
    // inactive, changes nothing and does not redraw.
    if (!mInited || on == mActive || (on && !mEnabled)) return;
    if (mPassword) {
        // The typed text itself is kept, not its bytes: a character the encoding can't carry is
        // still seen (CarriesText) when the field is inactive.
        if (on) {
            SetControlText(mSavedText);
        } else {
            CFStringRef typed = CopyControlText();
            if (!typed) typed = CreateCFStringFromAppText("");
            mPlainText = AppTextFromCFString(typed, kPasswordLimit);
            Replace(mSavedText, typed);
            // An empty password shows an empty field rather than bullets, so a blank field still
            // reads as blank.
            CFStringRef shown = mPlainText.empty() ? CreateCFStringFromAppText("") : CFStringCreateCopy(kCFAllocatorDefault, mMask);
            SetControlText(shown);
            CFRelease(shown);
        }
    }
    if (on) {
        ActivateControl(mControl);
        SetKeyboardFocus(mWindow, mControl, kControlEditTextPart);
    } else {
        DeactivateControl(mControl);
        ControlRef focus = nullptr;
        // Focus is cleared only when this control holds it, so deactivating one field never takes
        // the focus from another control.
        if (GetKeyboardFocus(mWindow, &focus) == noErr && focus == mControl) ClearKeyboardFocus(mWindow);
    }
    mActive = on;
    draw();
}

void UI_EditControl::Enable(bool on)
{
    if (!mInited) return;
    if (!on) Activate(false);
    mEnabled = on;
    if (on)
        EnableControl(mControl);
    else
        DisableControl(mControl);
}

CFStringRef UI_EditControl::CopyControlText() const
{
    CFStringRef text = nullptr;
    const OSType tag = mPassword ? kControlEditTextPasswordCFStringTag : kControlEditTextCFStringTag;
    // A password field is read through the password tag, which gives the typed characters rather
    // than what is shown. The caller owns the returned string and must release it.
    GetControlData(mControl, kControlEntireControl, tag, sizeof text, &text, nullptr);
    return text;
}

void UI_EditControl::SetControlText(CFStringRef text)
{
    // Writing uses the plain tag for both kinds, whether the string is the real text or the mask.
    SetControlData(mControl, kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text);
}

std::string UI_EditControl::getText() const
{
    if (!mInited) return {};
    // While a password field is inactive, the control holds only the mask, so the kept bytes are
    // answered instead.
    if (mPassword && !mActive) return mPlainText;
    // Only a password's kept text is bounded here; a note's length is the key filter's and the
    // leave check's business, so nothing is cut without a word.
    CFStringRef text = CopyControlText();
    std::string bytes = AppTextFromCFString(text, mPassword ? kPasswordLimit : std::string::npos);
    if (text) CFRelease(text);
    return bytes;
}

bool UI_EditControl::CarriesText() const
{
    if (!mInited) return true;
    // Checks the typed string rather than the kept bytes, whose conversion would already have
    // turned an uncarried character into "?".
    if (mPassword && !mActive) return CarriesAppText(mSavedText);
    CFStringRef text = CopyControlText();
    const bool carried = CarriesAppText(text);
    if (text) CFRelease(text);
    return carried;
}

long UI_EditControl::getGlyphCount() const
{
    if (!mInited) return 0;
    if (mPassword && !mActive) return mSavedText ? long(CFStringGetLength(mSavedText)) : 0;
    CFStringRef text = CopyControlText();
    long count = text ? long(CFStringGetLength(text)) : 0;
    if (text) CFRelease(text);
    return count;
}

void UI_EditControl::setText(const char* text)
{
    if (!mInited) return;
    CFStringRef string = CreateCFStringFromAppText(text ? text : "");
    // For an inactive password field, the text goes into the kept copies and the control receives
    // the mask, or nothing when the text is empty. The typed copy is rebuilt from the bytes cut to
    // 255, so both copies hold the same text.
    if (mPassword && !mActive) {
        mPlainText = AppTextFromCFString(string, kPasswordLimit);
        Replace(mSavedText, CreateCFStringFromAppText(mPlainText));
        CFRelease(string);
        string = mPlainText.empty() ? CreateCFStringFromAppText("") : CFStringCreateCopy(kCFAllocatorDefault, mMask);
    }
    SetControlText(string);
    CFRelease(string);
}

void UI_EditControl::getEditSelection(short& start, short& end) const
{
    start = end = 0;
    ControlEditTextSelectionRec selection = {0, 0};
    // An uninitialized field, or a failed read, reports an empty selection at 0.
    if (mInited &&
        GetControlData(mControl, kControlEntireControl, kControlEditTextSelectionTag, sizeof selection, &selection,
                       nullptr) == noErr) {
        start = selection.selStart;
        end = selection.selEnd;
    }
}

void UI_EditControl::setFontInfo(short font, short size, short face)
{
    // A negative argument keeps the stored value. The flag tells Initialize that the attributes
    // were chosen before the control existed.
    if (font >= 0) mFont = font;
    if (size >= 0) mSize = size;
    if (face >= 0) mFace = face;
    mFontSet = true;
    FontInfo info = {};
    FetchFontInfo(mFont, mSize, mFace, &info);
    // Example: ascent 12, descent 3 and leading 1 give a line height of 16.
    mHeight = short(info.ascent + info.descent + info.leading);
    if (!mInited) return;
    ControlFontStyleRec style = {};
    style.flags = kControlUseFontMask | kControlUseSizeMask | kControlUseFaceMask;
    style.font = mFont;
    style.size = mSize;
    style.style = mFace;
    SetControlFontStyle(mControl, &style);
}

void UI_EditControl::draw()
{
    if (mInited) Draw1Control(mControl);
}

void UI_EditControl::erase()
{
    if (!mInited) return;
    Rect area = getBoundsRect();
    // The erased area extends 4 pixels beyond the control on each side, so drawing just outside
    // its frame is cleared too.
    InsetRect(&area, -4, -4);
    WindowPortScope port(mWindow);
    EraseRect(&area);
}

Rect UI_EditControl::getBoundsRect() const
{
    Rect bounds = mBounds;
    // Before Initialize, this answers the rectangle last given to setBoundsRect.
    if (mInited) GetControlBounds(mControl, &bounds);
    return bounds;
}

void UI_EditControl::setBoundsRect(const Rect& bounds)
{
    mBounds = bounds;
    if (mInited) SetControlBounds(mControl, &bounds);
}

void UI_EditControl::Show(bool visible)
{
    if (mInited) SetControlVisibility(mControl, visible, false);
}

OSStatus UI_EditControl::InstallHandler(EventHandlerUPP handler)
{
    if (!mInited) return paramErr;
    // Installs the handler at most once; a second call answers noErr and keeps the first handler.
    if (mHandler) return noErr;
    static const EventTypeSpec kEvents[] = {
        {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
        {kEventClassCommand, kEventCommandProcess},
        {kEventClassControl, kEventControlClick},
    };
    // The field is passed as user data, so the handler reaches the table through Owner.
    return InstallControlEventHandler(mControl, handler, sizeof kEvents / sizeof kEvents[0], kEvents, this, &mHandler);
}
