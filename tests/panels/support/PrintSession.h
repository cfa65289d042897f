// A print session over a PPD file as the print dialog makes it, with a job ticket over its print
// settings, and the entries that a job ticket collected.
#pragma once

#include <PrintCore/PrintCore.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class PrintSettingsTicket;
class QalJobTicket;

namespace panel_test {

// The session's printer "Korvo" has the PPD file; its printer-information ticket holds the
// compiled-PPD item (unless compiled is false) and its page-format ticket the orientation (none
// when orientation is 0). jobTicket() collects entries under the path key "Qal.PSData.test".
class Session
{
public:
    explicit Session(const std::string& ppdPath, bool compiled = true, SInt32 orientation = 1);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PMPrintSession get() const { return mSession; }
    // "PMPrintSettingsTicket", "PMPageFormatTicket", "PMPrinterInfoTicket"; null when missing.
    PMTicketRef ticket(CFStringRef dataKey) const;
    PMTicketRef printSettings() const { return ticket(kPMPrintSettingsTicketKey); }
    // Makes the printer's PPD the file at ppdPath.
    void SetPPD(const std::string& ppdPath);
    // Sets or removes an item of the ticket under dataKey.
    void SetInt(CFStringRef dataKey, const char* key, SInt32 value);
    void Remove(CFStringRef dataKey, const char* key);
    QalJobTicket& jobTicket() { return *mJobTicket; }

private:
    PMPrintSession mSession = nullptr;
    std::unique_ptr<PrintSettingsTicket> mSettings;
    std::unique_ptr<QalJobTicket> mJobTicket;
};

// The ticket's item under key as text: "<none>" when missing, a text as it is, a number in decimal,
// else its type ("data", "dictionary", "other").
std::string ItemText(PMTicketRef ticket, const std::string& key);

// A job ticket's entries as (site, bytes), in the order added.
using Entries = std::vector<std::pair<int, std::string>>;
Entries EntriesOf(const QalJobTicket& jobTicket);
// A job-ticket file's entries as (site, bytes), read with the platform's property-list reader;
// none when the file is no such list.
Entries EntriesOfFile(const std::string& path);
// The bytes of the entries at one site, in order.
std::vector<std::string> AtSite(const Entries& entries, int site);

} // namespace panel_test
