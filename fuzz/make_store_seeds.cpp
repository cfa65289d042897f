// Writes the seed corpora of the fuzz targets: each PPD file given, and each real PPD of the
// Debian packages (with every standard block announced by a flags line, as the parser builds
// controls only for those), into the parser's folder as they are; and the flattened saved model
// of each (one <name>.store per file) into the restore target's folder. Real PPDs run to several
// of the parser's 10000-byte chunks, and their saved models to tens of kilobytes.
#include "FuzzModel.h"
#include "RealPPDs.h"

#include <cstdio>
#include <string>

namespace {

bool WriteFile(const std::string& path, const void* bytes, size_t size)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = fwrite(bytes, 1, size, out) == size;
    return fclose(out) == 0 && written;
}

// The saved model of the PPD at path, flattened into folder/<name>.store.
bool WriteStore(const std::string& folder, const std::string& name, const std::string& path)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), false);
    QalPPD model(url, kParseAll, nullptr);
    CFRelease(url);
    const std::vector<uint8_t> flattened = fuzzmodel::Flatten(model);
    return !flattened.empty() &&
           WriteFile(folder + "/" + name + ".store", flattened.data(), flattened.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s parse-folder restore-folder [ppd-file...]\n", argv[0]);
        return 2;
    }
    const std::string parseFolder = argv[1], restoreFolder = argv[2];
    int texts = 0, stores = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string path = argv[i];
        stores += WriteStore(restoreFolder, path.substr(path.find_last_of('/') + 1), path);
    }
    std::string absent;
    for (const realppd::Source& source : realppd::Collect(absent)) {
        const std::string flagged = realppd::WithFlags(source.text);
        const std::string path = parseFolder + "/real-" + source.name;
        if (!WriteFile(path, flagged.data(), flagged.size())) continue;
        ++texts;
        stores += WriteStore(restoreFolder, "real-" + source.name, path);
    }
    if (!absent.empty())
        fprintf(stderr, "no real PPDs from %s (scripts/setup installs them)\n", absent.c_str());
    printf("%d real PPDs and %d seed stores written\n", texts, stores);
    return stores > 0 ? 0 : 1;
}
