// What a panel under test reads: its built bundle, and PPD files of the extended dialect, written
// from parts and parsed as the frame parses them.
#pragma once

#include "TestSupport.h"

#include <CoreFoundation/CoreFoundation.h>

#include <memory>
#include <string>
#include <vector>

class QalPPD;

namespace panel_test {

// The built bundle in that folder, created once per process and kept, so that the panel's code
// finds its strings, NIB and pictures.
CFBundleRef Bundle(const std::string& directory);

// The file parsed as the frame parses it (parse options 3), accepting only the printer names
// listed (no printer list when none are given); null when it does not make a valid model.
std::unique_ptr<QalPPD> ParsePPD(const std::string& path, const std::vector<std::string>& acceptedNames = {});
// The text written to the named file in dir, then parsed as above.
std::unique_ptr<QalPPD> ParsePPD(const testsupport::TempDir& dir, const std::string& name,
                                 const std::string& text);

// PPD text pieces: the header (version 4.3, ISOLatin1) with the printer's *PCFileName and
// *ModelName; a property page whose scroll pane is the group pane; a roll-down group in a pane.
std::string PPDHeader(const std::string& pcFileName, const std::string& modelName = "Korvo Test");
std::string PropertyPage(const std::string& page, const std::string& pane);
std::string RollDown(const std::string& group, const std::string& title, const std::string& pane);
// The "*QvImageUnit" popup in the group (options MM, Inches, Points) with that default; each
// option sets userdict /QvImageUnit to 3, 2 or 1 when withPostScript, else has empty code.
std::string ImageUnitPopup(const std::string& group, const std::string& defaultOption, bool withPostScript);

} // namespace panel_test
