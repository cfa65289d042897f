#include "KorvoJobNotesPDE.h"

#include "AppText.h"
#include "FieldMessage.h"
#include "JobNoteFieldRules.h"
#include "JobNotesGlobals.h"
#include "NoteCipher.h"
#include "QalJobNote.h"
#include "QalRange.h"
#include "UI_Panel.h"

#include "PDE/PDEIdentity.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDUtils/PanelPPDSetup.h"
#include "PPDUtils/QalPPDUtils.h"
#include "PPDX/QalPPD.h"

namespace {

constexpr CFIndex kSummaryCharacters = 31;

// The summary's value of a note: ten bullets for a secret that holds text (an empty one shows
// empty: the bullets would claim a secret the job does not carry), else the text cut after 31
// characters and ended by an ellipsis.
CFStringRef CreateSummaryValue(const PPDXJobNote& note)
{
    const bool holdsText = note.GetNotes() && *note.GetNotes();
    if ((note.Flags() & kJobNoteSecretFlags) && holdsText) {
        const UniChar bullets[10] = {0x2022, 0x2022, 0x2022, 0x2022, 0x2022,
                                     0x2022, 0x2022, 0x2022, 0x2022, 0x2022};
        return CFStringCreateWithCharacters(kCFAllocatorDefault, bullets, 10);
    }
    CFStringRef whole = CreateCFStringFromAppText(holdsText ? note.GetNotes() : "");
    if (CFStringGetLength(whole) <= kSummaryCharacters) return whole;
    CFMutableStringRef cut = CFStringCreateMutable(kCFAllocatorDefault, 0);
    CFStringRef start = CFStringCreateWithSubstring(kCFAllocatorDefault, whole, CFRangeMake(0, kSummaryCharacters));
    CFStringAppend(cut, start);
    const UniChar ellipsis = 0x2026; // 0xC9 of Mac Roman
    CFStringAppendCharacters(cut, &ellipsis, 1);
    CFRelease(start);
    CFRelease(whole);
    return cut;
}

} // namespace

KorvoJobNotesPDE::KorvoJobNotesPDE() : PanelPDE(CFSTR("Korvo Job Notes")) {}

KorvoJobNotesPDE::~KorvoJobNotesPDE() = default;

void KorvoJobNotesPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 450;
}

OSStatus KorvoJobNotesPDE::Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session)
{
    gJobNotesKeys = JobNotesKeys::Load(Bundle());
    return PanelPDE::Initialize(flags, ref, userPane, session);
}

PanelModel KorvoJobNotesPDE::TakeModel(QalJobTicket& jobTicket, bool initializing, bool& restored)
{
    QalPPD* model = nullptr;
    if (initializing) {
        // One reference per panel instance, to this printer's model: a listed one, or one
        // restored or parsed here and listed.
        platform::CFRef<CFURLRef> ppdURL = CopyPrinterPPDURL(Session());
        model = GetSharedPPDManager(ppdURL.get());
        restored = model != nullptr;
        if (!model) {
            model = SetupPanelPPD(Session(), jobTicket, GetBundleID(), restored);
            if (model && !InstallSharedPPDManager(model)) {
                delete model;
                model = nullptr;
            }
        }
    } else {
        // This instance's alone (not listed); ReleasePPDManager gives it back all the same.
        model = SetupPanelPPD(Session(), jobTicket, GetBundleID(), restored);
    }
    return PanelModel(model, ReleasePPDManager);
}

bool KorvoJobNotesPDE::MakeData(QalPPD& model)
{
    mNotes = std::make_unique<QalJobNoteList>(&model, !ModelRestored());
    if (!mNotes->Valid()) return false;
    mRanges = std::make_unique<QalRangeList>(model);
    return true;
}

OSStatus KorvoJobNotesPDE::RestoreSettings(PrintSettingsTicket&, bool)
{
    // The notes' texts and switches come back with the model itself.
    return noErr;
}

bool KorvoJobNotesPDE::MakePane(IBNibRef, ControlRef userPane)
{
    // Laid out in code: the window descriptions hold nothing for the pane.
    mPane = std::make_unique<UI_Panel>(userPane, mNotes.get(), mRanges.get());
    return mPane->Valid();
}

void KorvoJobNotesPDE::BindPane()
{
    // DropData emptied the table and MakeData found notes: filling it can't be refused.
    if (mPane) mPane->SyncUI(mNotes.get(), mRanges.get());
}

void KorvoJobNotesPDE::DropData()
{
    if (mPane) mPane->ResetUI();
    mRanges.reset();
    mNotes.reset();
}

void KorvoJobNotesPDE::CommitPane()
{
    mRefusedNote.clear();
    if (mPane) mPane->CommitUserChanges(mRefusedNote);
}

OSStatus KorvoJobNotesPDE::WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket&)
{
    // Print refuses these before anything is written; a Sync that comes without that click still
    // never sends a note other than as it was set.
    if (!mRefusedNote.empty()) {
        PostNotSent(NoteNotCarriedMessage(mRefusedNote), mRefusedNote);
        return kJobNoteNotSentErr;
    }
    OSStatus status = mNotes->outInjectionData(&jobTicket, Session());
    if (status == kJobNoteNotSentErr) {
        const std::string& title = mNotes->NotSentTitle();
        PostNotSent(NoteNotEncryptedMessage(title, mNotes->NotSentReason(),
                                            NoteCipherChoice(SpecialOptionValue(Model(), kUseSpecialAlgorithm))),
                    title);
    }
    return status != noErr ? status : mRanges->outInjectionData(&jobTicket, Session());
}

void KorvoJobNotesPDE::PostNotSent(const FieldMessage& message, const std::string& title)
{
    SysBeep(1);
    if (mPane) mPane->PostMessage(RenderFieldMessage(message, title, LocalizedFieldFormat));
}

OSStatus KorvoJobNotesPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    if (titles) *titles = nullptr;
    if (values) *values = nullptr;
    if (!mNotes || !mNotes->Valid()) return kPMInvalidPDEContext;
    mSummaryNext = 0;
    return PanelPDE::GetSummaryText(titles, values);
}

bool KorvoJobNotesPDE::SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
{
    // The notes that have a display name and are switched on, in list order.
    while (mNotes && mSummaryNext < mNotes->Count()) {
        PPDXJobNote* note = mNotes->Note(mSummaryNext++)->Note();
        const char* name = note->UserName();
        if (!name || !*name || !note->GetNotesOnValue()) continue;
        CFStringRef titleText = CFStringCreateWithCString(kCFAllocatorDefault, name, CFStringGetSystemEncoding());
        CFStringRef valueText = CreateSummaryValue(*note);
        const bool made = titleText && valueText;
        if (made) {
            CFStringAppend(title, titleText);
            CFStringAppend(value, valueText);
        }
        if (titleText) CFRelease(titleText);
        if (valueText) CFRelease(valueText);
        if (made) return more = true;
    }
    mSummaryNext = 0;
    more = false;
    return false;
}
