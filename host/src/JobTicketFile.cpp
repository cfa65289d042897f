/*
 * Reads the job-ticket file into memory, turns it into an immutable CoreFoundation property list,
 * and walks the array two elements at a time. Each pair gives one injection site (read as a long
 * long) and the bytes of its fragment. Any failure returns false with a message naming the path,
 * and entries read before the failure stay in the vector.
 */
#include "JobTicketFile.h"

#include "CFText.h"
#include "HostFile.h"

namespace pdehost {

bool ReadJobTicketFile(const std::string& path, std::vector<InjectionEntry>& entries, std::string& error)
{
    // Cleared first so the caller sees only this file's entries, even after a failure.
    entries.clear();
    std::string bytes;
    if (!ReadHostFile(path, "the job ticket", bytes, error)) return false;
    CFRef<CFDataRef> data(
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size())));
    // One copy of the file while it is read.
    std::string().swap(bytes);
    CFRef<CFPropertyListRef> plist(
        CFPropertyListCreateWithData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!plist || CFGetTypeID(plist.get()) != CFArrayGetTypeID()) {
        error = path + ": the job ticket is not a property-list array";
        return false;
    }
    auto array = static_cast<CFArrayRef>(plist.get());
    CFIndex count = CFArrayGetCount(array);
    // The test i + 1 < count stops before an odd last element, which is reported after the loop.
    // With count 5, pairs (0,1) and (2,3) are read, then count % 2 fails. An empty array gives no
    // entries and succeeds.
    for (CFIndex i = 0; i + 1 < count; i += 2) {
        CFTypeRef site = CFArrayGetValueAtIndex(array, i);
        CFTypeRef fragment = CFArrayGetValueAtIndex(array, i + 1);
        InjectionEntry entry;
        if (CFGetTypeID(site) != CFNumberGetTypeID() || CFGetTypeID(fragment) != CFDataGetTypeID() ||
            !CFNumberGetValue(static_cast<CFNumberRef>(site), kCFNumberLongLongType, &entry.site)) {
            // Entries are numbered from one, so the pair at i = 4 is entry 3.
            error = path + ": entry " + std::to_string(i / 2 + 1) + " is not a site and its data";
            return false;
        }
        auto dataRef = static_cast<CFDataRef>(fragment);
        entry.bytes.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(dataRef)), size_t(CFDataGetLength(dataRef)));
        entries.push_back(std::move(entry));
    }
    if (count % 2) {
        error = path + ": the job ticket ends with a site without data";
        return false;
    }
    return true;
}

}  // namespace pdehost
