// PanelPDE: the skeleton of a panel's PDE object that owns the printer's PPD model, a data object
// built on that model and a pane showing the data. It runs Initialize, both directions of Sync,
// the summary, Open and Close; the panel's own PDE class derives from it, owns its data object and
// its pane, and supplies the steps that are the panel's own (the hooks below). printframe/README.md
// shows how a panel uses it.
#pragma once

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

#include <memory>

class PrintSettingsTicket;
class QalJobTicket;
class QalPPD;

// Answers of the skeleton beside the Print Manager's.
inline constexpr OSStatus kPanelDeclined = 1;          // the dialog leaves the panel out
inline constexpr OSStatus kPanelNoPrintSession = -30879;
inline constexpr OSStatus kPanelNoData = -108;         // a rebuild gave no usable model or data object

// A panel's PPD model with the way it is given back: deleted, or released to the shared PPD list.
using PanelModel = std::unique_ptr<QalPPD, void (*)(QalPPD*)>;

class PanelPDE
{
public:
    virtual ~PanelPDE();
    PanelPDE(const PanelPDE&) = delete;
    PanelPDE& operator=(const PanelPDE&) = delete;

    // The bundle, its resource map and the NIB were had; the title is the bundle's string for the
    // key the panel gave ("PDE Panel Title" unless it names another).
    bool Valid() const { return mValid; }
    CFStringRef Title() const { return mTitle; }
    ControlRef ParentUserPane() const { return mUserPane; }

    // 0 (or the status of RestoreSettings) when the panel is shown; 1 when the dialog leaves it
    // out: no session, no compiled PPD, a PPD the bundle's printer list does not accept, no model,
    // MakeData or MakePane false. Leaving out tears down data and model.
    OSStatus Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session);
    // Tickets to panel (reinitialize): the model restored or parsed again, new data, the pane
    // bound to it; a failure tears down data and model (-108, or the status of RestoreSettings).
    // Panel to tickets: the pane's edits, WriteSettings, the saved model and the job-ticket file;
    // a failure answers its status and keeps model, data and pane, so a later commit writes
    // everything again, and removes the job-ticket path item, so that no earlier commit's file
    // goes with the job. A shown panel without a model answers kPMInvalidPDEContext. -30879
    // without a session, -108 without the job-ticket path key, 1 without a print-settings ticket.
    OSStatus Sync(PMPrintSession session, Boolean reinitialize);
    // The data's summary lines; no arrays (and 0) when there are none.
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);
    OSStatus Open();
    OSStatus Close();

protected:
    explicit PanelPDE(CFStringRef titleKey = CFSTR("PDE Panel Title"));

    PMPrintSession Session() const { return mSession; }
    CFBundleRef Bundle() const { return mBundle; }
    // The current model, null between a failed Sync from the tickets and the next good one.
    QalPPD* Model() const { return mModel.get(); }
    // The current model came back from the print-settings ticket (or the shared PPD list) rather
    // than being parsed now.
    bool ModelRestored() const { return mModelRestored; }
    // Initialize accepted the printer.
    bool Shown() const { return mShown; }

    // The panel's own steps. The model that MakeData is given outlives the data object; the data
    // object outlives the pane's binding to it (DropData detaches the pane first). The derived
    // class declares its data object before its pane, so that its pane goes first when it is
    // destroyed, then its data object, and the skeleton's model last.

    // Whether the model may come back from the print-settings ticket (else the printer's PPD is
    // parsed afresh each time).
    virtual bool TakesSavedModel() const { return true; }
    // The model for Initialize (initializing) or a Sync from the tickets, null when there is none;
    // restored: it was not parsed now. By default the one saved in the print-settings ticket, else
    // the PPD parsed (only parsed when TakesSavedModel says false), deleted when given back.
    virtual PanelModel TakeModel(QalJobTicket& jobTicket, bool initializing, bool& restored);
    // Builds the data object on the model; false when the PPD lacks what the panel shows.
    virtual bool MakeData(QalPPD& model) = 0;
    // Takes the panel's own items of the print-settings ticket into the new data object;
    // modelRestored tells whether the model came back from the ticket. Its status is the answer
    // of Initialize or of the Sync.
    virtual OSStatus RestoreSettings(PrintSettingsTicket& ticket, bool modelRestored) = 0;
    // Initialize: builds the pane on the data into the user pane; false leaves the panel out.
    virtual bool MakePane(IBNibRef nib, ControlRef userPane) = 0;
    // After a Sync from the tickets built new data: the pane shows it.
    virtual void BindPane() = 0;
    // The pane lets go of the data object (it shows nothing and reaches no model), then the data
    // object is deleted; nothing when there is none.
    virtual void DropData() = 0;
    // Open (and a Sync from the tickets while the dialog shows the panel), Close.
    virtual void ShowPane() = 0;
    virtual void HidePane() = 0;
    // The pane's edits into the data and the model.
    virtual void CommitPane() = 0;
    // The panel's PostScript entries and its own print-settings items, in the panel's order; not
    // 0 ends the commit with that answer before anything else is saved.
    virtual OSStatus WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket) = 0;
    // The data's next summary line (more true), false after the last one or without data.
    virtual bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) = 0;
    // Lines appended whole after those of SummaryLine, when it gave any, so that a long summary
    // is handed over without a copy of each line; none by default.
    virtual void AppendSummaryText(CFMutableArrayRef, CFMutableArrayRef) {}

private:
    OSStatus Rebuild(PrintSettingsTicket& ticket, QalJobTicket& jobTicket);
    // The model of TakeModel becomes the current one; false when there is none.
    bool SetupModel(QalJobTicket& jobTicket, bool initializing);
    // A failure removes the job-ticket path item: an earlier commit's file never goes with the job.
    OSStatus Commit(PrintSettingsTicket& ticket, QalJobTicket& jobTicket);
    // The pane's edits, WriteSettings, the saved model, the job-ticket file; the first failure.
    OSStatus WriteJob(PrintSettingsTicket& ticket, QalJobTicket& jobTicket);
    // Pane, data and model go together: the pane lets go, the data goes, the model goes.
    void TearDown();

    PMPrintSession mSession = nullptr;
    PMPDERef mRef = nullptr;
    ResFileRefNum mResourceFile = -1;
    ControlRef mUserPane = nullptr;
    CFBundleRef mBundle = nullptr;
    IBNibRef mNib = nullptr;
    bool mValid = false;
    bool mShown = false;
    CFStringRef mTitle = nullptr;
    PanelModel mModel{nullptr, nullptr};
    bool mModelRestored = false;
};
