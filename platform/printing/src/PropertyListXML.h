// XML property-list encoding of the tickets' saved forms.
#pragma once

#include "Platform/CFRef.h"

namespace platform::printing {

// A new XML document of the property list; kPMInvalidParameter when something in it has no
// XML property-list form (an object of another type, a string with a control character).
OSStatus PropertyListToXML(CFPropertyListRef plist, CFDataRef* xml);
// The property list of an XML document; empty for null or malformed data.
CFRef<CFTypeRef> PropertyListFromXML(CFDataRef xml);

}  // namespace platform::printing
