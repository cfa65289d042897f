// Bundles and plug-ins on the test bundle that the build assembles: Info.plist values, resources,
// localized strings by language, factory look-up, instance creation and counts.
#include <CoreFoundation/CoreFoundation.h>
#include <Platform/BundleRegistry.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The plug-in type the test bundle registers. Looking it up finds exactly two factories:
// kFactoryText first, then kBrokenFactoryText.
const char* kTypeText = "5E1A9B2C-0D3F-4A6B-8C7D-9E0F1A2B3C4D";
const char* kFactoryText = "0B9F3C2A-7E6D-4C5B-A493-8271605F4E3D";
// A factory listed for the type whose function can't be found, so creating an instance through it
// yields null.
const char* kBrokenFactoryText = "6C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E";

// Converts through a 1024-byte stack buffer. It returns "<null>" for a null string or a failed
// conversion, including text too long for the buffer, so a failure shows up in the compared value.
// The string is not released here.
std::string Text(CFStringRef string)
{
    char buffer[1024];
    return string && CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<null>";
}

// Follows the Create rule: the caller releases the result.
CFStringRef Utf8(const std::string& text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

// Always makes a directory URL (isDirectory true), as bundle roots need. The temporary string is
// released here; the URL belongs to the caller.
CFURLRef DirectoryURL(const std::string& path)
{
    CFStringRef string = Utf8(path);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, string, kCFURLPOSIXPathStyle, true);
    CFRelease(string);
    return url;
}

// The caller owns the returned UUID and releases it at the end of the test.
CFUUIDRef UUID(const char* text)
{
    CFStringRef string = Utf8(text);
    CFUUIDRef uuid = CFUUIDCreateFromString(nullptr, string);
    CFRelease(string);
    return uuid;
}

// A null URL gives "<null>", so a failed look-up compares unequal to any expected path instead of
// crashing.
std::string PathOf(CFURLRef url)
{
    if (!url) return "<null>";
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    std::string text = Text(path);
    CFRelease(path);
    return text;
}

// Each test gets its own reference to the bundle at CF_TEST_BUNDLE. TearDown clears any preferred
// localization a test set, so French or German lookups never carry into the next test.
class CFBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFURLRef url = DirectoryURL(CF_TEST_BUNDLE);
        mBundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
        // A fatal failure here keeps the test body from running on a null bundle.
        ASSERT_NE(mBundle, nullptr);
    }
    void TearDown() override
    {
        platform::cf::SetPreferredLocalization(nullptr);
        CFRelease(mBundle);
    }

    // A null table means the bundle's default strings table. The returned string is released after
    // conversion, which relies on the copy call always returning a string, as the missing-key
    // cases below show it does.
    std::string Localized(const char* key, CFStringRef table = nullptr, CFStringRef value = nullptr)
    {
        CFStringRef keyString = Utf8(key);
        CFStringRef text = CFBundleCopyLocalizedString(mBundle, keyString, value, table);
        std::string result = Text(text);
        CFRelease(text);
        CFRelease(keyString);
        return result;
    }

    CFBundleRef mBundle = nullptr;
};

TEST_F(CFBundle, FoundByPathAndByIdentifier)
{
    EXPECT_EQ(Text(CFBundleGetIdentifier(mBundle)), "com.example.cftest.TestBundle");
    // The look-up by identifier returns the very object created in SetUp, not a second bundle.
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.cftest.TestBundle")), mBundle);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.unknown")), nullptr);
    // A path that resolves to the same directory hands back the same bundle object. That is why
    // the pointers compare equal, and why this extra reference still needs its own release.
    CFURLRef again = DirectoryURL(std::string(CF_TEST_BUNDLE) + "/Contents/..");
    CFBundleRef same = CFBundleCreate(nullptr, again);
    EXPECT_EQ(same, mBundle);
    CFRelease(same);
    CFRelease(again);
    CFURLRef missing = DirectoryURL("/nonexistent/Nothing.plugin");
    // No directory, no bundle: the result is null and there is nothing to release.
    EXPECT_EQ(CFBundleCreate(nullptr, missing), nullptr);
    CFRelease(missing);

    CFTypeRef version = CFBundleGetValueForInfoDictionaryKey(mBundle, kCFBundleVersionKey);
    EXPECT_TRUE(CFEqual(version, CFSTR("1.0")));
    // CFPlugInTypes must parse into a dictionary, since the factory look-ups below read from it.
    EXPECT_EQ(CFGetTypeID(CFBundleGetValueForInfoDictionaryKey(mBundle, CFSTR("CFPlugInTypes"))),
              CFDictionaryGetTypeID());
    CFURLRef url = CFBundleCopyBundleURL(mBundle);
    EXPECT_EQ(PathOf(url), CF_TEST_BUNDLE);
    CFRelease(url);
    url = CFBundleCopyExecutableURL(mBundle);
    // The executable sits under Contents/MacOS with the name given in the bundle's Info.plist.
    EXPECT_EQ(PathOf(url), std::string(CF_TEST_BUNDLE) + "/Contents/MacOS/TestPlugIn");
    CFRelease(url);
}

TEST_F(CFBundle, ResourceURLs)
{
    const std::string resources = std::string(CF_TEST_BUNDLE) + "/Contents/Resources";
    CFURLRef url = CFBundleCopyResourceURL(mBundle, CFSTR("portrait_f"), CFSTR("tif"), nullptr);
    EXPECT_EQ(PathOf(url), resources + "/portrait_f.tif");
    CFRelease(url);
    // A name that already carries its extension, with a null type, finds the same file as name
    // plus type.
    url = CFBundleCopyResourceURL(mBundle, CFSTR("portrait_f.tif"), nullptr, nullptr);
    EXPECT_EQ(PathOf(url), resources + "/portrait_f.tif");
    CFRelease(url);
    EXPECT_EQ(CFBundleCopyResourceURL(mBundle, CFSTR("landscape_b"), CFSTR("tif"), nullptr), nullptr);
    // A localized resource is found through the preferred language's folder only.
    EXPECT_EQ(CFBundleCopyResourceURL(mBundle, CFSTR("Flag"), CFSTR("png"), nullptr), nullptr);
    platform::cf::SetPreferredLocalization(CFSTR("fr"));
    url = CFBundleCopyResourceURL(mBundle, CFSTR("Flag"), CFSTR("png"), nullptr);
    EXPECT_EQ(PathOf(url), resources + "/fr.lproj/Flag.png");
    CFRelease(url);
}

TEST_F(CFBundle, LocalizedStringsByLanguage)
{
    // With no table argument the default table is used.
    EXPECT_EQ(Localized("PDE Panel Title"), "Test Panel");
    EXPECT_EQ(Localized("OK", CFSTR("Dialogs")), "Okay");  // Resources/Dialogs.strings
    // A missing key with no value given comes back as the key itself.
    EXPECT_EQ(Localized("Missing"), "Missing");
    EXPECT_EQ(Localized("Missing", nullptr, CFSTR("Fallback")), "Fallback");
    // An empty value counts as no value, so the key is returned again.
    EXPECT_EQ(Localized("Missing", nullptr, CFSTR("")), "Missing");
    // An unknown table behaves like a missing key and returns the key.
    EXPECT_EQ(Localized("PDE Panel Title", CFSTR("NoSuchTable")), "PDE Panel Title");

    platform::cf::SetPreferredLocalization(CFSTR("fr"));
    // The copy is owned by the caller and released once checked.
    CFStringRef preferred = platform::cf::CopyPreferredLocalization();
    EXPECT_EQ(Text(preferred), "fr");
    CFRelease(preferred);
    EXPECT_EQ(Localized("PDE Panel Title"), "Panneau d'essai");
    EXPECT_EQ(Localized("English Only"), "Only in English");  // the development region fills gaps
    platform::cf::SetPreferredLocalization(CFSTR("de"));      // no such folder: the development region
    EXPECT_EQ(Localized("PDE Panel Title"), "Test Panel");
}

TEST_F(CFBundle, FactoriesInstancesAndCounts)
{
    CFUUIDRef type = UUID(kTypeText);
    CFUUIDRef factory = UUID(kFactoryText);
    CFUUIDRef broken = UUID(kBrokenFactoryText);
    CFUUIDRef otherType = UUID("11111111-2222-3333-4444-555555555555");

    // Factories come back in registration order. The ASSERT guards the two indexed reads below.
    CFArrayRef factories = CFPlugInFindFactoriesForPlugInTypeInPlugIn(type, mBundle);
    ASSERT_EQ(CFArrayGetCount(factories), 2);
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(factories, 0), factory));
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(factories, 1), broken));
    CFRelease(factories);
    factories = CFPlugInFindFactoriesForPlugInTypeInPlugIn(otherType, mBundle);
    EXPECT_EQ(CFArrayGetCount(factories), 0);
    CFRelease(factories);

    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, factory, otherType), nullptr);   // the factory does not serve it
    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, broken, type), nullptr);         // no such function
    // The per-factory count starts at zero; only successful creations raise it.
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory), 0);

    // Instances are COM-style: a pointer to a vtable pointer. Each successful creation raises the
    // factory's instance count by one.
    auto** first = static_cast<IUnknownVTbl**>(CFPlugInInstanceCreate(nullptr, factory, type));
    ASSERT_NE(first, nullptr);
    auto** second = static_cast<IUnknownVTbl**>(CFPlugInInstanceCreate(nullptr, factory, type));
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory), 2);

    void* out = nullptr;
    // A successful QueryInterface returns the same pointer and adds a reference. The reference
    // count goes from 1 after creation to 2, which is why two Releases follow: 2 to 1, then 1 to
    // 0.
    EXPECT_EQ((*first)->QueryInterface(first, CFUUIDGetUUIDBytes(IUnknownUUID), &out), S_OK);
    EXPECT_EQ(out, first);
    // An unsupported interface sets out to null and adds no reference.
    EXPECT_EQ((*first)->QueryInterface(first, CFUUIDGetUUIDBytes(otherType), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ((*first)->Release(first), 1u);
    EXPECT_EQ((*first)->Release(first), 0u);
    // Only the release that reaches zero lowers the factory count, here from 2 to 1.
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory), 1);
    EXPECT_EQ((*second)->Release(second), 0u);
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory), 0);
    CFPlugInRemoveInstanceForFactory(factory);  // an extra remove stays at 0
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory), 0);

    // The factory symbol is found by name in the bundle's executable.
    EXPECT_NE(CFBundleGetFunctionPointerForName(mBundle, CFSTR("TestPlugInFactory")), nullptr);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(mBundle, CFSTR("NoSuchSymbol")), nullptr);

    CFRelease(otherType);
    CFRelease(broken);
    CFRelease(factory);
    CFRelease(type);
}

// The Info.plist parses, so the bundle can be created. Its executable is plain text, so loading
// has to fail with an error.
TEST_F(CFBundle, BundleWithoutALoadableExecutable)
{
    testsupport::TempDir dir;
    std::string path = dir.file("Broken.plugin");
    // mkdir -p creates Contents and MacOS in one step. A non-zero status stops the test before any
    // files are written.
    ASSERT_EQ(testsupport::RunCommand("mkdir -p '" + path + "/Contents/MacOS'").status, 0);
    testsupport::WriteFile(path + "/Contents/Info.plist",
                           "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>Broken</string>"
                           "<key>CFBundleIdentifier</key><string>com.example.cftest.Broken</string></dict></plist>");
    testsupport::WriteFile(path + "/Contents/MacOS/Broken", "not an object file");
    CFURLRef url = DirectoryURL(path);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    ASSERT_NE(bundle, nullptr);
    CFErrorRef error = nullptr;
    EXPECT_FALSE(CFBundleLoadExecutableAndReturnError(bundle, &error));
    ASSERT_NE(error, nullptr);
    CFStringRef description = CFErrorCopyDescription(error);
    // The description must name the executable; on failure the whole text is printed.
    EXPECT_NE(Text(description).find("Broken"), std::string::npos) << Text(description);
    CFRelease(description);
    CFRelease(error);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, CFSTR("TestPlugInFactory")), nullptr);
    EXPECT_EQ(CFBundleOpenBundleResourceMap(bundle), -1);  // no Resource Manager hook in these tests
    CFRelease(bundle);
}

// The main bundle is the test host unless SetMainBundleURL replaces it, and passing null restores
// the host.
TEST_F(CFBundle, MainBundleIsTheHostOrTheOneSet)
{
    CFBundleRef host = CFBundleGetMainBundle();
    ASSERT_NE(host, nullptr);
    CFURLRef executable = CFBundleCopyExecutableURL(host);
    EXPECT_NE(PathOf(executable).find("platform_cf_tests"), std::string::npos);
    CFRelease(executable);
    // The host's executable is already running, so loading it succeeds.
    EXPECT_TRUE(CFBundleLoadExecutable(host));

    CFURLRef url = DirectoryURL(CF_TEST_BUNDLE);
    platform::cf::SetMainBundleURL(url);
    CFRelease(url);
    EXPECT_EQ(CFBundleGetMainBundle(), mBundle);
    // Strings now come from the test bundle through the main-bundle path.
    CFStringRef text = CFBundleCopyLocalizedString(CFBundleGetMainBundle(), CFSTR("PDE Panel Title"), nullptr, nullptr);
    EXPECT_EQ(Text(text), "Test Panel");
    CFRelease(text);
    // Reset so later tests see the host as the main bundle again.
    platform::cf::SetMainBundleURL(nullptr);
    EXPECT_EQ(CFBundleGetMainBundle(), host);
}

}  // namespace
