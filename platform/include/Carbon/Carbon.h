// Umbrella of the platform replacement, as the system's code includes it.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#if __has_include(<CoreServices/CoreServices.h>)
#include <CoreServices/CoreServices.h>
#endif
#if __has_include(<HIToolbox/HIToolbox.h>)
#include <HIToolbox/HIToolbox.h>
#endif
#if __has_include(<PrintCore/PrintCore.h>)
#include <PrintCore/PrintCore.h>
#endif
