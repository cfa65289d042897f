#include "PPDFile/PPDFile.h"

#include <CoreFoundation/CoreFoundation.h>

void URLToFSSpec(CFURLRef url, FSSpec& spec)
{
    FSRef ref;
    if (url && CFURLGetFSRef(url, &ref) &&
        FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) == noErr)
        return;
    static const unsigned char kEmptyName[1] = {0};
    FSMakeFSSpec(0, 0, kEmptyName, &spec);
}

namespace {

FSSpec SpecOf(CFURLRef url)
{
    FSSpec spec;
    URLToFSSpec(url, spec);
    return spec;
}

} // namespace

PPDFile::PPDFile(SInt16 vRefNum, SInt32 dirID, const char* name) : FileMac(vRefNum, dirID, name)
{
    mValid = false;
}

PPDFile::PPDFile(unsigned char) : FileMac()
{
    mValid = false;
}

PPDFile::PPDFile(CFURLRef url) : FileMac(SpecOf(url))
{
    mValid = false;
}

PPDFile::PPDFile(const FSSpec& spec) : FileMac(spec)
{
    mValid = false;
}
