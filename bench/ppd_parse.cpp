// Parse time of the extended-dialect parser against libcups's ppdOpenFile on the same files: the
// PPD files named on the command line, else every real PPD of the test set (with a flags line
// before each standard block, so that the parser builds its controls). Prints, per file and as
// the median and maximum over the files, both times and their ratio (target: at most 0.35 at the
// median, 0.50 on every file).
//
//     ppd_parse [--benchmark_... options] [PPD file...]
#include "BenchPPDs.h"
#include "BenchRun.h"
#include "PPDX/QalPPD.h"

#include <benchmark/benchmark.h>
#include <cups/ppd.h>

#include <cstdio>

// libcups marks its PPD reader deprecated; it is only the yardstick here.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

void BM_QalPPD(benchmark::State& state, const BenchPPDs::File* file)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(file->path.c_str()), CFIndex(file->path.size()), false);
    for (auto _ : state) {
        QalPPD ppd(url, kParseAll, nullptr);
        benchmark::DoNotOptimize(ppd.GetControls());
    }
    CFRelease(url);
}

void BM_libcups(benchmark::State& state, const BenchPPDs::File* file)
{
    for (auto _ : state) {
        ppd_file_t* ppd = ppdOpenFile(file->path.c_str());
        if (!ppd) state.SkipWithError("libcups can't read the file");
        benchmark::DoNotOptimize(ppd);
        ppdClose(ppd);
    }
}

} // namespace

int main(int argc, char** argv)
{
    BenchPPDs ppds(argc, argv, false);
    if (ppds.Files().empty()) {
        std::fprintf(stderr, "ppd_parse: %s\n", ppds.Problem().c_str());
        return 1;
    }
    for (const BenchPPDs::File& file : ppds.Files()) {
        benchmark::RegisterBenchmark(("QalPPD/" + file.name).c_str(), BM_QalPPD, &file)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("libcups/" + file.name).c_str(), BM_libcups, &file)->Unit(benchmark::kMillisecond);
    }
    const BenchMedians medians = RunInterleaved(argc, argv);

    for (const auto* times : {&medians.real, &medians.cpu}) {
        std::printf("\n%s time, median of the repetitions (ms):\n", times == &medians.real ? "Real" : "CPU");
        BenchTable table("file", {{"KB", 1}, {"QalPPD", 3}, {"libcups", 3}, {"QalPPD/cups", 2}});
        for (const BenchPPDs::File& file : ppds.Files()) {
            const auto time = [&](const char* kind) {
                const auto found = times->find(kind + ("/" + file.name));
                return found == times->end() ? 0.0 : found->second;
            };
            const double ours = time("QalPPD"), theirs = time("libcups");
            table.Add(file.name, {file.bytes / 1024.0, ours, theirs, theirs > 0 ? ours / theirs : 0});
        }
        table.Print(stdout);
    }
    std::printf("target: QalPPD/cups at most 0.35 at the median, at most 0.50 on every file\n");
    return 0;
}
