// Saving controls into a settings store and rebuilding or restoring them from it.
#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDTestControls.h"
#include "PPDTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace ppdtest;
using namespace PPDXItem;

namespace {

bool Has(Settings& store, UInt32 tag, SInt32 id)
{
    SInt32 size = 0;
    return ItemSize(store, tag, id, size) == noErr;
}

std::string TextItem(Settings& store, UInt32 tag, SInt32 id)
{
    CString* text = ReadText(store, tag, id);
    std::string out = text ? static_cast<const char*>(*text) : "<none>";
    delete text;
    return out;
}

// Saves the control under id, sends the store through its flattened form and rebuilds it.
template <class T> std::unique_ptr<T> Rebuilt(PPDXControl& control, SInt32 id = 5001)
{
    Settings store;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void; a
    // failed save is recorded and the rebuild still goes ahead.
    EXPECT_EQ(control.Save(store, id), noErr);
    // Both the store and its flattened copy are destroyed when this returns, so the constructor of
    // T must copy everything it needs out of *travelled.
    auto travelled = ThroughFlattened(store);
    return std::make_unique<T>(*travelled, id);
}

// Compares the element fields every control kind shares, then the code bytes and the whole sent
// output, so a field lost on the round trip fails here even when no kind-specific check covers it.
void ExpectSameElement(PPDXControl& a, PPDXControl& b)
{
    EXPECT_STREQ(a.Keyword(), b.Keyword());
    EXPECT_STREQ(a.UserName(), b.UserName());
    EXPECT_EQ(a.IsVisible(), b.IsVisible());
    EXPECT_EQ(a.Type(), b.Type());
    EXPECT_EQ(a.Order(), b.Order());
    EXPECT_EQ(a.ControlFlagCount(), b.ControlFlagCount());
    // Each code becomes a std::string of exactly CodeLength bytes; a negative length is clamped to
    // 0 so it gives an empty string instead of a huge size_t.
    EXPECT_EQ(std::string((const char*)a.Code(), size_t(std::max(0, a.CodeLength()))),
              std::string((const char*)b.Code(), size_t(std::max(0, b.CodeLength()))));
    // The sent text also covers what the field checks miss, such as the code chosen for the
    // current value.
    EXPECT_EQ(Send(a), Send(b));
}

// Each control kind is set away from its defaults, saved, flattened, rebuilt and compared with the
// original.
TEST(SavedControl, EveryKindComesBackTheSame)
{
    auto boolean = MakeBoolean("*QvStaple", false, "true st\n", "false st\n");
    // The value is true while the default stays false, so the rebuilt control has to keep the
    // saved value and the default apart.
    boolean->SetValue(true);
    auto rebuiltBoolean = Rebuilt<PPDXBooleanControl>(*boolean);
    ExpectSameElement(*boolean, *rebuiltBoolean);
    EXPECT_TRUE(rebuiltBoolean->IsTrue());
    EXPECT_FALSE(rebuiltBoolean->DefaultState());
    // MakeBoolean was given no display text here, yet "On" comes back.
    EXPECT_STREQ(rebuiltBoolean->TrueDisplayText(), "On");
    // Switching the rebuilt control to false must send the saved false code, which shows both code
    // strings were saved and not only the one for the current value.
    rebuiltBoolean->SetValue(false);
    EXPECT_EQ(Send(*rebuiltBoolean), "%%BeginFeature: *QvStaple False\nfalse st\n%%EndFeature\n");

    auto range = MakeRange("*QvScale", "<*QvScale> s\n", -50, 400, 5, 100);
    // -25 is a multiple of the increment 5 and lies inside -50..400, so stepping leaves it as
    // saved and the check sees the raw stored value.
    range->SetValue(-25);
    auto rebuiltRange = Rebuilt<PPDXRangeControl>(*range);
    ExpectSameElement(*range, *rebuiltRange);
    EXPECT_EQ(rebuiltRange->GetValue(), -25);
    EXPECT_EQ(rebuiltRange->MinVal(), -50);
    EXPECT_EQ(rebuiltRange->MaxVal(), 400);
    EXPECT_EQ(rebuiltRange->Increment(), 5);
    EXPECT_EQ(rebuiltRange->DefaultValue(), 100);

    // The second item has neither code nor local name, so null fields must survive too; the first
    // name is non-ASCII UTF-8 to exercise the CFString name path.
    auto popup = MakePopup("*QvTray", {{"T1", "t1\n", "Tray \xc3\xa9"}, {"T2", nullptr, nullptr}}, "T1", true,
                           {"MixedMedia", "MMCover"});
    auto rebuiltPopup = Rebuilt<PPDXPopupControl>(*popup);
    ExpectSameElement(*popup, *rebuiltPopup);
    EXPECT_TRUE(rebuiltPopup->CanSelectMultipleItems());
    EXPECT_STREQ(rebuiltPopup->GetDefaultKeyword(), "T1");
    EXPECT_EQ(rebuiltPopup->ItemCount(), 2);
    EXPECT_EQ(Text(CFStringCreateCopy(kCFAllocatorDefault, rebuiltPopup->GetKeywordCFLocalName("T1"))),
              "Tray \xc3\xa9");
    // An item saved without a local name comes back with null, not an empty string.
    EXPECT_EQ(rebuiltPopup->GetKeywordCFLocalName("T2"), nullptr);
    // Flag words come back in their saved order through the control's flag cursor.
    EXPECT_STREQ(rebuiltPopup->FirstControlFlag(), "MixedMedia");
    EXPECT_STREQ(rebuiltPopup->NextControlFlag(), "MMCover");

    auto note = MakeJobNote("*Notes1", "(<*Notes1>) pop\n", "Default", kJobNoteRequired, 40, 3);
    // The typed notes differ from the default notes, so both have to be stored separately; the
    // on-value is set to true so that its saving is checked as well.
    note->SetNotes("Typed");
    note->SetNotesOnValue(true);
    auto rebuiltNote = Rebuilt<PPDXJobNote>(*note);
    ExpectSameElement(*note, *rebuiltNote);
    EXPECT_STREQ(rebuiltNote->GetNotes(), "Typed");
    EXPECT_STREQ(rebuiltNote->GetDefaultNotes(), "Default");
    EXPECT_EQ(rebuiltNote->MaxLength(), 40);
    EXPECT_EQ(rebuiltNote->MinLength(), 3);
    EXPECT_EQ(rebuiltNote->Flags(), kJobNoteRequired);
    EXPECT_TRUE(rebuiltNote->GetNotesOnValue());

    PointerList words;
    // The flag list handed over is empty, so the chosen value "Key2" is the only special-option
    // content to check.
    PPDXSpecialOption option("*UseSpecialKey", nullptr, words, "Key2", nullptr, 0, false);
    auto rebuiltOption = Rebuilt<PPDXSpecialOption>(option);
    ExpectSameElement(option, *rebuiltOption);
    // GetValue answers a CString pointer, dereferenced here to compare its text.
    EXPECT_STREQ(*rebuiltOption->GetValue(), "Key2");
}

TEST(SavedControl, ItemsAndKeysAsWritten)
{
    // The raw items a popup writes are checked here, not only that they read back, so the stored
    // layout is fixed for any reader of saved stores.
    auto popup = MakePopup("*QvP", {{"A", "a\n", "Alpha"}}, "A", false, {"MixedMedia", "MMCover"});
    auto parent = MakeRange("*QvRollDown", nullptr, 0, 1, 1, 0);
    // With a parent set, Save writes the parent's keyword as text under kParent.
    popup->SetParent(parent.get());
    Settings store;
    ASSERT_EQ(popup->Save(store, 5001), noErr);
    EXPECT_EQ(TextItem(store, kKeyword, 5001), "*QvP");
    // kCName holds "Popup", the user name MakePopup gives; kCFName is only checked for presence.
    EXPECT_EQ(TextItem(store, kCName, 5001), "Popup");
    EXPECT_TRUE(Has(store, kCFName, 5001));
    EXPECT_EQ(TextItem(store, kParent, 5001), "*QvRollDown");
    // Flag words go into one text, each followed by '|', the last one included.
    EXPECT_EQ(TextItem(store, kFlags, 5001), "MixedMedia|MMCover|");
    EXPECT_TRUE(Has(store, kPopupMarker, 5001));
    EXPECT_FALSE(Has(store, kCode, 5001)) << "a popup keeps its codes in its items";
    SInt32 size = 0;
    // The order item is 2 bytes and the visible item 4; the malformed-items test below shows items
    // of other sizes are ignored on reading.
    ASSERT_EQ(ItemSize(store, kOrder, 5001, size), noErr);
    EXPECT_EQ(size, 2);
    ASSERT_EQ(ItemSize(store, kVisible, 5001, size), noErr);
    EXPECT_EQ(size, 4);

    // A range with no flag words and no parent, saved under id 7, leaves out those items entirely
    // instead of writing them empty.
    auto plain = MakeRange("*QvR", nullptr, 0, 1, 1, 0);
    Settings other;
    ASSERT_EQ(plain->Save(other, 7), noErr);
    EXPECT_FALSE(Has(other, kFlags, 7)) << "no flag words, no flag item";
    EXPECT_FALSE(Has(other, kParent, 7));
    PPDXRangeControl back(other, 7);
    EXPECT_EQ(back.ControlFlagCount(), 0);
    // With no parent item to read back, the rebuilt control is an orphan.
    EXPECT_TRUE(back.IsOrphan());
}

TEST(SavedControl, PendingParentUntilRelinked)
{
    // The store is built by hand with just a keyword, a parent keyword and a range marker, so the
    // parent can only be held as text until a real parent is linked.
    Settings store;
    // Lengths are the text lengths without a terminator: 4 bytes for "*QvR", 11 for "*QvRollDown".
    ASSERT_EQ(store.Add(kKeyword, 5001, "*QvR", 4), noErr);
    ASSERT_EQ(store.Add(kParent, 5001, "*QvRollDown", 11), noErr);
    ASSERT_EQ(AddMarker(store, kRangeMarker, 5001), noErr);
    PPDXRangeControl range(store, 5001);
    EXPECT_FALSE(range.IsOrphan()) << "a pending parent keyword counts as a parent";
    EXPECT_STREQ(range.SavedParentKeyword(), "*QvRollDown");
    // TakeSavedParentKeyword hands the CString to the caller (held by the unique_ptr here) and
    // drops it from the control, which then counts as an orphan.
    std::unique_ptr<CString> keyword(range.TakeSavedParentKeyword());
    EXPECT_STREQ(*keyword, "*QvRollDown");
    EXPECT_TRUE(range.IsOrphan());
}

TEST(SavedControl, PopupSelectionComesBack)
{
    // Popup values count items from 1, with 0 meaning no item selected: value 2 is B.
    auto popup =
        MakePopup("*QvP", {{"A", "a\n", nullptr}, {"B", "b\n", nullptr}, {"C", "c\n", nullptr}}, "A");
    popup->SetValue(2);
    auto rebuilt = Rebuilt<PPDXPopupControl>(*popup);
    EXPECT_EQ(rebuilt->GetValue(), 2) << "the saved selection wins over the default";
    EXPECT_EQ(Send(*rebuilt), "%%BeginFeature: *QvP B\nb\n%%EndFeature\n");

    // With nothing selected when saved, the rebuild falls back to the default keyword A, value 1.
    popup->SetValue(0);
    rebuilt = Rebuilt<PPDXPopupControl>(*popup);
    EXPECT_EQ(rebuilt->GetValue(), 1) << "nothing saved as selected brings back the default";
}

TEST(SavedControl, PopupItemIdsNeverCollide)
{
    // Page-size lists run past 100 items; two such popups and a range saved side by side.
    auto makeLong = [](const char* keyword, const char* prefix) {
        // Each popup starts empty with no default and is filled by appending, so its items run
        // past 100 while keywords stay unique within it.
        auto popup = MakePopup(keyword, {}, nullptr);
        for (int k = 0; k < 150; ++k) {
            std::string name = prefix + std::to_string(k);
            std::string code = "code-" + name + "\n";
            popup->AppendPopupItem(MakeItem({name.c_str(), code.c_str(), nullptr}));
        }
        return popup;
    };
    auto first = makeLong("*PageSize", "P");
    auto second = makeLong("*PageRegion", "R");
    // Value 120 selects the 120th item, whose keyword is P119, because values count from 1 and the
    // names from 0; likewise 7 gives R6.
    first->SetValue(120);
    second->SetValue(7);
    auto range = MakeRange("*QvScale", nullptr, 0, 100, 1, 42);

    Settings store;
    ASSERT_EQ(first->Save(store, 5001), noErr);
    ASSERT_EQ(second->Save(store, 5002), noErr);
    // Three controls under neighbouring ids share one store; if item ids of one popup fell on
    // those of another, or on the range's, the readback below would mix them.
    ASSERT_EQ(range->Save(store, 5003), noErr);
    auto travelled = ThroughFlattened(store);
    PPDXPopupControl firstBack(*travelled, 5001);
    PPDXPopupControl secondBack(*travelled, 5002);
    PPDXRangeControl rangeBack(*travelled, 5003);
    EXPECT_EQ(firstBack.ItemCount(), 150);
    EXPECT_EQ(secondBack.ItemCount(), 150);
    EXPECT_EQ(firstBack.GetValue(), 120);
    EXPECT_EQ(secondBack.GetValue(), 7);
    EXPECT_EQ(Send(firstBack), "%%BeginFeature: *PageSize P119\ncode-P119\n%%EndFeature\n");
    EXPECT_EQ(Send(secondBack), "%%BeginFeature: *PageRegion R6\ncode-R6\n%%EndFeature\n");
    EXPECT_EQ(rangeBack.GetValue(), 42);
    EXPECT_STREQ(rangeBack.Keyword(), "*QvScale");

    // PopupItemId is checked directly: 5 control ids times 5 item indexes give 25 ids, and each
    // must be new to the set.
    std::set<SInt32> ids;
    // 65535 is included both as a control id and as an index, so the mapping accepts values up to
    // 65535.
    for (SInt32 control : {3001, 4001, 5001, 5002, 65535})
        for (SInt32 k : {0, 1, 99, 100, 65535}) {
            SInt32 id;
            ASSERT_TRUE(PopupItemId(control, k, id));
            EXPECT_TRUE(ids.insert(id).second) << control << "/" << k;
        }
    SInt32 id;
    // A control id or an item index of 70000 makes PopupItemId return false.
    EXPECT_FALSE(PopupItemId(70000, 0, id));
    EXPECT_FALSE(PopupItemId(5001, 70000, id));
}

TEST(SavedControl, SecretsAreNotSaved)
{
    // Any one of these four flags makes a note whose text must stay out of the store.
    const JobNoteFlag secret[] = {kJobNotePassword, kJobNoteResume, kJobNoteMember, kJobNoteEncrypt};
    for (JobNoteFlag flag : secret) {
        // Each flag is combined with kJobNoteRequired, to check that the flags are still saved
        // while the text is not.
        auto note = MakeJobNote("*QvPass", nullptr, "", flag | kJobNoteRequired);
        note->SetNotes("hunter2");
        Settings store;
        ASSERT_EQ(note->Save(store, 5001), noErr);
        EXPECT_FALSE(Has(store, kJobNoteText, 5001)) << std::hex << flag;
        PPDXJobNote back(store, 5001, nullptr);
        // The rebuilt note has null notes, not an empty text.
        EXPECT_EQ(back.GetNotes(), nullptr);
        EXPECT_EQ(back.Flags(), flag | kJobNoteRequired);
        // Restore from that store succeeds and clears the text the note held before, instead of
        // keeping it.
        EXPECT_EQ(note->Restore(store, 5001), noErr);
        EXPECT_EQ(note->GetNotes(), nullptr);
    }
    // With no flag from the list above, the note's text is saved as usual.
    auto plain = MakeJobNote("*Notes1", nullptr, "", kJobNoteRequired | kJobNoteAlpha);
    plain->SetNotes("visible");
    Settings store;
    ASSERT_EQ(plain->Save(store, 5001), noErr);
    EXPECT_EQ(TextItem(store, kJobNoteText, 5001), "visible");
}

// Saved tickets are outside input: a range value or default they hold outside the saved limits
// starts at the nearer limit, as a PPD's default does, so the field, the summary and the job
// can't part ways over it.
TEST(SavedControl, ARangeValueOutsideItsLimitsComesBackAtTheNearerLimit)
{
    const struct
    {
        // Each case gives the raw value and default written into the store, and what Restore and a
        // rebuilt control must then hold.
        SInt32 value, defaultValue;  // as the crafted store holds them
        SInt32 restored;             // the value a parsed model takes back, and a rebuilt one holds
        SInt32 rebuiltDefault;
    } cases[] = {{9999, 9999, 720, 720}, {-5, -5, 0, 0}, {360, 9999, 360, 720}, {720, 0, 720, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.defaultValue));
        auto range = MakeRange("*QvCreep", "<*QvCreep>\n", 0, 720, 1, 0);
        Settings store;
        ASSERT_EQ(range->Save(store, 5001), noErr);
        // Written after Save under the same tags, these are the numbers the reads below must see;
        // the rest of the store stays as Save wrote it.
        ASSERT_EQ(AddBytes(store, kRangeValue, 5001, &c.value, sizeof c.value), noErr);
        ASSERT_EQ(AddBytes(store, kRangeDefault, 5001, &c.defaultValue, sizeof c.defaultValue), noErr);
        auto travelled = ThroughFlattened(store);

        // Restore is checked on the value only; the default is checked on the rebuilt control.
        EXPECT_EQ(range->Restore(*travelled, 5001), noErr);
        EXPECT_EQ(range->GetValue(), c.restored);
        const std::string sent = std::to_string(c.restored);
        // The keyword in angle brackets in the code is replaced by the value, so the clamped
        // number shows in both the feature line and the code.
        EXPECT_EQ(Send(*range), "%%BeginFeature: *QvCreep " + sent + "\n" + sent + "\n%%EndFeature\n");

        PPDXRangeControl rebuilt(*travelled, 5001);
        EXPECT_EQ(rebuilt.GetValue(), c.restored);
        // The rebuilt control clamps the default by the same rule as the value.
        EXPECT_EQ(rebuilt.DefaultValue(), c.rebuiltDefault);
    }
}

TEST(SavedControl, RestoreReadsTheSavedValues)
{
    auto boolean = MakeBoolean("*QvB", false, nullptr, nullptr);
    auto range = MakeRange("*QvR", "<*QvR>\n", 0, 100, 1, 10);
    auto popup = MakePopup("*QvP", {{"A", nullptr, nullptr}, {"B", nullptr, nullptr}}, "A");
    auto note = MakeJobNote("*QvN", nullptr, "old", 0);
    PointerList words;
    PPDXSpecialOption option("*QvS", nullptr, words, "old", nullptr, 0, false);
    // Held as base-class pointers, so Save, ResetToDefaultValue and Restore are all called through
    // PPDXControl.
    PPDXControl* controls[] = {boolean.get(), range.get(), popup.get(), note.get(), &option};

    boolean->SetValue(true);
    range->SetValue(77);
    popup->SetValue(2);
    note->SetNotes("new");
    Settings store;
    SInt32 id = 5001;
    // Ids are given from 5001 in array order; the restore loop must walk the array in the same
    // order.
    for (PPDXControl* control : controls)
        ASSERT_EQ(control->Save(store, id++), noErr);
    auto travelled = ThroughFlattened(store);

    // Before the reset, 77 is put into the range's code template in place of the keyword.
    EXPECT_EQ(Send(*range), "%%BeginFeature: *QvR 77\n77\n%%EndFeature\n");
    for (PPDXControl* control : controls)
        control->ResetToDefaultValue();
    EXPECT_EQ(Send(*range), "%%BeginFeature: *QvR 10\n10\n%%EndFeature\n");
    // The id starts again at 5001 so each control restores from the id it was saved under.
    id = 5001;
    for (PPDXControl* control : controls)
        EXPECT_EQ(control->Restore(*travelled, id++), noErr);
    EXPECT_TRUE(boolean->IsTrue());
    EXPECT_EQ(Send(*range), "%%BeginFeature: *QvR 77\n77\n%%EndFeature\n")
        << "the injected code is made anew";
    EXPECT_EQ(popup->GetValue(), 2);
    EXPECT_STREQ(note->GetNotes(), "new");
    // The special option was never changed, and Restore gives back its saved value.
    EXPECT_STREQ(*option.GetValue(), "old");

    // Against an empty store the boolean, range and popup report collectionItemNotFoundErr, while
    // the job note and special option answer noErr and clear their text.
    Settings empty;
    EXPECT_EQ(boolean->Restore(empty, 5001), collectionItemNotFoundErr);
    EXPECT_EQ(range->Restore(empty, 5002), collectionItemNotFoundErr);
    EXPECT_EQ(popup->Restore(empty, 5003), collectionItemNotFoundErr);
    EXPECT_EQ(popup->GetValue(), 2) << "a failed popup restore selects nothing new";
    EXPECT_EQ(note->Restore(empty, 5004), noErr);
    EXPECT_EQ(note->GetNotes(), nullptr);
    EXPECT_EQ(option.Restore(empty, 5005), noErr);
    // The special option ends with an empty text, not with null.
    EXPECT_STREQ(*option.GetValue(), "");
}

TEST(SavedControl, MalformedItemsAreBoundedAndIgnored)
{
    // Malformed items are planted by hand: an item count of INT32_MAX with one item present, a
    // 2-byte selected flag, a 4-byte order and a 1-byte visible item.
    Settings store;
    const SInt32 huge = 0x7FFFFFFF;
    ASSERT_EQ(AddMarker(store, kPopupMarker, 5001), noErr);
    ASSERT_EQ(store.Add(kPopupItemCount, 5001, &huge, 4), noErr);
    SInt32 itemId;
    // The item id for index 0 of control 5001 comes from the same mapping Save uses, so the reader
    // finds this item.
    ASSERT_TRUE(PopupItemId(5001, 0, itemId));
    ASSERT_EQ(store.Add(kPopupItemKeyword, itemId, "Only", 4), noErr);
    // The name is stored only as C text, 10 bytes for "Plain name", with no CFString item next to
    // it.
    ASSERT_EQ(store.Add(kPopupItemCName, itemId, "Plain name", 10), noErr);
    const SInt16 shortFlag = 1;
    ASSERT_EQ(store.Add(kPopupItemSelected, itemId, &shortFlag, 2), noErr);
    ASSERT_EQ(store.Add(kOrder, 5001, &huge, 4), noErr);
    ASSERT_EQ(store.Add(kVisible, 5001, "x", 1), noErr);
    PPDXPopupControl popup(store, 5001);
    EXPECT_LE(popup.ItemCount(), store.Count()) << "the count is capped by the items present";
    EXPECT_STREQ(popup.GetKeywordLocalName("Only"), "Plain name")
        << "the C-text name is read when no CFString is";
    EXPECT_EQ(popup.GetValue(), 0) << "a 2-byte selected flag is ignored";
    EXPECT_EQ(popup.Order(), 0) << "a 4-byte order is ignored";
    // The 1-byte visible item is ignored too, leaving the popup not visible.
    EXPECT_FALSE(popup.IsVisible());
}

TEST(SavedControl, StoreFromTheOtherByteOrder)
{
    // Reverses the four bytes of a value, so each number lands in the store as the other byte
    // order would write it.
    auto swap32 = [](SInt32 v) { return SInt32(__builtin_bswap32(UInt32(v))); };
    Settings store;
    // The saved-model marker (1000, 1001) holds 1024; written on the other byte order it reads
    // as another number here, which tells the store to swap.
    const SInt32 marker = swap32(1024);
    ASSERT_EQ(store.Add(1000, 1001, &marker, 4), noErr);
    ASSERT_EQ(store.Add(kKeyword, 5001, "*QvR", 4), noErr);
    ASSERT_EQ(AddMarker(store, kRangeMarker, 5001), noErr);
    const std::pair<UInt32, SInt32> numbers[] = {{kRangeValue, 120},   {kRangeMinimum, -10},
                                                 {kRangeMaximum, 400}, {kRangeIncrement, 5},
                                                 {kRangeDefault, 100}, {kVisible, 1}};
    // Every 32-bit number of the range is written swapped; the reader must swap each back once it
    // has seen the marker.
    for (const auto& [tag, value] : numbers) {
        const SInt32 swapped = swap32(value);
        ASSERT_EQ(store.Add(tag, 5001, &swapped, 4), noErr);
    }
    // The order is a 16-bit item, so it is swapped with the 16-bit builtin rather than swap32.
    const SInt16 order = SInt16(__builtin_bswap16(3));
    ASSERT_EQ(store.Add(kOrder, 5001, &order, 2), noErr);
    PPDXRangeControl range(store, 5001);
    EXPECT_EQ(range.GetValue(), 120);
    EXPECT_EQ(range.MinVal(), -10);
    EXPECT_EQ(range.MaxVal(), 400);
    EXPECT_EQ(range.Increment(), 5);
    EXPECT_EQ(range.DefaultValue(), 100);
    EXPECT_EQ(range.Order(), 3);
    // The swapped 1 in the visible item reads as true once swapped back.
    EXPECT_TRUE(range.IsVisible());
}

} // namespace
