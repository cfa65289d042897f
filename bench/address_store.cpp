// The printer-address store of many printers, opened as a panel opens it: the file read and one
// printer found. Each count of printers given makes a store of its own (900,000 by default, a
// file of about 65 MB, under the 64 MiB a read takes), XML as the panels write it or, with
// --binary, a binary property list of the same triples; comparing counts shows how the time
// grows with the store (linear: about 4x for 4x the printers). Prints each file's size and the
// process's peak resident memory (target: near the largest file's size, not many times it).
//
//     address_store [--benchmark_... options] [--binary] [printers]...
#include "QalLyricaPrinterPList.h"

#include <Platform/CFRef.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The store's triples, the sample printer last.
platform::CFRef<CFMutableArrayRef> Triples(long printers)
{
    platform::CFRef<CFMutableArrayRef> triples(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    auto text = [&](const std::string& utf8) {
        platform::CFRef<CFStringRef> string(CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8));
        CFArrayAppendValue(triples.get(), string.get());
    };
    for (long i = 0; i < printers; ++i) {
        char name[32], address[32];
        std::snprintf(name, sizeof name, "Printer %06ld", i);
        std::snprintf(address, sizeof address, "10.%ld.%ld.%ld", i >> 16 & 255, i >> 8 & 255, i & 255);
        text(name);
        text(address);
        CFArrayAppendValue(triples.get(), i % 2 ? kCFBooleanTrue : kCFBooleanFalse);
    }
    text("Korvo");
    text("korvo-c7000.test");
    CFArrayAppendValue(triples.get(), kCFBooleanTrue);
    return triples;
}

// Writes the store below home in a process of its own, so that making it counts nothing in this
// one's peak memory; answers its size in bytes, -1 when it can't be written.
long WriteStore(const std::string& home, long printers, bool binary)
{
    const std::string folder = home + "/Library/Preferences", path = folder + "/Qal.LyricaPrinter.plist";
    mkdir((home + "/Library").c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    const pid_t writer = fork();
    if (writer == 0) {
        platform::CFRef<CFDataRef> bytes(CFPropertyListCreateData(
            nullptr, Triples(printers).get(),
            binary ? kCFPropertyListBinaryFormat_v1_0 : kCFPropertyListXMLFormat_v1_0, 0, nullptr));
        FILE* file = std::fopen(path.c_str(), "w");
        const size_t size = bytes ? size_t(CFDataGetLength(bytes.get())) : 0;
        const bool written = file && bytes && std::fwrite(CFDataGetBytePtr(bytes.get()), 1, size, file) == size;
        _exit(file && std::fclose(file) == 0 && written ? 0 : 1);
    }
    int status = 1;
    struct stat file{};
    if (writer < 0 || waitpid(writer, &status, 0) != writer || status != 0 || stat(path.c_str(), &file) != 0)
        return -1;
    return long(file.st_size);
}

void OpenAndFind(benchmark::State& state, const std::string& home)
{
    setenv("HOME", home.c_str(), 1);
    for (auto _ : state) {
        QalLyricaPrinterPList store;
        if (!store.Valid() || !store.Find(CFSTR("korvo"))) state.SkipWithError(store.Failure().c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bool binary = false;
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--binary") == 0)
            binary = true;
        else
            counts.push_back(std::atol(argv[i]));
    }
    if (counts.empty()) counts.push_back(900000);
    char top[] = "/tmp/address-store-bench.XXXXXX";
    if (!mkdtemp(top)) return 1;
    bool made = true;
    for (long printers : counts) {
        const std::string home = std::string(top) + "/" + std::to_string(printers);
        mkdir(home.c_str(), 0700);
        const long bytes = printers >= 0 ? WriteStore(home, printers, binary) : -1;
        made = made && bytes > 0;
        if (bytes <= 0) break;
        std::printf("%ld printers: %s file of %.2f MB\n", printers, binary ? "a binary" : "an XML", bytes / 1e6);
        benchmark::RegisterBenchmark(("open the store and find one printer/" + std::to_string(printers)).c_str(),
                                     OpenAndFind, home)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    if (made) {
        benchmark::RunSpecifiedBenchmarks();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("\npeak resident memory %.1f MB\n", usage.ru_maxrss / 1e3);
    }
    std::system((std::string("rm -rf ") + top).c_str());
    return made ? 0 : 1;
}
