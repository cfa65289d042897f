// Read and write time of XML property lists far longer than a panel's, each kind at a size, four
// times it and sixteen times it: a dictionary of many keys, the same keys as a mixed-media presets
// item deep in saved tickets, and an array of as many items; each read from its document, then
// the tree read written back. Prints the times and the ratio of each step per kind; a reader or
// writer whose time grows with its input shows about 4 a step (more where the smaller document
// still fits the processor's caches).
//
//     plist_scaling [--benchmark_... options]
#include "BenchRun.h"

#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The XML of count dictionary entries (key and text), as the panels write them.
std::string Entries(int count, const std::string& indent)
{
    std::string xml;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        xml += indent + "<key>SaveNum0." + std::to_string(i / 8) + ".ControlValue." + n + "</key>\n" +
               indent + "<string>" + n + "</string>\n";
    }
    return xml;
}

const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

std::string Dictionary(int keys)
{
    return kHead + std::string("<dict>\n") + Entries(keys, "\t") + "</dict>\n</plist>\n";
}

// Saved tickets whose print settings hold a presets item of that many keys.
std::string Tickets(int keys)
{
    return kHead +
           std::string(
               "<dict>\n\t<key>PMPrintSettingsTicket</key>\n\t<dict>\n\t\t<key>items</key>\n\t\t<dict>\n"
               "\t\t\t<key>com.korvo.print.pde.PTmp.MixedMediaKey</key>\n\t\t\t<dict>\n"
               "\t\t\t\t<key>client</key>\n\t\t\t\t<string></string>\n"
               "\t\t\t\t<key>locked</key>\n\t\t\t\t<false/>\n"
               "\t\t\t\t<key>value</key>\n\t\t\t\t<dict>\n") +
           Entries(keys, "\t\t\t\t\t") +
           "\t\t\t\t</dict>\n\t\t\t</dict>\n\t\t</dict>\n\t\t<key>type</key>\n"
           "\t\t<string>com.apple.print.PrintSettingsTicket</string>\n\t</dict>\n</dict>\n</plist>\n";
}

std::string Array(int items)
{
    std::string xml = kHead + std::string("<array>\n");
    for (int i = 0; i < items; ++i)
        xml += "\t<string>Printer " + std::to_string(i) + "</string>\n";
    return xml + "</array>\n</plist>\n";
}

// A document, and for a writing subject the tree read from it.
struct Subject
{
    std::string kind;
    int size;
    CFDataRef data;
    bool write;
    CFPropertyListRef tree;
};

void Read(benchmark::State& state, const Subject* subject)
{
    for (auto _ : state) {
        CFPropertyListRef list =
            CFPropertyListCreateWithData(nullptr, subject->data, kCFPropertyListImmutable, nullptr, nullptr);
        if (!list)
            state.SkipWithError("not read");
        else
            CFRelease(list);
    }
}

void Write(benchmark::State& state, const Subject* subject)
{
    for (auto _ : state) {
        CFDataRef data = subject->tree ? CFPropertyListCreateXMLData(nullptr, subject->tree) : nullptr;
        if (!data)
            state.SkipWithError("not written");
        else
            CFRelease(data);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const ScalingKind kinds[] = {
        {"dictionary keys", Dictionary, 50000},
        {"keys in saved tickets", Tickets, 50000},
        {"array items", Array, 50000},
    };
    std::vector<Subject> subjects;
    subjects.reserve(std::size(kinds) * 6);
    for (const ScalingKind& kind : kinds) {
        for (int size : {kind.size, kind.size * 4, kind.size * 16}) {
            const std::string xml = kind.make(size);
            subjects.push_back(
                {kind.name, size,
                 CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.data()), CFIndex(xml.size())),
                 false, nullptr});
        }
    }
    for (size_t i = 0, read = subjects.size(); i < read; ++i) {
        const Subject source = subjects[i];
        subjects.push_back(
            {source.kind + ", written", source.size, static_cast<CFDataRef>(CFRetain(source.data)), true,
             CFPropertyListCreateWithData(nullptr, source.data, kCFPropertyListImmutable, nullptr, nullptr)});
    }
    for (const Subject& subject : subjects)
        benchmark::RegisterBenchmark((subject.kind + "/" + std::to_string(subject.size)).c_str(),
                                     subject.write ? Write : Read, &subject)
            ->Unit(benchmark::kMillisecond);
    const BenchMedians medians = RunInterleaved(argc, argv);

    std::printf("\nReal time, median of the repetitions (ms):\n");
    BenchTable table(
        "kind",
        {{"size", 0}, {"MB", 1}, {"ms", 1}, {"x4 ms", 1}, {"x16 ms", 1}, {"x4/x1", 2}, {"x16/x4", 2}});
    for (size_t i = 0; i + 2 < subjects.size(); i += 3) {
        std::vector<double> row{double(subjects[i].size), CFDataGetLength(subjects[i].data) / 1e6};
        for (double value : ScalingSteps(medians, subjects[i].kind, subjects[i].size))
            row.push_back(value);
        table.Add(subjects[i].kind, row);
    }
    table.Print(stdout, BenchTable::Summary::kNone);
    std::printf("linear: about 4 a step\n");
    for (const Subject& subject : subjects) {
        CFRelease(subject.data);
        if (subject.tree) CFRelease(subject.tree);
    }
    return 0;
}
