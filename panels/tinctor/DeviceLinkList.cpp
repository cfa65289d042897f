/*
 * Device-link items and lookup. Each item holds its own reference to its name, taken at
 * construction and released in the destructor. Find walks the list in order and answers the first
 * item whose type and both positions match.
 */
#include "DeviceLinkList.h"

DeviceLinkItem::DeviceLinkItem(DeviceLinkType type, unsigned long source, unsigned long output, CFStringRef name)
    : mType(type), mSource(source), mOutput(output), mName(name ? static_cast<CFStringRef>(CFRetain(name)) : nullptr)
{
}

DeviceLinkItem::~DeviceLinkItem()
{
    if (mName) CFRelease(mName);
}

CFStringRef DeviceLinkList::Find(unsigned long source, unsigned long output, DeviceLinkType type) const
{
    for (DeviceLinkItem* link = FirstLink(); link; link = NextLink(link))
        if (link->type() == type && link->source() == source && link->output() == output) return link->name();
    return nullptr;
}
