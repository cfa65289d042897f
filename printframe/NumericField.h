// NumericField: what the panels' number fields share: their text in and out, reading it as a
// number, the keys a number may be typed with, the text a paste leaves in a number field, and the
// two-decimal display.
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

// The keys a number field lets through: digits, ".", "-", backspace (8), and "," when allowComma.
bool IsNumberKey(SInt16 charCode, bool allowComma);

// The field's text with its selection replaced by the scrap's text (+1, the caller releases it),
// when the scrap's 'TEXT' holds 1 to 29 bytes of digits, ".", "," and "-"; null otherwise. The
// field itself is not changed.
CFStringRef CopyTextWithPastedNumber(ControlRef field);

// A new "%5.2f" text of the value (the caller releases it).
CFStringRef CreateHundredthsText(double value);
