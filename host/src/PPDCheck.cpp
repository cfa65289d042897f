/*
 * Parses a PPD with the QalPPD model and turns its error and warning records into PPDParseError
 * lists. It also asks, for each panel bundle, what that panel needs that the PPD lacks.
 * CheckAcceptance separately asks whether a bundle's printer list names the PPD file. fatal
 * reports whether any recorded error is fatal.
 */
#include "PPDCheck.h"

#include "CFText.h"
#include "PanelNeeds.h"

#include "PDE/PrinterListFile.h"
#include "PPDErrors/PPDXErrors.h"
#include "PPDX/QalPPD.h"

#include <sys/stat.h>

namespace pdehost {

bool PPDCheck::fatal() const
{
    for (const PPDParseError& error : errors)
        if (error.fatal) return true;
    return false;
}

PPDCheck CheckPPD(const std::string& path, const std::vector<CFBundleRef>& bundles)
{
    PPDCheck check;
    check.path = path;
    // The error records take their texts from the current resource file, as in a panel; closing
    // the map makes the one current before it current again.
    CFBundleRef textsFrom = nullptr;
    // -1 means no resource map is open. The first bundle whose map opens supplies the texts, and
    // only that map is closed at the end.
    CFBundleRefNum texts = -1;
    for (CFBundleRef bundle : bundles) {
        texts = CFBundleOpenBundleResourceMap(bundle);
        if (texts != -1) {
            textsFrom = bundle;
            break;
        }
    }
    struct stat status;
    // Only an existing regular file of size zero counts as empty. A missing file or a failed stat
    // leaves empty false, so the parser's own text is kept.
    const bool empty = stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()), CFIndex(path.size()), false));
    {
        QalPPD model(url.get(), kParseAll, nullptr);
        if (const char* name = model.PCFileName()) check.pcFileName = name;
        const auto entries = [empty](PPDXErrors* records) {
            std::vector<PPDParseError> list;
            for (PPDXErrorObj* record = records ? records->First() : nullptr; record; record = records->Next()) {
                PPDParseError entry;
                entry.line = record->Line();
                entry.code = record->Code();
                entry.fatal = record->IsFatal();
                entry.keyword = record->Keyword() ? record->Keyword() : "";
                // A record without a description gets a text built from its code, such as "parse
                // error 12".
                entry.text =
                    record->Description() ? record->Description() : "parse error " + std::to_string(entry.code);
                // The parser can't tell an empty file from one it could not read; the host can.
                if (entry.code == kPPDErrCantReadFile && empty) entry.text = "The PPD file is empty.";
                list.push_back(entry);
            }
            return list;
        };
        check.errors = entries(model.GetErrors());
        check.warnings = entries(model.GetWarnings());
        // One entry is added per bundle, in the bundles' order, so missing[i] belongs to
        // bundles[i].
        for (CFBundleRef bundle : bundles)
            check.missing.push_back(MissingForPanel(model, Utf8(CFBundleGetIdentifier(bundle))));
    }
    if (textsFrom) CFBundleCloseBundleResourceMap(textsFrom, texts);
    return check;
}

PPDAcceptance CheckAcceptance(CFBundleRef bundle, CFURLRef ppdURL)
{
    CFRef<CFURLRef> bundleURL(CFBundleCopyBundleURL(bundle));
    // Without a bundle URL, contents stays null.
    CFRef<CFURLRef> contents(bundleURL ? CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, bundleURL.get(),
                                                                                 CFSTR("Contents"), true)
                                       : nullptr);
    PrinterListFile printerList(contents.get(), kCFPropertyListImmutable);
    // A list that fails to load or has no file names counts as no list at all, which is a
    // different result from a list that leaves this PPD out.
    if (!printerList.Valid() || !printerList.GetFileNames()) return PPDAcceptance::NoPrinterList;
    return PPDX::ValidateFileName(ppdURL, printerList.GetFileNames(), nullptr) ? PPDAcceptance::Accepted
                                                                                : PPDAcceptance::NotListed;
}

}  // namespace pdehost
