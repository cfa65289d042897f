/*
 * Implements the shared file, process and environment helpers with plain POSIX and
 * standard-library calls. RunCommand feeds standard input through a temporary file and reads the
 * command's output through popen, and RunPython and HaveCommand are built on it. ScopedEnv and
 * TempDir restore or remove what they create in their destructors.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string SourcePath(const std::string& relative) { return std::string(PDE_SOURCE_DIR) + "/" + relative; }
std::string BinaryPath(const std::string& relative) { return std::string(PDE_BINARY_DIR) + "/" + relative; }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

CommandResult RunCommand(const std::string& command, const std::string& input, bool mergeStderr)
{
    CommandResult result;
    char inputPath[] = "/tmp/pdetest-inXXXXXX";
    int fd = mkstemp(inputPath);
    // Any failure before the command runs answers the default result: status -1 and no output.
    if (fd < 0) return result;
    ssize_t written = write(fd, input.data(), input.size());
    close(fd);
    if (written != ssize_t(input.size())) {
        unlink(inputPath);
        return result;
    }
    // The parentheses make the redirections apply to the whole command, even one joined with ; or
    // &&.
    std::string full = "(" + command + ") < " + inputPath + (mergeStderr ? " 2>&1" : "");
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
        int status = pclose(pipe);
        // A command ended by a signal answers -1, the same as one that could not run.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    unlink(inputPath);
    return result;
}

CommandResult RunPython(const std::string& program, const std::string& input)
{
    TempDir dir;
    std::string script = dir.file("program.py");
    if (!WriteFile(script, program)) return {};
    // The script lives in dir, which is removed when this returns, after the command has finished.
    return RunCommand(std::string("'") + PDE_PYTHON + "' " + script, input, false);
}

bool HaveCommand(const std::string& name)
{
    return RunCommand("command -v " + name + " >/dev/null 2>&1").status == 0;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : mName(name)
{
    if (const char* old = std::getenv(name)) {
        mHad = true;
        mOld = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (mHad)
        setenv(mName.c_str(), mOld.c_str(), 1);
    else
        unsetenv(mName.c_str());
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/pdetest-XXXXXX";
    // When mkdtemp fails the path stays empty, and the destructor then removes nothing.
    if (mkdtemp(pattern)) mPath = pattern;
}

TempDir::~TempDir()
{
    if (!mPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
}

}  // namespace testsupport
