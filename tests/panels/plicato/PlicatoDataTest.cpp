// The booklet data model: which controls fill the slots, their PostScript at site 81, the
// ".UnitsKey" item saved and restored, the unit texts and the summary lines.
#include "PlicatoData.h"
#include "PlicatoTestSupport.h"
#include "RangeControlItem.h"

#include "CFText.h"
#include "PrintSession.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"
#include "QalJobTicket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using panel_test::Adopt;
using panel_test::Text;
using plicato_test::MakePPD;
using plicato_test::PPDParts;

class DataTest : public ::testing::Test
{
protected:
    // The bundle is registered with PDEBundle before any data is made from it.
    void SetUp() override
    {
        ASSERT_NE(plicato_test::PlicatoBundle(), nullptr);
        PDEBundle::InitBundle(plicato_test::PlicatoBundle());
    }

    PlicatoData& Data(const PPDParts& parts = {})
    {
        // The old data is reset before mModel is replaced, so it never outlives the model it was
        // built from.
        mData.reset();
        mModel = panel_test::ParsePPD(mDir, "Booklet.ppd", MakePPD(parts));
        EXPECT_NE(mModel, nullptr);
        mData = std::make_unique<PlicatoData>(*mModel);
        return *mData;
    }

    std::vector<std::string> SlotKeywords()
    {
        std::vector<std::string> keywords;
        for (int i = 0; i < PlicatoData::kSlotCount; ++i)
            keywords.push_back(mData->Control(i) ? mData->Control(i)->Keyword() : "-");
        return keywords;
    }

    // Every summary line as "title|value", until the data says there is no more.
    std::vector<std::string> Summary()
    {
        std::vector<std::string> lines;
        // The guard stops after 10 lines, so data that never says it is done can't loop forever.
        // Each answer must equal its more flag.
        for (int guard = 0; guard < 10; ++guard) {
            CFMutableStringRef title = CFStringCreateMutable(kCFAllocatorDefault, 0);
            CFMutableStringRef value = CFStringCreateMutable(kCFAllocatorDefault, 0);
            bool more = false;
            bool line = mData->GetSummaryLine(title, value, more);
            EXPECT_EQ(line, more);
            if (line) lines.push_back(Text(title) + "|" + Text(value));
            CFRelease(title);
            CFRelease(value);
            if (!line) break;
        }
        return lines;
    }

    testsupport::TempDir mDir;
    std::unique_ptr<QalPPD> mModel;
    std::unique_ptr<PlicatoData> mData;
};

// With a book margin, only that control fills slot 0, whatever the number of flagged ranges.
// Without one, the first flagged ranges fill the slots in order, at most six: 8 flagged give Conv1
// to Conv6. A PPD with neither is not valid and leaves every slot empty. Every case starts in
// millimetres, not restored.
TEST_F(DataTest, SlotsHoldTheBookMarginAloneElseTheFirstSixFlaggedRanges)
{
    struct Case
    {
        int flagged;
        bool bookMargin;
        bool valid;
        std::vector<std::string> slots;
    };
    const Case cases[] = {
        {2, false, true, {"*QvConv1", "*QvConv2", "-", "-", "-", "-"}},
        {3, true, true, {"*QvBookMargin", "-", "-", "-", "-", "-"}},
        {0, true, true, {"*QvBookMargin", "-", "-", "-", "-", "-"}},
        {8, false, true, {"*QvConv1", "*QvConv2", "*QvConv3", "*QvConv4", "*QvConv5", "*QvConv6"}},
        // "*QvScale" is a range without the flag: no booklet controls at all.
        {0, false, false, {"-", "-", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        PPDParts parts;
        parts.flagged = c.flagged;
        parts.bookMargin = c.bookMargin;
        PlicatoData& data = Data(parts);
        EXPECT_EQ(data.IsValid(), c.valid) << c.flagged << " " << c.bookMargin;
        EXPECT_EQ(SlotKeywords(), c.slots) << c.flagged << " " << c.bookMargin;
        EXPECT_EQ(data.BookMargin() != nullptr, c.bookMargin);
        EXPECT_EQ(data.Units(), kUnitMillimetres);
        EXPECT_FALSE(data.Restored());
    }
}

TEST_F(DataTest, PostScriptOfEachSlotAtSite81InSlotOrder)
{
    PPDParts parts;
    parts.flagged = 3;
    PlicatoData& data = Data(parts);
    // Slot 1 is left alone and prints 10, as the expected output shows.
    data.Control(0)->SetValue(12);
    data.Control(2)->SetValue(49);

    panel_test::Session session(mDir.file("Booklet.ppd"));
    ASSERT_EQ(data.OutPostscriptData(session.jobTicket()), noErr);
    EXPECT_EQ(panel_test::EntriesOf(session.jobTicket()),
              (panel_test::Entries{{81, "%%BeginFeature: *QvConv1 12\nuserdict /QvConv1 12 put\n%%EndFeature\n"},
                                   {81, "%%BeginFeature: *QvConv2 10\nuserdict /QvConv2 10 put\n%%EndFeature\n"},
                                   {81, "%%BeginFeature: *QvConv3 49\nuserdict /QvConv3 49 put\n%%EndFeature\n"}}));

    // A job ticket without its print-settings ticket can't take entries.
    QalJobTicket unusable(nullptr, CFSTR("Qal.PSData.test"));
    // The call answers -50 here, and no entry can be added.
    EXPECT_EQ(data.OutPostscriptData(unusable), -50);
}

TEST_F(DataTest, UnitsKeyRoundTripTakesOnlyMillimetresOrInches)
{
    PMPrintSession session = nullptr;
    ASSERT_EQ(PMCreateSession(&session), noErr);
    PrintSettingsTicket printSettings(session);
    PlicatoData& saved = Data();
    saved.setUnitsIndex(kUnitInches);
    ASSERT_EQ(saved.SaveNonPSSettings(&printSettings, GetBundleID()), noErr);
    PMTicketRef ticket = printSettings.Ticket();
    SInt32 stored = 0;
    ASSERT_EQ(PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, CFSTR(".UnitsKey"), &stored), noErr);
    // Inches are stored as the SInt32 2 under ".UnitsKey".
    EXPECT_EQ(stored, 2);

    PlicatoData& restored = Data();
    EXPECT_EQ(restored.RestoreNonPSSettings(&printSettings), noErr);
    EXPECT_EQ(restored.Units(), kUnitInches);
    // A successful restore sets the units and marks the data as restored.
    EXPECT_TRUE(restored.Restored());

    // Units the panel does not know, or an item of another type, are not taken.
    for (SInt32 bad : {0, 3, -1, 99}) {
        // Each bad value is written over the same item and read by fresh data, so no earlier
        // result carries over.
        ASSERT_EQ(PMTicketSetSInt32(ticket, CFSTR("test"), CFSTR(".UnitsKey"), bad, kPMUnlocked), noErr);
        PlicatoData& data = Data();
        EXPECT_EQ(data.RestoreNonPSSettings(&printSettings), noErr);
        EXPECT_EQ(data.Units(), kUnitMillimetres) << bad;
        EXPECT_FALSE(data.Restored()) << bad;
    }
    // The right number stored as a string is refused: the item must be an SInt32.
    ASSERT_EQ(PMTicketSetCFString(ticket, CFSTR("test"), CFSTR(".UnitsKey"), CFSTR("2"), kPMUnlocked), noErr);
    EXPECT_EQ(Data().RestoreNonPSSettings(&printSettings), noErr);
    EXPECT_FALSE(mData->Restored());

    // A missing item restores nothing; no ticket or no client is refused.
    PMTicketReleaseItem(ticket, CFSTR(".UnitsKey"));
    EXPECT_EQ(Data().RestoreNonPSSettings(&printSettings), noErr);
    EXPECT_EQ(mData->Units(), kUnitMillimetres);
    EXPECT_FALSE(mData->Restored());
    // A null ticket is refused with -1, both on save and on restore. A null client is refused on
    // save.
    EXPECT_EQ(mData->RestoreNonPSSettings(nullptr), -1);
    EXPECT_EQ(mData->SaveNonPSSettings(nullptr, GetBundleID()), -1);
    EXPECT_EQ(mData->SaveNonPSSettings(&printSettings, nullptr), -1);
    PMRelease(session);
}

TEST_F(DataTest, OnlyMillimetresAndInchesAreSetAndNamed)
{
    PlicatoData& data = Data();
    EXPECT_EQ(Adopt(data.unitsString()), "Millimeters");
    // Every value other than the two known units is ignored, so millimetres stay.
    for (int unit : {3, 0, -2, 7}) {
        data.setUnitsIndex(unit);
        EXPECT_EQ(data.Units(), kUnitMillimetres) << unit;
    }
    data.setUnitsIndex(kUnitInches);
    EXPECT_EQ(data.Units(), kUnitInches);
    EXPECT_EQ(Adopt(data.unitsString()), "Inches");
}

// There is one line per filled slot, with two decimals and two spaces before the unit name. In
// inches, values are padded to five characters: for example, 10 mm / 25.4 = 0.3937, shown as "
// 0.39". 25 and 50 mm give 0.98 and 1.97.
TEST_F(DataTest, SummaryGivesOneLinePerSlotInTheDisplayUnit)
{
    PPDParts parts;
    parts.flagged = 3;
    PlicatoData& data = Data(parts);
    data.Control(1)->SetValue(25);
    data.Control(2)->SetValue(50);
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Conv 1|10.00  Millimeters", "Conv 2|25.00  Millimeters",
                                                   "Conv 3|50.00  Millimeters"}));
    // The list starts over after its end.
    data.setUnitsIndex(kUnitInches);
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Conv 1| 0.39  Inches", "Conv 2| 0.98  Inches",
                                                   "Conv 3| 1.97  Inches"}));

    parts.flagged = 0;
    parts.bookMargin = true;
    Data(parts);
    // With a book margin there is a single line, titled "Book Margin".
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Book Margin|10.00  Millimeters"}));
}

// RangeControlItem names range controls only. The popup *QvImageUnit, present because imageUnit is
// set, gives a null control and no name, and so does a null control.
TEST_F(DataTest, RangeItemNamesOnlyRangeControls)
{
    PPDParts parts;
    parts.imageUnit = "MM";
    Data(parts);
    CFStringRef name = nullptr;
    EXPECT_TRUE(RangeControlItem(mData->Control(0)).getFeatureDisplayNameCFString(name));
    EXPECT_EQ(Text(name), "Conv 1");
    CNTL_TYPE kind{};
    PPDXControl* popup = mModel->GetControls()->Find("*QvImageUnit", kind, true);
    ASSERT_NE(popup, nullptr);
    RangeControlItem item(popup);
    EXPECT_EQ(item.getPPDXControl(), nullptr);
    EXPECT_FALSE(item.getFeatureDisplayNameCFString(name));
    EXPECT_FALSE(RangeControlItem(nullptr).getFeatureDisplayNameCFString(name));
}

}  // namespace
