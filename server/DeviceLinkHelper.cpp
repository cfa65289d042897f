/*
 * Scans the colour keywords for the source and target keywords and maps the matching option's
 * value to a profile id through ColrSession. The device link is asked for only when both ids are
 * non-empty.
 */
#include "DeviceLinkHelper.h"

#include "ColrSession.h"
#include "KeywordContainer.h"

#include <cstring>

namespace {

bool Same(const char* a, const char* b)
{
    // A null on either side never matches.
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

bool DeviceLinkHelper::FindDeviceLink(const char* sourceKeyword, const char* sourceOption,
                                      const char* targetKeyword, const char* targetOption, std::string& link,
                                      CFStringRef* localized)
{
    if (localized) *localized = nullptr;
    if (!mTinctor || !mColr) return false;
    std::string sourceID, targetID;
    for (auto entry = mTinctor->KeywordObjectBegin(); entry != mTinctor->KeywordObjectEnd(); ++entry) {
        const KeywordContainer& container = *entry->second;
        const bool source = Same(container.GetKeyword(), sourceKeyword);
        // A keyword equal to both the source and the target is treated as the source only.
        if (!source && !Same(container.GetKeyword(), targetKeyword)) continue;
        for (auto setting = container.FirstSetting(); setting != container.EndSetting(); ++setting) {
            const MenuItemsTriplet& option = **setting;
            if (Same(option.GetName(), source ? sourceOption : targetOption) && option.GetValue())
                mColr->DescriptionToProfileID(option.GetValue(), source ? sourceID : targetID);
        }
    }
    return !sourceID.empty() && !targetID.empty() &&
           mColr->GetDeviceLinkNameByProfileID(sourceID.c_str(), targetID.c_str(), link, localized);
}
