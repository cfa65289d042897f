// libFuzzer target: the mixed-media presets as they come back from saved print settings. The bytes
// are lines "key=value" (a value "#n" stands for the number n instead of a text) that make the
// presets dictionary of a print session's print-settings ticket. Panel data on a PPD with controls
// for every kind of range restores its job description from it; the description is encoded,
// summarized, saved into the ticket and restored again, which must give the same feature text.
#include "FuzzModel.h"

#include "MMMainEntryController.h"
#include "MixedMediaData.h"

#include "PDE/PDEIdentity.h"
#include "PrinterUtils.h"

#include <PrintCore/PrintCore.h>

#include <cstdlib>
#include <string>

namespace {

const char kPPD[] = R"(*PPD-Adobe: "4.3"
*PCFileName: "KORVO.PPD"
*LanguageEncoding: ISOLatin1
*%QalPropPage Korvo/Korvo: True
*%QalGroupName QvKorvoPane/Korvo: True
*%QalParent QvKorvoPane/Korvo: True|Scrollpane
*%QalGroupName JxPaperSource/Paper Source: True
*%QalParent JxPaperSource/QvKorvoPane: True|Rolldown
*%QalFlags *QvMediaType: Setup|MixedMedia|MMCover|MMInsertion
*%QalGroup *QvMediaType: JxPaperSource
*OpenUI *QvMediaType/Paper Type: PickOne
*DefaultQvMediaType: Plain
*QvMediaType Plain/Plain: ""
*QvMediaType Heavy/Heavy: ""
*CloseUI: *QvMediaType
*%QalFlags *InputSlot: Setup|MixedMedia|MMCover
*%QalGroup *InputSlot: JxPaperSource
*OpenUI *InputSlot/Paper Source: PickOne
*DefaultInputSlot: Auto
*InputSlot Auto/Auto: ""
*InputSlot Tray1/Tray 1: ""
*CloseUI: *InputSlot
*%QalFlags *PageSize: Setup
*%QalGroup *PageSize: JxPaperSource
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: Letter
*PageSize Letter/Letter: ""
*CloseUI: *PageSize
*%QalFlags *QvMMDuplex: MixedMedia
*%QalGroup *QvMMDuplex: JxPaperSource
*OpenUI *QvMMDuplex/Two-Sided: Boolean
*DefaultQvMMDuplex: False
*QvMMDuplex True/On: ""
*QvMMDuplex False/Off: ""
*CloseUI: *QvMMDuplex
*%QalFlags *QvMMStock: MMBlank|MMTab
*%QalGroup *QvMMStock: JxPaperSource
*OpenUI *QvMMStock/Stock: PickOne
*DefaultQvMMStock: Plain
*QvMMStock Plain/Plain: ""
*QvMMStock Tab/Tab: ""
*CloseUI: *QvMMStock
)";

QalPPD& Model()
{
    static QalPPD model(fuzzmodel::ScratchPPD(reinterpret_cast<const uint8_t*>(kPPD), sizeof kPPD - 1), kParseAll,
                        nullptr);
    return model;
}

CFStringRef Text(const std::string& bytes)
{
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                                   CFIndex(bytes.size()), kCFStringEncodingUTF8, false);
}

CFDictionaryRef Presets(const uint8_t* data, size_t size)
{
    CFMutableDictionaryRef presets = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                               &kCFTypeDictionaryValueCallBacks);
    std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start < input.size();) {
        size_t end = input.find('\n', start);
        std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? input.size() : end + 1;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        CFStringRef key = Text(line.substr(0, equals));
        std::string value = line.substr(equals + 1);
        CFTypeRef item = nullptr;
        if (!value.empty() && value[0] == '#') {
            SInt32 number = SInt32(std::strtol(value.c_str() + 1, nullptr, 10));
            item = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &number);
        } else {
            item = Text(value);
        }
        if (key && item) CFDictionarySetValue(presets, key, item);
        if (key) CFRelease(key);
        if (item) CFRelease(item);
    }
    return presets;
}

PMTicketRef PrintSettings(PMPrintSession session)
{
    CFTypeRef handle = nullptr;
    SInt32 number = 0;
    if (PMSessionGetDataFromSession(session, kPMPrintSettingsTicketKey, &handle) != noErr || !handle ||
        !CFNumberGetValue(static_cast<CFNumberRef>(handle), kCFNumberSInt32Type, &number))
        return nullptr;
    return PMTicketRefFromHandle(number);
}

// Restores a description from the session's presets and answers its feature text, after a walk
// over its summary.
std::string Restored(PMPrintSession session, std::unique_ptr<MixedMediaData>& data)
{
    data = std::make_unique<MixedMediaData>(Model(), session);
    MMMainEntryController* description = data->EntryController();
    if (!description) abort();
    CFMutableArrayRef titles = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef values = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    description->GetSummaryText(titles, values);
    CFRelease(titles);
    CFRelease(values);
    return description->GetCompleteOutput();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PMPrintSession session = nullptr;
    if (PMCreateSession(&session) != noErr) return 0;
    CFDictionaryRef presets = Presets(data, size);
    CFMutableStringRef key = CreateClientIdentifier(kMixedMediaPresetsSuffix);
    PMTicketSetCFDictionary(PrintSettings(session), CFSTR(""), key, presets, kPMUnlocked);
    CFRelease(key);
    CFRelease(presets);

    std::unique_ptr<MixedMediaData> first, second;
    std::string text = Restored(session, first);
    PrintSettingsTicket ticket(session);
    if (first->SaveMMPresets(&ticket, CFSTR("")) != noErr) abort();
    // What was saved comes back as it was.
    if (Restored(session, second) != text) abort();
    first.reset();
    second.reset();
    PMRelease(session);
    return 0;
}
