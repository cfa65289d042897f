// Helpers shared by the test suites: paths into the tree, temporary folders, and running
// outside oracles (Python, Ghostscript, openssl) as child processes.
#pragma once

#include <string>

namespace testsupport {

// A path below the source tree or the build tree.
std::string SourcePath(const std::string& relative);
std::string BinaryPath(const std::string& relative);

// The whole content of a file, or "" when it can't be read.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);

struct CommandResult
{
    int status = -1;  // exit status, or -1 when the command could not run
    std::string out;  // standard output (standard error too when merged)
};

// Runs a shell command with the given standard input; standard error is merged into the output
// unless mergeStderr is false.
CommandResult RunCommand(const std::string& command, const std::string& input = "", bool mergeStderr = true);

// Runs a Python 3 program text with the given standard input.
CommandResult RunPython(const std::string& program, const std::string& input = "");

bool HaveCommand(const std::string& name);

// Sets (or, with null, unsets) an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    bool mHad = false;
    std::string mOld;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

}  // namespace testsupport
