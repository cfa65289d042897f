// CFURL for file-system paths and whole-file reading and writing; CFUUID texts and bytes.
#include <CoreFoundation/CoreFoundation.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies a CFString out as UTF-8 through a 1024-byte buffer. A null string, or one whose UTF-8
// form and its terminator don't fit, comes back as "<null>", so a failed expectation still prints
// something.
std::string Text(CFStringRef string)
{
    char buffer[1024];
    return string && CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<null>";
}

// Returns a string the caller owns and must release. The text is read only up to its first NUL
// byte.
CFStringRef Utf8(const std::string& text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

// Builds a POSIX-style file URL and releases the temporary string; the caller owns the URL.
// isDirectory marks the URL as a folder, which shows as a trailing slash in its text.
CFURLRef PathURL(const std::string& path, bool isDirectory = false)
{
    CFStringRef string = Utf8(path);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, string, kCFURLPOSIXPathStyle, isDirectory);
    CFRelease(string);
    return url;
}

// Copies the URL's POSIX path. If no path is copied, the result is "<null>" from Text, and the
// path is released only when one was made.
std::string PathOf(CFURLRef url)
{
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    std::string text = Text(path);
    if (path) CFRelease(path);
    return text;
}

TEST(CFURL, FileSystemPaths)
{
    // The path holds a space, a two-byte UTF-8 character and a '#'. The URL text must
    // percent-escape all three, while the file-system path gives them back unchanged.
    CFURLRef url = PathURL("/tmp/Korvo.temp A\xC3\xA9#1");
    EXPECT_EQ(Text(CFURLGetString(url)), "file:///tmp/Korvo.temp%20A%C3%A9%231");
    EXPECT_EQ(PathOf(url), "/tmp/Korvo.temp A\xC3\xA9#1");
    CFStringRef scheme = CFURLCopyScheme(url);
    EXPECT_EQ(Text(scheme), "file");
    CFRelease(scheme);
    UInt8 buffer[64];
    // The representation is written NUL-terminated. The path's bytes and their terminator fit in
    // 64 bytes.
    EXPECT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer));
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "/tmp/Korvo.temp A\xC3\xA9#1");
    // Eight bytes can't hold the path, so the call fails rather than writing a cut-off path.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, buffer, 8));
    CFRelease(url);

    CFURLRef contents = PathURL("/b/Vantel.plugin", true);
    CFStringRef component = CFSTR("Contents");
    // Because isDirectory is true, the appended URL ends in a slash, as the expected text shows.
    CFURLRef appended = CFURLCreateCopyAppendingPathComponent(nullptr, contents, component, true);
    EXPECT_EQ(Text(CFURLGetString(appended)), "file:///b/Vantel.plugin/Contents/");
    CFURLRef file = CFURLCreateCopyAppendingPathComponent(nullptr, appended, CFSTR("PrinterList.plist"), false);
    EXPECT_EQ(PathOf(file), "/b/Vantel.plugin/Contents/PrinterList.plist");
    CFRelease(file);
    CFRelease(appended);
    CFRelease(contents);
}

TEST(CFURL, RelativePathsResolveAgainstTheCurrentDirectory)
{
    char cwd[1024];
    // The current directory is read first because the absolute URL below is expected to be it plus
    // "/file.txt".
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    CFURLRef relative = PathURL("sub/../file.txt");
    // A relative path keeps its text as written, ".." included. Only the absolute copy resolves
    // it: cwd + "/sub/../file.txt" becomes cwd + "/file.txt".
    EXPECT_EQ(PathOf(relative), "sub/../file.txt");
    EXPECT_EQ(Text(CFURLGetString(relative)), "sub/../file.txt");  // its text relative to its base
    CFURLRef absolute = CFURLCopyAbsoluteURL(relative);
    EXPECT_EQ(Text(CFURLGetString(absolute)).rfind("file:///", 0), 0u);
    EXPECT_EQ(PathOf(absolute), std::string(cwd) + "/file.txt");
    CFRelease(absolute);
    CFRelease(relative);
}

TEST(CFURL, UrlStrings)
{
    CFURLRef uri = CFURLCreateWithString(nullptr, CFSTR("ipp://printer.example:631/queue"), nullptr);
    CFStringRef scheme = CFURLCopyScheme(uri);
    EXPECT_EQ(Text(scheme), "ipp");
    CFRelease(scheme);
    CFRelease(uri);
    // An unescaped space, or a '%' not followed by two hex digits, makes CFURLCreateWithString
    // return null instead of a URL.
    EXPECT_EQ(CFURLCreateWithString(nullptr, CFSTR("has space"), nullptr), nullptr);
    EXPECT_EQ(CFURLCreateWithString(nullptr, CFSTR("bad%zz"), nullptr), nullptr);
    // Text without a scheme still parses, as a URL whose scheme copy is null.
    CFURLRef noScheme = CFURLCreateWithString(nullptr, CFSTR("just/a/path"), nullptr);
    EXPECT_EQ(CFURLCopyScheme(noScheme), nullptr);
    CFRelease(noScheme);
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR("Disk:Folder"), kCFURLHFSPathStyle, false), nullptr);
}

TEST(CFURL, WholeFileReadAndWrite)
{
    testsupport::TempDir dir;
    CFURLRef url = PathURL(dir.file("settings.plist"));
    // The length is given explicitly so the embedded NUL and the bytes after it are kept: 14
    // bytes, not 5.
    const std::string content("bytes\0with nul", 14);
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(content.data()), CFIndex(content.size()));
    // The error starts non-zero so that the zero expected afterwards proves the write set it.
    SInt32 error = 1;
    EXPECT_TRUE(CFURLWriteDataAndPropertiesToResource(url, data, nullptr, &error));
    EXPECT_EQ(error, 0);
    CFDataRef read = nullptr;
    // A non-null value that is never dereferenced. It must come back null, which shows the read
    // clears properties it doesn't supply.
    CFDictionaryRef properties = reinterpret_cast<CFDictionaryRef>(1);
    EXPECT_TRUE(CFURLCreateDataAndPropertiesFromResource(nullptr, url, &read, &properties, nullptr, &error));
    EXPECT_EQ(properties, nullptr);
    EXPECT_TRUE(CFEqual(read, data));
    CFRelease(read);

    // A shorter write replaces the whole file.
    CFDataRef shorter = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("ab"), 2);
    EXPECT_TRUE(CFURLWriteDataAndPropertiesToResource(url, shorter, nullptr, &error));
    // The file is read back directly rather than through CFURL. Getting "ab" alone shows the
    // 14-byte file was truncated, not overwritten in place.
    EXPECT_EQ(testsupport::ReadFile(dir.file("settings.plist")), "ab");
    CFRelease(shorter);
    CFRelease(url);

    // Each unreadable path is paired with the error the read must report: a missing file, a
    // missing parent folder, and a folder itself.
    struct Case
    {
        std::string path;
        SInt32 error;
    } failures[] = {
        {dir.file("missing.plist"), kCFURLResourceNotFoundError},
        {dir.file("no/such/folder/file"), kCFURLResourceNotFoundError},
        {dir.path(), kCFURLUnknownError},
    };
    for (const Case& c : failures) {
        CFURLRef missing = PathURL(c.path);
        // Reset to a non-null value on each pass so the check below shows that every failed read
        // nulls its output.
        read = reinterpret_cast<CFDataRef>(1);
        EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, missing, &read, nullptr, nullptr, &error));
        EXPECT_EQ(read, nullptr);
        EXPECT_EQ(error, c.error) << c.path;
        CFRelease(missing);
    }
    CFURLRef nowhere = PathURL(dir.file("no/such/folder/file"));
    // Writing doesn't create missing parent folders; it fails with not-found.
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(nowhere, data, nullptr, &error));
    EXPECT_EQ(error, kCFURLResourceNotFoundError);
    CFRelease(nowhere);
    CFURLRef remote = CFURLCreateWithString(nullptr, CFSTR("http://example.invalid/x"), nullptr);
    // Only file URLs are read; an http URL is refused with the unknown-scheme error.
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, remote, &read, nullptr, nullptr, &error));
    EXPECT_EQ(error, kCFURLUnknownSchemeError);
    CFRelease(remote);
    CFRelease(data);
}

TEST(CFUUID, TextsAndBytes)
{
    CFUUIDRef uuid = CFUUIDCreate(nullptr);
    CFStringRef text = CFUUIDCreateString(nullptr, uuid);
    // Expects version-4 text: upper-case hex in 8-4-4-4-12 groups, '4' opening the third group,
    // and 8, 9, A or B opening the fourth.
    EXPECT_TRUE(std::regex_match(Text(text), std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << Text(text);
    CFUUIDRef parsed = CFUUIDCreateFromString(nullptr, text);
    EXPECT_TRUE(CFEqual(parsed, uuid));
    // Equal UUIDs must also hash equally, because CF collections use CFEqual and CFHash together.
    EXPECT_EQ(CFHash(parsed), CFHash(uuid));
    CFUUIDRef other = CFUUIDCreate(nullptr);
    EXPECT_FALSE(CFEqual(other, uuid));
    CFRelease(other);
    CFRelease(parsed);
    CFRelease(text);
    CFRelease(uuid);

    // Lower-case text is accepted. The bytes follow the order of the text (first 0xA9, last 0x77),
    // and the string built back from them is upper case.
    CFUUIDRef pde = CFUUIDCreateFromString(nullptr, CFSTR("a996fd7e-b738-11d3-8519-0050e4603277"));
    ASSERT_NE(pde, nullptr);
    CFUUIDBytes bytes = CFUUIDGetUUIDBytes(pde);
    EXPECT_EQ(bytes.byte0, 0xA9);
    EXPECT_EQ(bytes.byte15, 0x77);
    CFUUIDRef fromBytes = CFUUIDCreateFromUUIDBytes(nullptr, bytes);
    EXPECT_TRUE(CFEqual(fromBytes, pde));
    text = CFUUIDCreateString(nullptr, fromBytes);
    EXPECT_EQ(Text(text), "A996FD7E-B738-11D3-8519-0050E4603277");
    CFRelease(text);
    CFRelease(fromBytes);
    CFRelease(pde);

    // Each of these must be refused: an empty string, non-hex text, one digit short, a wrong
    // separator, and a trailing dash.
    for (const char* bad : {"", "not-a-uuid", "A996FD7E-B738-11D3-8519-0050E460327", "A996FD7EXB738-11D3-8519-0050E4603277",
                            "A996FD7E-B738-11D3-8519-0050E4603277-"}) {
        CFStringRef string = Utf8(bad);
        EXPECT_EQ(CFUUIDCreateFromString(nullptr, string), nullptr) << bad;
        CFRelease(string);
    }

    CFUUIDRef unknown = CFUUIDCreateFromString(nullptr, CFSTR("00000000-0000-0000-C000-000000000046"));
    // Parsing the text must give a UUID equal to the IUnknownUUID constant. The next line checks
    // that the constant gives the same reference each time it is used.
    EXPECT_TRUE(CFEqual(unknown, IUnknownUUID));
    EXPECT_EQ(IUnknownUUID, IUnknownUUID);
    CFRelease(unknown);
}

}  // namespace
