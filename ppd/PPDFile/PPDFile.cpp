#include "PPDFile/PPDFile.h"

#include <CoreFoundation/CoreFoundation.h>

#include <cstring>

void URLToFSSpec(CFURLRef url, FSSpec& spec)
{
    static const unsigned char kEmptyName[1] = {0};
    // A path that fits a length-prefixed name makes the FSSpec with one look at the file
    // (every parse starts here); a longer one goes by way of a file reference.
    UInt8 path[4096];
    const size_t length = url && CFURLGetFileSystemRepresentation(url, true, path, sizeof path)
                              ? strlen(reinterpret_cast<const char*>(path))
                              : 0;
    if (length > 0 && length < 256) {
        Str255 name;
        name[0] = UInt8(length);
        memcpy(name + 1, path, length);
        if (FSMakeFSSpec(0, 0, name, &spec) != noErr) FSMakeFSSpec(0, 0, kEmptyName, &spec);
        return;
    }
    FSRef ref;
    if (url && CFURLGetFSRef(url, &ref) &&
        FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) == noErr)
        return;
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
