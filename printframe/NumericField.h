// NumericField: what the panels' number fields share: their text in and out, the keys a number
// may be typed with, the text a paste leaves in a number field, and the two-decimal display.
#pragma once

#include <Carbon/Carbon.h>

// The edit field's text (+1, the caller releases it); null without a field or text.
CFStringRef CopyFieldText(ControlRef field);
// Replaces the edit field's text; nothing without a field or text.
void SetFieldText(ControlRef field, CFStringRef text);
// The number the field's text reads as; 0 without text.
double FieldNumber(ControlRef field);

// The keys a number field lets through: digits, ".", "-", backspace (8), and "," when allowComma.
bool IsNumberKey(SInt16 charCode, bool allowComma);

// The field's text with its selection replaced by the scrap's text (+1, the caller releases it),
// when the scrap's 'TEXT' holds 1 to 29 bytes of digits, ".", "," and "-"; null otherwise. The
// field itself is not changed.
CFStringRef CopyTextWithPastedNumber(ControlRef field);

// A new "%5.2f" text of the value (the caller releases it).
CFStringRef CreateHundredthsText(double value);
// The value cut toward zero to two decimals. A value that lies within a millionth of a hundredth
// below a hundredth (0.29 held as 0.28999...) counts as that hundredth.
double TruncateToHundredths(double value);
