// PrinterListFile: the bundle's PrinterList.plist, the PPD file names that a panel accepts.
#pragma once

#include "PDE/PropertyListFile.h"

class PrinterListFile : public PropertyListFile
{
public:
    // "PrinterList.plist" in the bundle's Contents folder; valid only when it was read as a
    // dictionary holding "PCFILENAME".
    PrinterListFile(CFURLRef contentsURL, CFPropertyListMutabilityOptions options);

    // The value under "PCFILENAME" (borrowed from the property list), null when invalid.
    CFArrayRef GetFileNames() const { return mFileNames; }

private:
    CFArrayRef mFileNames;
};
