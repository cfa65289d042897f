// The frame's panel skeleton and the job-ticket path item: a commit that fails, whichever step
// fails it, takes the item out of the print settings, so that the file of an earlier commit never
// goes with the job; a commit that succeeds names its new file.
#include "FrameTestSupport.h"
#include "PanelPDE.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"
#include "TestSupport.h"

#include "PDE/PDEIdentity.h"

#include <Platform/PrintFaults.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

using frametest::Utf8;
using platform::CFRef;

namespace {

// A panel whose commit adds one entry and answers what the test sets; it has no pane.
class CommittingPanel : public PanelPDE
{
public:
    // Status WriteSettings returns after it has added its entry; any value other than noErr fails
    // the commit at the panel's own step.
    OSStatus writeStatus = noErr;
    // MakeData's answer; false makes a rebuild end without a model.
    bool dataValid = true;

    void PaneSize(unsigned long& width, unsigned long& height) { width = height = 100; }

private:
    bool MakeData(QalPPD&) override { return dataValid; }
    OSStatus RestoreSettings(PrintSettingsTicket&, bool) override { return noErr; }
    bool MakePane(IBNibRef, ControlRef) override { return true; }
    void BindPane() override {}
    void DropData() override {}
    void ShowPane() override {}
    void HidePane() override {}
    void CommitPane() override {}
    OSStatus WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket&) override
    {
        const char* code = "%%Committed\n";
        // The entry is added before the status is returned, so even a failing write has put
        // content into the job ticket.
        jobTicket.Add(81, reinterpret_cast<const unsigned char*>(code), std::strlen(code));
        return writeStatus;
    }
    // Sets more to false and returns false, so the panel gives no summary line.
    bool SummaryLine(CFMutableStringRef, CFMutableStringRef, bool& more) override { return more = false; }
};

// Fixture that points the job-ticket folder at a scratch directory through the environment and
// opens a session over the fixture PPD.
class PanelPDETest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The scratch base gets mode 0711; the folder-fault case sets mode 0755 on the per-user
        // folder inside it and expects dupFNErr.
        ASSERT_EQ(chmod(mBase.path().c_str(), 0711), 0);
        const std::string ppd = frametest::FixturePath("korvopf1.ppd");
        CFRef<CFStringRef> path = frametest::Text(ppd);
        // Puts the fixture PPD's path under the compiled-PPD key of the printer-info ticket.
        PMTicketSetCFString(mSession.Ticket(kPMPrinterInfoTicketKey), CFSTR("test"),
                            CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"), path.get(), kPMUnlocked);
    }
    void TearDown() override
    {
        platform::printing::ClearFaults();
        FrameTest::TearDown();
    }
    // The job-ticket path item, "" when there is none.
    std::string PathItem()
    {
        CFStringRef path = nullptr;
        if (PMTicketGetCFString(mSession.Ticket(kPMPrintSettingsTicketKey), kPMTopLevel, kPMTopLevel, PathKey(),
                                &path) != noErr)
            return "";
        return Utf8(path);
    }
    static CFStringRef PathKey()
    {
        // Created once and kept for the whole run, so FailTicketSets and PathItem compare against
        // the same key object.
        static CFStringRef key = CreatePostscriptDataFileKey();
        return key;
    }
    // The per-user job-ticket folder, named with the user ID inside the scratch base.
    std::string Folder() const { return mBase.file("Korvo." + std::to_string(getuid())); }

    testsupport::TempDir mBase;
    // Members are built in declaration order: mBase exists before the environment variable takes
    // its path, and the session comes last.
    testsupport::ScopedEnv mTicketDir{"KORVO_JOB_TICKET_DIR", mBase.path().c_str()};
    frametest::Session mSession{frametest::FixturePath("korvopf1.ppd")};
};

}  // namespace

// Each case breaks one step of a commit and gives the status that commit must answer; in every
// case the path item from the earlier good commit must be gone afterwards.
TEST_F(PanelPDETest, AFailedCommitTakesTheEarlierFilesPathOut)
{
    const struct
    {
        const char* name;
        std::function<void(CommittingPanel&)> fault;
        OSStatus answer;
    } cases[] = {
        {"the panel's own settings", [](CommittingPanel& p) { p.writeStatus = paramErr; }, paramErr},
        {"the saved model", [](CommittingPanel&) { platform::printing::FailTicketSets(GetBundleID(), memFullErr); },
         memFullErr},
        {"the job-ticket folder",
         [this](CommittingPanel&) { ASSERT_EQ(chmod(Folder().c_str(), 0755), 0); }, dupFNErr},
        {"the path item itself",
         [](CommittingPanel&) { platform::printing::FailTicketSets(PathKey(), kPMKeyNotFound); }, kPMKeyNotFound},
        {"a rebuild that left no model",
         [this](CommittingPanel& p) {
             p.dataValid = false;
             // A reinitializing Sync with no model answers kPanelNoData; the commit that follows
             // then answers kPMInvalidPDEContext.
             EXPECT_EQ(p.Sync(mSession.get(), true), kPanelNoData);
         },
         kPMInvalidPDEContext},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommittingPanel panel;
        // A fresh panel per case commits once successfully first, so "earlier" names a real file
        // before the fault is applied.
        ASSERT_TRUE(panel.Valid());
        PMPDEFlags flags = 0;
        ASSERT_EQ(panel.Initialize(&flags, nullptr, nullptr, mSession.get()), noErr);
        ASSERT_EQ(panel.Sync(mSession.get(), false), noErr);
        const std::string earlier = PathItem();
        ASSERT_NE(earlier, "");
        c.fault(panel);
        // The faulted commit must both answer the case's status and remove the path item.
        EXPECT_EQ(panel.Sync(mSession.get(), false), c.answer);
        EXPECT_EQ(PathItem(), "");
        // Mended, the next commit names a new file.
        platform::printing::ClearFaults();
        // Restores the per-user folder's mode, which the folder case changed.
        ASSERT_EQ(chmod(Folder().c_str(), 0711), 0);
        panel.writeStatus = noErr;
        panel.dataValid = true;
        // A reinitializing Sync rebuilds the model, which the no-model case needs before a commit
        // can succeed.
        ASSERT_EQ(panel.Sync(mSession.get(), true), noErr);
        EXPECT_EQ(panel.Sync(mSession.get(), false), noErr);
        EXPECT_NE(PathItem(), "");
        // The repaired commit must name a new file, not the earlier one.
        EXPECT_NE(PathItem(), earlier);
    }
}
