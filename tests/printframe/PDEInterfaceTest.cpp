// The plug-in shell, driven as the print dialog drives it, through the in-process test panel.
#include "FrameTestSupport.h"
#include "PDE/PDEInterface.h"
#include "PrintFrameTestPDE.h"

#include <Platform/BundleRegistry.h>

using frametest::Utf8;
using platform::CFRef;

namespace {

// Builds a CFUUID from its text form, owned by the returned CFRef.
CFRef<CFUUIDRef> UUID(CFStringRef text)
{
    return CFRef<CFUUIDRef>(CFUUIDCreateFromString(kCFAllocatorDefault, text));
}

// The factory UUID under which PlugInInstanceCount counts live instances; the same UUID is part of
// the panel's bundle ID.
const CFStringRef kFactory = CFSTR("53A79BB8-7FA3-40A8-A58D-46FAD2354BE4");

// Holds at most one instance and one PDE interface; TearDown releases the interface before the
// instance. The call log and failure flag are static, so SetUp clears them for every test.
class ShellTest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        PrintFrameTestPDE::sCalls.clear();
        PrintFrameTestPDE::sFailConstruction = false;
    }
    void TearDown() override
    {
        // Release takes the address of the pointer and clears it, as the query test shows.
        if (mInterface) mInterface->vtable->Release(&mInterface);
        if (mInstance) (*mInstance)->Release(mInstance);
        FrameTest::TearDown();
    }

    // Calls the factory with a type UUID, the PDE plug-in type by default; an unlisted type gives
    // null.
    static IUnknownVTbl** NewInstance(CFStringRef type = kPDEPlugInTypeIDStr)
    {
        return static_cast<IUnknownVTbl**>(PDE_FACTORY_NAME(kCFAllocatorDefault, UUID(type).get()));
    }
    static HRESULT Query(IUnknownVTbl** instance, CFUUIDRef iid, void** out)
    {
        // QueryInterface takes the UUID as bytes, hence CFUUIDGetUUIDBytes.
        return (*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(iid), out);
    }
    // An instance and a PDE interface object, released at the end.
    PlugInIntfVTable* Open()
    {
        // Both results are stored for TearDown to release; Open overwrites them, so a second Open
        // needs the first pair released.
        mInstance = NewInstance();
        void* interface = nullptr;
        EXPECT_EQ(Query(mInstance, UUID(kDialogExtensionIntfIDStr).get(), &interface), S_OK);
        mInterface = static_cast<PlugInIntf*>(interface);
        return mInterface->vtable;
    }
    PMPDEContext Prologue()
    {
        OSType creator = 0;
        CFStringRef kind = nullptr, title = nullptr;
        UInt32 width = 0, height = 0;
        PMPDEContext context = nullptr;
        // The caller owns the kind string and releases it; the title is not released because it
        // belongs to the object.
        EXPECT_EQ(mInterface->vtable->Prologue(&context, &creator, &kind, &title, &width, &height), noErr);
        if (kind) CFRelease(kind);
        return context;
    }

    IUnknownVTbl** mInstance = nullptr;
    PlugInIntf* mInterface = nullptr;
};

TEST_F(ShellTest, FactoryRegistersOneInstanceForTheListedTypeOnly)
{
    CFRef<CFUUIDRef> factory = UUID(kFactory);
    IUnknownVTbl** instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    // Creating one instance makes the factory's live count 1.
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory.get()), 1);

    // An unlisted type and a null type both create nothing, so the count stays 1.
    EXPECT_EQ(NewInstance(CFSTR("11111111-2222-3333-4444-555555555555")), nullptr);
    EXPECT_EQ(PDE_FACTORY_NAME(kCFAllocatorDefault, nullptr), nullptr);
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory.get()), 1);

    // AddRef and Release answer the new count; at 0 the instance is freed and the live count
    // returns to 0. The instance is not stored in mInstance, so TearDown does not release it
    // again.
    EXPECT_EQ((*instance)->AddRef(instance), 2u);
    EXPECT_EQ((*instance)->Release(instance), 1u);
    EXPECT_EQ((*instance)->Release(instance), 0u);
    EXPECT_EQ(platform::cf::PlugInInstanceCount(factory.get()), 0);
}

TEST_F(ShellTest, QueryInterfaceAnswersTheInstanceSeparatePDEObjectsOrNoInterface)
{
    mInstance = NewInstance();
    ASSERT_NE(mInstance, nullptr);

    void* unknown = nullptr;
    // Asking for IUnknown answers the instance itself with an added reference, which is released
    // straight away to bring it back to 1.
    ASSERT_EQ(Query(mInstance, IUnknownUUID, &unknown), S_OK);
    EXPECT_EQ(unknown, mInstance);
    EXPECT_EQ((*mInstance)->Release(mInstance), 1u);  // the query's reference

    void* first = nullptr;
    void* second = nullptr;
    // Each PDE query makes a new object with its own vtable rather than handing out a shared one.
    ASSERT_EQ(Query(mInstance, UUID(kDialogExtensionIntfIDStr).get(), &first), S_OK);
    ASSERT_EQ(Query(mInstance, UUID(kDialogExtensionIntfIDStr).get(), &second), S_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(static_cast<PlugInIntf*>(first)->vtable, static_cast<PlugInIntf*>(second)->vtable);
    // Each has count 1: one Release frees it (and clears the caller's pointer).
    for (void* object : {first, second}) {
        auto* interface = static_cast<PlugInIntf*>(object);
        EXPECT_EQ(interface->vtable->Release(&interface), noErr);
        EXPECT_EQ(interface, nullptr);
    }

    // Starting non-null lets the check show that E_NOINTERFACE also clears the output.
    void* other = &other;
    EXPECT_EQ(Query(mInstance, UUID(CFSTR("5227179A-1470-4C20-8B89-6DC3C8FD04E3")).get(), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(ShellTest, ReleaseOfNothingAnswersZero)
{
    PlugInIntfVTable* table = Open();
    PlugInIntf* none = nullptr;
    // A null interface pointer, or a null address of one, is accepted: PDE Release answers noErr,
    // and instance AddRef and Release answer 0.
    EXPECT_EQ(table->Release(&none), noErr);
    EXPECT_EQ(table->Release(nullptr), noErr);
    EXPECT_EQ((*mInstance)->AddRef(nullptr), 0u);
    EXPECT_EQ((*mInstance)->Release(nullptr), 0u);

    // Every field starts at 9 so the checks show GetAPIVersion wrote build and base versions 1.0.
    PMPlugInAPIVersion version{9, 9, 9, 9};
    EXPECT_EQ(table->GetAPIVersion(mInterface, &version), noErr);
    EXPECT_EQ(version.buildVersionMajor, 1u);
    EXPECT_EQ(version.buildVersionMinor, 0u);
    EXPECT_EQ(version.baseVersionMajor, 1u);
    EXPECT_EQ(version.baseVersionMinor, 0u);
}

TEST_F(ShellTest, TheNIBIsOpenedOnceAndDisposedWithTheLastReference)
{
    PlugInIntfVTable* table = Open();
    // Open's query does not open the NIB; the first Retain does, taking the count to 2.
    ASSERT_EQ(gPluginNIB, nullptr);
    EXPECT_EQ(table->Retain(mInterface), noErr);
    IBNibRef opened = gPluginNIB;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(table->Retain(mInterface), noErr);  // count 3, the same NIB
    EXPECT_EQ(gPluginNIB, opened);

    // Releasing through a copy because Release clears the pointer it is given; passing &mInterface
    // here would null the member before the last reference is gone.
    PlugInIntf* handle = mInterface;
    table->Release(&handle);
    handle = mInterface;
    table->Release(&handle);
    EXPECT_NE(gPluginNIB, nullptr);  // one reference left
    // The third release drops the count to 0 through the member itself, clearing mInterface so
    // TearDown skips it.
    table->Release(&mInterface);     // the last: the object is freed and the NIB disposed of
    EXPECT_EQ(gPluginNIB, nullptr);

    (*mInstance)->Release(mInstance);
    // The previous instance was released just above because Open replaces mInstance; the new
    // interface's first Retain opens the NIB again.
    table = Open();
    EXPECT_EQ(table->Retain(mInterface), noErr);  // opened again
    EXPECT_NE(gPluginNIB, nullptr);
    handle = mInterface;
    table->Release(&handle);
    // One reference remains, so the NIB stays open until TearDown releases it.
    EXPECT_NE(gPluginNIB, nullptr);  // TearDown gives back the last reference
}

TEST_F(ShellTest, PrologueHandsOutTheObjectAndTheEntriesReachIt)
{
    PlugInIntfVTable* table = Open();
    PMPDEContext context = nullptr;
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    ASSERT_EQ(table->Prologue(&context, &creator, &kind, &title, &width, &height), noErr);
    ASSERT_NE(context, nullptr);
    // The caller owns kind, so it is wrapped for release; title is not, being the object's own
    // string.
    CFRef<CFStringRef> ownedKind(kind);
    EXPECT_EQ(creator, OSType('TsPF'));
    EXPECT_EQ(Utf8(kind), "com.korvo.print.pde.53A79BB8-7FA3-40A8-A58D-46FAD2354BE4.TsPF");
    EXPECT_EQ(Utf8(title), "Frame Test Panel");
    EXPECT_EQ(title, reinterpret_cast<PrintFrameTestPDE*>(context)->Title());  // the object's own
    // The panel size handed to the dialog: 525 wide, 100 high.
    EXPECT_EQ(width, 525u);
    EXPECT_EQ(height, 100u);

    frametest::Session session;
    // Flags start at 7 so the check shows Initialize sets them to 0.
    PMPDEFlags flags = 7;
    EXPECT_EQ(table->Initialize(context, &flags, nullptr, nullptr, session.get()), noErr);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(table->Sync(context, session.get(), true), noErr);
    EXPECT_EQ(table->Sync(context, session.get(), false), noErr);
    CFArrayRef titles = nullptr, values = nullptr;
    EXPECT_EQ(table->GetSummaryText(context, &titles, &values), noErr);
    EXPECT_EQ(table->Open(context), noErr);
    EXPECT_EQ(table->Close(context), noErr);
    EXPECT_EQ(table->Terminate(context, noErr), noErr);
    // Each shell entry reaches the object once, in call order; with no pane given to Initialize,
    // Open logs top=0, and Terminate destroys the object.
    EXPECT_EQ(PrintFrameTestPDE::sCalls,
              (std::vector<std::string>{"construct", "Initialize", "Sync 1", "Sync 0", "Summary", "Open top=0", "Close",
                                        "destroy"}));
}

TEST_F(ShellTest, EveryEntryAnswers9530WithoutAContext)
{
    PlugInIntfVTable* table = Open();
    frametest::Session session;
    PMPDEFlags flags = 0;
    CFArrayRef titles = nullptr, values = nullptr;
    // With a null context every entry answers kPMInvalidPDEContext and reaches no object, so
    // nothing is logged, not even a construction, since Prologue was never called.
    EXPECT_EQ(table->Initialize(nullptr, &flags, nullptr, nullptr, session.get()), kPMInvalidPDEContext);
    EXPECT_EQ(table->Sync(nullptr, session.get(), true), kPMInvalidPDEContext);
    EXPECT_EQ(table->GetSummaryText(nullptr, &titles, &values), kPMInvalidPDEContext);
    EXPECT_EQ(table->Open(nullptr), kPMInvalidPDEContext);
    EXPECT_EQ(table->Close(nullptr), kPMInvalidPDEContext);
    EXPECT_EQ(table->Terminate(nullptr, noErr), kPMInvalidPDEContext);
    EXPECT_TRUE(PrintFrameTestPDE::sCalls.empty());
}

TEST_F(ShellTest, AnObjectThatFailsToConstructIsDeletedAndLeavesNoContext)
{
    PlugInIntfVTable* table = Open();
    PrintFrameTestPDE::sFailConstruction = true;
    // The context starts non-null so the check shows that a failed Prologue clears it.
    PMPDEContext context = reinterpret_cast<PMPDEContext>(&context);
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    // A failed construction still logs construct and destroy, clears context and kind, and the
    // null context then makes Initialize fail as well.
    EXPECT_EQ(table->Prologue(&context, &creator, &kind, &title, &width, &height), kPMInvalidPDEContext);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(kind, nullptr);
    PMPDEFlags flags = 0;
    EXPECT_EQ(table->Initialize(context, &flags, nullptr, nullptr, nullptr), kPMInvalidPDEContext);
    EXPECT_EQ(PrintFrameTestPDE::sCalls, (std::vector<std::string>{"construct", "destroy"}));
}

// Open slides a print dialog that is not a sheet up in 4-pixel steps to a content top of 61 to 64.
TEST_F(ShellTest, OpenSlidesTheDialogUpBeforeTheObjectOpens)
{
    struct Case
    {
        SInt16 top;
        SInt16 expected;
    };
    // Tops 61 and 30 stay as they are; 62, 65 and 100 end at 61, 64 and 63.
    for (Case c : {Case{100, 63}, Case{62, 61}, Case{61, 61}, Case{30, 30}, Case{65, 64}}) {
        PrintFrameTestPDE::sCalls.clear();
        Rect bounds = {c.top, 50, SInt16(c.top + 300), 650};
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window), noErr);
        Rect paneBounds = {10, 10, 110, 535};
        ControlRef pane = nullptr;
        CreateUserPaneControl(window, &paneBounds, kControlSupportsEmbedding, &pane);

        // Later iterations reuse the open interface, because Open would replace mInstance and
        // mInterface; each iteration gets a fresh context from Prologue, and Terminate ends it.
        PlugInIntfVTable* table = mInterface ? mInterface->vtable : Open();
        PMPDEContext context = Prologue();
        PMPDEFlags flags = 0;
        // The pane lies in the window, which is how Open reaches the dialog window to move.
        table->Initialize(context, &flags, nullptr, pane, nullptr);
        EXPECT_EQ(table->Open(context), noErr);
        Rect content{};
        GetWindowBounds(window, kWindowContentRgn, &content);
        EXPECT_EQ(content.top, c.expected) << "from " << c.top;
        EXPECT_EQ(content.left, 50);
        // Entry 2 follows construct and Initialize; the top Open logged is the moved one, so the
        // slide happens before the object opens.
        EXPECT_EQ(PrintFrameTestPDE::sCalls.at(2), "Open top=" + std::to_string(c.expected));
        table->Terminate(context, noErr);
        DisposeWindow(window);
    }
}

TEST_F(ShellTest, OpenLeavesASheetDialogWhereItIs)
{
    Rect parentBounds = {200, 50, 600, 650};
    Rect sheetBounds = {200, 60, 400, 640};
    WindowRef parent = nullptr, sheet = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &parentBounds, &parent);
    CreateNewWindow(kSheetWindowClass, kWindowNoAttributes, &sheetBounds, &sheet);
    // The sheet is shown on its parent before the pane is built into it.
    ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
    Rect paneBounds = {10, 10, 110, 535};
    ControlRef pane = nullptr;
    CreateUserPaneControl(sheet, &paneBounds, kControlSupportsEmbedding, &pane);

    PlugInIntfVTable* table = Open();
    PMPDEContext context = Prologue();
    PMPDEFlags flags = 0;
    table->Initialize(context, &flags, nullptr, pane, nullptr);
    table->Open(context);
    Rect content{};
    GetWindowBounds(sheet, kWindowContentRgn, &content);
    // A sheet dialog keeps its content top of 200.
    EXPECT_EQ(content.top, 200);
    table->Terminate(context, noErr);
}

}  // namespace
