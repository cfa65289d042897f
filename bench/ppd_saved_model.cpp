// The saved model against parsing, in one run: for the sample printer's PPD and for the largest
// real PPD of the test set (with a flags line before each standard block), the time to parse the
// file, to save the model into a store, to flatten the store, and to restore a model from the
// flattened bytes (unflatten and rebuild, with the unflattening alone beside it), as a panel does
// between two calls of the print dialog.
// Prints each time and restore / parse (target: at most 0.25).
#include "PPDX/QalPPD.h"
#include "RealPPDs.h"
#include "Settings.h"

#include <CoreServices/MacMemory.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace {

struct Subject
{
    std::string label;
    std::string path;
    CFURLRef url = nullptr;
};

CFURLRef FileURL(const std::string& path)
{
    return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()),
                                                   CFIndex(path.size()), false);
}

// A handle holding the model's flattened store; the caller disposes of it.
Handle Flattened(QalPPD& model)
{
    Settings settings;
    Handle handle = nullptr;
    if (!model.Save(settings) || settings.GetSettingsHandle(&handle) != noErr) return nullptr;
    return handle;
}

void Parse(benchmark::State& state, const Subject* subject)
{
    for (auto _ : state) {
        QalPPD model(subject->url, kParseAll, nullptr);
        benchmark::DoNotOptimize(model.GetControls());
    }
}

void Save(benchmark::State& state, const Subject* subject)
{
    QalPPD model(subject->url, kParseAll, nullptr);
    for (auto _ : state) {
        Settings settings;
        if (!model.Save(settings)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(settings.Count());
    }
}

void Flatten(benchmark::State& state, const Subject* subject)
{
    QalPPD model(subject->url, kParseAll, nullptr);
    Settings settings;
    model.Save(settings);
    for (auto _ : state) {
        Handle handle = nullptr;
        if (settings.GetSettingsHandle(&handle) != noErr) state.SkipWithError("flatten failed");
        DisposeHandle(handle);
    }
}

// The part of restoring that only reads the flattened bytes back into a store.
// Runs step over the subject's flattened model: the store read back, then what step does with it.
template <class Step> void FromFlattened(benchmark::State& state, const Subject* subject, Step step)
{
    QalPPD parsed(subject->url, kParseAll, nullptr);
    Handle handle = Flattened(parsed);
    if (!handle) state.SkipWithError("save failed");
    for (auto _ : state) {
        Settings settings(handle);
        step(settings);
    }
    if (handle) DisposeHandle(handle);
}

void Unflatten(benchmark::State& state, const Subject* subject)
{
    FromFlattened(state, subject, [](Settings& settings) { benchmark::DoNotOptimize(settings.Count()); });
}

void Restore(benchmark::State& state, const Subject* subject)
{
    FromFlattened(state, subject, [&](Settings& settings) {
        QalPPD model(settings, subject->url, nullptr);
        if (!model.IsValidPPD()) state.SkipWithError("restore failed");
    });
}

// Keeps the mean time of each run beside the console output.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0) seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<Subject> subjects{{"sample", std::string(PDE_SOURCE_DIR) + "/samples/Korvo.ppd"}};

    std::string absent;
    std::vector<realppd::Source> sources = realppd::Collect(absent);
    char folder[] = "/tmp/ppd_saved_model.XXXXXX";
    const bool haveFolder = mkdtemp(folder) != nullptr;
    if (sources.empty() || !haveFolder) {
        std::fprintf(stderr, "ppd_saved_model: no real PPDs (install %s); the sample alone\n", absent.c_str());
    } else {
        const realppd::Source* largest = &sources.front();
        for (const realppd::Source& source : sources)
            if (source.text.size() > largest->text.size()) largest = &source;
        const std::string text = realppd::WithFlags(largest->text);
        subjects.push_back({"real", std::string(folder) + "/" + largest->name});
        std::ofstream(subjects.back().path, std::ios::binary) << text;
        std::printf("real: %s (%zu bytes with flags lines)\n", largest->name.c_str(), text.size());
    }
    for (Subject& subject : subjects) {
        subject.url = FileURL(subject.path);
        using Step = void (*)(benchmark::State&, const Subject*);
        const std::pair<const char*, Step> steps[] = {
            {"parse", Parse}, {"save", Save}, {"flatten", Flatten}, {"unflatten", Unflatten}, {"restore", Restore}};
        for (const auto& [step, run] : steps)
            benchmark::RegisterBenchmark((subject.label + "/" + step).c_str(), run, &subject)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (Subject& subject : subjects) {
        auto ms = [&](const char* step) { return reporter.seconds[subject.label + "/" + step] * 1e3; };
        if (ms("parse") > 0)
            std::printf("%s: parse %.3f ms, save %.3f ms, flatten %.3f ms, restore %.3f ms (of which unflatten "
                        "%.3f ms); restore / parse %.2f (target: at most 0.25)\n",
                        subject.label.c_str(), ms("parse"), ms("save"), ms("flatten"), ms("restore"),
                        ms("unflatten"), ms("restore") / ms("parse"));
        CFRelease(subject.url);
        if (subject.label == "real") unlink(subject.path.c_str());
    }
    if (haveFolder) rmdir(folder);
    return 0;
}
