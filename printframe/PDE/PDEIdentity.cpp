// The identity functions, compiled into each panel with its generated PanelIdentity.h.
#include "PDE/PDEIdentity.h"

#include "PanelIdentity.h"

CFStringRef GetBundleID()
{
    return CFSTR(PDE_BUNDLE_ID);
}

CFBundleRef GetBundleRef()
{
    // Looked up on each call and not retained; null when no loaded bundle has the identifier.
    return CFBundleGetBundleWithIdentifier(GetBundleID());
}

void GetCreatorID(unsigned long& creator)
{
    creator = PDE_CREATOR;
}

CFStringRef CreateNIBFileName()
{
    return CFStringCreateCopy(kCFAllocatorDefault, CFSTR(PDE_NIB_NAME));
}

CFStringRef CreatePostscriptDataFileKey()
{
    // The prefix and PDE_BUNDLE_ID join as adjacent string literals at compile time.
    return CFStringCreateCopy(kCFAllocatorDefault, CFSTR("Qal.PSData." PDE_BUNDLE_ID));
}

CFMutableStringRef CreateClientIdentifier(CFStringRef suffix)
{
    CFMutableStringRef identifier = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, GetBundleID());
    // A null suffix leaves the plain identifier; a failed copy is returned as null.
    if (identifier && suffix) CFStringAppend(identifier, suffix);
    return identifier;
}
