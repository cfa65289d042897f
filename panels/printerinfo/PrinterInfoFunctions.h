// The printer-information view's rules as free functions: tray and toner percentages, the
// colorant table (display name and QuickDraw colour of each colorant value), the texts of the
// level labels, and the rectangle inset the bars are filled with.
#pragma once

#include <Carbon/Carbon.h>

#include <string>

// The tray's paper level in percent: level / capacity x 100 rounded, 0 for a capacity of 0 or
// below or a negative level, at most 100.
int TrayPercent(int level, int capacity);

// A toner level nobody knows; shown as "???".
constexpr int kUnknownTonerLevel = -2;

// The toner level shown for a colorant supply: -2 and 0 stay as they are, a level of -3 is 5, any
// other negative level is unknown (-2); a capacity of -2 gives 25 for level 1 and 100 otherwise,
// -3 gives 5, 0 gives -2 (unknown); with both positive the level in percent of the capacity
// (truncated, it may exceed 100); anything else 100.
int GetTonerLevel(int level, int capacity);

// The QuickDraw colour constant of the table row whose value equals the colorant exactly ("C" is
// "ATTR_VPMCV6", cyan); -1 for null or a colorant outside the table.
int GetColorIntensity(CFStringRef colorant);

// The row's display name ("R" to "K", or their text in the panel bundle's default table), or the
// bundle's "N/F" for null or a colorant outside the table. Borrowed: valid for the process's life.
// Any thread.
CFStringRef GetLocalizedColorName(CFStringRef colorant);

// A tray's level label, and its line's value in the summary: "0%" for 0 and "%2.0d%%" otherwise
// (" 5%", "75%", "100%"); when the PPD asks for paper presence only (binPaperLevel), "Paper
// Loaded", or "Tray Empty" for 0, from the bundle's default table. A new string the caller releases.
CFStringRef CreateTrayLevelText(int percent, bool binPaperLevel);

// What the pane shows instead of toner bars when the PPD hides them, and the summary's toner line
// says: the bundle's "Toner Not Reported" ("This printer does not report its toner levels."). A new
// string the caller releases.
CFStringRef CreateHiddenTonerText();

// A toner's percentage label: "%d%%", or "???" for a negative (unknown) level.
std::string TonerLevelText(int level);

// Insets the rectangle by one pixel on each side.
void ShrinkRect(Rect* rect);
