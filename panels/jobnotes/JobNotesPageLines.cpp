/*
 * Writes the panel's page lines into the job ticket at kJobNotePageSite: orientation from the
 * page-format ticket, then n-up layout and copy count from the print-settings ticket. An error
 * does not stop the later steps, so lines that need only the other ticket are still written.
 * status keeps the latest error, and a print-settings error replaces a page-format one.
 */
#include "JobNotesPageLines.h"

#include "QalJobTicket.h"

#include "InjectionSites.h"

#include "PDE/PDEUtilities.h"

#include <cstring>

namespace {

// These are the orientation values as read from PMOrientation; 1 and 3 count as portrait.
enum : SInt32
{
    kPortrait = 1,
    kLandscape = 2,
    kReversePortrait = 3,
    kReverseLandscape = 4,
};

void AddLine(QalJobTicket& jobTicket, const char* line)
{
    jobTicket.Add(kJobNotePageSite, reinterpret_cast<const unsigned char*>(line), std::strlen(line));
}

} // namespace

OSStatus AddJobNotesPageLines(QalJobTicket& jobTicket, PMPrintSession session)
{
    SInt32 orientation = kPortrait; // also when the page format has none
    PMTicketRef pageFormat = nullptr;
    OSStatus status = MyGetTicket(session, CFSTR("PMPageFormatTicket"), &pageFormat);
    if (status == noErr && pageFormat) {
        SInt32 value = 0;
        OSStatus read = PMTicketGetSInt32(pageFormat, kPMTopLevel, kPMTopLevel,
                                          CFSTR("com.apple.print.PageFormat.PMOrientation"), &value);
        // Only a missing key falls back to portrait; any other read error becomes the answer and
        // suppresses the orientation line.
        if (read == noErr)
            orientation = value;
        else if (read != kPMKeyNotFound)
            status = read;
    }
    // An orientation that could not be read is not guessed at.
    const bool orientationKnown = status == noErr;

    PMTicketRef printSettings = nullptr;
    OSStatus settingsStatus = MyGetTicket(session, CFSTR("PMPrintSettingsTicket"), &printSettings);
    if (settingsStatus != noErr) status = settingsStatus;
    SInt32 rows = 0, columns = 0;
    if (settingsStatus == noErr && printSettings &&
        PMTicketGetSInt32(printSettings, kPMTopLevel, kPMTopLevel, CFSTR("com.apple.print.PrintSettings.PMLayoutRows"),
                          &rows) == noErr &&
        PMTicketGetSInt32(printSettings, kPMTopLevel, kPMTopLevel,
                          CFSTR("com.apple.print.PrintSettings.PMLayoutColumns"), &columns) == noErr) {
        // The product is taken in long long so large row and column counts cannot overflow. For
        // example, 1 row by 2 columns gives 2 sheets, so a portrait page turns to reverse
        // landscape and a landscape page to portrait.
        const long long sheets = (long long)rows * columns;
        if (sheets == 2 || sheets == 6)
            orientation = orientation == kPortrait || orientation == kReversePortrait ? kReverseLandscape : kPortrait;
        // Any layout that was read, even 1 by 1, writes the n-up line.
        AddLine(jobTicket, "%%MacCoreNUp: true\n");
    }

    const bool portrait = orientation == kPortrait || orientation == kReversePortrait;
    if (orientationKnown) AddLine(jobTicket, portrait ? "%%Orientation: Portrait\n" : "%%Orientation: Landscape\n");

    SInt32 copies = 0;
    if (settingsStatus == noErr && printSettings)
        PMTicketGetSInt32(printSettings, kPMTopLevel, kPMTopLevel, CFSTR("com.apple.print.PrintSettings.PMCopies"),
                          &copies);
    // copies stays 0 when it can't be read, so the NumCopies feature is written only for an
    // explicit single copy.
    if (copies == 1) {
        AddLine(jobTicket, "%RBIBeginNonPPDFeature: *NumCopies 1\n");
        AddLine(jobTicket, "1/languagelevel where{pop languagelevel 2 ge}{false}ifelse{1 dict begin/NumCopies exch "
                           "def currentdict end setpagedevice}{userdict/#copies 3 -1 roll put}ifelse\n");
        AddLine(jobTicket, "%RBIEndNonPPDFeature\n");
    }
    return status;
}
