#include "QalLyricaPrinterPList.h"

#include "PrinterAddress.h"

#include <cstdlib>
#include <string>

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
    return CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, false);
}

bool IsString(CFTypeRef value)
{
    return value && CFGetTypeID(value) == CFStringGetTypeID();
}

bool IsBoolean(CFTypeRef value)
{
    return value && CFGetTypeID(value) == CFBooleanGetTypeID();
}

CFIndex FindTriple(CFArrayRef triples, CFStringRef name, bool& found)
{
    found = false;
    const CFIndex count = triples ? CFArrayGetCount(triples) : 0;
    if (!name) return count;
    // Only complete triples hold a printer.
    for (CFIndex i = 0; i + 3 <= count; i += 3) {
        CFTypeRef element = CFArrayGetValueAtIndex(triples, i);
        if (IsString(element) && CFStringCompare(static_cast<CFStringRef>(element), name,
                                                 kCFCompareCaseInsensitive) == kCFCompareEqualTo) {
            found = true;
            return i;
        }
    }
    return count;
}

} // namespace

QalLyricaPrinterPList::QalLyricaPrinterPList()
    : QalLyricaPrinterPList(platform::CFRef<CFURLRef>(CreateStoreURL()))
{
}

QalLyricaPrinterPList::QalLyricaPrinterPList(const platform::CFRef<CFURLRef>& url)
    : PropertyListFile(url.get(), true, kCFPropertyListImmutable), mTriples(nullptr)
{
    if (PropertyListFile::Valid()) mTriples = CopyReadTriples();
}

QalLyricaPrinterPList::~QalLyricaPrinterPList()
{
    if (mTriples) CFRelease(mTriples);
}

CFMutableArrayRef QalLyricaPrinterPList::CopyReadTriples() const
{
    if (!mData) {
        if (mError != kCFURLResourceNotFoundError) return nullptr;
        return CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    }
    if (!mPropertyList || CFGetTypeID(mPropertyList) != CFArrayGetTypeID()) return nullptr;
    return CFArrayCreateMutableCopy(kCFAllocatorDefault, 0, static_cast<CFArrayRef>(mPropertyList));
}

CFIndex QalLyricaPrinterPList::Exists(CFStringRef name, bool& found) const
{
    return FindTriple(mTriples, name, found);
}

CFStringRef QalLyricaPrinterPList::Find(CFStringRef name) const
{
    bool found = false;
    const CFIndex index = FindTriple(mTriples, name, found);
    if (!found) return nullptr;
    CFTypeRef address = CFArrayGetValueAtIndex(mTriples, index + 1);
    return IsString(address) ? static_cast<CFStringRef>(address) : nullptr;
}

bool QalLyricaPrinterPList::getIPEnabled(CFStringRef name) const
{
    bool found = false;
    const CFIndex index = FindTriple(mTriples, name, found);
    if (!found) return false;
    CFTypeRef flag = CFArrayGetValueAtIndex(mTriples, index + 2);
    return IsBoolean(flag) && CFBooleanGetValue(static_cast<CFBooleanRef>(flag));
}

bool QalLyricaPrinterPList::setIPEnabled(CFStringRef name, bool on)
{
    if (!mTriples || !name) return false;
    Change change{false, platform::CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, name)), {}, on};
    if (!change.name || !Apply(mTriples, change)) return false;
    mChanges.push_back(std::move(change));
    return true;
}

bool QalLyricaPrinterPList::Add(CFStringRef name, CFStringRef address, bool twoWay)
{
    if (!mTriples || !name || !address || !IsValidPrinterAddress(address)) return false;
    Change change{true, platform::CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, name)),
                  platform::CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, address)), twoWay};
    if (!change.name || !change.address) return false;
    Apply(mTriples, change);
    mChanges.push_back(std::move(change));
    return true;
}

bool QalLyricaPrinterPList::Apply(CFMutableArrayRef triples, const Change& change)
{
    CFBooleanRef flag = change.on ? kCFBooleanTrue : kCFBooleanFalse;
    bool found = false;
    const CFIndex index = FindTriple(triples, change.name.get(), found);
    if (found) {
        if (change.add) CFArraySetValueAtIndex(triples, index + 1, change.address.get());
        CFArraySetValueAtIndex(triples, index + 2, flag);
        return true;
    }
    if (!change.add) return false;
    // Elements after the last complete triple belong to no printer; a triple appended after them
    // would never be found again.
    for (CFIndex count = CFArrayGetCount(triples); count % 3 != 0; --count)
        CFArrayRemoveValueAtIndex(triples, count - 1);
    CFArrayAppendValue(triples, change.name.get());
    CFArrayAppendValue(triples, change.address.get());
    CFArrayAppendValue(triples, flag);
    return true;
}

bool QalLyricaPrinterPList::Save()
{
    if (!mTriples) return false;
    CreatePropertyListFromFile(mURL, kCFPropertyListImmutable);
    CFMutableArrayRef current = CopyReadTriples();
    if (!current) return false;
    for (const Change& change : mChanges)
        Apply(current, change);
    if (!PropertyListFile::Save(current)) {
        CFRelease(current);
        return false;
    }
    CFRelease(mTriples);
    mTriples = current;
    mChanges.clear();
    return true;
}
