// Values of the controls: range clamping and steps, popup current item against selected flags,
// rebuilding a popup, value strings, flags and the element's display test.
#include "PPDTestControls.h"
#include "PPDTestSupport.h"

#include <CoreServices/CoreServices.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace ppdtest;

namespace {

TEST(Range, ClampsThenStepsWithinTheLimits)
{
    constexpr SInt32 kMax = INT32_MAX, kMin = INT32_MIN;
    // Traces: 47 in 0..100 by 5 goes toward zero to 45; -7 by 3 goes to -6; a zero increment
    // leaves 7 unstepped; a negative increment of -4 acts as 4, giving 4 from 7; in 5..50 by 10, 7
    // would go to 0 below the minimum, so the next multiple inside, 10, is taken.
    struct Case
    {
        SInt32 minimum, maximum, increment, set, expected;
    } cases[] = {
        // Toward zero, after the clamp; a value on a step stays.
        {0, 100, 5, 47, 45},   {0, 100, 5, -3, 0},  {0, 100, 5, 130, 100}, {-20, 20, 3, -7, -6},
        {0, 100, 0, 7, 7},     {0, 100, 1, 7, 7},   {-100, 100, -1, -7, -7},
        {-100, 100, -4, 7, 4}, {0, 100, 5, 45, 45}, {10, 7200, 9, 18, 18},
        // The multiple toward zero lies below a minimum that is no multiple: the next one inside.
        {5, 50, 10, 7, 10},    {10, 7200, 9, 11, 18}, {10, 7200, 9, 10, 18}, {10, 7200, 9, -40, 18},
        {-7200, -10, 9, -11, -18}, {-7200, -10, 9, 0, -18},
        // A maximum that is no multiple: the clamp, then toward zero.
        {0, 7205, 10, 9999, 7200}, {-7205, 0, 10, -9999, -7200},
        // No multiple inside: the limit nearer the value (nearer zero when both are as near).
        {10, 15, 20, 12, 10},  {10, 15, 20, 13, 15}, {10, 20, 30, 15, 10}, {-15, -10, 20, -12, -10},
        {-15, -10, 20, -14, -15}, {-20, -10, 30, -15, -10},
        // At the edges of 32 bits the neighbouring multiple is reckoned without overflow.
        {kMax - 5, kMax, 10, kMax, kMax}, {kMin, kMin + 5, 10, kMin, kMin},
        {kMax - 9, kMax, 10, kMax, kMax - 7}, {-100, 100, kMin, 7, 0},
    };
    // More traces: 10..15 by 20 holds no multiple, so 12 goes to the nearer limit 10 and 13 to 15;
    // in 10..20 by 30, 15 is equally near both and goes to 10, nearer zero; kMax by 10 goes toward
    // zero to 2147483640, which is kMax-7 and inside kMax-9..kMax; in kMax-5..kMax the next
    // multiple above would overflow, so the limit kMax is kept; an increment of INT32_MIN sends 7
    // to 0.
    for (const auto& c : cases) {
        auto range = MakeRange("*QvR", nullptr, c.minimum, c.maximum, c.increment, 0);
        range->SetValue(c.set);
        EXPECT_EQ(range->GetValue(), c.expected)
            << c.minimum << ".." << c.maximum << " step " << c.increment << " set " << c.set;
        // SteppedRangeValue is the free function other code uses for the same stepping, so it must
        // agree with SetValue on every case.
        EXPECT_EQ(SteppedRangeValue(c.set, c.minimum, c.maximum, c.increment), c.expected)
            << "the panels step as the control does";
        // Whatever the step, the result always lies within the limits.
        EXPECT_TRUE(range->GetValue() >= c.minimum && range->GetValue() <= c.maximum);
    }
}

// A float value snaps to the nearest step only when it is very close: 2.004 snaps to 2.0 with step
// 0.5, 2.26 (0.24 from the nearest step) stays, and 12 is clamped to the maximum 10.
TEST(FloatRange, SnapsOnlyNearAStep)
{
    PointerList words;
    PPDXFloatRangeControl range("*QvF", nullptr, words, nullptr, 0, 0, 10, 0, 1, true);
    // The float range reports the same control type as the integer range.
    EXPECT_EQ(range.Type(), kRangeControl);
    struct Case
    {
        float increment, set, expected, minimum = 0;
    } cases[] = {{0.5f, 2.26f, 2.26f},
                 {0.5f, 2.004f, 2.0f},
                 {0.0f, 7.3f, 7.3f},
                 {0.5f, 12.0f, 10.0f},
                 // The multiple below lies below the minimum: the value stays.
                 {0.5f, 2.004f, 2.004f, 2.002f}};
    for (const auto& c : cases) {
        PPDXFloatRangeControl r("*QvF", nullptr, words, nullptr, 0, 0, 10, 0, 1, true);
        // The increment comes as an integer from a PPD line; a half step (or a minimum off the
        // integers) is only reachable through a saved model, so set it through one.
        Settings store;
        ASSERT_EQ(r.Save(store, 5001), noErr);
        // After Save, the float increment and minimum are written under their tags, and the
        // control rebuilt below must read them as floats.
        ASSERT_EQ(store.Add('RCIn', 5001, &c.increment, sizeof c.increment), noErr);
        ASSERT_EQ(store.Add('RCMn', 5001, &c.minimum, sizeof c.minimum), noErr);
        PPDXFloatRangeControl restored(store, 5001);
        restored.SetValue(c.set);
        EXPECT_NEAR(restored.GetValue(), c.expected, 1e-5) << c.increment << " " << c.set;
    }
    // "1e30" lies far beyond 32 bits; the value prints as INT32_MAX, and with no code the feature
    // line is followed by an empty line.
    range.SetCurrentControlWithCFString(CFText("1e30"));
    // Only the first 33 characters are compared: 16 for the feature prefix, 5 for the keyword and
    // space, 10 digits and two newlines.
    EXPECT_EQ(Send(range).substr(0, 33), "%%BeginFeature: *QvF 2147483647\n\n")
        << "a huge value prints clamped";
}

// The fixture gives a three-item popup A, B, C with B as default and PickOne or PickMany as asked;
// Option reads the keyword of the current item.
class PopupTest : public ::testing::Test
{
protected:
    std::unique_ptr<PPDXPopupControl> Abc(bool pickMany, const char* defaultKeyword = "B")
    {
        return MakePopup("*QvP", {{"A", "a\n", "Alpha"}, {"B", "b\n", "Beta"}, {"C", "c\n", "Gamma"}},
                         defaultKeyword, pickMany);
    }
    static std::string Option(PPDXPopupControl& popup) { return Text(popup.GetCurrentControlValueString()); }
};

// A popup keeps a current item apart from the per-item selected flags: GetValue reports the
// selection, while the sent text and Option follow the current item.
TEST_F(PopupTest, CurrentItemDecidesThePostScriptNotTheSelectedFlags)
{
    auto popup = Abc(false);
    EXPECT_EQ(popup->GetValue(), 2);
    EXPECT_EQ(popup->DefaultValue(), 2);
    EXPECT_EQ(Send(*popup), "%%BeginFeature: *QvP B\nb\n%%EndFeature\n");
    // Value 0 clears every selected flag yet leaves B current.
    popup->SetValue(0);
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_FALSE(popup->IsKeywordSelected("B"));
    EXPECT_EQ(Send(*popup), "%%BeginFeature: *QvP B\nb\n%%EndFeature\n") << "B stays the current item";
    popup->SetValue(3);
    EXPECT_EQ(Option(*popup), "C");
    // Resetting makes the default B current again.
    popup->ResetToDefaultValue();
    EXPECT_EQ(Option(*popup), "B");
}

TEST_F(PopupTest, SelectingKeywords)
{
    auto one = Abc(false);
    // An unknown keyword returns false under both PickOne and PickMany, but only PickOne clears
    // its selection.
    EXPECT_FALSE(one->SetKeywordSelect("Z", true));
    EXPECT_EQ(one->GetValue(), 0) << "PickOne: a keyword no item has deselects every item";
    EXPECT_EQ(Option(*one), "B");
    // A known keyword returns true even when deselecting.
    EXPECT_TRUE(one->SetKeywordSelect("A", false));
    EXPECT_FALSE(one->IsKeywordSelected("A"));
    EXPECT_EQ(Option(*one), "A") << "deselecting still makes the item current";
    // A null keyword returns false.
    EXPECT_FALSE(one->SetKeywordSelect(nullptr, true));

    auto many = Abc(true);
    EXPECT_FALSE(many->SetKeywordSelect("Z", true));
    EXPECT_EQ(many->GetValue(), 2) << "PickMany: nothing changes";
    // The selection is cleared first so only A and C are selected below.
    many->SetValue(0);
    EXPECT_TRUE(many->SetKeywordSelect("A", true));
    EXPECT_TRUE(many->SetKeywordSelect("C", true));
    EXPECT_TRUE(many->IsKeywordSelected("A"));
    EXPECT_TRUE(many->IsKeywordSelected("C"));
    // With A (1) and C (3) both selected, GetValue answers 1, the lowest selected position.
    EXPECT_EQ(many->GetValue(), 1);
    // C is current because it was the last one selected.
    EXPECT_EQ(Send(*many), "%%BeginFeature: *QvP C\nc\n%%EndFeature\n") << "only the current item is sent";
    many->SetValue(2);
    EXPECT_FALSE(many->IsKeywordSelected("A")) << "SetValue deselects the others also in PickMany";
}

TEST_F(PopupTest, ValueStringsAndLookups)
{
    auto popup = Abc(false);
    // Setting from text matches the keyword, so "C" selects item 3.
    popup->SetCurrentControlWithCFString(CFText("C"));
    EXPECT_EQ(popup->GetValue(), 3);
    popup->SetCurrentControlWithCFString(CFText("nothing"));
    EXPECT_EQ(popup->GetValue(), 3) << "an unknown keyword leaves the selection";
    EXPECT_STREQ(popup->GetKeywordLocalName("A"), "Alpha");
    EXPECT_EQ(Text(CFStringCreateCopy(kCFAllocatorDefault, popup->GetKeywordCFLocalName("C"))), "Gamma");
    EXPECT_EQ(popup->GetKeywordLocalName("Z"), nullptr);
    EXPECT_EQ(popup->GetKeywordLocalName(nullptr), nullptr);
    EXPECT_STREQ(popup->GetDefaultKeyword(), "B");
    EXPECT_EQ(popup->ItemCount(), 3);
    int n = 0;
    for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem())
        ++n;
    EXPECT_EQ(n, 3);

    // A popup with no items and a default "X" that no item has answers 0 for value and default;
    // SetValue(1) then finds no item, PostScript writes 0 bytes and the value string comes out as
    // <null>.
    auto empty = MakePopup("*QvE", {}, "X");
    EXPECT_EQ(empty->GetValue(), 0);
    EXPECT_EQ(empty->DefaultValue(), 0);
    empty->SetValue(1);
    EXPECT_EQ(empty->PostScript(nullptr), 0);
    EXPECT_EQ(Text(empty->GetCurrentControlValueString()), "<null>");
}

TEST_F(PopupTest, DuplicateKeywordsAndNegativeCodeLength)
{
    // Two items share the keyword K: the code lookup stops at the first one, while the local-name
    // lookup ends on the last.
    auto popup = MakePopup("*QvD", {{"K", "first\n", "One"}, {"K", "second\n", "Two"}}, nullptr);
    popup->SetValue(2);
    EXPECT_EQ(Send(*popup), "%%BeginFeature: *QvD K\nfirst\n%%EndFeature\n")
        << "the block of the first such item";
    EXPECT_STREQ(popup->GetKeywordLocalName("K"), "Two") << "the name of the last such item";

    auto odd = MakePopup("*QvN", {{"X", nullptr, nullptr}}, "X");
    // A negative code length is set directly on the item; sending writes no code and sets the
    // length back to 0.
    odd->FirstItem()->mCodeLength = -5;
    EXPECT_EQ(Send(*odd), "%%BeginFeature: *QvN X\n\n%%EndFeature\n");
    EXPECT_EQ(odd->FirstItem()->mCodeLength, 0);
}

TEST_F(PopupTest, RebuildTakesEverythingOrNothing)
{
    // No default, so no item is current and the value is 0.
    auto none = MakePopup("*QvR", {{"A", "a\n", nullptr}}, nullptr);
    ASSERT_EQ(none->GetValue(), 0);
    PointerList items;
    items.PushBack(MakeItem({"X", "x\n", nullptr}));
    CString* newDefault = new CString("X");
    // Rebuild fails for want of a current item and leaves both the new list and the default with
    // the caller, who must free them.
    EXPECT_FALSE(none->Rebuild("Name", items, newDefault)) << "no current item";
    EXPECT_STREQ(none->GetDefaultKeyword(), nullptr) << "nothing was taken over";
    EXPECT_EQ(none->ItemCount(), 1);
    delete static_cast<_PopupItem*>(items.Front()); // still the caller's
    delete newDefault;

    auto popup = Abc(false);
    // C is current before the rebuild and the new list lacks it.
    popup->SetValue(3); // C current
    PointerList fresh;
    fresh.PushBack(MakeItem({"X", "x\n", "Ex"}));
    fresh.PushBack(MakeItem({"Y", "y\n", "Why"}));
    // On success the new default CString passes to the popup, which is why it is not deleted here.
    EXPECT_TRUE(popup->Rebuild("Server name", fresh, new CString("Y")));
    EXPECT_EQ(popup->ItemCount(), 2);
    EXPECT_STREQ(popup->UserName(), "Server name");
    EXPECT_EQ(popup->GetValue(), 0) << "C is gone and PickOne deselects the rest";
    EXPECT_EQ(Option(*popup), "Y") << "the default item stays current";

    auto kept = Abc(false);
    // A is selected and current; the new list has A again with new code.
    kept->SetValue(1);
    PointerList again;
    again.PushBack(MakeItem({"A", "new-a\n", nullptr}));
    again.PushBack(MakeItem({"B", "new-b\n", nullptr}));
    EXPECT_TRUE(kept->Rebuild("Popup", again, new CString("B")));
    EXPECT_EQ(kept->GetValue(), 1) << "the keyword that was current is selected again";
    // The sent text uses the new code for A, so the old item was replaced, not kept.
    EXPECT_EQ(Send(*kept), "%%BeginFeature: *QvP A\nnew-a\n%%EndFeature\n");
}

TEST(Boolean, ValueStrings)
{
    auto boolean = MakeBoolean("*QvB", false, nullptr, nullptr);
    struct Case
    {
        const char* text;
        bool expected;
    } cases[] = {{"True", true}, {"TRUE", true},   {"true", true}, {"Trueish", true},
                 {"Tru", false}, {"False", false}, {"yes", false}, {"", false}};
    for (const auto& c : cases) {
        // Set to the opposite first, so each case must change the value.
        boolean->SetValue(!c.expected);
        boolean->SetCurrentControlWithCFString(CFText(c.text));
        EXPECT_EQ(boolean->IsTrue(), c.expected) << c.text;
        // Whatever the spelling given, the value string is always "True" or "False".
        EXPECT_EQ(Text(boolean->GetCurrentControlValueString()), c.expected ? "True" : "False");
    }
    boolean->SetValue(true);
    boolean->ResetToDefaultValue();
    EXPECT_FALSE(boolean->IsTrue());
    EXPECT_STREQ(boolean->TrueDisplayText(), "On");
    EXPECT_STREQ(boolean->FalseDisplayText(), "Off");
}

TEST(JobNote, ValueStringUsesTheEncodingItIsSetIn)
{
    auto note = MakeJobNote("*Notes1", nullptr, nullptr, 0);
    // A note with no text answers the empty string rather than null.
    EXPECT_EQ(Text(note->GetCurrentControlValueString()), "") << "no text answers the empty text";
    // "Café über" has a form in MacRoman, the default application text encoding.
    note->SetCurrentControlWithCFString(CFText("Caf\xc3\xa9 \xc3\xbc"
                                               "ber",
                                               kCFStringEncodingUTF8));
    // The notes hold one MacRoman byte for each accented letter; the value string converts them
    // back to UTF-8.
    EXPECT_EQ(std::string(note->GetNotes()), "Caf\x8e \x9f"
                                             "ber");
    EXPECT_EQ(Text(note->GetCurrentControlValueString()), "Caf\xc3\xa9 \xc3\xbc"
                                                          "ber");

    note->SetNotes("bytes \xff\xfe");
    // Arbitrary high bytes in the notes still give a value string rather than none.
    EXPECT_NE(Text(note->GetCurrentControlValueString()), "<null>");
    note->SetCurrentControlWithCFString(CFText("\xe6\x97\xa5\xe6\x9c\xac", kCFStringEncodingUTF8));
    EXPECT_STREQ(note->GetNotes(), "") << "a text with no form in the encoding gives the empty text";
}

TEST(JobNote, FlagsAndDisplay)
{
    auto note = MakeJobNote("*Notes1", nullptr, "x", kJobNoteRequired | kJobNotePassword);
    // IsAnyText is true for Required plus Password, false for Hyphen plus Numeric.
    EXPECT_TRUE(note->IsAnyText());
    EXPECT_TRUE(note->IsRequired());
    EXPECT_TRUE(note->IsPassword());
    EXPECT_FALSE(note->Resume());
    // The temporary note made inline is destroyed at the end of this statement.
    EXPECT_FALSE(MakeJobNote("*N", nullptr, "x", kJobNoteHyphen | kJobNoteNumeric)->IsAnyText());
    EXPECT_STREQ(JobNoteFlagNames[9], "OnOfSwitch");
    EXPECT_STREQ(JobNoteFlagNames[22], "MinLength");

    // A visible orphan note is admitted with every option; a hidden one only with 2 and 3.
    for (_DISPLAY_OPTIONS_ options : {0, 1, 2, 3})
        EXPECT_TRUE(note->OkayToDisplay(options));
    PointerList words;
    PPDXJobNote hidden("*H", nullptr, words, nullptr, 0, nullptr, nullptr, false, 10, 0, 0);
    EXPECT_FALSE(hidden.OkayToDisplay(0));
    EXPECT_FALSE(hidden.OkayToDisplay(1));
    EXPECT_TRUE(hidden.OkayToDisplay(2));
    EXPECT_TRUE(hidden.OkayToDisplay(3));
}

TEST(Element, DisplayTestAndEquality)
{
    auto visibleChild = MakeRange("*V", nullptr, 0, 1, 1, 0);
    PointerList words;
    PPDXRangeControl hiddenOrphan("*H", nullptr, words, nullptr, 0, 0, 1, 1, 0, false);
    PPDXRangeControl hiddenChild("*HC", nullptr, words, nullptr, 0, 0, 1, 1, 0, false);
    // With a parent set, the hidden control is no longer an orphan, and option 2 admits it.
    hiddenChild.SetParent(visibleChild.get());
    struct Case
    {
        PPDXElement* element;
        // Option 0 admits none of these, 3 and 4 admit all, 1 only the visible one, 2 only the
        // hidden child; the job note above differs, admitting its visible orphan with 0 and 2.
        bool admitted[5]; // options 0, 1, 2, 3, 4
    } cases[] = {
        {visibleChild.get(), {false, true, false, true, true}}, // visible orphan
        {&hiddenOrphan, {false, false, false, true, true}},
        {&hiddenChild, {false, false, true, true, true}},
    };
    for (const auto& c : cases)
        for (int options = 0; options < 5; ++options)
            EXPECT_EQ(c.element->OkayToDisplay(options), c.admitted[options])
                << c.element->Keyword() << " " << options;

    PPDXRangeControl noKeyword(nullptr, nullptr, words, nullptr, 0, 0, 1, 1, 0, true);
    PPDXRangeControl noKeyword2("", nullptr, words, nullptr, 0, 0, 1, 1, 0, true);
    // An empty keyword is stored as null, like a missing one.
    EXPECT_EQ(noKeyword2.Keyword(), nullptr) << "an empty keyword counts as none";
    // Two controls with no keyword are not equal to each other, nor to a null keyword.
    EXPECT_FALSE(noKeyword == noKeyword2);
    EXPECT_FALSE(noKeyword == nullptr);
    // Comparing with a C string matches the keyword case-sensitively.
    EXPECT_TRUE(hiddenOrphan == "*H");
    EXPECT_FALSE(hiddenOrphan == "*h");
    // MakeRange gives the user name "Range"; a control built directly with a null name keeps null.
    EXPECT_STREQ(visibleChild->UserName(), "Range");
    EXPECT_EQ(hiddenOrphan.UserName(), nullptr);
}

TEST(Control, FlagWordsAndKeywords)
{
    auto popup = MakePopup("*QvP", {}, nullptr, false, {"MixedMedia", "MacVT", "Command"});
    EXPECT_EQ(popup->ControlFlagCount(), 3);
    EXPECT_STREQ(popup->FirstControlFlag(), "MixedMedia");
    // IsMacVantel finds "MacVT" through the shared flag cursor, so the next word is "Command".
    EXPECT_TRUE(popup->IsMacVantel());
    EXPECT_STREQ(popup->NextControlFlag(), "Command") << "the find moved the shared cursor";
    EXPECT_FALSE(popup->FindControlFlag("macvt")) << "case-sensitive";
    // The failed find leaves the cursor past the last word, so nothing follows.
    EXPECT_EQ(popup->NextControlFlag(), nullptr);
    EXPECT_TRUE(popup->IsCommand());
    EXPECT_FALSE(popup->IsSpooler());
    EXPECT_FALSE(popup->IsMacKJN());

    // The check is case-sensitive: "*qvtinctor" passes where "*QvTinctor" does not; null is
    // rejected.
    EXPECT_FALSE(PPDXControl::ValidKeyword("*Qv_PROP_WATERMARK"));
    EXPECT_FALSE(PPDXControl::ValidKeyword("*QvTinctor"));
    EXPECT_FALSE(PPDXControl::ValidKeyword(nullptr));
    EXPECT_TRUE(PPDXControl::ValidKeyword("*PageSize"));
    EXPECT_TRUE(PPDXControl::ValidKeyword("*qvtinctor"));
}

TEST(Control, TakesOverTheWordsAndItemsLeavingTheListsEmpty)
{
    // The constructors take over the nodes of the lists they are given, leaving the caller's lists
    // empty; the control deletes them later.
    PointerList words = Flags({"MixedMedia", "Setup"});
    PointerList items;
    for (const char* keyword : {"A", "B"}) {
        auto* item = new _PopupItem;
        item->mKeyword = new CString(keyword);
        items.PushBack(item);
    }
    // The new default CString also passes to the popup.
    PPDXPopupControl popup("*QvP", nullptr, words, true, false, items, new CString("B"));
    EXPECT_TRUE(words.Empty());
    EXPECT_TRUE(items.Empty());
    EXPECT_EQ(popup.ControlFlagCount(), 2);
    EXPECT_STREQ(popup.FirstControlFlag(), "MixedMedia");
    EXPECT_EQ(popup.ItemCount(), 2);
    // The default B is the current item, and its position maps back to keyword B.
    EXPECT_STREQ(popup.ItemKeyword(popup.GetValue()), "B");

    PointerList more = Flags({"Command"});
    PPDXRangeControl range("*QvR", nullptr, more, nullptr, 0, 0, 10, 1, 5, true);
    EXPECT_TRUE(more.Empty());
    EXPECT_TRUE(range.IsCommand());
    // The controls delete what they took over; ASan reports a double or missing free.
}

// The special option's value string is its saved value, but setting it from text trips an
// assertion, checked by a death test.
TEST(SpecialOption, CannotBeSetFromText)
{
    PointerList words;
    PPDXSpecialOption option("*UseSpecialAlgorithm", nullptr, words, "AES", nullptr, 0, false);
    EXPECT_EQ(Text(option.GetCurrentControlValueString()), "AES");
    // The death test expects the process to die with output containing "failed assertion".
    EXPECT_DEATH(option.SetCurrentControlWithCFString(CFText("x")), "failed assertion");
}

} // namespace
