// CF values in the panel suites' terms: a CFString's text, a file URL, and a PDE object's summary
// arrays as (title, value) lines.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <utility>
#include <vector>

namespace panel_test {

// The text of a CFString as UTF-8 ("<null>" for null); the Adopt form releases it.
std::string Text(CFStringRef string);
std::string Adopt(CFStringRef string);

// A file URL for the POSIX path (the caller releases it).
CFURLRef FileURL(const std::string& path, bool isDirectory = false);

// The lines of GetSummaryText's two arrays, which it releases; none for null arrays. A test fails
// unless both or neither are null and they are as long.
using SummaryLines = std::vector<std::pair<std::string, std::string>>;
SummaryLines AdoptSummary(CFArrayRef titles, CFArrayRef values);

} // namespace panel_test
