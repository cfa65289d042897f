// The booklet PDE object with a print session: when the panel is left out, a commit (PostScript,
// the unit item, the saved model, the job-ticket file read by plistlib), Sync from the tickets
// with and without saved state, a failed rebuild that leaves nothing behind, a failed commit that
// keeps everything for the next, and the summary.
#include "PlicatoData.h"
#include "PlicatoPDE.h"
#include "PlicatoTestSupport.h"
#include "UI_Panel.h"
#include "UI_RangeControl.h"

#include "CFText.h"
#include "JobTicketFiles.h"
#include "PDECalls.h"
#include "PanelDialog.h"
#include "PrintSession.h"

#include "PDE/PDEIdentity.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/CFRef.h>
#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using panel_test::Adopt;
using panel_test::Session;
using panel_test::Text;
using plicato_test::MakePPD;
using plicato_test::PPDParts;

class PDETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(plicato_test::PlicatoBundle(), nullptr);
        PPDParts parts;
        parts.flagged = 3;
        mPath = Write("Booklet.ppd", parts);
        mDialog.emplace(plicato_test::kPaneBounds);
        mPDE = std::make_unique<PlicatoPDE>();
        ASSERT_TRUE(mPDE->Valid());
        mKey = Adopt(CreatePostscriptDataFileKey());
    }
    void TearDown() override
    {
        mPDE.reset();
        EXPECT_TRUE(toolbox::Failures().empty());
        platform::printing::ClearFaults();
    }

    std::string Write(const std::string& name, const PPDParts& parts)
    {
        std::string path = mDir.file(name);
        EXPECT_TRUE(testsupport::WriteFile(path, MakePPD(parts)));
        return path;
    }

    OSStatus Initialize(Session& session) { return panel_test::InitializePDE(*mPDE, mDialog->pane, session.get()); }

    ControlRef C(OSType signature, SInt32 id) { return toolbox::FindControl(mDialog->pane, signature, id); }
    std::string FieldText(int row)
    {
        return toolbox::Snapshot(C(kRowEditSignature, kFirstRowID + row)).front().text;
    }

    // The ticket's item under key as text ("<none>" when missing).
    std::string Item(Session& session, CFStringRef key)
    {
        CFTypeRef item = nullptr;
        if (PMTicketGetItem(session.printSettings(), kPMTopLevel, kPMTopLevel, key, &item) != noErr || !item)
            return "<none>";
        if (CFGetTypeID(item) == CFStringGetTypeID()) return Text(static_cast<CFStringRef>(item));
        if (CFGetTypeID(item) == CFDataGetTypeID()) return "data";
        SInt32 number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(item), kCFNumberSInt32Type, &number);
        return std::to_string(number);
    }
    std::string Item(Session& session, const std::string& key)
    {
        CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
        std::string value = Item(session, text);
        CFRelease(text);
        return value;
    }
    // The job-ticket file of the last commit (removed at the end), or "".
    std::string JobTicketPath(Session& session)
    {
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, mKey.c_str(), kCFStringEncodingUTF8);
        std::string path = mJobTickets.FromTicket(session.printSettings(), key);
        CFRelease(key);
        return path;
    }

    std::vector<std::string> Summary()
    {
        return panel_test::SummaryTexts(*mPDE);
    }

    // A first dialog commits in inches with 1 inch in the first row, which goes in as 25 mm.
    void CommitOneInch(Session& session)
    {
        ASSERT_EQ(Initialize(session), noErr);
        ASSERT_EQ(mPDE->Open(), noErr);
        ASSERT_TRUE(toolbox::Choose(C('Cntl', 1020), 2).ok());
        ASSERT_TRUE(toolbox::Type(C(kRowEditSignature, kFirstRowID), "1").ok());
        ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
        JobTicketPath(session);
    }

    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    std::string mPath;
    std::string mKey;
    std::optional<panel_test::Dialog> mDialog;
    std::unique_ptr<PlicatoPDE> mPDE;
    panel_test::JobTicketFiles mJobTickets;
};

TEST_F(PDETest, IdentityTitleAndPaneSize)
{
    ResFileRefNum before = CurResFile();
    PlicatoPDE other;
    EXPECT_EQ(CurResFile(), before);
    EXPECT_EQ(Text(mPDE->Title()), "Booklet");
    unsigned long width = 0, height = 0;
    mPDE->PaneSize(width, height);
    EXPECT_EQ(width, 500u);
    EXPECT_EQ(height, 100u);
}

TEST_F(PDETest, InitializeLeavesThePanelOutUnlessThePrinterAndItsPPDServeIt)
{
    PPDParts none;
    none.flagged = 0;
    PPDParts foreign;
    foreign.pcFileName = "OTHER.PPD";
    struct Case
    {
        std::string name;
        std::string ppd;
        bool compiled;
        OSStatus status;
    };
    const Case cases[] = {
        {"no booklet controls", Write("none.ppd", none), true, 1},
        {"a PPD the panel does not accept", Write("foreign.ppd", foreign), true, 1},
        {"no compiled PPD", mPath, false, 1},
        {"accepted", mPath, true, noErr},
    };
    for (const Case& c : cases) {
        mPDE = std::make_unique<PlicatoPDE>();
        mDialog.emplace(plicato_test::kPaneBounds);
        Session session(c.ppd, c.compiled);
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, mKey.c_str(), kCFStringEncodingUTF8);
        PMTicketSetCFString(session.printSettings(), CFSTR("test"), key, CFSTR("/tmp/old"), kPMUnlocked);
        CFRelease(key);
        EXPECT_EQ(Initialize(session), c.status) << c.name;
        EXPECT_EQ(C(kRowEditSignature, kFirstRowID) != nullptr, c.status == noErr) << c.name;
        // Only a refused PPD name takes the old job-ticket path away.
        EXPECT_EQ(Item(session, mKey), c.name == "a PPD the panel does not accept" ? "<none>" : "/tmp/old") << c.name;
    }
    EXPECT_EQ(mPDE->Initialize(nullptr, nullptr, mDialog->pane, nullptr), 1);
    EXPECT_EQ(mPDE->Sync(nullptr, false), -30879);
}

TEST_F(PDETest, CommitWritesThePostScriptTheUnitAndTheModel)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 1020), 2).ok());
    ASSERT_TRUE(toolbox::Type(C(kRowEditSignature, kFirstRowID + 1), "1.5").ok());
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);

    EXPECT_EQ(Item(session, CFSTR(".UnitsKey")), "2");
    EXPECT_EQ(Item(session, GetBundleID()), "data");
    std::string path = JobTicketPath(session);
    ASSERT_NE(path, "");
    testsupport::CommandResult entries = testsupport::RunPython(
        "import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb')))", path);
    EXPECT_EQ(entries.out, "[81, b'%%BeginFeature: *QvConv1 10\\nuserdict /QvConv1 10 put\\n%%EndFeature\\n', "
                           "81, b'%%BeginFeature: *QvConv2 38\\nuserdict /QvConv2 38 put\\n%%EndFeature\\n', "
                           "81, b'%%BeginFeature: *QvConv3 10\\nuserdict /QvConv3 10 put\\n%%EndFeature\\n']\n");
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Conv 1| 0.39  Inches", "Conv 2| 1.50  Inches",
                                                   "Conv 3| 0.39  Inches"}));
}

TEST_F(PDETest, SyncFromTheTicketsRestoresTheUnitOnlyWithTheSavedModel)
{
    Session session(mPath);
    CommitOneInch(session);

    // The saved model brings back the value (1 inch went in as 25 mm), the unit its item.
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    EXPECT_EQ(GetControl32BitValue(C('Cntl', 1020)), 2);
    EXPECT_EQ(FieldText(0), " 0.98");
    EXPECT_EQ(Summary().front(), "Conv 1| 0.98  Inches");

    // A new panel on the same tickets starts where this one left off.
    mPDE = std::make_unique<PlicatoPDE>();
    mDialog.emplace(plicato_test::kPaneBounds);
    ASSERT_EQ(Initialize(session), noErr);
    EXPECT_EQ(GetControl32BitValue(C('Cntl', 1020)), 2);
    EXPECT_EQ(FieldText(0), " 0.98");

    // Without the saved model the PPD is parsed afresh and the unit is the new data's.
    PMTicketReleaseItem(session.printSettings(), GetBundleID());
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    EXPECT_EQ(GetControl32BitValue(C('Cntl', 1020)), 1);
    EXPECT_EQ(FieldText(0), "10.00");
}

TEST_F(PDETest, AUnitItemThatCantBeOneLeavesThePanelOnItsDefaults)
{
    Session session(mPath);
    CommitOneInch(session);
    CFTypeRef item = nullptr;
    ASSERT_EQ(PMTicketGetItem(session.printSettings(), kPMTopLevel, kPMTopLevel, GetBundleID(), &item), noErr);
    using Value = platform::CFRef<CFTypeRef>;
    Value model = Value::Retained(item);

    auto number = [](SInt64 value) { return Value(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value)); };
    double two = 2;
    const struct
    {
        Value unit;
        bool readable;
        const char* what;
    } cases[] = {
        {number(2), true, "inches"},
        {Value(), true, "no unit item"},
        {number(4294967298), false, "too big for 32 bits"},
        {number(-1), false, "negative"},
        {number(70000), false, "no unit"},
        {number(3), false, "points, which the panel never sets"},
        {Value::Retained(CFSTR("2")), false, "a text"},
        {Value(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &two)), false, "a real"},
    };
    for (bool reinitialize : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reinitialize ? ", Sync from the tickets" : ", Initialize"));
            PMTicketSetItem(session.printSettings(), CFSTR("test"), GetBundleID(), model.get(), kPMUnlocked);
            PMTicketReleaseItem(session.printSettings(), CFSTR(".UnitsKey"));
            if (c.unit) PMTicketSetItem(session.printSettings(), CFSTR("test"), CFSTR(".UnitsKey"), c.unit.get(), kPMUnlocked);
            if (reinitialize) {
                ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
            } else {
                mPDE = std::make_unique<PlicatoPDE>();
                mDialog.emplace(plicato_test::kPaneBounds);
                ASSERT_EQ(Initialize(session), noErr);
            }
            // Whole: the saved millimetres, in the saved unit (none: the PPD's). Not at all: the
            // PPD's own values, in millimetres.
            bool inches = c.unit && c.readable;
            EXPECT_EQ(GetControl32BitValue(C('Cntl', 1020)), inches ? 2 : 1);
            EXPECT_EQ(FieldText(0), !c.readable ? "10.00" : inches ? " 0.98" : "25.00");
            ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
            EXPECT_EQ(Summary().front(), !c.readable ? "Conv 1|10.00  Millimeters"
                                         : inches    ? "Conv 1| 0.98  Inches"
                                                     : "Conv 1|25.00  Millimeters");
            panel_test::Entries entries = panel_test::EntriesOfFile(JobTicketPath(session));
            ASSERT_EQ(entries.size(), 3u);
            EXPECT_EQ(entries[0].second.substr(0, entries[0].second.find('\n')),
                      c.readable ? "%%BeginFeature: *QvConv1 25" : "%%BeginFeature: *QvConv1 10");
        }
    }
}

TEST_F(PDETest, AFailedRebuildLeavesNoModelUntilTheNextAndAFailedCommitKeepsItAll)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);

    // The printer's PPD lost its booklet controls: the rebuild fails and leaves nothing.
    PPDParts none;
    none.flagged = 0;
    none.modelName = "Korvo Other";
    session.SetPPD(Write("none.ppd", none));
    EXPECT_EQ(mPDE->Sync(session.get(), true), -108);
    EXPECT_TRUE(Summary().empty());
    // The pane still takes what the user does, without reaching a model.
    ASSERT_TRUE(toolbox::Type(C(kRowEditSignature, kFirstRowID), "7").ok());
    ASSERT_TRUE(toolbox::Click(C(kRowArrowsSignature, kFirstRowID)).ok());
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 1020), 2).ok());
    ASSERT_TRUE(toolbox::Click(mDialog->print).ok());
    // A commit without a model says so: the Print would go out without the booklet settings.
    EXPECT_EQ(mPDE->Sync(session.get(), false), kPMInvalidPDEContext);
    EXPECT_EQ(Item(session, CFSTR(".UnitsKey")), "<none>");
    EXPECT_EQ(JobTicketPath(session), "");

    // The next reinitializing Sync on a usable PPD brings the panel back.
    session.SetPPD(mPath);
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    EXPECT_EQ(Summary().size(), 3u);
    EXPECT_EQ(FieldText(0), "10.00");

    // A unit item the ticket refuses fails the commit: no saved model, no job ticket. Model,
    // data and pane stay, so the retried Print sends what the user entered.
    platform::printing::FailTicketSets(CFSTR(".UnitsKey"), -30875);
    ASSERT_TRUE(toolbox::Type(C(kRowEditSignature, kFirstRowID), "12").ok());
    EXPECT_EQ(mPDE->Sync(session.get(), false), -30875);
    EXPECT_EQ(Item(session, GetBundleID()), "<none>");
    EXPECT_EQ(JobTicketPath(session), "");
    EXPECT_EQ(Summary().front(), "Conv 1|12.00  Millimeters");
    EXPECT_EQ(mPDE->Sync(session.get(), false), -30875);
    platform::printing::ClearFaults();
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    std::string path = JobTicketPath(session);
    ASSERT_NE(path, "");
    EXPECT_EQ(Item(session, CFSTR(".UnitsKey")), "1");
    EXPECT_EQ(Item(session, GetBundleID()), "data");
    testsupport::CommandResult first = testsupport::RunPython(
        "import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb'))[1].decode().splitlines()[0])", path);
    EXPECT_EQ(first.out, "%%BeginFeature: *QvConv1 12\n");
}

}  // namespace
