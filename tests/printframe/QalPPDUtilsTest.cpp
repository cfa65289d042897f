// PPD set-up from the print session, the model saved in the print-settings ticket and restored
// from it, the shared PPD list under 'QvPd', and the look-ups over a model.
#include "DataStream.h"
#include "Deadline.h"
#include "FrameTestSupport.h"
#include "PDE/PDEIdentity.h"
#include "PDE/PDEUtilities.h"
#include "PPDUtils/QalPPDUtils.h"
#include "QalJobTicket.h"
#include "Settings.h"
#include "TestSupport.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDX/QalPPD.h"

#include <Platform/PrintFaults.h>

#include <memory>

using frametest::FixturePath;
using frametest::Text;
using frametest::Utf8;
using platform::CFRef;

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced; text without `from` is returned unchanged.
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The model's saved form, flattened: equal bytes mean equal models.
CFRef<CFDataRef> Flattened(QalPPD& model)
{
    // Saves the model into Settings and then serialises the Settings, so two models compare equal
    // exactly when their saved bytes match.
    Settings settings;
    CFDataStream stream;
    // Failures are reported through EXPECT but the bytes are still returned, so the caller's
    // comparison still runs.
    EXPECT_TRUE(model.Save(settings));
    EXPECT_EQ(settings.Save(&stream), noErr);
    return CFRef<CFDataRef>::Retained(stream.GetData());
}

CFRef<CFURLRef> FileURL(const std::string& path)
{
    // The path is given as a file rather than a folder.
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), CFIndex(path.size()), false));
}

class PPDSetupTest : public frametest::FrameTest
{
protected:
    // A print session on the PPD, with its tickets and a job ticket over them.
    struct Printer
    {
        // Members are built in declaration order: settings reads the session, and jobTicket reads
        // settings and key, so this order must stay.
        explicit Printer(const std::string& ppd)
            : session(ppd), url(FileURL(ppd)), settings(session.get()), key(CreatePostscriptDataFileKey()),
              jobTicket(&settings, key.get())
        {
        }
        frametest::Session session;
        CFRef<CFURLRef> url;
        PrintSettingsTicket settings;
        // A fresh item key, made by CreatePostscriptDataFileKey, for this printer's job ticket.
        CFRef<CFStringRef> key;
        QalJobTicket jobTicket;
    };

    std::unique_ptr<QalPPD> Parse(const std::string& ppd)
    {
        // The session is local and ends on return; the returned model is still used afterwards.
        frametest::Session session(ppd);
        return std::unique_ptr<QalPPD>(SetupPPD(session.get(), GetBundleID()));
    }

    testsupport::TempDir mTemp;
};

TEST_F(PPDSetupTest, SetupParsesOnlyAnAcceptedUsablePPD)
{
    // An accepted, parseable PPD gives a model with its controls.
    std::unique_ptr<QalPPD> model = Parse(FixturePath("korvopf1.ppd"));
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->PCFileName(), "KORVOPF1.PPD");
    EXPECT_NE(model->GetControls()->FindPopup("*Staple", true), nullptr);

    EXPECT_EQ(Parse(FixturePath("other.ppd")), nullptr);        // not in the printer list
    EXPECT_EQ(Parse(FixturePath("fatal.ppd")), nullptr);        // fatal parse error
    EXPECT_EQ(Parse(mTemp.file("missing.ppd")), nullptr);       // no file
    EXPECT_EQ(Parse(""), nullptr);                              // a printer without PPD
    // With the bundle freed and an unknown bundle ID, no printer list can be loaded, so even an
    // accepted PPD gives null.
    MyFreeBundle(GetBundleID());
    frametest::Session session(FixturePath("korvopf1.ppd"));
    EXPECT_EQ(SetupPPD(session.get(), CFSTR("com.korvo.unknown")), nullptr);  // no bundle, no list
}

TEST_F(PPDSetupTest, ASavedModelRestoresEqual)
{
    Printer printer(FixturePath("korvopf1.ppd"));
    std::unique_ptr<QalPPD> model(SetupPPD(printer.session.get(), GetBundleID()));
    ASSERT_NE(model, nullptr);
    // A non-default value, so a restore that fell back to defaults would be caught.
    model->GetControls()->FindPopup("*Staple", true)->SetValue(3);
    ASSERT_TRUE(printer.jobTicket.SavePPD(model.get(), GetBundleID(), printer.url.get()));

    PMTicketRef ticket = printer.session.Ticket(kPMPrintSettingsTicketKey);
    CFDataRef item = nullptr;
    // The model is stored under the bundle ID as the item key.
    ASSERT_EQ(PMTicketGetCFData(ticket, kPMTopLevel, kPMTopLevel, GetBundleID(), &item), noErr);
    CFStringRef client = nullptr;
    PMTicketGetClientID(ticket, GetBundleID(), &client);
    EXPECT_TRUE(CFEqual(client, GetBundleID()));
    CFRef<CFPropertyListRef> root(CFPropertyListCreateFromXMLData(nullptr, item, kCFPropertyListImmutable, nullptr));
    ASSERT_NE(root.get(), nullptr);
    // The item is an XML property list whose root is a single data value.
    EXPECT_EQ(CFGetTypeID(root.get()), CFDataGetTypeID());

    std::unique_ptr<QalPPD> restored(printer.jobTicket.RestorePPD(GetBundleID(), printer.url.get()));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetControls()->FindPopup("*Staple", true)->GetValue(), 3);
    // The restored model's saved bytes must match the original's, not just the one changed
    // control.
    EXPECT_TRUE(CFEqual(Flattened(*restored).get(), Flattened(*model).get()));

    EXPECT_EQ(printer.jobTicket.RestorePPD(CFSTR("com.korvo.print.pde.other"), printer.url.get()), nullptr);
    // A restore under a key that was never saved fails with kPMKeyNotFound.
    EXPECT_EQ(printer.jobTicket.LastError(), kPMKeyNotFound);
    EXPECT_EQ(printer.jobTicket.RestorePPD(nullptr, printer.url.get()), nullptr);
}

TEST_F(PPDSetupTest, SaveFailuresAreReported)
{
    Printer printer(FixturePath("korvopf1.ppd"));
    std::unique_ptr<QalPPD> model(SetupPPD(printer.session.get(), GetBundleID()));
    ASSERT_NE(model, nullptr);
    // A null bundle ID or a null model fails the save.
    EXPECT_FALSE(printer.jobTicket.SavePPD(model.get(), nullptr, printer.url.get()));
    EXPECT_FALSE(printer.jobTicket.SavePPD(nullptr, GetBundleID(), printer.url.get()));
    // Makes setting the bundle-ID item fail, so the save reaches the ticket and gets this status
    // back.
    platform::printing::FailTicketSets(GetBundleID(), kPMInvalidPrintSettings);
    EXPECT_FALSE(printer.jobTicket.SavePPD(model.get(), GetBundleID(), printer.url.get()));
    EXPECT_EQ(printer.jobTicket.LastError(), kPMInvalidPrintSettings);
    // Cleared here so the fault can't affect anything after this test.
    platform::printing::ClearFaults();
}

TEST_F(PPDSetupTest, AModelTooLargeForTheTicketsSaysSoNotABareParamErr)
{
    // A popup's options are saved under ids with room for 65,536 of them.
    testsupport::Deadline deadline(testsupport::kSixteenBitLoopSeconds,
                                   "a popup of 65,537 options: parsing or saving it has turned quadratic, or a 16-bit "
                                   "count has wrapped round and the loop never ends");
    const std::string base = testsupport::ReadFile(FixturePath("korvopf1.ppd"));
    ASSERT_FALSE(base.empty());
    // Tries the largest count that fits and one more.
    for (int options : {65536, 65537}) {
        SCOPED_TRACE(options);
        // Adds one PickOne control to a copy of the fixture, with an option line for each count
        // below.
        std::string text = base + "*%QalFlags *QvHuge: Setup\n*%QalGroup *QvHuge: Roll\n"
                                  "*OpenUI *QvHuge/Huge: PickOne\n*DefaultQvHuge: H0\n";
        for (int i = 0; i < options; ++i) text += "*QvHuge H" + std::to_string(i) + ": \"\"\n";
        text += "*CloseUI: *QvHuge\n";
        const std::string path = mTemp.file("huge.ppd");
        ASSERT_TRUE(testsupport::WriteFile(path, text));
        Printer printer(path);
        std::unique_ptr<QalPPD> model(SetupPPD(printer.session.get(), GetBundleID()));
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->GetControls()->FindPopup("*QvHuge", true)->ItemCount(), options);
        // Whether the count fits is taken from kMaxSavedPopupItems, so the expectation follows the
        // limit.
        const bool fits = options <= PPDXItem::kMaxSavedPopupItems;
        EXPECT_EQ(printer.jobTicket.SavePPD(model.get(), GetBundleID(), printer.url.get()), fits);
        // An oversized model reports kModelTooLargeErr both from the job ticket and from the
        // model, not a bare paramErr.
        EXPECT_EQ(printer.jobTicket.LastError(), fits ? noErr : PPDXItem::kModelTooLargeErr);
        EXPECT_EQ(model->LastSaveError(), fits ? noErr : PPDXItem::kModelTooLargeErr);
    }
    // The text a user sees quotes the option limit and the control limit.
    const std::string text = PPDXItem::ModelTooLargeText();
    EXPECT_NE(text.find("at most 65536 options"), std::string::npos) << text;
    EXPECT_NE(text.find("first 60535 controls"), std::string::npos) << text;
}

// A saved model is outside input: what is not a store of this printer's PPD is discarded.
TEST_F(PPDSetupTest, TamperedOrForeignSavedModelsAreDiscarded)
{
    std::string original = testsupport::ReadFile(FixturePath("korvopf1.ppd"));
    struct Case
    {
        const char* name;
        std::string ppdAfterSave;  // the printer's PPD when restoring ("" keeps it)
        const char* item;          // the ticket item's XML instead of the saved one (null keeps it)
    };
    // The first four cases change the printer's PPD after the save; the last four replace the
    // saved item with other XML.
    const Case cases[] = {
        {"another accepted printer", testsupport::ReadFile(FixturePath("korvopf2.ppd")), nullptr},
        {"file version changed", Replace(original, "*FileVersion: \"1.0\"", "*FileVersion: \"1.1\""), nullptr},
        {"model name changed", Replace(original, "Korvo PF1", "Korvo PF1 Plus"), nullptr},
        {"no longer in the printer list", Replace(original, "KORVOPF1.PPD", "KORVOPF9.PPD"), nullptr},
        {"root is not data", "", "<plist version=\"1.0\"><string>AAAA</string></plist>"},
        {"not a property list", "", "garbage"},
        {"data that is no store", "", "<plist version=\"1.0\"><data>AAECAwQFBgcICQ==</data></plist>"},
        {"empty data", "", "<plist version=\"1.0\"><data></data></plist>"},
    };
    for (const Case& c : cases) {
        std::string path = mTemp.file("korvo.ppd");
        ASSERT_TRUE(testsupport::WriteFile(path, original));
        Printer printer(path);
        std::unique_ptr<QalPPD> model(SetupPPD(printer.session.get(), GetBundleID()));
        ASSERT_NE(model, nullptr) << c.name;
        // Each case first saves and restores untouched, so any later null comes from the change
        // alone.
        ASSERT_TRUE(printer.jobTicket.SavePPD(model.get(), GetBundleID(), printer.url.get()));
        std::unique_ptr<QalPPD> same(printer.jobTicket.RestorePPD(GetBundleID(), printer.url.get()));
        ASSERT_NE(same, nullptr) << c.name;  // untouched, it restores

        if (!c.ppdAfterSave.empty()) {
            ASSERT_TRUE(testsupport::WriteFile(path, c.ppdAfterSave));
        }
        if (c.item) {
            CFRef<CFDataRef> xml(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(c.item), CFIndex(strlen(c.item))));
            // Writes the bad XML as the item under the bundle ID, with that ID as client,
            // replacing the saved one.
            printer.settings.Set(GetBundleID(), GetBundleID(), xml.get(), false);
        }
        // Every changed case must restore nothing.
        EXPECT_EQ(printer.jobTicket.RestorePPD(GetBundleID(), printer.url.get()), nullptr) << c.name;
    }
}

TEST_F(PPDSetupTest, SharedListHandsEachHolderItsOwnPrintersModel)
{
    auto url1 = FileURL(FixturePath("korvopf1.ppd"));
    auto url2 = FileURL(FixturePath("korvopf2.ppd"));
    long value = 0;
    // Before any install, the selector is not registered and no model can be found.
    ASSERT_EQ(Gestalt(kSharedPPDSelector, &value), gestaltUndefSelectorErr);
    EXPECT_EQ(GetSharedPPDManager(url1.get()), nullptr);

    // Ownership passes to the shared list, so these are released through ReleasePPDManager, not
    // deleted.
    QalPPD* first = Parse(FixturePath("korvopf1.ppd")).release();
    QalPPD* second = Parse(FixturePath("korvopf2.ppd")).release();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(InstallSharedPPDManager(first));   // first: 1
    ASSERT_TRUE(InstallSharedPPDManager(second));  // second: 1
    // Each lookup goes by the PPD's URL and adds a reference.
    EXPECT_EQ(GetSharedPPDManager(url1.get()), first);  // first: 2, not simply the last listed
    EXPECT_EQ(GetSharedPPDManager(url2.get()), second);  // second: 2
    // A URL no listed model was made from gives null.
    EXPECT_EQ(GetSharedPPDManager(FileURL(FixturePath("other.ppd")).get()), nullptr);

    ReleasePPDManager(second);  // 1
    ReleasePPDManager(second);  // 0: deleted, unlisted
    EXPECT_EQ(GetSharedPPDManager(url2.get()), nullptr);
    // The selector stays registered while any model is still listed.
    ASSERT_EQ(Gestalt(kSharedPPDSelector, &value), noErr);  // first is still listed

    // Installing an already-listed model adds a reference rather than a second entry.
    ASSERT_TRUE(InstallSharedPPDManager(first));  // listed once, a third reference
    ReleasePPDManager(first);
    ReleasePPDManager(first);
    EXPECT_EQ(GetSharedPPDManager(url1.get()), first);
    ReleasePPDManager(first);
    ReleasePPDManager(first);  // the last reference: the model and the list go
    // Once the last listed model goes, the selector is unregistered.
    EXPECT_EQ(Gestalt(kSharedPPDSelector, &value), gestaltUndefSelectorErr);

    // A model a holder keeps unlisted is deleted by its one release; the list is not disturbed.
    QalPPD* single = Parse(FixturePath("korvopf1.ppd")).release();
    ReleasePPDManager(single);
    EXPECT_EQ(Gestalt(kSharedPPDSelector, &value), gestaltUndefSelectorErr);
}

TEST_F(PPDSetupTest, ASelectorRegisteredWithoutListGetsOne)
{
    // The selector exists but holds 0, so the install must make the list itself.
    ASSERT_EQ(NewGestaltValue(kSharedPPDSelector, 0), noErr);
    QalPPD* model = Parse(FixturePath("korvopf1.ppd")).release();
    ASSERT_TRUE(InstallSharedPPDManager(model));
    long value = 0;
    ASSERT_EQ(Gestalt(kSharedPPDSelector, &value), noErr);
    // The selector now holds a non-zero value.
    EXPECT_NE(value, 0);
    ReleasePPDManager(model);
    EXPECT_EQ(Gestalt(kSharedPPDSelector, &value), gestaltUndefSelectorErr);
    // A null model can't be installed.
    EXPECT_FALSE(InstallSharedPPDManager(nullptr));
}

TEST_F(PPDSetupTest, PopupItemNamesAndScrollPanes)
{
    std::unique_ptr<QalPPD> model = Parse(FixturePath("korvopf1.ppd"));
    ASSERT_NE(model, nullptr);
    PPDXPopupControl* staple = model->GetControls()->FindPopup("*Staple", true);
    ASSERT_NE(staple, nullptr);
    CFRef<CFMutableStringRef> name(CFStringCreateMutable(nullptr, 0));
    struct Case
    {
        SInt32 index;
        bool found;
        const char* text;
    };
    // Items are counted from 1: indexes 1 and 3 are found, while 0, 4 and -1 are not.
    for (Case c : {Case{1, true, "No Staple"}, Case{3, true, "Two Staples"}, Case{0, false, ""}, Case{4, false, ""},
                   Case{-1, false, ""}}) {
        // The string is reset to "old" each time, so a failed lookup is seen to empty it.
        CFStringReplaceAll(name.get(), CFSTR("old"));
        EXPECT_EQ(GetPPDPopupItemDisplayNameAsCFString(staple, c.index, name.get()), c.found) << c.index;
        EXPECT_EQ(Utf8(name.get()), c.text) << c.index;
    }
    // A null output string or a null popup fails the lookup.
    EXPECT_FALSE(GetPPDPopupItemDisplayNameAsCFString(staple, 1, nullptr));
    EXPECT_FALSE(GetPPDPopupItemDisplayNameAsCFString(nullptr, 1, name.get()));

    // The pane pointer starts as a non-null value that is never dereferenced, so the test sees
    // GetScrollPane write it both on a match and on a miss.
    PPDXScrollPane* pane = reinterpret_cast<PPDXScrollPane*>(&name);
    EXPECT_TRUE(GetScrollPane(*model, "Page", pane));
    EXPECT_NE(pane, nullptr);
    // "Pag" is a prefix of "Page" but doesn't match: the name must match in full, and a miss sets
    // the pane to null.
    EXPECT_FALSE(GetScrollPane(*model, "Pag", pane));
    EXPECT_EQ(pane, nullptr);
}

}  // namespace
