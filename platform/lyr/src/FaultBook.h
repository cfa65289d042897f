// The fault rules in force, from the fixture and from tests, and their matching against calls.
#pragma once

#include "Protocol.h"

#include <lyr10/LyricaSimulation.h>

#include <mutex>
#include <string>
#include <vector>

namespace lyrica {

class FaultBook
{
public:
    static FaultBook& Instance();

    void Add(const sim::FaultRule& rule);
    // Replaces the rules that came from a fixture; rules added by tests stay.
    void SetFixtureRules(const std::vector<sim::FaultRule>& rules);
    void Clear();

    // Counts the call against every rule that fits it and folds the rules that apply into one directive.
    Directive Match(const std::string& host, const std::string& call, const std::string& key);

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
