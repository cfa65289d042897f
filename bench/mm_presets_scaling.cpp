// Mixed-media job descriptions read from saved tickets, as a second print dialog reads them:
// pdehost run on the sample PPD from saved tickets whose presets hold that many blank insertions
// (a count, four times it and sixteen times it), with the mixed-media panel alone (also saving the
// tickets at the end) and with every panel. Each run reads the tickets, lets the panel restore the
// description, commits it (presets, feature text, job ticket) and reports the summary. Prints the
// time of a run and the peak resident memory of the pdehost process beside the tickets' size, with
// the ratio of each step (about 4 where a run costs time and memory linear in the tickets).
//
//     mm_presets_scaling [--benchmark_... options] [blanks]
#include "BenchRun.h"

#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The mixed-media bundle's identifier, which names its presets item.
std::string PanelIdentifier()
{
    const std::string path = std::string(PDE_BUNDLES_DIR) + "/MixedMediaPanel.plugin";
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), true);
    CFBundleRef bundle = url ? CFBundleCreate(nullptr, url) : nullptr;
    char text[256] = "";
    if (CFStringRef identifier = bundle ? CFBundleGetIdentifier(bundle) : nullptr)
        CFStringGetCString(identifier, text, sizeof text, kCFStringEncodingUTF8);
    if (url) CFRelease(url);
    return text;
}

std::string Item(const std::string& key, const std::string& client, const std::string& value)
{
    return "\t\t\t<key>" + key + "</key>\n\t\t\t<dict>\n\t\t\t\t<key>client</key>\n\t\t\t\t<string>" +
           client +
           "</string>\n\t\t\t\t<key>locked</key>\n\t\t\t\t<false/>\n\t\t\t\t<key>value</key>\n\t\t\t\t" +
           value + "\n\t\t\t</dict>\n";
}

std::string Ticket(const std::string& name, const std::string& type, const std::string& items)
{
    return "\t<key>" + name + "</key>\n\t<dict>\n\t\t<key>items</key>\n\t\t<dict>\n" + items +
           "\t\t</dict>\n\t\t<key>type</key>\n\t\t<string>" + type + "</string>\n\t</dict>\n";
}

// Saved tickets for the sample PPD whose presets describe blanks insertions, each after its own
// page with a value for each of the sample's three blank-insertion controls.
std::string SavedTickets(int blanks, const std::string& identifier)
{
    std::string presets = "<dict>\n";
    const auto entry = [&](const std::string& key, const std::string& value) {
        presets += "\t\t\t\t\t<key>SaveNum0." + key + "</key>\n\t\t\t\t\t<string>" + value + "</string>\n";
    };
    entry("NumDataModels", std::to_string(blanks));
    entry("ChapterString", "");
    entry("FinishSeperately", "0");
    for (int k = 0; k < blanks; ++k) {
        const std::string range = std::to_string(k);
        entry(range + ".Type", "Blank");
        entry(range + ".DataModelArraySize", "3");
        entry(range + ".ControlValue.*InputSlot", "2");
        entry(range + ".ControlValue.*QvMediaType", "3");
        entry(range + ".ControlValue.*QvMMInsertStock", "2");
        entry(range + ".PageRangeString", "");
        entry(range + ".BlankPageNumber", std::to_string(k + 1));
        entry(range + ".blankWhere", "2");
    }
    presets += "\t\t\t\t</dict>";
    const std::string ppd = std::string(PDE_SOURCE_DIR) + "/samples/Korvo.ppd";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
           Ticket("PMPageFormatTicket", "com.apple.print.PageFormatTicket",
                  Item("com.apple.print.PageFormat.PMOrientation", "pdehost", "<integer>1</integer>")) +
           Ticket("PMPrintSettingsTicket", "com.apple.print.PrintSettingsTicket",
                  Item(identifier + ".MixedMediaKey", "", presets)) +
           Ticket(
               "PMPrinterInfoTicket", "com.apple.print.PrinterInfoTicket",
               Item("com.apple.print.PrinterInfo.PMCompiledPPD", "pdehost", "<string>" + ppd + "</string>")) +
           "</dict>\n</plist>\n";
}

struct Subject
{
    std::string kind;
    int blanks;
    std::string tickets; // the file
    long bytes;
    std::vector<std::string> arguments;
    double peakMB = 0; // the largest of its runs
};

// One pdehost run a repetition: its wall time, and its peak resident memory.
void Run(benchmark::State& state, Subject* subject)
{
    for (auto _ : state) {
        const ChildRun run = RunChild(subject->arguments);
        if (!run.ok) {
            state.SkipWithError("pdehost failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        subject->peakMB = std::max(subject->peakMB, run.peakMB);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int blanks = 5000;
    if (argc > 1 && argv[argc - 1][0] != '-') blanks = std::atoi(argv[--argc]);
    const std::string identifier = PanelIdentifier();
    if (identifier.empty()) {
        std::fprintf(stderr, "mm_presets_scaling: no MixedMediaPanel bundle in %s\n", PDE_BUNDLES_DIR);
        return 1;
    }
    char folder[] = "/tmp/mm_presets_scaling.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string jobTickets = std::string(folder) + "/job-tickets";
    mkdir(jobTickets.c_str(), 0700);
    setenv("KORVO_JOB_TICKET_DIR", jobTickets.c_str(), 1);

    std::vector<Subject> subjects;
    const std::string saved = std::string(folder) + "/saved.xml";
    for (const char* kind : {"mixed-media panel", "mixed-media panel, tickets saved", "every panel"}) {
        for (int count : {blanks, blanks * 4, blanks * 16}) {
            const std::string path = std::string(folder) + "/" + std::to_string(count) + ".xml";
            if (subjects.size() < 3) std::ofstream(path, std::ios::binary) << SavedTickets(count, identifier);
            std::ifstream written(path, std::ios::binary | std::ios::ate);
            Subject subject{kind,
                            count,
                            path,
                            long(written.tellg()),
                            {PDE_HOST, "--ppd", PDE_SOURCE_DIR "/samples/Korvo.ppd", "--home", folder,
                             "--tickets-in", path}};
            if (subjects.size() < 6)
                subject.arguments.insert(subject.arguments.end(), {"--panel", "MixedMediaPanel"});
            if (subjects.size() >= 3 && subjects.size() < 6)
                subject.arguments.insert(subject.arguments.end(), {"--tickets-out", saved});
            subjects.push_back(subject);
        }
    }
    for (Subject& subject : subjects)
        benchmark::RegisterBenchmark((subject.kind + "/" + std::to_string(subject.blanks)).c_str(), Run,
                                     &subject)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    const BenchMedians medians = RunInterleaved(argc, argv);

    std::printf(
        "\nA pdehost run from saved tickets, median of the repetitions (ms), and its peak memory (MB):\n");
    BenchTable table("panels", {{"blanks", 0},
                                {"tickets MB", 1},
                                {"ms", 0},
                                {"x4 ms", 0},
                                {"x16 ms", 0},
                                {"x4/x1", 2},
                                {"x16/x4", 2},
                                {"peak MB", 0},
                                {"x4 MB", 0},
                                {"x16 MB", 0}});
    for (size_t i = 0; i + 2 < subjects.size(); i += 3) {
        std::vector<double> row{double(subjects[i].blanks), subjects[i].bytes / 1e6};
        for (double value : ScalingSteps(medians, subjects[i].kind, subjects[i].blanks))
            row.push_back(value);
        for (size_t step = 0; step < 3; ++step)
            row.push_back(subjects[i + step].peakMB);
        table.Add(subjects[i].kind, row);
    }
    table.Print(stdout, BenchTable::Summary::kNone);
    std::printf("linear: about 4 a step; the tickets of %d blanks are %.1f MB\n", blanks * 16,
                subjects[2].bytes / 1e6);
    std::system((std::string("rm -rf ") + folder).c_str());
    return 0;
}
