// The items of the mixed-media presets and of the cancel cache as the ranges and the entry
// controller write and read them: keys made of a prefix and a suffix, CFString values, and the two
// callbacks that carry them to and from a dictionary.
#pragma once

#include "PrinterUtils.h"

#include <CoreFoundation/CoreFoundation.h>

#include <string>

// Writes one item; 0 for success.
typedef int (*MMSaveProc)(CFStringRef key, CFStringRef value);
// Reads one item: 0 and a retained value (null when the item is missing), or a non-zero status.
typedef int (*MMReadProc)(CFStringRef key, CFStringRef& value);

// What a restore walk reads from: the callback and the number of items the source holds, which
// caps every count the walk reads.
struct MMPresetSource
{
    MMReadProc read;
    CFIndex items;
};

// Status of an item whose key or value can't be made.
constexpr int kMMItemNotMade = -108;

// A new key: prefix followed by suffix (bytes taken as ISO Latin 1, so that every PPD keyword makes
// a key); null when it can't be made. The caller releases it.
CFStringRef CreatePresetKey(CFStringRef prefix, const std::string& suffix);

// Writes prefix + suffix with the UTF-8 text, or with the decimal number.
int SavePresetText(MMSaveProc save, CFStringRef prefix, const std::string& suffix, const std::string& text);
int SavePresetNumber(MMSaveProc save, CFStringRef prefix, const std::string& suffix, int number);

// Reads prefix + suffix. present tells whether the source holds a text there; the answer is the
// read's status (kMMItemNotMade when the key can't be made).
int ReadPresetText(MMReadProc read, CFStringRef prefix, const std::string& suffix, CFStringRef& text, bool& present);
// A text of at most maxBytes bytes of UTF-8 into out; a missing or longer text leaves out as it was.
int ReadPresetUTF8(MMReadProc read, CFStringRef prefix, const std::string& suffix, std::string& out,
                   size_t maxBytes);
// The number the whole text is (the decimal text of an int, ReadIntText) into out. found tells
// whether the item was missing, taken, or is no such number ("abc", "", "1x", "0x4"): a text that
// is not a number is never read as 0, and leaves out as it was, as a missing item does.
int ReadPresetNumber(MMReadProc read, CFStringRef prefix, const std::string& suffix, int& out, SavedItem& found);
int ReadPresetNumber(MMReadProc read, CFStringRef prefix, const std::string& suffix, int& out);
// A count that bounds a loop: the number read, 0 when missing, no number or negative, at most limit.
int ReadPresetCount(const MMPresetSource& source, CFStringRef prefix, const std::string& suffix, int& count);
