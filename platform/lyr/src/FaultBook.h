// The fault rules in force, from the fixture and from tests, and their matching against calls.
#pragma once

#include "Protocol.h"

#include <lyr10/LyricaSimulation.h>

#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace lyrica {

class FaultBook
{
public:
    static FaultBook& Instance();

    // A call a rule can name: INIT_connect and every call that goes to the server (the ones that
    // take a ticket), and whether the call has a key a rule can match. docs/lyr.md lists them.
    struct ServerCall
    {
        const char* name;
        bool keyed;
    };
    static std::span<const ServerCall> ServerCalls();
    // The call of that name, or null.
    static const ServerCall* FindCall(const std::string& name);

    void Add(const sim::FaultRule& rule);
    // Replaces the rules that came from a fixture; rules added by tests stay.
    void SetFixtureRules(const std::vector<sim::FaultRule>& rules);
    void Clear();

    // Counts the call against every rule that fits it and folds the rules that apply into one directive.
    // A rule's host names its server: the call fits when any of serverHosts, the hosts of the server
    // the call reaches, is that host.
    Directive Match(const std::vector<std::string>& serverHosts, const std::string& call,
                    const std::string& key);

private:
    struct Entry
    {
        sim::FaultRule rule;
        bool fromFixture = false;
        int seen = 0;
    };

    std::mutex mMutex;
    std::vector<Entry> mEntries;
};

} // namespace lyrica
