/*
 * Runs registered benchmarks and gathers per-iteration medians from them. It also runs a child
 * program and prints results as aligned tables. RunInterleaved attaches a MedianReporter that
 * copies each median aggregate into BenchMedians while passing every run on to the console.
 * ScalingSteps then reads those medians by "kind/size" name. RunChild times one program in its own
 * process. BenchTable collects rows and prints them under fixed-width columns with an optional
 * median and maximum line.
 */
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>

namespace {

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Only median aggregates with iterations are kept, so a benchmark that did not run stays
        // absent and reads as 0 later.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0) {
                const std::string name = run.run_name.function_name;
                // Accumulated seconds over iterations, scaled to ms, keyed by the registered name
                // that ScalingSteps rebuilds: 0.9 s over 3 iterations gives 300.
                medians.real[name] = run.real_accumulated_time / double(run.iterations) * 1e3;
                medians.cpu[name] = run.cpu_accumulated_time / double(run.iterations) * 1e3;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    BenchMedians medians;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0) return 0;
    // An odd count takes the middle: {3,1,2} gives 2; an even one averages the two middles:
    // {4,1,3,2} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

BenchMedians RunInterleaved(int argc, char** argv)
{
    // The defaults go first: options of the command line come after them and win.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char minTime[] = "--benchmark_min_time=0.1";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, minTime, interleaving, aggregates});
    // Initialize takes the count by pointer because it removes the flags it consumes.
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.medians;
}

std::vector<double> ScalingSteps(const BenchMedians& medians, const std::string& kind, long size)
{
    const auto time = [&](long at) {
        const auto found = medians.real.find(kind + "/" + std::to_string(at));
        return found == medians.real.end() ? 0.0 : found->second;
    };
    const double x1 = time(size), x4 = time(size * 4), x16 = time(size * 16);
    // A missing step reads 0, and its ratio is 0 instead of a division by zero: 10, 41 and 170 ms
    // give ratios 4.1 and about 4.15.
    return {x1, x4, x16, x1 > 0 ? x4 / x1 : 0, x4 > 0 ? x16 / x4 : 0};
}

ChildRun RunChild(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ChildRun run;
    // The clock starts before fork, so the wall time includes fork and exec.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        // This runs only when execv fails, and the nonzero status marks the run not ok.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // On a failed fork or wait, the run is returned with ok false and zero times.
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // ru_maxrss is taken as kilobytes: 51200 becomes 51.2 MB.
    run.peakMB = double(usage.ru_maxrss) / 1e3;
    return run;
}

void BenchTable::Add(const std::string& row, std::vector<double> values)
{
    mRows.emplace_back(row, std::move(values));
}

void BenchTable::Print(FILE* out, Summary summary) const
{
    // The first column is as wide as the title or the longest row name.
    size_t width = mTitle.size();
    for (const auto& row : mRows)
        width = std::max(width, row.first.size());
    std::fprintf(out, "%-*s", int(width), mTitle.c_str());
    for (const Column& column : mColumns)
        std::fprintf(out, "  %12s", column.name.c_str());
    std::fprintf(out, "\n");
    auto line = [&](const std::string& name, const std::vector<double>& values) {
        std::fprintf(out, "%-*s", int(width), name.c_str());
        // Extra values beyond the columns are dropped, and a short row leaves its last columns
        // blank.
        for (size_t c = 0; c < values.size() && c < mColumns.size(); ++c)
            std::fprintf(out, "  %12.*f", mColumns[c].decimals, values[c]);
        std::fprintf(out, "\n");
    };
    for (const auto& row : mRows)
        line(row.first, row.second);
    // A single row is its own median and maximum, so no summary is printed for it.
    if (summary == Summary::kNone || mRows.size() < 2) return;
    std::vector<double> medians, maxima;
    for (size_t c = 0; c < mColumns.size(); ++c) {
        std::vector<double> column;
        for (const auto& row : mRows)
            column.push_back(c < row.second.size() ? row.second[c] : 0);
        medians.push_back(Median(column));
        maxima.push_back(*std::max_element(column.begin(), column.end()));
    }
    line("median", medians);
    line("maximum", maxima);
}
