// Control of the simulated print servers behind lyr10 and lyrqal_color: the fixture that defines them,
// fault rules, the journal of calls, and counters that tests read. Not part of the original frameworks.
#pragma once

#include <lyr10/lyr10.h>

#include <netinet/in.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace lyrica::sim {

// What a fault rule does to the calls it matches.
enum class FaultAction
{
    Status,     // the call answers status (colour calls its low byte)
    Delay,      // the answer comes seconds later
    Hang,       // no answer: the call ends at its time cap
    Drop,       // the server drops the connection instead of answering
    Empty,      // success with nothing in it: counts 0, lists empty, texts NULL
    Oversize,   // an answer beyond the layer's bounds (a text, a list or a count)
    Count,      // the answer's first count (a list's declared length or a number) becomes count
    Refuse,     // connect calls only: the connection is refused
    Silence,    // over loopback the server answers nothing more on the connection
    CloseAfter, // over loopback the server sends bytes bytes of the answer and closes
    Reset,      // over loopback the server resets the connection
};

// A rule matches a call on a server, named by any of its hosts (a numeric address by its value), so it
// fits a connection made by any host of that server; an empty host, call or key matches any.
// occurrence n > 0 matches only the n-th call that fits host, call and key; 0 matches every one.
struct FaultRule
{
    std::string host;
    std::string call; // e.g. "ATTR_getAttributeValues"
    std::string key;  // the call's key argument (docs/lyr.md lists it per call)
    int occurrence = 0;
    FaultAction action = FaultAction::Status;
    LyricaStatus status = 0;
    double seconds = 0;
    long long count = 0;
    long long bytes = 0;
};

// One call into the frameworks as the journal keeps it. Secrets never appear in args.
struct JournalEntry
{
    std::string call;
    std::string args;
    int status = 0; // as the call answered it (colour calls sign-extended from 8 bits)
    std::thread::id thread;
};

// Loads the fixture (an XML property list) from a file or from its bytes. A malformed fixture changes
// nothing and answers false with a message. Loading replaces the servers and the fixture's fault rules
// and stops loopback servers of the old fixture; connections already open keep their server.
bool LoadFixture(const std::string& path, std::string* error = nullptr);
bool LoadFixtureData(std::string xml, std::string* error = nullptr);
// Forgets the fixture, every fault rule and the journal, and stops the loopback servers. Without a
// fixture, the first connect loads the file named by the environment variable PDE_LYR_FIXTURE.
void Reset();

// A host-name resolver (the shape of platform::HostResolver, Platform/HostResolver.h) that answers from
// the fixture in force, so that nothing is looked up off the machine: a numeric address as it is; a
// name the fixture serves with the first address among its server's hosts (a loopback address, as the
// fixture allows no other); anything else, and a name whose server lists no address, does not resolve.
// The frameworks' INIT_connect reaches the same server by the name and by that address.
bool ResolveFixtureHost(const char* name, in_addr* address);

void AddFaultRule(const FaultRule& rule);
void ClearFaultRules();

std::vector<JournalEntry> Journal();
void ClearJournal();

// Counters for tests: open connections, blocks from lyrica_malloc and caller-owned answers not yet
// given back, loopback server processes running, and threads blocked in a call that waits for its
// answer (a synchronous call or NB_block), so that a test can act on a call while it waits; of
// those, the ones whose answer a fault rule holds back (Delay, Hang, Silence), which only the clock
// or an abort ends.
size_t OpenConnections();
size_t OutstandingBlocks();
size_t LoopbackServersRunning();
size_t WaitingCalls();
size_t HeldBackCalls();

} // namespace lyrica::sim
