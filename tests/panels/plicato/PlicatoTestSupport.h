// Helpers of the booklet suites: PPD texts with booklet ranges, models parsed from them, the
// panel's bundle, print sessions over a PPD file and the print dialog as the pane sees it.
#pragma once

#include "TestSupport.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/UserActions.h>
#include <PrintCore/PrintCore.h>

#include <memory>
#include <string>

class QalPPD;

namespace plicato_test {

// What the booklet part of a test PPD holds, in this order in the file.
struct PPDParts
{
    int flagged = 2;           // ranges "*QvConv1" ... flagged "WithConvUnits" (titles "Conv 1" ...)
    bool bookMargin = false;   // "*QvBookMargin" ("Book Margin"), after the flagged ones
    int minimum = 0;           // every booklet range's limits, step and default, in millimetres
    int maximum = 50;
    int increment = 1;
    int defaultValue = 10;
    std::string imageUnit;     // default option of a "*QvImageUnit" popup; none when empty
    std::string modelName = "Korvo Test";
    std::string pcFileName = "KORVO.PPD";
};

// A whole PPD of the extended dialect: header, a property page with its scroll pane, a roll-down
// "JxBooklet" with a range "*QvScale" that is not the panel's, and the booklet ranges of parts.
std::string MakePPD(const PPDParts& parts = {});

// The text parsed as the frame parses it (parse options 3, no printer list); null when it does
// not make a valid model.
std::unique_ptr<QalPPD> ParsePPD(const testsupport::TempDir& dir, const std::string& text);

// The built Plicato bundle, registered so that the panel's code finds its strings and NIB.
CFBundleRef PlicatoBundle();

// A print session over a PPD file, as the print dialog makes it: the compiled-PPD item in the
// printer-information ticket (unless compiled is false).
class Session
{
public:
    explicit Session(const std::string& ppdPath, bool compiled = true);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PMPrintSession get() const { return mSession; }
    // Makes the printer's PPD the file at ppdPath.
    void SetPPD(const std::string& ppdPath);
    // "PMPrintSettingsTicket", "PMPageFormatTicket", "PMPrinterInfoTicket".
    PMTicketRef ticket(CFStringRef dataKey) const;
    PMTicketRef printSettings() const { return ticket(CFSTR("PMPrintSettingsTicket")); }

private:
    PMPrintSession mSession = nullptr;
};

// The print dialog as the pane sees it: a visible window with a 500 x 100 user pane and a default
// Print button {'pdlg', 1}.
struct Dialog
{
    Dialog();
    WindowRef window = nullptr;
    ControlRef pane = nullptr;
    ControlRef print = nullptr;
};

// Counts the out-of-range commands ('RgEr') that reach the application while it lives.
class OutOfRangeCounter
{
public:
    OutOfRangeCounter();
    ~OutOfRangeCounter();
    OutOfRangeCounter(const OutOfRangeCounter&) = delete;
    OutOfRangeCounter& operator=(const OutOfRangeCounter&) = delete;
    int count() const { return mCount; }

private:
    static OSStatus Handler(EventHandlerCallRef call, EventRef event, void* userData);
    EventHandlerRef mHandler = nullptr;
    int mCount = 0;
};

// The text of a CFString as UTF-8 ("<null>" for null); the Adopt form releases it.
std::string Text(CFStringRef string);
std::string Adopt(CFStringRef string);

}  // namespace plicato_test
