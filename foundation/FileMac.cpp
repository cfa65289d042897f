/*
 * Wraps one FSSpec. Its data fork is opened, read and written through a reference number, and its
 * resource fork is opened, made current with Use and swapped back with Restore. File Manager
 * results are stored in mLastError, which getError reports. The destructor closes whichever forks
 * are still open.
 */
#include "FileMac.h"

#include "CString.h"

#include <CoreServices/TextCommon.h>

#include <climits>

FileMac::FileMac()
    : mLastError(noErr), mValid(false), mSpec{}, mResourceForkOpen(false), mResourceRefNum(-1), mSavedResFile(-1),
      mDataForkOpen(false), mDataForkRefNum(-1)
{}

FileMac::FileMac(SInt16 vRefNum, SInt32 dirID, const char* name) : FileMac()
{
    if (!name || !*name)
        return;
    Str255 pascalName;
    // A Str255 holds a length byte and up to 255 bytes, and ctoPStr never writes more.
    ctoPStr(name, pascalName);
    // A file that does not exist yet is still a valid specification (it may be created).
    const OSErr err = FSMakeFSSpec(vRefNum, dirID, pascalName, &mSpec);
    mValid = err == noErr || err == fnfErr;
    if (!mValid) {
        mSpec = FSSpec{};
        mLastError = err;
    }
}

FileMac::FileMac(const FSSpec& spec) : FileMac()
{
    mSpec = spec;
    mValid = true;
}

FileMac::~FileMac()
{
    // The open check keeps closeDataFork from overwriting mLastError when nothing is open.
    // CloseResourceFork does its own check.
    if (mDataForkOpen)
        closeDataFork();
    CloseResourceFork();
}

void FileMac::getFileInfo(FSSpec* spec)
{
    *spec = mSpec;
}

void FileMac::getFileInfo(SInt16* vRefNum, SInt32* dirID, char* name)
{
    *vRefNum = mSpec.vRefNum;
    *dirID = mSpec.parID;
    getFileName(name);
}

const FSSpec* FileMac::getFileInfo()
{
    return &mSpec;
}

void FileMac::getFileName(char* name)
{
    ptoCStr(mSpec.name, name);
}

bool FileMac::exists()
{
    FInfo info;
    return mValid && FSpGetFInfo(&mSpec, &info) == noErr;
}

OSErr FileMac::openDataFork(char permission)
{
    // Reopening first closes the earlier reference number so it is not left open.
    if (mDataForkOpen)
        closeDataFork();
    mLastError = FSpOpenDF(&mSpec, SInt8(permission), &mDataForkRefNum);
    mDataForkOpen = mLastError == noErr;
    return mLastError;
}

OSErr FileMac::closeDataFork()
{
    // The error is both stored in mLastError and returned.
    if (!mDataForkOpen)
        return mLastError = fnOpnErr;
    mLastError = FSClose(mDataForkRefNum);
    mDataForkOpen = false;
    mDataForkRefNum = 0;
    return mLastError;
}

OSErr FileMac::createDataFork(OSType creator, OSType type)
{
    return mLastError = FSpCreate(&mSpec, creator, type, smSystemScript);
}

SInt16 FileMac::getDataForkRefNum()
{
    return mDataForkOpen ? mDataForkRefNum : -1;
}

bool FileMac::dataForkOpen()
{
    return mDataForkOpen;
}

OSErr FileMac::dataForkWrite(const char* bytes, unsigned long count)
{
    if (!mDataForkOpen)
        return mLastError = fnOpnErr;
    // FSWrite takes a signed 32-bit count, so larger requests are refused rather than truncated.
    if (count > INT32_MAX)
        return mLastError = paramErr;
    SInt32 written = SInt32(count);
    return mLastError = FSWrite(mDataForkRefNum, &written, bytes);
}

OSErr FileMac::dataForkRead(char* bytes, unsigned long* count)
{
    if (!mDataForkOpen)
        return mLastError = fnOpnErr;
    if (*count > INT32_MAX)
        return mLastError = paramErr;
    SInt32 read = SInt32(*count);
    mLastError = FSRead(mDataForkRefNum, &read, bytes);
    *count = (unsigned long)read;
    return mLastError;
}

SInt64 FileMac::dataForkSize()
{
    FSRef ref;
    FSCatalogInfo info{};
    // The FSSpec is turned into an FSRef because the catalog size query needs one. The first error
    // stops the chain.
    OSErr err = FSpMakeFSRef(&mSpec, &ref);
    if (err == noErr)
        err = FSGetCatalogInfo(&ref, kFSCatInfoDataSizes, &info, nullptr, nullptr, nullptr);
    if (err != noErr) {
        mLastError = err;
        return 0;
    }
    return SInt64(info.dataLogicalSize);
}

OSErr FileMac::OpenResourceFork(char permission)
{
    CloseResourceFork();
    // FSpOpenResFile answers -1 on failure, and ResError gives the reason.
    const ResFileRefNum refNum = FSpOpenResFile(&mSpec, SInt8(permission));
    if (refNum == -1)
        return mLastError = ResError();
    mResourceForkOpen = true;
    mResourceRefNum = refNum;
    return mLastError = noErr;
}

OSErr FileMac::CloseResourceFork()
{
    if (mResourceForkOpen) {
        CloseResFile(mResourceRefNum);
        mResourceRefNum = -1;
        mResourceForkOpen = false;
    }
    return noErr;
}

bool FileMac::Use()
{
    if (!mResourceForkOpen)
        return false;
    // Saves the current resource file before switching so that Restore can return to it. A second
    // Use without a Restore overwrites the saved one.
    mSavedResFile = CurResFile();
    UseResFile(mResourceRefNum);
    return true;
}

bool FileMac::Restore()
{
    // -1 marks that nothing is saved, so each Use allows one Restore.
    if (mSavedResFile == -1)
        return false;
    UseResFile(mSavedResFile);
    mSavedResFile = -1;
    return true;
}
