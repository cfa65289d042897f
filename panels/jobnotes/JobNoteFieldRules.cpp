/*
 * Applies the rules for job-note and range fields: which keys a field accepts as typed, when a
 * finished field fails, and which warning goes with each refusal. A refused key is reported
 * through keyInvalid, which NoteKeyWarning reads and then clears. Length limits come from
 * NoteFieldLimit, which also caps encrypted notes at the cipher's text maximum.
 */
#include "JobNoteFieldRules.h"

#include "QalRange.h"

#include "CString.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"

#include <algorithm>

namespace {

bool IsDigit(UniChar key) { return key >= '0' && key <= '9'; }
bool IsLetter(UniChar key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

long Maximum(const PPDXJobNote& note) { return long(note.MaxLength()); }

} // namespace

bool IsValidKey(UInt32 flags, UniChar key)
{
    // When the LCD flag is set it alone decides, allowing letters, digits, space, comma, hyphen,
    // period and underscore.
    if (flags & kJobNoteLCD)
        return IsDigit(key) || IsLetter(key) || key == ' ' || key == ',' || key == '-' || key == '.' || key == '_';
    // When none of the flags in the mask is set, the note accepts any key.
    if ((flags & 0x36007) == 0) return true; // any text
    // Otherwise a key passes if any set flag allows it. With Decimal set, MultiSpace no longer
    // admits a space (Space still does), and a comma stays allowed through Decimal itself.
    const bool decimal = flags & kJobNoteDecimal;
    return ((flags & kJobNoteMultiComma) && key == ',' && !decimal) ||
           ((flags & kJobNoteMultiSpace) && key == ' ' && !decimal) || ((flags & kJobNoteHyphen) && key == '-') ||
           ((flags & kJobNoteNumeric) && IsDigit(key)) || ((flags & kJobNoteAlpha) && IsLetter(key)) ||
           ((flags & kJobNoteNegative) && key == '-') || ((flags & kJobNoteSpace) && key == ' ') ||
           (decimal && (IsDigit(key) || key == ',' || key == '.'));
}

long NoteFieldLimit(const PPDXJobNote& note, NoteCipherKind cipher)
{
    // A maximum of 0 or less means the note has no length of its own, so kNoteTextLimit applies; a
    // larger maximum is still capped by it.
    long limit = Maximum(note) > 0 ? std::min(Maximum(note), kNoteTextLimit) : kNoteTextLimit;
    if (note.IsEncrypt()) limit = std::min(limit, long(MaxNoteTextLength(cipher)));
    return limit;
}

bool IsEditingKey(UniChar key)
{
    return key == kBackspaceKey || key == kReturnKey || key == kEscapeKey || (key >= 28 && key <= 31);
}

bool NoteFieldPassesKey(const PPDXJobNote& note, NoteCipherKind cipher, UniChar key, long characters,
                        bool hasSelection, bool& keyInvalid)
{
    if (!IsValidKey(note.Flags(), key)) {
        // The flag is only ever set here; NoteKeyWarning clears it after building its message.
        keyInvalid = true;
        return false;
    }
    return hasSelection || characters < NoteFieldLimit(note, cipher);
}

bool RangeFieldPassesKey(QalRange& range, UniChar key, long characters, bool hasSelection)
{
    if (IsDigit(key)) return hasSelection || characters < kRangeFieldLimit;
    // A minus passes only when the control's minimum is negative, wherever it is typed; any other
    // non-digit is refused.
    return key == '-' && range.Control()->MinVal() < 0;
}

bool NoteFieldFails(const PPDXJobNote& note, NoteCipherKind cipher, const std::string& title,
                    const std::string& text, long characters, bool wantMessage, FieldMessage& message)
{
    message = FieldMessage();
    // Without wantMessage the length checks are skipped, leaving only the blank and two-character
    // rules to decide. The checks run in order, and only the first failure is reported.
    if (wantMessage) {
        const long maximum = Maximum(note);
        // An empty field passes the fixed-length rule; with a maximum of 8, a field of 5
        // characters fails.
        if (note.IsLengthReq() && characters > 0 && characters != maximum) {
            message.Add("FixedLength", {maximum}, true);
            return true;
        }
        const long limit = NoteFieldLimit(note, cipher);
        // The limit is compared with the byte length of text, not with the character count.
        if (long(text.size()) > limit) {
            message.Add("LimitChars", {title, limit});
            return true;
        }
        if (characters > 0 && characters < note.MinLength()) {
            message.Add("This field must contain between %d and %d characters.", {long(note.MinLength()), maximum},
                        true);
            return true;
        }
    }
    if (note.IsRequired() && characters == 0) {
        if (wantMessage) message.Add("NotBlank", {title});
        return true;
    }
    if (note.IsTwoCharFields() && !validateRangeValues(text.c_str(), 2)) {
        if (wantMessage) message.Add("BadRange", {title});
        return true;
    }
    return false;
}

bool RangeFieldFails(QalRange& range, const std::string& title, const std::string& text, FieldMessage& message)
{
    message = FieldMessage();
    // Only digits may follow an optional leading minus: "-12" qualifies, but "1 2" and "" do not.
    // The value must then parse and be acceptable to the range.
    const bool digitsOnly = !text.empty() && std::all_of(text.begin() + (text[0] == '-' ? 1 : 0), text.end(),
                                                         [](char c) { return c >= '0' && c <= '9'; });
    SInt32 value = 0;
    if (digitsOnly && ParseRangeValue(text, value) && range.acceptableValue(value)) return false;
    PPDXRangeControl* control = range.Control();
    message.Add("Range:Bad Range data",
                {title, long(control->MinVal()), long(control->MaxVal()), long(control->Increment())});
    return true;
}

FieldMessage NoteKeyWarning(const PPDXJobNote& note, NoteCipherKind cipher, const std::string& title, UniChar key,
                            long characters, bool& keyInvalid)
{
    FieldMessage message;
    if (keyInvalid) {
        // LCD, decimal and letter-and-digit notes get the generic key message, and numeric or
        // alpha notes get the matching one; any other note gets none.
        if (note.IsLCD() || note.IsDecimal() || (note.IsAlpha() && note.IsNumeric()))
            message.Add("KeyNotValid", {title});
        else if (note.IsNumeric() && !IsDigit(key))
            message.Add("NumbersOnly", {title});
        else if (note.IsAlpha() && !IsLetter(key))
            message.Add("AlphaOnly", {title});
        keyInvalid = false;
    }
    const bool first = message.Empty();
    const long limit = NoteFieldLimit(note, cipher);
    if (note.IsLengthReq()) {
        // Only the first message names the field. A length warning that follows a key message is
        // the short form, and for a non-digit in a numeric note it is left out.
        if (first)
            message.Add("MaxCharsLimit", {title, Maximum(note)});
        else if (!(note.IsNumeric() && !IsDigit(key)))
            message.Add("FixedLength", {Maximum(note)});
    } else if (characters >= limit) {
        if (first)
            message.Add("LimitChars", {title, limit});
        else
            message.Add("MaxChars", {limit});
    }
    return message;
}

FieldMessage RangeKeyWarning(const std::string& title, UniChar key)
{
    FieldMessage message;
    // A digit is refused only when the field is full, so the warning here is about length.
    if (IsDigit(key))
        message.Add("MaxChars", {kRangeFieldLimit});
    else
        message.Add("NumbersOnly", {title});
    return message;
}

FieldMessage NoteNotCarriedMessage(const std::string& title)
{
    FieldMessage message;
    message.Add("NoteNotSentCharacters", {title});
    return message;
}

FieldMessage NoteNotEncryptedMessage(const std::string& title, NoteCipherResult why, NoteCipherKind cipher)
{
    FieldMessage message;
    // Any result other than TextTooLong or NoKeys gets the generic not-sent message.
    if (why == NoteCipherResult::TextTooLong)
        message.Add("NoteNotSentTooLong", {title, long(MaxNoteTextLength(cipher))});
    else if (why == NoteCipherResult::NoKeys)
        message.Add("NoteNotSentNoKeys", {title});
    else
        message.Add("NoteNotSent", {title});
    return message;
}
