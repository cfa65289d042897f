// Helpers of the image-shift suites: PPD texts with the image-shift controls, models parsed from
// them, the panel's bundle, and print sessions over a PPD file.
#pragma once

#include "TestSupport.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/UserActions.h>
#include <PrintCore/PrintCore.h>

#include <memory>
#include <string>

class QalPPD;

namespace vantel_test {

// What the image-shift block of a test PPD holds.
struct PPDParts
{
    std::string group = "JxVantel";   // the roll-down holding the controls
    bool flag = true;                 // "*QvImageFlag" (default False unless flagOn)
    bool flagOn = true;
    bool unit = true;                 // "*QvImageUnit" with this default option
    std::string defaultUnit = "Points";
    bool align = true;                // "*QvImageAlign"
    bool backY = true;                // "*QvImageBackY"
    int minimum = -7200;              // every offset's range, in hundredths of a point
    int maximum = 7200;
    int increment = 1;
    std::string pcFileName = "KORVO.PPD";
};

// A whole PPD of the extended dialect: header, one property page with its scroll pane, the roll-downs
// "JxFinishing" (with a staple switch) and "JxLayout", and the image-shift controls in parts.group.
std::string MakePPD(const PPDParts& parts = {});

// The text parsed as the frame parses it (parse options 3, no printer list); null when it does
// not make a valid model.
std::unique_ptr<QalPPD> ParsePPD(const testsupport::TempDir& dir, const std::string& text);

// The built Vantel bundle, registered so that the panel's code finds its strings, NIB and pictures.
CFBundleRef VantelBundle();

// A print session over a PPD file, as the print dialog makes it: the compiled-PPD item in the
// printer-information ticket and a page orientation.
class Session
{
public:
    explicit Session(const std::string& ppdPath, SInt32 orientation = 1, bool compiled = true);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PMPrintSession get() const { return mSession; }
    // "PMPrintSettingsTicket", "PMPageFormatTicket", "PMPrinterInfoTicket".
    PMTicketRef ticket(CFStringRef dataKey) const;
    PMTicketRef printSettings() const { return ticket(CFSTR("PMPrintSettingsTicket")); }

private:
    PMPrintSession mSession = nullptr;
};

// A fresh toolbox on virtual time for the scope's life (declared before what uses the toolbox).
class ToolboxScope
{
public:
    ToolboxScope();
    ~ToolboxScope();
    ToolboxScope(const ToolboxScope&) = delete;
    ToolboxScope& operator=(const ToolboxScope&) = delete;
};

// The print dialog as the pane sees it: a visible window with a 525 x 200 user pane and a default
// Print button {'pdlg', 1}.
struct Dialog
{
    Dialog();
    WindowRef window = nullptr;
    ControlRef pane = nullptr;
    ControlRef print = nullptr;
};

// Answers every standard alert with OK for the scope's life (toolbox::Alerts() keeps them).
class AlertAnswerer
{
public:
    AlertAnswerer();

private:
    toolbox::ScopedModalDriver mDriver;
};

// The text of a CFString as UTF-8 ("<null>" for null); the Adopt form releases it.
std::string Text(CFStringRef string);
std::string Adopt(CFStringRef string);

}  // namespace vantel_test
