// File Manager stand-in: file specifications and references that keep the file's full path,
// and data forks opened, read, written and closed through reference numbers.
//
// A specification's volume is always -1 (the one file system) and its parent directory id is
// this process's number for the parent folder (2 is "/"; volume 0 with directory 0 is the
// current folder). Names are at most 63 bytes in the record; the full path is kept beside it,
// and it is what the calls open. FSSpecRecord is the 70-byte form for saved data.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <MacTypes.h>

typedef const struct __CFURL* CFURLRef;

enum : OSErr {
    ioErr = -36,
    bdNamErr = -37,
    fnOpnErr = -38,     // the fork is not open
    eofErr = -39,       // end of file (a read that stopped there)
    tmfoErr = -42,      // too many files open
    fnfErr = -43,       // file not found
    dupFNErr = -48,     // the file exists already
    rfNumErr = -51,     // unknown reference number
    permErr = -54,
    wrPermErr = -61,    // the fork is not open for writing
    dirNFErr = -120,    // directory not found
};

enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
enum : SInt16 { kFSVolumeRefNum = -1 };
enum : SInt32 { fsRtDirID = 2 };

struct FSSpec
{
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;
    char path[4096];  // the full path, NUL-terminated
};
typedef FSSpec* FSSpecPtr;

#pragma pack(push, 2)
struct FSSpecRecord
{
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;
};
#pragma pack(pop)
static_assert(sizeof(FSSpecRecord) == 70, "the stored specification is 70 bytes");

struct FSRef
{
    char path[4096];
};

typedef UInt32 FSCatalogInfoBitmap;
enum : FSCatalogInfoBitmap { kFSCatInfoNone = 0, kFSCatInfoDataSizes = 0x00004000 };

// Only the fields this platform fills.
struct FSCatalogInfo
{
    UInt64 dataLogicalSize;
    UInt64 dataPhysicalSize;
};

struct HFSUniStr255
{
    UInt16 length;
    UniChar unicode[255];
};

struct FInfo
{
    OSType fdType;
    OSType fdCreator;
    UInt16 fdFlags;
    Point fdLocation;
    SInt16 fdFldr;
};

extern "C" {

// fileName is a length-prefixed name in the directory, or a path starting with "/". The
// specification is made also when the file does not exist (fnfErr); dirNFErr without it.
// An empty name specifies the directory itself.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec);
// fnfErr for a missing file. Type and creator are not kept by this file system (0).
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info);
// Creates an empty file; dupFNErr when it exists.
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag);
OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum);
OSErr FSClose(SInt16 refNum);
// count in: bytes wanted; out: bytes moved. Reads from and writes at the fork's mark, which
// they advance; a read that reaches the end answers eofErr with the bytes it got.
OSErr FSRead(SInt16 refNum, SInt32* count, void* buffer);
OSErr FSWrite(SInt16 refNum, SInt32* count, const void* buffer);

OSErr FSpMakeFSRef(const FSSpec* spec, FSRef* ref);
// fnfErr for a missing file.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
// Any output may be NULL; kFSCatInfoDataSizes fills the data fork's sizes.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef);

// The file URL's reference; false when the URL names no existing file.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref);

// The 70-byte form of a specification (native byte order; the name cut to 63 bytes).
void FSSpecToRecord(const FSSpec* spec, FSSpecRecord* record);
}
