// KorvoJobNotesPDE: the job-notes panel's PDE object on the frame's panel skeleton (PanelPDE). It
// takes the printer's PPD model from the process-wide shared list (or restores or parses it and
// lists it), owns the note and range lists and the pane, answers the summary, and at commit writes
// the panel's PostScript into the job ticket.
#pragma once

#include "FieldMessage.h"
#include "PanelPDE.h"

#include <memory>
#include <string>

class QalJobNoteList;
class QalRangeList;
class UI_Panel;

class KorvoJobNotesPDE : public PanelPDE
{
public:
    // The title is the bundle's string for "Korvo Job Notes".
    KorvoJobNotesPDE();
    ~KorvoJobNotesPDE() override;

    void PaneSize(unsigned long& width, unsigned long& height);
    // Loads the note keys (the bundle's or KORVO_JOBNOTES_KEYS's), then the skeleton's Initialize:
    // 1 (left out) also for a PPD without job notes.
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session);
    // The notes that have a display name and are switched on; secrets masked, long texts cut. No
    // arrays when none is shown; kPMInvalidPDEContext without notes.
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);

    using PanelPDE::Model;
    UI_Panel* Pane() const { return mPane.get(); }
    QalJobNoteList* Notes() const { return mNotes.get(); }

private:
    // Initialize takes the shared list's model of the printer's PPD, or restores or parses one and
    // lists it; a Sync from the tickets restores or parses one for this instance alone. Either is
    // given back to the list (ReleasePPDManager).
    PanelModel TakeModel(QalJobTicket& jobTicket, bool initializing, bool& restored) override;
    // The notes (false without any) and the ranges.
    bool MakeData(QalPPD& model) override;
    OSStatus RestoreSettings(PrintSettingsTicket& ticket, bool modelRestored) override;
    bool MakePane(IBNibRef nib, ControlRef userPane) override;
    void BindPane() override;
    // The pane's rows go, then the lists.
    void DropData() override;
    // The table stays in the user pane the dialog shows and hides.
    void ShowPane() override {}
    void HidePane() override {}
    // The fields into the model; a field holding a character the printer can't receive is noted,
    // and WriteSettings refuses the commit naming it.
    void CommitPane() override;
    // The notes' PostScript, then the ranges'. Print is refused before anything is written when a
    // note can't be sent as set (the table checks it); a Sync that comes all the same fails
    // (kJobNoteNotSentErr, the message line names the note, with a beep), the skeleton takes the
    // earlier job-ticket path out and keeps pane, rows, model and typed text, so the corrected
    // Print sends them.
    OSStatus WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket) override;
    bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) override;

    // The message line says why the note can't be sent, with a beep.
    void PostNotSent(const FieldMessage& message, const std::string& title);

    // Declared in this order so that the pane goes before the lists it shows.
    std::unique_ptr<QalJobNoteList> mNotes;
    std::unique_ptr<QalRangeList> mRanges;
    std::unique_ptr<UI_Panel> mPane;
    std::string mRefusedNote;  // the title of the field CommitPane could not write, or ""
    UInt32 mSummaryNext = 0;
};
