// The item keys of a saved PPD model in a Settings store, and the typed reads and writes that
// every element, control and container uses for them. Numbers are written at fixed widths in
// this machine's byte order; numbers are read only at their exact width, with the store's
// byte-order repair.
#pragma once

#include "CString.h"
#include "Settings.h"

#include <CoreFoundation/CoreFoundation.h>

namespace PPDXItem {

// Container counts (4 bytes each) and the shortcut keywords, under tag and id of their own.
constexpr UInt32 kPagesTag = 3000;
constexpr SInt32 kPagesCount = 3002;
constexpr UInt32 kGroupsTag = 4000;
constexpr SInt32 kGroupsCount = 4002;
constexpr UInt32 kControlsTag = 5000;
constexpr SInt32 kControlsCount = 5002;
constexpr UInt32 kShortcutsTag = 'StCt';
constexpr SInt32 kShortcutsCount = 6000;
constexpr SInt32 kFirstShortcut = 6001; // shortcut j under kFirstShortcut + j

// Element items, under the element's id.
constexpr UInt32 kKeyword = 'KyWd'; // keyword with its "*"
constexpr UInt32 kCName = 'LcNm';   // display name as C text (written, never read)
constexpr UInt32 kCFName = 'LcCF';  // display name, external representation
constexpr UInt32 kVisible = 'isVs'; // bool (4)
constexpr UInt32 kParent = 'PrNm';  // the parent's keyword

// Control items, after the element's.
constexpr UInt32 kOrder = 'Ordr'; // 2 bytes
constexpr UInt32 kCode = 'PSDt';  // raw PostScript bytes
constexpr UInt32 kFlags = 'CFlg'; // flag words, each followed by "|"

// Page-tree items: a property page's two flags, bool (4) each.
constexpr UInt32 kShowInPrintDialog = 'SPPg';
constexpr UInt32 kShowInApp = 'SApp';

// Kind markers (1 byte; only their presence counts).
constexpr UInt32 kGroupMarker = 'gGrp';
constexpr UInt32 kRollDownMarker = 'RlDn';
constexpr UInt32 kScrollPaneMarker = 'ScPn';
constexpr UInt32 kBooleanMarker = 'BlnC';
constexpr UInt32 kPopupMarker = 'PopC';
constexpr UInt32 kRangeMarker = 'RngC';
constexpr UInt32 kJobNoteMarker = 'JbNt';
constexpr UInt32 kSpecialOptionMarker = 'soCN';

// Boolean control.
constexpr UInt32 kBooleanValue = 'BCcV';
constexpr UInt32 kBooleanDefault = 'BCdV';
constexpr UInt32 kBooleanTrueText = 'BCtT';
constexpr UInt32 kBooleanFalseText = 'BCfT';
constexpr UInt32 kBooleanTrueCode = 'BtPT';
constexpr UInt32 kBooleanFalseCode = 'BfPT';

// Popup control; the item tags are written under PopupItemId(control id, k).
constexpr UInt32 kPopupPickMany = 'PCMS';
constexpr UInt32 kPopupDefault = 'PCDK';
constexpr UInt32 kPopupItemCount = 'PCIC';
constexpr UInt32 kPopupItemKeyword = 'PCIK';
constexpr UInt32 kPopupItemCFName = 'PCFN';
constexpr UInt32 kPopupItemCName = 'PCIN'; // read when 'PCFN' is missing; never written
constexpr UInt32 kPopupItemCode = 'PCIP';
constexpr UInt32 kPopupItemSelected = 'PCIS';

// Range control (signed 4-byte numbers; a float range writes floats under the same tags).
constexpr UInt32 kRangeValue = 'RCVl';
constexpr UInt32 kRangeMinimum = 'RCMn';
constexpr UInt32 kRangeMaximum = 'RCMx';
constexpr UInt32 kRangeIncrement = 'RCIn';
constexpr UInt32 kRangeDefault = 'RCDf';

// Job note.
constexpr UInt32 kJobNoteText = 'jNtT';
constexpr UInt32 kJobNoteDefaultText = 'jNDT';
constexpr UInt32 kJobNoteMaximum = 'jMxL';
constexpr UInt32 kJobNoteMinimum = 'jMnL';
constexpr UInt32 kJobNoteFlags = 'jNtF';
constexpr UInt32 kJobNoteOnOff = 'jNOn';

// Special option.
constexpr UInt32 kSpecialOptionValue = 'soVl';

// The id of a popup's k-th item (k from 0): the control's id in the upper 16 bits and k in the
// lower 16, so that no two items of any two controls share an id. False (no id) when the
// control id or k does not fit in 16 bits.
bool PopupItemId(SInt32 controlId, SInt32 k, SInt32& id);

// What those ids leave room for: the options of one popup, and the controls (saved under 5001 +
// their position) among which a popup can be.
constexpr SInt32 kMaxSavedPopupItems = 0x10000;
constexpr SInt32 kMaxControlsBeforePopup = 0x10000 - 5001;

// A save of a model larger than its saved form can hold answers this status (not a bare -50),
// and ModelTooLargeText says why, naming those limits.
constexpr OSStatus kModelTooLargeErr = -9561;
const char* ModelTooLargeText();

// Writers: each answers the store's status.
OSStatus AddMarker(Settings& settings, UInt32 tag, SInt32 id);
OSStatus AddNumber(Settings& settings, UInt32 tag, SInt32 id, SInt32 value);
OSStatus AddNumber16(Settings& settings, UInt32 tag, SInt32 id, SInt16 value);
OSStatus AddBytes(Settings& settings, UInt32 tag, SInt32 id, const void* bytes, SInt32 length);
// The text's bytes without a terminator.
OSStatus AddText(Settings& settings, UInt32 tag, SInt32 id, const char* text);
// The string's external representation (Unicode with a byte-order mark).
OSStatus AddCFString(Settings& settings, UInt32 tag, SInt32 id, CFStringRef string);

// The item's size in size; the store's status (collectionItemNotFoundErr when missing).
OSStatus ItemSize(Settings& settings, UInt32 tag, SInt32 id, SInt32& size);
// A number read only when the item is exactly 4 (or 2) bytes; false leaves value alone.
bool ReadNumber(Settings& settings, UInt32 tag, SInt32 id, SInt32& value);
bool ReadNumber16(Settings& settings, UInt32 tag, SInt32 id, SInt16& value);
bool ReadFloat(Settings& settings, UInt32 tag, SInt32 id, float& value);
// A bool (4) item as 0 or 1.
bool ReadFlag(Settings& settings, UInt32 tag, SInt32 id, UInt32& value);
// The item's bytes in a new malloc'ed buffer (the caller frees it) and their count; status of
// the read, with bytes null on failure. An empty item gives a null buffer and 0.
OSStatus ReadBytes(Settings& settings, UInt32 tag, SInt32 id, unsigned char*& bytes, SInt32& length);
// A text item as a new heap CString (the caller deletes it); null when missing or empty.
CString* ReadText(Settings& settings, UInt32 tag, SInt32 id);
// The same, but an empty item gives an empty text: for texts where "" and none differ.
CString* ReadTextKeepingEmpty(Settings& settings, UInt32 tag, SInt32 id);
// A new CFString (the caller releases it) from an external-representation item; null when missing.
CFStringRef ReadCFString(Settings& settings, UInt32 tag, SInt32 id);

} // namespace PPDXItem
