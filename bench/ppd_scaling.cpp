// Parse time of generated PPDs far larger than a printer's, each kind at a size and at four times
// that size: Boolean controls, group names, a parent chain and the options of one popup. Prints
// both times and their ratio per kind; a parser whose time grows with its input shows about 4
// (target: at most 5 on every kind).
//
//     ppd_scaling [--benchmark_... options]
#include "BenchRun.h"
#include "GeneratedPPDs.h"
#include "PPDX/QalPPD.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Subject
{
    std::string kind;
    int size;
    std::string path;
    size_t bytes;
    CFURLRef url;
};

void Parse(benchmark::State& state, const Subject* subject)
{
    for (auto _ : state) {
        QalPPD ppd(subject->url, kParseAll, nullptr);
        benchmark::DoNotOptimize(ppd.GetControls());
    }
}

struct Kind
{
    const char* name;
    std::string (*make)(int);
    int size; // the smaller size; the larger is four times it
};

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/ppd_scaling.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("ppd_scaling: mkdtemp");
        return 1;
    }
    const Kind kinds[] = {
        {"controls", ppdtest::ManyControlsPPD, 5000},
        {"group names", ppdtest::ManyGroupNamesPPD, 5000},
        {"parent chain", ppdtest::ParentChainPPD, 10000},
        {"popup options", ppdtest::BigPopupPPD, 50000},
    };
    std::vector<Subject> subjects;
    subjects.reserve(std::size(kinds) * 2);
    for (const Kind& kind : kinds) {
        for (int size : {kind.size, kind.size * 4}) {
            const std::string text = kind.make(size);
            const std::string path = std::string(folder) + "/" + std::to_string(subjects.size()) + ".ppd";
            std::ofstream(path, std::ios::binary) << text;
            CFURLRef url = CFURLCreateFromFileSystemRepresentation(
                kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), false);
            subjects.push_back({kind.name, size, path, text.size(), url});
        }
    }
    for (const Subject& subject : subjects)
        benchmark::RegisterBenchmark((subject.kind + "/" + std::to_string(subject.size)).c_str(), Parse, &subject)
            ->Unit(benchmark::kMillisecond);
    const BenchMedians medians = RunInterleaved(argc, argv);

    std::printf("\nReal time, median of the repetitions (ms):\n");
    BenchTable table("kind", {{"size", 0}, {"KB", 0}, {"ms", 2}, {"4x size", 0}, {"KB", 0}, {"ms", 2}, {"ratio", 2}});
    for (size_t i = 0; i + 1 < subjects.size(); i += 2) {
        const Subject& small = subjects[i];
        const Subject& large = subjects[i + 1];
        const auto time = [&](const Subject& s) {
            const auto found = medians.real.find(s.kind + "/" + std::to_string(s.size));
            return found == medians.real.end() ? 0.0 : found->second;
        };
        const double a = time(small), b = time(large);
        table.Add(small.kind, {double(small.size), small.bytes / 1024.0, a, double(large.size), large.bytes / 1024.0, b,
                               a > 0 ? b / a : 0});
    }
    table.Print(stdout, BenchTable::Summary::kNone);
    std::printf("target: ratio at most 5 on every kind (4 is linear)\n");

    for (const Subject& subject : subjects) {
        CFRelease(subject.url);
        unlink(subject.path.c_str());
    }
    rmdir(folder);
    return 0;
}
