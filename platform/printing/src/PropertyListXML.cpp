/*
 * Converts property lists to and from XML-format data for the tickets' saved forms. Data in any
 * other property-list format is refused.
 */
#include "PropertyListXML.h"

#include "PrintCore/PMErrors.h"

namespace platform::printing {

OSStatus PropertyListToXML(CFPropertyListRef plist, CFDataRef* xml)
{
    *xml = CFPropertyListCreateData(kCFAllocatorDefault, plist, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
    return *xml ? OSStatus(noErr) : OSStatus(kPMInvalidParameter);
}

CFRef<CFTypeRef> PropertyListFromXML(CFDataRef xml)
{
    if (!xml) return {};
    CFPropertyListFormat format = 0;
    CFRef<CFTypeRef> plist(CFPropertyListCreateWithData(kCFAllocatorDefault, xml, kCFPropertyListImmutable, &format,
                                                        nullptr));
    // A parse failure leaves format at 0, so it is refused here too.
    if (format != kCFPropertyListXMLFormat_v1_0) return {};
    return plist;
}

}  // namespace platform::printing
