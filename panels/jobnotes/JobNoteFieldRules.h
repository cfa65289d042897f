// What the job-notes table's fields accept: the keys a note takes by its flags, how long a note's
// text may be, the checks when the user leaves a note or range field, and the warning for a
// refused key.
#pragma once

#include "FieldMessage.h"
#include "NoteCipher.h"

#include <MacTypes.h>
#include <string>

class PPDXJobNote;
class QalRange;

// Characters (UTF-16 units) the key filter looks at.
constexpr UniChar kTabKey = 9;
constexpr UniChar kBackspaceKey = 8;
constexpr UniChar kReturnKey = 13;
constexpr UniChar kEscapeKey = 27;

// A note buffer holds 255 bytes and a terminator.
constexpr long kNoteTextLimit = 255;
// A range field holds at most this many characters.
constexpr long kRangeFieldLimit = 32;

// The key is one a note with these flags accepts.
bool IsValidKey(UInt32 noteFlags, UniChar key);

// The most characters the note's field takes: its maximum when above 0, never more than a
// note's buffer holds, and for an Encrypt note never more than cipher (the one the note's PPD
// chooses) can encrypt.
long NoteFieldLimit(const PPDXJobNote& note, NoteCipherKind cipher);

// Backspace, Return, Escape and the arrow keys, which every field passes.
bool IsEditingKey(UniChar key);

// A note field passes the key: a valid key while the field is not full (full: no selection and
// at least NoteFieldLimit characters). A refused key sets keyInvalid when the key itself is not
// valid.
bool NoteFieldPassesKey(const PPDXJobNote& note, NoteCipherKind cipher, UniChar key, long characters,
                        bool hasSelection, bool& keyInvalid);
// A range field passes digits while it holds fewer than kRangeFieldLimit characters (or has a
// selection), and "-" when the range's minimum is negative.
bool RangeFieldPassesKey(QalRange& range, UniChar key, long characters, bool hasSelection);

// The checks of a note field the user leaves, in order; the first that fails is answered (true)
// with its message. Without wantMessage only the Required and two-character checks run, and
// their failure carries no message.
bool NoteFieldFails(const PPDXJobNote& note, NoteCipherKind cipher, const std::string& title,
                    const std::string& text, long characters, bool wantMessage, FieldMessage& message);
// The check of a range field: digits with an optional leading "-", a value of 32 bits that the
// range accepts. Answers true (failed) with "Range:Bad Range data".
bool RangeFieldFails(QalRange& range, const std::string& title, const std::string& text, FieldMessage& message);

// The warning for a refused key of a note field; keyInvalid is cleared.
FieldMessage NoteKeyWarning(const PPDXJobNote& note, NoteCipherKind cipher, const std::string& title, UniChar key,
                            long characters, bool& keyInvalid);
// The warning for a refused key (not Tab) of a range field.
FieldMessage RangeKeyWarning(const std::string& title, UniChar key);

// Why a note can't be sent as the user set it: its text holds a character the printer can't
// receive.
FieldMessage NoteNotCarriedMessage(const std::string& title);
// Why a note that must go encrypted can't be sent: no keys, a text too long for cipher (the
// note's), or no ciphertext made.
FieldMessage NoteNotEncryptedMessage(const std::string& title, NoteCipherResult why, NoteCipherKind cipher);
