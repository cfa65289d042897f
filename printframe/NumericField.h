// NumericField: what the panels' number fields share: their text in and out, reading it as a
// number, the keys a number may be typed with and the caret keys, the text a paste leaves in a
// number field, and the two-decimal display.
#pragma once

#include <Carbon/Carbon.h>

// The edit field's text (+1, the caller releases it); null without a field or text.
CFStringRef CopyFieldText(ControlRef field);
// Replaces the edit field's text; nothing without a field or text.
void SetFieldText(ControlRef field, CFStringRef text);

// The number a text spells out whole: an optional "-", then digits with at most one "." among or
// around them, blanks allowed before and after (the fields show "%5.2f", padded on the left).
// Anything else ("7,5", "0.5.5", "1e2", "+7", "-", "", null) is no number, never the number it
// starts with: false, and value is left alone.
bool ReadNumber(CFStringRef text, double& value);
// The number the text spells out, 0 for no text or one that is not a number.
double NumberOrZero(CFStringRef text);
// NumberOrZero of the field's text.
double FieldNumber(ControlRef field);

// The keys a number field lets through: digits, ".", ",", "-" and backspace (8). A comma reaches
// the field, so that "1,5" is seen as the text it is (no number), not read as 15.
bool IsNumberKey(SInt16 charCode);
// The caret keys: left (28), right (29), up (30) and down (31). They put no character in a field,
// so a number field lets them through without a beep (an edit field moves its caret for left and
// right and leaves its text alone for up and down); only a key that would put a character the
// field refuses in it beeps.
bool IsCaretKey(SInt16 charCode);

// What a paste into a number field comes to.
enum class PastedNumber
{
    kNumber,      // the field would hold a number
    kNotANumber,  // no text on the scrap, other bytes than digits, ".", "," and "-", or a field
                  // text that is no number (ReadNumber)
    kTooLong,     // a number of more than 29 bytes, more than the field takes
};
// Reads the scrap's 'TEXT' for a paste into the field's selection; for kNumber, text is the
// field's text with the selection replaced (+1, the caller releases it) and value its number. The
// field itself is not changed.
PastedNumber ReadPastedNumber(ControlRef field, CFStringRef& text, double& value);

// A new "%5.2f" text of the value (the caller releases it); a value that shows as no hundredths
// is " 0.00", never "-0.00".
CFStringRef CreateHundredthsText(double value);
