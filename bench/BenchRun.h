// How the PPD benchmarks run and report: the registered benchmarks repeated and interleaved at
// random, so that a busy machine slows them alike, compared by the medians of their repetitions;
// results as a table of one row per file with the median and the maximum of each column.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The median time per iteration of each benchmark, in milliseconds, by name; 0 for one that did
// not run.
struct BenchMedians
{
    std::map<std::string, double> real;
    std::map<std::string, double> cpu;
};

// Runs what is registered: 9 repetitions of at least 0.1 s each, interleaved, unless the command
// line's --benchmark options say otherwise.
BenchMedians RunInterleaved(int argc, char** argv);

// A kind of generated input of a scaling benchmark: what makes it of a size, and its smallest
// size; the others are four and sixteen times it.
struct ScalingKind
{
    const char* name;
    std::string (*make)(int);
    int size;
};

// The medians of a kind's benchmarks at a size, four times it and sixteen times it (named
// "kind/size"), then the ratio of each step: {x1, x4, x16, x4/x1, x16/x4} in milliseconds.
std::vector<double> ScalingSteps(const BenchMedians& medians, const std::string& kind, long size);

// One run of a program (arguments[0] its path), its output thrown away: whether it exited 0, its
// wall time and CPU time (user and system) in seconds, and its peak resident memory in MB.
struct ChildRun
{
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMB = 0;
};
ChildRun RunChild(std::vector<std::string> arguments);

class BenchTable
{
public:
    struct Column
    {
        std::string name;
        int decimals;
    };
    // The rows' names are headed by title; each value column has its own decimals.
    BenchTable(std::string title, std::vector<Column> columns) : mTitle(std::move(title)), mColumns(std::move(columns))
    {
    }
    void Add(const std::string& row, std::vector<double> values);
    enum class Summary { kMedianAndMaximum, kNone };
    // The rows, then by default the median and the maximum of each column over them.
    void Print(FILE* out, Summary summary = Summary::kMedianAndMaximum) const;

private:
    std::string mTitle;
    std::vector<Column> mColumns;
    std::vector<std::pair<std::string, std::vector<double>>> mRows;
};
