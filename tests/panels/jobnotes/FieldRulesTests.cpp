// The job-notes table's field rules: which keys a note takes by its flags, how full a field may
// get, the checks when the user leaves a field, the warnings for refused keys, and the bounded
// formatting of the messages.
#include "JobNotesTestSupport.h"
#include "PanelInputs.h"

#include "FieldMessage.h"
#include "JobNoteFieldRules.h"
#include "QalJobNote.h"
#include "QalRange.h"

#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/QalPPD.h"

#include <gtest/gtest.h>

#include <memory>

using namespace jobnotes_test;

namespace {

// Only the flags, maximum and minimum vary; the other constructor arguments stay empty. Members
// initialize in declaration order, so none exists before note is built from it.
struct Note
{
    Note(JobNoteFlag flags, SInt32 maximum, SInt32 minimum = 0)
        : note("*Field", nullptr, none, nullptr, 0, nullptr, nullptr, true, maximum, flags, minimum)
    {
    }
    PointerList none;
    PPDXJobNote note;
};

// Keys of the message parts in order, so a test checks which messages came and in what order.
std::vector<std::string> Keys(const FieldMessage& message)
{
    std::vector<std::string> keys;
    for (const auto& part : message.parts) keys.push_back(part.key);
    return keys;
}

// Formats for three keys only; any other key gets an empty string. The last test shows the
// renderer then formats the key text itself.
std::string Lookup(const std::string& key)
{
    if (key == "LimitChars") return "%s holds at most %d characters.";
    if (key == "MaxChars") return "(%d at most)";
    if (key == "FixedLength") return "exactly %d characters";
    return "";
}

} // namespace

// Each case names keys the flags accept and keys they refuse. Flags 0 accept punctuation, while
// kJobNoteLCD refuses "/!:".
TEST(FieldKeysTest, EachFlagAdmitsItsKeys)
{
    const struct
    {
        JobNoteFlag flags;
        const char* accepted;
        const char* refused;
    } cases[] = {
        {0, "aZ09 ,-._/!~", ""},
        {kJobNoteRequired | kJobNotePassword, "aZ09 ,-.", ""},
        {kJobNoteNumeric, "0123456789", "a -.,"},
        {kJobNoteAlpha, "azAZ", "0 -.,\xE9"},
        {kJobNoteAlpha | kJobNoteNumeric, "aZ09", " -"},
        {kJobNoteDecimal, "0189,.", "a -"},
        {kJobNoteDecimal | kJobNoteMultiComma | kJobNoteMultiSpace, "09,.", " a"},
        {kJobNoteMultiComma, ",", "a0 "},
        {kJobNoteMultiSpace, " ", "a0,"},
        {kJobNoteSpace | kJobNoteNumeric, " 5", "a-"},
        {kJobNoteHyphen | kJobNoteNumeric, "-5", "a "},
        {kJobNoteNegative | kJobNoteNumeric, "-5", "a "},
        {kJobNoteLCD, "aZ09 ,-._", "/!:"},
        {kJobNoteLCD | kJobNoteNumeric, "a ._", "/"},
    };
    for (const auto& c : cases) {
        for (const char* key = c.accepted; *key; ++key)
            EXPECT_TRUE(IsValidKey(c.flags, UniChar(static_cast<unsigned char>(*key))))
                << std::hex << c.flags << " '" << *key << "'";
        for (const char* key = c.refused; *key; ++key)
            EXPECT_FALSE(IsValidKey(c.flags, UniChar(static_cast<unsigned char>(*key))))
                << std::hex << c.flags << " '" << *key << "'";
    }
}

// An eight-character note takes a key at 7 characters but not at 8, unless text is selected and
// the key replaces it. A refusal for fullness leaves invalid false; a key the flags refuse sets
// it, even with a selection.
TEST(FieldKeysTest, AFullNoteRefusesKeysUnlessTextIsSelected)
{
    Note eight(0, 8);
    bool invalid = false;
    EXPECT_TRUE(NoteFieldPassesKey(eight.note, NoteCipherKind::DES, 'x', 7, false, invalid));
    EXPECT_FALSE(NoteFieldPassesKey(eight.note, NoteCipherKind::DES, 'x', 8, false, invalid));
    EXPECT_FALSE(invalid);
    EXPECT_TRUE(NoteFieldPassesKey(eight.note, NoteCipherKind::DES, 'x', 8, true, invalid));
    Note numeric(kJobNoteNumeric, 8);
    EXPECT_FALSE(NoteFieldPassesKey(numeric.note, NoteCipherKind::DES, 'x', 0, true, invalid));
    EXPECT_TRUE(invalid);
    for (UniChar key : {kBackspaceKey, kReturnKey, kEscapeKey, UniChar(28), UniChar(29), UniChar(30), UniChar(31)})
        EXPECT_TRUE(IsEditingKey(key)) << key;
    EXPECT_FALSE(IsEditingKey(kTabKey));
}

// No maximum (0) or one over 255 gives the 255 buffer limit. An encrypted note is capped at 119
// with no algorithm line or "1", and at 110 with "2". A smaller maximum wins, and without
// kJobNoteEncrypt the algorithm caps nothing.
TEST(FieldKeysTest, FieldLimitsAreBoundedByTheBufferAndTheCipher)
{
    testsupport::TempDir dir;
    const struct
    {
        const char* algorithm; // "*UseSpecialAlgorithm" value, null for none
        JobNoteFlag flags;
        SInt32 maximum;
        long limit;
    } cases[] = {
        {nullptr, 0, 40, 40},       {nullptr, 0, 0, 255},   {nullptr, 0, 300, 255},
        {nullptr, kJobNoteEncrypt, 200, 119}, {"2", kJobNoteEncrypt, 200, 110}, {"1", kJobNoteEncrypt, 200, 119},
        {"2", kJobNoteEncrypt, 60, 60},      {"2", 0, 200, 200},
    };
    for (const auto& c : cases) {
        std::string lines = c.algorithm ? std::string("*%QalSpecialOption *UseSpecialAlgorithm: ") + c.algorithm + "\n"
                                        : std::string();
        std::unique_ptr<QalPPD> ppd = panel_test::ParsePPD(FixtureWith(dir, "JobNotes.ppd", lines), {kAcceptedName});
        ASSERT_NE(ppd, nullptr);
        Note note(c.flags, c.maximum);
        // The note of that model: its PPD chooses the cipher.
        QalJobNote ofModel(&note.note, true, ppd.get());
        EXPECT_EQ(NoteFieldLimit(note.note, ofModel.Cipher()), c.limit)
            << (c.algorithm ? c.algorithm : "-") << " " << c.maximum;
    }
}

// Each case runs twice on one message: with messages wanted, it fails exactly when a key is
// expected; with them off (Tab navigation), only the cases marked fail. The minimum case expects a
// literal format as its key.
TEST(FieldChecksTest, TheFirstFailingCheckGivesTheMessage)
{
    const struct
    {
        JobNoteFlag flags;
        SInt32 maximum, minimum;
        const char* text;
        std::vector<std::string> keys;   // with a message wanted
        bool failsWithoutMessage;        // Tab navigation
    } cases[] = {
        {kJobNoteLengthReq, 6, 0, "abcd", {"FixedLength"}, false},
        {kJobNoteLengthReq, 6, 0, "abcdef", {}, false},
        {kJobNoteLengthReq | kJobNoteRequired, 6, 0, "", {"NotBlank"}, true},
        {0, 4, 0, "abcdef", {"LimitChars"}, false},
        {0, 10, 4, "ab", {"This field must contain between %d and %d characters."}, false},
        {0, 10, 4, "abcd", {}, false},
        {kJobNoteRequired, 10, 0, "", {"NotBlank"}, true},
        {kJobNoteTwoCharField, 10, 0, "1-123", {"BadRange"}, true},
        {kJobNoteTwoCharField, 10, 0, "1-12", {}, false},
        {kJobNoteRequired | kJobNoteTwoCharField, 4, 0, "123456", {"LimitChars"}, true},
    };
    for (const auto& c : cases) {
        Note note(c.flags, c.maximum, c.minimum);
        FieldMessage message;
        const long characters = long(std::string(c.text).size());
        EXPECT_EQ(NoteFieldFails(note.note, NoteCipherKind::DES, "Title", c.text, characters, true, message), !c.keys.empty()) << c.text;
        EXPECT_EQ(Keys(message), c.keys) << c.text;
        EXPECT_EQ(NoteFieldFails(note.note, NoteCipherKind::DES, "Title", c.text, characters, false, message), c.failsWithoutMessage)
            << c.text;
        // The second call, with messages off, leaves message empty even though the first call
        // filled it.
        EXPECT_TRUE(message.Empty());
    }
}

// Expected arguments show the first range as 0 to 100 in steps of 5: "33" is off the step, "1O"
// holds a letter O, and "4294967300" exceeds 32 bits. In the second range a minus is taken only in
// front, and alone it fails.
TEST(FieldChecksTest, RangeFieldsTakeDigitsWithALeadingMinus)
{
    PointerList none;
    PPDXRangeControl positive("*QvA", nullptr, none, nullptr, 0, 0, 100, 5, 10, true);
    PPDXRangeControl negative("*QvB", nullptr, none, nullptr, 0, -10, 10, 1, 0, true);
    QalRange from0(&positive), fromMinus10(&negative);
    const struct
    {
        QalRange* range;
        const char* text;
        bool fails;
    } cases[] = {{&from0, "35", false},     {&from0, "33", true},       {&from0, "-5", true},
                 {&from0, "", true},        {&from0, "1O", true},       {&from0, "4294967300", true},
                 {&fromMinus10, "-5", false}, {&fromMinus10, "5-", true}, {&fromMinus10, "-", true},
                 {&fromMinus10, "--5", true}, {&fromMinus10, "10", false}, {&fromMinus10, "11", true}};
    for (const auto& c : cases) {
        FieldMessage message;
        EXPECT_EQ(RangeFieldFails(*c.range, "Limit", c.text, message), c.fails) << c.text;
        // Every failure gives the single key "Range:Bad Range data".
        EXPECT_EQ(Keys(message), c.fails ? std::vector<std::string>{"Range:Bad Range data"} : std::vector<std::string>{})
            << c.text;
    }
    FieldMessage message;
    RangeFieldFails(from0, "Limit", "x", message);
    ASSERT_EQ(message.parts.size(), 1u);
    EXPECT_EQ(message.parts[0].args, (std::vector<FieldArg>{std::string("Limit"), 0L, 100L, 5L}));

    // A minus is refused where the range has no negatives. 31 characters take a digit and 32 do
    // not unless text is selected; a letter is refused even then.
    EXPECT_FALSE(RangeFieldPassesKey(from0, '-', 0, false));
    EXPECT_TRUE(RangeFieldPassesKey(fromMinus10, '-', 0, false));
    EXPECT_TRUE(RangeFieldPassesKey(from0, '7', 31, false));
    EXPECT_FALSE(RangeFieldPassesKey(from0, '7', 32, false));
    EXPECT_TRUE(RangeFieldPassesKey(from0, '7', 32, true));
    EXPECT_FALSE(RangeFieldPassesKey(from0, 'a', 0, true));
    EXPECT_EQ(Keys(RangeKeyWarning("Limit", '7')), (std::vector<std::string>{"MaxChars"}));
    EXPECT_EQ(Keys(RangeKeyWarning("Limit", '-')), (std::vector<std::string>{"NumbersOnly"}));
}

// LCD, decimal and alphanumeric refusals give the generic KeyNotValid; numeric-only and alpha-only
// give their own key; a space-only refusal gives none. A full field adds a fullness key, and
// kJobNoteLengthReq turns fullness into MaxCharsLimit. Below the length, an alpha refusal adds
// FixedLength and a numeric one does not.
TEST(FieldWarningsTest, RefusedKeysAreExplainedByFlagAndFullness)
{
    const struct
    {
        JobNoteFlag flags;
        SInt32 maximum;
        UniChar key;
        bool keyInvalid;
        long characters;
        std::vector<std::string> keys;
    } cases[] = {
        {kJobNoteLCD, 10, '/', true, 0, {"KeyNotValid"}},
        {kJobNoteDecimal, 10, 'a', true, 0, {"KeyNotValid"}},
        {kJobNoteAlpha | kJobNoteNumeric, 10, '-', true, 0, {"KeyNotValid"}},
        {kJobNoteNumeric, 10, 'a', true, 0, {"NumbersOnly"}},
        {kJobNoteAlpha, 10, '1', true, 0, {"AlphaOnly"}},
        {kJobNoteSpace, 10, 'a', true, 0, {}},
        {kJobNoteNumeric, 10, 'a', true, 10, {"NumbersOnly", "MaxChars"}},
        {0, 10, 'a', false, 10, {"LimitChars"}},
        {0, 10, 'a', false, 9, {}},
        {kJobNoteLengthReq, 6, 'a', false, 6, {"MaxCharsLimit"}},
        {kJobNoteLengthReq | kJobNoteNumeric, 6, 'a', true, 2, {"NumbersOnly"}},
        {kJobNoteLengthReq | kJobNoteAlpha, 6, '1', true, 2, {"AlphaOnly", "FixedLength"}},
    };
    for (const auto& c : cases) {
        Note note(c.flags, c.maximum);
        bool invalid = c.keyInvalid;
        EXPECT_EQ(Keys(NoteKeyWarning(note.note, NoteCipherKind::DES, "Title", c.key, c.characters, invalid)), c.keys)
            << std::hex << c.flags << " '" << char(c.key) << "'";
        // NoteKeyWarning clears the invalid flag it was given.
        EXPECT_FALSE(invalid);
    }
}

// Arguments fill conversions in order. A conversion whose type differs from the next argument
// stays literal and keeps that argument, so "%d %s" with "x" gives "%d x". "%n", "%x", a missing
// argument and a lone "%" stay as written; "%%" becomes "%". Output is cut to kFieldMessageLimit.
TEST(FieldMessageTest, FormatsFillInOrderAndStayBounded)
{
    EXPECT_EQ(FormatFieldText("%s: %d of %ld (100%%)", {std::string("Name"), 3L, 9L}), "Name: 3 of 9 (100%)");
    EXPECT_EQ(FormatFieldText("%d %s", {std::string("x"), 1L}), "%d x");
    EXPECT_EQ(FormatFieldText("%s %n %x", {std::string("a")}), "a %n %x");
    EXPECT_EQ(FormatFieldText("%s", {}), "%s");
    EXPECT_EQ(FormatFieldText("100%", {}), "100%");
    EXPECT_EQ(FormatFieldText("%s", {std::string(600, 'a')}).size(), kFieldMessageLimit);

    FieldMessage message;
    // Rendering joins parts with spaces. The part added with true is prefixed with the field name
    // and a colon, and an unknown key is formatted as its own text.
    message.Add("LimitChars", {std::string("Note"), 8L});
    message.Add("MaxChars", {8L});
    message.Add("FixedLength", {6L}, true);
    message.Add("NoSuchKey %d", {2L});
    EXPECT_EQ(RenderFieldMessage(message, "Note", Lookup),
              "Note holds at most 8 characters. (8 at most) Note: exactly 6 characters NoSuchKey 2");
}
