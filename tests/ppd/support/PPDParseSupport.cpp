/*
 * Turns paths into CoreFoundation file URLs and name arrays, parses a file into a QalPPD through
 * them, and reads back the model's error list and control container. FileURL and NameArray each
 * own one CF reference and release it when they leave scope, so the URL that ParseFile builds
 * lives only until that function returns. Control and ControlKeywords widen the process-wide
 * display options to kDisplayAll for their own scope, so that hidden controls are reached too, and
 * the old options come back when they return.
 */
#include "PPDParseSupport.h"

#include "PPDObjects/PPDXControls.h"
#include "TestSupport.h"

#include <cstring>

namespace ppdtest {

std::string FixturePath(const std::string& name)
{
    return testsupport::SourcePath("tests/fixtures/ppd/" + name);
}

std::string SamplePath()
{
    return testsupport::SourcePath("samples/Korvo.ppd");
}

FileURL::FileURL(const std::string& path)
    : ref(CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()),
                                                  CFIndex(path.size()), false))
{
}

FileURL::~FileURL()
{
    // A create call that fails leaves ref null, and CFRelease must not be given null.
    if (ref) CFRelease(ref);
}

NameArray::NameArray(std::initializer_list<const char*> names)
{
    std::vector<CFStringRef> strings;
    for (const char* name : names)
        strings.push_back(CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingMacRoman));
    ref = CFArrayCreate(kCFAllocatorDefault, reinterpret_cast<const void**>(strings.data()), CFIndex(strings.size()),
                        &kCFTypeArrayCallBacks);
    // The array retains each string through kCFTypeArrayCallBacks, so the references created above
    // are dropped here and the array holds the only ones left.
    for (CFStringRef string : strings)
        CFRelease(string);
}

NameArray::~NameArray()
{
    CFRelease(ref);
}

std::unique_ptr<QalPPD> ParseFile(const std::string& path, _PARSE_OPTIONS_ options, CFArrayRef acceptedNames)
{
    FileURL url(path);
    return std::make_unique<QalPPD>(url, options, acceptedNames);
}

std::vector<int> ErrorCodes(QalPPD& ppd)
{
    std::vector<int> codes;
    // A model with no error list gives an empty vector; otherwise the list's First/Next cursor
    // sets the order.
    if (PPDXErrors* errors = ppd.GetErrors())
        for (PPDXErrorObj* error = errors->First(); error; error = errors->Next())
            codes.push_back(error->Code());
    return codes;
}

std::string ErrorKeyword(QalPPD& ppd, int code)
{
    if (PPDXErrors* errors = ppd.GetErrors())
        for (PPDXErrorObj* error = errors->First(); error; error = errors->Next())
            if (error->Code() == code) return error->Keyword() ? error->Keyword() : "<none>";
    return "<absent>";
}

PPDXControl* Control(QalPPD& ppd, const char* keyword)
{
    // all lives just for this call, so Find sees every control; kind is handed to Find and never
    // read afterwards.
    DisplayOptions all(kDisplayAll);
    CNTL_TYPE kind;
    return ppd.GetControls()->Find(keyword, kind, true);
}

std::vector<std::string> ControlKeywords(QalPPD& ppd)
{
    DisplayOptions all(kDisplayAll);
    std::vector<std::string> keywords;
    CNTL_TYPE kind;
    for (PPDXControl* control = ppd.GetControls()->First(kind); control; control = ppd.GetControls()->Next(kind))
        keywords.push_back(control->Keyword() ? control->Keyword() : "");
    return keywords;
}

std::string RawCode(const PPDXControl& control)
{
    // The code bytes need not end in a zero, so the length comes from CodeLength; a control
    // without code gives an empty string.
    return control.Code() ? std::string(reinterpret_cast<const char*>(control.Code()), size_t(control.CodeLength()))
                          : std::string();
}

} // namespace ppdtest
