// The host's own reading of the printer's PPD with the project's parser, before the panels
// start, so that the report can say why a panel was left out: the parse errors, the PPD's
// *PCFileName, and whether a bundle's PrinterList.plist accepts it; and the parser's warnings,
// the defaults it moved to make a control usable.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <optional>
#include <string>
#include <vector>

namespace pdehost {

// A parse error, or a warning (never fatal).
struct PPDParseError
{
    long line = 0;  // from 1; 0 for an error about the file as a whole
    int code = 0;
    bool fatal = false;
    std::string keyword;  // "" when the error concerns none
    std::string text;     // from the bundles' parse-error table
};

struct PPDCheck
{
    std::string path;
    std::optional<std::string> pcFileName;
    std::vector<PPDParseError> errors;
    std::vector<PPDParseError> warnings;
    // Per bundle checked, what its panel's own checks miss in the PPD, where the host knows them
    // (PanelNeeds.h); "" otherwise.
    std::vector<std::string> missing;

    // A fatal error: the panels can't use the PPD.
    bool fatal() const;
};

// Parses the PPD at path as the panels do (orphan and hidden elements built). The error texts come
// from the parse-error table of the first of the bundles whose resource file has one; without
// any, an error's text is "parse error CODE". An empty file's error 18 says it is empty.
PPDCheck CheckPPD(const std::string& path, const std::vector<CFBundleRef>& bundles);

enum class PPDAcceptance {
    Accepted,
    NoPrinterList,  // the bundle has no readable PrinterList.plist
    NotListed,      // the PPD's *PCFileName (or its absence) is not among the names it lists
};

// What the bundle's PrinterList.plist says of the PPD, with the panels' own check.
PPDAcceptance CheckAcceptance(CFBundleRef bundle, CFURLRef ppdURL);

}  // namespace pdehost
