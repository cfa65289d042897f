// The printer-address store of many printers, opened as a panel opens it: the file read and one
// printer found. The store holds the given number of printers (900,000 by default, a file of
// about 65 MB, under the 64 MiB a read takes). Prints the file's size beside the process's peak
// resident memory (target: near the file's size, not many times it).
//
//     address_store [--benchmark_... options] [printers]
#include "QalLyricaPrinterPList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes the store as the panels write it, the sample printer last; answers its size in bytes.
long WriteStore(const std::string& home, long printers)
{
    const std::string folder = home + "/Library/Preferences", path = folder + "/Qal.LyricaPrinter.plist";
    mkdir((home + "/Library").c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return -1;
    std::fputs(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<array>\n",
        file);
    for (long i = 0; i < printers; ++i)
        std::fprintf(file, "\t<string>Printer %06ld</string>\n\t<string>10.%ld.%ld.%ld</string>\n\t<%s/>\n",
                     i, i >> 16 & 255, i >> 8 & 255, i & 255, i % 2 ? "true" : "false");
    std::fputs(
        "\t<string>Korvo</string>\n\t<string>korvo-c7000.test</string>\n\t<true/>\n</array>\n</plist>\n",
        file);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void OpenAndFind(benchmark::State& state)
{
    for (auto _ : state) {
        QalLyricaPrinterPList store;
        if (!store.Valid() || !store.Find(CFSTR("korvo"))) state.SkipWithError(store.Failure().c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const long printers = argc > 1 ? std::atol(argv[1]) : 900000;
    char home[] = "/tmp/address-store-bench.XXXXXX";
    if (printers < 0 || !mkdtemp(home)) return 1;
    setenv("HOME", home, 1);
    const long bytes = WriteStore(home, printers);
    if (bytes > 0) {
        benchmark::RegisterBenchmark("open the store and find one printer", OpenAndFind)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RunSpecifiedBenchmarks();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("\n%ld printers, a file of %.1f MB; peak resident memory %.1f MB\n", printers,
                    bytes / 1e6, usage.ru_maxrss / 1e3);
    }
    std::system((std::string("rm -rf ") + home).c_str());
    return bytes > 0 ? 0 : 1;
}
