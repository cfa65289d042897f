/*
 * Builds what a panel test reads: a per-folder bundle cached for the process, PPD models parsed
 * from a file or from text written into a temporary folder, and PPD text fragments. Fragments are
 * plain strings, so the order in which a test joins them is the order the parser sees.
 */
#include "PanelInputs.h"

#include "CFText.h"

#include "PPDX/QalPPD.h"

#include <map>

namespace panel_test {

CFBundleRef Bundle(const std::string& directory)
{
    // The cache is never emptied and never releases a bundle. A failed create leaves a null entry,
    // which the next call for the same folder tries again.
    static std::map<std::string, CFBundleRef> bundles;
    CFBundleRef& bundle = bundles[directory];
    if (!bundle) {
        CFURLRef url = FileURL(directory, true);
        bundle = CFBundleCreate(kCFAllocatorDefault, url);
        CFRelease(url);
    }
    return bundle;
}

std::unique_ptr<QalPPD> ParsePPD(const std::string& path, const std::vector<std::string>& acceptedNames)
{
    CFMutableArrayRef names = nullptr;
    // An empty name list passes null, so the parser gets no printer list at all, rather than an
    // empty one.
    if (!acceptedNames.empty()) {
        names = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        for (const std::string& name : acceptedNames) {
            CFStringRef text =
                CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingUTF8);
            CFArrayAppendValue(names, text);
            CFRelease(text);
        }
    }
    CFURLRef url = FileURL(path);
    auto model = std::make_unique<QalPPD>(url, kParseAll, names);
    CFRelease(url);
    // The model is built before the array goes. The array uses CF type callbacks, so it retained
    // each string that was appended and released above.
    if (names) CFRelease(names);
    // Both the PPD and its printer name must be valid; otherwise the model is destroyed and null
    // returned.
    if (!model->IsValidPPD() || !model->IsValidPrinterName()) return nullptr;
    return model;
}

std::unique_ptr<QalPPD> ParsePPD(const testsupport::TempDir& dir, const std::string& name,
                                 const std::string& text)
{
    std::string path = dir.file(name);
    // A failed write returns null without parsing; the written text is parsed with no
    // accepted-name list.
    if (!testsupport::WriteFile(path, text)) return nullptr;
    return ParsePPD(path);
}

std::string PPDHeader(const std::string& pcFileName, const std::string& modelName)
{
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"" +
           pcFileName +
           "\"\n"
           "*ModelName: \"" +
           modelName + "\"\n";
}

std::string PropertyPage(const std::string& page, const std::string& pane)
{
    return "*%QalPropPage " + page + "/" + page + ": True\n" + "*%QalGroupName " + pane + "/" + page +
           ": True\n" + "*%QalParent " + pane + "/" + page + ": True|Scrollpane\n";
}

std::string RollDown(const std::string& group, const std::string& title, const std::string& pane)
{
    return "*%QalGroupName " + group + "/" + title + ": True\n" + "*%QalParent " + group + "/" + pane +
           ": True|Rolldown\n";
}

std::string ImageUnitPopup(const std::string& group, const std::string& defaultOption, bool withPostScript)
{
    // Each option's code is a quoted PostScript string. Without PostScript it is the empty quoted
    // string "".
    auto code = [&](int number) {
        return withPostScript ? "\"userdict /QvImageUnit " + std::to_string(number) + " put\""
                              : std::string("\"\"");
    };
    return "*%QalFlags *QvImageUnit: MacVT\n"
           "*%QalGroup *QvImageUnit: " +
           group + "\n" +
           "*OpenUI *QvImageUnit/Units: PickOne\n"
           "*DefaultQvImageUnit: " +
           defaultOption + "\n" + "*QvImageUnit MM/Millimeters: " + code(3) + "\n" +
           "*QvImageUnit Inches/Inches: " + code(2) + "\n" + "*QvImageUnit Points/Points: " + code(1) + "\n" +
           "*CloseUI: *QvImageUnit\n";
}

} // namespace panel_test
