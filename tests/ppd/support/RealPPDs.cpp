/*
 * Gathers real PPD texts from two places: every .ppd file in the cups-filters folder, read whole
 * in sorted name order, and a fixed list of URIs read through the openprinting-ppds driver
 * program's cat command. A missing source adds its package name to absent, and the other source is
 * still read. WithFlags rewrites a PPD text line by line, putting a flags line that names the
 * block's keyword in front of each "*OpenUI *" line.
 */
#include "RealPPDs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace realppd {

namespace {

constexpr char kCupsFilters[] = "/usr/share/ppd/cupsfilters";
constexpr char kOpenPrinting[] = "/usr/lib/cups/driver/openprinting-ppds";
// A fixed handful of vendors and languages, the largest real PPD among them.
const char* const kServed[] = {
    "openprinting-ppds:0/ppd/openprinting/Brother/BR2600CN_GPL.ppd",
    "openprinting-ppds:0/ppd/openprinting/Kyocera/es/Kyocera_KM-C2525E_es.ppd",
    "openprinting-ppds:0/ppd/openprinting/Savin/PS/Savin-Pro_C5200S_PS.ppd",
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Served(const char* uri)
{
    std::string text;
    // Each URI goes to the shell inside single quotes, and stderr is thrown away, so a failed
    // command just gives empty text.
    const std::string command = std::string(kOpenPrinting) + " cat '" + uri + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

} // namespace

std::vector<Source> Collect(std::string& absent)
{
    std::vector<Source> sources;
    absent.clear();
    if (DIR* folder = opendir(kCupsFilters)) {
        std::vector<std::string> names;
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            // The name must be longer than four characters and end in .ppd, so a file named only
            // ".ppd" is skipped.
            if (name.size() > 4 && name.substr(name.size() - 4) == ".ppd") names.push_back(name);
        }
        closedir(folder);
        // readdir order depends on the file system; sorting keeps the order of sources the same
        // from run to run.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            sources.push_back({name, ReadAll(std::string(kCupsFilters) + "/" + name)});
    } else {
        absent += "cups-filters";
    }
    struct stat info;
    // Only the driver program's presence is checked; a URI it gives no text for is dropped without
    // being named in absent.
    if (stat(kOpenPrinting, &info) == 0) {
        for (const char* uri : kServed) {
            const std::string uriText = uri;
            std::string text = Served(uri);
            // Only the part after the last slash is kept, e.g. BR2600CN_GPL.ppd.
            if (!text.empty()) sources.push_back({uriText.substr(uriText.rfind('/') + 1), text});
        }
    } else {
        // With both sources missing, absent reads "cups-filters and openprinting-ppds".
        absent += absent.empty() ? "openprinting-ppds" : " and openprinting-ppds";
    }
    return sources;
}

std::string WithFlags(const std::string& text)
{
    std::string flagged;
    flagged.reserve(text.size() + text.size() / 20);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind from position 0 only tests for the prefix.
        if (line.rfind("*OpenUI *", 0) == 0) {
            const size_t start = 8;
            // The keyword starts at offset 8, its own asterisk, and ends at the first slash,
            // colon, space, tab or CR, so "*OpenUI *PageSize/Media Size: PickOne" gives
            // "*%QalFlags *PageSize: Setup"; with no such character end is npos and the rest of
            // the line is taken.
            const size_t end = line.find_first_of("/: \t\r", start);
            flagged += "*%QalFlags " + line.substr(start, end - start) + ": Setup\n";
        }
        // getline drops the newline but keeps any CR, and every line gets a newline back, so a
        // text that has no final newline gains one.
        flagged += line;
        flagged += '\n';
    }
    return flagged;
}

} // namespace realppd
