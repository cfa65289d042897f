// The loopback server program, started on demand for the hosts a fixture serves over loopback: one
// process per fixture, fed the fixture on its standard input, which stays open; the process ends when
// that pipe closes, so it never outlives this process.
#pragma once

#include "Model.h"

#include <lyr10/lyr10.h>

#include <memory>
#include <mutex>

namespace lyrica {

class LoopbackServers
{
public:
    static LoopbackServers& Instance();

    // The port of the server program for the fixture, started when needed (bounded by cap seconds).
    LyricaStatus PortFor(const std::shared_ptr<const Fixture>& fixture, double cap, int& port);
    void StopAll();
    size_t Running();

private:
    struct Child
    {
        std::shared_ptr<const Fixture> fixture;
        int pid = -1;
        int input = -1;
        int port = 0;
    };

    LyricaStatus Start(const std::shared_ptr<const Fixture>& fixture, double cap, Child& child);
    // Closes the program's pipe and leaves it to end on its own; it is reaped on a thread of its own.
    static void Stop(Child& child);
    static void Reap(int pid);

    std::mutex mMutex;
    std::vector<Child> mChildren;
};

} // namespace lyrica
