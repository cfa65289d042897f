// Control of the simulated servers: fixture, fault rules, journal and counters.
#include "Blocks.h"
#include "FaultBook.h"
#include "Journal.h"
#include "LoopbackServers.h"
#include "Runtime.h"

#include <lyr10/LyricaSimulation.h>

#include <fstream>
#include <sstream>

namespace lyrica::sim {

// Reads the file as raw bytes and hands them to LoadFixtureData. When the path can't be opened,
// the runtime is never called, so its fixture stays as it was.
bool LoadFixture(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": can't be read";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return LoadFixtureData(std::move(bytes).str(), error);
}

bool LoadFixtureData(std::string xml, std::string* error)
{
    std::string message;
    // On failure, error receives the runtime's message only when the caller passed a non-null
    // pointer.
    bool ok = Runtime::Instance().Load(std::move(xml), message);
    if (!ok && error) *error = message;
    return ok;
}

void Reset()
{
    Runtime::Instance().Reset();
}

// A name that NumericHost accepts is written to address at once. Otherwise the current fixture's
// server of that name is found, and its first host that NumericHost accepts is used. Returns false
// when there is no fixture, no such server, or no such host.
bool ResolveFixtureHost(const char* name, in_addr* address)
{
    if (!name || !address) return false;
    if (NumericHost(name, *address)) return true;
    // Holding the shared_ptr keeps this fixture alive while server, found through it, is read.
    std::shared_ptr<const Fixture> fixture = Runtime::Instance().CurrentFixture();
    const ServerModel* server = fixture ? fixture->Find(name) : nullptr;
    if (!server) return false;
    for (const std::string& host : server->hosts)
        if (NumericHost(host, *address)) return true;
    return false;
}

void AddFaultRule(const FaultRule& rule)
{
    FaultBook::Instance().Add(rule);
}

void ClearFaultRules()
{
    FaultBook::Instance().Clear();
}

std::vector<JournalEntry> Journal()
{
    return JournalCopy();
}

void ClearJournal()
{
    JournalClear();
}

// Each counter from here on forwards to its owner at the moment of the call; nothing is cached in
// this file.
size_t OpenConnections()
{
    return Runtime::Instance().OpenConnections();
}

size_t OutstandingBlocks()
{
    return BlockOwner::Outstanding();
}

size_t WaitingCalls()
{
    return lyrica::WaitingCalls();
}

size_t HeldBackCalls()
{
    return lyrica::HeldBackCalls();
}

size_t LoopbackServersRunning()
{
    return LoopbackServers::Instance().Running();
}

} // namespace lyrica::sim
