// Helpers of the parser suites: fixture paths, parsing a PPD file into a model, and reading the
// model's errors and controls back.
#pragma once

#include "PPDX/QalPPD.h"

#include <CoreFoundation/CoreFoundation.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class PPDXControl;

namespace ppdtest {

// A file of tests/fixtures/ppd, and the sample printer's PPD.
std::string FixturePath(const std::string& name);
std::string SamplePath();

// A file URL for the path (released at the end of the owner's scope).
struct FileURL
{
    explicit FileURL(const std::string& path);
    ~FileURL();
    FileURL(const FileURL&) = delete;
    FileURL& operator=(const FileURL&) = delete;
    operator CFURLRef() const { return ref; }
    CFURLRef ref;
};

// An array of CFStrings, as a PrinterList.plist gives the accepted names.
struct NameArray
{
    explicit NameArray(std::initializer_list<const char*> names);
    ~NameArray();
    NameArray(const NameArray&) = delete;
    NameArray& operator=(const NameArray&) = delete;
    operator CFArrayRef() const { return ref; }
    CFArrayRef ref;
};

// The model parsed from the file, as the frame builds it.
std::unique_ptr<QalPPD> ParseFile(const std::string& path, _PARSE_OPTIONS_ options = kParseAll,
                                  CFArrayRef acceptedNames = nullptr);

// The codes of the model's errors in the order recorded.
std::vector<int> ErrorCodes(QalPPD& ppd);
// The keyword of the first recorded error with the code ("<none>" without one, "<absent>"
// when no error has the code).
std::string ErrorKeyword(QalPPD& ppd, int code);

// The control of that keyword among all controls, whatever the display options.
PPDXControl* Control(QalPPD& ppd, const char* keyword);
// The keywords of all controls in container order, whatever the display options.
std::vector<std::string> ControlKeywords(QalPPD& ppd);

// The bytes of a control's raw PostScript code.
std::string RawCode(const PPDXControl& control);

// Sets the process-wide display options for a scope and puts the old value back.
using DisplayOptions = ScopedDisplayOptions;

} // namespace ppdtest
