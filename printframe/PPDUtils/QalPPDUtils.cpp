/*
 * Builds, saves, restores and shares QalPPD models for panels. SetupPPD parses the printer's PPD
 * against the bundle's printer list. SavePPD flattens a model through Settings into XML data
 * stored in the print-settings ticket under the bundle ID. RestorePPD reverses that and drops a
 * model whose header no longer matches the PPD file. Models shared across the process sit in a
 * PointerList whose address is the Gestalt value of kSharedPPDSelector; Install, Get and Release
 * keep each model's reference count and its place in the list in step.
 */
#include "PPDUtils/QalPPDUtils.h"

#include "DataStream.h"
#include "PDE/PDEUtilities.h"
#include "PDE/PrinterListFile.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDX/QalPPD.h"
#include "PointerList.h"
#include "QalJobTicket.h"
#include "Settings.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The bytes of the PPD that the accepted-name check reads too.
constexpr size_t kHeaderWindow = 4096;
// HeaderValue keeps at most this many characters of a quoted value; longer text is cut to its
// first 255.
constexpr size_t kQuotedValueMax = 255;

// The printer list of the bundle: borrowed names, valid while the list lives.
class BundlePrinterList
{
public:
    // The contents URL is owned here and released by the destructor. Without it no list is made,
    // and Names answers null.
    explicit BundlePrinterList(CFStringRef bundleID) : mContents(CreatePDEContentsURL(bundleID))
    {
        // A failed allocation leaves mList null, which Names reports as no names, so callers give
        // up instead of throwing.
        if (mContents) mList = new (std::nothrow) PrinterListFile(mContents, kCFPropertyListImmutable);
    }
    ~BundlePrinterList()
    {
        delete mList;
        if (mContents) CFRelease(mContents);
    }
    BundlePrinterList(const BundlePrinterList&) = delete;
    BundlePrinterList& operator=(const BundlePrinterList&) = delete;

    CFArrayRef Names() const { return mList ? mList->GetFileNames() : nullptr; }

private:
    CFURLRef mContents;
    PrinterListFile* mList = nullptr;
};

// Keeps the model only when its printer name is accepted and it parsed or rebuilt without a fatal
// error.
QalPPD* Usable(QalPPD* model)
{
    // A model that fails either check is deleted here, so a caller gets a usable model or null and
    // never owns a rejected one.
    if (model && (!model->IsValidPrinterName() || !model->IsValidPPD())) {
        delete model;
        return nullptr;
    }
    return model;
}

// The value of a header keyword among the lines of the PPD's first bytes, as the parser takes it:
// the quoted text on the keyword's line (its first line only), the last occurrence winning, an
// empty value changing nothing.
std::optional<std::string> HeaderValue(std::string_view bytes, std::string_view keyword)
{
    // The value stays absent when the keyword never starts a line in the window; SameValue then
    // matches only a model field that is null.
    std::optional<std::string> value;
    size_t start = 0;
    while (start < bytes.size()) {
        // Lines end at CR or LF. A CRLF pair yields an empty line between its two characters, and
        // no keyword matches an empty line.
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        // The keyword must be followed by ':', space or tab. So "*ModelName" matches "*ModelName:
        // \"X\"" but skips "*ModelNameX: ...", and a line holding the bare keyword is skipped.
        if (!line.starts_with(keyword) || line.size() == keyword.size()) continue;
        char next = line[keyword.size()];
        if (next != ':' && next != ' ' && next != '\t') continue;
        size_t open = line.find('"', keyword.size());
        // A matching line with no quote at all sets the value to an empty string, replacing any
        // earlier value. Quoted but empty text, by contrast, leaves the earlier value as it was.
        if (open == std::string_view::npos) {
            value = std::string();
            continue;
        }
        size_t close = line.find('"', open + 1);
        // Without a closing quote the text runs to the end of the line, so a multi-line value
        // yields only its first line; for example *ModelName: "Foo at the end of a line gives
        // "Foo".
        std::string_view text = line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        if (!text.empty()) value = std::string(text.substr(0, kQuotedValueMax));
    }
    return value;
}

// Both absent is a match, and one absent with the other present is not; otherwise the contents are
// compared. For example, file "1.0" against a null model field is false.
bool SameValue(const std::optional<std::string>& inFile, const char* inModel)
{
    return inFile ? inModel && *inFile == inModel : inModel == nullptr;
}

// Whether the model's header is the one of the PPD at url: a saved model of another printer's PPD
// (or another version of it) is not taken for this one.
bool HeaderMatchesPPD(const QalPPD& model, CFURLRef url)
{
    char path[4096];
    // A path longer than the buffer, or a file that can't be opened, counts as no match, so a
    // saved model is dropped rather than trusted.
    if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path)) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::string bytes(kHeaderWindow, '\0');
    // Only the first kHeaderWindow bytes are read. A shorter file shrinks the string to the bytes
    // actually read, and keywords past the window count as absent.
    bytes.resize(std::fread(bytes.data(), 1, kHeaderWindow, file));
    std::fclose(file);
    // All three fields must agree. For example, the same *PCFileName with a different *FileVersion
    // rejects the saved model.
    return SameValue(HeaderValue(bytes, "*PCFileName"), model.PCFileName()) &&
           SameValue(HeaderValue(bytes, "*FileVersion"), model.FileVersion()) &&
           SameValue(HeaderValue(bytes, "*ModelName"), model.ModelName());
}

PointerList* SharedList()
{
    long value = 0;
    // The Gestalt value is the list's address, so any Gestalt error means no list has been
    // published.
    return Gestalt(kSharedPPDSelector, &value) == noErr ? reinterpret_cast<PointerList*>(value) : nullptr;
}

PointerListItr Find(PointerList& list, const QalPPD* ppd)
{
    // Linear search by pointer identity; End() means the pointer is not listed.
    PointerListItr position = list.Begin();
    while (position != list.End() && *position != ppd) ++position;
    return position;
}

}  // namespace

QalPPD* SetupPPD(PMPrintSession session, CFStringRef bundleID)
{
    CFURLRef url = nullptr;
    FSRef ref{};
    // GetPPDFile's URL is released below on every path, including failure. The printer list is
    // built only after the PPD was found and lives until the model has been built from its names.
    OSStatus status = GetPPDFile(session, url, ref);
    QalPPD* model = nullptr;
    if (status == noErr) {
        BundlePrinterList list(bundleID);
        if (list.Names()) model = Usable(new (std::nothrow) QalPPD(url, kParseAll, list.Names()));
    }
    if (url) CFRelease(url);
    return model;
}

bool QalJobTicket::SavePPD(QalPPD* ppd, CFStringRef bundleID, CFURLRef)
{
    // The error is cleared first, so an early false for a null model or bundle ID leaves LastError
    // at 0, which PanelPDE::WriteJob turns into memFullErr.
    mLastError = noErr;
    if (!ppd || !bundleID) return false;
    Settings settings;
    CFDataStream stream;
    // A failed flatten reports the model's own save error through Result and stores nothing in the
    // ticket.
    if (!ppd->Save(settings)) {
        Result(ppd->LastSaveError());
        return false;
    }
    OSStatus status = settings.Save(&stream);
    CFDataRef xml = nullptr;
    if (status == noErr) {
        // The flattened bytes become XML property-list data whose root is a CFData, which
        // RestorePPD checks for. Null stream data or a failed conversion becomes memFullErr.
        xml = stream.GetData() ? CFPropertyListCreateXMLData(kCFAllocatorDefault, stream.GetData()) : nullptr;
        if (!xml) status = memFullErr;
    }
    // Without a print-settings ticket the status is kPMInvalidTicket; with one, the XML item is
    // stored under bundleID, unlocked.
    if (status == noErr)
        status = mPrintSettingsTicket ? mPrintSettingsTicket->Set(bundleID, bundleID, xml, kPMUnlocked)
                                      : OSStatus(kPMInvalidTicket);
    if (xml) CFRelease(xml);
    // Result records the final status, so LastError explains a false answer.
    Result(status);
    return status == noErr;
}

QalPPD* QalJobTicket::RestorePPD(CFStringRef bundleID, CFURLRef ppdURL)
{
    if (!bundleID || !mPrintSettingsTicket) return nullptr;
    CFDataRef item = nullptr;
    // Result records the Get status, so LastError explains a missing item.
    if (Result(mPrintSettingsTicket->Get(bundleID, item)) != noErr) return nullptr;
    // The ticket comes from outside (saved presets): its root must be the flattened store.
    CFPropertyListRef saved = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, item, kCFPropertyListImmutable, nullptr);
    if (!saved) return nullptr;
    QalPPD* model = nullptr;
    // Data saved by SavePPD has a CFData root. Any other root type yields null, and no model is
    // built.
    if (CFGetTypeID(saved) == CFDataGetTypeID()) {
        CFDataStream stream(static_cast<CFDataRef>(saved));
        Settings settings;
        BundlePrinterList list(bundleID);
        // The model is rebuilt from the read settings together with the PPD URL and the bundle's
        // accepted names, then checked like a parsed one.
        if (list.Names() && Result(settings.Read(&stream, 0)) == noErr) {
            model = Usable(new (std::nothrow) QalPPD(settings, ppdURL, list.Names()));
            // A rebuilt model whose header fields differ from the PPD now at ppdURL (a different
            // printer or version) is deleted, and the caller falls back to parsing.
            if (model && !HeaderMatchesPPD(*model, ppdURL)) {
                delete model;
                model = nullptr;
            }
        }
    }
    CFRelease(saved);
    return model;
}

bool InstallSharedPPDManager(QalPPD* ppd)
{
    if (!ppd) return false;
    long value = 0;
    // A published, non-null list is reused. Otherwise a new list holding ppd is published,
    // replacing the selector's value when it is registered and registering it when it is not.
    OSErr status = Gestalt(kSharedPPDSelector, &value);
    auto* list = reinterpret_cast<PointerList*>(value);
    if (status == noErr && list) {
        if (Find(*list, ppd) == list->End()) list->PushBack(ppd);
    } else {
        list = new (std::nothrow) PointerList;
        if (!list) return false;
        list->PushBack(ppd);
        long published = reinterpret_cast<long>(list);
        status = status == noErr ? ReplaceGestaltValue(kSharedPPDSelector, published)
                                 : NewGestaltValue(kSharedPPDSelector, published);
        // When publishing fails the new list is deleted and ppd is not retained, so the caller
        // keeps sole ownership.
        if (status != noErr) {
            delete list;
            return false;
        }
    }
    // Every success takes one reference, even when ppd was already listed, so each Install pairs
    // with one ReleasePPDManager.
    ppd->Retain();
    return true;
}

QalPPD* GetSharedPPDManager(CFURLRef ppdURL)
{
    PointerList* list = SharedList();
    FSRef wanted{};
    // The URL must resolve to an FSRef; a URL that names no existing file finds nothing.
    if (!list || !ppdURL || !CFURLGetFSRef(ppdURL, &wanted)) return nullptr;
    for (PointerListItr position = list->Begin(); position != list->End(); ++position) {
        auto* model = static_cast<QalPPD*>(*position);
        FSSpec spec{};
        // The first model whose file-spec path equals the URL's path is returned with a new
        // reference for the caller.
        if (model->GetFileSpec(spec) && std::strcmp(spec.path, wanted.path) == 0) {
            model->Retain();
            return model;
        }
    }
    return nullptr;
}

void ReleasePPDManager(QalPPD* ppd)
{
    if (!ppd) return;
    PointerList* list = SharedList();
    // Release answers whether it deleted the model. Only then is its pointer erased from the list,
    // found by comparison without being dereferenced.
    bool deleted = ppd->Release();
    if (!list) return;
    if (deleted) {
        PointerListItr position = Find(*list, ppd);
        if (position != list->End()) list->Erase(position);
    }
    // The list is deleted only after the selector has been unregistered, so the published address
    // never points at freed memory.
    if (list->Empty() && DeleteGestaltValue(kSharedPPDSelector) == noErr) delete list;
}

bool GetPPDPopupItemDisplayNameAsCFString(PPDXPopupControl* popup, SInt32 index, CFMutableStringRef out)
{
    if (!out) return false;
    // Items are counted from 1; index 0 or past ItemCount empties out. For example, index 3 steps
    // NextItem twice from FirstItem.
    if (popup && index >= 1 && index <= popup->ItemCount()) {
        _PopupItem* item = popup->FirstItem();
        for (SInt32 number = 1; item && number < index; ++number) item = popup->NextItem();
        if (item && item->mDisplayName) {
            CFStringReplaceAll(out, item->mDisplayName);
            return true;
        }
    }
    CFStringReplaceAll(out, CFSTR(""));
    return false;
}

bool GetScrollPane(QalPPD& ppd, const char* pageName, PPDXScrollPane*& pane)
{
    pane = nullptr;
    PPDXProperties* pages = ppd.GetProperties();
    PPDXProperty* page = pages ? pages->Find(pageName, true) : nullptr;
    if (page) pane = page->GetScrollDown();
    return pane != nullptr;
}
