/*
 * Loads PrinterList.plist from the bundle's Contents folder through PropertyListFile. It keeps a
 * borrowed pointer to the PCFILENAME array and sets validity by whether that array was found.
 */
#include "PDE/PrinterListFile.h"

PrinterListFile::PrinterListFile(CFURLRef contentsURL, CFPropertyListMutabilityOptions options)
    : PropertyListFile(contentsURL, CFSTR("PrinterList.plist"), false, options), mFileNames(nullptr)
{
    if (mValid && mPropertyList && CFGetTypeID(mPropertyList) == CFDictionaryGetTypeID()) {
        CFTypeRef names = CFDictionaryGetValue(CFDictionaryRef(mPropertyList), CFSTR("PCFILENAME"));
        if (names && CFGetTypeID(names) == CFArrayGetTypeID())
            mFileNames = CFArrayRef(names);
    }
    mValid = mFileNames != nullptr;
}
