// QalLyricaPrinterPList: the per-user printer-address store, one property-list file shared by the
// colour and printer-information panels: a flat array of (printer name, address, two-way flag)
// triples at HOME/Library/Preferences/Qal.LyricaPrinter.plist.
#pragma once

#include "PDE/PropertyListFile.h"

#include <Platform/CFRef.h>

#include <vector>

class QalLyricaPrinterPList : public PropertyListFile
{
public:
    // Reads the file. Without a usable HOME (unset, or not an absolute path), or when the file
    // exists but is not a property list whose root is an array, the store is empty and not
    // valid, and nothing is ever written. A missing file is an empty, valid store.
    QalLyricaPrinterPList();
    ~QalLyricaPrinterPList() override;

    // The store can be read and saved (hides the base's test, which only says the path is known).
    bool Valid() const { return mTriples != nullptr; }

    // The index of the first complete triple whose name equals name without regard to case
    // (found true), else the element count (found false).
    CFIndex Exists(CFStringRef name, bool& found) const;
    // The printer's address, borrowed from the store; null when absent or not a text.
    CFStringRef Find(CFStringRef name) const;
    // The printer's two-way flag; false when absent or not a boolean.
    bool getIPEnabled(CFStringRef name) const;
    // Sets a stored printer's flag (false for an absent printer, which is not added).
    bool setIPEnabled(CFStringRef name, bool on);
    // Replaces a stored printer's address and flag (its name keeps its spelling), or appends a new
    // triple. False, storing nothing, when the store is not valid or the address is not one the
    // two-way dialog accepts (letters, digits, '-', '.').
    bool Add(CFStringRef name, CFStringRef address, bool twoWay);
    // Reads the file again, applies this object's own Add and setIPEnabled calls since the last
    // Save in their order, and writes the result through a temporary file renamed into place, so
    // that another store on the same file keeps its changes. False when not valid, when the file
    // has meanwhile become unreadable (it is left as it is) or when writing fails.
    bool Save();

private:
    struct Change
    {
        bool add; // Add, else setIPEnabled
        platform::CFRef<CFStringRef> name;
        platform::CFRef<CFStringRef> address;
        bool on;
    };

    explicit QalLyricaPrinterPList(const platform::CFRef<CFURLRef>& url);
    // The triples of the last read as a new mutable array: empty for a missing file, null for a
    // file that is not a property list with an array root.
    CFMutableArrayRef CopyReadTriples() const;
    static bool Apply(CFMutableArrayRef triples, const Change& change);

    CFMutableArrayRef mTriples;
    std::vector<Change> mChanges;
};
