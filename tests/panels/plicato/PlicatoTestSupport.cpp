#include "PlicatoTestSupport.h"

#include "PPDX/QalPPD.h"

#include <cstring>
#include <sstream>

namespace plicato_test {

namespace {

void Range(std::ostringstream& out, const std::string& name, const std::string& title, const std::string& flags,
           const PPDParts& parts)
{
    out << "*%QalFlags *" << name << ": " << flags << "\n"
        << "*%QalGroup *" << name << ": JxBooklet\n"
        << "*%QalUnitRange *" << name << "/" << title << ": (" << parts.minimum << ";" << parts.maximum << ";"
        << parts.increment << ";" << parts.defaultValue << ") \"userdict /" << name << " <*" << name << "> put\"\n";
}

CFURLRef FileURL(const std::string& path)
{
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, false);
    CFRelease(text);
    return url;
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
        << "*ModelName: \"" << parts.modelName << "\"\n"
        << "*%QalPropPage Finishing/Finishing: True\n"
        << "*%QalGroupName JxFinishingPane/Finishing: True\n"
        << "*%QalParent JxFinishingPane/Finishing: True|Scrollpane\n"
        << "*%QalGroupName JxBooklet/Booklet: True\n"
        << "*%QalParent JxBooklet/JxFinishingPane: True|Rolldown\n";
    if (!parts.imageUnit.empty())
        out << "*%QalFlags *QvImageUnit: MacVT\n"
            << "*%QalGroup *QvImageUnit: JxBooklet\n"
            << "*OpenUI *QvImageUnit/Units: PickOne\n"
            << "*DefaultQvImageUnit: " << parts.imageUnit << "\n"
            << "*QvImageUnit MM/Millimeters: \"\"\n"
            << "*QvImageUnit Inches/Inches: \"\"\n"
            << "*QvImageUnit Points/Points: \"\"\n"
            << "*CloseUI: *QvImageUnit\n";
    out << "*%QalFlags *QvScale: Setup\n"
        << "*%QalGroup *QvScale: JxBooklet\n"
        << "*%QalRange *QvScale/Scale: (25;400;1;100) \"<*QvScale> 100 div dup scale\"\n";
    for (int i = 1; i <= parts.flagged; ++i)
        Range(out, "QvConv" + std::to_string(i), "Conv " + std::to_string(i), "Setup|WithConvUnits", parts);
    if (parts.bookMargin) Range(out, "QvBookMargin", "Book Margin", "Setup", parts);
    return out.str();
}

std::unique_ptr<QalPPD> ParsePPD(const testsupport::TempDir& dir, const std::string& text)
{
    std::string path = dir.file("Booklet.ppd");
    if (!testsupport::WriteFile(path, text)) return nullptr;
    CFURLRef url = FileURL(path);
    auto model = std::make_unique<QalPPD>(url, kParseAll, nullptr);
    CFRelease(url);
    if (!model->IsValidPPD() || !model->IsValidPrinterName()) return nullptr;
    return model;
}

CFBundleRef PlicatoBundle()
{
    static CFBundleRef bundle = [] {
        CFStringRef path = CFStringCreateWithCString(kCFAllocatorDefault, PLICATO_BUNDLE_DIR, kCFStringEncodingUTF8);
        CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, true);
        CFBundleRef made = CFBundleCreate(kCFAllocatorDefault, url);
        CFRelease(url);
        CFRelease(path);
        return made;
    }();
    return bundle;
}

Session::Session(const std::string& ppdPath, bool compiled)
{
    PMCreateSession(&mSession);
    SetPPD(ppdPath);
    if (compiled) {
        CFStringRef path = CFStringCreateWithCString(kCFAllocatorDefault, ppdPath.c_str(), kCFStringEncodingUTF8);
        PMTicketSetCFString(ticket(CFSTR("PMPrinterInfoTicket")), CFSTR("test"),
                            CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"), path, kPMUnlocked);
        CFRelease(path);
    }
}

Session::~Session()
{
    if (mSession) PMRelease(mSession);
}

void Session::SetPPD(const std::string& ppdPath)
{
    CFURLRef url = FileURL(ppdPath);
    PMPrinter printer = nullptr;
    PMPrinterCreate(CFSTR("Korvo"), url, nullptr, &printer);
    PMSessionSetCurrentPMPrinter(mSession, printer);
    PMRelease(printer);
    CFRelease(url);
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

Dialog::Dialog()
{
    Rect bounds{100, 100, 360, 660};
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
    Rect paneBounds{10, 30, 110, 530};
    CreateUserPaneControl(window, &paneBounds, kControlSupportsEmbedding, &pane);
    Rect printBounds{225, 460, 245, 540};
    CreatePushButtonControl(window, &printBounds, CFSTR("Print"), &print);
    ControlID printID{'pdlg', 1};
    SetControlID(print, &printID);
    SetControlCommandID(print, kHICommandOK);
    SetWindowDefaultButton(window, print);
    ShowWindow(window);
}

OutOfRangeCounter::OutOfRangeCounter()
{
    static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
    InstallApplicationEventHandler(NewEventHandlerUPP(Handler), 1, &kCommand, this, &mHandler);
}

OutOfRangeCounter::~OutOfRangeCounter()
{
    if (mHandler) RemoveEventHandler(mHandler);
}

OSStatus OutOfRangeCounter::Handler(EventHandlerCallRef, EventRef event, void* userData)
{
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) == noErr &&
        command.commandID == 'RgEr')
        ++static_cast<OutOfRangeCounter*>(userData)->mCount;
    return eventNotHandledErr;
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

}  // namespace plicato_test
