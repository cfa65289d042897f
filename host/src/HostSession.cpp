/*
 * Builds and owns the print session the dialog runs in. build reads the PPD once to refuse a file
 * that can't be read whole, resolves its path, makes a printer on it and seeds the tickets a
 * user's dialog starts with, then optionally loads saved tickets from XML and applies each
 * --ticket item through setItem. ticket finds a ticket by name through a handle number stored in
 * the session's data, so it answers null until build has made the session. saveTickets writes the
 * session's tickets as XML into a temporary file renamed over the target, refusing any size the
 * host could not read back; CanSaveTicketsAt checks the target's folder beforehand.
 */
#include "HostSession.h"

#include "CFText.h"
#include "Decimal.h"
#include "HostFile.h"

#include <Platform/WholeFile.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pdehost {

// The client name every ticket item set here is recorded under.
const CFStringRef kHostClient = CFSTR("pdehost");

namespace {

std::string FileName(const std::string& path)
{
    // With no slash, npos + 1 wraps to 0 and the whole path is kept. For "/a/Printer.ppd" this
    // answers "Printer"; for ".hidden" the dot at 0 keeps ".hidden"; for "x" there is no dot and
    // "x" stays.
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Whether the bytes begin as an XML property list does: after white space (and a UTF-8
// byte-order mark), "<?xml", "<!DOCTYPE" or "<plist".
bool StartsAsXMLPropertyList(const std::string& bytes)
{
    // The mark is skipped before the white space; bytes that are only white space answer false,
    // and a prefix longer than what remains fails the compare.
    size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    at = bytes.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos) return false;
    for (const char* start : {"<?xml", "<!DOCTYPE", "<plist"})
        if (bytes.compare(at, std::strlen(start), start) == 0) return true;
    return false;
}

// The mode of the file the saved tickets replace, so that a file kept private stays so; else the
// mode an ordinary new file gets.
mode_t SavedTicketsMode(const std::string& path)
{
    struct stat replaced;
    // Only a regular file lends its permission bits; a missing file, folder or device falls
    // through to the umask.
    if (stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) return replaced.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and put back at once; a mask of
    // 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

HostSession::~HostSession()
{
    if (mSession) PMRelease(mSession);
}

PMTicketRef HostSession::ticket(const std::string& name) const
{
    const char* dataKey = TicketDataKeyForName(name);
    // An unknown ticket name or a session not yet built answers null.
    if (!dataKey || !mSession) return nullptr;
    CFTypeRef data = nullptr;
    SInt32 handle = 0;
    // The session's data keeps the ticket as an SInt32 handle inside a CFNumber; a missing value,
    // another type or a number that doesn't fit gives null.
    if (PMSessionGetDataFromSession(mSession, MakeString(dataKey).get(), &data) != noErr || !data ||
        CFGetTypeID(data) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle))
        return nullptr;
    return PMTicketRefFromHandle(handle);
}

OSStatus HostSession::setItem(const std::string& ticketName, const std::string& key, const std::string& value)
{
    PMTicketRef target = ticket(ticketName);
    CFRef<CFStringRef> keyString = MakeString(key);
    SInt32 number = 0;
    // A value that reads as a decimal, such as "3", is stored as a number; anything else is stored
    // as text.
    if (ReadDecimal(value, number))
        return PMTicketSetSInt32(target, kHostClient, keyString.get(), number, kPMUnlocked);
    return PMTicketSetCFString(target, kHostClient, keyString.get(), MakeString(value).get(), kPMUnlocked);
}

bool HostSession::build(const Options& options, std::string& error)
{
    // The panels read the PPD themselves; this read refuses what they must never be given.
    std::string bytes;
    if (!ReadHostFile(options.ppd, "the PPD file", bytes, error)) return false;
    char resolved[PATH_MAX];
    // The path is resolved only after the read succeeds, so it names a file already known to be
    // readable; mPPDPath then holds the absolute path used for the printer's URL and the
    // compiled-PPD item.
    if (!realpath(options.ppd.c_str(), resolved)) {
        error = options.ppd + ": can't read the PPD file: " + std::strerror(errno);
        return false;
    }
    mPPDPath = resolved;
    if (!IsUtf8(mPPDPath)) {
        // The path is escaped in the message because it is not valid UTF-8 as it stands.
        error = EscapedText(mPPDPath) + ": the PPD file's path is not valid UTF-8";
        return false;
    }
    const std::string& ppdPath = mPPDPath;
    CFRef<CFURLRef> ppdURL(
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, MakeString(ppdPath).get(), kCFURLPOSIXPathStyle, false));
    CFRef<CFURLRef> uri;
    // With no --uri the printer is made with a null URI.
    if (!options.uri.empty()) {
        uri = CFRef<CFURLRef>(CFURLCreateWithString(kCFAllocatorDefault, MakeString(options.uri).get(), nullptr));
        if (!uri) {
            error = "--uri: " + Quoted(options.uri) + " is not a URI";
            return false;
        }
    }
    PMPrinter printer = nullptr;
    // Without --printer the printer is named after the PPD file, without its extension.
    std::string name = options.printer.empty() ? FileName(ppdPath) : options.printer;
    if (PMCreateSession(&mSession) != noErr ||
        PMPrinterCreate(MakeString(name).get(), ppdURL.get(), uri.get(), &printer) != noErr) {
        error = "can't make the print session";
        return false;
    }
    PMSessionSetCurrentPMPrinter(mSession, printer);
    // Drops the reference PMPrinterCreate gave the host once the session holds the printer.
    PMRelease(printer);

    // What a user's dialog starts with: the printer's compiled PPD, portrait, one copy, one page
    // per sheet.
    PMTicketSetCFString(ticket("printer-info"), kHostClient, CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"),
                        MakeString(ppdPath).get(), kPMUnlocked);
    PMTicketSetSInt32(ticket("page-format"), kHostClient, CFSTR("com.apple.print.PageFormat.PMOrientation"), 1,
                      kPMUnlocked);
    for (CFStringRef key : {CFSTR("com.apple.print.PrintSettings.PMCopies"),
                            CFSTR("com.apple.print.PrintSettings.PMLayoutRows"),
                            CFSTR("com.apple.print.PrintSettings.PMLayoutColumns")})
        PMTicketSetSInt32(ticket("print-settings"), kHostClient, key, 1, kPMUnlocked);

    if (!options.ticketsIn.empty()) {
        // bytes is reused, so the PPD's contents are replaced by the saved tickets.
        if (!ReadHostFile(options.ticketsIn, "the saved tickets", bytes, error)) return false;
        // Tickets are saved as XML: a binary list never is saved tickets, and is refused before
        // it is read whole.
        if (bytes.starts_with("bplist")) {
            error = options.ticketsIn + ": not a saved-tickets file (binary property lists are not saved tickets)";
            return false;
        }
        CFRef<CFDataRef> xml(
            CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size())));
        // Worked out before the bytes are freed; it only shapes the error message.
        const bool startsAsList = StartsAsXMLPropertyList(bytes);
        // One copy of the file while it is read.
        std::string().swap(bytes);
        if (PMSessionSetTicketsFromXML(mSession, xml.get()) != noErr) {
            error = options.ticketsIn + ": not a saved-tickets file";
            if (!startsAsList) {
                error += " (not a property list)";
                return false;
            }
            // A property list that can't be read says why (malformed, nested too deeply).
            CFStringRef why = nullptr;
            // The list is parsed again only to get the reason the property-list reader gives; a
            // list that parses but holds no tickets the session accepts gets no reason.
            CFRef<CFPropertyListRef> list(
                CFPropertyListCreateFromXMLData(kCFAllocatorDefault, xml.get(), kCFPropertyListImmutable, &why));
            CFRef<CFStringRef> reason(why);
            if (!list && reason) error += " (" + Utf8(reason.get()) + ")";
            return false;
        }
    }
    for (const TicketAssignment& item : options.tickets) {
        // A nonzero status fails the build at the first refused item; items set before it stay
        // set.
        if (OSStatus status = setItem(item.ticket, item.key, item.value)) {
            error = "--ticket " + item.ticket + ":" + item.key + ": the ticket refused the item (" +
                    std::to_string(status) + ")";
            return false;
        }
    }
    return true;
}

bool CanSaveTicketsAt(const std::string& path, std::string& error)
{
    size_t slash = path.find_last_of('/');
    // "out.plist" checks ".", "/out.plist" checks "/" and "a/b/out.plist" checks "a/b". The folder
    // must exist, be a folder and allow writing and searching; a target that doesn't exist yet is
    // fine, a target that is a folder is not.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat status;
    std::string problem;
    if (stat(folder.c_str(), &status) != 0)
        problem = errno == ENOENT ? "no such folder " + folder : folder + ": " + std::strerror(errno);
    else if (!S_ISDIR(status.st_mode))
        problem = folder + " is not a folder";
    else if (access(folder.c_str(), W_OK | X_OK) != 0)
        problem = "can't write in " + folder + ": " + std::strerror(errno);
    else if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        problem = "is a folder";
    if (problem.empty()) return true;
    error = path + ": can't write the saved tickets: " + problem;
    return false;
}

bool HostSession::saveTickets(const std::string& path, std::string& error) const
{
    CFDataRef xmlRef = nullptr;
    OSStatus status = PMSessionCopyTicketsXML(mSession, &xmlRef);
    CFRef<CFDataRef> xml(xmlRef);
    if (status != noErr) {
        error = path + ": the tickets can't be saved (" + std::to_string(status) + ")";
        return false;
    }
    // What is saved must read back.
    const size_t size = size_t(CFDataGetLength(xml.get()));
    if (size > platform::cf::kWholeFileLimit) {
        error = path + ": can't write the saved tickets: they would be " +
                std::to_string((size + (1 << 20) - 1) >> 20) + " MB, larger than " + ReadLimitText();
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    // mkstemp fills in the X's in the string's own buffer; the temporary sits beside the target so
    // the rename stays within one folder.
    int fd = mkstemp(temporary.data());
    bool written = fd >= 0;
    if (written) {
        const UInt8* bytes = CFDataGetBytePtr(xml.get());
        size_t left = size_t(CFDataGetLength(xml.get()));
        while (written && left > 0) {
            // write may take fewer bytes than asked, so the loop advances by what it took; 0 or -1
            // ends it.
            ssize_t n = write(fd, bytes, left);
            written = n > 0;
            if (written) {
                bytes += n;
                left -= size_t(n);
            }
        }
        // fchmod and close run even after a failed write, so the descriptor is always closed; each
        // step only keeps or clears written.
        written = fchmod(fd, SavedTicketsMode(path)) == 0 && written;
        written = close(fd) == 0 && written;
        // The target is replaced only when every step succeeded; otherwise the temporary is
        // removed and the old file stays as it was.
        written = written && rename(temporary.c_str(), path.c_str()) == 0;
        if (!written) unlink(temporary.c_str());
    }
    if (!written) error = path + ": can't write the saved tickets: " + std::strerror(errno);
    return written;
}

}  // namespace pdehost
