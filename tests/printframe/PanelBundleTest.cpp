// A panel built by pde_panel_bundle, loaded and driven as the print dialog does: the bundle's
// contents, the factory found through CFPlugIn, the shell and the frame's code inside the module,
// and nothing but the factory exported.
#include "FrameTestSupport.h"
#include "QalJobTicket.h"
#include "TestSupport.h"

#include <Platform/BundleRegistry.h>
#include <dlfcn.h>

#include <cstdio>

using frametest::Utf8;
using platform::CFRef;

namespace {

// The identifier the built bundle must report; Prologue's kind and the ticket keys checked below
// (".Initialized", "Qal.PSData.") are built from this same string.
const char* const kBundleID = "com.korvo.print.pde.2689FC89-1F01-4E26-BB86-D1A1AFE99F36.TsPP";

// Fixture that creates a CFBundle over the panel built into the test tree before each test and
// releases it after, so each test starts from a fresh bundle reference in mBundle.
class PanelBundleTest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The .plugin folder sits in the build tree beside the tests; if it is missing,
        // CFBundleCreate gives nullptr and the assertion below stops the test.
        std::string path = testsupport::BinaryPath("tests/printframe-bundles/PrintFramePanel.plugin");
        CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), true));
        // CFBundleCreate returns a reference this fixture owns, which TearDown releases.
        mBundle = CFBundleCreate(kCFAllocatorDefault, url.get());
        ASSERT_NE(mBundle, nullptr);
    }
    void TearDown() override
    {
        // Guarded because a failed assertion in SetUp can leave mBundle null.
        if (mBundle) CFRelease(mBundle);
        FrameTest::TearDown();
    }

    // Resolves the bundle's executable file for dlopen and nm; the buffer starts empty, so a URL
    // that cannot be converted yields "".
    std::string ExecutablePath() const
    {
        // The copied URL is owned here, and CFRef releases it on return.
        CFRef<CFURLRef> url(CFBundleCopyExecutableURL(mBundle));
        char path[4096] = "";
        CFURLGetFileSystemRepresentation(url.get(), true, reinterpret_cast<UInt8*>(path), sizeof path);
        return path;
    }

    CFBundleRef mBundle = nullptr;
};

// The CFPlugIn registry must list exactly one factory for the PDE plug-in type, and its UUID
// string must match the one below.
TEST_F(PanelBundleTest, TheBundleNamesItsIdentityAndMergesTheParseErrorTexts)
{
    EXPECT_EQ(Utf8(CFBundleGetIdentifier(mBundle)), kBundleID);
    CFRef<CFUUIDRef> type(CFUUIDCreateFromString(kCFAllocatorDefault, kPDEPlugInTypeIDStr));
    CFRef<CFArrayRef> factories(CFPlugInFindFactoriesForPlugInTypeInPlugIn(type.get(), mBundle));
    ASSERT_EQ(CFArrayGetCount(factories.get()), 1);
    CFRef<CFStringRef> factory(
        CFUUIDCreateString(kCFAllocatorDefault, static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories.get(), 0))));
    EXPECT_EQ(Utf8(factory.get()), "2689FC89-1F01-4E26-BB86-D1A1AFE99F36");

    // While the resource map is open, GetIndString sees the bundle's string lists; -1 means the
    // bundle has no map.
    CFBundleRefNum resources = CFBundleOpenBundleResourceMap(mBundle);
    ASSERT_NE(resources, -1);
    Str255 text;
    // List -8900 comes from the merged parse-error texts and list 128 from the panel's own file;
    // finding both in one open map shows the two were merged.
    GetIndString(text, -8900, 18);
    // GetIndString fills a Pascal string: byte 0 holds the length and the text follows, hence text
    // + 1 and text[0].
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "The PPD file cannot be opened or read.");
    GetIndString(text, 128, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Panel text");
    CFBundleCloseBundleResourceMap(mBundle, resources);

    // The PrinterList.plist inside Contents must name the PPD the panel serves.
    std::string list = testsupport::ReadFile(testsupport::BinaryPath("tests/printframe-bundles/PrintFramePanel.plugin/Contents/PrinterList.plist"));
    EXPECT_NE(list.find("KORVOPF1.PPD"), std::string::npos);
}

// The bundle's resources come from a shared folder and the panel's own: same-named string tables,
// window descriptions and resource files are merged, the panel's own winning where both give
// the same key, window or resource.
TEST_F(PanelBundleTest, SharedResourceFoldersMergeWithThePanelsOwn)
{
    // Looks up a key in the bundle's localized strings; a null table means the default table.
    auto localized = [&](const char* key, const char* table) {
        CFRef<CFStringRef> text(CFBundleCopyLocalizedString(mBundle, frametest::Text(key).get(), nullptr,
                                                            table ? frametest::Text(table).get() : nullptr));
        return Utf8(text.get());
    };
    // The title comes from the panel's own table, the progress text from the shared folder's, and
    // "Cancel" from a separate Dialogs table.
    EXPECT_EQ(localized("PDE Panel Title", nullptr), "Frame Panel");
    EXPECT_EQ(localized("kProgressConnecting", nullptr), "Connecting to the server");
    EXPECT_EQ(localized("Cancel", "Dialogs"), "Cancel");

    CFBundleRefNum resources = CFBundleOpenBundleResourceMap(mBundle);
    ASSERT_NE(resources, -1);
    Str255 text;
    // List 129 exists only in the shared resources and list 128 in the panel's own, so both must
    // resolve through the one merged map.
    GetIndString(text, 129, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Shared text");
    GetIndString(text, 128, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Panel text");
    CFBundleCloseBundleResourceMap(mBundle, resources);

    // Both windows come from one AlertUI nib: "One Line" keeps the shared title, while "Two Line"
    // must show the panel's title, which replaces the shared window of that name.
    IBNibRef nib = nullptr;
    ASSERT_EQ(CreateNibReferenceWithCFBundle(mBundle, CFSTR("AlertUI"), &nib), noErr);
    for (const auto& [name, title] : {std::pair<const char*, const char*>{"One Line", "Shared one line"},
                                      {"Two Line", "The panel's two lines"}}) {
        WindowRef window = nullptr;
        ASSERT_EQ(CreateWindowFromNib(nib, frametest::Text(name).get(), &window), noErr) << name;
        CFStringRef windowTitle = nullptr;
        CopyWindowTitleAsCFString(window, &windowTitle);
        // CopyWindowTitleAsCFString hands back an owned string, so CFRef releases it at the end of
        // the iteration.
        CFRef<CFStringRef> owned(windowTitle);
        EXPECT_EQ(Utf8(windowTitle), title);
        // Each window is disposed before the next is made, and the nib reference is released once
        // after the loop.
        DisposeWindow(window);
    }
    DisposeNibReference(nib);
}

// The merging tool refuses what is not a dictionary (of dictionaries, for resource files), and
// writes nothing then.
TEST(MergePropertyLists, RefusesWhatItCantMerge)
{
    // Scratch folder that the tool runs in, so the bare file names in each case resolve inside it.
    testsupport::TempDir dir;
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    ASSERT_TRUE(testsupport::WriteFile(dir.file("table.strings"), header + "<dict><key>a</key><string>1</string></dict></plist>"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("array.plist"), header + "<array/></plist>"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("text.txt"), "*PPD-Adobe: \"4.3\"\n"));
    // Each case pairs arguments with the expected exit status: 0 for a merge, 1 when an input is
    // refused or missing, 2 for a depth of 3 or no depth at all.
    const struct
    {
        const char* arguments;
        int status;
    } cases[] = {
        {"--depth 1 OUT table.strings", 0},
        {"--depth 1 OUT table.strings array.plist", 1},
        {"--depth 1 OUT text.txt", 1},
        {"--depth 1 OUT missing.strings", 1},
        {"--depth 2 OUT table.strings", 1},  // a resource file's types hold dictionaries
        {"--depth 3 OUT table.strings", 2},
        {"OUT table.strings", 2},
    };
    for (const auto& c : cases) {
        // out.plist is deleted before each run, so an empty read afterwards shows that a failing
        // run wrote nothing.
        std::remove(dir.file("out.plist").c_str());
        std::string arguments = c.arguments;
        // Leak detection is turned off for the tool's own run, so its exit status reflects only
        // the merge.
        std::string command = std::string("cd '") + dir.path() + "' && ASAN_OPTIONS=detect_leaks=0 '" PDE_MERGE_PLIST "' ";
        // Every OUT placeholder becomes out.plist; the loop searches again after each replacement
        // until none is left.
        for (size_t at; (at = arguments.find("OUT")) != std::string::npos;) arguments.replace(at, 3, "out.plist");
        testsupport::CommandResult result = testsupport::RunCommand(command + arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.out;
        // Output must exist exactly when the status is 0.
        EXPECT_EQ(testsupport::ReadFile(dir.file("out.plist")).empty(), c.status != 0) << c.arguments;
    }
}

TEST_F(PanelBundleTest, OnlyTheFactoryIsExported)
{
    // The executable is loaded through CFBundle first, so dlopen with RTLD_NOLOAD only returns the
    // module that is already mapped; nullptr would mean the load did not take.
    ASSERT_TRUE(CFBundleLoadExecutable(mBundle));
    EXPECT_NE(CFBundleGetFunctionPointerForName(mBundle, CFSTR("PrintFramePanelPluginFactory")), nullptr);
    void* module = dlopen(ExecutablePath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    // Internal names, some of them C++ mangled, must not resolve through dlsym.
    for (const char* internal : {"_Z11GetBundleIDv", "gPluginNIB", "_ZN9PDEBundle7mBundleE", "LookupHostAddress"})
        EXPECT_EQ(dlsym(module, internal), nullptr) << internal;
    dlclose(module);

    // Runs only where nm exists: the dynamic defined-symbol list must hold one line, and that line
    // is the factory as a text symbol.
    if (testsupport::HaveCommand("nm")) {
        testsupport::CommandResult symbols =
            testsupport::RunCommand("nm -D --defined-only '" + ExecutablePath() + "'", "", false);
        ASSERT_EQ(symbols.status, 0);
        EXPECT_NE(symbols.out.find(" T PrintFramePanelPluginFactory\n"), std::string::npos) << symbols.out;
        EXPECT_EQ(std::count(symbols.out.begin(), symbols.out.end(), '\n'), 1) << symbols.out;
    }
}

TEST_F(PanelBundleTest, ThePanelRunsThroughTheShellInsideTheModule)
{
    CFRef<CFUUIDRef> type(CFUUIDCreateFromString(kCFAllocatorDefault, kPDEPlugInTypeIDStr));
    CFRef<CFUUIDRef> factory(CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR("2689FC89-1F01-4E26-BB86-D1A1AFE99F36")));
    // Creating an instance through the registry runs the bundle's factory; the result is a
    // COM-style pointer to a vtable pointer.
    auto** instance = static_cast<IUnknownVTbl**>(CFPlugInInstanceCreate(kCFAllocatorDefault, factory.get(), type.get()));
    ASSERT_NE(instance, nullptr);
    // The registry counts this one instance; the count must return to 0 after the final Release at
    // the end.
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory.get()), 1);

    // The factory reads CFPlugInTypes itself: a type it does not list yields nothing.
    auto direct = reinterpret_cast<CFPlugInFactoryFunction>(
        CFBundleGetFunctionPointerForName(mBundle, CFSTR("PrintFramePanelPluginFactory")));
    CFRef<CFUUIDRef> other(CFUUIDCreateFromString(kCFAllocatorDefault, kDialogExtensionIntfIDStr));
    EXPECT_EQ(direct(kCFAllocatorDefault, other.get()), nullptr);

    CFRef<CFUUIDRef> pde(CFUUIDCreateFromString(kCFAllocatorDefault, kDialogExtensionIntfIDStr));
    void* object = nullptr;
    // QueryInterface gives an interface that holds its own reference, which Release(&interface)
    // balances at the end.
    ASSERT_EQ((*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(pde.get()), &object), S_OK);
    auto* interface = static_cast<PlugInIntf*>(object);
    PlugInIntfVTable* table = interface->vtable;

    // This panel has no NIB: Retain answers the loader's status, and tries again next time.
    EXPECT_EQ(table->Retain(interface), kIBCarbonRuntimeCantFindNibFile);
    EXPECT_EQ(table->Retain(interface), kIBCarbonRuntimeCantFindNibFile);

    PMPDEContext context = nullptr;
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    // Prologue creates the panel context and reports creator, kind, title and the 500 by 100 pane
    // size from PrintFramePanelPDE::PaneSize.
    ASSERT_EQ(table->Prologue(&context, &creator, &kind, &title, &width, &height), noErr);
    // The caller owns kind, so CFRef releases it.
    CFRef<CFStringRef> ownedKind(kind);
    EXPECT_EQ(creator, OSType('TsPP'));
    EXPECT_EQ(Utf8(kind), kBundleID);
    EXPECT_EQ(Utf8(title), "Frame Panel");
    EXPECT_EQ(width, 500u);
    EXPECT_EQ(height, 100u);

    frametest::Session session;
    PMPDEFlags flags = 0;
    // Initialize must set <identifier>.Initialized = 1 in the session's print-settings ticket.
    ASSERT_EQ(table->Initialize(context, &flags, nullptr, nullptr, session.get()), noErr);
    PMTicketRef settings = session.Ticket(kPMPrintSettingsTicketKey);
    SInt32 marked = 0;
    EXPECT_EQ(PMTicketGetSInt32(settings, kPMTopLevel, kPMTopLevel,
                                frametest::Text(std::string(kBundleID) + ".Initialized").get(), &marked),
              noErr);
    EXPECT_EQ(marked, 1);

    // A Sync that does not reinitialize commits: the job-ticket file's path is then stored under
    // "Qal.PSData." plus the identifier.
    ASSERT_EQ(table->Sync(context, session.get(), false), noErr);
    CFStringRef path = nullptr;
    ASSERT_EQ(PMTicketGetCFString(settings, kPMTopLevel, kPMTopLevel,
                                  frametest::Text(std::string("Qal.PSData.") + kBundleID).get(), &path),
              noErr);
    std::string file = Utf8(path);
    // rfind from position 0 is a prefix test: the file must lie in the job-ticket folder and start
    // with the temp name prefix.
    EXPECT_EQ(file.rfind(JobTicketFolderPath() + "/Korvo.temp", 0), 0u) << file;
    std::string content = testsupport::ReadFile(file);
    // The file is removed once read, so the run leaves nothing in the job-ticket folder.
    std::remove(file.c_str());
    // The entry Sync adds under code -9 must show up as an integer in the saved file.
    EXPECT_NE(content.find("<integer>-9</integer>"), std::string::npos) << content;

    CFArrayRef titles = nullptr, values = nullptr;
    EXPECT_EQ(table->GetSummaryText(context, &titles, &values), noErr);
    CFRef<CFArrayRef> ownedTitles(titles), ownedValues(values);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 0))), "ready");
    EXPECT_EQ(table->Open(context), noErr);
    EXPECT_EQ(table->Close(context), noErr);
    EXPECT_EQ(table->Terminate(context, noErr), noErr);

    // Each Retain above took a reference; these two Releases balance them before the
    // QueryInterface reference is dropped and the instance reaches 0.
    for (int reference = 0; reference < 2; ++reference) {  // the two Retains
        PlugInIntf* retained = interface;
        table->Release(&retained);
    }
    table->Release(&interface);
    EXPECT_EQ((*instance)->Release(instance), 0u);
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory.get()), 0);
}

}  // namespace
