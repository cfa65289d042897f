// ResourceFileScope: makes a panel's resource map the current resource file while a PDE entry
// runs, and makes the file that was current before current again on every way out.
#pragma once

#include <CoreServices/Resources.h>

class ResourceFileScope
{
public:
    // Keeps the current resource file; with a map (not -1) makes that one current.
    explicit ResourceFileScope(ResFileRefNum use = -1) : mSaved(CurResFile())
    {
        if (use != -1) UseResFile(use);
    }
    ~ResourceFileScope() { UseResFile(mSaved); }
    ResourceFileScope(const ResourceFileScope&) = delete;
    ResourceFileScope& operator=(const ResourceFileScope&) = delete;

private:
    ResFileRefNum mSaved;
};
