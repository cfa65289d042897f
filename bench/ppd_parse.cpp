// Parse time of the extended-dialect parser against libcups's ppdOpenFile on the same file: the
// largest real PPD of the test set, with a flags line before each standard block so that the
// parser builds its controls. Prints both times and their ratio.
#include "PPDX/QalPPD.h"
#include "RealPPDs.h"

#include <benchmark/benchmark.h>
#include <cups/ppd.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

// libcups marks its PPD reader deprecated; it is only the yardstick here.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

std::string gPath;

void BM_QalPPD(benchmark::State& state)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(gPath.c_str()), CFIndex(gPath.size()), false);
    for (auto _ : state) {
        QalPPD ppd(url, kParseAll, nullptr);
        benchmark::DoNotOptimize(ppd.GetControls());
    }
    CFRelease(url);
}

void BM_libcups(benchmark::State& state)
{
    for (auto _ : state) {
        ppd_file_t* ppd = ppdOpenFile(gPath.c_str());
        benchmark::DoNotOptimize(ppd);
        ppdClose(ppd);
    }
}

// Keeps the mean time of each run beside the console output.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The medians of the repetitions: the machine may be busy with other work.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0) {
                seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
                cpuSeconds[run.run_name.function_name] = run.cpu_accumulated_time / double(run.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
    std::map<std::string, double> cpuSeconds;
};

} // namespace

int main(int argc, char** argv)
{
    std::string absent;
    std::vector<realppd::Source> sources = realppd::Collect(absent);
    if (sources.empty()) {
        std::fprintf(stderr, "ppd_parse: no real PPDs (install %s)\n", absent.c_str());
        return 1;
    }
    const realppd::Source* largest = &sources.front();
    for (const realppd::Source& source : sources)
        if (source.text.size() > largest->text.size()) largest = &source;

    char folder[] = "/tmp/ppd_parse.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    gPath = std::string(folder) + "/" + largest->name;
    std::ofstream(gPath, std::ios::binary) << realppd::WithFlags(largest->text);
    std::printf("file: %s (%zu bytes with flags lines)\n", largest->name.c_str(),
                realppd::WithFlags(largest->text).size());

    benchmark::RegisterBenchmark("QalPPD", BM_QalPPD)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("libcups ppdOpenFile", BM_libcups)->Unit(benchmark::kMillisecond);
    // Repeated, interleaved at random, compared by their medians.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregates});
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (auto* times : {&reporter.seconds, &reporter.cpuSeconds}) {
        const double ours = (*times)["QalPPD"], theirs = (*times)["libcups ppdOpenFile"];
        if (ours > 0 && theirs > 0)
            std::printf("%s time: QalPPD %.3f ms, libcups %.3f ms, ratio %.2f (target: at most 0.50)\n",
                        times == &reporter.seconds ? "real" : "CPU", ours * 1e3, theirs * 1e3, ours / theirs);
    }
    unlink(gPath.c_str());
    rmdir(folder);
    return 0;
}
