// The PPD file a model reads: a FileMac whose validity flag the model never relies on.
#pragma once

#include "FileMac.h"

typedef const struct __CFURL* CFURLRef;

// The file specification of a file URL; the default directory's when the URL names no file.
void URLToFSSpec(CFURLRef url, FSSpec& spec);

class PPDFile : public FileMac
{
public:
    PPDFile(SInt16 vRefNum, SInt32 dirID, const char* name);
    // No file.
    explicit PPDFile(unsigned char);
    explicit PPDFile(CFURLRef url);
    // The file an FSSpec names, opened by its full path (names longer than a record holds too).
    explicit PPDFile(const FSSpec& spec);
};
