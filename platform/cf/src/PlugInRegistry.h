// The link between bundles and the plug-in registry: a new bundle registers the factories and
// types of its Info.plist.
#pragma once

#include <CoreFoundation/CFBundle.h>

namespace platform::cf {

void RegisterPlugInFactories(CFBundleRef bundle);

}  // namespace platform::cf
