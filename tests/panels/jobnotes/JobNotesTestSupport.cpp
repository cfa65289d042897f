#include "JobNotesTestSupport.h"

#include "JobNotesGlobals.h"
#include "JobNotesKeys.h"
#include "PPDXUserAuthLib.h"
#include "QalJobNote.h"
#include "QalJobTicket.h"
#include "QalRange.h"

#include "PPDObjects/Controls/PPDXJobNote.h"

#include "PPDX/QalPPD.h"

#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>

#include <cstdlib>
#include <cstring>

namespace jobnotes_test {

std::string FixturePath(const std::string& name)
{
    return testsupport::SourcePath("tests/fixtures/jobnotes/" + name);
}

std::string FixtureWith(const testsupport::TempDir& dir, const std::string& name, const std::string& lines,
                        const std::string& copyName)
{
    std::string text = testsupport::ReadFile(FixturePath(name));
    size_t last = text.rfind('\n', text.size() - 2);
    text.insert(last == std::string::npos ? text.size() : last + 1, lines);
    std::string path = dir.file(copyName);
    testsupport::WriteFile(path, text);
    return path;
}

std::string FixtureReplacing(const testsupport::TempDir& dir, const std::string& name, const std::string& from,
                             const std::string& to, const std::string& copyName)
{
    std::string text = testsupport::ReadFile(FixturePath(name));
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    std::string path = dir.file(copyName);
    testsupport::WriteFile(path, text);
    return path;
}

QalPPD* ParsePPD(const std::string& path)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), false);
    CFStringRef accepted = CFSTR("KORVO.PPD");
    CFArrayRef names = CFArrayCreate(kCFAllocatorDefault, reinterpret_cast<const void**>(&accepted), 1,
                                     &kCFTypeArrayCallBacks);
    QalPPD* ppd = new QalPPD(url, kParseAll, names);
    CFRelease(names);
    CFRelease(url);
    if (!ppd->IsValidPrinterName() || !ppd->IsValidPPD()) {
        delete ppd;
        return nullptr;
    }
    return ppd;
}

Model::Model(const std::string& path, bool freshParse) : mPPD(ParsePPD(path))
{
    gQalPPD = mPPD;
    if (!mPPD) return;
    notes = std::make_unique<QalJobNoteList>(mPPD, freshParse);
    ranges = std::make_unique<QalRangeList>(*mPPD);
}

Model::~Model()
{
    notes.reset();
    ranges.reset();
    gQalPPD = nullptr;
    delete mPPD;
}

bool Model::ok() const { return mPPD && notes && notes->Valid(); }

QalJobNote* Model::Find(const char* keyword) const
{
    for (LinkElementDualIterator it(*notes); *it; ++it) {
        auto* note = static_cast<QalJobNote*>(*it);
        if (std::strcmp(note->Note()->Keyword(), keyword) == 0) return note;
    }
    return nullptr;
}

void Model::Set(const char* keyword, const char* text) { Find(keyword)->Note()->SetNotes(text); }

void Model::ClearAll()
{
    for (LinkElementDualIterator it(*notes); *it; ++it) static_cast<QalJobNote*>(*it)->Note()->SetNotes("");
}

void Model::Quiet()
{
    ClearAll();
    Find("*QvUserAuthName")->SetNotesOn(false);
    Find("*QvUserAuthPwd")->SetNotesOn(false);
}

ScopedSampleKeys::ScopedSampleKeys()
{
    gJobNotesKeys = JobNotesKeys::LoadFile(testsupport::SourcePath("samples/JobNotesKeys.sample.plist").c_str());
}

ScopedSampleKeys::~ScopedSampleKeys() { gJobNotesKeys = JobNotesKeys(); }

Session::Session(const std::string& ppdPath, bool compiled)
{
    PMCreateSession(&mSession);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(ppdPath.c_str()), CFIndex(ppdPath.size()), false);
    PMPrinter printer = nullptr;
    PMPrinterCreate(CFSTR("Korvo"), url, nullptr, &printer);
    PMSessionSetCurrentPMPrinter(mSession, printer);
    PMRelease(printer);
    CFRelease(url);
    if (compiled) {
        CFStringRef path = CFStringCreateWithCString(kCFAllocatorDefault, ppdPath.c_str(), kCFStringEncodingUTF8);
        PMTicketSetCFString(ticket(kPMPrinterInfoTicketKey), CFSTR("test"),
                            CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"), path, false);
        CFRelease(path);
    }
    SetInt(kPMPageFormatTicketKey, "com.apple.print.PageFormat.PMOrientation", 1);
    SetInt(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMCopies", 2);
    SetInt(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMLayoutRows", 1);
    SetInt(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMLayoutColumns", 1);
    mSettings = std::make_unique<PrintSettingsTicket>(mSession);
    mJobTicket = std::make_unique<QalJobTicket>(mSettings.get(), CFSTR("Qal.PSData.test"));
}

Session::~Session()
{
    mJobTicket.reset();
    mSettings.reset();
    PMRelease(mSession);
}

PMTicketRef Session::ticket(CFStringRef dataKey) const
{
    CFTypeRef data = nullptr;
    PMSessionGetDataFromSession(mSession, dataKey, &data);
    SInt32 handle = 0;
    if (data && CFGetTypeID(data) == CFNumberGetTypeID())
        CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle);
    return PMTicketRefFromHandle(handle);
}

void Session::SetInt(CFStringRef dataKey, const char* key, SInt32 value)
{
    CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    PMTicketSetSInt32(ticket(dataKey), CFSTR("test"), cfKey, value, false);
    CFRelease(cfKey);
}

void Session::Remove(CFStringRef dataKey, const char* key)
{
    CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    PMTicketReleaseItem(ticket(dataKey), cfKey);
    CFRelease(cfKey);
}

bool UnpackToken(const std::string& token, const JobNotesKeys& keys, Credentials& credentials)
{
    char *user = nullptr, *password = nullptr, *domain = nullptr;
    UAL_DomainType type = 0;
    unsigned char clientId[kUALClientIdSize];
    if (UAL_UnpackAndDecrypt(token.c_str(), keys.TokenTransportKey(), &user, &password, &domain, &type, clientId) != 0)
        return false;
    credentials = Credentials{user, password, domain, type};
    free(user);
    free(password);
    free(domain);
    return true;
}

ToolboxDialog::ToolboxDialog()
{
    toolbox::ResetToolbox();
    platform::clock::UseVirtualTime(true);
    Rect bounds{60, 40, 600, 640};
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
    Rect paneBounds{10, 10, 460, 535};
    CreateUserPaneControl(window, &paneBounds, kControlSupportsEmbedding, &pane);
    ShowWindow(window);
}

ToolboxDialog::~ToolboxDialog()
{
    toolbox::ResetToolbox();
    platform::clock::UseVirtualTime(false);
}

Entries EntriesOf(QalJobTicket& jobTicket)
{
    Entries entries;
    CFArrayRef list = jobTicket.Entries();
    for (CFIndex i = 0; list && i + 1 < CFArrayGetCount(list); i += 2) {
        int site = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(list, i)), kCFNumberIntType, &site);
        auto data = static_cast<CFDataRef>(CFArrayGetValueAtIndex(list, i + 1));
        entries.emplace_back(site, std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                               size_t(CFDataGetLength(data))));
    }
    return entries;
}

std::vector<std::string> AtSite(const Entries& entries, int site)
{
    std::vector<std::string> bytes;
    for (const auto& [at, text] : entries)
        if (at == site) bytes.push_back(text);
    return bytes;
}

} // namespace jobnotes_test
