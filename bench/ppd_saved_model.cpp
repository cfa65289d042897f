// The saved model against parsing, in one run: for each PPD file named on the command line, else
// the sample printer's PPD and every real PPD of the test set (with a flags line before each
// standard block), the time to parse the file, to save the model into a store, to flatten the
// store, and to restore a model from the flattened bytes (unflatten and rebuild, with the
// unflattening alone beside it), as a panel does between two calls of the print dialog. Prints,
// per file and as the median and maximum over the files, each time and restore / parse (target:
// below 1 on every file, at most 0.25 on the largest).
//
//     ppd_saved_model [--benchmark_... options] [PPD file...]
#include "BenchPPDs.h"
#include "BenchRun.h"
#include "PPDX/QalPPD.h"
#include "Settings.h"

#include <CoreServices/MacMemory.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Subject
{
    const BenchPPDs::File* file;
    CFURLRef url;
};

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

// The part of restoring that only reads the flattened bytes back into a store.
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

} // namespace

int main(int argc, char** argv)
{
    BenchPPDs ppds(argc, argv, true);
    if (!ppds.Problem().empty()) std::fprintf(stderr, "ppd_saved_model: %s\n", ppds.Problem().c_str());
    if (ppds.Files().empty()) return 1;

    using Step = void (*)(benchmark::State&, const Subject*);
    const std::pair<const char*, Step> steps[] = {
        {"parse", Parse}, {"save", Save}, {"flatten", Flatten}, {"unflatten", Unflatten}, {"restore", Restore}};
    std::vector<Subject> subjects;
    subjects.reserve(ppds.Files().size());
    for (const BenchPPDs::File& file : ppds.Files()) {
        subjects.push_back({&file, CFURLCreateFromFileSystemRepresentation(
                                       kCFAllocatorDefault, reinterpret_cast<const UInt8*>(file.path.c_str()),
                                       CFIndex(file.path.size()), false)});
        for (const auto& [step, run] : steps)
            benchmark::RegisterBenchmark((std::string(step) + "/" + file.name).c_str(), run, &subjects.back())
                ->Unit(benchmark::kMillisecond);
    }
    const BenchMedians medians = RunInterleaved(argc, argv);

    std::printf("\nReal time, median of the repetitions (ms):\n");
    BenchTable table("file", {{"KB", 1},
                              {"parse", 3},
                              {"save", 3},
                              {"flatten", 3},
                              {"unflatten", 3},
                              {"restore", 3},
                              {"restore/parse", 2}});
    for (const Subject& subject : subjects) {
        const auto ms = [&](const char* step) {
            const auto found = medians.real.find(step + ("/" + subject.file->name));
            return found == medians.real.end() ? 0.0 : found->second;
        };
        table.Add(subject.file->name, {subject.file->bytes / 1024.0, ms("parse"), ms("save"), ms("flatten"),
                                       ms("unflatten"), ms("restore"),
                                       ms("parse") > 0 ? ms("restore") / ms("parse") : 0});
        CFRelease(subject.url);
    }
    table.Print(stdout);
    std::printf("largest: %s; target: restore/parse below 1 on every file, at most 0.25 on the largest\n",
                ppds.Largest().name.c_str());
    return 0;
}
