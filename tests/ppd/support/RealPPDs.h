// Real PostScript PPDs from Debian's packages, taken at run time: cups-filters' files and a fixed
// handful that openprinting-ppds serves through its CUPS driver program. Shared by the real-PPD
// suite, the benchmarks and the fuzz targets' seeds.
#pragma once

#include <string>
#include <vector>

namespace realppd {

struct Source
{
    std::string name; // the file name
    std::string text;
};

// The PPDs found; absent names the packages that are missing (empty when both are there).
std::vector<Source> Collect(std::string& absent);

// The text with a "*%QalFlags" line before each "*OpenUI" line, so that the extended parser
// announces every standard block.
std::string WithFlags(const std::string& text);

} // namespace realppd
