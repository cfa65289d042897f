/*
 * Wraps one print ticket for typed reading and writing: JobTicket either creates and owns a ticket
 * or borrows one whose handle a print session's data holds, and it routes every status through
 * Result so LastError reflects the latest call. Get with an SInt32 output reads the session's
 * data, while the other getters, the setters and Release act on the ticket at its top level and
 * answer kPMInvalidTicket without one. PrinterInfoTicket reads printer-information items through
 * Item, which filters by type and records its own status, and its typed accessors are built on
 * StringItem, IsTrue, Number and AssignIfFound.
 */
#include "PrinterUtils.h"

namespace {

// Keys of the printer-information ticket's items; Item looks each up at the ticket's top level.
const CFStringRef kLongName = CFSTR("com.apple.print.PrinterInfo.PMPrinterLongName");
const CFStringRef kMakeAndModel = CFSTR("com.apple.print.PrinterInfo.PMMakeAndModelName");
const CFStringRef kAddress = CFSTR("com.apple.print.PrinterInfo.PMPrinterAddress");
const CFStringRef kSupportsColor = CFSTR("com.apple.print.PrinterInfo.PMSupportsColor");
const CFStringRef kDoesCopies = CFSTR("com.apple.print.PrinterInfo.PMDoesCopies");
const CFStringRef kDoesCopyCollate = CFSTR("com.apple.print.PrinterInfo.PMDoesCopyCollate");
const CFStringRef kDoesReverseOrder = CFSTR("com.apple.print.PrinterInfo.PMDoesReverseOrder");
const CFStringRef kInputFileTypes = CFSTR("com.apple.print.PrinterInfo.PMInputFileTypeList");
const CFStringRef kOutputTypes = CFSTR("com.apple.print.PrinterInfo.PMOutputTypeList");
const CFStringRef kPostScriptLevel = CFSTR("com.apple.print.PrinterInfo.PMPostScriptLevel");
const CFStringRef kPSVersion = CFSTR("com.apple.print.PrinterInfo.PMPSVersion");
const CFStringRef kPSRevision = CFSTR("com.apple.print.PrinterInfo.PMPSRevision");
const CFStringRef kTTRasterizer = CFSTR("com.apple.print.PrinterInfo.PMPSTTRasterizer");
const CFStringRef kMemoryInstalled = CFSTR("com.apple.print.PrinterInfo.PMTotalMemInstalled");
const CFStringRef kDescriptionFile = CFSTR("com.apple.print.PrinterInfo.PMDescriptionFile");
const CFStringRef kColorDeviceID = CFSTR("com.apple.print.PrinterInfo.PMColorDeviceID");

SInt32 ToSInt32(CFNumberRef number)
{
    SInt32 value = -1;
    // CFNumberGetValue answers false when the number cannot be held in 32 bits without loss, and
    // -1 is answered then, whatever it wrote into value.
    return CFNumberGetValue(number, kCFNumberSInt32Type, &value) ? value : -1;
}

}  // namespace

JobTicket::JobTicket(CFStringRef ticketType)
    : mSession(nullptr), mTicket(nullptr), mOwnsTicket(false), mLastError(noErr), mValid(false)
{
    // mOwnsTicket follows the returned ticket rather than the status, so a ticket handed back with
    // a failure is still released by the destructor; Valid needs both.
    mLastError = PMTicketCreate(kCFAllocatorDefault, ticketType, &mTicket);
    mOwnsTicket = mTicket != nullptr;
    mValid = mLastError == noErr && mTicket;
}

// Validity depends on the session alone: when the session's data holds no ticket, mTicket stays
// null and later ticket calls answer kPMInvalidTicket.
JobTicket::JobTicket(PMPrintSession session)
    : mSession(session), mTicket(nullptr), mOwnsTicket(false), mLastError(noErr), mValid(session != nullptr)
{
    if (session) TakeSessionTicket(kPMPrintSettingsTicketKey);
}

JobTicket::~JobTicket()
{
    // Tickets borrowed from a session are never released here.
    if (mOwnsTicket && mTicket) PMTicketReleaseAndClear(&mTicket);
}

OSStatus JobTicket::TakeSessionTicket(CFStringRef dataKey)
{
    SInt32 handle = 0;
    // Get rejects a missing or zero handle, so PMTicketRefFromHandle is only reached with a
    // nonzero number.
    OSStatus status = Get(dataKey, handle);
    mTicket = status == noErr ? PMTicketRefFromHandle(handle) : nullptr;
    return status;
}

OSStatus JobTicket::Get(CFStringRef key, SInt32& value)
{
    CFTypeRef data = nullptr;
    // Reads the session's data, not the ticket; on any failure value keeps what the caller passed
    // in.
    OSStatus status = PMSessionGetDataFromSession(mSession, key, &data);
    if (status != noErr) return Result(status);
    if (!data) return Result(kPMInvalidPrintSettings);
    SInt32 number = 0;
    if (CFGetTypeID(data) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &number))
        return Result(kPMInvalidValue);
    // A number item holding 0 is reported like a missing one, for example a handle of 0 answers
    // kPMInvalidPrintSettings.
    if (number == 0) return Result(kPMInvalidPrintSettings);
    value = number;
    return Result(noErr);
}

OSStatus JobTicket::Get(CFStringRef key, CFDataRef& value)
{
    // The output is nulled before the look-up, so every failure, including a missing ticket,
    // leaves it null.
    value = nullptr;
    if (!mTicket) return Result(kPMInvalidTicket);
    return Result(PMTicketGetCFData(mTicket, kPMTopLevel, kPMTopLevel, key, &value));
}

OSStatus JobTicket::Get(CFStringRef key, CFStringRef& value)
{
    value = nullptr;
    if (!mTicket) return Result(kPMInvalidTicket);
    return Result(PMTicketGetCFString(mTicket, kPMTopLevel, kPMTopLevel, key, &value));
}

OSStatus JobTicket::Get(CFStringRef key, CFDictionaryRef& value)
{
    value = nullptr;
    if (!mTicket) return Result(kPMInvalidTicket);
    return Result(PMTicketGetCFDictionary(mTicket, kPMTopLevel, kPMTopLevel, key, &value));
}

OSStatus JobTicket::GetInt(CFStringRef key, SInt32& value)
{
    // Zeroed first, so a missing ticket or key leaves 0 in the output.
    value = 0;
    if (!mTicket) return Result(kPMInvalidTicket);
    return Result(PMTicketGetSInt32(mTicket, kPMTopLevel, kPMTopLevel, key, &value));
}

SavedItem ReadSavedNumber(JobTicket& ticket, CFStringRef key, SInt32 low, SInt32 high, SInt32& value)
{
    SInt32 number = 0;
    OSStatus status = ticket.GetInt(key, number);
    // A missing key is kept apart from every other failure so a panel can tell an unsaved setting
    // from a damaged one.
    if (status == kPMKeyNotFound) return SavedItem::kMissing;
    // Example with low 1 and high 4: a stored 7 answers kUnreadable and leaves value untouched,
    // while a stored 3 is taken.
    if (status != noErr || number < low || number > high) return SavedItem::kUnreadable;
    value = number;
    return SavedItem::kTaken;
}

OSStatus JobTicket::Set(CFStringRef clientID, CFStringRef key, CFArrayRef value, Boolean locked)
{
    // Each Set overload has this shape: without a ticket it answers kPMInvalidTicket without
    // calling the Print Manager.
    return Result(mTicket ? PMTicketSetCFArray(mTicket, clientID, key, value, locked) : kPMInvalidTicket);
}

OSStatus JobTicket::Set(CFStringRef clientID, CFStringRef key, CFStringRef value, Boolean locked)
{
    return Result(mTicket ? PMTicketSetCFString(mTicket, clientID, key, value, locked) : kPMInvalidTicket);
}

OSStatus JobTicket::Set(CFStringRef clientID, CFStringRef key, CFDataRef value, Boolean locked)
{
    return Result(mTicket ? PMTicketSetCFData(mTicket, clientID, key, value, locked) : kPMInvalidTicket);
}

OSStatus JobTicket::Set(CFStringRef clientID, CFStringRef key, CFDictionaryRef value, Boolean locked)
{
    return Result(mTicket ? PMTicketSetCFDictionary(mTicket, clientID, key, value, locked) : kPMInvalidTicket);
}

OSStatus JobTicket::Set(CFStringRef clientID, CFStringRef key, SInt32 value, Boolean locked)
{
    return Result(mTicket ? PMTicketSetSInt32(mTicket, clientID, key, value, locked) : kPMInvalidTicket);
}

OSStatus JobTicket::Release(CFStringRef key)
{
    return Result(mTicket ? PMTicketReleaseItem(mTicket, key) : kPMInvalidTicket);
}

PrintSettingsTicket::PrintSettingsTicket(PMPrintSession session) : JobTicket(session)
{
    // The base constructor has already taken the same ticket; repeating the look-up here makes
    // validity also require that the ticket was found.
    mValid = session && TakeSessionTicket(kPMPrintSettingsTicketKey) == noErr && mTicket;
}

PrinterInfoTicket::PrinterInfoTicket(PMPrintSession session) : JobTicket(session), mStatus(noErr)
{
    // The base constructor first takes the print-settings ticket; this replaces mTicket with the
    // printer-information ticket, and neither is owned.
    mValid = session && TakeSessionTicket(kPMPrinterInfoTicketKey) == noErr && mTicket;
}

CFTypeRef PrinterInfoTicket::Item(CFStringRef key, CFTypeID type)
{
    CFTypeRef item = nullptr;
    mStatus = mTicket ? PMTicketGetItem(mTicket, kPMTopLevel, kPMTopLevel, key, &item) : kPMInvalidTicket;
    // A found but null item answers null with mStatus still noErr.
    if (mStatus != noErr || !item) return nullptr;
    // A type of 0 accepts any item; otherwise a mismatch answers null with kPMInvalidType.
    if (type != 0 && CFGetTypeID(item) != type) {
        mStatus = kPMInvalidType;
        return nullptr;
    }
    return item;
}

CFStringRef PrinterInfoTicket::StringItem(CFStringRef key)
{
    return static_cast<CFStringRef>(Item(key, CFStringGetTypeID()));
}

bool PrinterInfoTicket::IsTrue(CFStringRef key)
{
    // A pointer comparison with the shared true boolean: a missing item, a false, or a number 1
    // all answer false.
    return Item(key, 0) == kCFBooleanTrue;
}

SInt32 PrinterInfoTicket::Number(CFStringRef key)
{
    CFTypeRef number = Item(key, CFNumberGetTypeID());
    SInt32 value = 0;
    // The result is 0 for a missing item, another type, or a number that does not fit 32 bits.
    if (number && !CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberSInt32Type, &value)) value = 0;
    return value;
}

bool PrinterInfoTicket::AssignIfFound(CFStringRef key, CString& text)
{
    CFStringRef value = StringItem(key);
    if (value) text = value;
    return value != nullptr;
}

CFStringRef PrinterInfoTicket::GetFullPrinterTypeName() { return StringItem(kLongName); }
CFStringRef PrinterInfoTicket::GetPrinterMakeAndModel() { return StringItem(kMakeAndModel); }
CFStringRef PrinterInfoTicket::GetPrinterAddress() { return StringItem(kAddress); }
bool PrinterInfoTicket::SupportColor() { return IsTrue(kSupportsColor); }
bool PrinterInfoTicket::SupportCopies() { return IsTrue(kDoesCopies); }
bool PrinterInfoTicket::SupportCopiesAndCollate() { return IsTrue(kDoesCopyCollate); }
bool PrinterInfoTicket::SupportReversePrintingOrder() { return IsTrue(kDoesReverseOrder); }
CFTypeRef PrinterInfoTicket::InputFileList() { return Item(kInputFileTypes, 0); }
CFTypeRef PrinterInfoTicket::OutputTypeList() { return Item(kOutputTypes, 0); }
SInt32 PrinterInfoTicket::TrueTypeFontRasterizer() { return Number(kTTRasterizer); }
SInt32 PrinterInfoTicket::MemoryInstalled() { return Number(kMemoryInstalled); }
CFStringRef PrinterInfoTicket::PPDFile() { return StringItem(kDescriptionFile); }
CFStringRef PrinterInfoTicket::GetColorDeviceUUID() { return StringItem(kColorDeviceID); }

bool PrinterInfoTicket::GetFullPrinterTypeName(CString& name)
{
    return AssignIfFound(kLongName, name);
}

bool PrinterInfoTicket::GetPrinterMakeAndModel(CString& name)
{
    return AssignIfFound(kMakeAndModel, name);
}

bool PrinterInfoTicket::PPDFile(CString& path)
{
    // Unlike the name getters, these two empty the string first, so a missing item leaves it
    // empty.
    path = "";
    return AssignIfFound(kDescriptionFile, path);
}

bool PrinterInfoTicket::GetColorDeviceUUID(CString& uuid)
{
    uuid = "";
    return AssignIfFound(kColorDeviceID, uuid);
}

void PrinterInfoTicket::PostscriptVersion(CFNumberRef* level, CFStringRef* version, CFNumberRef* revision)
{
    // Every given output is written, with null when its item is missing or not of the expected
    // type.
    if (level) *level = static_cast<CFNumberRef>(Item(kPostScriptLevel, CFNumberGetTypeID()));
    if (version) *version = StringItem(kPSVersion);
    if (revision) *revision = static_cast<CFNumberRef>(Item(kPSRevision, CFNumberGetTypeID()));
}

bool PrinterInfoTicket::PostscriptVersion(SInt32* level, CString* version, SInt32* revision)
{
    bool delivered = false;
    if (level) {
        if (auto number = static_cast<CFNumberRef>(Item(kPostScriptLevel, CFNumberGetTypeID()))) {
            *level = ToSInt32(number);
            delivered = true;
        }
    }
    // The call comes before the || so the version is looked up and assigned even when the level
    // was already delivered.
    if (version) delivered = AssignIfFound(kPSVersion, *version) || delivered;
    if (revision) {
        if (auto number = static_cast<CFNumberRef>(Item(kPSRevision, CFNumberGetTypeID()))) {
            *revision = ToSInt32(number);
            delivered = true;
        }
    }
    // Example: level found, version missing, revision not a number gives true with only *level
    // written and *revision untouched.
    return delivered;
}
