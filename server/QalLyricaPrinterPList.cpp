/*
 * Keeps the user's printer store, a flat array of triples made of a name, an address and a two-way
 * flag, read into a compact Elements buffer. Each edit changes the elements in memory and is also
 * recorded as a Change. Save reads the file again, replays the changes on what it now holds,
 * writes the result as XML, and only then adopts it. A triple with an over-long value is skipped
 * on reading, and Save refuses to write while any were skipped. mValid gates every edit, and
 * mFailure holds the message of the last failure.
 */
#include "QalLyricaPrinterPList.h"

#include "PrinterAddress.h"

#include <Platform/PropertyListItems.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* kStorePath = "/Library/Preferences/Qal.LyricaPrinter.plist";

// The store's URL below HOME; null when HOME is unset or not an absolute path (never a path
// from the root of the disk).
CFURLRef CreateStoreURL()
{
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return nullptr;
    const std::string path = std::string(home) + kStorePath;
    platform::CFRef<CFStringRef> text(
        CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8));
    if (!text) return nullptr;
    // The path is taken as a file, not a directory.
    return CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, false);
}

// Appends the text as UTF-8 to out; false, out as it was, when it has characters UTF-8 can't
// carry.
bool AppendUtf8(CFStringRef text, std::string& out)
{
    const size_t start = out.size();
    const CFIndex length = CFStringGetLength(text);
    // Room for the largest possible UTF-8 form, so the conversion never runs out of space; the
    // unused tail is cut off afterwards.
    out.resize(start + size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)));
    CFIndex used = 0;
    const CFIndex converted = CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                                               reinterpret_cast<UInt8*>(out.data() + start),
                                               CFIndex(out.size() - start), &used);
    // A conversion that stops short (a character UTF-8 can't carry) removes all the room it added.
    out.resize(converted == length ? start + size_t(used) : start);
    return converted == length;
}

// Whether a name or address is no longer than the store takes (a text UTF-8 can't carry, by its
// units).
bool ShortEnough(CFStringRef text)
{
    // UTF-8 never takes fewer bytes than UTF-16 units, so too many units already means too many
    // bytes. A text that won't convert is then judged by this check alone.
    if (size_t(CFStringGetLength(text)) > QalLyricaPrinterPList::kLongestValue) return false;
    std::string utf8;
    return !AppendUtf8(text, utf8) || utf8.size() <= QalLyricaPrinterPList::kLongestValue;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char AsciiLower(char c)
{
    // Only A to Z is folded; every other byte stays as it is.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

void QalLyricaPrinterPList::Elements::Reserve(size_t bytes)
{
    // An element takes a tag or two of XML around its text, at least a dozen bytes (fewer only
    // in a binary file).
    mSlots.reserve(bytes / 12);
    mText.reserve(bytes / 2);
}

void QalLyricaPrinterPList::Elements::Append(CFTypeRef value)
{
    mSlots.push_back(Make(value));
}

void QalLyricaPrinterPList::Elements::Set(CFIndex index, CFTypeRef value)
{
    // The replaced element's text bytes, or its retained object, stay in their buffers until the
    // elements are rebuilt.
    mSlots[size_t(index)] = Make(value);
}

QalLyricaPrinterPList::Elements::Slot QalLyricaPrinterPList::Elements::Make(CFTypeRef value)
{
    // Booleans take no storage, and a string UTF-8 can carry goes into mText. Anything else,
    // including a string that won't convert, is retained in mOthers, with its index kept in start.
    if (CFGetTypeID(value) == CFBooleanGetTypeID())
        return Slot{0, 0, CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? Kind::True : Kind::False};
    const size_t start = mText.size();
    if (CFGetTypeID(value) == CFStringGetTypeID() && AppendUtf8(static_cast<CFStringRef>(value), mText))
        return Slot{UInt32(start), UInt32(mText.size() - start), Kind::Text};
    mOthers.push_back(platform::CFRef<CFTypeRef>::Retained(value));
    return Slot{UInt32(mOthers.size() - 1), 0, Kind::Other};
}

bool QalLyricaPrinterPList::Elements::IsText(CFIndex index) const
{
    const Slot& slot = mSlots[size_t(index)];
    // A string kept as Other still counts as text.
    return slot.kind == Kind::Text ||
           (slot.kind == Kind::Other && CFGetTypeID(mOthers[slot.start].get()) == CFStringGetTypeID());
}

CFBooleanRef QalLyricaPrinterPList::Elements::Flag(CFIndex index) const
{
    const Kind kind = mSlots[size_t(index)].kind;
    // Text and Other slots give null, so a flag check on them reads as off.
    return kind == Kind::True ? kCFBooleanTrue : kind == Kind::False ? kCFBooleanFalse : nullptr;
}

CFTypeRef QalLyricaPrinterPList::Elements::Copy(CFIndex index) const
{
    const Slot& slot = mSlots[size_t(index)];
    if (slot.kind == Kind::Text)
        return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(mText.data() + slot.start),
                                       CFIndex(slot.length), kCFStringEncodingUTF8, false);
    // For a flag this retains the shared CF boolean constant.
    return CFRetain(slot.kind == Kind::Other ? mOthers[slot.start].get() : CFTypeRef(Flag(index)));
}

bool QalLyricaPrinterPList::Elements::SameText(CFIndex index, CFStringRef name, const std::string& utf8) const
{
    const Slot& slot = mSlots[size_t(index)];
    // Between ASCII texts ignoring case is ASCII's; any other text takes the CF comparison (a
    // non-ASCII letter may fold to an ASCII one).
    if (slot.kind == Kind::Text && !utf8.empty() && IsAscii(utf8)) {
        const std::string_view text(mText.data() + slot.start, slot.length);
        if (IsAscii(text)) {
            if (text.size() != utf8.size()) return false;
            for (size_t i = 0; i < text.size(); ++i)
                if (AsciiLower(text[i]) != AsciiLower(utf8[i])) return false;
            return true;
        }
    }
    if (!IsText(index)) return false;
    platform::CFRef<CFStringRef> element(static_cast<CFStringRef>(Copy(index)));
    return element && CFStringCompare(element.get(), name, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

QalLyricaPrinterPList::QalLyricaPrinterPList()
    : QalLyricaPrinterPList(platform::CFRef<CFURLRef>(CreateStoreURL()))
{
}

QalLyricaPrinterPList::QalLyricaPrinterPList(const platform::CFRef<CFURLRef>& url)
    : PropertyListFile(url.get(), true), mValid(false)
{
    size_t skipped = 0;
    // A base that reports itself invalid leaves mValid false, so every edit and Save refuse.
    if (PropertyListFile::Valid())
        mValid = ReadElements(mElements, skipped);
    else
        mFailure = "HOME does not name a folder, so there is no printer-address store";
}

QalLyricaPrinterPList::~QalLyricaPrinterPList() = default;

std::string QalLyricaPrinterPList::Path() const
{
    char path[PATH_MAX] = "";
    // The buffer starts empty, so a failed conversion gives an empty path.
    CFURLGetFileSystemRepresentation(mURL, true, reinterpret_cast<UInt8*>(path), sizeof path);
    return path;
}

bool QalLyricaPrinterPList::ReadElements(Elements& elements, size_t& skipped)
{
    elements = Elements();
    skipped = 0;
    if (!mData) {
        // A missing file is an empty but valid store.
        if (mError == kCFURLResourceNotFoundError) return true;
        mFailure = Path() + " can't be read" +
                   (mError == kCFURLResourceAccessViolationError ? " (permission denied)" : "");
        return false;
    }
    elements.Reserve(size_t(CFDataGetLength(mData)));
    std::string why;
    // A text too long to be a name or an address is not even made: the reader hands null for
    // it, and none of its triple is kept.
    size_t index = 0, skipping = SIZE_MAX;
    // Every item advances index, so triple = index / 3 and place = index % 3. With a null at index
    // 7, triple is 2 and place is 1, so element 6 is dropped, item 8 is ignored, and skipped
    // becomes 1.
    const bool read = platform::cf::ReadArrayItems(mData, kLongestValue, [&](CFPropertyListRef item) {
        const size_t triple = index / 3, place = index++ % 3;
        if (triple == skipping) return;
        if (item) {
            elements.Append(item);
            return;
        }
        // Removes the items of this triple that were already kept.
        elements.Truncate(elements.Count() - CFIndex(place));
        skipping = triple;
        ++skipped;
    }, why);
    // The elements are the store's copy; the bytes would double what it holds.
    CFRelease(mData);
    mData = nullptr;
    if (!read) mFailure = Path() + " is not a list of printer addresses (" + why + ")";
    return read;
}

CFIndex QalLyricaPrinterPList::FindTriple(const Elements& elements, CFStringRef name, bool& found)
{
    found = false;
    const CFIndex count = elements.Count();
    if (!name) return count;
    std::string utf8;
    // A failed conversion leaves utf8 empty, which SameText takes as its cue to use the CF
    // comparison.
    AppendUtf8(name, utf8);
    // Only complete triples hold a printer.
    for (CFIndex i = 0; i + 3 <= count; i += 3) {
        if (elements.SameText(i, name, utf8)) {
            found = true;
            return i;
        }
    }
    return count;
}

CFIndex QalLyricaPrinterPList::Exists(CFStringRef name, bool& found) const
{
    return FindTriple(mElements, name, found);
}

CFStringRef QalLyricaPrinterPList::Find(CFStringRef name) const
{
    bool found = false;
    const CFIndex index = FindTriple(mElements, name, found);
    // A found printer whose address is not a string gives null.
    if (!found || !mElements.IsText(index + 1)) return nullptr;
    // mFound keeps the copy alive; the returned string stays valid only until the next Find.
    mFound = platform::CFRef<CFStringRef>(static_cast<CFStringRef>(mElements.Copy(index + 1)));
    return mFound.get();
}

bool QalLyricaPrinterPList::getIPEnabled(CFStringRef name) const
{
    bool found = false;
    const CFIndex index = FindTriple(mElements, name, found);
    // A missing printer or a flag that is not a boolean reads as off.
    return found && mElements.Flag(index + 2) == kCFBooleanTrue;
}

bool QalLyricaPrinterPList::setIPEnabled(CFStringRef name, bool on)
{
    if (!mValid || !name) return false;
    Change change{false, platform::CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, name)), {}, on};
    // Only an existing printer can be switched. When Apply finds none, nothing is recorded.
    if (!change.name || !Apply(mElements, change)) return false;
    mChanges.push_back(std::move(change));
    return true;
}

bool QalLyricaPrinterPList::Add(CFStringRef name, CFStringRef address, bool twoWay)
{
    if (!mValid || !name || !address || !IsValidPrinterAddress(address) || !ShortEnough(name) ||
        !ShortEnough(address))
        return false;
    Change change{true, platform::CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, name)),
                  platform::CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, address)), twoWay};
    if (!change.name || !change.address) return false;
    // An add always succeeds in Apply, by replacing or appending.
    Apply(mElements, change);
    mChanges.push_back(std::move(change));
    return true;
}

bool QalLyricaPrinterPList::Apply(Elements& elements, const Change& change)
{
    CFBooleanRef flag = change.on ? kCFBooleanTrue : kCFBooleanFalse;
    bool found = false;
    const CFIndex index = FindTriple(elements, change.name.get(), found);
    if (found) {
        if (change.add) elements.Set(index + 1, change.address.get());
        elements.Set(index + 2, flag);
        return true;
    }
    if (!change.add) return false;
    // Elements after the last complete triple belong to no printer; a triple appended after them
    // would never be found again.
    elements.Truncate(elements.Count() - elements.Count() % 3);
    elements.Append(change.name.get());
    elements.Append(change.address.get());
    elements.Append(flag);
    return true;
}

bool QalLyricaPrinterPList::Save()
{
    if (!mValid) return false;
    mFailure.clear();
    Elements current;
    size_t skipped = 0;
    // Reading the file afresh keeps changes made to it since it was loaded; this session's changes
    // are replayed on top.
    ReadData(mURL);
    if (!ReadElements(current, skipped)) return false;
    // Writing now would drop the skipped entries, so the file is left alone.
    if (skipped) {
        mFailure = Path() + " holds " + std::to_string(skipped) +
                   (skipped == 1 ? " entry" : " entries") + " whose name or address is longer than " +
                   std::to_string(kLongestValue) + " bytes, which no printer has; it is left as it is";
        return false;
    }
    for (const Change& change : mChanges)
        Apply(current, change);
    platform::CFRef<CFDataRef> xml(platform::cf::CreateArrayXMLData(
        current.Count(), [&](CFIndex index) { return CFPropertyListRef(current.Copy(index)); }));
    const bool saved = SaveData(xml.get());
    if (mData) {
        CFRelease(mData);
        mData = nullptr;
    }
    if (!saved) {
        mFailure = Path() + " can't be written" +
                   (!xml ? " (it holds a value a property list can't carry)"
                    : mError == kCFURLResourceAccessViolationError ? " (permission denied)" : "");
        return false;
    }
    // The new contents are adopted only after a successful write. On failure the old elements and
    // the pending changes stay, so Save can be tried again.
    mElements = std::move(current);
    mChanges.clear();
    return true;
}
