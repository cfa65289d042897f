/*
 * Creates a print session the way the dialog does and reads back what tickets and job tickets
 * hold. The Session constructor creates the session and gives it a printer with the PPD. It can
 * mark the PPD as compiled and set an orientation through the ticket handles. It then wraps the
 * print settings in a settings ticket and a job ticket over it; the destructor undoes these in
 * reverse. The free functions turn ticket items and job-ticket arrays into text and (site, bytes)
 * pairs that tests compare.
 */
#include "PrintSession.h"

#include "CFText.h"

#include "PrinterUtils.h"
#include "QalJobTicket.h"
#include "TestSupport.h"

namespace panel_test {

Session::Session(const std::string& ppdPath, bool compiled, SInt32 orientation)
{
    PMCreateSession(&mSession);
    SetPPD(ppdPath);
    // The compiled-PPD item is the same path the printer was given. It is set only if the
    // printer-information ticket can be found, since ticket() yields null otherwise.
    if (compiled) {
        CFStringRef path =
            CFStringCreateWithCString(kCFAllocatorDefault, ppdPath.c_str(), kCFStringEncodingUTF8);
        PMTicketSetCFString(ticket(kPMPrinterInfoTicketKey), CFSTR("test"),
                            CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"), path, kPMUnlocked);
        CFRelease(path);
    }
    if (orientation) SetInt(kPMPageFormatTicketKey, "com.apple.print.PageFormat.PMOrientation", orientation);
    // The ticket items above are set before the settings ticket is made. The job ticket receives a
    // raw pointer to that settings ticket.
    mSettings = std::make_unique<PrintSettingsTicket>(mSession);
    mJobTicket = std::make_unique<QalJobTicket>(mSettings.get(), CFSTR("Qal.PSData.test"));
}

Session::~Session()
{
    // The job ticket holds a raw pointer to the settings ticket, so it is destroyed first, and
    // both go before the session is released.
    mJobTicket.reset();
    mSettings.reset();
    if (mSession) PMRelease(mSession);
}

PMTicketRef Session::ticket(CFStringRef dataKey) const
{
    CFTypeRef data = nullptr;
    SInt32 handle = 0;
    // The session keeps each ticket as an SInt32 handle in a CFNumber. A failed read, a missing
    // value, another type or a number that does not fit SInt32 all give null.
    if (PMSessionGetDataFromSession(mSession, dataKey, &data) != noErr || !data ||
        CFGetTypeID(data) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle))
        return nullptr;
    return PMTicketRefFromHandle(handle);
}

void Session::SetPPD(const std::string& ppdPath)
{
    CFURLRef url = FileURL(ppdPath);
    PMPrinter printer = nullptr;
    PMPrinterCreate(CFSTR("Korvo"), url, nullptr, &printer);
    PMSessionSetCurrentPMPrinter(mSession, printer);
    PMRelease(printer);
    CFRelease(url);
}

void Session::SetInt(CFStringRef dataKey, const char* key, SInt32 value)
{
    CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    PMTicketSetSInt32(ticket(dataKey), CFSTR("test"), cfKey, value, kPMUnlocked);
    CFRelease(cfKey);
}

void Session::Remove(CFStringRef dataKey, const char* key)
{
    CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    PMTicketReleaseItem(ticket(dataKey), cfKey);
    CFRelease(cfKey);
}

std::string ItemText(PMTicketRef ticket, const std::string& key)
{
    CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
    CFTypeRef item = nullptr;
    OSStatus status = PMTicketGetItem(ticket, kPMTopLevel, kPMTopLevel, cfKey, &item);
    CFRelease(cfKey);
    if (status != noErr || !item) return "<none>";
    // Types are checked in order: text, data, dictionary, then number. A number that does not
    // convert losslessly to SInt32 falls through to "other".
    if (CFGetTypeID(item) == CFStringGetTypeID()) return Text(static_cast<CFStringRef>(item));
    if (CFGetTypeID(item) == CFDataGetTypeID()) return "data";
    if (CFGetTypeID(item) == CFDictionaryGetTypeID()) return "dictionary";
    SInt32 number = 0;
    if (CFGetTypeID(item) == CFNumberGetTypeID() &&
        CFNumberGetValue(static_cast<CFNumberRef>(item), kCFNumberSInt32Type, &number))
        return std::to_string(number);
    return "other";
}

namespace {

// The alternating (site, bytes) items of a job ticket's array.
Entries EntriesOfArray(CFArrayRef list)
{
    Entries entries;
    // Walks the list two items at a time. A null list gives no entries and a trailing odd item is
    // skipped: for five items, i takes 0 and 2 and the fifth is ignored.
    for (CFIndex i = 0; list && i + 1 < CFArrayGetCount(list); i += 2) {
        auto number = static_cast<CFNumberRef>(CFArrayGetValueAtIndex(list, i));
        auto data = static_cast<CFDataRef>(CFArrayGetValueAtIndex(list, i + 1));
        int site = 0;
        // One mistyped pair discards every entry, including pairs already read.
        if (CFGetTypeID(number) != CFNumberGetTypeID() || CFGetTypeID(data) != CFDataGetTypeID()) return {};
        CFNumberGetValue(number, kCFNumberIntType, &site);
        entries.emplace_back(site, std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                               size_t(CFDataGetLength(data))));
    }
    return entries;
}

}  // namespace

Entries EntriesOf(const QalJobTicket& jobTicket) { return EntriesOfArray(jobTicket.Entries()); }

Entries EntriesOfFile(const std::string& path)
{
    std::string bytes = testsupport::ReadFile(path);
    CFDataRef data =
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
    // A parse failure or a root that is not an array yields no entries.
    CFPropertyListRef list = CFPropertyListCreateWithData(kCFAllocatorDefault, data, 0, nullptr, nullptr);
    CFRelease(data);
    Entries entries;
    if (list && CFGetTypeID(list) == CFArrayGetTypeID()) entries = EntriesOfArray(static_cast<CFArrayRef>(list));
    if (list) CFRelease(list);
    return entries;
}

std::vector<std::string> AtSite(const Entries& entries, int site)
{
    std::vector<std::string> bytes;
    for (const auto& [at, text] : entries)
        if (at == site) bytes.push_back(text);
    return bytes;
}

} // namespace panel_test
