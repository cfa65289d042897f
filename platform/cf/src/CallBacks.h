// The CF-type callbacks that kCFTypeArrayCallBacks and the dictionary callbacks share.
#pragma once

#include <CoreFoundation/CFBase.h>

namespace platform::cf {

const void* RetainType(CFAllocatorRef allocator, const void* value);
void ReleaseType(CFAllocatorRef allocator, const void* value);
CFStringRef DescribeType(const void* value);
Boolean EqualTypes(const void* a, const void* b);
CFHashCode HashType(const void* value);

}  // namespace platform::cf
