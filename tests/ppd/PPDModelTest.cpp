// The model root on the sample printer's PPD: what it builds, the accepted-name check, reference
// counting, the constraint rules and their queries, and the popups the server layer adds.
#include "PPDParseSupport.h"
#include "PPDTestSupport.h"

#include "Constraints/CStringSoup.h"
#include "Constraints/ConstraintForest.h"
#include "Constraints/KeywordTo_PPDControl.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXShortcuts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

using namespace ppdtest;

namespace {

// Builds a minimal PPD whose *PCFileName line begins exactly at byte offset, padded with comment
// lines.
std::string WithPCFileNameAt(size_t offset, const std::string& value)
{
    // The header line is 18 bytes, so at offset 100 the loop adds nothing and the last padding
    // line carries 79 dashes: 18 + 82 = 100.
    std::string text = "*PPD-Adobe: \"4.3\"\n";
    // Each padding line is exactly 100 bytes, and the loop stops once one more would reach offset.
    // At offset 4100 it stops after 40 lines, at 4018 bytes.
    while (text.size() + 100 < offset)
        text += "*%" + std::string(97, '-') + "\n";
    // This line is offset - text.size() bytes long, so the key starts exactly at offset: 4100 -
    // 4018 = 82 bytes, 79 of them dashes.
    text += "*%" + std::string(offset - text.size() - 3, '-') + "\n";
    return text + "*PCFileName: " + value + "\n";
}

// Writes text to a fresh temporary file and reports whether PPDX::ValidateFileName accepts that
// file for names.
bool Accepts(const std::string& text, CFArrayRef names)
{
    testsupport::TempDir folder;
    const std::string path = folder.file("check.ppd");
    testsupport::WriteFile(path, text);
    FileURL url(path);
    return PPDX::ValidateFileName(url, names, nullptr);
}

TEST(SamplePPD, ParsesWithoutErrorAndHoldsEveryKind)
{
    auto ppd = ParseFile(SamplePath());
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    EXPECT_TRUE(ppd->IsValidPPD());
    EXPECT_STREQ(ppd->PCFileName(), "KORVO.PPD");
    EXPECT_STREQ(ppd->LanguageEncoding(), "ISOLatin1");

    PPDXControls* controls = ppd->GetControls();
    DisplayOptions all(kDisplayAll);
    EXPECT_GE(controls->PopupCount(), 1);
    EXPECT_GE(controls->BooleanCount(), 1);
    EXPECT_GE(controls->RangeCount(), 1);
    EXPECT_GE(controls->JobNoteCount(), 1);
    EXPECT_GE(controls->SpecialOptionsCount(), 1);
    // Besides one control of each kind, the sample has a popup that allows several items at once.
    auto* extras = controls->FindPopup("*QvFinishingExtras", true);
    ASSERT_NE(extras, nullptr);
    EXPECT_TRUE(extras->CanSelectMultipleItems());

    // The frame's look-up: the page's scroll pane and the roll-downs the panels name.
    PPDXProperty* page = ppd->GetProperties()->Find("QvPPKorvoPrint", true);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetScrollDown(), nullptr);
    for (const char* name : {"JxPaperSource", "JxLayout", "JxFinishing", "JxQvNotes"}) {
        // Find returns the base group type, and dynamic_cast yields null for a group that is no
        // roll-down, so the assertion also checks the kind.
        auto* roll = dynamic_cast<PPDXRollDown*>(page->GetScrollDown()->RollDowns()->Find(name, true));
        ASSERT_NE(roll, nullptr) << name;
        EXPECT_FALSE(roll->Controls()->Empty()) << name;
    }
    // The same roll-down reached through the model's group list instead of the page; it must hold
    // these three popups.
    auto* paper = dynamic_cast<PPDXRollDown*>(ppd->GetGroups()->Find("JxPaperSource", true));
    for (const char* keyword : {"*QvMediaType", "*InputSlot", "*PageSize"})
        EXPECT_NE(paper->Controls()->FindPopup(keyword, true), nullptr) << keyword;

    PPDXShortcuts* shortcuts = ppd->GetShortcuts();
    EXPECT_EQ(shortcuts->Count(), 4);
    // The shortcut is the very popup in the control list, compared by pointer.
    EXPECT_EQ(shortcuts->PageSize(), controls->FindPopup("*PageSize", true));
    EXPECT_NE(shortcuts->Duplex(), nullptr);
    EXPECT_NE(shortcuts->Orientation(), nullptr);

    auto* account = controls->FindJobNote("*QvAccount", true);
    ASSERT_NE(account, nullptr);
    EXPECT_STREQ(account->GetNotes(), "0000");
    // The job note's parent is the notes roll-down, while JxExtras has no parent at all.
    EXPECT_EQ(account->GetParent(), ppd->GetGroups()->Find("JxQvNotes", true));
    EXPECT_EQ(ppd->GetGroups()->Find("JxExtras", true)->GetParent(), nullptr);
    EXPECT_STREQ(*controls->FindSpecialOption("*QvFinisherModel", true)->GetValue(), "FS-200");
    auto* media = controls->FindPopup("*QvMediaType", true);
    EXPECT_STREQ(media->GetKeywordLocalName("Creme"), "Cr\x8Fme Paper"); // MacRoman e-grave
}

TEST(SamplePPD, ParsedFromAFileSpecification)
{
    FileURL url(SamplePath());
    FSSpec spec;
    // The file URL becomes the FSSpec the constructor takes; names must hold the file's PCFileName
    // for the model to be built.
    URLToFSSpec(url, spec);
    NameArray names({"KORVO.PPD"});
    QalPPD ppd(spec, kParseAll, names);
    EXPECT_TRUE(ppd.IsValidPrinterName());
    EXPECT_TRUE(ppd.IsValidPPD());
    EXPECT_TRUE(ErrorCodes(ppd).empty());
    EXPECT_TRUE(ppd == *ParseFile(SamplePath()));
}

TEST(SamplePPD, AnFSSpecIsTheSameWhateverThePathLength)
{
    // Paths below 256 bytes and longer ones are made by different routes; a missing file gives the
    // empty FSSpec either way.
    testsupport::TempDir folder;
    // Nests 40-character folders, 41 bytes per level, until the path reaches 300 bytes, past 256;
    // mkdir must succeed at every level.
    std::string deep = folder.path();
    while (deep.size() < 300) {
        deep += "/" + std::string(40, 'd');
        ASSERT_EQ(0, mkdir(deep.c_str(), 0700));
    }
    // The reference value is the FSSpec made from an empty Pascal name, whose length byte is 0.
    FSSpec empty;
    static const unsigned char kNoName[1] = {0};
    FSMakeFSSpec(0, 0, kNoName, &empty);
    for (const std::string& path : {folder.file("short.ppd"), deep + "/long.ppd"}) {
        SCOPED_TRACE(path.size());
        FSSpec spec;
        URLToFSSpec(FileURL(path), spec);
        // Before the file exists, both path lengths give the same spec path as that reference.
        EXPECT_STREQ(empty.path, spec.path);
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_TRUE(file);
        fclose(file);
        URLToFSSpec(FileURL(path), spec);
        FSRef ref;
        FSSpec expected;
        // The expected spec comes from the system: path to FSRef, then FSRef to FSSpec through
        // FSGetCatalogInfo.
        ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
        ASSERT_EQ(noErr, FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &expected, nullptr));
        EXPECT_STREQ(path.c_str(), spec.path);
        EXPECT_EQ(expected.vRefNum, spec.vRefNum);
        EXPECT_EQ(expected.parID, spec.parID);
        // name is a Pascal string whose byte 0 holds the length, so length + 1 bytes cover it
        // whole.
        EXPECT_EQ(0, memcmp(expected.name, spec.name, size_t(expected.name[0]) + 1));
    }
}

TEST(SamplePPD, EqualityIsTheSameFileAndName)
{
    auto first = ParseFile(SamplePath());
    auto second = ParseFile(SamplePath());
    auto other = ParseFile(FixturePath("constraints.ppd"));
    EXPECT_TRUE(*first == *second);
    EXPECT_FALSE(*first == *other);
    FSSpec spec;
    EXPECT_TRUE(first->GetFileSpec(spec));
    // A model built without a file has no spec to give and equals no parsed model.
    QalPPD empty(kParseAll);
    EXPECT_FALSE(empty.GetFileSpec(spec));
    EXPECT_FALSE(empty == *first);
}

TEST(AcceptedNames, TheModelIsParsedOnlyForAnAcceptedName)
{
    NameArray accepted({"OTHER.PPD", "KORVO.PPD"});
    const CFIndex before = CFGetRetainCount(accepted);
    auto ppd = ParseFile(SamplePath(), kParseAll, accepted);
    EXPECT_TRUE(ppd->IsValidPrinterName());
    EXPECT_TRUE(ppd->IsValidPPD());
    // Borrowed for the check: never released by the model.
    EXPECT_EQ(CFGetRetainCount(accepted), before);

    NameArray refused({"OTHER.PPD"});
    auto rejected = ParseFile(SamplePath(), kParseAll, refused);
    EXPECT_FALSE(rejected->IsValidPrinterName());
    // With a refused name the model has no controls: nothing is built.
    EXPECT_EQ(rejected->GetControls(), nullptr);
    // Compared with the first array's baseline, since both arrays are made the same way.
    EXPECT_EQ(CFGetRetainCount(refused), before);
}

TEST(AcceptedNames, WhereTheNameMayStand)
{
    NameArray names({"KORVO.PPD"});
    // At offset 100 the key takes 13 bytes and the quote one, so the 9-byte name starts at byte
    // 114.
    EXPECT_TRUE(Accepts(WithPCFileNameAt(100, "\"KORVO.PPD\""), names));
    // Leading blanks and an extra byte ahead of the name inside the quotes still match, so the
    // name is searched for in the value rather than compared to it whole.
    EXPECT_TRUE(Accepts(WithPCFileNameAt(100, "\t  \"xKORVO.PPD\""), names));
    // Within the first 4096 bytes only, and within 32 bytes of the value's start.
    EXPECT_FALSE(Accepts(WithPCFileNameAt(4100, "\"KORVO.PPD\""), names));
    // At offset 4076 the name takes bytes 4090 to 4098 and crosses the 4096 limit.
    EXPECT_FALSE(Accepts(WithPCFileNameAt(4096 - 20, "\"KORVO.PPD\""), names));
    EXPECT_FALSE(Accepts(WithPCFileNameAt(100, "\"" + std::string(30, 'A') + "KORVO.PPD\""), names));
    EXPECT_FALSE(Accepts(WithPCFileNameAt(100, "\"korvo.ppd\""), names)); // byte for byte
    // At offset 4070 the name takes bytes 4084 to 4092 and ends inside the limit, unlike the case
    // at 4076.
    EXPECT_TRUE(Accepts(WithPCFileNameAt(4096 - 26, "\"KORVO.PPD\""), names));
    EXPECT_FALSE(Accepts("*PPD-Adobe: \"4.3\"\n", names));
    // Without a names array the file is accepted whatever it holds.
    EXPECT_TRUE(Accepts("no PPD at all", nullptr));
    FileURL missing(FixturePath("no_such_file.ppd"));
    EXPECT_FALSE(PPDX::ValidateFileName(missing, names, nullptr));
}

TEST(AcceptedNames, ElementsThatAreNoMacRomanNameAreSkipped)
{
    CFStringRef chinese = CFStringCreateWithCString(kCFAllocatorDefault, "\xE4\xB8\xAD", kCFStringEncodingUTF8);
    const SInt32 value = 7;
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
    CFStringRef korvo = CFStringCreateWithCString(kCFAllocatorDefault, "KORVO.PPD", kCFStringEncodingASCII);
    const void* values[] = {chinese, number, korvo};
    // The arrays retain their elements through kCFTypeArrayCallBacks, so each object is released
    // once at the end.
    CFArrayRef names = CFArrayCreate(kCFAllocatorDefault, values, 3, &kCFTypeArrayCallBacks);
    // The first two elements don't match and don't end the search: KORVO.PPD, third, is still
    // found. With only those two the name is refused.
    EXPECT_TRUE(Accepts(WithPCFileNameAt(100, "\"KORVO.PPD\""), names));
    const void* without[] = {chinese, number};
    CFArrayRef others = CFArrayCreate(kCFAllocatorDefault, without, 2, &kCFTypeArrayCallBacks);
    EXPECT_FALSE(Accepts(WithPCFileNameAt(100, "\"KORVO.PPD\""), others));
    for (CFTypeRef object : {CFTypeRef(chinese), CFTypeRef(number), CFTypeRef(korvo), CFTypeRef(names),
                             CFTypeRef(others)})
        CFRelease(object);
}

TEST(ReferenceCount, ReleaseDeletesAtZero)
{
    // Release returns true when it has deleted the model.
    auto* never = new QalPPD(kParseAll);
    EXPECT_TRUE(never->Release()); // never retained: the first release deletes it

    auto* shared = new QalPPD(kParseAll);
    EXPECT_EQ(shared->Retain(), shared);
    shared->Retain();
    // After two Retains the second Release deletes, so each Retain is balanced by one Release and
    // the creating reference is not counted.
    EXPECT_FALSE(shared->Release());
    EXPECT_TRUE(shared->Release());
}

class Constraints : public testing::Test
{
protected:
    // One query result: the keyword of the constrained control and its item, compared field by
    // field.
    struct Record
    {
        std::string keyword;
        int item;
        bool operator==(const Record&) const = default;
    };
    // Lets gtest print records in failure messages as keyword/item.
    friend std::ostream& operator<<(std::ostream& out, const Record& r) { return out << r.keyword << "/" << r.item; }

    // Runs the constraint query, or the requirements query when requirements is set, for the
    // control with this keyword. It checks the list's handling rules and returns the records as
    // keyword/item pairs.
    std::vector<Record> Query(QalPPD& model, const char* keyword, SInt32 value, bool requirements = false)
    {
        // A non-null starting value lets the check below see that an empty answer sets records to
        // null.
        SharedConstraintRec* records = reinterpret_cast<SharedConstraintRec*>(1);
        PPDXControl* control = Control(model, keyword);
        const SInt32 count = requirements ? model.GetRequiresList(control, &records) : model.GetConstraintList(control, value, &records);
        // Passing no out pointer must give the same count, so the count can be had without
        // building a list.
        EXPECT_EQ(count, requirements ? model.GetRequiresList(control, nullptr) : model.GetConstraintList(control, value, nullptr));
        std::vector<Record> result;
        for (SInt32 i = 0; i < count; ++i)
            result.push_back({records[i].control ? records[i].control->Keyword() : "<null>", records[i].item});
        if (count == 0) {
            EXPECT_EQ(records, nullptr);
        }
        // Frees the list and must null the caller's pointer; it is called for an empty answer too.
        QalPPD::ReleaseConstraintList(records);
        EXPECT_EQ(records, nullptr);
        return result;
    }

    // Parsed again for every test.
    std::unique_ptr<QalPPD> ppd = ParseFile(FixturePath("constraints.ppd"));
};

TEST_F(Constraints, TextsAreInternedOnce)
{
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    CStringSoup* strings = ppd->GetConstraintStrings();
    ASSERT_NE(strings, nullptr);
    // Eleven distinct texts over all constraint lines; a text that comes again is stored once.
    EXPECT_EQ(strings->size(), 11);
    // Interned in the order O2, K2, O1, K1 of the first line.
    EXPECT_STREQ(strings->Find(SInt32(0)), "Envelope");
    EXPECT_STREQ(strings->Find(SInt32(3)), "*Size");
    EXPECT_EQ(strings->Find("*Size"), 3);
    EXPECT_EQ(strings->Find(""), 6); // the missing options of "*Size *Slot"
    EXPECT_EQ(strings->Find("Absent"), -1);
}

TEST_F(Constraints, QueryAnswersTheOptionsRulesThenTheKeywords)
{
    const int none = kNoConstraintItem;
    // Tabloid (item 3): its own two rules, then every rule of *Size in option order; a boolean's
    // item is 0xFFFF, as is that of a keyword no control has.
    EXPECT_EQ(Query(*ppd, "*Size", 3), (std::vector<Record>{{"*Slot", 2}, {"*Duplex", none}, {"*Slot", 2},
                                                             {"*Duplex", none}, {"*Slot", none}, {"<null>", none}}));
    EXPECT_EQ(Query(*ppd, "*Size", 1).size(), 4u); // Letter has no rule of its own
    EXPECT_EQ(Query(*ppd, "*Size", 9).size(), 4u); // past the last item: no option
    // Duplex gives two records for value 1 and one for value 0, all on *Size item 2.
    EXPECT_EQ(Query(*ppd, "*Duplex", 1), (std::vector<Record>{{"*Size", 2}, {"*Size", 2}}));
    EXPECT_EQ(Query(*ppd, "*Duplex", 0), (std::vector<Record>{{"*Size", 2}}));
    // *Slot at item 0 requires *Size item 1, while *Size requires nothing.
    EXPECT_EQ(Query(*ppd, "*Slot", 0, true), (std::vector<Record>{{"*Size", 1}}));
    EXPECT_TRUE(Query(*ppd, "*Size", 1, true).empty());
    SharedConstraintRec* records = nullptr;
    EXPECT_EQ(ppd->GetConstraintList(nullptr, 1, &records), 0);
}

TEST_F(Constraints, TheLinesReadAlikeWhateverTheirLineEnds)
{
    // Each LF is replaced and every other byte kept. The result must give the same errors, string
    // count and answers as the LF original.
    const std::string text = testsupport::ReadFile(FixturePath("constraints.ppd"));
    const struct
    {
        const char* name;
        const char* end;
    } cases[] = {{"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const auto& c : cases) {
        std::string converted;
        for (char byte : text)
            converted += byte == '\n' ? std::string(c.end) : std::string(1, byte);
        testsupport::TempDir folder;
        const std::string path = folder.file("constraints.ppd");
        testsupport::WriteFile(path, converted);
        auto other = ParseFile(path);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCodes(*other), ErrorCodes(*ppd));
        EXPECT_EQ(other->GetConstraintStrings()->size(), ppd->GetConstraintStrings()->size());
        for (SInt32 value : {0, 1, 2, 3})
            EXPECT_EQ(Query(*other, "*Size", value), Query(*ppd, "*Size", value));
        EXPECT_EQ(Query(*other, "*Duplex", 1), Query(*ppd, "*Duplex", 1));
        EXPECT_EQ(Query(*other, "*Slot", 0, true), Query(*ppd, "*Slot", 0, true));
    }
}

TEST(ConstraintStrings, ManyTextsKeepTheirPositions)
{
    // Enough texts for the table to grow several times; every text is found at the position it
    // was first given, also when it comes again.
    CStringSoup strings;
    std::vector<std::string> texts;
    // Even indices make option texts and odd ones keyword texts, 1500 in all.
    for (int i = 0; i < 1500; ++i)
        texts.push_back((i % 2 ? "*Key" : "Option") + std::to_string(i));
    for (size_t i = 0; i < texts.size(); ++i) {
        // A new text gets the next position: 0, 1, 2 and so on.
        ASSERT_EQ(strings.Insert(texts[i].c_str()), SInt32(i));
        // Inserting texts[i / 2] again, here as a string_view, returns its first position and adds
        // nothing; at i = 7 that is position 3, so 3000 inserts leave 1500 entries.
        ASSERT_EQ(strings.Insert(std::string_view(texts[i / 2])), SInt32(i / 2));
    }
    EXPECT_EQ(strings.size(), 1500);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(strings.Find(texts[i].c_str()), SInt32(i));
        EXPECT_STREQ(strings.Find(SInt32(i)), texts[i].c_str());
    }
    EXPECT_EQ(strings.Find("Option1"), -1) << "odd numbers were keys";
    EXPECT_EQ(strings.Insert(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(strings.Find(static_cast<const char*>(nullptr)), -1);
    // Clear empties the table, and positions start again from 0.
    strings.Clear();
    EXPECT_EQ(strings.Find("*Key1"), -1);
    EXPECT_EQ(strings.Insert("*Key1"), 0);
}

TEST_F(Constraints, EachModelKeepsItsOwnStringTable)
{
    // The answer is taken before other models are built and destroyed. It must not change, so no
    // model's table is shared with another or cleared by it.
    const auto before = Query(*ppd, "*Size", 3);
    {
        auto other = ParseFile(SamplePath());
        EXPECT_NE(other->GetConstraintStrings(), ppd->GetConstraintStrings());
    }
    {
        QalPPD withoutFile(kParseAll);
    }
    EXPECT_EQ(Query(*ppd, "*Size", 3), before);
}

TEST(KeywordIndex, SortedLookupByKeywordAndByControl)
{
    // Empty flag and item lists, as the popups only serve as distinct pointers.
    PointerList flags, items;
    PPDXPopupControl a("*A", nullptr, flags, true, false, items, nullptr);
    PPDXPopupControl c("*C", nullptr, flags, true, false, items, nullptr);
    PPDXPopupControl c2("*C", nullptr, flags, true, false, items, nullptr);
    KeywordTo_PPDControl index;
    index.insert("*C", &c);
    index.insert("*A", &a);
    index.insert("*C", &c2);
    // A null keyword is not entered, so four inserts give three entries.
    index.insert(nullptr, &a);
    EXPECT_EQ(index.size(), 3u);
    EXPECT_EQ(index.Lookup("*A"), nullptr); // not sorted yet
    // EndInsertion sorts the entries, and only then do lookups find anything.
    index.EndInsertion();
    EXPECT_EQ(index.Lookup("*A"), &a);
    EXPECT_EQ(index["*A"], &a);
    EXPECT_EQ(index.Lookup("*B"), nullptr); // sorts between two keywords
    EXPECT_EQ(index.Lookup("*D"), nullptr);
    // Two controls share *C, and either may be returned.
    PPDXControl* either = index.Lookup("*C");
    EXPECT_TRUE(either == &c || either == &c2);
    // Reverse lookup gives the keyword a control was inserted under; after sorting, entry 0 holds
    // the smallest keyword.
    EXPECT_STREQ(index.Lookup(&c2), "*C");
    EXPECT_STREQ(index[0u]->first, "*A");
}

TEST(ConstraintLists, PairsInOrderAndCopies)
{
    // The constructor's argument is the list's Key, which the assignment below carries over as 4.
    ItemConstraintList list(4);
    list.insert(1, 2);
    list.insert(ConstraintPair(3, 4));
    // The copy holds list's two pairs, and appending list again gives four in order, so position 2
    // is (1, 2) once more.
    ItemConstraintList copy(list);
    copy += list;
    EXPECT_EQ(copy.size(), 4);
    // operator[] hands back a pair that the caller deletes, here through unique_ptr; position 4,
    // past the end, gives null.
    std::unique_ptr<ConstraintPair> third(copy[2]);
    EXPECT_EQ(*third, ConstraintPair(1, 2));
    EXPECT_EQ(copy[4], nullptr);
    ItemConstraintList assigned(0);
    // Assignment replaces the empty contents and the Key, so assigned + list has four pairs again.
    assigned = list;
    EXPECT_EQ((assigned + list).size(), 4);
    EXPECT_EQ(assigned.Key(), 4);

    ConstraintForest forest;
    // The arguments read as key, option and pair: key 1 gets options 5, 2 and 5.
    forest.insert(1, 5, 7, 8);
    forest.insert(1, 2, 9, 9);
    forest.insert(1, 5, 6, 6);
    // Option -1 asks for every rule of key 1, sorted by option, so option 2's pair (9, 9) comes
    // first.
    std::unique_ptr<ItemConstraintList> all(forest.GetConstraintList(1, -1));
    ASSERT_EQ(all->size(), 3);
    EXPECT_EQ(all->at(0), ConstraintPair(9, 9)); // ascending options
    std::unique_ptr<ItemConstraintList> five(forest.GetConstraintList(1, 5));
    EXPECT_EQ(five->size(), 2);
    // An option with no rules gives an empty list, while a key with none gives null.
    std::unique_ptr<ItemConstraintList> missing(forest.GetConstraintList(1, 3));
    EXPECT_EQ(missing->size(), 0);
    EXPECT_EQ(forest.GetConstraintList(2, -1), nullptr);
}

class ServerPopups : public testing::Test
{
protected:
    // A popup item with only its keyword set, for the creation and reconcile calls.
    static _PopupItem* Item(const char* keyword)
    {
        auto* item = new _PopupItem;
        item->mKeyword = new CString(keyword);
        return item;
    }
    std::unique_ptr<QalPPD> ppd = ParseFile(SamplePath());
};

TEST_F(ServerPopups, CreatedPopupJoinsARollDownOrStaysOutside)
{
    PointerList items;
    items.PushBack(Item("Fine"));
    items.PushBack(Item("Draft"));
    // Created in a roll-down with Draft as default. Items count from 1, so Draft, the second, is
    // value 2.
    PPDXPopupControl* inRoll =
        ppd->PPDCreatePopupMenu("JxFinishing", "*QvServerMode", "Server Mode", items, new CString("Draft"));
    ASSERT_NE(inRoll, nullptr);
    EXPECT_EQ(inRoll->GetValue(), 2);
    EXPECT_STREQ(inRoll->UserName(), "Server Mode");
    EXPECT_EQ(inRoll->GetParent(), ppd->GetGroups()->Find("JxFinishing", true));
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    // Not entered into the keyword index.
    EXPECT_EQ(ppd->GetKeywordIndex()->Lookup("*QvServerMode"), nullptr);

    PointerList more;
    more.PushBack(Item("One"));
    // Placed on the page itself, which is no roll-down, so the popup is made as an orphan and code
    // 29 is recorded.
    PPDXPopupControl* onPage = ppd->PPDCreatePopupMenu("QvPPKorvoPrint", "*QvOnPage", "On Page", more, nullptr);
    ASSERT_NE(onPage, nullptr);
    EXPECT_TRUE(onPage->IsOrphan());
    EXPECT_EQ(ErrorCodes(*ppd), std::vector<int>{29});
    EXPECT_EQ(Control(*ppd, "*QvOnPage"), onPage);

    PointerList unused;
    // No group, no user name, or a model built without a file: each gives no popup.
    EXPECT_EQ(ppd->PPDCreatePopupMenu(nullptr, "*X", "X", unused, nullptr), nullptr);
    EXPECT_EQ(ppd->PPDCreatePopupMenu("JxFinishing", "*X", nullptr, unused, nullptr), nullptr);
    QalPPD withoutConverter(kParseAll);
    EXPECT_EQ(withoutConverter.PPDCreatePopupMenu("JxFinishing", "*X", "X", unused, nullptr), nullptr);
}

TEST_F(ServerPopups, ReconcileRefillsAnExistingPopup)
{
    PointerList items;
    items.PushBack(Item("A4"));
    items.PushBack(Item("Letter"));
    // The two items replace those of *PageSize, and A4 becomes its default.
    EXPECT_TRUE(ppd->PPDReconcilePopupMenu("*PageSize", "Paper", items, new CString("A4")));
    auto* pageSize = ppd->GetControls()->FindPopup("*PageSize", true);
    EXPECT_EQ(pageSize->ItemCount(), 2);
    EXPECT_STREQ(pageSize->GetDefaultKeyword(), "A4");
    EXPECT_EQ(pageSize->GetValue(), 2); // the keyword that was current, Letter, is selected again

    PointerList unused;
    // Reconcile fails for *QvCollate as well as for a keyword the PPD lacks.
    EXPECT_FALSE(ppd->PPDReconcilePopupMenu("*QvCollate", "Collate", unused, nullptr));
    EXPECT_FALSE(ppd->PPDReconcilePopupMenu("*NoSuchPopup", "None", unused, nullptr));
}

} // namespace
