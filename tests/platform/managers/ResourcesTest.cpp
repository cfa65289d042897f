// Resource files: the current file, the chain of open files, string lists and pictures.
#include <CoreFoundation/CFStringEncodingSettings.h>
#include <CoreServices/MacMemory.h>
#include <CoreServices/Resources.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Wraps body in an XML property list whose root is a dict. The resource files here are such lists,
// keyed by resource type and then by id.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

// Makes one id entry. For example, Strings("128", {"a"}) gives
// "<key>128</key><array><string>a</string></array>".
std::string Strings(const std::string& id, std::initializer_list<std::string> texts)
{
    std::string body = "<key>" + id + "</key><array>";
    for (const std::string& text : texts)
        body += "<string>" + text + "</string>";
    return body + "</array>";
}

// GetIndString fills a length-prefixed string, and the text after the length byte is returned. An
// empty result stands for a string that was not found.
std::string IndString(SInt16 id, SInt16 index)
{
    Str255 text;
    GetIndString(text, id, index);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class ResourcesTest : public ::testing::Test
{
protected:
    // Writes content to a file in the temporary folder and opens it read-only. It returns the
    // reference number, or -1 when the open fails. EXPECT is used because ASSERT cannot return a
    // value.
    ResFileRefNum Open(const std::string& name, const std::string& content)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::WriteFile(path, content));
        FSRef ref;
        EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
        return FSOpenResFile(&ref, fsRdPerm);
    }
    // Closes the current file until none is left. This relies on closing making the file opened
    // before it current, so every file the test opened gets closed.
    void TearDown() override
    {
        while (CurResFile() != kResFileNone)
            CloseResFile(CurResFile());
    }

    testsupport::TempDir dir;
};

TEST_F(ResourcesTest, LooksUpTheCurrentFileThenTheFilesOpenedBeforeIt)
{
    const ResFileRefNum older = Open("older.rsrc", Plist("<key>STR#</key><dict>" + Strings("-8900", {"first", "second"}) +
                                                         Strings("128", {"only in older"}) + "</dict>"));
    ASSERT_NE(-1, older);
    const ResFileRefNum newer =
        Open("newer.rsrc", Plist("<key>STR#</key><dict>" + Strings("-8900", {"newer first"}) + "</dict>"));
    ASSERT_NE(-1, newer);
    // The file opened last becomes the current file.
    EXPECT_EQ(newer, CurResFile());

    // Id -8900 in the newer file hides the one in the older file. Id 128 exists only in the older
    // file, so the lookup falls back to it.
    EXPECT_EQ("newer first", IndString(-8900, 1));
    EXPECT_EQ("only in older", IndString(128, 1));
    // The newer file's list has a single string. The lookup stops at that list instead of reaching
    // the older file's second string, so it yields empty with resNotFound.
    EXPECT_EQ("", IndString(-8900, 2));
    EXPECT_EQ(resNotFound, ResError());

    // With the older file current, the newer file is no longer searched. Index 0 and index 3 lie
    // outside its two strings and give empty.
    UseResFile(older);
    EXPECT_EQ("second", IndString(-8900, 2));
    EXPECT_EQ(noErr, ResError());
    EXPECT_EQ("", IndString(-8900, 0));
    EXPECT_EQ("", IndString(-8900, 3));

    // An unknown reference number sets resFNotFound and leaves the current file unchanged.
    UseResFile(12345);
    EXPECT_EQ(resFNotFound, ResError());
    EXPECT_EQ(older, CurResFile());

    UseResFile(newer);
    // Closing the current file makes the file opened before it current. After all files are
    // closed, lookups find nothing.
    CloseResFile(newer);
    EXPECT_EQ(older, CurResFile());
    CloseResFile(older);
    EXPECT_EQ(kResFileNone, CurResFile());
    EXPECT_EQ("", IndString(-8900, 1));
    // Closing a file that is already closed reports resFNotFound.
    CloseResFile(older);
    EXPECT_EQ(resFNotFound, ResError());
}

TEST_F(ResourcesTest, StringsComeInTheApplicationEncodingCutTo255Bytes)
{
    const std::string longText(300, 'x');
    ASSERT_NE(-1, Open("texts.rsrc", Plist("<key>STR#</key><dict>" +
                                           Strings("1", {"caf\xC3\xA9", "\xE6\x97\xA5", longText}) + "</dict>")));
    // The UTF-8 text is converted to the application encoding, MacRoman by default, so é becomes
    // one byte. A character MacRoman lacks becomes "?". The 300-byte text is cut to 255 bytes
    // because of the length byte.
    EXPECT_EQ("caf\x8E", IndString(1, 1));
    EXPECT_EQ("?", IndString(1, 2));
    EXPECT_EQ(std::string(255, 'x'), IndString(1, 3));
    // Under UTF-8 the bytes come back unchanged. The encoding is process-wide, so it is set back
    // to MacRoman for later tests.
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingUTF8);
    EXPECT_EQ("caf\xC3\xA9", IndString(1, 1));
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingMacRoman);
}

TEST_F(ResourcesTest, PicturesNameFilesBesideTheResourceFile)
{
    ASSERT_NE(-1, Open("pictures.rsrc", Plist("<key>PICT</key><dict><key>128</key><string>portrait_f.tif</string></dict>"
                                              "<key>data</key><dict><key>5</key><data>AAEC</data></dict>")));
    Handle picture = GetResource('PICT', 128);
    ASSERT_NE(nullptr, picture);
    // A PICT entry names a file, and the handle holds its path in the resource file's own folder.
    // std::string(*picture) reads up to a zero byte, so the text must end with one.
    EXPECT_EQ(dir.file("portrait_f.tif"), std::string(*picture));
    // Asking again returns the same handle rather than a new one.
    EXPECT_EQ(picture, GetResource('PICT', 128));
    ReleaseResource(picture);
    EXPECT_EQ(noErr, ResError());

    Handle data = GetResource('data', 5);
    ASSERT_NE(nullptr, data);
    // A data entry gives its raw bytes. They are compared by handle size because they include a
    // zero byte.
    EXPECT_EQ(std::string("\0\1\2", 3), std::string(*data, size_t(GetHandleSize(data))));
    // An id with no entry gives a null handle and resNotFound.
    EXPECT_EQ(nullptr, GetResource('PICT', 129));
    EXPECT_EQ(resNotFound, ResError());
}

// Menus made one after another with unique ids: none repeats, none is taken by a resource of that
// type in any open file (the current one or one opened before or after it).
TEST_F(ResourcesTest, UniqueIDsAvoidOpenResourcesAndEachOther)
{
    std::string menus;
    for (int id = 128; id < 140; ++id)
        menus += "<key>" + std::to_string(id) + "</key><string>menu</string>";
    // The older file uses MENU ids 128 to 139. The newer file adds MENU 140 and a STR# 141 of
    // another type.
    const ResFileRefNum older = Open("older.rsrc", Plist("<key>MENU</key><dict>" + menus + "</dict>"));
    ASSERT_NE(-1, older);
    ASSERT_NE(-1, Open("newer.rsrc", Plist("<key>MENU</key><dict><key>140</key><string>menu</string></dict>" +
                                          std::string("<key>STR#</key><dict>") + Strings("141", {"x"}) + "</dict>")));
    // Making the older file current checks that files opened after the current one still count.
    UseResFile(older);

    std::set<ResID> answered;
    for (int i = 0; i < 20; ++i) {
        const ResID id = UniqueID('MENU');
        EXPECT_EQ(noErr, ResError());
        EXPECT_GE(id, 140 + 1) << "the open files use 128 to 140";
        // Twenty calls in a row must never repeat an id.
        EXPECT_TRUE(answered.insert(id).second) << id << " answered twice";
    }
}

TEST_F(ResourcesTest, FilesThatAreNotResourceFilesDoNotOpen)
{
    const ResFileRefNum before = CurResFile();
    const struct
    {
        const char* content;
        OSErr error;
    } cases[] = {
        {"*PPD-Adobe: \"4.3\"\n", mapReadErr},
        {"<plist version=\"1.0\"><array/></plist>", mapReadErr},
        {"<plist version=\"1.0\"><dict><key>STRING</key><dict/></dict></plist>", mapReadErr},
        {"<plist version=\"1.0\"><dict><key>STR#</key><dict><key>x1</key><array/></dict></dict></plist>", mapReadErr},
        {"<plist version=\"1.0\"><dict><key>STR#</key><dict><key>1</key><array><integer>1</integer></array></dict></dict></plist>",
         mapReadErr},
    };
    // Each case parses in some way but is no resource map: plain text, an array root, a type key
    // that is not four characters, an id that is not a number, and a list element that is not a
    // string. Each fails with -1 and mapReadErr.
    for (const auto& c : cases) {
        EXPECT_EQ(-1, Open("bad.rsrc", c.content)) << c.content;
        EXPECT_EQ(c.error, ResError()) << c.content;
    }
    // Only the path is set in the spec. A missing file gives fnfErr.
    FSSpec missing{};
    std::snprintf(missing.path, sizeof missing.path, "%s", dir.file("missing.rsrc").c_str());
    EXPECT_EQ(-1, FSpOpenResFile(&missing, fsRdPerm));
    EXPECT_EQ(fnfErr, ResError());
    // The failed opens leave the current file as it was.
    EXPECT_EQ(before, CurResFile());
}

}  // namespace
