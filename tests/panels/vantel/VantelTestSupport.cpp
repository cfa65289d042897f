#include "VantelTestSupport.h"

#include "PPDX/QalPPD.h"

#include <CoreFoundation/CoreFoundation.h>
#include <Platform/Clock.h>

#include <cstring>
#include <sstream>

namespace vantel_test {

namespace {

void Boolean(std::ostringstream& out, const std::string& group, const std::string& name, const std::string& text,
             bool on)
{
    out << "*%QalFlags *" << name << ": MacVT\n"
        << "*%QalGroup *" << name << ": " << group << "\n"
        << "*OpenUI *" << name << "/" << text << ": Boolean\n"
        << "*Default" << name << ": " << (on ? "True" : "False") << "\n"
        << "*" << name << " True/On: \"userdict /" << name << " true put\"\n"
        << "*" << name << " False/Off: \"userdict /" << name << " false put\"\n"
        << "*CloseUI: *" << name << "\n";
}

}  // namespace

std::string MakePPD(const PPDParts& parts)
{
    std::ostringstream out;
    out << "*PPD-Adobe: \"4.3\"\n"
        << "*FormatVersion: \"4.3\"\n"
        << "*FileVersion: \"1.0\"\n"
        << "*LanguageVersion: English\n"
        << "*LanguageEncoding: ISOLatin1\n"
        << "*PCFileName: \"" << parts.pcFileName << "\"\n"
        << "*ModelName: \"Korvo Test\"\n"
        << "*%QalPropPage Layout/Layout: True\n"
        << "*%QalGroupName JxLayoutPane/Layout: True\n"
        << "*%QalParent JxLayoutPane/Layout: True|Scrollpane\n";
    for (const char* name : {"JxFinishing", "JxLayout", "JxVantel"}) {
        out << "*%QalGroupName " << name << "/" << name << ": True\n"
            << "*%QalParent " << name << "/JxLayoutPane: True|Rolldown\n";
    }
    Boolean(out, "JxFinishing", "Staple", "Staple", false);
    const std::string& g = parts.group;
    if (parts.flag) Boolean(out, g, "QvImageFlag", "Image Shift", parts.flagOn);
    if (parts.unit) {
        out << "*%QalFlags *QvImageUnit: MacVT\n"
            << "*%QalGroup *QvImageUnit: " << g << "\n"
            << "*OpenUI *QvImageUnit/Units: PickOne\n"
            << "*DefaultQvImageUnit: " << parts.defaultUnit << "\n"
            << "*QvImageUnit MM/Millimeters: \"userdict /QvImageUnit 3 put\"\n"
            << "*QvImageUnit Inches/Inches: \"userdict /QvImageUnit 2 put\"\n"
            << "*QvImageUnit Points/Points: \"userdict /QvImageUnit 1 put\"\n"
            << "*CloseUI: *QvImageUnit\n";
    }
    if (parts.align) Boolean(out, g, "QvImageAlign", "Align", false);
    for (const char* name : {"QvImageFrontX", "QvImageFrontY", "QvImageBackX", "QvImageBackY"}) {
        if (!parts.backY && std::string(name) == "QvImageBackY") continue;
        out << "*%QalFlags *" << name << ": MacVT\n"
            << "*%QalGroup *" << name << ": " << g << "\n"
            << "*%QalRange *" << name << "/" << name << ": (" << parts.minimum << ";" << parts.maximum << ";"
            << parts.increment << ";0) \"userdict /" << name << " <*" << name << "> put\"\n";
    }
    return out.str();
}

std::unique_ptr<QalPPD> ParsePPD(const testsupport::TempDir& dir, const std::string& text)
{
    std::string path = dir.file("Korvo.ppd");
    if (!testsupport::WriteFile(path, text)) return nullptr;
    CFStringRef pathString = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, pathString, kCFURLPOSIXPathStyle, false);
    CFRelease(pathString);
    auto model = std::make_unique<QalPPD>(url, kParseAll, nullptr);
    CFRelease(url);
    if (!model->IsValidPPD() || !model->IsValidPrinterName()) return nullptr;
    return model;
}

CFBundleRef VantelBundle()
{
    static CFBundleRef bundle = [] {
        CFStringRef path = CFStringCreateWithCString(kCFAllocatorDefault, VANTEL_BUNDLE_DIR, kCFStringEncodingUTF8);
        CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, true);
        CFBundleRef made = CFBundleCreate(kCFAllocatorDefault, url);
        CFRelease(url);
        CFRelease(path);
        return made;
    }();
    return bundle;
}

Session::Session(const std::string& ppdPath, SInt32 orientation, bool compiled)
{
    CFStringRef path = CFStringCreateWithCString(kCFAllocatorDefault, ppdPath.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false);
    PMPrinter printer = nullptr;
    PMCreateSession(&mSession);
    PMPrinterCreate(CFSTR("Korvo"), url, nullptr, &printer);
    PMSessionSetCurrentPMPrinter(mSession, printer);
    PMRelease(printer);
    if (compiled)
        PMTicketSetCFString(ticket(CFSTR("PMPrinterInfoTicket")), CFSTR("test"),
                            CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"), path, kPMUnlocked);
    PMTicketSetSInt32(ticket(CFSTR("PMPageFormatTicket")), CFSTR("test"),
                      CFSTR("com.apple.print.PageFormat.PMOrientation"), orientation, kPMUnlocked);
    CFRelease(url);
    CFRelease(path);
}

Session::~Session()
{
    if (mSession) PMRelease(mSession);
}

PMTicketRef Session::ticket(CFStringRef dataKey) const
{
    CFTypeRef data = nullptr;
    SInt32 handle = 0;
    if (PMSessionGetDataFromSession(mSession, dataKey, &data) != noErr || !data ||
        CFGetTypeID(data) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle))
        return nullptr;
    return PMTicketRefFromHandle(handle);
}

ToolboxScope::ToolboxScope()
{
    toolbox::ResetToolbox();
    platform::clock::UseVirtualTime(true);
}

ToolboxScope::~ToolboxScope()
{
    toolbox::ResetToolbox();
    platform::clock::UseVirtualTime(false);
}

Dialog::Dialog()
{
    Rect bounds{100, 100, 360, 660};
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
    Rect paneBounds{10, 17, 210, 542};
    CreateUserPaneControl(window, &paneBounds, kControlSupportsEmbedding, &pane);
    Rect printBounds{225, 460, 245, 540};
    CreatePushButtonControl(window, &printBounds, CFSTR("Print"), &print);
    ControlID printID{'pdlg', 1};
    SetControlID(print, &printID);
    SetControlCommandID(print, kHICommandOK);
    SetWindowDefaultButton(window, print);
    ShowWindow(window);
}

AlertAnswerer::AlertAnswerer()
    : mDriver([](const toolbox::ModalContext& context) {
          return context.alert && toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
      })
{
}

std::string Text(CFStringRef string)
{
    if (!string) return "<null>";
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string text(size_t(size), '\0');
    if (!CFStringGetCString(string, text.data(), size, kCFStringEncodingUTF8)) return "<unconvertible>";
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string Adopt(CFStringRef string)
{
    std::string text = Text(string);
    if (string) CFRelease(string);
    return text;
}

}  // namespace vantel_test
