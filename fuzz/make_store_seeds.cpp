// Writes the flattened saved model of each PPD file given into the output folder (one
// <name>.store per file): the seed corpus of the restore target.
#include "FuzzModel.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s output-folder ppd-file...\n", argv[0]);
        return 2;
    }
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                               reinterpret_cast<const UInt8*>(path.c_str()),
                                                               CFIndex(path.size()), false);
        QalPPD model(url, kParseAll, nullptr);
        CFRelease(url);
        const std::vector<uint8_t> flattened = fuzzmodel::Flatten(model);
        if (flattened.empty()) continue;
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (FILE* out = fopen((std::string(argv[1]) + "/" + name + ".store").c_str(), "wb")) {
            fwrite(flattened.data(), 1, flattened.size(), out);
            fclose(out);
            ++written;
        }
    }
    printf("%d seed stores written\n", written);
    return written > 0 ? 0 : 1;
}
