// KorvoJobNotesPDE: the job-notes panel's PDE object: decides whether the panel is shown, takes the
// printer's PPD model from the process-wide shared list (or restores or parses it and lists it),
// builds the note and range lists and the pane, answers the summary, and at commit writes the
// panel's PostScript into the job ticket and saves the model.
#pragma once

#include "FieldMessage.h"

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

#include <string>
#include <vector>

class PrinterInfoTicket;
class QalJobNoteList;
class QalJobTicket;
class QalPPD;
class QalRangeList;
class UI_Panel;

class KorvoJobNotesPDE
{
public:
    // Finds the panel bundle, opens its resource map and reads the title.
    KorvoJobNotesPDE();
    virtual ~KorvoJobNotesPDE();
    KorvoJobNotesPDE(const KorvoJobNotesPDE&) = delete;
    KorvoJobNotesPDE& operator=(const KorvoJobNotesPDE&) = delete;

    bool Valid() const { return mConstructed; }
    CFStringRef Title() const { return mTitle; }

    void PaneSize(unsigned long& width, unsigned long& height);
    // 0, or 1 when the panel is left out: no session or compiled PPD, a PPD the bundle's printer
    // list does not accept, no model, no job notes, or no pane.
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session);
    // Tickets to panel (reinitialize): the model restored or parsed again, the lists and the pane
    // rebuilt; a failure tears down pane rows, lists and model together. Panel to tickets: the
    // pane's edits, the notes' and ranges' PostScript, the saved model and the job-ticket file; a
    // failure (a note that can't be sent as typed: kJobNoteNotSentErr, with the message line
    // naming it) keeps pane, rows and model, so that a later commit sends the corrected values.
    // A shown panel without a model answers kPMInvalidPDEContext.
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    // The notes that have a display name and are switched on; secrets masked, long texts cut. No
    // arrays when none is shown; -9530 without notes.
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open() { return noErr; }
    OSStatus Close() { return noErr; }

    UI_Panel* Pane() const { return mPane; }
    QalPPD* Model() const { return mPPD; }
    QalJobNoteList* Notes() const { return mNotes; }

private:
    // The steps of Initialize that may fail; false leaves the panel out.
    bool SetUp(PMPrintSession session, PrinterInfoTicket& printerInfo);
    OSStatus Rebuild(QalJobTicket& jobTicket, PMPrintSession session);
    OSStatus Commit(QalJobTicket& jobTicket, PMPrintSession session);
    // Empties the pane's rows, deletes the lists and gives back the model.
    void TearDown();
    void DeleteLists();
    // The message line says why the note was not sent, with a beep.
    void PostCipherNotSent();
    void PostNotSent(const std::string& title, const char* key, std::vector<FieldArg> args);

    PMPDERef mRef = nullptr;
    SInt16 mResourceFile = -1;
    ControlRef mUserPane = nullptr;
    CFStringRef mBundleId = nullptr;
    CFBundleRef mBundle = nullptr;
    bool mConstructed = false;
    bool mInitialized = false;
    UI_Panel* mPane = nullptr;
    CFStringRef mTitle = nullptr;
    // This instance's model (its note list's), one reference of the shared list's kind, given
    // back with ReleasePPDManager.
    QalPPD* mPPD = nullptr;
    QalJobNoteList* mNotes = nullptr;
    QalRangeList* mRanges = nullptr;
};
