/*
 * Keeps one process-wide list of fault rules behind a mutex and turns each server call into a
 * Directive. Test rules arrive one at a time through Add, while SetFixtureRules swaps only the
 * fixture's rules and keeps the tests' rules. Match walks every entry in list order and bumps the
 * counter of each rule that fits the call, so the Occurrence numbering depends on every earlier
 * matching call. It then merges the actions of the rules that fire into one Directive. Clear
 * empties both kinds of rule at once.
 */
#include "FaultBook.h"

#include "Model.h"

#include <algorithm>

namespace lyrica {

FaultBook& FaultBook::Instance()
{
    // A function-local static is built on first use, and C++ makes that first construction happen
    // once even when threads race.
    static FaultBook book;
    return book;
}

std::span<const FaultBook::ServerCall> FaultBook::ServerCalls()
{
    // The table is static, so the span that is returned stays valid for the whole run; the second
    // field says whether a rule may give this call a Key.
    static const ServerCall kCalls[] = {
        {"INIT_connect", true},
        {"ATTR_openSession", false}, {"ATTR_getAttributeValues", true}, {"ATTR_getScopes", true},
        {"ATTR_getAttributeKeys", true}, {"ATTR_closeSession", false},
        {"DEV_getNumDevices", false}, {"DEV_getPrettyDeviceNameList", false}, {"DEV_getTrayInfo", true},
        {"DEV_getMessages", true},
        {"FEAT_getFeatureList", false},
        {"LOCL_openSession", true}, {"LOCL_cacheStrings", false}, {"LOCL_getStringWithContext", true},
        {"LOCL_getDefaultLocale", false}, {"LOCL_getDefaultEncoding", false}, {"LOCL_getLocales", false},
        {"LOCL_getEncodings", false}, {"LOCL_closeSession", false},
        {"JOBM_openSession", false}, {"JOBM_getNumJobs", false}, {"JOBM_closeSession", false},
        {"CLDF_openSession", true}, {"CLDF_setNextKey", false}, {"CLDF_setCurrentKey", true},
        {"CLDF_getCurrentKey", false}, {"CLDF_getDefaultValue", false}, {"CLDF_getNextValue", false},
        {"CLDF_closeSession", false},
        {"COLR_openSession", true}, {"COLR_closeSession", false}, {"ICCM_mapDescriptionToProfile", true},
        {"ICCM_doesDeviceLinkProfileExist", true},
    };
    return kCalls;
}

const FaultBook::ServerCall* FaultBook::FindCall(const std::string& name)
{
    // Names must match exactly and with the same case, so "init_connect" finds nothing.
    for (const ServerCall& call : ServerCalls())
        if (name == call.name) return &call;
    return nullptr;
}

void FaultBook::Add(const sim::FaultRule& rule)
{
    std::lock_guard lock(mMutex);
    mEntries.push_back({rule, false, 0});
}

void FaultBook::SetFixtureRules(const std::vector<sim::FaultRule>& rules)
{
    std::lock_guard lock(mMutex);
    // New fixture entries start with seen at 0, so their occurrence counting restarts, while test
    // rules keep their counts and stay ahead of the new fixture rules in match order.
    std::erase_if(mEntries, [](const Entry& e) { return e.fromFixture; });
    for (const sim::FaultRule& rule : rules)
        mEntries.push_back({rule, true, 0});
}

void FaultBook::Clear()
{
    std::lock_guard lock(mMutex);
    mEntries.clear();
}

Directive FaultBook::Match(const std::vector<std::string>& serverHosts, const std::string& call,
                           const std::string& key)
{
    Directive d;
    std::lock_guard lock(mMutex);
    for (Entry& e : mEntries) {
        const sim::FaultRule& r = e.rule;
        // An empty host, call or key in a rule matches anything, so a rule with none of them fits
        // every call.
        if ((!r.host.empty() && !ServesHost(serverHosts, r.host)) || (!r.call.empty() && r.call != call) ||
            (!r.key.empty() && r.key != key))
            continue;
        // The counter goes up on every fitting call, even one that does not fire. With Occurrence
        // 2, the first call counts 1 and is skipped, the second fires, and the third counts 3 and
        // is skipped again.
        ++e.seen;
        if (r.occurrence != 0 && e.seen != r.occurrence) continue;
        switch (r.action) {
        case sim::FaultAction::Status:
            d.hasStatus = true;
            // When several rules set a status, the last one in list order wins; count and
            // closeAfter work the same way.
            d.status = r.status;
            break;
        case sim::FaultAction::Delay:
            // Delays add up, and negative ones count as 0: rules of 1.5 and 2 seconds give 3.5,
            // while 1.5 and -4 give 1.5.
            d.delay += std::max(0.0, r.seconds);
            break;
        case sim::FaultAction::Hang:
            d.hang = true;
            break;
        case sim::FaultAction::Drop:
            d.drop = true;
            break;
        case sim::FaultAction::Empty:
            d.empty = true;
            break;
        case sim::FaultAction::Oversize:
            d.oversize = true;
            break;
        case sim::FaultAction::Count:
            d.hasCount = true;
            d.count = r.count;
            break;
        case sim::FaultAction::Refuse:
            d.refuse = true;
            break;
        case sim::FaultAction::Silence:
            d.silence = true;
            break;
        case sim::FaultAction::CloseAfter:
            d.closeAfter = std::max<long long>(0, r.bytes);
            break;
        case sim::FaultAction::Reset:
            d.reset = true;
            break;
        }
    }
    return d;
}

} // namespace lyrica
