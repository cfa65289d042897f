// Helpers of the job-notes panel suites: fixture PPDs (with special options added), a parsed
// model installed as the panel's current one, a print session with its tickets, and the entries
// of a job ticket.
#pragma once

#include "TestSupport.h"

#include <Carbon/Carbon.h>
#include <PrintCore/PrintCore.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class JobNotesKeys;
class QalPPD;
class QalJobNote;
class QalJobNoteList;
class QalRangeList;
class QalJobTicket;
class PrintSettingsTicket;

namespace jobnotes_test {

// The fixture's path below tests/fixtures/jobnotes.
std::string FixturePath(const std::string& name);
// A copy of the fixture in dir with lines added before its last line (special options, notes).
std::string FixtureWith(const testsupport::TempDir& dir, const std::string& name, const std::string& lines,
                        const std::string& copyName = "Variant.ppd");
// A copy of the fixture with every occurrence of from replaced by to.
std::string FixtureReplacing(const testsupport::TempDir& dir, const std::string& name, const std::string& from,
                             const std::string& to, const std::string& copyName = "Variant.ppd");

// Parses the PPD with the frame's options, accepting "KORVO.PPD". Null when it fails.
QalPPD* ParsePPD(const std::string& path);

// A parsed fixture installed as the panel's model (gQalPPD), with its two lists.
class Model
{
public:
    explicit Model(const std::string& path, bool freshParse = true);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    bool ok() const;
    QalPPD& ppd() { return *mPPD; }
    QalJobNote* Find(const char* keyword) const;
    void Set(const char* keyword, const char* text);
    // Every note's text emptied, so that only what a test sets is written.
    void ClearAll();
    // ClearAll, and the user-name and password notes switched off: an empty note of those two
    // still sends its (empty) feature block.
    void Quiet();

    std::unique_ptr<QalJobNoteList> notes;
    std::unique_ptr<QalRangeList> ranges;

private:
    QalPPD* mPPD;
};

// The sample keys of the tree, installed as the panel's keys for the object's life.
class ScopedSampleKeys
{
public:
    ScopedSampleKeys();
    ~ScopedSampleKeys();
};

// A session with a printer for the PPD, the compiled-PPD item in its printer-info ticket (unless
// compiled is false), an orientation in its page-format ticket and copies and layout in its
// print-settings ticket, and a job ticket over its print settings.
class Session
{
public:
    explicit Session(const std::string& ppdPath, bool compiled = true);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PMPrintSession session() const { return mSession; }
    PMTicketRef ticket(CFStringRef dataKey) const;
    void SetInt(CFStringRef dataKey, const char* key, SInt32 value);
    void Remove(CFStringRef dataKey, const char* key);
    QalJobTicket& jobTicket() { return *mJobTicket; }

private:
    PMPrintSession mSession = nullptr;
    std::unique_ptr<PrintSettingsTicket> mSettings;
    std::unique_ptr<QalJobTicket> mJobTicket;
};

// What a user-authentication token carries, read back with the keys.
struct Credentials
{
    std::string user;
    std::string password;
    std::string domain;
    UInt32 type = 0;
};
// False when the token does not unpack.
bool UnpackToken(const std::string& token, const JobNotesKeys& keys, Credentials& credentials);

// The print dialog as the pane sees it, on a fresh toolbox in virtual time for the object's life:
// a visible window with a 525 x 450 user pane.
class ToolboxDialog
{
public:
    ToolboxDialog();
    ~ToolboxDialog();
    ToolboxDialog(const ToolboxDialog&) = delete;
    ToolboxDialog& operator=(const ToolboxDialog&) = delete;

    WindowRef window = nullptr;
    ControlRef pane = nullptr;
};

// The job ticket's entries as (site, bytes).
using Entries = std::vector<std::pair<int, std::string>>;
Entries EntriesOf(QalJobTicket& jobTicket);
// The bytes of the entries at one site, in order.
std::vector<std::string> AtSite(const Entries& entries, int site);

} // namespace jobnotes_test
