/*
 * Shared helpers for the frame's test suites: a bundle created once, fixture paths, a print
 * session with a named printer, conversion between UTF-8 and CFString, and the fixture base class.
 * Session creates its print session in the constructor, makes a printer from an optional PPD file
 * URL and device URI current on it, and releases the session in the destructor. Ticket reads a
 * number stored under a data key and turns it into a ticket. FrameTest checks the bundle and
 * resets the toolbox before each test and resets it again after.
 */
#include "FrameTestSupport.h"

#include "TestSupport.h"

namespace frametest {

using platform::CFRef;

CFBundleRef TestBundle()
{
    // The static lambda runs on the first call only; every later call returns the same bundle,
    // which is never released, and a failed creation caches null, so every FrameTest SetUp then
    // fails its assertion.
    static CFBundleRef bundle = [] {
        std::string path = testsupport::BinaryPath("tests/printframe-bundles/PrintFrameTest.plugin");
        // The last argument marks the URL as a directory, since the plug-in is a bundle folder
        // rather than a file.
        CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), true));
        return CFBundleCreate(kCFAllocatorDefault, url.get());
    }();
    return bundle;
}

std::string FixturePath(const std::string& relative)
{
    return testsupport::SourcePath("tests/fixtures/printframe/" + relative);
}

namespace {

// Builds a non-directory file URL, used for the PPD path of a Session.
CFRef<CFURLRef> FileURL(const std::string& path)
{
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), false));
}

}  // namespace

Session::Session(const std::string& ppdPath, const std::string& deviceURI)
{
    PMCreateSession(&mSession);
    // An empty path gives an empty CFRef, so PMPrinterCreate receives a null PPD URL.
    CFRef<CFURLRef> ppd = ppdPath.empty() ? CFRef<CFURLRef>() : FileURL(ppdPath);
    CFRef<CFURLRef> device(deviceURI.empty() ? nullptr
                                             : CFURLCreateWithString(kCFAllocatorDefault, Text(deviceURI).get(), nullptr));
    PMPrinter printer = nullptr;
    // The printer name given here is the one GetCurrentPrinterName answers in the utilities suite.
    PMPrinterCreate(CFSTR("Korvo Test Printer"), ppd.get(), device.get(), &printer);
    PMSessionSetCurrentPMPrinter(mSession, printer);
    PMRelease(printer);
}

Session::~Session()
{
    PMRelease(mSession);
}

PMTicketRef Session::Ticket(CFStringRef dataKey) const
{
    CFTypeRef data = nullptr;
    SInt32 handle = 0;
    PMSessionGetDataFromSession(mSession, dataKey, &data);
    // The data is read as a 32-bit number; when the key holds nothing, handle stays 0 and 0 is
    // what reaches PMTicketRefFromHandle.
    if (data) CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle);
    return PMTicketRefFromHandle(handle);
}

CFRef<CFStringRef> Text(const std::string& utf8)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(kCFAllocatorDefault, utf8.c_str(), kCFStringEncodingUTF8));
}

std::string Utf8(CFStringRef text)
{
    // Null text gives an empty string instead of a call into CFStringGetCString.
    if (!text) return "";
    // The buffer starts empty so a failed conversion returns "" rather than stray bytes; text
    // needing 4096 bytes or more, terminator included, cannot fit.
    char buffer[4096] = "";
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

void FrameTest::SetUp()
{
    // The bundle must exist before any test, because the identity functions (GetBundleRef) are
    // expected to find this same bundle.
    ASSERT_NE(TestBundle(), nullptr);
    // Resetting at both ends keeps windows, records and beep counts of one test from reaching the
    // next.
    toolbox::ResetToolbox();
}

void FrameTest::TearDown()
{
    toolbox::ResetToolbox();
}

}  // namespace frametest
