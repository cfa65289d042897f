// Print-ticket wrappers: JobTicket (typed get and set of one print ticket's items, or of the print
// session's data), PrintSettingsTicket and PrinterInfoTicket (the session's two tickets the panels
// read and write). A wrapper lives for one call of the print dialog.
#pragma once

#include <PrintCore/PrintCore.h>

#include "CString.h"

// Statuses: kPMInvalidTicket (-30891) without a ticket; kPMInvalidPrintSettings (-30875) for a
// session-data item that is missing or 0, kPMInvalidValue (-30889) for one that is not a number;
// any other is the Print Manager's. Every operation keeps its status in LastError().
class JobTicket
{
public:
    // A new ticket of the type, owned and released by the wrapper; valid when it was made.
    explicit JobTicket(CFStringRef ticketType);
    // The session's print-settings ticket when its data holds one (not owned); valid whenever a
    // session is given.
    explicit JobTicket(PMPrintSession session);
    virtual ~JobTicket();
    JobTicket(const JobTicket&) = delete;
    JobTicket& operator=(const JobTicket&) = delete;

    // The 32-bit number of the SESSION's data item under key.
    OSStatus Get(CFStringRef key, SInt32& value);
    // The ticket's items, borrowed (not retained); the output is null unless 0 is answered.
    OSStatus Get(CFStringRef key, CFDataRef& value);
    OSStatus Get(CFStringRef key, CFStringRef& value);
    OSStatus Get(CFStringRef key, CFDictionaryRef& value);
    OSStatus GetInt(CFStringRef key, SInt32& value);

    OSStatus Set(CFStringRef clientID, CFStringRef key, CFArrayRef value, Boolean locked);
    OSStatus Set(CFStringRef clientID, CFStringRef key, CFStringRef value, Boolean locked);
    OSStatus Set(CFStringRef clientID, CFStringRef key, CFDataRef value, Boolean locked);
    OSStatus Set(CFStringRef clientID, CFStringRef key, CFDictionaryRef value, Boolean locked);
    OSStatus Set(CFStringRef clientID, CFStringRef key, SInt32 value, Boolean locked);
    // Removes the item.
    OSStatus Release(CFStringRef key);

    bool Valid() const { return mValid; }
    OSStatus LastError() const { return mLastError; }
    PMTicketRef Ticket() const { return mTicket; }
    PMPrintSession Session() const { return mSession; }

protected:
    // Takes the ticket whose handle the session's data holds under dataKey (not owned): the ticket
    // is null unless that item is found; answers the status of Get.
    OSStatus TakeSessionTicket(CFStringRef dataKey);
    OSStatus Result(OSStatus status) { return mLastError = status; }

    PMPrintSession mSession;
    PMTicketRef mTicket;
    bool mOwnsTicket;
    OSStatus mLastError;
    bool mValid;
};

class PrintSettingsTicket : public JobTicket
{
public:
    // Valid when the session's data holds its print-settings ticket.
    explicit PrintSettingsTicket(PMPrintSession session);
};

// What a panel finds under one of its own print-settings keys: nothing, a value that is what the
// key claims, or one that can't be (of another type, a number beyond 32 bits or the key's values).
enum class SavedItem
{
    kMissing,
    kTaken,
    kUnreadable,
};
// The 32-bit number under key, taken when it lies within [low, high].
SavedItem ReadSavedNumber(JobTicket& ticket, CFStringRef key, SInt32 low, SInt32 high, SInt32& value);

class PrinterInfoTicket : public JobTicket
{
public:
    // Valid when the session's data holds its printer-information ticket.
    explicit PrinterInfoTicket(PMPrintSession session);

    // Items read with PMTicketGetItem: null, false or 0 when missing or of another type (Status()
    // says why). The references are borrowed.
    CFStringRef GetFullPrinterTypeName();
    CFStringRef GetPrinterMakeAndModel();
    CFStringRef GetPrinterAddress();
    bool SupportColor();
    bool SupportCopies();
    bool SupportCopiesAndCollate();
    bool SupportReversePrintingOrder();
    CFTypeRef InputFileList();
    CFTypeRef OutputTypeList();
    SInt32 TrueTypeFontRasterizer();
    SInt32 MemoryInstalled();
    CFStringRef PPDFile();
    CFStringRef GetColorDeviceUUID();

    // Assign the text and answer true; a missing item answers false and leaves the string alone.
    bool GetFullPrinterTypeName(CString& name);
    bool GetPrinterMakeAndModel(CString& name);
    // Empty the string first, then assign the text when found; answer whether it was.
    bool PPDFile(CString& path);
    bool GetColorDeviceUUID(CString& uuid);

    // Each given output gets its item, or null when it can't be read.
    void PostscriptVersion(CFNumberRef* level, CFStringRef* version, CFNumberRef* revision);
    // Each given output whose item is read gets it (a number that does not convert gives -1);
    // answers whether any was delivered.
    bool PostscriptVersion(SInt32* level, CString* version, SInt32* revision);

    OSStatus Status() const { return mStatus; }

private:
    // The item of the type (0 for any), or null; mStatus gets the look-up's status.
    CFTypeRef Item(CFStringRef key, CFTypeID type);
    CFStringRef StringItem(CFStringRef key);
    bool IsTrue(CFStringRef key);
    SInt32 Number(CFStringRef key);
    bool AssignIfFound(CFStringRef key, CString& text);

    OSStatus mStatus;
};
