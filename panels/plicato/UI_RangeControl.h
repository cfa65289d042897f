// UI_RangeControl: one row of the booklet pane: a title, an edit field and little arrows bound to
// a PPD range control (whole millimetres), shown in millimetres or inches, kept within the range's
// limits and written into the control when the user edited it.
#pragma once

#include "PlicatoUnits.h"

#include <Carbon/Carbon.h>
#include <Platform/CFRef.h>

class PPDXRangeControl;

// Control signatures of a row; the number is the row's id.
inline constexpr OSType kRowTitleSignature = 'Ttle';
inline constexpr OSType kRowEditSignature = 'Edit';
inline constexpr OSType kRowArrowsSignature = 'Arro';
// The command of the custom event that signals a value out of range.
inline constexpr UInt32 kOutOfRangeCommand = 'RgEr';

class UI_RangeControl
{
public:
    // Finds {'Ttle', id}, {'Edit', id} and {'Arro', id} in the window; with all three the row
    // shows the range (InitializeRange) and installs its handlers.
    UI_RangeControl(WindowRef window, unsigned long id, PPDXRangeControl* range, CFStringRef text,
                    ConversionUnitType unit);
    ~UI_RangeControl();
    UI_RangeControl(const UI_RangeControl&) = delete;
    UI_RangeControl& operator=(const UI_RangeControl&) = delete;

    bool IsValid() const { return mValid; }
    PPDXRangeControl* Range() const { return mRange; }
    ConversionUnitType DisplayUnit() const { return mDisplayUnit; }
    // The user changed the field (typed or pasted) since the last commit.
    bool Edited() const { return mEdited; }

    // Title, field (the text's number, else the range's value in the display unit), the arrows'
    // limits, and the handlers (once); false without a range or a handler.
    bool InitializeRange(CFStringRef text);
    // Takes the range (null detaches the row) and shows it afresh in the unit; the row is then
    // unedited.
    void ResetControl(PPDXRangeControl* range, ConversionUnitType unit);
    // Commits an edited field, gives the arrows the new unit's limits and shows the range's value
    // in the new unit.
    void SetConversionUnit(ConversionUnitType unit);
    // Writes an edited field into the range (InRangeUnit); the range clamps and steps it, and the
    // field then shows the range's value: what prints. An emptied field writes nothing; a text that
    // is not a number is refused (Refuse).
    void CommitValue();
    // Shows the value clamped to the limits (millimetres and inches) and rounded to two decimals,
    // as the summary shows it; the arrows take its whole part.
    void SetTextDoubleValue(double value);
    // Pastes the scrap's number into the field's selection when the result lies within the limits;
    // otherwise the field keeps its text and the signal follows, as for a scrap, or a text it would
    // leave, that is not a number, or a number too long to paste. True when the pasted text was
    // taken.
    bool DoPaste();
    // The row's own arrows: the field takes the focus; an edited field is left first (Leave: a
    // text refused or held at a limit goes no further); then the range moves one of its own steps
    // (its increment in millimetres, whatever the unit shown; down for part 21) and the field
    // shows what it holds. A step beyond a limit leaves the range as it is and signals.
    bool ProcessActionClick(ControlRef control, ControlPartCode part);
    // The field is left: a value beyond a limit becomes the limit (and signals), a text that is not
    // a number is refused, an edited field is committed, and the field shows what the range then
    // holds. True when a limit or the range's value replaced the text.
    bool Leave();

    // The limits in the display unit.
    double MinimumInDisplayUnit() const;
    double MaximumInDisplayUnit() const;

private:
    // What the field holds: no text, a text that is not a number, or a number.
    enum class Entry { kEmpty, kNotANumber, kNumber };
    Entry ReadEntry(double& value) const;
    // What the field's value is against the limits; a text that is not a number is refused and so
    // replaced.
    enum class Check { kNoText, kWithin, kReplaced };
    Check CheckLimits();
    // A text that is not a number is not taken, nor cut to the number it starts with: the field
    // shows what the range holds again, unedited, and the signal follows.
    void Refuse();
    // A limit of the range (millimetres) in the display unit; points are not converted.
    double InDisplayUnit(SInt32 limit) const;
    // The range's value in the display unit.
    double RangeValueInDisplayUnit() const;
    // The beep and the 'RgEr' command of a value refused: beyond a limit or not a number.
    void SignalOutOfRange();
    // The whole millimetres a value in the display unit goes into the range as: inches to the
    // nearest millimetre, millimetres cut to their whole number.
    SInt32 InRangeUnit(double value) const;
    // Where that lies against the range's limits: 1 above, -1 below, 0 within.
    int Beyond(double value) const;
    void SetArrowLimits();
    bool InstallHandlers();
    void RemoveHandlers();

    static OSStatus EventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    OSStatus HandleEvent(EventRef event);
    // A click or hit on another control: noErr (stopped) when the value had to be corrected.
    OSStatus LeaveForElsewhere();
    static void ArrowAction(ControlRef control, ControlPartCode part);
    // Lets the keys of a number through (IsNumberKey) and marks the row edited, and the caret keys
    // (IsCaretKey) without a mark; any other key beeps and is refused.
    static ControlKeyFilterResult KeyFilter(ControlRef control, SInt16* keyCode, SInt16* charCode,
                                            EventModifiers* modifiers);

    bool mEdited;
    EventHandlerUPP mHandlerUPP;
    ControlActionUPP mActionUPP;
    ControlKeyFilterUPP mKeyFilterUPP;
    EventHandlerRef mEditHandler;
    EventHandlerRef mArrowsHandler;
    EventHandlerRef mWindowHandler;
    ControlRef mTitle;
    ControlRef mEdit;
    ControlRef mArrows;
    WindowRef mWindow;
    bool mValid;
    bool mInstalled;
    PPDXRangeControl* mRange;
    ConversionUnitType mBaseUnit;
    ConversionUnitType mDisplayUnit;
};
