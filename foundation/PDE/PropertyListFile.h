// PropertyListFile: an XML property list loaded from a file URL and saved back to it.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

class PropertyListFile
{
public:
    PropertyListFile(CFURLRef url, bool create, CFPropertyListMutabilityOptions options);
    // The file name in the directory; invalid when that URL can't be made.
    PropertyListFile(CFURLRef directory, CFStringRef name, bool create, CFPropertyListMutabilityOptions options);
    // The path below the HOME directory (an unset HOME counts as empty), read as UTF-8.
    PropertyListFile(const char* path, bool create, CFPropertyListMutabilityOptions options);
    virtual ~PropertyListFile();
    PropertyListFile(const PropertyListFile&) = delete;
    PropertyListFile& operator=(const PropertyListFile&) = delete;

    // Reads the file's bytes and parses them; answers whether the bytes were read. A file that
    // is not a property list leaves the property list null.
    bool CreatePropertyListFromFile(CFURLRef url, CFPropertyListMutabilityOptions options);
    // Writes the array as the file's XML property list, through a temporary file renamed into
    // place, so a failed save leaves the old file whole. With the create flag, missing parent
    // folders are made.
    bool Save(CFArrayRef array);
    // Writes the bytes (a property list made elsewhere) as the file, the way Save does.
    bool SaveData(CFDataRef data);

    // The URL could be made (a missing file still counts as valid).
    bool Valid() const { return mValid; }
    // Borrowed; null when the file is missing or not a property list.
    CFPropertyListRef GetPropertyList() const { return mPropertyList; }
    CFURLRef GetURL() const { return mURL; }
    SInt32 GetError() const { return mError; }

protected:
    // For a subclass that parses the bytes its own way: the URL as the first constructor makes
    // it, and the file's bytes read (ReadData), not parsed.
    PropertyListFile(CFURLRef url, bool create);
    void Load(CFPropertyListMutabilityOptions options);
    // Reads the file's bytes into mData (its error into mError), dropping what was read before;
    // answers whether they were read.
    bool ReadData(CFURLRef url);

    CFURLRef mURL;
    CFDataRef mData;
    CFPropertyListRef mPropertyList;
    bool mCreate;
    bool mValid;
    SInt32 mError;
};
