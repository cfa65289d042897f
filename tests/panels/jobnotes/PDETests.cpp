// The job-notes PDE object against the built bundle's resources: when the panel is left out, the
// shared PPD list with one reference per instance, each instance's notes following its own
// model, both directions of Sync, the summary, a failed commit that keeps what the user typed for
// the next, and a failed rebuild that says so, after which commits say they can't send.
#include "JobNotesTestSupport.h"

#include "CFText.h"
#include "CryptoTestSupport.h"
#include "JobTicketFiles.h"
#include "PDECalls.h"
#include "PanelInputs.h"

#include "JobNotesGlobals.h"
#include "KorvoJobNotesPDE.h"
#include "QalJobNote.h"
#include "UI_EditControl.h"
#include "UI_JobNotesBrowser.h"
#include "UI_MessageBox.h"
#include "UI_Panel.h"
#include "UserAuthName.h"

#include "PDE/PDEIdentity.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDUtils/QalPPDUtils.h"
#include "PPDX/QalPPD.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

using namespace jobnotes_test;

namespace {

bool SharedListPublished()
{
    long value = 0;
    return Gestalt(kSharedPPDSelector, &value) == noErr && value != 0;
}

using panel_test::Text;

const std::string kBullets = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"
                             "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";

class PDETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(panel_test::Bundle(JOBNOTES_BUNDLE_DIR), nullptr);
        dialog.emplace();
        window = dialog->window;
        userPane = dialog->pane;
    }
    void TearDown() override
    {
        pde.reset();
        other.reset();
        EXPECT_FALSE(SharedListPublished());
        dialog.reset();
    }
    std::unique_ptr<KorvoJobNotesPDE> Make()
    {
        auto made = std::make_unique<KorvoJobNotesPDE>();
        EXPECT_TRUE(made->Valid());
        return made;
    }
    OSStatus Initialize(KorvoJobNotesPDE& object, Session& session)
    {
        OSStatus status = panel_test::InitializePDE(object, userPane, session.get());
        toolbox::RunUntilIdle();
        return status;
    }
    CFStringRef PathKey()
    {
        static CFStringRef key = CreatePostscriptDataFileKey();
        return key;
    }
    // A copy of the fixture without its job notes (accepted by the printer list); its path.
    std::string WithoutJobNotes()
    {
        std::string text = testsupport::ReadFile(FixturePath("JobNotes.ppd"));
        std::string withoutNotes;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start + 1);
            if (line.rfind("*%QalJobNote", 0) != 0) withoutNotes += line;
            start = end + 1;
        }
        testsupport::WriteFile(dir.file("NoNotes.ppd"), withoutNotes);
        return dir.file("NoNotes.ppd");
    }
    // The job-ticket path of the last commit (removed at the end), "" when none.
    std::string JobTicketPath(Session& session) { return jobTickets.FromTicket(session.printSettings(), PathKey()); }

    testsupport::TempDir dir;
    ScopedSampleKeys keys;
    std::optional<ToolboxDialog> dialog;
    WindowRef window = nullptr;
    ControlRef userPane = nullptr;
    std::unique_ptr<KorvoJobNotesPDE> pde, other;
    panel_test::JobTicketFiles jobTickets;
};

} // namespace

TEST_F(PDETest, SizeTitleOpenAndClose)
{
    pde = Make();
    unsigned long width = 0, height = 0;
    pde->PaneSize(width, height);
    EXPECT_EQ(width, 525u);
    EXPECT_EQ(height, 450u);
    EXPECT_EQ(Text(pde->Title()), "Job Notes");
    EXPECT_EQ(pde->Open(), noErr);
    EXPECT_EQ(pde->Close(), noErr);
}

TEST_F(PDETest, ThePanelIsLeftOutWhereItHasNothingToShow)
{
    // No compiled PPD.
    {
        pde = Make();
        Session session(FixturePath("JobNotes.ppd"), false);
        EXPECT_EQ(Initialize(*pde, session), 1);
    }
    // A printer the bundle's list does not accept: the path item of an earlier commit goes.
    {
        pde = Make();
        std::string foreign = FixtureReplacing(dir, "JobNotes.ppd", "KORVO.PPD", "OTHER.PPD");
        Session session(foreign);
        PMTicketSetCFString(session.printSettings(), GetBundleID(), PathKey(), CFSTR("/tmp/old"),
                            false);
        EXPECT_EQ(Initialize(*pde, session), 1);
        CFStringRef path = nullptr;
        EXPECT_EQ(PMTicketGetCFString(session.printSettings(), kPMTopLevel, kPMTopLevel, PathKey(),
                                      &path),
                  kPMKeyNotFound);
    }
    // An accepted PPD without job notes: left out, and its model leaves the shared list.
    {
        pde = Make();
        Session session(WithoutJobNotes());
        EXPECT_EQ(Initialize(*pde, session), 1);
        EXPECT_FALSE(SharedListPublished());
        EXPECT_EQ(pde->Model(), nullptr);
        std::vector<std::pair<std::string, std::string>> lines;
        CFArrayRef titles = nullptr, values = nullptr;
        EXPECT_EQ(pde->GetSummaryText(&titles, &values), kPMInvalidPDEContext);
        EXPECT_EQ(titles, nullptr);
    }
}

TEST_F(PDETest, ASecondInstanceSharesTheModelAndItsSwitches)
{
    Session session(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    ASSERT_TRUE(SharedListPublished());
    pde->Notes()->Note(1)->SetNotesOn(false);
    other = Make();
    ASSERT_EQ(Initialize(*other, session), noErr);
    EXPECT_EQ(other->Model(), pde->Model());
    EXPECT_FALSE(other->Notes()->Note(1)->NotesOn());
    EXPECT_TRUE(other->Notes()->Note(0)->NotesOn());
    pde.reset();
    // The other instance's reference keeps the model listed.
    EXPECT_TRUE(SharedListPublished());
    EXPECT_EQ(other->Model()->GetControls() != nullptr, true);
}

TEST_F(PDETest, TheSummaryCutsLongTextsMasksSecretsAndLeavesOutNotesSwitchedOff)
{
    Session session(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    QalJobNoteList& notes = *pde->Notes();
    notes.Note(1)->Note()->SetNotes("0123456789012345678901234567890X"); // 32 characters
    notes.Note(3)->Note()->SetNotes("0123456789012345678901234567890");  // 31
    notes.Note(5)->Note()->SetNotes("1");                                // Password|Resume
    notes.Note(4)->SetNotesOn(false);
    panel_test::SummaryLines lines = panel_test::SummaryOf(*pde);
    // Bullets stand for a secret that is there: an empty one shows empty.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Account Number", "1234"},
        {"Job Note 1", "0123456789012345678901234567890\xE2\x80\xA6"},
        {"Job Note 2", ""}, // Encrypt
        {"Instructions", "0123456789012345678901234567890"},
        {"Personal Password", kBullets},
        {"Department Password", ""},
        {"User Name", ""},
        {"User Password", ""},
        {"Project Code", ""},
    };
    EXPECT_EQ(lines, expected);
    notes.Note(2)->Note()->SetNotes("x");
    notes.Note(6)->Note()->SetNotes("y");
    lines = panel_test::SummaryOf(*pde);
    EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"Job Note 2", kBullets}));
    EXPECT_EQ(lines[5], (std::pair<std::string, std::string>{"Department Password", kBullets}));
}

TEST_F(PDETest, CommitWritesTheJobTicketAndTheSavedModelWithoutSecrets)
{
    Session session(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    pde->Notes()->Note(1)->Note()->SetNotes("hello");
    pde->Notes()->Note(5)->Note()->SetNotes("4321");
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);
    std::string path = JobTicketPath(session);
    ASSERT_FALSE(path.empty());
    // The comment line, the begin line and the code each carry the note.
    testsupport::CommandResult read = testsupport::RunPython(
        "import plistlib\nentries=plistlib.load(open('" + path + "','rb'))\n"
        "print([e for e in entries if isinstance(e,int)])\n"
        "print(b''.join(e for e in entries if isinstance(e,bytes)).count(b'hello'))");
    EXPECT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, "[504, 504, 81, 30, 81, 30, 81, 20, 20]\n3\n");
    CFDataRef saved = nullptr;
    ASSERT_EQ(PMTicketGetCFData(session.printSettings(), kPMTopLevel, kPMTopLevel, GetBundleID(),
                                &saved),
              noErr);
    std::string bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(saved)), size_t(CFDataGetLength(saved)));
    // The saved store is Base64 inside the property list: decode before looking for the texts.
    testsupport::CommandResult store = testsupport::RunPython(
        "import plistlib,sys\nd=plistlib.loads(sys.stdin.buffer.read())\n"
        "print(b'hello' in d, b'4321' in d)",
        bytes);
    EXPECT_EQ(store.out, "True False\n");
}

TEST_F(PDETest, NotesFarDownALongListAreTypedIntoAndReachSummaryAndJob)
{
    // 65,537 notes: a row past the 1,820th, where 36-pixel rows leave what 16-bit coordinates
    // reach, and a row past what a 16-bit count reaches are each selected, typed into and
    // committed.
    constexpr UInt32 kNotes = 65537;
    Session session(ManyNotesPPD(dir, kNotes));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    UI_JobNotesBrowser& table = *pde->Pane()->Table();
    const struct
    {
        UInt32 row;
        const char* text;
    } typed[] = {{1830, "hello"}, {kNotes, "world"}};
    for (const auto& t : typed) {
        ASSERT_TRUE(toolbox::SelectRow(table.Browser(), t.row).ok());
        ASSERT_EQ(table.Current(), table.Field(t.row - 1)) << t.row;
        ASSERT_TRUE(toolbox::Type(table.Field(t.row - 1)->Control(), t.text).ok());
    }
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);

    panel_test::SummaryLines lines = panel_test::SummaryOf(*pde);
    ASSERT_EQ(lines.size(), size_t(kNotes));
    EXPECT_EQ(lines[1829], (std::pair<std::string, std::string>{"Note 1829", "hello"}));
    EXPECT_EQ(lines.back(), (std::pair<std::string, std::string>{"Note 65536", "world"}));
    std::string path = JobTicketPath(session);
    ASSERT_FALSE(path.empty());
    testsupport::CommandResult sent = testsupport::RunPython(
        "import plistlib, sys\nentries = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
        "print([e.split(b'\\n')[0].decode() for e in entries[1::2] if e.startswith(b'%%BeginFeature: *N')])",
        path);
    ASSERT_EQ(sent.status, 0) << sent.out;
    EXPECT_EQ(sent.out, "['%%BeginFeature: *N1829 hello', '%%BeginFeature: *N65536 world']\n");
}

TEST_F(PDETest, ReinitializingRestoresTheSavedModelAndRebuildsTheRows)
{
    Session session(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    pde->Notes()->Note(1)->Note()->SetNotes("kept");
    pde->Notes()->Note(2)->SetNotesOn(false);
    pde->Notes()->Note(5)->Note()->SetNotes("4321"); // Password: not kept
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);
    JobTicketPath(session);
    EXPECT_EQ(panel_test::SummaryOf(*pde)[4], (std::pair<std::string, std::string>{"Personal Password", kBullets}));
    // Changed after the save: only the model the Sync threw away holds this.
    pde->Notes()->Note(1)->Note()->SetNotes("not saved");
    ASSERT_EQ(pde->Sync(session.get(), true), noErr);
    toolbox::RunUntilIdle();
    ASSERT_NE(pde->Model(), nullptr);
    EXPECT_STREQ(pde->Notes()->Note(1)->Note()->GetNotes(), "kept");
    EXPECT_FALSE(pde->Notes()->Note(2)->NotesOn());
    EXPECT_TRUE(gUserAuthNameWasInited);
    EXPECT_EQ(toolbox::ReadBrowser(pde->Pane()->Table()->Browser()).items.size(), 12u);
    // The password did not come back, and the summary does not claim it did.
    EXPECT_EQ(panel_test::SummaryOf(*pde)[4], (std::pair<std::string, std::string>{"Personal Password", ""}));
    // The restored model is this instance's alone: the shared list let go of the first one.
    EXPECT_FALSE(SharedListPublished());
    gUserAuthNameWasInited = false;
}

TEST_F(PDETest, ACommitThatCantEncryptFailsAndKeepsWhatWasTypedForTheNext)
{
    gJobNotesKeys = JobNotesKeys();
    Session session(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    gJobNotesKeys = JobNotesKeys(); // Initialize loaded the bundle's (none there): still none
    UI_JobNotesBrowser& table = *pde->Pane()->Table();
    const auto type = [&](UInt32 row, const std::string& text) {
        ASSERT_TRUE(toolbox::SelectRow(table.Browser(), row).ok());
        ASSERT_TRUE(toolbox::Type(table.Field(row - 1)->Control(), text).ok());
    };
    type(2, "Keep me");
    // An earlier commit's file: a failed one must not leave it to go with the job.
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);
    ASSERT_NE(JobTicketPath(session), "");
    type(3, "secret plan");
    toolbox::ClearRecords();
    EXPECT_EQ(pde->Sync(session.get(), false), kJobNoteNotSentErr);
    EXPECT_EQ(JobTicketPath(session), "");
    EXPECT_EQ(std::string(pde->Pane()->Message()->Text()),
              "Job Note 2 was not sent: it must be encrypted, and no encryption keys are installed for this printer.");
    EXPECT_EQ(toolbox::BeepCount(), 1);
    // Pane, rows, model and what was typed are all still there.
    EXPECT_NE(pde->Model(), nullptr);
    EXPECT_EQ(toolbox::ReadBrowser(table.Browser()).items.size(), 12u);
    EXPECT_EQ(table.Field(1)->getText(), "Keep me");
    EXPECT_EQ(table.Field(2)->getText(), "secret plan");
    EXPECT_EQ(panel_test::SummaryOf(*pde)[1], (std::pair<std::string, std::string>{"Job Note 1", "Keep me"}));
    // Failing again says so again; with the keys installed the same rows go out.
    EXPECT_EQ(pde->Sync(session.get(), false), kJobNoteNotSentErr);
    gJobNotesKeys = jncrypto::KeysFrom(jncrypto::SampleKeysPath());
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);
    std::string path = JobTicketPath(session);
    ASSERT_NE(path, "");
    testsupport::CommandResult sent = testsupport::RunPython(
        "import plistlib, sys\nentries = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
        "print([e.decode('latin-1') for e in entries[1::2] if e.startswith(b'%%QalCustom')])",
        path);
    ASSERT_EQ(sent.status, 0) << sent.out;
    EXPECT_EQ(sent.out.rfind("['%%QalCustom1: Keep me\\n', '%%QalCustom2: ", 0), 0u) << sent.out;
    EXPECT_EQ(sent.out.find("secret"), std::string::npos) << sent.out;
    EXPECT_EQ(pde->Sync(nullptr, false), -30879);
}

TEST_F(PDETest, ANoteThatCantBeSentAsTypedFailsTheCommitAndIsNamed)
{
    Session session(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    UI_JobNotesBrowser& table = *pde->Pane()->Table();
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);
    ASSERT_NE(JobTicketPath(session), "");
    ASSERT_TRUE(toolbox::SelectRow(table.Browser(), 4).ok());
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "Staple \xE6\x97\xA5", kCFStringEncodingUTF8);
    SetControlData(table.Field(3)->Control(), kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text);
    CFRelease(text);
    toolbox::ClearRecords();
    EXPECT_EQ(pde->Sync(session.get(), false), kJobNoteNotSentErr);
    EXPECT_EQ(JobTicketPath(session), "");
    EXPECT_EQ(std::string(pde->Pane()->Message()->Text()),
              "Instructions was not sent: it holds a character the printer can't receive.");
    EXPECT_EQ(toolbox::BeepCount(), 1);
    // Corrected, it goes out.
    ASSERT_TRUE(toolbox::Type(table.Field(3)->Control(), "Staple").ok());
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);
    EXPECT_NE(JobTicketPath(session), "");
}

TEST_F(PDETest, AFailedRebuildSaysSoAndTheCommitsAfterItSayTheyCantSend)
{
    Session session(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, session), noErr);
    // The printer's PPD lost its job notes: the rebuild leaves no model, and says so.
    session.SetPPD(WithoutJobNotes());
    EXPECT_EQ(pde->Sync(session.get(), true), kPanelNoData);
    EXPECT_EQ(pde->Model(), nullptr);
    EXPECT_EQ(pde->Notes(), nullptr);
    EXPECT_TRUE(toolbox::ReadBrowser(pde->Pane()->Table()->Browser()).items.empty());
    // The path an earlier commit left goes with the commit that can't send.
    PMTicketSetCFString(session.printSettings(), GetBundleID(), PathKey(), CFSTR("/tmp/old"), false);
    EXPECT_EQ(pde->Sync(session.get(), false), kPMInvalidPDEContext);
    EXPECT_EQ(JobTicketPath(session), "");
    // A rebuild on a PPD with notes brings the panel back.
    session.SetPPD(FixturePath("JobNotes.ppd"));
    ASSERT_EQ(pde->Sync(session.get(), true), noErr);
    EXPECT_NE(pde->Notes(), nullptr);
    ASSERT_EQ(pde->Sync(session.get(), false), noErr);
    EXPECT_NE(JobTicketPath(session), "");
}

TEST_F(PDETest, EachInstanceEncryptsWithItsOwnPrintersCipher)
{
    if (!jncrypto::HaveOpenSSL()) GTEST_SKIP() << "openssl is not installed";
    // One printer chooses AES, the other DES; the DES instance goes first.
    std::string aesPPD = FixtureWith(dir, "JobNotes.ppd", "*%QalSpecialOption *UseSpecialAlgorithm: 2\n", "AES.ppd");
    Session aes(aesPPD), des(FixturePath("JobNotes.ppd"));
    pde = Make();
    ASSERT_EQ(Initialize(*pde, aes), noErr);
    other = Make();
    ASSERT_EQ(Initialize(*other, des), noErr);
    other.reset();
    // Initialize loaded the bundle's keys (none there).
    gJobNotesKeys = jncrypto::KeysFrom(jncrypto::SampleKeysPath());

    // The AES instance's Encrypt note takes AES's 110 characters, not DES's 119, and goes out as
    // AES ciphertext.
    UI_JobNotesBrowser& table = *pde->Pane()->Table();
    ASSERT_TRUE(toolbox::SelectRow(table.Browser(), 3).ok());
    ASSERT_TRUE(toolbox::Type(table.Field(2)->Control(), std::string(115, 'x')).ok());
    EXPECT_EQ(table.Field(2)->getText(), std::string(110, 'x'));
    ASSERT_EQ(pde->Sync(aes.get(), false), noErr);
    std::string path = JobTicketPath(aes);
    ASSERT_NE(path, "");
    testsupport::CommandResult sent = testsupport::RunPython(
        "import plistlib, sys\nentries = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
        "print([e.decode() for e in entries[1::2] if e.startswith(b'%%QalCustom2')][0], end='')",
        path);
    EXPECT_EQ(sent.out, "%%QalCustom2: " +
                            jncrypto::OpenSSLNoteCipher(std::string(110, 'x'), 0, true, jncrypto::SampleNoteKeyTable(),
                                                        jncrypto::SampleNoteIV()) +
                            "\n");
}
