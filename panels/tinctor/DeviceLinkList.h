// DeviceLinkItem and DeviceLinkList: the device-link profiles of the print server that join an
// RGB source or a CMYK simulation option to an output-profile option, which the Expert Color
// window shows in place of the separate stages.
#pragma once

#include "PtrLinkList.h"

#include <CoreFoundation/CoreFoundation.h>

enum DeviceLinkType : short
{
    kRGBDeviceLink = 1,  // RGB source to output profile
    kCMYKDeviceLink = 2, // CMYK simulation to output profile
};

class DeviceLinkItem : public LinkElement_Dual
{
public:
    // Positions are 1-based option numbers of the source (or simulation) and output features;
    // the item keeps its own reference to the name.
    DeviceLinkItem(DeviceLinkType type, unsigned long source, unsigned long output, CFStringRef name);
    ~DeviceLinkItem() override;

    DeviceLinkType type() const { return mType; }
    unsigned long source() const { return mSource; }
    unsigned long output() const { return mOutput; }
    CFStringRef name() const { return mName; }

private:
    DeviceLinkType mType;
    unsigned long mSource;
    unsigned long mOutput;
    CFStringRef mName;
};

class DeviceLinkList : public PtrLinkList
{
public:
    // The name of the first link of that type between the two positions (borrowed); null when
    // there is none.
    CFStringRef Find(unsigned long source, unsigned long output, DeviceLinkType type) const;

    DeviceLinkItem* FirstLink() const { return static_cast<DeviceLinkItem*>(First()); }
    static DeviceLinkItem* NextLink(const DeviceLinkItem* link)
    {
        return link ? static_cast<DeviceLinkItem*>(link->Next()) : nullptr;
    }
};
