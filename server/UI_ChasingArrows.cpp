/*
 * Builds and drives a busy indicator made of two Carbon controls, an optional caption and chasing
 * arrows, laid out on the first 16-pixel row of the given bounds. The constructor makes both
 * controls or neither. show, hide and setCaption act only on the controls that exist. showProgress
 * maps a worker's progress events onto them.
 */
#include "UI_ChasingArrows.h"

#include "ProgressEvent.h"
#include "ProgressHandler.h"

#include <Platform/CFRef.h>

namespace {

constexpr SInt16 kRowHeight = 16;
constexpr SInt16 kArrowsWidth = 16;
constexpr SInt16 kCaptionSize = 10;

} // namespace

UI_ChasingArrows::UI_ChasingArrows(WindowRef window, Rect bounds, bool visible, ControlRef parent,
                                   bool withCaption, CFStringRef caption)
    : mArrows(nullptr), mText(nullptr)
{
    // Bounds that are too short leave both controls null, so every later call does nothing.
    if (bounds.bottom - bounds.top < kRowHeight) return;
    Rect row = bounds;
    row.bottom = SInt16(row.top + kRowHeight);
    Rect arrows = row;
    // Example: bounds {10, 20, 40, 220} give the row {10, 20, 26, 220}; the caption takes 20 to
    // 204 and the arrows 204 to 220. Without a caption the arrows span the whole row.
    if (withCaption) {
        Rect text = row;
        text.right = SInt16(row.right - kArrowsWidth);
        arrows.left = text.right;
        ControlFontStyleRec style{};
        style.flags = kControlUseSizeMask;
        style.size = kCaptionSize;
        if (CreateStaticTextControl(window, &text, caption ? caption : CFSTR(""), &style, &mText) != noErr) {
            mText = nullptr;
            return;
        }
    }
    if (CreateChasingArrowsControl(window, &arrows, &mArrows) != noErr) {
        // Half an indicator is none.
        mArrows = nullptr;
        if (mText) DisposeControl(mText);
        mText = nullptr;
        return;
    }
    if (parent) {
        if (mText) EmbedControl(mText, parent);
        EmbedControl(mArrows, parent);
    }
    setVisible(visible);
}

UI_ChasingArrows::~UI_ChasingArrows()
{
    hide();
    if (mArrows) DisposeControl(mArrows);
    if (mText) DisposeControl(mText);
}

void UI_ChasingArrows::show()
{
    setVisible(true);
}

void UI_ChasingArrows::hide()
{
    setVisible(false);
}

void UI_ChasingArrows::setVisible(bool visible)
{
    if (mText) SetControlVisibility(mText, visible, true);
    if (mArrows) SetControlVisibility(mArrows, visible, true);
}

void UI_ChasingArrows::setCaption(CFStringRef caption, bool redraw)
{
    if (!mText) return;
    CFStringRef text = caption ? caption : CFSTR("");
    SetControlData(mText, kControlEntireControl, kControlStaticTextCFStringTag, sizeof text, &text);
    if (redraw) Draw1Control(mText);
}

void UI_ChasingArrows::showProgress(const ProgressEvent& event)
{
    platform::CFRef<CFStringRef> caption(ProgressHandler::getProgressString(event.code));
    // The caption is looked up for every event, although only start and update use it.
    switch (event.what) {
    case ProgressEvent::kStart:
        if (caption) setCaption(caption.get(), true);
        show();
        break;
    case ProgressEvent::kEnd:
        hide();
        break;
    case ProgressEvent::kUpdate:
        // Here a code without a caption empties the text, while start keeps the previous one.
        setCaption(caption.get(), true);
        break;
    default:
        break;
    }
}
