// The presets and the cancel cache: the exact items each kind writes (keys of any keyword's
// bytes), restoring them (slots from
// 0, chapters, finishing), presets as outside input (missing keys, forged counts, wrong types,
// numbers that are none, an over-long chapters text), the presets item in the print-settings ticket, and the cache that
// belongs to its panel data.
#include "MixedMediaTestSupport.h"

#include "MMBlankModel.h"
#include "MMCoverModel.h"
#include "MMPageRangeModel.h"
#include "MMPresetItems.h"
#include "MixedMediaData.h"

#include "CFText.h"
#include "PrintSession.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PrinterUtils.h"

#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mixedmedia_test::Control;
using mixedmedia_test::Feature;
using mixedmedia_test::Items;
using mixedmedia_test::MakeDictionary;
using Map = std::map<std::string, std::string>;

// The items a save walk wrote, and the items a restore walk reads.
Map gSaved;
Map gSource;
std::vector<std::string> gReads;

int SaveToMap(CFStringRef key, CFStringRef value)
{
    gSaved[panel_test::Text(key)] = panel_test::Text(value);
    return 0;
}

int ReadFromMap(CFStringRef key, CFStringRef& value)
{
    std::string name = panel_test::Text(key);
    gReads.push_back(name);
    auto found = gSource.find(name);
    value = found == gSource.end()
                ? nullptr
                : CFStringCreateWithCString(kCFAllocatorDefault, found->second.c_str(), kCFStringEncodingUTF8);
    return 0;
}

class PresetsTest : public mixedmedia_test::ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        gSaved.clear();
        gSource.clear();
        gReads.clear();
    }
    void TearDown() override { platform::printing::ClearFaults(); }

    Map Save()
    {
        gSaved.clear();
        EXPECT_EQ(mController->SaveSettings(SaveToMap, CFSTR("SaveNum0")), 0);
        return gSaved;
    }
    int Restore(const Map& items)
    {
        gSource = items;
        return mController->RestoreSettings({ReadFromMap, CFIndex(items.size())}, CFSTR("SaveNum0"));
    }
};

TEST_F(PresetsTest, EachKindWritesItsItemsAndEmptySlotsTakeNoNumber)
{
    auto* pages = new MMPageRangeModel(mModel.get());
    pages->SetControlValue(0, 3);
    pages->SetControlValue(2, -1);
    pages->AppendPageRange(1, 3);
    pages->AppendPage(8);
    mController->AddRange(pages);
    mController->AddRange(new MMCoverModel(mModel.get()));
    auto* blank = new MMBlankModel(mModel.get());
    blank->SetBlankPageNum("-1");
    blank->SetWhereBlankPage(kMMBlankBefore);
    blank->SetControlValue(2, 2);
    mController->AddRange(blank);
    auto* cover = new MMCoverModel(mModel.get());
    cover->MakeFront();
    cover->SetControlValue(0, 3);
    cover->SetControlValue(1, -1);
    cover->SetControlValue(2, -1);
    mController->AddRange(cover);
    mController->RemoveRange(1);
    mController->SetChaptersString("2,9");
    mController->SetFinishingSeperate(1);

    EXPECT_EQ(Save(), (Map{
                          {"SaveNum0.NumDataModels", "3"},
                          {"SaveNum0.0.Type", "PageRangeModel"},
                          {"SaveNum0.0.DataModelArraySize", "3"},
                          {"SaveNum0.0.ControlValue.*QvMediaType", "3"},
                          {"SaveNum0.0.ControlValue.*InputSlot", "0"},
                          {"SaveNum0.0.ControlValue.*QvMMDuplex", "-1"},
                          {"SaveNum0.0.PageRangeString", ""},
                          {"SaveNum0.0.PageRangeArraySize", "2"},
                          {"SaveNum0.0.PageRangeStart.0", "1"},
                          {"SaveNum0.0.PageRangeEnd.0", "3"},
                          {"SaveNum0.0.PageRangeStart.1", "8"},
                          {"SaveNum0.0.PageRangeEnd.1", "-5"},
                          {"SaveNum0.1.Type", "Blank"},
                          {"SaveNum0.1.DataModelArraySize", "3"},
                          {"SaveNum0.1.ControlValue.*QvMediaType", "0"},
                          {"SaveNum0.1.ControlValue.*InputSlot", "0"},
                          {"SaveNum0.1.ControlValue.*QvMMStock", "2"},
                          {"SaveNum0.1.PageRangeString", ""},
                          {"SaveNum0.1.BlankPageNumber", "-1"},
                          {"SaveNum0.1.blankWhere", "1"},
                          {"SaveNum0.2.Type", "Cover"},
                          {"SaveNum0.2.DataModelArraySize", "3"},
                          {"SaveNum0.2.ControlValue.*QvMediaType", "3"},
                          {"SaveNum0.2.ControlValue.*InputSlot", "-1"},
                          {"SaveNum0.2.ControlValue.*QvMMCover", "-1"},
                          {"SaveNum0.2.PageRangeString", "Front"},
                          {"SaveNum0.2.isFrontCover", "1"},
                          {"SaveNum0.ChapterString", "2,9"},
                          {"SaveNum0.FinishSeperately", "1"},
                      }));

    // Read back, the ranges fill slots from 0 and send what they sent before.
    Map saved = gSaved;
    UseControls(mixedmedia_test::StandardControls());
    EXPECT_EQ(Restore(saved), 0);
    EXPECT_EQ(mController->GetMMArraySize(), 3);
    EXPECT_EQ(mController->GetNumRanges(), 3);
    EXPECT_EQ(mController->GetChaptersString(), "2,9");
    EXPECT_EQ(mController->GetFinishingSeperate(), 1);
    EXPECT_EQ(mController->GetNthRange(2)->GetPageRange(), "Front");
    EXPECT_EQ(mController->GetCompleteOutput(),
              Feature("*SubsetFinishing", "True") + Feature("*Chapters", "2,9") + Feature("*RangeNum0", "1-3,8") +
                  Feature("*RangeProp0_0", "QvMediaType:Heavy") + Feature("*RangeProp0_1", "InputSlot:Auto") +
                  Feature("*RangeNum1", "^-1") + Feature("*RangeProp1_0", "QvMMInsType:Blank") +
                  Feature("*RangeProp1_1", "QvMediaType:Plain") + Feature("*RangeProp1_2", "InputSlot:Auto") +
                  Feature("*RangeProp1_3", "QvMMStock:Tab") + Feature("*RangeNum2", "1") +
                  Feature("*RangeProp2_1", "QvMediaType:Heavy") + Feature("*QvMMInUse", "True"));
    EXPECT_EQ(Save(), saved);
}

TEST_F(PresetsTest, MissingItemsLeaveTheDefaults)
{
    mController->SetChaptersString("kept");
    mController->SetFinishingSeperate(1);
    EXPECT_EQ(Restore({{"SaveNum0.NumDataModels", "4"},
                       {"SaveNum0.0.Type", "PageRangeModel"},
                       {"SaveNum0.0.ControlValue.*QvMMDuplex", "2"},
                       {"SaveNum0.0.PageRangeArraySize", "2"},
                       {"SaveNum0.0.PageRangeStart.0", "4"},
                       {"SaveNum0.0.PageRangeEnd.0", "6"},
                       {"SaveNum0.0.PageRangeStart.1", "10"},
                       {"SaveNum0.1.Type", "cover"},
                       {"SaveNum0.2.Type", "Blank"},
                       {"SaveNum0.3.Type", "Cover"}}),
              0);
    // A range without its type, or with another text, is skipped.
    ASSERT_EQ(mController->GetMMArraySize(), 3);
    MMDataModel* pages = mController->GetNthRange(0);
    EXPECT_EQ(pages->GetPageRange(), "4-6,10-0");
    // A missing value restores 0, the first option.
    EXPECT_EQ(pages->GetControlValue(0), 0);
    EXPECT_EQ(pages->GetControlValue(2), 2);
    auto* blank = static_cast<MMBlankModel*>(mController->GetNthRange(1));
    EXPECT_EQ(blank->GetOuputText(), "1^");
    auto* cover = static_cast<MMCoverModel*>(mController->GetNthRange(2));
    EXPECT_FALSE(cover->isFrontCover());
    EXPECT_EQ(cover->GetPageRange(), "Back");
    // Chapters and finishing stay as they were.
    EXPECT_EQ(mController->GetChaptersString(), "kept");
    EXPECT_EQ(mController->GetFinishingSeperate(), 1);
}

// A saved number is taken only as the decimal text of an int. Any other text is not taken: the
// range keeps its default for it (a control Document Default, a cover its back side, a blank its
// place after the page), a page with such a start or end is left out, and finishing stays as it
// was; never 0, nor a number read from the text's start.
TEST_F(PresetsTest, ANumberIsTakenOnlyWhole)
{
    // Every number of a page range, a cover and a blank, and finishing, with the same text; the
    // other controls send nothing.
    auto restore = [this](const std::string& number) {
        mController->SetFinishingSeperate(0);
        Restore({{"SaveNum0.NumDataModels", "3"},
                 {"SaveNum0.0.Type", "PageRangeModel"},
                 {"SaveNum0.0.ControlValue.*QvMediaType", "3"},
                 {"SaveNum0.0.ControlValue.*InputSlot", number},
                 {"SaveNum0.0.ControlValue.*QvMMDuplex", "-1"},
                 {"SaveNum0.0.PageRangeArraySize", "3"},
                 {"SaveNum0.0.PageRangeStart.0", "3"},
                 {"SaveNum0.0.PageRangeEnd.0", "5"},
                 {"SaveNum0.0.PageRangeStart.1", number},
                 {"SaveNum0.0.PageRangeEnd.1", "9"},
                 {"SaveNum0.0.PageRangeStart.2", "11"},
                 {"SaveNum0.0.PageRangeEnd.2", number},
                 {"SaveNum0.1.Type", "Cover"},
                 {"SaveNum0.1.isFrontCover", number},
                 {"SaveNum0.1.PageRangeString", "Front"},
                 {"SaveNum0.1.ControlValue.*QvMediaType", "-1"},
                 {"SaveNum0.1.ControlValue.*InputSlot", number},
                 {"SaveNum0.1.ControlValue.*QvMMCover", "-1"},
                 {"SaveNum0.2.Type", "Blank"},
                 {"SaveNum0.2.BlankPageNumber", "4"},
                 {"SaveNum0.2.blankWhere", number},
                 {"SaveNum0.2.ControlValue.*QvMediaType", "-1"},
                 {"SaveNum0.2.ControlValue.*InputSlot", "-1"},
                 {"SaveNum0.2.ControlValue.*QvMMStock", "-1"},
                 {"SaveNum0.FinishSeperately", number}});
        return mController->GetCompleteOutput();
    };
    const std::string kept = Feature("*SubsetFinishing", "False") + Feature("*Chapters", "") +
                             Feature("*RangeNum0", "3-5") + Feature("*RangeProp0_0", "QvMediaType:Heavy") +
                             Feature("*RangeNum1", "-1") + Feature("*RangeNum2", "4^") +
                             Feature("*RangeProp2_0", "QvMMInsType:Blank") + Feature("*QvMMInUse", "True");
    for (const std::string number : {"x", "", " ", "1x", " 1x", "0x1", "1.0", "+1", " 1", "1 ", "--1", "11111111111"})
        EXPECT_EQ(restore(number), kept) << "\"" << number << "\"";
    // A number is taken as it stands: 1 is the first option, a front cover, a blank before the page.
    EXPECT_EQ(restore("1"), Feature("*SubsetFinishing", "True") + Feature("*Chapters", "") +
                                Feature("*RangeNum0", "3-5,1-9,11-1") + Feature("*RangeProp0_0", "QvMediaType:Heavy") +
                                Feature("*RangeProp0_1", "InputSlot:Auto") + Feature("*RangeNum1", "1") +
                                Feature("*RangeProp1_2", "InputSlot:Auto") + Feature("*RangeNum2", "^4") +
                                Feature("*RangeProp2_0", "QvMMInsType:Blank") + Feature("*QvMMInUse", "True"));
    // A control value that is no number is held as Document Default, and saved so; a cover whose
    // side is no number is the back cover in the window too, whatever text was saved with it.
    restore("abc");
    EXPECT_EQ(mController->GetNthRange(1)->GetPageRange(), "Back");
    EXPECT_EQ(mController->GetNthRange(0)->GetControlValue(1), kMMDocumentDefault);
    EXPECT_EQ(Save().at("SaveNum0.0.ControlValue.*InputSlot"), "-1");
}

TEST_F(PresetsTest, ForgedCountsEndWithTheItemsThatArePresent)
{
    struct Case
    {
        std::string name;
        std::string ranges;
        std::string pages;
        int slots;
        std::string pageText;
    };
    const Case cases[] = {
        {"huge counts", "2147483647", "2147483647", 1, ""},
        {"negative counts", "-5", "-1", 0, ""},
        {"page count past its entries", "1", "3", 1, "2-5,0-0,0-0"},
    };
    for (const Case& c : cases) {
        Map items{{"SaveNum0.NumDataModels", c.ranges},
                  {"SaveNum0.0.Type", "PageRangeModel"},
                  {"SaveNum0.0.PageRangeArraySize", c.pages},
                  {"SaveNum0.0.PageRangeStart.0", "2"},
                  {"SaveNum0.0.PageRangeEnd.0", "5"}};
        gReads.clear();
        auto start = std::chrono::steady_clock::now();
        Restore(items);
        // Bounded by the items: a handful of reads, not billions.
        EXPECT_LT(gReads.size(), 40u) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        EXPECT_EQ(mController->GetNumRanges(), c.slots) << c.name;
        if (c.slots && !c.pageText.empty()) {
            EXPECT_EQ(mController->GetNthRange(0)->GetPageRange(), c.pageText) << c.name;
        }
    }
}

TEST_F(PresetsTest, AnOverlongChaptersTextIsNotTaken)
{
    mController->SetChaptersString("1,4");
    Restore({{"SaveNum0.ChapterString", std::string(999, '7')}});
    EXPECT_EQ(mController->GetChaptersString(), "1,4");
    Restore({{"SaveNum0.ChapterString", std::string(998, '7')}});
    EXPECT_EQ(mController->GetChaptersString(), std::string(998, '7'));
    Restore({{"SaveNum0.ChapterString", "3\n9"}});
    EXPECT_EQ(mController->GetChaptersString(), "3\n9");
}

// A key is its prefix followed by the suffix's bytes read as ISO Latin 1, so that a keyword of
// any bytes makes one.
TEST(PresetKeys, TheSuffixBytesAreReadAsLatin1)
{
    CFStringRef key = CreatePresetKey(CFSTR("SaveNum0.1"), ".ControlValue.*Q\xE9\x80");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(panel_test::Text(key), "SaveNum0.1.ControlValue.*Q\xC3\xA9\xC2\x80");
    CFRelease(key);
    EXPECT_EQ(CreatePresetKey(nullptr, ".Type"), nullptr);
}

// The panel data on a print session over the test PPD.
class DataPresetsTest : public PresetsTest
{
protected:
    void SetUp() override
    {
        PresetsTest::SetUp();
        PDEBundle::InitBundle(mixedmedia_test::MixedMediaBundle());
        mPath = mDir.file("Presets.ppd");
        ASSERT_TRUE(testsupport::WriteFile(mPath, mixedmedia_test::MakePPD(Controls())));
        mSession = std::make_unique<panel_test::Session>(mPath);
        UseControls(Controls());
    }
    // Covers carry *QvMediaType alone.
    static std::vector<Control> Controls()
    {
        Control slot = mixedmedia_test::InputSlot();
        slot.flags = "Setup|MixedMedia";
        return {mixedmedia_test::MediaType(), slot, mixedmedia_test::PageSize()};
    }
    std::unique_ptr<MixedMediaData> NewData() { return std::make_unique<MixedMediaData>(*mModel, mSession->get()); }
    CFStringRef PresetsKey() { return CreateClientIdentifier(kMixedMediaPresetsSuffix); }
    OSStatus SavePresets(MixedMediaData& data)
    {
        PrintSettingsTicket ticket(mSession->get());
        return data.SaveMMPresets(&ticket, CFSTR(""));
    }
    void SetPresets(CFDictionaryRef presets)
    {
        CFStringRef key = PresetsKey();
        PMTicketSetCFDictionary(mSession->printSettings(), CFSTR(""), key, presets, kPMUnlocked);
        CFRelease(key);
        CFRelease(presets);
    }
    CFDictionaryRef Presets(std::string* client = nullptr)
    {
        CFStringRef key = PresetsKey();
        CFDictionaryRef presets = nullptr;
        PMTicketGetCFDictionary(mSession->printSettings(), kPMTopLevel, kPMTopLevel, key, &presets);
        CFStringRef clientID = nullptr;
        if (client && PMTicketGetClientID(mSession->printSettings(), key, &clientID) == noErr)
            *client = panel_test::Text(clientID);
        CFRelease(key);
        return presets;
    }

    std::string mPath;
    std::unique_ptr<panel_test::Session> mSession;
};

TEST_F(DataPresetsTest, OneDictionaryUnderTheBundleKeyWithAnEmptyClient)
{
    auto data = NewData();
    ASSERT_TRUE(data->IsValid());
    auto* cover = new MMCoverModel(mModel.get());
    cover->MakeFront();
    cover->SetControlValue(0, 3);
    data->EntryController()->AddRange(cover);
    data->EntryController()->SetChaptersString("5\n7");
    ASSERT_EQ(SavePresets(*data), noErr);
    std::string client = "<none>";
    EXPECT_EQ(Items(Presets(&client)), (Map{{"SaveNum0.NumDataModels", "1"},
                                            {"SaveNum0.0.Type", "Cover"},
                                            {"SaveNum0.0.DataModelArraySize", "1"},
                                            {"SaveNum0.0.ControlValue.*QvMediaType", "3"},
                                            {"SaveNum0.0.PageRangeString", "Front"},
                                            {"SaveNum0.0.isFrontCover", "1"},
                                            {"SaveNum0.ChapterString", "5\n7"},
                                            {"SaveNum0.FinishSeperately", "0"}}));
    EXPECT_EQ(client, "");

    // New panel data on the same tickets starts from them.
    auto again = NewData();
    MMMainEntryController* restored = again->EntryController();
    EXPECT_EQ(restored->GetNumRanges(), 1);
    EXPECT_EQ(restored->GetChaptersString(), "5\n7");
    EXPECT_EQ(restored->GetCompleteOutput(), data->EntryController()->GetCompleteOutput());
}

TEST_F(DataPresetsTest, ACommitOverPresetsWritesTheDescriptionAsItIsNow)
{
    // Two covers and an item no description writes.
    SetPresets(MakeDictionary({{"SaveNum0.NumDataModels", "2"},
                               {"SaveNum0.0.Type", "Cover"},
                               {"SaveNum0.0.DataModelArraySize", "1"},
                               {"SaveNum0.0.ControlValue.*QvMediaType", "3"},
                               {"SaveNum0.0.PageRangeString", "Front"},
                               {"SaveNum0.0.isFrontCover", "1"},
                               {"SaveNum0.1.Type", "Cover"},
                               {"SaveNum0.1.ControlValue.*QvMediaType", "2"},
                               {"SaveNum0.1.PageRangeString", "Back"},
                               {"SaveNum0.1.isFrontCover", "0"},
                               {"SaveNum0.Extra", "1"},
                               {"SaveNum0.ChapterString", "4"},
                               {"SaveNum0.FinishSeperately", "0"}}));
    auto data = NewData();
    MMMainEntryController* description = data->EntryController();
    ASSERT_EQ(description->GetNumRanges(), 2);
    description->GetNthRange(0)->SetControlValue(0, 2);
    description->RemoveRange(1);
    ASSERT_EQ(SavePresets(*data), noErr);
    // The item that replaces them holds the description as it is now, and nothing else.
    EXPECT_EQ(Items(Presets()), (Map{{"SaveNum0.NumDataModels", "1"},
                                     {"SaveNum0.0.Type", "Cover"},
                                     {"SaveNum0.0.DataModelArraySize", "1"},
                                     {"SaveNum0.0.ControlValue.*QvMediaType", "2"},
                                     {"SaveNum0.0.PageRangeString", "Front"},
                                     {"SaveNum0.0.isFrontCover", "1"},
                                     {"SaveNum0.ChapterString", "4"},
                                     {"SaveNum0.FinishSeperately", "0"}}));
}

TEST_F(DataPresetsTest, PresetsAreOutsideInput)
{
    // Items that are not texts are not taken; a count beyond the items ends with them.
    CFDictionaryRef texts =
        MakeDictionary({{"SaveNum0.NumDataModels", "99999999"}, {"SaveNum0.0.Type", "Cover"}, {"SaveNum0.ChapterString", "4"}});
    CFMutableDictionaryRef presets = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, texts);
    CFRelease(texts);
    SInt32 three = 3;
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &three);
    CFDictionarySetValue(presets, CFSTR("SaveNum0.0.ControlValue.*QvMediaType"), number);
    CFDictionarySetValue(presets, CFSTR("SaveNum0.FinishSeperately"), number);
    CFRelease(number);
    SetPresets(presets);
    auto data = NewData();
    MMMainEntryController* description = data->EntryController();
    EXPECT_EQ(description->GetNumRanges(), 1);
    EXPECT_EQ(description->GetNthRange(0)->GetControlValue(0), 0);
    EXPECT_EQ(description->GetFinishingSeperate(), 0);
    EXPECT_EQ(description->GetChaptersString(), "4");

    // An item of another type in place of the dictionary is no presets at all.
    CFStringRef key = PresetsKey();
    PMTicketSetCFString(mSession->printSettings(), CFSTR(""), key, CFSTR("SaveNum0"), kPMUnlocked);
    CFRelease(key);
    EXPECT_EQ(NewData()->EntryController()->GetMMArraySize(), 0);
}

TEST_F(DataPresetsTest, APresetsItemTheTicketRefusesIsAFailure)
{
    auto data = NewData();
    CFStringRef key = PresetsKey();
    platform::printing::FailTicketSets(key, -30875);
    CFRelease(key);
    EXPECT_EQ(SavePresets(*data), -30875);
    EXPECT_EQ(Presets(), nullptr);
}

TEST_F(DataPresetsTest, CancelCacheBelongsToItsPanelData)
{
    auto data = NewData();
    MMMainEntryController* description = data->EntryController();
    // Every range has a value per control, as the edit windows give it.
    auto* pages = new MMPageRangeModel(mModel.get());
    pages->AppendPage(3);
    pages->SetControlValue(0, 2);
    pages->SetControlValue(1, -1);
    description->AddRange(pages);
    description->AddRange(new MMBlankModel(mModel.get()));
    auto* second = new MMPageRangeModel(mModel.get());
    second->SetControlValue(0, -1);
    second->SetControlValue(1, 3);
    description->AddRange(second);
    description->RemoveRange(1);
    std::string before = description->GetCompleteOutput();

    // Without a cache, Cancel leaves the description as it is.
    data->ResetMMFromCache();
    EXPECT_EQ(description->GetCompleteOutput(), before);

    data->CacheCurrentMMSettings();
    ASSERT_TRUE(data->HasCachedSettings());
    // Another panel's cache is its own.
    auto other = NewData();
    other->CacheCurrentMMSettings();
    other->EraseCachedMMSettings();
    description->RemoveRange(0);
    description->AddRange(new MMCoverModel(mModel.get()));
    description->SetFinishingSeperate(1);
    data->ResetMMFromCache();
    // Back as it was, the ranges renumbered from slot 0 as after any restore.
    EXPECT_EQ(description->GetMMArraySize(), 2);
    EXPECT_EQ(description->GetNthRange(0)->GetPageRange(), "3");
    EXPECT_EQ(description->GetFinishingSeperate(), 0);
    EXPECT_EQ(description->GetCompleteOutput(),
              Feature("*SubsetFinishing", "False") + Feature("*Chapters", "") + Feature("*RangeNum0", "3") +
                  Feature("*RangeProp0_0", "QvMediaType:Recycled") + Feature("*RangeNum1", "") +
                  Feature("*RangeProp1_1", "InputSlot:Tray2") + Feature("*QvMMInUse", "True"));
    data->EraseCachedMMSettings();
    EXPECT_FALSE(data->HasCachedSettings());
}

}  // namespace
