#include "KorvoJobNotesPDE.h"

#include "AppText.h"
#include "FieldMessage.h"
#include "JobNotesGlobals.h"
#include "NoteCipher.h"
#include "QalJobNote.h"
#include "QalRange.h"
#include "UI_Panel.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PDE/PDESummaryText.h"
#include "PDE/PDEUtilities.h"
#include "PDE/ResourceFileScope.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDUtils/PanelPPDSetup.h"
#include "PPDUtils/QalPPDUtils.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/CFRef.h>

namespace {

constexpr OSStatus kDeclined = 1;
constexpr OSStatus kNoPrintSession = -30879;
constexpr CFIndex kSummaryCharacters = 31;

// The summary's value of a note: ten bullets for a secret, else the text cut after 31 characters
// and ended by an ellipsis.
CFStringRef CreateSummaryValue(const PPDXJobNote& note)
{
    if (note.Flags() & kJobNoteSecretFlags) {
        const UniChar bullets[10] = {0x2022, 0x2022, 0x2022, 0x2022, 0x2022,
                                     0x2022, 0x2022, 0x2022, 0x2022, 0x2022};
        return CFStringCreateWithCharacters(kCFAllocatorDefault, bullets, 10);
    }
    CFStringRef whole = CreateCFStringFromAppText(note.GetNotes() ? note.GetNotes() : "");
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

// The summary's lines: the notes that have a display name and are switched on, in list order.
class SummaryLines
{
public:
    explicit SummaryLines(QalJobNoteList& notes) : mNotes(notes) {}

    bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
    {
        while (mNext < mNotes.Count()) {
            PPDXJobNote* note = mNotes.Note(mNext++)->Note();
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
        more = false;
        return false;
    }

private:
    QalJobNoteList& mNotes;
    unsigned short mNext = 0;
};

} // namespace

KorvoJobNotesPDE::KorvoJobNotesPDE()
{
    mBundleId = CFStringCreateCopy(kCFAllocatorDefault, GetBundleID());
    mBundle = GetBundleRef();
    if (!mBundle) return;
    mResourceFile = SInt16(CFBundleOpenBundleResourceMap(mBundle));
    mConstructed = mResourceFile != -1;
    PDEBundle::InitBundle(mBundle);
    mTitle = PDEBundle::GetLocalizedCFString(CFSTR("Korvo Job Notes"), mBundle);
}

KorvoJobNotesPDE::~KorvoJobNotesPDE()
{
    delete mPane; // before the lists it shows
    DeleteLists();
    if (mPPD) ReleasePPDManager(mPPD);
    if (mResourceFile != -1) CFBundleCloseBundleResourceMap(mBundle, mResourceFile);
    if (mTitle) CFRelease(mTitle);
    if (mBundleId) CFRelease(mBundleId);
}

void KorvoJobNotesPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 450;
}

void KorvoJobNotesPDE::DeleteLists()
{
    delete mNotes;
    mNotes = nullptr;
    delete mRanges;
    mRanges = nullptr;
}

void KorvoJobNotesPDE::TearDown()
{
    if (mPane) mPane->ResetUI();
    DeleteLists();
    if (mPPD) ReleasePPDManager(mPPD);
    mPPD = nullptr;
}

OSStatus KorvoJobNotesPDE::Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session)
{
    ResourceFileScope resources(mResourceFile);
    PrinterInfoTicket printerInfo(session);
    if (!session || !printerInfo.Valid()) return kDeclined;
    if (flags) *flags = 0;
    mRef = ref;
    mUserPane = userPane;
    if (!SetUp(session, printerInfo)) {
        delete mPane;
        mPane = nullptr;
        TearDown();
        return kDeclined;
    }
    mInitialized = true;
    return noErr;
}

bool KorvoJobNotesPDE::SetUp(PMPrintSession session, PrinterInfoTicket& printerInfo)
{
    platform::CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    if (!key) return false;
    PrintSettingsTicket printSettings(session);
    QalJobTicket jobTicket(&printSettings, key.get());
    if (!PanelAcceptsPrinter(session, printerInfo, jobTicket, mBundleId)) return false;
    platform::CFRef<CFURLRef> ppdURL = CopyPrinterPPDURL(session);
    gJobNotesKeys = JobNotesKeys::Load(mBundle);

    // One reference per panel instance, to this printer's model: a listed one, or one restored or
    // parsed here and listed.
    bool fresh = false;
    mPPD = GetSharedPPDManager(ppdURL.get());
    if (!mPPD) {
        bool restored = false;
        QalPPD* model = SetupPanelPPD(session, jobTicket, mBundleId, restored);
        fresh = model && !restored;
        if (model && !InstallSharedPPDManager(model)) {
            delete model;
            model = nullptr;
        }
        mPPD = model;
    }
    if (!mPPD) return false;
    mNotes = new QalJobNoteList(mPPD, fresh);
    if (!mNotes->Valid()) return false;
    mRanges = new QalRangeList(*mPPD);
    mPane = new UI_Panel(mUserPane, mNotes, mRanges);
    return mPane->Valid();
}

OSStatus KorvoJobNotesPDE::Sync(PMPrintSession session, Boolean reinitialize)
{
    ResourceFileScope resources(mResourceFile);
    if (!session) return kNoPrintSession;
    platform::CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    if (!key) return memFullErr;
    PrintSettingsTicket printSettings(session);
    QalJobTicket jobTicket(&printSettings, key.get());
    if (!printSettings.Valid() || !jobTicket.Valid()) {
        if (reinitialize) TearDown();
        return kDeclined;
    }
    if (reinitialize) return Rebuild(jobTicket, session);
    // A panel the dialog left out has nothing to send; a shown one that lost its model can't.
    if (!mPPD) return mInitialized ? OSStatus(kPMInvalidPDEContext) : OSStatus(noErr);
    // A failed commit keeps the pane, its rows and the model: the user corrects what the message
    // line names and prints again.
    return Commit(jobTicket, session);
}

OSStatus KorvoJobNotesPDE::Rebuild(QalJobTicket& jobTicket, PMPrintSession session)
{
    TearDown();
    // Owned singly (not listed); ReleasePPDManager gives it back all the same.
    bool restored = false;
    mPPD = SetupPanelPPD(session, jobTicket, mBundleId, restored);
    if (!mPPD) return noErr;
    mNotes = new QalJobNoteList(mPPD, !restored);
    if (!mNotes->Valid()) {
        TearDown();
        return noErr;
    }
    mRanges = new QalRangeList(*mPPD);
    OSStatus status = mPane ? mPane->SyncUI(mNotes, mRanges) : noErr;
    if (status != noErr) TearDown();
    return status;
}

OSStatus KorvoJobNotesPDE::Commit(QalJobTicket& jobTicket, PMPrintSession session)
{
    std::string refused;
    if (mPane && !mPane->CommitUserChanges(refused)) {
        PostNotSent(refused, "NoteNotSentCharacters", {refused});
        return kJobNoteNotSentErr;
    }
    OSStatus status = mNotes->outInjectionData(&jobTicket, session);
    if (status == kJobNoteNotSentErr) PostCipherNotSent();
    if (status == noErr) status = mRanges->outInjectionData(&jobTicket, session);
    if (status != noErr) return status;
    if (!SavePanelPPD(session, jobTicket, mPPD, mBundleId))
        return jobTicket.LastError() != noErr ? jobTicket.LastError() : OSStatus(memFullErr);
    // The job-ticket file is what carries the notes to the printer: a failure to write it fails
    // the commit.
    if (!jobTicket.Save(mBundleId)) return jobTicket.LastError() != noErr ? jobTicket.LastError() : ioErr;
    return noErr;
}

void KorvoJobNotesPDE::PostCipherNotSent()
{
    const std::string title = mNotes->NotSentTitle();
    if (mNotes->NotSentReason() == NoteCipherResult::TextTooLong)
        PostNotSent(title, "NoteNotSentTooLong",
                    {title, long(MaxNoteTextLength(NoteCipherChoice(SpecialOptionValue(mPPD, kUseSpecialAlgorithm))))});
    else if (mNotes->NotSentReason() == NoteCipherResult::NoKeys)
        PostNotSent(title, "NoteNotSentNoKeys", {title});
    else
        PostNotSent(title, "NoteNotSent", {title});
}

void KorvoJobNotesPDE::PostNotSent(const std::string& title, const char* key, std::vector<FieldArg> args)
{
    FieldMessage message;
    message.Add(key, std::move(args));
    SysBeep(1);
    if (mPane) mPane->PostMessage(RenderFieldMessage(message, title, LocalizedFieldFormat));
}

OSStatus KorvoJobNotesPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    ResourceFileScope resources(mResourceFile);
    if (titles) *titles = nullptr;
    if (values) *values = nullptr;
    if (!mNotes || !mNotes->Valid()) return kPMInvalidPDEContext;
    SummaryLines lines(*mNotes);
    return CollectSummaryText(&lines, titles, values);
}
