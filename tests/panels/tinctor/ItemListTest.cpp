// Colour items and item lists over small PPDs: which controls the expert and pane lists take and
// in what order, the errors of PPDs without them, each item operation for popups and booleans,
// the items' size protocol, long option texts, and the settings snapshot.
#include "TinctorErrors.h"
#include "TinctorItem.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"
#include "TinctorSettings.h"
#include "TinctorTestSupport.h"

#include "CFText.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tinctor_test::Boolean;
using tinctor_test::ColorMode;
using tinctor_test::MakePPD;
using tinctor_test::Popup;
using tinctor_test::PopupWithCode;
using tinctor_test::PPDParts;

// Collects each item's feature keyword in list order, walking from FirstItem through NextItem.
std::vector<std::string> Keywords(TinctorItemList& list)
{
    std::vector<std::string> keywords;
    for (TinctorItem* item = list.FirstItem(); item; item = TinctorItemList::NextItem(item))
        keywords.push_back(item->getFeatureKeyword());
    return keywords;
}

// Collects each item's keyword index in list order. Pane items give -1, as
// ExpertItemsCarryTheirKeywordIndexAndPaneItemsNone shows.
std::vector<short> Indices(TinctorItemList& list)
{
    std::vector<short> indices;
    for (TinctorItem* item = list.FirstItem(); item; item = TinctorItemList::NextItem(item))
        indices.push_back(item->getKeywordIndex());
    return indices;
}

class ItemListTest : public ::testing::Test
{
protected:
    // Writes the given PPD parts under a fresh name (Color1.ppd, Color2.ppd, ...) and parses them.
    // A failure is recorded without stopping the test and returns null.
    std::unique_ptr<QalPPD> Parse(const PPDParts& parts)
    {
        auto ppd = panel_test::ParsePPD(mDir, "Color" + std::to_string(++mFiles) + ".ppd", MakePPD(parts));
        EXPECT_NE(ppd, nullptr);
        return ppd;
    }

    testsupport::TempDir mDir;
    int mFiles = 0;
};

// ---- Lists over PPDs ----------------------------------------------------------------------------

struct ListCase
{
    const char* name;
    PPDParts parts;
    // This flag is checked against both isValid and hasItems of the expert list, so a valid expert
    // list must never be empty.
    bool expertValid;
    // The error the expert list reports, checked whether or not the list is valid.
    unsigned long expertError;
    std::vector<std::string> expert;
    // Only validity is checked for the pane list; it reports no error of its own here.
    bool paneValid;
    std::vector<std::string> pane;
};

// Cases print as their names (the ctest names carry no bytes).
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListCaseTest : public ItemListTest, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(ListCaseTest, BuildsTheListsTheRollDownHolds)
{
    const ListCase& c = GetParam();
    auto ppd = Parse(c.parts);
    ASSERT_NE(ppd, nullptr);
    // The expert list and the pane list are built from the same parsed PPD. Each case fixes both
    // outcomes.
    TinctorPPDItemList expert(ppd.get(), true);
    EXPECT_EQ(expert.isValid(), c.expertValid);
    EXPECT_EQ(expert.hasItems(), c.expertValid);
    EXPECT_EQ(expert.getTinctorErr(), c.expertError);
    EXPECT_EQ(Keywords(expert), c.expert);
    TinctorPaneItemList pane(ppd.get());
    EXPECT_EQ(pane.isValid(), c.paneValid);
    EXPECT_EQ(Keywords(pane), c.pane);
}

// Worked example: the expert list takes QvSimulation and QvRGBOverride in PPD order and leaves
// QvSimSpeedBidi out. The pane list takes the popups QvBrightness and QvImageSmooth first, then
// the booleans QvSeparations and QvTrapping, although QvSeparations comes first in the PPD.
// ColorMode and QvPureBlack appear in neither list.
const std::string kMixed = Boolean("*QvSeparations") + ColorMode() + Popup("*QvSimulation", {"NONE", "SWOP"}) +
                           Popup("*QvBrightness", {"Normal", "Darker"}) + Popup("*QvSimSpeedBidi", {"FAST"}) +
                           Popup("*QvRGBOverride", {"NONE", "sRGB"}) + Boolean("*QvTrapping") +
                           Popup("*QvImageSmooth", {"Auto"}) + Boolean("*QvPureBlack");

// The cases run from a full PPD down to an unusable one. A group named JxColor serves like
// JxTinctor. A group that is no rolldown, or no group at all, leaves both lists invalid, with
// different expert errors. Pane-only and expert-only PPDs make just one list valid. The last
// argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    PPDs, ListCaseTest,
    ::testing::Values(
        ListCase{"ExpertPopupsInPPDOrderPanePopupsBeforeBooleans",
                 {kMixed},
                 true,
                 kTinctorNoErr,
                 {"*QvSimulation", "*QvRGBOverride"},
                 true,
                 {"*QvBrightness", "*QvImageSmooth", "*QvSeparations", "*QvTrapping"}},
        ListCase{"JxColorIsAcceptedLikeJxTinctor",
                 {Popup("*QvSimulation", {"SWOP"}, "", "JxColor") + Boolean("*QvTrapping", false, "JxColor"),
                  "JxColor"},
                 true,
                 kTinctorNoErr,
                 {"*QvSimulation"},
                 true,
                 {"*QvTrapping"}},
        ListCase{"AGroupThatIsNoRollDown",
                 {Popup("*QvSimulation", {"SWOP"}), "JxTinctor", false},
                 false,
                 kTinctorNotSupportedErr,
                 {},
                 false,
                 {}},
        ListCase{"NoGroupsAtAll",
                 {"*OpenUI *QvSimulation/Sim: PickOne\n*DefaultQvSimulation: SWOP\n*QvSimulation SWOP/SWOP: \"\"\n"
                  "*CloseUI: *QvSimulation\n",
                  "", true, false},
                 false,
                 kTinctorRolldownNotFoundErr,
                 {},
                 false,
                 {}},
        ListCase{"OnlyPaneFeatures",
                 {ColorMode() + Popup("*QvBrightness", {"Normal"}) + Boolean("*QvTrapping")},
                 false,
                 kTinctorNotSupportedErr,
                 {},
                 true,
                 {"*QvBrightness", "*QvTrapping"}},
        ListCase{"OnlyExpertFeatures",
                 {ColorMode() + Popup("*QvSimulation", {"SWOP"})},
                 true,
                 kTinctorNoErr,
                 {"*QvSimulation"},
                 false,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemListTest, ExpertItemsCarryTheirKeywordIndexAndPaneItemsNone)
{
    auto ppd = Parse({kMixed});
    ASSERT_NE(ppd, nullptr);
    TinctorPPDItemList expert(ppd.get(), true);
    // Expert items carry their kQv...Index constants in list order. Pane items all carry -1.
    EXPECT_EQ(Indices(expert), (std::vector<short>{kQvSimulationIndex, kQvRGBOverrideIndex}));
    TinctorPaneItemList pane(ppd.get());
    EXPECT_EQ(Indices(pane), (std::vector<short>{-1, -1, -1, -1}));
    // findByKeyword returns the same item a walk reaches. A keyword outside the list, or a null
    // one, gives null.
    EXPECT_EQ(expert.findByKeyword("*QvRGBOverride"), TinctorItemList::NextItem(expert.FirstItem()));
    EXPECT_EQ(expert.findByKeyword("*QvBrightness"), nullptr);
    EXPECT_EQ(expert.findByKeyword(nullptr), nullptr);
}

TEST_F(ItemListTest, AListWithoutModelIsEmptyAndInvalid)
{
    // Without a PPD both lists are invalid. The expert list reports the PPD init error and holds
    // no items.
    TinctorPPDItemList expert(nullptr, true);
    EXPECT_FALSE(expert.isValid());
    EXPECT_EQ(expert.getTinctorErr(), kTinctorPPDInitErr);
    EXPECT_EQ(expert.Count(), 0u);
    TinctorPaneItemList pane(nullptr);
    EXPECT_FALSE(pane.isValid());
}

// ---- Items --------------------------------------------------------------------------------------

TEST_F(ItemListTest, PopupItemOperations)
{
    auto ppd = Parse({Popup("*QvSimulation", {"NONE", "MATCHCOPY", "SWOP"}, "SWOP")});
    ASSERT_NE(ppd, nullptr);
    TinctorPPDItemList list(ppd.get(), true);
    TinctorItem* item = list.FirstItem();
    ASSERT_NE(item, nullptr);
    // Values count options from 1, so the default SWOP, the third option, is 3. Value 0 means no
    // option is selected.
    EXPECT_EQ(item->getValue(), 3u);
    EXPECT_EQ(item->getDefaultValue(), 3u);
    EXPECT_STREQ(item->getFeatureDisplayName(), "QvSimulation title");
    EXPECT_STREQ(item->getFeatureKeyword(), "*QvSimulation");
    EXPECT_STREQ(item->getValueKeyword(), "SWOP");
    item->setValue(1);
    EXPECT_EQ(item->getValue(), 1u);
    // setDefaultValue both returns the default and sets the item to it.
    EXPECT_EQ(item->setDefaultValue(), 3u);
    EXPECT_EQ(item->getValue(), 3u);
    EXPECT_STREQ(item->getFirstItem(), "NONE name");
    EXPECT_STREQ(item->getNextItem(), "MATCHCOPY name");
    EXPECT_STREQ(item->getNthItemName(3), "SWOP name");
    // Option positions run from 1 to 3. Position 0 and position 4 have no name.
    EXPECT_EQ(item->getNthItemName(0), nullptr);
    EXPECT_EQ(item->getNthItemName(4), nullptr);
    EXPECT_EQ(item->getValueByKeyword("MATCHCOPY"), 2u);
    // Keyword lookup is case sensitive. A miss or a null keyword answers 0, the no-option value.
    EXPECT_EQ(item->getValueByKeyword("matchcopy"), 0u);
    EXPECT_EQ(item->getValueByKeyword(nullptr), 0u);
    char keyword[TinctorItem::kTextSize] = {}, name[TinctorItem::kTextSize] = {};
    EXPECT_STREQ(item->getFirstKeyword(keyword, name), "NONE");
    EXPECT_STREQ(keyword, "NONE");
    EXPECT_STREQ(name, "NONE name");
    EXPECT_STREQ(item->getNextKeyword(keyword, name), "MATCHCOPY");
    // Null buffers are accepted and the walk still advances, so the next call with buffers finds
    // the end.
    EXPECT_STREQ(item->getNextKeyword(nullptr, nullptr), "SWOP");
    EXPECT_EQ(item->getNextKeyword(keyword, name), nullptr);
    EXPECT_STREQ(keyword, "MATCHCOPY") << "the end of the options copies nothing";
    EXPECT_EQ(item->getPPDControl(), ppd->GetControls()->FindPopup("*QvSimulation", true));

    char out[TinctorItem::kTextSize] = {};
    EXPECT_STREQ(item->getValueItemName(out), "SWOP name");
    EXPECT_STREQ(out, "SWOP name");
    item->setValue(0);
    EXPECT_EQ(item->getValue(), 0u);
    // With no option selected, the item has neither a name nor a value keyword.
    EXPECT_EQ(item->getValueItemName(out), nullptr) << "value 0 has no name";
    EXPECT_EQ(item->getValueKeyword(), nullptr);

    EXPECT_TRUE(item->isEnabled());
    item->disableItem();
    EXPECT_FALSE(item->isEnabled());
    item->enableItem();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->getControl(0), nullptr);
    // The pointer is only stored and read back, never dereferenced.
    item->setControl(0, reinterpret_cast<ControlRef>(8));
    EXPECT_EQ(item->getControl(0), reinterpret_cast<ControlRef>(8));
    // An index equal to kControlSlots is past the last slot. Storing there is ignored, and reading
    // there gives null.
    item->setControl(TinctorItem::kControlSlots, reinterpret_cast<ControlRef>(9));
    EXPECT_EQ(item->getControl(TinctorItem::kControlSlots), nullptr);
}

TEST_F(ItemListTest, BooleanItemOperations)
{
    auto ppd = Parse({Boolean("*QvTrapping", true)});
    ASSERT_NE(ppd, nullptr);
    TinctorPaneItemList list(ppd.get());
    TinctorItem* item = list.FirstItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getValue(), 1u);
    EXPECT_EQ(item->getDefaultValue(), 1u);
    // A boolean takes only 0 and 1. Setting 7 leaves the value at 1.
    item->setValue(7);
    EXPECT_EQ(item->getValue(), 1u);
    item->setValue(0);
    EXPECT_EQ(item->getValue(), 0u);
    EXPECT_EQ(item->setDefaultValue(), 1u);
    EXPECT_EQ(item->getValue(), 1u);
    EXPECT_STREQ(item->getFirstItem(), "Off");
    EXPECT_STREQ(item->getNextItem(), "On");
    EXPECT_STREQ(item->getNextItem(), "On") << "the true text every time";
    // A boolean's positions are 0 for "Off" and 1 for "On", unlike a popup's, which start at 1.
    // Position 2 has no name.
    EXPECT_STREQ(item->getNthItemName(0), "Off");
    EXPECT_STREQ(item->getNthItemName(1), "On");
    EXPECT_EQ(item->getNthItemName(2), nullptr);
    char keyword[TinctorItem::kTextSize] = {};
    // A boolean's only keyword is the feature keyword itself, so the walk ends after it.
    EXPECT_STREQ(item->getFirstKeyword(keyword, nullptr), "*QvTrapping");
    EXPECT_STREQ(keyword, "*QvTrapping");
    EXPECT_EQ(item->getNextKeyword(keyword, nullptr), nullptr);
    // With a null buffer, the name is returned without being copied.
    EXPECT_STREQ(item->getValueItemName(nullptr), "On");
    item->setValue(0);
    EXPECT_STREQ(item->getValueItemName(nullptr), "Off");
}

TEST_F(ItemListTest, TheSummaryOfAnItemIsItsTitleAndItsOptionsName)
{
    auto ppd = Parse({Popup("*QvBrightness", {"Normal", "Darker"}) + Boolean("*QvTrapping")});
    ASSERT_NE(ppd, nullptr);
    TinctorPaneItemList list(ppd.get());
    TinctorItem* popup = list.FirstItem();
    TinctorItem* boolean = TinctorItemList::NextItem(popup);
    CFStringRef title = nullptr, value = nullptr;
    bool enabled = false;
    boolean->disableItem();
    // A disabled item still gives its title and current option name; it only reports enabled as
    // false. The returned strings are adopted, so the test owns and frees them.
    ASSERT_TRUE(boolean->getFeatureSummaryInfo(title, value, enabled));
    EXPECT_EQ(panel_test::Adopt(title), "QvTrapping title");
    EXPECT_EQ(panel_test::Adopt(value), "Off");
    EXPECT_FALSE(enabled);
    popup->setValue(0);
    // A popup with no option selected gives no summary and sets both out strings to null.
    EXPECT_FALSE(popup->getFeatureSummaryInfo(title, value, enabled)) << "no option selected";
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(value, nullptr);
}

TEST_F(ItemListTest, TheSizeProtocolOfAnItem)
{
    auto ppd = Parse({PopupWithCode("*QvA", {{"X", "abc"}})});
    ASSERT_NE(ppd, nullptr);
    PPDXPopupControl* control = ppd->GetControls()->FindPopup("*QvA", true);
    ASSERT_EQ(control->PostScript(nullptr), 40) << "the fixture's feature block is 40 bytes";
    TinctorPaneItemList list(ppd.get());
    TinctorItem* item = list.FirstItem();
    ASSERT_NE(item, nullptr);
    // A null buffer asks for the size. The answer is the block's length, negated.
    EXPECT_EQ(item->getFeaturePostScript(nullptr, 0), -40);
    unsigned char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // A buffer one byte short still returns the needed size, 40. The '#' fill shows that nothing
    // was written.
    EXPECT_EQ(item->getFeaturePostScript(buffer, 39), 40);
    EXPECT_EQ(buffer[0], '#') << "a buffer one byte short gets nothing";
    // A buffer of exactly 40 bytes takes the whole block. Byte 40 stays '#', so nothing beyond the
    // block is written.
    EXPECT_EQ(item->getFeaturePostScript(buffer, 40), 40);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 40), "%%BeginFeature: *QvA X\nabc\n%%EndFeature\n");
    EXPECT_EQ(buffer[40], '#');
}

TEST_F(ItemListTest, OptionTextsLongerThanTheCallersBufferAreCut)
{
    // PPD lines can't hold 300-byte options; the server's popups can.
    std::string longKeyword(300, 'K'), longName(300, 'N');
    // The popup is assembled by hand with one 300-byte option whose keyword and name are also the
    // default.
    PointerList flags, items;
    auto* option = new _PopupItem;
    option->mKeyword = new CString(longKeyword.c_str());
    option->mDisplayName = CFStringCreateWithCString(kCFAllocatorDefault, longName.c_str(), kCFStringEncodingASCII);
    items.PushBack(option);
    PPDXPopupControl popup("*QvSimulation", CFSTR("Simulation"), flags, true, false, items,
                           new CString(longKeyword.c_str()));
    TinctorPPDItem item(&popup);
    // The buffers are 8 bytes larger than kTextSize and filled with '#', so any write past
    // kTextSize would show.
    char keyword[TinctorItem::kTextSize + 8], name[TinctorItem::kTextSize + 8], value[TinctorItem::kTextSize + 8];
    std::fill(std::begin(keyword), std::end(keyword), '#');
    std::fill(std::begin(name), std::end(name), '#');
    std::fill(std::begin(value), std::end(value), '#');
    // The return value is the item's own 300-byte text. Only the copies placed in the caller's
    // buffers are cut: 255 characters plus the terminator, within kTextSize bytes.
    EXPECT_EQ(std::string(item.getFirstKeyword(keyword, name)), longKeyword) << "the item's own text is whole";
    EXPECT_EQ(std::string(keyword), std::string(255, 'K'));
    EXPECT_EQ(std::string(name), std::string(255, 'N'));
    EXPECT_EQ(keyword[TinctorItem::kTextSize], '#');
    // The name of the selected option follows the same rule: it is returned whole and copied cut.
    EXPECT_EQ(std::string(item.getValueItemName(value)), longName);
    EXPECT_EQ(std::string(value), std::string(255, 'N'));
    EXPECT_EQ(value[TinctorItem::kTextSize], '#');
}

TEST_F(ItemListTest, SetToDefaultsPutsEveryItemBack)
{
    auto ppd = Parse({Popup("*QvSimulation", {"NONE", "SWOP"}, "SWOP") + Popup("*QvSpotColors", {"OFF", "ON"}, "ON")});
    ASSERT_NE(ppd, nullptr);
    TinctorPPDItemList list(ppd.get(), true);
    for (TinctorItem* item = list.FirstItem(); item; item = TinctorItemList::NextItem(item))
        item->setValue(1);
    // Both defaults are the second option (SWOP and ON), so each item must read 2 after
    // setToDefaults.
    EXPECT_TRUE(list.setToDefaults());
    for (TinctorItem* item = list.FirstItem(); item; item = TinctorItemList::NextItem(item))
        EXPECT_EQ(item->getValue(), 2u) << item->getFeatureKeyword();
}

// ---- Snapshot -----------------------------------------------------------------------------------

const std::string kSnapshotControls =
    Popup("*QvSimulation", {"NONE", "MATCHCOPY", "SWOP"}, "SWOP") + Popup("*QvSpotColors", {"OFF", "ON"}, "ON");

TEST_F(ItemListTest, ASnapshotBringsTheExpertValuesBack)
{
    auto ppd = Parse({kSnapshotControls});
    ASSERT_NE(ppd, nullptr);
    TinctorPPDItemList list(ppd.get(), true);
    TinctorItem* simulation = list.findByKeyword("*QvSimulation");
    TinctorItem* spot = list.findByKeyword("*QvSpotColors");
    // restoreSettings fails until saveSettings has taken a snapshot.
    EXPECT_FALSE(list.restoreSettings()) << "no snapshot yet";
    ASSERT_TRUE(list.saveSettings());
    simulation->setValue(1);
    spot->setValue(1);
    // Restoring brings back the saved values: SWOP is 3 and ON is 2.
    EXPECT_TRUE(list.restoreSettings());
    EXPECT_EQ(simulation->getValue(), 3u);
    EXPECT_EQ(spot->getValue(), 2u);
}

TEST_F(ItemListTest, RestoreGoesByKeywordAndLeavesAnItemWithoutTheSavedOneAlone)
{
    auto ppd = Parse({kSnapshotControls});
    ASSERT_NE(ppd, nullptr);
    TinctorPPDItemList list(ppd.get(), true);
    TinctorItem* simulation = list.findByKeyword("*QvSimulation");
    TinctorItem* spot = list.findByKeyword("*QvSpotColors");
    spot->setValue(0);
    // A snapshot is taken when a TinctorSettings is constructed over a valid list. Here the spot
    // item has no option selected at that moment.
    TinctorSettings snapshot(&list);
    ASSERT_TRUE(snapshot.isValid());
    EXPECT_TRUE(snapshot.isSaved());
    // The simulation's options change under the snapshot (as a server's list can): "SWOP" is gone.
    auto* popup = static_cast<PPDXPopupControl*>(simulation->getPPDControl());
    PointerList items;
    for (const char* option : {"NONE", "Euroscale"}) {
        auto* item = new _PopupItem;
        item->mKeyword = new CString(option);
        items.PushBack(item);
    }
    // The popup is rebuilt to NONE and Euroscale, so the saved SWOP no longer exists among its
    // options.
    ASSERT_TRUE(popup->Rebuild("Simulation", items, new CString("NONE")));
    simulation->setValue(2);
    spot->setValue(2);
    // Restore goes by saved keyword. It succeeds overall but changes neither item, and the
    // snapshot counts as no longer saved afterwards.
    EXPECT_TRUE(snapshot.restore(&list));
    EXPECT_FALSE(snapshot.isSaved());
    EXPECT_EQ(simulation->getValue(), 2u) << "no option SWOP to go back to";
    EXPECT_EQ(spot->getValue(), 2u) << "nothing was selected when saved";
}

TEST_F(ItemListTest, ASnapshotKeepsExpertIndicesOnly)
{
    auto ppd = Parse({Popup("*QvBrightness", {"Normal", "Darker"}) + Boolean("*QvTrapping")});
    ASSERT_NE(ppd, nullptr);
    TinctorPaneItemList pane(ppd.get());
    TinctorSettings snapshot(&pane);
    ASSERT_TRUE(snapshot.isValid());
    // Option 2 of the pane popup is Darker. The snapshot holds no pane items, so restoring leaves
    // the 2.
    pane.FirstItem()->setValue(2);
    EXPECT_TRUE(snapshot.restore(&pane));
    EXPECT_EQ(pane.FirstItem()->getValue(), 2u) << "a pane item (index -1) is not in the snapshot";
}

TEST_F(ItemListTest, ASnapshotRefusesAnInvalidList)
{
    TinctorPPDItemList invalid(nullptr, true);
    // A snapshot over an invalid list, or over no list at all, is invalid. Restoring through it
    // and saveSettings on that list both fail.
    TinctorSettings snapshot(&invalid);
    EXPECT_FALSE(snapshot.isValid());
    EXPECT_FALSE(snapshot.restore(&invalid));
    EXPECT_FALSE(invalid.saveSettings());
    TinctorSettings none(nullptr);
    EXPECT_FALSE(none.isValid());
}

} // namespace
