// Parse time of generated PPDs far larger than a printer's, each kind at a size, four times it and
// sixteen times it: Boolean controls, group names, a parent chain and the options of one popup.
// Prints the times and the ratio of each step per kind; a parser whose time grows with its input
// shows about 4 a step (more where the smaller model still fits the processor's caches).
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

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/ppd_scaling.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("ppd_scaling: mkdtemp");
        return 1;
    }
    const ScalingKind kinds[] = {
        {"controls", ppdtest::ManyControlsPPD, 5000},
        {"group names", ppdtest::ManyGroupNamesPPD, 5000},
        {"parent chain", ppdtest::ParentChainPPD, 5000},
        {"popup options", ppdtest::BigPopupPPD, 20000},
    };
    std::vector<Subject> subjects;
    subjects.reserve(std::size(kinds) * 3);
    for (const ScalingKind& kind : kinds) {
        for (int size : {kind.size, kind.size * 4, kind.size * 16}) {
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
    BenchTable table(
        "kind",
        {{"size", 0}, {"KB", 0}, {"ms", 2}, {"x4 ms", 2}, {"x16 ms", 2}, {"x4/x1", 2}, {"x16/x4", 2}});
    for (size_t i = 0; i + 2 < subjects.size(); i += 3) {
        std::vector<double> row{double(subjects[i].size), subjects[i].bytes / 1024.0};
        for (double value : ScalingSteps(medians, subjects[i].kind, subjects[i].size))
            row.push_back(value);
        table.Add(subjects[i].kind, row);
    }
    table.Print(stdout, BenchTable::Summary::kNone);
    std::printf("linear: about 4 a step\n");

    for (const Subject& subject : subjects) {
        CFRelease(subject.url);
        unlink(subject.path.c_str());
    }
    rmdir(folder);
    return 0;
}
