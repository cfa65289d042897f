// The PPD files a benchmark times: those named on its command line, else the real PPDs of the test
// set (with a flags line before each standard block, so that the parser builds every standard block)
// written into a folder of their own that goes away with the object, the sample printer's PPD first
// when asked for.
#pragma once

#include <string>
#include <vector>

class BenchPPDs
{
public:
    struct File
    {
        std::string name; // the file name, as the tables show it
        std::string path;
        size_t bytes;
    };

    // Takes the arguments that are no options (not starting with "-") out of argv as the files.
    BenchPPDs(int& argc, char** argv, bool withSample);
    ~BenchPPDs();
    BenchPPDs(const BenchPPDs&) = delete;
    BenchPPDs& operator=(const BenchPPDs&) = delete;

    // Empty when there is nothing to time; Problem() then says why.
    const std::vector<File>& Files() const { return mFiles; }
    const std::string& Problem() const { return mProblem; }
    // Whether the files are those named on the command line.
    bool Named() const { return !mDefault; }
    // The largest of the files (the files must not be empty).
    const File& Largest() const;

    // The sample printer's PPD of the source tree.
    static std::string SamplePath();

private:
    void Write(const std::string& name, const std::string& text);

    std::vector<File> mFiles;
    std::string mFolder; // ours to remove, empty when the files were named
    std::vector<std::string> mWritten;
    std::string mProblem;
    bool mDefault = false; // the default set, not files named
};
