// Window descriptions: loading from a bundle, building windows and their controls, and the
// errors of missing files, missing windows and descriptions that can't be built.
#include "ToolboxTestSupport.h"

namespace {

using namespace toolboxtest;

// Opens the test bundle, whose path comes from TOOLBOX_TEST_BUNDLE, before each test and releases
// it afterwards.
class NibTest : public ToolboxTest
{
protected:
    void SetUp() override
    {
        ToolboxTest::SetUp();
        // The final true marks the path as a directory, as a bundle is.
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(TOOLBOX_TEST_BUNDLE), strlen(TOOLBOX_TEST_BUNDLE), true);
        bundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
        // ASSERT in SetUp stops the test before it reaches a null bundle.
        ASSERT_NE(nullptr, bundle);
    }
    void TearDown() override
    {
        // bundle stays null when SetUp failed, and CFRelease must not be given null.
        if (bundle) CFRelease(bundle);
        ToolboxTest::TearDown();
    }

    // GetControlByID's status is ignored, so a missing control comes back as nullptr.
    ControlRef ByID(WindowRef window, OSType signature, SInt32 id)
    {
        ControlID controlID{signature, id};
        ControlRef control = nullptr;
        GetControlByID(window, &controlID, &control);
        return control;
    }

    CFBundleRef bundle = nullptr;
};

TEST_F(NibTest, MissingFilesAndWindowsAreErrors)
{
    IBNibRef nib = nullptr;
    // A failed lookup leaves the out parameter null.
    EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReferenceWithCFBundle(bundle, CFSTR("Missing"), &nib));
    EXPECT_EQ(nullptr, nib);
    EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReferenceWithCFBundle(bundle, CFSTR("Broken"), &nib));
    // After both failed lookups, exactly one failure is on record.
    EXPECT_EQ(1u, toolbox::Failures().size());

    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(bundle, CFSTR("Test"), &nib));
    WindowRef window = nullptr;
    EXPECT_EQ(kIBCarbonRuntimeCantFindObject, CreateWindowFromNib(nib, CFSTR("Nope"), &window));
    EXPECT_EQ(nullptr, window);
    // A name that exists but does not describe a window gets its own error, and adds a failure
    // message that names it.
    EXPECT_EQ(kIBCarbonRuntimeObjectNotOfRequestedType, CreateWindowFromNib(nib, CFSTR("Bad Kind"), &window));
    ASSERT_EQ(2u, toolbox::Failures().size());
    EXPECT_NE(std::string::npos, toolbox::Failures()[1].find("Bad Kind"));
    // A failed build leaves no window behind.
    EXPECT_EQ(nullptr, FrontWindow());  // nothing half-built is left behind

    DisposeNibReference(nib);
    // Once the reference is disposed, it is rejected with paramErr.
    EXPECT_EQ(paramErr, CreateWindowFromNib(nib, CFSTR("Pane"), &window));
}

TEST_F(NibTest, AWindowIsBuiltWithTheControlsItsDescriptionNames)
{
    IBNibRef nib = nullptr;
    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(bundle, CFSTR("Test"), &nib));
    WindowRef window = nullptr;
    ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Pane"), &window));
    // Disposing the reference right away shows the built window does not depend on it.
    DisposeNibReference(nib);  // the window does not need it

    // A window built from a description starts hidden.
    EXPECT_FALSE(IsWindowVisible(window));
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    EXPECT_EQ(UInt32(kDocumentWindowClass), windowClass);
    Rect content;
    GetWindowBounds(window, kWindowContentRgn, &content);
    // Order is top, left, bottom, right, taken from the content bounds.
    EXPECT_EQ((std::vector<SInt16>{100, 100, 280, 600}),
              (std::vector<SInt16>{content.top, content.left, content.bottom, content.right}));

    ControlRef group = ByID(window, 'VnTl', 4202);
    ASSERT_NE(nullptr, group);
    // The maximum counts the group's three radio buttons, and the value is the one that is on.
    EXPECT_EQ(3, GetControl32BitMaximum(group));
    EXPECT_EQ(2, GetControl32BitValue(group));  // the button that is on
    ControlRef popup = ByID(window, 'Cntl', 1020);
    EXPECT_EQ(2, GetControl32BitValue(popup));
    EXPECT_EQ(2u, CountMenuItems(GetControlPopupMenuHandle(popup)));
    ControlRef ok = nullptr;
    GetWindowDefaultButton(window, &ok);
    EXPECT_EQ(ByID(window, 'ok  ', 0), ok);
    UInt32 columns = 0;
    GetDataBrowserTableViewColumnCount(ByID(window, 'MMui', 307), &columns);
    EXPECT_EQ(1u, columns);

    // Each line reads signature, id, kind, value and title, then any flags. Two spaces of indent
    // mark each level of embedding, so the radio buttons sit inside the group, which sits inside
    // the root pane.
    EXPECT_EQ("'PlCt' 0 'upan' value=0 \"\"\n"
              "  'VnTl' 4202 'rgrp' value=2 \"Inches\"\n"
              "    0 0 'rdio' value=0 \"Points\"\n"
              "    0 0 'rdio' value=1 \"Inches\"\n"
              "    0 0 'rdio' value=0 \"MM\" disabled\n"
              "  'Cntl' 1020 'popb' value=2 \"Inches\" menu=[\"MM\", \"Inches\"]\n"
              "  'Edit' 1010 'eutx' value=0 \"12.50\"\n"
              "  'VnTl' 4225 'cbox' value=0 \"Enable Vantel\" hidden\n"
              "  'ok  ' 0 'push' value=0 \"OK\"\n"
              "  'MMui' 307 'datb' value=0 \"\"\n",
              toolbox::FormatSnapshot(toolbox::Snapshot(window)));

    ShowWindow(window);
    // Item 3 is the disabled "MM" radio button, so choosing it is refused.
    EXPECT_EQ(errControlHiddenOrDisabled, toolbox::Choose(group, 3).status);
    EXPECT_TRUE(toolbox::Choose(group, 1).ok());
    EXPECT_EQ(1, GetControl32BitValue(group));
}

TEST_F(NibTest, SheetsAndAlertSheetsKeepTheirClass)
{
    IBNibRef nib = nullptr;
    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(bundle, CFSTR("Test"), &nib));
    WindowRef sheet = nullptr;
    ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("One Line Sheet"), &sheet));
    WindowClass windowClass = 0;
    GetWindowClass(sheet, &windowClass);
    EXPECT_EQ(UInt32(kSheetWindowClass), windowClass);
    Rect content, structure;
    GetWindowBounds(sheet, kWindowContentRgn, &content);
    GetWindowBounds(sheet, kWindowStructureRgn, &structure);
    // An equal top for content and structure means no title bar above the content.
    EXPECT_EQ(content.top, structure.top);  // sheets have no title bar
    DisposeNibReference(nib);
}

}  // namespace
