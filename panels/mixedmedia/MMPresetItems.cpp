/*
 * Builds preset keys from a prefix and a suffix and saves or reads text and integer values under
 * them through caller-supplied save and read procs. Numbers travel as decimal text. Reads report
 * whether the value was there and, for numbers, whether it could be read, while still passing back
 * the proc's status. ReadPresetCount also bounds a saved count by the source's item count, so a
 * restore loop reads no more entries than that.
 */
#include "MMPresetItems.h"

#include "MMText.h"

#include <Platform/CFRef.h>

#include <algorithm>
#include <vector>

using platform::CFRef;

CFStringRef CreatePresetKey(CFStringRef prefix, const std::string& suffix)
{
    if (!prefix) return nullptr;
    // Made at its length and immutable: a saved key lives as long as the presets.
    const CFIndex length = CFStringGetLength(prefix);
    std::vector<UniChar> chars(size_t(length) + suffix.size());
    CFStringGetCharacters(prefix, CFRangeMake(0, length), chars.data());
    // Each suffix byte becomes one UTF-16 unit, so the suffix reads as Latin-1; an ASCII suffix
    // such as .PageRangeArraySize comes out unchanged.
    std::transform(suffix.begin(), suffix.end(), chars.begin() + length,
                   [](char byte) { return UniChar(static_cast<unsigned char>(byte)); });
    return CFStringCreateWithCharacters(kCFAllocatorDefault, chars.data(), CFIndex(chars.size()));
}

int SavePresetText(MMSaveProc save, CFStringRef prefix, const std::string& suffix, const std::string& text)
{
    CFRef<CFStringRef> key(CreatePresetKey(prefix, suffix));
    CFRef<CFStringRef> value(CreateCFStringFromUTF8(text));
    if (!key || !value) return kMMItemNotMade;
    return save(key.get(), value.get());
}

int SavePresetNumber(MMSaveProc save, CFStringRef prefix, const std::string& suffix, int number)
{
    return SavePresetText(save, prefix, suffix, myIntToStdStr(number));
}

int ReadPresetText(MMReadProc read, CFStringRef prefix, const std::string& suffix, CFStringRef& text, bool& present)
{
    text = nullptr;
    present = false;
    CFRef<CFStringRef> key(CreatePresetKey(prefix, suffix));
    if (!key) return kMMItemNotMade;
    int status = read(key.get(), text);
    // On a failing read, any returned text is released, so the caller owns text only when the
    // status is 0 and text is non-null.
    if (status != 0 && text) {
        CFRelease(text);
        text = nullptr;
    }
    present = text != nullptr;
    return status;
}

int ReadPresetUTF8(MMReadProc read, CFStringRef prefix, const std::string& suffix, std::string& out,
                   size_t maxBytes)
{
    CFStringRef text = nullptr;
    bool present = false;
    int status = ReadPresetText(read, prefix, suffix, text, present);
    CFRef<CFStringRef> owned(text);
    if (present) GetUTF8Text(text, out, maxBytes);
    return status;
}

int ReadPresetNumber(MMReadProc read, CFStringRef prefix, const std::string& suffix, int& out, SavedItem& found)
{
    CFStringRef text = nullptr;
    bool present = false;
    int status = ReadPresetText(read, prefix, suffix, text, present);
    CFRef<CFStringRef> owned(text);
    found = SavedItem::kMissing;
    // A missing item leaves out untouched and found at kMissing, with the read's status passed
    // through.
    if (!present) return status;
    // The decimal text of an int is at most 11 bytes; a longer text is no such number.
    std::string utf8;
    found = GetUTF8Text(text, utf8, 11) && ReadIntText(utf8, out) ? SavedItem::kTaken : SavedItem::kUnreadable;
    return status;
}

int ReadPresetNumber(MMReadProc read, CFStringRef prefix, const std::string& suffix, int& out)
{
    SavedItem found = SavedItem::kMissing;
    return ReadPresetNumber(read, prefix, suffix, out, found);
}

int ReadPresetCount(const MMPresetSource& source, CFStringRef prefix, const std::string& suffix, int& count)
{
    count = 0;
    int status = ReadPresetNumber(source.read, prefix, suffix, count);
    // The count is bounded to [0, items], and a negative item count counts as 0: a saved 50 with
    // 12 items gives 12, and a saved -3 gives 0.
    count = int(std::clamp<CFIndex>(count, 0, std::max<CFIndex>(source.items, 0)));
    return status;
}
