// FileMac: a file object over the File Manager and Resource Manager: a file specification with
// its data fork and its resource file.
#pragma once

#include <CoreServices/Files.h>
#include <CoreServices/Resources.h>

class FileMac
{
public:
    // Empty and invalid.
    FileMac();
    // The file named name (a C string, at most 255 bytes) in the directory; a null or empty
    // name gives an empty, invalid object.
    FileMac(SInt16 vRefNum, SInt32 dirID, const char* name);
    explicit FileMac(const FSSpec& spec);
    // Closes the data fork when open.
    virtual ~FileMac();
    FileMac(const FileMac&) = delete;
    FileMac& operator=(const FileMac&) = delete;

    bool valid() const { return mValid; }
    OSErr getError() const { return mLastError; }

    virtual void getFileInfo(FSSpec* spec);
    // The name as a C string (at most 63 bytes and a terminator).
    virtual void getFileInfo(SInt16* vRefNum, SInt32* dirID, char* name);
    virtual const FSSpec* getFileInfo();
    virtual void getFileName(char* name);
    virtual bool exists();

    // permission: fsRdPerm, fsWrPerm, fsRdWrPerm.
    virtual OSErr openDataFork(char permission);
    // -38 when not open.
    virtual OSErr closeDataFork();
    virtual OSErr createDataFork(OSType creator, OSType type);
    // The reference number when open, else -1.
    virtual SInt16 getDataForkRefNum();
    virtual bool dataForkOpen();
    // -38 when not open.
    virtual OSErr dataForkWrite(const char* bytes, unsigned long count);
    // count in: bytes wanted; out: bytes read. -39 at the end of the file with a partial read.
    virtual OSErr dataForkRead(char* bytes, unsigned long* count);
    // The data fork's logical length; 0 when it can't be had (lastError holds why).
    SInt64 dataForkSize();

    OSErr OpenResourceFork(char permission);
    bool ResourceForkOpen() const { return mResourceForkOpen; }
    // Closes once; always 0.
    OSErr CloseResourceFork();
    SInt16 GetResourceForkRefNum() const { return mResourceForkOpen ? mResourceRefNum : -1; }
    // Makes the resource file current, remembering the one that was; false without one.
    bool Use();
    // Makes the remembered resource file current again; false when none was remembered.
    bool Restore();

protected:
    OSErr mLastError;
    bool mValid;
    FSSpec mSpec;
    bool mResourceForkOpen;
    SInt16 mResourceRefNum;
    SInt16 mSavedResFile;
    bool mDataForkOpen;
    SInt16 mDataForkRefNum;
};
