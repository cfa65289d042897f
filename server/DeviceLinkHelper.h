// DeviceLinkHelper: finds the device-link profile that joins a source colour setting to a target
// one, from the options of the colour keywords (TinctorSession) and the profile queries (ColrSession).
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>

class ColrSession;
class TinctorSession;

class DeviceLinkHelper
{
public:
    // Neither session is owned; the colour-profile session must be open for the queries.
    DeviceLinkHelper(TinctorSession* tinctor, ColrSession* colr) : mColr(colr), mTinctor(tinctor) {}
    virtual ~DeviceLinkHelper() = default;

    // The profiles of the source keyword's option and of the target keyword's option (each option's
    // value is a profile description); when both map to ids, the device link between them (its name
    // whole, translation as ColrSession gives it). False without a link, or when an option is
    // missing, without a query.
    bool FindDeviceLink(const char* sourceKeyword, const char* sourceOption, const char* targetKeyword,
                        const char* targetOption, std::string& link, CFStringRef* localized);

private:
    ColrSession* mColr;
    TinctorSession* mTinctor;
};
