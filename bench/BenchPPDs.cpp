/*
 * Finds the PPD files a benchmark times and owns any it writes. The constructor takes the files
 * named on the command line. When none are named, it builds a default set instead. That set puts
 * the sample PPD first if asked for, then the real PPDs from realppd written into a fresh /tmp
 * folder. The destructor removes the written files and then that folder.
 */
#include "BenchPPDs.h"

#include "RealPPDs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

// A missing file and an empty file both give 0, which the constructor treats alike.
size_t FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? size_t(info.st_size) : 0;
}

std::string BaseName(const std::string& path)
{
    // With no '/', npos + 1 wraps to 0, so "a.ppd" stays "a.ppd".
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

BenchPPDs::BenchPPDs(int& argc, char** argv, bool withSample)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Options are compacted to the front of argv for the caller's own parsing.
        if (argument.empty() || argument[0] == '-') {
            argv[kept++] = argv[i];
            continue;
        }
        const size_t bytes = FileSize(argument);
        // One bad name leaves no files at all, so the benchmark times nothing rather than a
        // partial set.
        if (bytes == 0) {
            mProblem = argument + ": no such file, or empty";
            mFiles.clear();
            return;
        }
        mFiles.push_back({BaseName(argument), argument, bytes});
    }
    argc = kept;
    if (!mFiles.empty()) return;
    mDefault = true;

    if (withSample) mFiles.push_back({"Korvo.ppd (sample)", SamplePath(), FileSize(SamplePath())});
    std::string absent;
    const std::vector<realppd::Source> sources = realppd::Collect(absent);
    char folder[] = "/tmp/ppd_bench.XXXXXX";
    // Without a sample, a failure here leaves the set empty and the caller stops.
    if (sources.empty() || !mkdtemp(folder)) {
        mProblem = "no real PPDs (install " + absent + ")";
        if (!withSample) mFiles.clear();
        return;
    }
    mFolder = folder;
    for (const realppd::Source& source : sources)
        Write(source.name, realppd::WithFlags(source.text));
}

BenchPPDs::~BenchPPDs()
{
    // The files go first, since rmdir only removes an empty folder.
    for (const std::string& path : mWritten)
        unlink(path.c_str());
    if (!mFolder.empty()) rmdir(mFolder.c_str());
}

void BenchPPDs::Write(const std::string& name, const std::string& text)
{
    const std::string path = mFolder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    mWritten.push_back(path);
    mFiles.push_back({name, path, text.size()});
}

const BenchPPDs::File& BenchPPDs::Largest() const
{
    return *std::max_element(mFiles.begin(), mFiles.end(),
                             [](const File& a, const File& b) { return a.bytes < b.bytes; });
}

std::string BenchPPDs::SamplePath()
{
    return std::string(PDE_SOURCE_DIR) + "/samples/Korvo.ppd";
}
