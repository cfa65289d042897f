/*
 * Draws a framed message line in a window's port and keeps its text in a zero-filled buffer of
 * fixed size. The constructor sizes the buffer, makes a placard control and passes this object's
 * address to SetReference. draw frames the bounds and wraps the text inside the inset text
 * rectangle. post and clear change the buffer, copy it into the placard's title through ShowTitle,
 * and erase the text rectangle; post then redraws, while clear leaves it blank. Each drawing call
 * holds a WindowPortScope, so the caller's port comes back afterwards.
 */
#include "UI_MessageBox.h"

#include "AppText.h"
#include "WindowPortScope.h"

#include <cstring>

namespace {

const RGBColor kGrey = {0x9038, 0x9038, 0x9038};
const RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

} // namespace

UI_MessageBox::UI_MessageBox(WindowRef window, MessageBoxType type, Rect bounds, short bufferSize, short font,
                             short size)
    : mWindow(window), mType(type), mBounds(bounds), mTextRect(bounds), mBufferSize(bufferSize), mFont(font),
      mSize(size), mFace(normal), mTextColour{0, 0, 0}, mValid(false), mError(noErr)
{
    // The text sits 7 pixels inside the frame on each side, so a bounds 100 pixels wide gives a
    // text rectangle 86 pixels wide.
    InsetRect(&mTextRect, 7, 7);
    // A size of zero or less leaves no buffer and no control, so mValid stays false and mError
    // holds memFullErr.
    if (bufferSize <= 0) {
        mError = memFullErr;
        return;
    }
    // The buffer is zero-filled, and post copies only texts shorter than it, so the stored text
    // always ends in a zero byte.
    mText.assign(size_t(bufferSize), '\0');
    const unsigned char noTitle[1] = {0};
    mControl = NewControl(window, &bounds, noTitle, true, 0, 0, 0, kControlPlacardProc, 0);
    if (!mControl) {
        mError = memFullErr;
        return;
    }
    mOwnsControl = true;
    SetReference(SRefCon(this));
    mValid = mError == noErr;
}

UI_MessageBox::~UI_MessageBox()
{
    mText.clear();
    // The base disposes of the control.
}

void UI_MessageBox::draw()
{
    if (!mControl) return;
    WindowPortScope port(mWindow);
    // kPlainFrame gets a single grey frame. Any other type gets a white frame shifted one pixel
    // down and right, with a grey frame shifted one pixel up and left drawn over it.
    if (mType == kPlainFrame) {
        RGBForeColor(&kGrey);
        FrameRect(&mBounds);
    } else {
        Rect light = mBounds;
        light.top += 1;
        light.left += 1;
        RGBForeColor(&kWhite);
        FrameRect(&light);
        Rect dark = mBounds;
        dark.bottom -= 1;
        dark.right -= 1;
        RGBForeColor(&kGrey);
        FrameRect(&dark);
    }
    // An empty text, whose first byte is zero, draws only the frame.
    if (Text()[0]) {
        RGBForeColor(&mTextColour);
        TextFont(mFont);
        TextSize(mSize);
        TextFace(mFace);
        TETextBox(Text(), SInt32(std::strlen(Text())), &mTextRect, teFlushDefault);
    }
}

void UI_MessageBox::post(const char* text)
{
    if (!mControl || !text) return;
    const size_t length = std::strlen(text);
    // A text of bufferSize bytes or more would leave no room for the terminating zero, so the old
    // text is redrawn instead. With 512, a 511-byte text fits and a 512-byte text does not.
    if (length < size_t(mBufferSize)) {
        std::memset(mText.data(), 0, mText.size());
        std::memcpy(mText.data(), text, length);
        ShowTitle();
    }
    {
        WindowPortScope port(mWindow);
        // Erasing first removes what a longer earlier message left behind before draw paints the
        // new one.
        EraseRect(&mTextRect);
    }
    draw();
}

void UI_MessageBox::clear()
{
    if (!mControl) return;
    std::memset(mText.data(), 0, mText.size());
    ShowTitle();
    WindowPortScope port(mWindow);
    EraseRect(&mTextRect);
}

// The placard's title carries the text too, so that a dump of the pane shows the message.
void UI_MessageBox::ShowTitle()
{
    CFStringRef title = CreateCFStringFromAppText(Text());
    SetControlTitleWithCFString(mControl, title);
    CFRelease(title);
}
