// The test panel's plug-in side, loaded in this process: factory lookup through CFPlugInTypes,
// the QueryInterface answers and the factory's instance count.
#include <Platform/BundleRegistry.h>
#include <Platform/CFRef.h>
#include <PrintCore/PrintCore.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CFRef;

// Signature of the factory function the bundle exports by name, so a test can call it directly
// without going through CFPlugIn.
typedef void* (*Factory)(CFAllocatorRef, CFUUIDRef);

// Each test loads TestPDE.plugin from TEST_BUNDLES_DIR into this process and looks up the factory
// it registers for the PDE plug-in type.
class PlugInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string path = std::string(TEST_BUNDLES_DIR) + "/TestPDE.plugin";
        // The final true marks the path as a folder, which is what a bundle is on disk.
        CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()), CFIndex(path.size()), true));
        mBundle = CFRef<CFBundleRef>(CFBundleCreate(kCFAllocatorDefault, url.get()));
        ASSERT_TRUE(mBundle) << path;
        mPDEType = CFRef<CFUUIDRef>(CFUUIDCreateFromString(kCFAllocatorDefault, kPDEPlugInTypeIDStr));
        CFRef<CFArrayRef> factories(CFPlugInFindFactoriesForPlugInTypeInPlugIn(mPDEType.get(), mBundle.get()));
        ASSERT_TRUE(factories && CFArrayGetCount(factories.get()) == 1);
        // The array's element falls under the Get rule and is not owned, so it is wrapped with
        // Retained instead of the adopting constructor used for the Create results above.
        mFactoryID = CFRef<CFUUIDRef>::Retained(static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories.get(), 0)));
        mFactory = reinterpret_cast<Factory>(CFBundleGetFunctionPointerForName(mBundle.get(), CFSTR("TestPDEPluginFactory")));
        ASSERT_NE(mFactory, nullptr);
    }

    // Tests expect this count to be back at 0 once every instance they made has been released.
    CFIndex Instances() const { return platform::cf::PlugInInstanceCount(mFactoryID.get()); }

    // A COM-style instance points at its vtable pointer; QueryInterface takes the interface ID as
    // UUID bytes by value.
    static HRESULT Query(IUnknownVTbl** instance, CFUUIDRef iid, void** out)
    {
        return (*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(iid), out);
    }

    CFRef<CFBundleRef> mBundle;
    CFRef<CFUUIDRef> mPDEType;
    CFRef<CFUUIDRef> mFactoryID;
    Factory mFactory = nullptr;
};

// A type the plug-in does not list yields null both from the factory called directly and through
// CFPlugIn, and no instance stays counted.
TEST_F(PlugInTest, UnlistedTypeMakesNoInstance)
{
    CFRef<CFUUIDRef> other(CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR("6E6ED964-B738-11D3-952F-0050E4603277")));
    EXPECT_EQ(mFactory(kCFAllocatorDefault, other.get()), nullptr);
    EXPECT_EQ(CFPlugInInstanceCreate(kCFAllocatorDefault, mFactoryID.get(), other.get()), nullptr);
    EXPECT_EQ(Instances(), 0);
}

TEST_F(PlugInTest, QueryInterfaceAnswersAndCountsReturnToZero)
{
    auto instance = static_cast<IUnknownVTbl**>(CFPlugInInstanceCreate(kCFAllocatorDefault, mFactoryID.get(),
                                                                       mPDEType.get()));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Instances(), 1);

    // Set to a non-null value first, so the later null check proves the query cleared it.
    void* out = reinterpret_cast<void*>(1);
    CFRef<CFUUIDRef> unknownInterface(CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR("11111111-2222-3333-4444-555555555555")));
    EXPECT_EQ(Query(instance, unknownInterface.get(), &out), E_NOINTERFACE);
    EXPECT_EQ(uint32_t(E_NOINTERFACE), 0x80000004u);
    EXPECT_EQ(out, nullptr);

    // Asking for IUnknown answers the instance itself and adds a reference, so this Release leaves
    // only the creation reference, 1.
    EXPECT_EQ(Query(instance, IUnknownUUID, &out), S_OK);
    EXPECT_EQ(out, instance);
    EXPECT_EQ((*instance)->Release(instance), 1u);

    CFRef<CFUUIDRef> pde(CFUUIDCreateFromString(kCFAllocatorDefault, kDialogExtensionIntfIDStr));
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(Query(instance, pde.get(), &first), S_OK);
    ASSERT_EQ(Query(instance, pde.get(), &second), S_OK);
    EXPECT_NE(first, second) << "each query makes its own interface object";
    auto intf = static_cast<PlugInIntf*>(first);
    PMPlugInAPIVersion version{};
    EXPECT_EQ(intf->vtable->GetAPIVersion(intf, &version), noErr);
    EXPECT_EQ(version.buildVersionMajor, 1u);
    EXPECT_EQ(version.baseVersionMajor, 1u);
    for (void* object : {first, second}) {
        auto pointer = static_cast<PlugInIntf*>(object);
        // Release is handed the address of the pointer and sets it to null, as the next check
        // confirms.
        EXPECT_EQ(pointer->vtable->Release(&pointer), noErr);
        EXPECT_EQ(pointer, nullptr);
    }

    // Dropping the creation reference reaches 0, and the factory's instance count follows.
    EXPECT_EQ((*instance)->Release(instance), 0u);
    EXPECT_EQ(Instances(), 0);
}

}  // namespace
