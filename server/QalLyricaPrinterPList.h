// QalLyricaPrinterPList: the per-user printer-address store, one property-list file shared by the
// colour and printer-information panels: a flat array of (printer name, address, two-way flag)
// triples at HOME/Library/Preferences/Qal.LyricaPrinter.plist.
#pragma once

#include "PDE/PropertyListFile.h"

#include <Platform/CFRef.h>

#include <string>
#include <vector>

class QalLyricaPrinterPList : public PropertyListFile
{
public:
    // The longest printer name or address the store takes, in UTF-8 bytes: longer than any host
    // name can be, so a longer value is neither.
    static constexpr size_t kLongestValue = 1024;

    // Reads the file. Without a usable HOME (unset, or not an absolute path), or when the file
    // exists but is not a property list whose root is an array, the store is empty and not
    // valid, and nothing is ever written. A missing file is an empty, valid store. A triple whose
    // name or address is longer than kLongestValue (or any text of it) is skipped: it is never
    // held, and the file that holds it is left as it is (Save refuses to write over it).
    QalLyricaPrinterPList();
    ~QalLyricaPrinterPList() override;

    // The store can be read and saved (hides the base's test, which only says the path is known).
    bool Valid() const { return mValid; }
    // Why the store is not valid, or why its last Save failed, for a message ("" when neither).
    const std::string& Failure() const { return mFailure; }

    // The index of the first complete triple whose name equals name without regard to case
    // (found true), else the element count (found false).
    CFIndex Exists(CFStringRef name, bool& found) const;
    // The printer's address, borrowed from the store until the next Find or change; null when
    // absent or not a text.
    CFStringRef Find(CFStringRef name) const;
    // The printer's two-way flag; false when absent or not a boolean.
    bool getIPEnabled(CFStringRef name) const;
    // Sets a stored printer's flag (false for an absent printer, which is not added).
    bool setIPEnabled(CFStringRef name, bool on);
    // Replaces a stored printer's address and flag (its name keeps its spelling), or appends a new
    // triple. False, storing nothing, when the store is not valid, the address is not one the
    // two-way dialog accepts (letters, digits, '-', '.') or the name or address is longer than
    // kLongestValue.
    bool Add(CFStringRef name, CFStringRef address, bool twoWay);
    // Reads the file again, applies this object's own Add and setIPEnabled calls since the last
    // Save in their order, and writes the result through a temporary file renamed into place, so
    // that another store on the same file keeps its changes. False when not valid, when the file
    // has meanwhile become unreadable or holds a triple that is skipped (it is left as it is), or
    // when writing fails.
    bool Save();

private:
    // The elements of the store's array, held compactly: as CF objects a long store would take
    // many times its file's size. Texts are kept as UTF-8 in one buffer, booleans as such, and
    // anything else (a text UTF-8 can't carry among it) as the object read.
    class Elements
    {
    public:
        // Room for the elements of a file of that many bytes, so that reading a long store does
        // not copy what it has read each time the room runs out.
        void Reserve(size_t bytes);
        CFIndex Count() const { return CFIndex(mSlots.size()); }
        void Append(CFTypeRef value);
        void Set(CFIndex index, CFTypeRef value);
        void Truncate(CFIndex count) { mSlots.resize(size_t(count)); }
        bool IsText(CFIndex index) const;
        // A boolean element's value; null for another kind.
        CFBooleanRef Flag(CFIndex index) const;
        // The element as a CF object (+1).
        CFTypeRef Copy(CFIndex index) const;
        // Whether a text element equals name without regard to case (utf8: name's text, or
        // empty when it has none).
        bool SameText(CFIndex index, CFStringRef name, const std::string& utf8) const;

    private:
        enum class Kind : UInt8
        {
            Text,
            True,
            False,
            Other,
        };
        struct Slot
        {
            UInt32 start; // in mText, or in mOthers
            UInt32 length;
            Kind kind;
        };
        Slot Make(CFTypeRef value);

        std::vector<Slot> mSlots;
        std::string mText;
        std::vector<platform::CFRef<CFTypeRef>> mOthers;
    };

    struct Change
    {
        bool add; // Add, else setIPEnabled
        platform::CFRef<CFStringRef> name;
        platform::CFRef<CFStringRef> address;
        bool on;
    };

    explicit QalLyricaPrinterPList(const platform::CFRef<CFURLRef>& url);
    std::string Path() const;
    // The elements of the bytes last read, and how many triples were skipped: none for a missing
    // file; false (with the failure said) for a file that can't be read or is not a property
    // list with an array root.
    bool ReadElements(Elements& elements, size_t& skipped);
    static CFIndex FindTriple(const Elements& elements, CFStringRef name, bool& found);
    static bool Apply(Elements& elements, const Change& change);

    bool mValid;
    std::string mFailure;
    Elements mElements;
    std::vector<Change> mChanges;
    mutable platform::CFRef<CFStringRef> mFound;
};
