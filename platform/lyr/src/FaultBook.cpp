#include "FaultBook.h"

#include "Model.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace lyrica {

FaultBook& FaultBook::Instance()
{
    static FaultBook book;
    return book;
}

bool FaultBook::KnowsCall(const std::string& call)
{
    static const char* const kCalls[] = {
        "INIT_connect",
        "ATTR_openSession", "ATTR_getAttributeValues", "ATTR_getScopes", "ATTR_getAttributeKeys", "ATTR_closeSession",
        "DEV_getNumDevices", "DEV_getPrettyDeviceNameList", "DEV_getTrayInfo", "DEV_getMessages",
        "FEAT_getFeatureList",
        "LOCL_openSession", "LOCL_cacheStrings", "LOCL_getStringWithContext", "LOCL_getDefaultLocale",
        "LOCL_getDefaultEncoding", "LOCL_getLocales", "LOCL_getEncodings", "LOCL_closeSession",
        "JOBM_openSession", "JOBM_getNumJobs", "JOBM_closeSession",
        "CLDF_openSession", "CLDF_setNextKey", "CLDF_setCurrentKey", "CLDF_getCurrentKey", "CLDF_getDefaultValue",
        "CLDF_getNextValue", "CLDF_closeSession",
        "COLR_openSession", "COLR_closeSession", "ICCM_mapDescriptionToProfile", "ICCM_doesDeviceLinkProfileExist",
    };
    return std::find(std::begin(kCalls), std::end(kCalls), call) != std::end(kCalls);
}

void FaultBook::Add(const sim::FaultRule& rule)
{
    std::lock_guard lock(mMutex);
    mEntries.push_back({rule, false, 0});
}

void FaultBook::SetFixtureRules(const std::vector<sim::FaultRule>& rules)
{
    std::lock_guard lock(mMutex);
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
    // A call missing from the list could never be named by a fixture's rule.
    assert(KnowsCall(call));
    Directive d;
    std::lock_guard lock(mMutex);
    for (Entry& e : mEntries) {
        const sim::FaultRule& r = e.rule;
        if ((!r.host.empty() && !ServesHost(serverHosts, r.host)) || (!r.call.empty() && r.call != call) ||
            (!r.key.empty() && r.key != key))
            continue;
        ++e.seen;
        if (r.occurrence != 0 && e.seen != r.occurrence) continue;
        switch (r.action) {
        case sim::FaultAction::Status:
            d.hasStatus = true;
            d.status = r.status;
            break;
        case sim::FaultAction::Delay:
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
