// QalJobTicket: the PostScript injection entries (site, bytes) of one commit, in the order added,
// saved as a job-ticket file (an XML property list in the user's job-ticket folder) whose path
// goes into the print-settings ticket for the print filter; it also keeps the PPD model's saved
// state in that ticket (SavePPD and RestorePPD, in PPDUtils/QalPPDUtils.cpp).
#pragma once

#include "PrinterUtils.h"

#include <string>

class PPDXControl;
class QalPPD;

// Where the print filter inserts a fragment: -9 a feature keyword whose own code is left out,
// 81 feature PostScript, 11, 20, 30 and 504 as the panels use them.
typedef SInt16 PostScriptInjectionSite;

// The job-ticket file's name: this prefix followed by a new UUID string, in the job-ticket folder.
#define kJobTicketFilePrefix "Korvo.temp"
// An absolute folder that takes the place of /tmp as the job-ticket folder's base (tests, the
// demo); the print filter must be able to pass through it.
#define kJobTicketBaseVariable "KORVO_JOB_TICKET_DIR"

// The job-ticket folder: "Korvo." + the user id, under /tmp or the base that
// KORVO_JOB_TICKET_DIR names. Its path, without a trailing slash; "" when the variable names a
// relative path, which is refused rather than replaced by /tmp (the files hold passwords and go
// only where the user asked).
std::string JobTicketFolderPath();
// Opens the job-ticket folder (read-only, close-on-exec), making it with mode 0711 when it is
// missing: others may pass through to a file they know, not list it. Only a real folder of this
// user with mode 0711 is taken; -1 otherwise, with status dupFNErr (something else is there) or
// dirNFErr (no folder, or the base can't be opened).
int OpenJobTicketFolder(OSStatus& status);
// Why the job-ticket folder can't take a file now, naming it (or the variable): a relative
// KORVO_JOB_TICKET_DIR, a missing base, a link, not a folder, another owner, another mode; ""
// when nothing is wrong with it (a missing folder that its base lets us make is not a problem).
std::string JobTicketFolderProblem();

class QalJobTicket : public JobTicket
{
public:
    // Keeps the session's print-settings ticket wrapper (not owned) and a copy of the path key
    // ("Qal.PSData." + bundle identifier); valid with both and a new empty entry list.
    QalJobTicket(PrintSettingsTicket* ticket, CFStringRef key);
    ~QalJobTicket() override;

    // Makes the empty entry list; -108 when it can't.
    OSStatus Create();
    // Appends the site and a copy of the bytes. An empty fragment, or an object without a list,
    // adds nothing and answers true; false (-108) when the entry can't be made.
    bool Add(PostScriptInjectionSite site, const unsigned char* bytes, unsigned long length);
    // Adds the control's PostScript, produced into a 1024-byte stack buffer when that suffices and
    // into an allocated one otherwise; false for a null control or when the buffer can't be had.
    bool Add(PostScriptInjectionSite site, PPDXControl* control);
    // Writes the entries to a new job-ticket file in the job-ticket folder (created exclusively,
    // mode 0644) and sets its path in the print-settings ticket under the key for clientID,
    // unlocked. True when the path was set, and when there is nothing to write (nothing added
    // since the last save, or no entries at all); false without a ticket wrapper or client
    // identifier, and when the folder is not a trusted one (nothing is written then).
    bool Save(CFStringRef clientID);
    // Removes the path item from the print-settings ticket; always true.
    bool Invalidate(CFStringRef clientID);
    // Sets "com.apple.print.PrintSettings.PMCopies" in the print-settings ticket.
    OSStatus EnforceCopiesLimit(CFStringRef clientID, SInt32 copies);

    // Saves the model's state in the print-settings ticket under bundleID (as key and client): an
    // XML property list whose root is the flattened Settings store. True only when every step
    // succeeded; LastError() says which status stopped it.
    bool SavePPD(QalPPD* ppd, CFStringRef bundleID, CFURLRef ppdURL);
    // A new model (the caller's) rebuilt from the state saved under bundleID, validated against
    // the bundle's printer list and the printer's PPD at ppdURL; null when nothing usable is saved.
    QalPPD* RestorePPD(CFStringRef bundleID, CFURLRef ppdURL);

    UInt32 EntryCount() const { return mEntryCount; }
    // The list of alternating site numbers and data objects (borrowed), null when invalid.
    CFArrayRef Entries() const { return mEntries; }

private:
    // Writes the XML into a new file of that name in the folder; 0 or the failure status (the file
    // is then removed).
    OSStatus WriteFile(int folder, const char* name, CFDataRef xml);

    PrintSettingsTicket* mPrintSettingsTicket;
    CFStringRef mKey;
    UInt32 mEntryCount;
    CFMutableArrayRef mEntries;
    bool mDirty;
};

// A new string (the caller releases it): prefix immediately followed by a new UUID string; path,
// when given, gets the same text in UTF-8 (a 256-byte buffer).
CFStringRef CreateRandomFileName(const char* prefix, char* path);
