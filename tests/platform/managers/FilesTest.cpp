// File specifications, data forks and file references.
#include <CoreFoundation/CFURL.h>
#include <CoreServices/Files.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a length-prefixed string: the first byte holds the size and the text follows, so "short"
// becomes the byte 5 followed by "short". Only the low byte of the size is kept.
std::string Pascal(const std::string& text)
{
    return std::string(1, char(text.size())) + text;
}

// The pointer aliases the string's own buffer. It stays valid only while that string lives, so
// P(Pascal(...)) may be used only inside the call it is passed to.
ConstStr255Param P(const std::string& pascal)
{
    return reinterpret_cast<ConstStr255Param>(pascal.data());
}

// Reads spec.name as a length byte followed by that many bytes. This is how the 63-byte cut is
// checked below.
std::string Name(const FSSpec& spec)
{
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

class FilesTest : public ::testing::Test
{
protected:
    testsupport::TempDir dir;
};

TEST_F(FilesTest, SpecificationsKeepTheFullPathAndCutTheNameAt63Bytes)
{
    const std::string longName(100, 'n');
    FSSpec spec;
    // The file does not exist, so the call reports fnfErr. It still fills in the spec: the full
    // path in path, and the name cut to its first 63 bytes.
    EXPECT_EQ(fnfErr, FSMakeFSSpec(0, 0, P(Pascal(dir.file(longName))), &spec));
    EXPECT_EQ(dir.file(longName), spec.path);
    EXPECT_EQ(std::string(63, 'n'), Name(spec));
    EXPECT_EQ(kFSVolumeRefNum, spec.vRefNum);

    // The parent's id leads back to the same folder, with a short and with a long name.
    FSSpec again;
    // The file must exist for the lookup by parent id to return noErr rather than fnfErr.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("short"), "x"));
    EXPECT_EQ(noErr, FSMakeFSSpec(spec.vRefNum, spec.parID, P(Pascal("short")), &again));
    EXPECT_EQ(dir.file("short"), again.path);
    // Even through the parent id, a name longer than 63 bytes keeps its full form in the path.
    // Only the name field is cut.
    EXPECT_EQ(fnfErr, FSMakeFSSpec(spec.vRefNum, spec.parID, P(Pascal(longName)), &again));
    EXPECT_EQ(dir.file(longName), again.path);

    FSSpecRecord record;
    FSSpecToRecord(&spec, &record);
    const SInt32 parID = record.parID;  // a packed field: copied, not bound
    EXPECT_EQ(spec.parID, parID);
    // The record carries the same 63-byte cut as the spec.
    EXPECT_EQ(63, record.name[0]);

    // A missing intermediate folder and an unknown parent id both give dirNFErr rather than
    // fnfErr.
    EXPECT_EQ(dirNFErr, FSMakeFSSpec(0, 0, P(Pascal(dir.file("none/file"))), &spec));
    EXPECT_EQ(dirNFErr, FSMakeFSSpec(0, 999999, P(Pascal("file")), &spec));
}

TEST_F(FilesTest, RelativeNamesAreTakenFromTheCurrentFolder)
{
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    FSSpec spec;
    const OSErr err = FSMakeFSSpec(0, 0, P(Pascal("here.txt")), &spec);
    // The old folder is restored before the result is checked, so a failed expectation does not
    // leave later tests running inside the temporary folder.
    ASSERT_EQ(0, chdir(cwd));
    EXPECT_EQ(fnfErr, err);
    char real[4096];
    // The folder's path is resolved through any symbolic links, because the spec is expected to
    // hold the real path of the current folder.
    ASSERT_NE(nullptr, realpath(dir.path().c_str(), real));
    EXPECT_EQ(std::string(real) + "/here.txt", spec.path);
}

TEST_F(FilesTest, DataForksReadWriteAndReportTheEndOfTheFile)
{
    FSSpec spec;
    ASSERT_EQ(fnfErr, FSMakeFSSpec(0, 0, P(Pascal(dir.file("data"))), &spec));
    SInt16 refNum = 0;
    // Opening before the file is created fails with fnfErr. A second create of the same spec
    // reports dupFNErr.
    EXPECT_EQ(fnfErr, FSpOpenDF(&spec, fsRdPerm, &refNum));
    ASSERT_EQ(noErr, FSpCreate(&spec, 'TEXT', 'ttxt', 0));
    EXPECT_EQ(dupFNErr, FSpCreate(&spec, 'TEXT', 'ttxt', 0));
    FInfo info;
    EXPECT_EQ(noErr, FSpGetFInfo(&spec, &info));

    ASSERT_EQ(noErr, FSpOpenDF(&spec, fsRdWrPerm, &refNum));
    SInt32 count = 10;
    EXPECT_EQ(noErr, FSWrite(refNum, &count, "0123456789"));
    EXPECT_EQ(10, count);
    EXPECT_EQ(noErr, FSClose(refNum));
    // Once a reference number is closed it is no longer valid, so closing it again gives rfNumErr.
    EXPECT_EQ(rfNumErr, FSClose(refNum));

    ASSERT_EQ(noErr, FSpOpenDF(&spec, fsRdPerm, &refNum));
    char buffer[8];
    count = 6;
    EXPECT_EQ(noErr, FSRead(refNum, &count, buffer));
    EXPECT_EQ("012345", std::string(buffer, 6));
    count = 8;
    // Reading continues from offset 6. Asking for 8 bytes with 4 left gives eofErr, and count is
    // set to the 4 bytes actually read.
    EXPECT_EQ(eofErr, FSRead(refNum, &count, buffer));
    EXPECT_EQ(4, count);
    EXPECT_EQ("6789", std::string(buffer, 4));
    count = 1;
    // The fork is open with fsRdPerm, so writing is refused with wrPermErr.
    EXPECT_EQ(wrPermErr, FSWrite(refNum, &count, "x"));
    EXPECT_EQ(noErr, FSClose(refNum));

    FSRef ref;
    FSCatalogInfo catalog;
    FSSpec fromRef;
    HFSUniStr255 name;
    ASSERT_EQ(noErr, FSpMakeFSRef(&spec, &ref));
    ASSERT_EQ(noErr, FSGetCatalogInfo(&ref, kFSCatInfoDataSizes, &catalog, &name, &fromRef, nullptr));
    EXPECT_EQ(10u, catalog.dataLogicalSize);
    EXPECT_STREQ(spec.path, fromRef.path);
    // The name comes back as UTF-16. "data" has 4 units, and its first unit is 'd'.
    EXPECT_EQ(4, name.length);
    EXPECT_EQ(UniChar('d'), name.unicode[0]);
}

TEST_F(FilesTest, DirectoriesAreNoFilesToOpen)
{
    FSSpec spec;
    // A folder yields a valid spec with noErr, but opening its data fork or asking for its finder
    // info treats it as not found.
    ASSERT_EQ(noErr, FSMakeFSSpec(0, 0, P(Pascal(dir.path())), &spec));
    SInt16 refNum;
    EXPECT_EQ(fnfErr, FSpOpenDF(&spec, fsRdPerm, &refNum));
    FInfo info;
    EXPECT_EQ(fnfErr, FSpGetFInfo(&spec, &info));
}

TEST_F(FilesTest, URLsGiveReferencesOnlyForExistingFiles)
{
    ASSERT_TRUE(testsupport::WriteFile(dir.file("a file.ppd"), "*PPD-Adobe"));
    auto urlOf = [](const std::string& path) {
        return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                       CFIndex(path.size()), false);
    };
    CFURLRef present = urlOf(dir.file("a file.ppd"));
    CFURLRef missing = urlOf(dir.file("missing.ppd"));
    FSRef ref;
    EXPECT_TRUE(CFURLGetFSRef(present, &ref));
    EXPECT_EQ(dir.file("a file.ppd"), ref.path);
    UInt8 path[16];
    // The 16-byte buffer is too small for the full path, so the call fails with paramErr.
    EXPECT_EQ(paramErr, FSRefMakePath(&ref, path, sizeof path));
    // A URL of a file that does not exist gives no reference, and neither does a null URL.
    EXPECT_FALSE(CFURLGetFSRef(missing, &ref));
    EXPECT_FALSE(CFURLGetFSRef(nullptr, &ref));
    CFRelease(present);
    CFRelease(missing);
}

}  // namespace
