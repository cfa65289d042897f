#include "LoopbackServers.h"

#include "Socket.h"
#include "Transport.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace lyrica {

namespace {

std::string ServerProgram()
{
    const char* path = getenv("PDE_LYRSERVER");
    return path && *path ? path : LYR_SERVER_PROGRAM;
}

// Reads the first line the program writes ("PORT n" or "ERROR text"), bounded by the deadline.
bool ReadLine(int fd, double deadline, std::string& line)
{
    char c;
    while (line.size() < 512) {
        if (!WaitReadable(fd, deadline, deadline - RealNow())) return false;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) return false;
        if (c == '\n') return true;
        line.push_back(c);
    }
    return false;
}

} // namespace

LoopbackServers& LoopbackServers::Instance()
{
    // Never destroyed: the children end when this process's end closes their pipes.
    static LoopbackServers* servers = new LoopbackServers;
    return *servers;
}

LyricaStatus LoopbackServers::Start(const std::shared_ptr<const Fixture>& fixture, double cap, Child& child)
{
    // The fixture goes in as descriptor 3 (a memory file); standard input is a pipe that is never
    // written, only closed.
    int fixtureFd = memfd_create("lyr-fixture", MFD_CLOEXEC);
    if (fixtureFd < 0) return kLyricaErrOutOfMemory;
    const std::string& bytes = fixture->bytes;
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = write(fixtureFd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    int in[2], out[2];
    if (written != bytes.size() || lseek(fixtureFd, 0, SEEK_SET) != 0 || pipe2(in, O_CLOEXEC) != 0) {
        close(fixtureFd);
        return kLyricaErrOutOfMemory;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(fixtureFd);
        close(in[0]);
        close(in[1]);
        return kLyricaErrOutOfMemory;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fixtureFd, 3);
    std::string program = ServerProgram();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fixtureFd);
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return kLyricaErrHostNotFound;
    }
    child.fixture = fixture;
    child.pid = pid;
    child.input = in[1];
    std::string line;
    bool ok = ReadLine(out[0], RealNow() + cap, line) && line.rfind("PORT ", 0) == 0;
    close(out[0]);
    if (ok) child.port = atoi(line.c_str() + 5);
    if (!ok || child.port <= 0) {
        Stop(child);
        return kLyricaErrHostNotFound;
    }
    return 0;
}

void LoopbackServers::Stop(Child& child)
{
    if (child.input >= 0) close(child.input);
    child.input = -1;
    const pid_t pid = child.pid;
    child.pid = -1;
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) == pid) return;
    // The program ends on the closed pipe. Nobody waits for that: the last unload may come from a
    // worker whose run is being cut short, and its owner joins it.
    std::thread(Reap, pid).detach();
}

void LoopbackServers::Reap(int pid)
{
    // One that has not ended within two seconds is killed.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

LyricaStatus LoopbackServers::PortFor(const std::shared_ptr<const Fixture>& fixture, double cap, int& port)
{
    std::lock_guard lock(mMutex);
    for (Child& c : mChildren) {
        if (c.fixture == fixture) {
            port = c.port;
            return 0;
        }
    }
    Child child;
    if (LyricaStatus s = Start(fixture, cap, child)) return s;
    port = child.port;
    mChildren.push_back(std::move(child));
    return 0;
}

void LoopbackServers::StopAll()
{
    std::lock_guard lock(mMutex);
    for (Child& c : mChildren)
        Stop(c);
    mChildren.clear();
}

size_t LoopbackServers::Running()
{
    std::lock_guard lock(mMutex);
    return mChildren.size();
}

} // namespace lyrica
