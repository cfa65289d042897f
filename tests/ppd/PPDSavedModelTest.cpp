// The saved model: a parsed model saved, flattened and rebuilt is the same model; stores from the
// other byte order, hand-edited and malformed stores; restoring values into a parsed model.
#include "PPDModelDump.h"
#include "PPDParseSupport.h"
#include "PPDTestControls.h"
#include "PPDTestSupport.h"
#include "SavedStoreItems.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDObjects/PPDXShortcuts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

using namespace ppdtest;
using namespace PPDXItem;

namespace {

// Header items sit under this tag: the model mark at id 1001, a 70-byte file reference at 1002 and
// the PC file name at 1005.
constexpr UInt32 kHeaderTag = 1000;

// The model saved into a store that went through its flattened form, as in a ticket.
std::unique_ptr<Settings> Saved(QalPPD& model)
{
    Settings settings;
    EXPECT_TRUE(model.Save(settings));
    return ThroughFlattened(settings);
}

std::unique_ptr<QalPPD> Rebuilt(Settings& settings, const std::string& path, CFArrayRef names = nullptr)
{
    FileURL url(path);
    return std::make_unique<QalPPD>(settings, url, names);
}

// Moves every control away from its parsed value (secret job notes aside: their texts are never
// saved, and the dump leaves them out).
void ChangeEveryValue(QalPPD& model)
{
    DisplayOptions all(kDisplayAll);
    CNTL_TYPE kind;
    std::vector<PPDXControl*> controls;
    // The walk ends before any value changes, so no setter runs between First and Next.
    for (PPDXControl* control = model.GetControls()->First(kind); control; control = model.GetControls()->Next(kind))
        controls.push_back(control);
    for (PPDXControl* control : controls) {
        if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(control)) {
            boolean->SetValue(!boolean->IsTrue());
        } else if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
            popup->SetValue(popup->ItemCount());
        } else if (auto* range = dynamic_cast<PPDXRangeControl*>(control)) {
            // Ranges go to their maximum, which the parsed defaults are not expected to hold.
            range->SetValue(range->MaxVal());
        } else if (auto* note = dynamic_cast<PPDXJobNote*>(control)) {
            // Parentheses and a backslash are characters a PostScript string escapes, so the
            // note's text must survive escaping.
            if (!(note->Flags() & kJobNoteSecretFlags)) note->SetNotes("note (one) \\ two");
        }
    }
}

// Paths below the source tree, so that the cases print the same in every checkout.
std::vector<std::string> FixtureFiles()
{
    // The sample comes first and stays there; only the fixtures after it are sorted.
    std::vector<std::string> files{"samples/Korvo.ppd"};
    if (DIR* dir = opendir(FixturePath("").c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // A name longer than four characters, so a file named just ".ppd" is left out.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ppd") == 0) files.push_back("tests/fixtures/ppd/" + name);
        }
        closedir(dir);
    }
    // Sorted because readdir's order differs between file systems.
    std::sort(files.begin() + 1, files.end());
    return files;
}

void SetNumber(Settings& settings, UInt32 tag, SInt32 id, SInt32 value)
{
    ASSERT_EQ(AddNumber(settings, tag, id, value), noErr);
}

class SavedModelRoundTrip : public testing::TestWithParam<std::string>
{
};

TEST_P(SavedModelRoundTrip, RebuiltModelEqualsTheParsedOne)
{
    const std::string path = testsupport::SourcePath(GetParam());
    auto parsed = ParseFile(path);
    // A model whose printer name is not accepted holds no controls, so the round trip would
    // compare empty models.
    ASSERT_TRUE(parsed->IsValidPrinterName());
    // Values are moved off their parsed defaults, so that a rebuild falling back to defaults can't
    // pass.
    ChangeEveryValue(*parsed);
    const std::string before = DumpModel(*parsed);
    auto store = Saved(*parsed);
    auto rebuilt = Rebuilt(*store, path);

    EXPECT_EQ(DumpModel(*rebuilt), before);
    EXPECT_TRUE(rebuilt->IsValidPPD());
    EXPECT_TRUE(rebuilt->GetErrors()->Empty());
    // Equality is only asked of models with a PC file name.
    if (parsed->PCFileName()) {
        EXPECT_TRUE(*rebuilt == *parsed);
    }
    // Constraints and the keyword index are not saved.
    EXPECT_EQ(rebuilt->GetConstraints(), nullptr);
    EXPECT_EQ(rebuilt->GetKeywordIndex(), nullptr);
    SharedConstraintRec* records = nullptr;
    // The first control's keyword, or "" when the model has none.
    PPDXControl* first = Control(*rebuilt, ControlKeywords(*rebuilt).empty() ? "" : ControlKeywords(*rebuilt)[0].c_str());
    EXPECT_EQ(rebuilt->GetConstraintList(first, 1, &records), 0);
    // Released even when the count is 0, so an empty list is released too.
    QalPPD::ReleaseConstraintList(records);
}

INSTANTIATE_TEST_SUITE_P(SampleAndFixtures, SavedModelRoundTrip, testing::ValuesIn(FixtureFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores:
                             // "samples/Korvo.ppd" becomes "Korvo_ppd".
                             std::string name = info.param.substr(info.param.find_last_of('/') + 1);
                             std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

TEST(SavedModel, ModelMarkComesFirstAndHeaderFollows)
{
    auto parsed = ParseFile(SamplePath());
    auto store = Saved(*parsed);
    const std::vector<StoreItem> items = Items(*store);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].tag, kHeaderTag);
    EXPECT_EQ(items[0].id, 1001);
    SInt32 mark = 0;
    ASSERT_EQ(items[0].bytes.size(), sizeof mark);
    memcpy(&mark, items[0].bytes.data(), sizeof mark);
    EXPECT_EQ(mark, 1024);
    EXPECT_EQ(items[1].id, 1002);
    // The file reference is a fixed 70-byte item.
    EXPECT_EQ(items[1].bytes.size(), 70u);
    std::unique_ptr<CString> pcFileName(ReadText(*store, kHeaderTag, 1005));
    ASSERT_TRUE(pcFileName);
    EXPECT_STREQ(*pcFileName, "KORVO.PPD");
    // The file version is saved under tag 2000, id 2001.
    std::unique_ptr<CString> version(ReadText(*store, 2000, 2001));
    ASSERT_TRUE(version);
    EXPECT_STREQ(*version, parsed->QvFileVersion());
}

// Swaps every number of the store as a machine of the other byte order would have written it.
std::vector<StoreItem> OtherByteOrder(Settings& settings)
{
    // Four-byte numbers; 3000, 4000 and 5000 are the count tags.
    static const std::set<UInt32> numberTags{kVisible, kShowInPrintDialog, kShowInApp, kBooleanValue,
                                              kBooleanDefault, kPopupPickMany, kPopupItemCount, kPopupItemSelected,
                                              kRangeValue, kRangeMinimum, kRangeMaximum, kRangeIncrement,
                                              kRangeDefault, kJobNoteMaximum, kJobNoteMinimum, kJobNoteFlags,
                                              kJobNoteOnOff, 3000, 4000, 5000};
    std::vector<StoreItem> items = Items(settings);
    for (StoreItem& item : items) {
        std::vector<UInt8>& b = item.bytes;
        const bool number = numberTags.count(item.tag) || (item.tag == kHeaderTag && item.id == 1001) ||
                            (item.tag == 'StCt' && item.id == 6000);
        if (number && b.size() == 4) {
            // A four-byte number from the other order is its bytes reversed.
            std::reverse(b.begin(), b.end());
        } else if (item.tag == kOrder && b.size() == 2) {
            // kOrder is a two-byte number, so its two bytes swap.
            std::swap(b[0], b[1]);
        } else if (item.tag == kHeaderTag && item.id == 1002 && b.size() == 70) {
            // In the file reference only a leading two-byte field and the four-byte field after it
            // change order; the rest is bytes.
            std::swap(b[0], b[1]);
            std::reverse(b.begin() + 2, b.begin() + 6);
        } else if (item.tag == kCFName || item.tag == kPopupItemCFName) {
            // Names are UTF-16, so each two-byte unit swaps; an odd trailing byte is left as it
            // is.
            for (size_t i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
        }
    }
    return items;
}

TEST(SavedModel, StoreFromTheOtherByteOrderRestoresTheSameModel)
{
    auto parsed = ParseFile(SamplePath());
    ChangeEveryValue(*parsed);
    auto store = Saved(*parsed);
    auto foreign = StoreOf(OtherByteOrder(*store));
    // Read natively, the page count is far beyond any real one.
    SInt32 size = 4, pages = 0;
    // Read without conversion, a saved count of 3 reversed reads as 50331648.
    ASSERT_EQ(foreign->Get(3000, 3002, &pages, size, false), noErr);
    EXPECT_GT(pages, 10000);

    // Restored through the flattened form, the rebuild must see the other order and swap the
    // numbers back.
    auto rebuilt = Rebuilt(*ThroughFlattened(*foreign), SamplePath());
    EXPECT_EQ(DumpModel(*rebuilt), DumpModel(*parsed));
    EXPECT_TRUE(rebuilt->IsValidPPD());
}

TEST(SavedModel, StoreWithoutModelMarkIsNoSavedModel)
{
    auto parsed = ParseFile(SamplePath());
    auto store = Saved(*parsed);
    // -1 removes the mark; 2 and 8 store marks of the wrong size.
    for (SInt32 bytes : {-1, 2, 8}) {
        SCOPED_TRACE(bytes);
        auto edited = StoreOf(Items(*store));
        if (bytes < 0)
            ASSERT_EQ(edited->Remove(kHeaderTag, 1001), noErr);
        else
            ASSERT_EQ(AddBytes(*edited, kHeaderTag, 1001, "\0\4\0\0\0\0\0\0", bytes), noErr);
        auto rebuilt = Rebuilt(*edited, SamplePath());
        // The caller parses the PPD afresh instead of trusting an unchecked store.
        EXPECT_FALSE(rebuilt->IsValidPPD());
        EXPECT_EQ(rebuilt->GetControls(), nullptr);
        EXPECT_EQ(rebuilt->GetErrors(), nullptr);
        EXPECT_EQ(rebuilt->PCFileName(), nullptr);
    }
}

TEST(SavedModel, AcceptedNamesCheckTheFileAndStayBorrowed)
{
    auto parsed = ParseFile(SamplePath());
    auto store = Saved(*parsed);
    NameArray accepted({"OTHER.PPD", "KORVO.PPD"});
    NameArray refused({"OTHER.PPD"});
    // Taken before any rebuild, so the test can show the rebuilds leave the array's retain count
    // where it was.
    const CFIndex retained = CFGetRetainCount(accepted);

    auto valid = Rebuilt(*store, SamplePath(), accepted);
    EXPECT_TRUE(valid->IsValidPrinterName());
    EXPECT_TRUE(valid->IsValidPPD());
    EXPECT_STREQ(valid->ModelName(), parsed->ModelName());
    EXPECT_EQ(CFGetRetainCount(accepted), retained);

    auto invalid = Rebuilt(*store, SamplePath(), refused);
    EXPECT_FALSE(invalid->IsValidPrinterName());
    // A refused name builds no controls and no model name.
    EXPECT_EQ(invalid->GetControls(), nullptr);
    EXPECT_EQ(invalid->ModelName(), nullptr);

    // Without a saved file reference the model has no file, so no name can be accepted.
    auto edited = StoreOf(Items(*store));
    // Removing the file reference leaves the model without a file.
    ASSERT_EQ(edited->Remove(kHeaderTag, 1002), noErr);
    auto fileless = Rebuilt(*edited, SamplePath(), accepted);
    EXPECT_FALSE(fileless->IsValidPrinterName());
    EXPECT_EQ(fileless->File(), nullptr);
    EXPECT_EQ(CFGetRetainCount(accepted), retained);
}

TEST(SavedModel, SavedSelectionWinsOverTheDefault)
{
    auto parsed = ParseFile(SamplePath());
    auto* pageSize = dynamic_cast<PPDXPopupControl*>(Control(*parsed, "*PageSize"));
    ASSERT_NE(pageSize, nullptr);
    ASSERT_GE(pageSize->ItemCount(), 2);
    // Picks whichever of 1 and 2 is not the default, so the restored value can't match by falling
    // back to the default.
    pageSize->SetValue(pageSize->DefaultValue() == 2 ? 1 : 2);
    const SInt32 chosen = pageSize->GetValue();
    auto store = Saved(*parsed);
    auto rebuilt = Rebuilt(*store, SamplePath());
    auto* restored = dynamic_cast<PPDXPopupControl*>(Control(*rebuilt, "*PageSize"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetValue(), chosen);
    EXPECT_NE(restored->GetValue(), restored->DefaultValue());
    // The restored selection sends the same code as the chosen one.
    EXPECT_EQ(Send(*restored), Send(*pageSize));
}

TEST(SavedModel, RollDownUnderARenamedScrollPaneKeepsItsControls)
{
    auto parsed = ParseFile(SamplePath());
    auto store = Saved(*parsed);
    const SInt32 paneId = IdOf(*store, "QvKorvoPane");
    // 0 means the store holds no element of that name.
    ASSERT_NE(paneId, 0);
    // Renaming the pane in the store leaves the roll-down's saved parent name pointing at no pane.
    ASSERT_EQ(AddText(*store, kKeyword, paneId, "QvRenamedPane"), noErr);
    auto rebuilt = Rebuilt(*store, SamplePath());

    DisplayOptions all(kDisplayAll);
    auto* rollDown = dynamic_cast<PPDXRollDown*>(rebuilt->GetGroups()->Find("JxPaperSource", true));
    ASSERT_NE(rollDown, nullptr);
    // With its pane gone the roll-down is kept as an orphan, controls and all.
    EXPECT_EQ(rollDown->GetParent(), nullptr);
    EXPECT_TRUE(rollDown->IsOrphan());
    auto* original = dynamic_cast<PPDXRollDown*>(parsed->GetGroups()->Find("JxPaperSource", true));
    ASSERT_NE(original, nullptr);
    CNTL_TYPE kind;
    std::vector<std::string> restoredControls, parsedControls;
    for (PPDXControl* c = rollDown->Controls()->First(kind); c; c = rollDown->Controls()->Next(kind))
        restoredControls.push_back(c->Keyword());
    for (PPDXControl* c = original->Controls()->First(kind); c; c = original->Controls()->Next(kind))
        parsedControls.push_back(c->Keyword());
    EXPECT_FALSE(restoredControls.empty());
    EXPECT_EQ(restoredControls, parsedControls);
    // The renamed pane still sits on its page; no roll-down finds it.
    auto* pane = dynamic_cast<PPDXScrollPane*>(rebuilt->GetGroups()->Find("QvRenamedPane", true));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->RollDowns()->Empty());
    EXPECT_NE(pane->GetParent(), nullptr);
}

TEST(SavedModel, ManyPagesAndGroupsKeepIdsApart)
{
    // From 1000 pages or groups the saved ids of pages, groups and controls would meet. The
    // elements are added to a model without a file, which owns and deletes them.
    QalPPD model(kParseAll);
    // One past 1000, where the ids would meet.
    const int count = 1001;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        model.GetProperties()->Add(new PPDXProperty(("P" + n).c_str(), nullptr, true, i % 2, true));
        model.GetGroups()->Add(new PPDXGroup(("G" + n).c_str(), nullptr, i % 3 != 0));
    }
    // release hands the control to the model, which deletes it.
    model.GetControls()->Add(MakeBoolean("*Last", true, "on", "off").release());
    auto store = Saved(model);
    // No file URL: the model has no file to check.
    QalPPD rebuilt(*store, nullptr, nullptr);
    EXPECT_TRUE(rebuilt.IsValidPPD());
    EXPECT_EQ(DumpModel(rebuilt), DumpModel(model));
}

// A saved sample store edited by hand: each case must rebuild a model without running away.
struct Malformed
{
    const char* name;
    // Changes the saved store before it is flattened and rebuilt.
    std::function<void(Settings&)> edit;
};

// A case prints as its name (not as the bytes of the function object).
void PrintTo(const Malformed& edit, std::ostream* out)
{
    *out << edit.name;
}

class MalformedStore : public testing::TestWithParam<Malformed>
{
};

TEST_P(MalformedStore, RebuildsBoundedWithoutFault)
{
    auto parsed = ParseFile(SamplePath());
    auto store = Saved(*parsed);
    GetParam().edit(*store);
    // Counted before the rebuild; each kind of element must stay within this many.
    const SInt32 items = store->Count();
    auto rebuilt = Rebuilt(*ThroughFlattened(*store), SamplePath());
    ASSERT_TRUE(rebuilt->IsValidPPD());
    DisplayOptions all(kDisplayAll);
    EXPECT_LE(rebuilt->GetProperties()->Count(), items);
    EXPECT_LE(rebuilt->GetGroups()->Count(), items);
    EXPECT_LE(SInt32(ControlKeywords(*rebuilt).size()), items);
    EXPECT_LE(rebuilt->GetShortcuts()->Count(), items);
    // Dumping walks every element, so a broken link would show here.
    DumpModel(*rebuilt);
    // Restore may succeed or fail on an edited store; it only has to return.
    EXPECT_TRUE(rebuilt->Restore(*store) || true);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MalformedStore,
    testing::Values(
        Malformed{"HugeCounts",
                  [](Settings& s) {
                      // Each count item claims 0x7FFFFFFF elements.
                      SetNumber(s, 3000, 3002, 0x7FFFFFFF);
                      SetNumber(s, 4000, 4002, 0x7FFFFFFF);
                      SetNumber(s, 5000, 5002, 0x7FFFFFFF);
                      SetNumber(s, 'StCt', 6000, 0x7FFFFFFF);
                  }},
        Malformed{"NegativeCounts",
                  [](Settings& s) {
                      SetNumber(s, 3000, 3002, -5);
                      SetNumber(s, 4000, 4002, -1);
                      // 0x80000000 as an SInt32 is the most negative value, -2147483648.
                      SetNumber(s, 5000, 5002, 0x80000000);
                      SetNumber(s, 'StCt', 6000, -2);
                  }},
        Malformed{"CountsOfTheWrongSize",
                  [](Settings& s) {
                      // A two-byte count where four bytes are read, and an eight-byte one.
                      ASSERT_EQ(AddNumber16(s, 3000, 3002, 2), noErr);
                      ASSERT_EQ(AddBytes(s, 5000, 5002, "\1\0\0\0\0\0\0\0", 8), noErr);
                  }},
        Malformed{"HugeItemCountAndOddSizedNumbers",
                  [](Settings& s) {
                      const SInt32 pageSize = IdOf(s, "*PageSize");
                      ASSERT_NE(pageSize, 0);
                      // The item count claims 0x7FFFFFFF items.
                      SetNumber(s, kPopupItemCount, pageSize, 0x7FFFFFFF);
                      // A three-byte visible flag, a four-byte order where two bytes are expected,
                      // and an empty boolean value.
                      ASSERT_EQ(AddBytes(s, kVisible, pageSize, "\1\0\0", 3), noErr);
                      ASSERT_EQ(AddBytes(s, kOrder, pageSize, "\1\0\0\0", 4), noErr);
                      ASSERT_EQ(AddBytes(s, kBooleanValue, IdOf(s, "*QvOptionalTray"), "", 0), noErr);
                  }},
        Malformed{"MarkersRemoved",
                  [](Settings& s) {
                      // Without their kind markers the page size and the pane can't be rebuilt as
                      // what they were.
                      ASSERT_EQ(s.Remove(kPopupMarker, IdOf(s, "*PageSize")), noErr);
                      ASSERT_EQ(s.Remove(kScrollPaneMarker, IdOf(s, "QvKorvoPane")), noErr);
                  }},
        Malformed{"ParentsNamingEveryKind",
                  [](Settings& s) {
                      // A page as a control's parent, a control as a roll-down's, a pane as its own.
                      ASSERT_EQ(AddText(s, kParent, IdOf(s, "*PageSize"), "QvPPKorvoPrint"), noErr);
                      // A roll-down names a control as its parent.
                      ASSERT_EQ(AddText(s, kParent, IdOf(s, "JxLayout"), "*PageSize"), noErr);
                      // A pane and a page each name themselves, a parent loop of one.
                      ASSERT_EQ(AddText(s, kParent, IdOf(s, "QvKorvoPane"), "QvKorvoPane"), noErr);
                      ASSERT_EQ(AddText(s, kParent, IdOf(s, "QvPPService"), "QvPPService"), noErr);
                  }}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST(SavedModel, SecretNoteTextsNeverReachTheStore)
{
    auto parsed = ParseFile(SamplePath());
    auto* password = dynamic_cast<PPDXJobNote*>(Control(*parsed, "*QvPassword"));
    auto* account = dynamic_cast<PPDXJobNote*>(Control(*parsed, "*QvAccount"));
    ASSERT_NE(password, nullptr);
    ASSERT_NE(account, nullptr);
    // A secret note's text must appear in no item's bytes at all, while the account's text is
    // expected as a whole item.
    password->SetNotes("73519");
    account->SetNotes("4242");
    auto store = Saved(*parsed);
    bool accountFound = false;
    for (const StoreItem& item : Items(*store)) {
        const std::string bytes(item.bytes.begin(), item.bytes.end());
        EXPECT_EQ(bytes.find("73519"), std::string::npos) << "tag " << item.tag << " id " << item.id;
        accountFound = accountFound || bytes == "4242";
    }
    EXPECT_TRUE(accountFound);
    auto rebuilt = Rebuilt(*store, SamplePath());
    auto* restored = dynamic_cast<PPDXJobNote*>(Control(*rebuilt, "*QvPassword"));
    ASSERT_NE(restored, nullptr);
    // The rebuilt secret note holds no text: either none or an empty one.
    EXPECT_TRUE(!restored->GetNotes() || !*restored->GetNotes());
}

// An emptied note still writes its block; a note without text writes none. Both must survive the
// store, rebuilt and restored alike.
TEST(SavedModel, EmptyNoteTextStaysEmptyNotNone)
{
    auto parsed = ParseFile(SamplePath());
    auto* emptied = dynamic_cast<PPDXJobNote*>(Control(*parsed, "*Instruct"));
    auto* none = dynamic_cast<PPDXJobNote*>(Control(*parsed, "*Notes1"));
    ASSERT_NE(emptied, nullptr);
    ASSERT_NE(none, nullptr);
    // An empty text still writes a block marked %%EmptyOption.
    emptied->SetNotes("");
    const std::string block = Send(*emptied);
    ASSERT_NE(block.find("%%EmptyOption"), std::string::npos);
    auto store = Saved(*parsed);
    // Without its text item, *Notes1 comes back with no text, which writes nothing.
    ASSERT_EQ(store->Remove(kJobNoteText, IdOf(*store, "*Notes1")), noErr);

    auto rebuilt = Rebuilt(*store, SamplePath());
    auto* rebuiltEmptied = dynamic_cast<PPDXJobNote*>(Control(*rebuilt, "*Instruct"));
    auto* rebuiltNone = dynamic_cast<PPDXJobNote*>(Control(*rebuilt, "*Notes1"));
    ASSERT_NE(rebuiltEmptied, nullptr);
    ASSERT_NE(rebuiltNone, nullptr);
    ASSERT_NE(rebuiltEmptied->GetNotes(), nullptr);
    EXPECT_STREQ(rebuiltEmptied->GetNotes(), "");
    EXPECT_EQ(Send(*rebuiltEmptied), block);
    EXPECT_EQ(rebuiltNone->GetNotes(), nullptr);
    EXPECT_EQ(Send(*rebuiltNone), "");

    auto fresh = ParseFile(SamplePath());
    auto* restored = dynamic_cast<PPDXJobNote*>(Control(*fresh, "*Instruct"));
    ASSERT_NE(restored, nullptr);
    // The text typed before the restore must be replaced by the saved empty text.
    restored->SetNotes("typed before the restore");
    EXPECT_TRUE(fresh->Restore(*store));
    ASSERT_NE(restored->GetNotes(), nullptr);
    EXPECT_STREQ(restored->GetNotes(), "");
    EXPECT_EQ(Send(*restored), block);
}

TEST(SavedModel, RestorePutsSavedValuesIntoAParsedModel)
{
    auto changed = ParseFile(SamplePath());
    ChangeEveryValue(*changed);
    auto store = Saved(*changed);
    auto fresh = ParseFile(SamplePath());
    // The changed values must differ from the parsed ones, or the restore would prove nothing.
    ASSERT_NE(DumpModel(*fresh), DumpModel(*changed));
    EXPECT_TRUE(fresh->Restore(*store));
    EXPECT_EQ(DumpModel(*fresh), DumpModel(*changed));

    QalPPD empty(kParseAll);
    // Restoring into a model with no elements finds nothing to fail on and returns true.
    EXPECT_TRUE(empty.Restore(*store));
}

TEST(SavedModel, RestoreStopsAtTheFirstControlThatCantRead)
{
    auto changed = ParseFile(SamplePath());
    ChangeEveryValue(*changed);
    auto store = Saved(*changed);
    const SInt32 pageSizeId = IdOf(*store, "*PageSize");
    SInt32 firstItem = 0;
    ASSERT_TRUE(PopupItemId(pageSizeId, 0, firstItem));
    // Removing the first page-size item's selection leaves the control unable to read its value.
    ASSERT_EQ(store->Remove(kPopupItemSelected, firstItem), noErr);

    auto fresh = ParseFile(SamplePath());
    auto* pageSize = dynamic_cast<PPDXPopupControl*>(Control(*fresh, "*PageSize"));
    const SInt32 parsedValue = pageSize->GetValue();
    EXPECT_FALSE(fresh->Restore(*store));
    // The control that can't read keeps its parsed value.
    EXPECT_EQ(pageSize->GetValue(), parsedValue);
    // Controls after it keep their parsed values.
    const std::vector<std::string> keywords = ControlKeywords(*fresh);
    const auto at = std::find(keywords.begin(), keywords.end(), "*PageSize");
    ASSERT_NE(at, keywords.end());
    ASSERT_NE(at + 1, keywords.end());
    auto untouched = ParseFile(SamplePath());
    // Every control was changed before saving, so an unchanged next control shows the restore
    // stopped at *PageSize.
    EXPECT_EQ(Send(*Control(*fresh, (at + 1)->c_str())), Send(*Control(*untouched, (at + 1)->c_str())));
}

TEST(SavedModel, FailingStoreFailsTheSaveAndOptionsComeBack)
{
    auto parsed = ParseFile(SamplePath());
    // A store on a null handle, which any write fails.
    Settings broken(Handle(nullptr));
    // Display options are global; Save changes them while it works and must put them back even
    // when it fails.
    QalPPD::Options(kDisplayOrphans);
    EXPECT_FALSE(parsed->Save(broken));
    EXPECT_EQ(QalPPD::Options(), kDisplayOrphans);
    auto store = Saved(*parsed);
    EXPECT_EQ(QalPPD::Options(), kDisplayOrphans);
    auto rebuilt = Rebuilt(*store, SamplePath());
    EXPECT_TRUE(rebuilt->Restore(*store));
    EXPECT_EQ(QalPPD::Options(), kDisplayOrphans);
    // Reset to 0, so tests run after this one see the default options.
    QalPPD::Options(0);
}

} // namespace
