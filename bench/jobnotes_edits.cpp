// Job-notes edits as a user fills a long list of notes: pdehost with the job-notes panel alone on a
// PPD of that many job notes, its script typing into every row (`cell KJtb 1 ROW TEXT`) and
// committing, at a count of rows, four times it and sixteen times it. Prints the CPU time of a run
// with the ratio of each step (about 4 where an edit costs the same whatever was edited before,
// however long the table).
//
//     jobnotes_edits [--benchmark_... options] [rows]
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A PPD the job-notes panel takes, of count notes of up to 8 characters.
std::string NotesPPD(int count)
{
    std::string text = "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                       "*PCFileName: \"KORVO.PPD\"\n*%QalPropPage JxQvJob/Job: True\n"
                       "*%QalGroupName JxQvScroll/Job Settings: True\n"
                       "*%QalParent JxQvScroll/JxQvJob: True|Scrollpane\n"
                       "*%QalGroupName JxQvNotes/Job Notes: True\n"
                       "*%QalParent JxQvNotes/JxQvScroll: True|Rolldown\n";
    for (int i = 0; i < count; ++i)
        text += "*%QalJobNote *N" + std::to_string(i) + "/Note " + std::to_string(i) + ": 8\n";
    return text;
}

// Types into every row, top to bottom, then commits.
std::string FillScript(int count)
{
    std::string script = "open KorvoJobNotes\n";
    for (int row = 1; row <= count; ++row)
        script += "cell KJtb 1 " + std::to_string(row) + " n" + std::to_string(row % 10000) + "\n";
    return script + "commit\n";
}

struct Subject
{
    int rows;
    std::vector<std::string> arguments;
};

// One pdehost run a repetition: its CPU time.
void Run(benchmark::State& state, const Subject* subject)
{
    for (auto _ : state) {
        const ChildRun run = RunChild(subject->arguments);
        if (!run.ok) {
            state.SkipWithError("pdehost failed");
            break;
        }
        state.SetIterationTime(run.cpuSeconds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int rows = 1000;
    if (argc > 1 && argv[argc - 1][0] != '-') rows = std::atoi(argv[--argc]);
    char folder[] = "/tmp/jobnotes_edits.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string jobTickets = std::string(folder) + "/job-tickets";
    mkdir(jobTickets.c_str(), 0700);
    setenv("KORVO_JOB_TICKET_DIR", jobTickets.c_str(), 1);

    std::vector<Subject> subjects;
    for (int count : {rows, rows * 4, rows * 16}) {
        const std::string base = std::string(folder) + "/" + std::to_string(count);
        std::ofstream(base + ".ppd", std::ios::binary) << NotesPPD(count);
        std::ofstream(base + ".script", std::ios::binary) << FillScript(count);
        subjects.push_back({count,
                            {PDE_HOST, "--ppd", base + ".ppd", "--panel", "KorvoJobNotes", "--home", folder,
                             "--script", base + ".script"}});
    }
    for (const Subject& subject : subjects)
        benchmark::RegisterBenchmark(("rows filled/" + std::to_string(subject.rows)).c_str(), Run, &subject)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    const BenchMedians medians = RunInterleaved(argc, argv);

    std::printf("\nCPU time of a pdehost run, median of the repetitions (ms):\n");
    BenchTable table("edits",
                     {{"rows", 0}, {"ms", 0}, {"x4 ms", 0}, {"x16 ms", 0}, {"x4/x1", 2}, {"x16/x4", 2}});
    std::vector<double> row{double(rows)};
    for (double value : ScalingSteps(medians, "rows filled", rows))
        row.push_back(value);
    table.Add("rows filled", row);
    table.Print(stdout, BenchTable::Summary::kNone);
    std::printf("linear: about 4 a step\n");
    std::system((std::string("rm -rf ") + folder).c_str());
    return 0;
}
