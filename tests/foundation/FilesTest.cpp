// FileMac, PropertyListFile and PrinterListFile.
#include "FileMac.h"
#include "PDE/PrinterListFile.h"
#include "PDE/PropertyListFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kResourceFile[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>STR#</key><dict><key>-8900</key><array><string>first</string></array></dict>"
                             "</dict></plist>\n";

CFURLRef URLOf(const std::string& path, bool directory = false)
{
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                   CFIndex(path.size()), directory);
}

class FileMacTest : public ::testing::Test
{
protected:
    // The temporary folder's directory id, as a specification inside it gives it.
    SInt32 DirectoryId()
    {
        // name is a Pascal string: a length byte, then the bytes of the full path. With volume 0
        // and directory 0, FSMakeFSSpec resolves the name as a full path. Its status is not
        // checked, because only parID is read and no file named x is ever created.
        FSSpec spec;
        const std::string path = dir.file("x");
        Str255 name;
        name[0] = UInt8(path.size());
        std::memcpy(name + 1, path.data(), path.size());
        FSMakeFSSpec(0, 0, name, &spec);
        return spec.parID;
    }

    testsupport::TempDir dir;
};

// A null name and an empty name give the same result: the file is not valid, nothing is open, and
// exists() is false. closeDataFork() on an unopened fork returns fnOpnErr, and getError() keeps
// that status afterwards. A default-constructed FileMac reports -1 as its data fork refnum.
TEST_F(FileMacTest, AnEmptyNameGivesAnInvalidFileWithNothingOpen)
{
    // The cast gives the initializer list the element type const char*, so nullptr and "" can
    // share one loop.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        FileMac file(0, 0, name);
        EXPECT_FALSE(file.valid());
        EXPECT_EQ(fnOpnErr, file.closeDataFork());
        EXPECT_EQ(fnOpnErr, file.getError());
        EXPECT_FALSE(file.exists());
    }
    FileMac none;
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(-1, none.getDataForkRefNum());
}

// Writing before the fork exists fails with fnOpnErr. The size check of 10 further down shows
// those four bytes never reach the file. createDataFork makes an empty file that exists() then
// sees.
TEST_F(FileMacTest, CreatesWritesReadsAndMeasuresTheDataFork)
{
    FileMac file(kFSVolumeRefNum, DirectoryId(), "data.ppd");
    ASSERT_TRUE(file.valid());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(fnOpnErr, file.dataForkWrite("lost", 4));
    EXPECT_EQ(noErr, file.createDataFork('QALd', 'PPD '));
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(0, testsupport::ReadFile(dir.file("data.ppd")).size());

    ASSERT_EQ(noErr, file.openDataFork(fsRdWrPerm));
    EXPECT_TRUE(file.dataForkOpen());
    EXPECT_GT(file.getDataForkRefNum(), 0);
    EXPECT_EQ(noErr, file.dataForkWrite("*PPD-Adobe", 10));
    EXPECT_EQ(noErr, file.closeDataFork());
    // Closing resets the refnum to -1, the same value a FileMac that never opened reports.
    EXPECT_EQ(-1, file.getDataForkRefNum());
    EXPECT_EQ(10, file.dataForkSize());

    ASSERT_EQ(noErr, file.openDataFork(fsRdPerm));
    char buffer[16];
    unsigned long count = sizeof buffer;
    // 16 bytes are asked for but only 10 remain. The read returns eofErr, yet count is set to the
    // 10 bytes actually read and the buffer holds them.
    EXPECT_EQ(eofErr, file.dataForkRead(buffer, &count));
    EXPECT_EQ(10u, count);
    EXPECT_EQ("*PPD-Adobe", std::string(buffer, count));

    char name[64];
    SInt16 volume;
    SInt32 directory;
    // This overload fills a C string name and the volume and directory. The overload without
    // arguments returns a record whose path is the full POSIX path.
    file.getFileInfo(&volume, &directory, name);
    EXPECT_STREQ("data.ppd", name);
    EXPECT_EQ(DirectoryId(), directory);
    EXPECT_EQ(dir.file("data.ppd"), file.getFileInfo()->path);
}

TEST_F(FileMacTest, AMissingFileHasNoSizeAndSaysWhy)
{
    FileMac file(kFSVolumeRefNum, DirectoryId(), "missing");
    // Asking a missing file for its size yields 0 and leaves fnfErr as the last error. The open
    // that follows fails the same way.
    EXPECT_EQ(0, file.dataForkSize());
    EXPECT_EQ(fnfErr, file.getError());
    EXPECT_EQ(fnfErr, file.openDataFork(fsRdPerm));
    EXPECT_FALSE(file.dataForkOpen());
}

// Use and Restore return false until a resource fork is open.
TEST_F(FileMacTest, ResourceForksOpenUseRestoreAndCloseOnce)
{
    ASSERT_TRUE(testsupport::WriteFile(dir.file("panel.rsrc"), kResourceFile));
    FileMac file(kFSVolumeRefNum, DirectoryId(), "panel.rsrc");
    const ResFileRefNum before = CurResFile();
    EXPECT_FALSE(file.Use());
    EXPECT_FALSE(file.Restore());

    // This leaves fnOpnErr as the last error, so the noErr from getError() below shows that a
    // successful OpenResourceFork resets it.
    EXPECT_EQ(fnOpnErr, file.closeDataFork());  // an earlier failure
    ASSERT_EQ(noErr, file.OpenResourceFork(fsRdPerm));
    EXPECT_TRUE(file.ResourceForkOpen());
    EXPECT_EQ(noErr, file.getError());
    const SInt16 refNum = file.GetResourceForkRefNum();

    // The current resource file is switched away first, so that Use has to change it.
    UseResFile(before);
    EXPECT_TRUE(file.Use());
    EXPECT_EQ(refNum, CurResFile());
    Str255 text;
    // The string list -8900 from kResourceFile holds "first", so its Pascal length byte is 5.
    GetIndString(text, -8900, 1);
    EXPECT_EQ(5, text[0]);
    EXPECT_TRUE(file.Restore());
    EXPECT_EQ(before, CurResFile());
    // Restore undoes a single Use: after one Restore has returned to the earlier file, a second
    // one returns false.
    EXPECT_FALSE(file.Restore());

    EXPECT_EQ(noErr, file.CloseResourceFork());
    // Closing an already closed resource fork still returns noErr.
    EXPECT_EQ(noErr, file.CloseResourceFork());
    EXPECT_FALSE(file.ResourceForkOpen());
    EXPECT_EQ(-1, file.GetResourceForkRefNum());

    ASSERT_TRUE(testsupport::WriteFile(dir.file("plain.txt"), "not a resource file"));
    FileMac plain(kFSVolumeRefNum, DirectoryId(), "plain.txt");
    // Ordinary text with no resource map fails with mapReadErr and leaves no fork open.
    EXPECT_EQ(mapReadErr, plain.OpenResourceFork(fsRdPerm));
    EXPECT_FALSE(plain.ResourceForkOpen());
}

// A HOME of its own for the test, put back afterwards.
class HomeTest : public ::testing::Test
{
protected:
    // mHadHome separates an unset HOME from an empty one, so TearDown can unset HOME rather than
    // set it to "".
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        mSavedHome = home ? home : "";
        mHadHome = home != nullptr;
        setenv("HOME", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (mHadHome)
            setenv("HOME", mSavedHome.c_str(), 1);
        else
            unsetenv("HOME");
    }

    CFArrayRef Triple(const char* name)
    {
        CFStringRef texts[2] = {CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8),
                                CFStringCreateWithCString(nullptr, "10.0.0.1", kCFStringEncodingUTF8)};
        CFTypeRef values[3] = {texts[0], texts[1], kCFBooleanTrue};
        CFArrayRef array = CFArrayCreate(nullptr, values, 3, &kCFTypeArrayCallBacks);
        CFRelease(texts[0]);
        CFRelease(texts[1]);
        return array;
    }

    testsupport::TempDir dir;
    std::string mSavedHome;
    bool mHadHome = false;
};

// Each test joins this after dir.path() to find the written file, so a PropertyListFile opened
// with it reads and writes under the temporary HOME.
const char kStorePath[] = "/Library/Preferences/Qal.LyricaPrinter.plist";

// A store whose file does not exist yet is still Valid, with a null property list. The fresh HOME
// has no Library/Preferences folder, so a successful Save shows the folders were created.
TEST_F(HomeTest, AMissingFileIsValidAndSavingCreatesIt)
{
    PropertyListFile missing(kStorePath, true, kCFPropertyListMutableContainers);
    EXPECT_TRUE(missing.Valid());
    EXPECT_EQ(nullptr, missing.GetPropertyList());

    CFArrayRef array = Triple("Caf\xC3\xA9 printer");
    ASSERT_TRUE(missing.Save(array));
    EXPECT_EQ(0, missing.GetError());
    const std::string path = dir.path() + kStorePath;
    // Python's plistlib reads the file independently, which checks the UTF-8 é and the boolean as
    // stored.
    const auto python = testsupport::RunPython("import plistlib\nprint(plistlib.load(open('" + path + "', 'rb')))\n");
    EXPECT_EQ(0, python.status) << python.out;
    EXPECT_EQ("['Caf\xC3\xA9 printer', '10.0.0.1', True]\n", python.out);

    PropertyListFile reread(kStorePath, true, kCFPropertyListImmutable);
    ASSERT_NE(nullptr, reread.GetPropertyList());
    // CFEqual compares the arrays element by element.
    EXPECT_TRUE(CFEqual(array, reread.GetPropertyList()));
    CFRelease(array);
}

TEST_F(HomeTest, AFailedSaveLeavesTheOldFileWhole)
{
    const std::string folder = dir.path() + "/Library/Preferences";
    PropertyListFile store(kStorePath, true, kCFPropertyListImmutable);
    CFArrayRef first = Triple("first");
    ASSERT_TRUE(store.Save(first));
    const std::string saved = testsupport::ReadFile(dir.path() + kStorePath);

    // Root ignores permission bits, so the read-only folder check runs only for other users.
    if (geteuid() != 0) {
        // A folder that can't take the temporary file: the save fails, the file stays.
        ASSERT_EQ(0, chmod(folder.c_str(), 0555));
        CFArrayRef second = Triple("second");
        EXPECT_FALSE(store.Save(second));
        EXPECT_NE(0, store.GetError());
        // Write permission is put back before the file is read, and so the temporary folder can be
        // removed.
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(saved, testsupport::ReadFile(dir.path() + kStorePath));
        CFRelease(second);
    }
    // Something that is no property list is not saved.
    const void* notPlist[] = {store.GetURL()};
    // The array retains a CFURL, which is not a property-list type, so Save refuses it. The
    // earlier file keeps its bytes.
    CFArrayRef bad = CFArrayCreate(nullptr, notPlist, 1, &kCFTypeArrayCallBacks);
    EXPECT_FALSE(store.Save(bad));
    EXPECT_EQ(saved, testsupport::ReadFile(dir.path() + kStorePath));
    CFRelease(bad);
    CFRelease(first);
}

// PrinterListFile is given a folder URL and reads PrinterList.plist inside it. Only a top-level
// dictionary whose PCFILENAME key maps to an array counts as valid: a bare array, another key and
// a PCFILENAME string all fail.
TEST(PrinterListFile, IsValidOnlyWithAnArrayOfFileNames)
{
    const struct
    {
        const char* content;  // null: no file
        bool valid;
    } cases[] = {
        {nullptr, false},
        {"not a property list", false},
        {"<plist version=\"1.0\"><array><string>a.ppd</string></array></plist>", false},
        {"<plist version=\"1.0\"><dict><key>Other</key><array/></dict></plist>", false},
        {"<plist version=\"1.0\"><dict><key>PCFILENAME</key><string>a.ppd</string></dict></plist>", false},
        {"<plist version=\"1.0\"><dict><key>PCFILENAME</key><array><string>KORVO1.PPD</string>"
         "<string>KORVO2.PPD</string></array></dict></plist>",
         true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so the first case really has no file.
        testsupport::TempDir contents;
        if (c.content) {
            ASSERT_TRUE(testsupport::WriteFile(contents.file("PrinterList.plist"), c.content));
        }
        CFURLRef url = URLOf(contents.path(), true);
        PrinterListFile list(url, kCFPropertyListImmutable);
        CFRelease(url);
        EXPECT_EQ(c.valid, list.Valid()) << (c.content ? c.content : "no file");
        if (c.valid) {
            ASSERT_NE(nullptr, list.GetFileNames());
            EXPECT_EQ(2, CFArrayGetCount(list.GetFileNames()));
        } else {
            EXPECT_EQ(nullptr, list.GetFileNames());
        }
    }
}

}  // namespace
