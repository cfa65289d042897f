// Opening the print dialog, panel by panel: every panel bundle found is loaded and runs Prologue
// and Initialize as pdehost runs them, on the sample printer's PPD and on the largest real PPD of
// the test set (with its flags lines, and named as the sample so that every panel takes it), or on
// the PPD files named. Each PPD is opened twice over: on a fresh print session, where the panels
// parse the PPD, and on the tickets a commit left, where they restore the models they saved.
// Every opening runs in a process of its own (the job-notes panel keeps its model process-wide,
// and a dialog opens once in a process), repeated and interleaved; the tables hold the medians,
// per panel and in total.
//
//     dialog_open [--bundles DIR] [--repetitions N] [PPD file...]
#include "BenchPPDs.h"
#include "BenchRun.h"
#include "CFText.h"
#include "Dialog.h"
#include "Panel.h"

#include <HIToolbox/UserActions.h>
#include <PrintCore/PrintCore.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ftw.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using pdehost::CFRef;
using pdehost::MakeString;

namespace {

// What one opening measured for one panel, in milliseconds.
struct PanelTimes
{
    std::string name;
    double load = 0, prologue = 0, initialize = 0;
    bool declined = false;
};

std::vector<std::string> BundleNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 7 && name.compare(name.size() - 7, 7, ".plugin") == 0) names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

PMTicketRef Ticket(PMPrintSession session, const char* dataKey)
{
    CFTypeRef data = nullptr;
    SInt32 handle = 0;
    if (PMSessionGetDataFromSession(session, MakeString(dataKey).get(), &data) != noErr || !data ||
        CFGetTypeID(data) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle))
        return nullptr;
    return PMTicketRefFromHandle(handle);
}

// A print session on the PPD as a user's dialog starts it (pdehost's defaults), from saved
// tickets when there are any.
PMPrintSession MakeSession(const std::string& ppdPath, const std::string& savedTickets)
{
    PMPrintSession session = nullptr;
    PMPrinter printer = nullptr;
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(ppdPath.data()), CFIndex(ppdPath.size()), false));
    if (PMCreateSession(&session) != noErr || PMPrinterCreate(CFSTR("Bench"), url.get(), nullptr, &printer) != noErr)
        return nullptr;
    PMSessionSetCurrentPMPrinter(session, printer);
    PMRelease(printer);
    const CFStringRef client = CFSTR("dialog_open");
    PMTicketSetCFString(Ticket(session, "PMPrinterInfoTicket"), client, CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"),
                        MakeString(ppdPath).get(), kPMUnlocked);
    PMTicketSetSInt32(Ticket(session, "PMPageFormatTicket"), client, CFSTR("com.apple.print.PageFormat.PMOrientation"), 1,
                      kPMUnlocked);
    for (CFStringRef key : {CFSTR("com.apple.print.PrintSettings.PMCopies"),
                            CFSTR("com.apple.print.PrintSettings.PMLayoutRows"),
                            CFSTR("com.apple.print.PrintSettings.PMLayoutColumns")})
        PMTicketSetSInt32(Ticket(session, "PMPrintSettingsTicket"), client, key, 1, kPMUnlocked);
    if (!savedTickets.empty()) {
        std::ifstream in(savedTickets, std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CFRef<CFDataRef> data(
            CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(xml.data()), CFIndex(xml.size())));
        PMSessionSetTicketsFromXML(session, data.get());
    }
    return session;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One opening, in this process: load, Prologue and Initialize of every bundle; with commitTo,
// then the Print button's Sync to tickets, the tickets saved to that file. Writes one line per
// panel to out.
void OpenDialog(const std::string& bundles, const std::string& ppdPath, const std::string& savedTickets,
                const std::string& commitTo, FILE* out)
{
    std::vector<std::unique_ptr<pdehost::Panel>> panels;
    std::vector<PanelTimes> times;
    for (const std::string& name : BundleNames(bundles)) {
        auto panel = std::make_unique<pdehost::Panel>();
        PanelTimes measured;
        measured.name = name.substr(0, name.size() - 7);
        std::string error;
        auto start = std::chrono::steady_clock::now();
        const bool loaded = panel->load(bundles + "/" + name, error);
        measured.load = Since(start);
        start = std::chrono::steady_clock::now();
        if (!loaded || !panel->prologue(error)) {
            std::fprintf(stderr, "dialog_open: %s\n", error.c_str());
            continue;
        }
        measured.prologue = Since(start);
        panels.push_back(std::move(panel));
        times.push_back(measured);
    }
    PMPrintSession session = MakeSession(ppdPath, savedTickets);
    std::vector<pdehost::Dialog::PaneSize> sizes;
    for (const auto& panel : panels)
        sizes.push_back({panel->width(), panel->height()});
    pdehost::Dialog dialog;
    if (!session || !dialog.build(sizes, false)) {
        std::fprintf(stderr, "dialog_open: no print session or dialog\n");
        return;
    }
    for (size_t i = 0; i < panels.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        panels[i]->initialize(dialog.pane(i), session);
        times[i].initialize = Since(start);
        times[i].declined = panels[i]->declined();
    }
    toolbox::RunUntilIdle();
    if (!commitTo.empty()) {
        for (const auto& panel : panels)
            if (!panel->declined()) panel->sync(session, false);
        toolbox::RunUntilIdle();
        CFDataRef xml = nullptr;
        if (PMSessionCopyTicketsXML(session, &xml) == noErr && xml) {
            std::ofstream(commitTo, std::ios::binary)
                .write(reinterpret_cast<const char*>(CFDataGetBytePtr(xml)), CFDataGetLength(xml));
            CFRelease(xml);
        }
    }
    for (const PanelTimes& t : times)
        std::fprintf(out, "%s %.6f %.6f %.6f %d\n", t.name.c_str(), t.load, t.prologue, t.initialize, t.declined);
    std::fflush(out);
}

// Runs OpenDialog in a child process and reads back what it measured.
std::vector<PanelTimes> OpenInChild(const std::string& bundles, const std::string& ppdPath,
                                    const std::string& savedTickets, const std::string& commitTo)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The panels' own output stays out of the tables.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        FILE* out = fdopen(pipeEnds[1], "w");
        OpenDialog(bundles, ppdPath, savedTickets, commitTo, out);
        std::fclose(out);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::vector<PanelTimes> times;
    FILE* in = fdopen(pipeEnds[0], "r");
    char name[256];
    PanelTimes t;
    int declined = 0;
    while (in && std::fscanf(in, "%255s %lf %lf %lf %d", name, &t.load, &t.prologue, &t.initialize, &declined) == 5) {
        t.name = name;
        t.declined = declined != 0;
        times.push_back(t);
    }
    if (in) std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    return times;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Machine()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model = "unknown CPU";
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    return std::to_string(std::thread::hardware_concurrency()) + " processors, " + model;
}

// A copy of the PPD whose *PCFileName is the sample's, so that every panel's printer list takes
// it; written into folder.
std::string AcceptedCopy(const BenchPPDs::File& file, const std::string& folder)
{
    std::ifstream in(file.path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream sampleIn(BenchPPDs::SamplePath(), std::ios::binary);
    std::string sample((std::istreambuf_iterator<char>(sampleIn)), std::istreambuf_iterator<char>());
    auto lineOf = [](const std::string& t) {
        const size_t at = t.find("*PCFileName:");
        return at == std::string::npos ? std::string() : t.substr(at, t.find('\n', at) - at);
    };
    const std::string accepted = lineOf(sample);
    const size_t at = text.find("*PCFileName:");
    if (at != std::string::npos)
        text.replace(at, text.find('\n', at) - at, accepted);
    else
        text.insert(text.find('\n') + 1, accepted + "\n");
    const std::string path = folder + "/" + file.name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    std::string bundles = PDE_BUNDLES_DIR;
    int repetitions = 15;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--bundles" && i + 1 < argc)
            bundles = argv[++i];
        else if (argument == "--repetitions" && i + 1 < argc)
            repetitions = std::max(1, std::atoi(argv[++i]));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    BenchPPDs ppds(argc, argv, true);
    if (ppds.Files().empty()) {
        std::fprintf(stderr, "dialog_open: %s\n", ppds.Problem().c_str());
        return 1;
    }
    if (BundleNames(bundles).empty()) {
        std::fprintf(stderr, "dialog_open: no *.plugin bundle in %s\n", bundles.c_str());
        return 1;
    }
    // The named files as they are; by default the sample and the largest real PPD, named as the
    // sample.
    char folder[] = "/tmp/dialog_open.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string tickets = std::string(folder) + "/tickets";
    mkdir(tickets.c_str(), 0700);
    const std::string jobTickets = std::string(folder) + "/job-tickets";
    mkdir(jobTickets.c_str(), 0700);
    setenv("KORVO_JOB_TICKET_DIR", jobTickets.c_str(), 1);
    std::vector<std::pair<std::string, std::string>> subjects; // (label, path)
    if (ppds.Named() || ppds.Files().size() == 1) {
        for (const BenchPPDs::File& file : ppds.Files())
            subjects.emplace_back(file.name, file.path);
    } else {
        subjects.emplace_back(ppds.Files().front().name, ppds.Files().front().path);
        const BenchPPDs::File& largest = ppds.Largest();
        subjects.emplace_back(largest.name + " (named as the sample)", AcceptedCopy(largest, folder));
    }

    std::printf("machine: %s\nbundles: %s\n", Machine().c_str(), bundles.c_str());
    std::vector<std::string> saved;
    for (size_t s = 0; s < subjects.size(); ++s) {
        saved.push_back(tickets + "/" + std::to_string(s) + ".xml");
        OpenInChild(bundles, subjects[s].second, "", saved.back());
    }
    // [subject][fresh 0 / restored 1][panel] -> the repetitions' times
    std::vector<std::array<std::map<std::string, std::vector<PanelTimes>>, 2>> runs(subjects.size());
    for (int r = 0; r < repetitions; ++r)
        for (size_t s = 0; s < subjects.size(); ++s)
            for (int restored : {0, 1})
                for (const PanelTimes& t : OpenInChild(bundles, subjects[s].second, restored ? saved[s] : "", ""))
                    runs[s][size_t(restored)][t.name].push_back(t);

    for (size_t s = 0; s < subjects.size(); ++s) {
        std::printf("\n%s: medians of %d openings (ms)\n", subjects[s].first.c_str(), repetitions);
        BenchTable table("panel", {{"load", 3}, {"Prologue", 3}, {"Init parse", 3}, {"Init restore", 3}});
        double total[4] = {};
        for (const auto& [name, fresh] : runs[s][0]) {
            const auto& restored = runs[s][1][name];
            auto median = [](const std::vector<PanelTimes>& ts, double PanelTimes::*field) {
                std::vector<double> values;
                for (const PanelTimes& t : ts)
                    values.push_back(t.*field);
                return Median(values);
            };
            const double row[4] = {median(fresh, &PanelTimes::load), median(fresh, &PanelTimes::prologue),
                                   median(fresh, &PanelTimes::initialize),
                                   median(restored, &PanelTimes::initialize)};
            for (int c = 0; c < 4; ++c)
                total[c] += row[c];
            const bool declined = !fresh.empty() && fresh.front().declined;
            table.Add(name + (declined ? " (declined)" : ""), {row[0], row[1], row[2], row[3]});
        }
        table.Add("all panels", {total[0], total[1], total[2], total[3]});
        table.Print(stdout, BenchTable::Summary::kNone);
        std::printf("opening (load, Prologue, Initialize): %.3f ms parsing, %.3f ms restoring\n",
                    total[0] + total[1] + total[2], total[0] + total[1] + total[3]);
    }

    // The folder goes, with the job-ticket files of the commits and the saved tickets.
    nftw(
        folder, [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return 0;
}
