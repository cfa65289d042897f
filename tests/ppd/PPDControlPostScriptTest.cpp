// The feature blocks every control kind sends, the size protocol, and the placeholder injection.
#include "PPDTestControls.h"
#include "PPDTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ppdtest;

namespace {

// One case: a label for failures, a factory that makes a fresh control, and the exact bytes the
// control must send.
struct BlockCase
{
    const char* name;
    std::function<std::unique_ptr<PPDXControl>()> make;
    std::string expected;
};

// Every block is "%%BeginFeature: " with keyword and value, then the control's code, then
// "%%EndFeature", each line ending in a line break. A control without code leaves an empty line in
// the code's place.
TEST(FeatureBlock, EveryKindByteForByte)
{
    const std::vector<BlockCase> cases = {
        {"boolean true with code",
         [] { return MakeBoolean("*QvStaple", true, "true setstaple\n", "false setstaple\n"); },
         "%%BeginFeature: *QvStaple True\ntrue setstaple\n%%EndFeature\n"},
        {"boolean false without code",
         [] { return MakeBoolean("*QvStaple", false, "true setstaple\n", nullptr); },
         "%%BeginFeature: *QvStaple False\n\n%%EndFeature\n"},
        {"popup sends its current item",
         [] {
             // The current item is Letter, so Letter's code, not A4's, goes between the framing
             // lines.
             return MakePopup(
                 "*PageSize",
                 {{"A4", "a4\n", "A4"}, {"Letter", "<</PageSize[612 792]>>setpagedevice\n", "Letter"}},
                 "Letter");
         },
         "%%BeginFeature: *PageSize Letter\n<</PageSize[612 792]>>setpagedevice\n%%EndFeature\n"},
        {"popup item without code",
         [] {
             return MakePopup("*InputSlot", {{"Auto", nullptr, nullptr}}, "Auto");
         },
         "%%BeginFeature: *InputSlot Auto\n\n%%EndFeature\n"},
        {"range writes its value into every placeholder",
         [] {
             // Both placeholders match whatever the case of the keyword, and the value 120
             // replaces each one.
             return MakeRange("*QvScale", "<*QvScale> 100 div dup <*QVSCALE> pop scale\n", 25, 400, 1, 120);
         },
         "%%BeginFeature: *QvScale 120\n120 100 div dup 120 pop scale\n%%EndFeature\n"},
        {"range without code", [] { return MakeRange("*QvScale", nullptr, 0, 100, 1, 50); },
         "%%BeginFeature: *QvScale 50\n\n%%EndFeature\n"},
        {"job note text escaped into its code, whole on the begin line",
         [] { return MakeJobNote("*Notes1", "(<*notes1>) /n exch def\n", "Hi (x)\\y", 0); },
         "%%BeginFeature: *Notes1 Hi (x)\\y\n(Hi \\(x\\)\\\\y) /n exch def\n%%EndFeature\n"},
        {"job note without code or flags",
         [] { return MakeJobNote("*Notes1", nullptr, "hi", kJobNoteRequired); },
         "%%BeginFeature: *Notes1 hi\n%%EmptyOption\n\n%%EndFeature\n"},
        {"job note flagged Resume",
         [] { return MakeJobNote("*QvPass", nullptr, "secret", kJobNoteResume | kJobNotePassword); },
         "%%BeginFeature: *QvPass secret\n%%PersPassword: secret\n%%EndFeature\n"},
        {"job note flagged Member", [] { return MakeJobNote("*QvDept", nullptr, "42", kJobNoteMember); },
         "%%BeginFeature: *QvDept 42\n%%DeptPassword: 42\n%%EndFeature\n"},
        {"Resume wins over Member",
         [] { return MakeJobNote("*QvPass", nullptr, "pw", kJobNoteResume | kJobNoteMember); },
         "%%BeginFeature: *QvPass pw\n%%PersPassword: pw\n%%EndFeature\n"},
        {"comment lines carry no line break of the text",
         [] {
             // The literal is split so the \x7f escape does not take d as a hex digit. Newline,
             // carriage return, 0x01 and 0x7f each become one space in both comment lines, giving
             // "c  d", while 0xE9 is kept.
             return MakeJobNote("*QvPass", nullptr,
                                "a\nb\rc\x01\x7f"
                                "d\xe9",
                                kJobNoteResume);
         },
         "%%BeginFeature: *QvPass a b c  d\xe9\n%%PersPassword: a b c  d\xe9\n%%EndFeature\n"},
    };
    for (const auto& c : cases) {
        auto control = c.make();
        EXPECT_EQ(Send(*control), c.expected) << c.name;
    }
}

TEST(FeatureBlock, NothingToSend)
{
    PointerList words;
    PPDXSpecialOption option("*UseSpecialKey", nullptr, words, "True", nullptr, 0, false);
    EXPECT_EQ(option.PostScript(nullptr), 0);
    option.ResetToDefaultValue();
    EXPECT_STREQ(*option.GetValue(), "");

    EXPECT_EQ(MakeBoolean(nullptr, true, "x\n", "y\n")->PostScript(nullptr), 0)
        << "no keyword, no PostScript";
    EXPECT_EQ(MakeJobNote("*Notes1", "(<*Notes1>)", nullptr, 0)->PostScript(nullptr), 0) << "no text";
    EXPECT_EQ(MakeJobNote(nullptr, nullptr, "text", 0)->PostScript(nullptr), 0);
    auto popup = MakePopup("*PageSize", {{"A4", "a4\n", nullptr}}, nullptr);
    EXPECT_EQ(popup->PostScript(nullptr), 0) << "no current item";
}

TEST(FeatureBlock, LengthsFollowTheFraming)
{
    auto boolean = MakeBoolean("*QvStaple", false, nullptr, nullptr);
    EXPECT_EQ(boolean->PostScript(nullptr), 16 + 9 + 1 + 5 + 1 + 1 + 13);
    boolean->SetValue(true);
    EXPECT_EQ(boolean->PostScript(nullptr), 16 + 9 + 1 + 4 + 1 + 1 + 13);
    auto note = MakeJobNote("*Notes1", nullptr, "hello", 0);
    // The 15 is "%%EmptyOption" with its line break (14) plus the empty code line, as in the
    // Required case above; 58 in all.
    EXPECT_EQ(note->PostScript(nullptr), 16 + 7 + 1 + 5 + 1 + 15 + 13);
}

// The sizing call grants a length, and a later write must refuse a block that has grown since. The
// buffer stays untouched even when it has room.
TEST(SizeProtocol, WritingNeverPassesWhatTheSizingCallGranted)
{
    auto range = MakeRange("*QvScale", "<*QvScale> setscale\n", 0, 100000, 1, 5);
    const SInt32 granted = range->PostScript(nullptr);
    range->SetValue(12345); // the caller breaks the protocol: the block grows by 8 bytes
    // The buffer has 16 spare bytes, more than the 8 the block grew, and is filled with 0xA5 so
    // any written byte would show.
    std::vector<unsigned char> buffer(size_t(granted) + 16, 0xA5);
    EXPECT_EQ(range->PostScript(buffer.data()), 0) << "the grown block is not written";
    for (unsigned char byte : buffer)
        EXPECT_EQ(byte, 0xA5);

    range->SetValue(7); // same length as the granted block
    // The value has one digit, as before, so the write fits the grant and returns its length.
    EXPECT_EQ(range->PostScript(buffer.data()), granted);
    EXPECT_EQ(std::string((char*)buffer.data(), size_t(granted)),
              "%%BeginFeature: *QvScale 7\n7 setscale\n%%EndFeature\n");

    auto fresh = MakeBoolean("*QvStaple", true, "x\n", nullptr);
    unsigned char small[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    EXPECT_EQ(fresh->PostScript(small), 0) << "a writing call without a sizing call writes nothing";
    EXPECT_EQ(small[0], 0xA5);
}

// A block is written into a buffer of exactly its size, with nothing after it. Each keyword block
// of a popup has its own sizing and writing calls.
TEST(SizeProtocol, ExactBufferAndNoTerminator)
{
    auto popup = MakePopup("*PageSize", {{"A4", "a4\n", nullptr}, {"A3", "a3-long-code\n", nullptr}}, "A4");
    // Send() checks that the sizing and the writing answers agree and that nothing follows.
    EXPECT_EQ(Send(*popup), "%%BeginFeature: *PageSize A4\na4\n%%EndFeature\n");
    // A block for another keyword of the same popup is granted by its own sizing call.
    const SInt32 size = popup->GetKeywordPSData("A3", nullptr);
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    EXPECT_EQ(popup->GetKeywordPSData("A3", buffer.data()), size);
    EXPECT_EQ(popup->GetKeywordPSData("A3", nullptr), size);
    // An unknown keyword or a null one answers 0.
    EXPECT_EQ(popup->GetKeywordPSData("missing", nullptr), 0);
    EXPECT_EQ(popup->GetKeywordPSData(nullptr, nullptr), 0);
}

// Inject replaces each placeholder of the keyword, in any case, with the value escaped for a
// PostScript string. Backslash and parentheses get a backslash, control characters become
// three-digit octal escapes, and bytes above 0x7F pass unchanged. Code without a whole placeholder
// is copied as it is.
TEST(Inject, EscapesTheValueForAPostScriptString)
{
    auto range = MakeRange("*QvX", nullptr, 0, 1, 0, 0);
    struct Case
    {
        const char* code;
        const char* value;
        const char* expected;
    } cases[] = {
        {"(<*QvX>)", "a\\b", "(a\\\\b)"},
        {"(<*qvx>) (<*QVX>)", "v", "(v) (v)"},
        {"(<*QvX>)", "(unbalanced", "(\\(unbalanced)"},
        {"(<*QvX>)", "line\nbreak\r\t\x1b", "(line\\012break\\015\\011\\033)"},
        {"(<*QvX>)", "caf\xe9", "(caf\xe9)"},
        {"no placeholder", "v", "no placeholder"},
        {"<*QvX", "v", "<*QvX"},
    };
    for (const auto& c : cases) {
        unsigned char* result = nullptr;
        SInt32 length =
            range->Inject("*QvX", (const unsigned char*)c.code, SInt32(strlen(c.code)), c.value, result);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(std::string((char*)result, size_t(length)), c.expected) << c.code << " / " << c.value;
        // The result is NUL-terminated one byte past the returned length, and is released with
        // free.
        EXPECT_EQ(result[length], 0);
        free(result);
    }
}

// A 600-character note goes whole onto the begin line, but is cut to its first 511 characters in
// the code and in the password comment.
TEST(JobNote, TextIsCutInTheCodeAndWholeOnTheBeginLine)
{
    const std::string text(600, 'n');
    auto note = MakeJobNote("*Notes1", "(<*Notes1>) pop\n", text.c_str(), 0, 600);
    EXPECT_EQ(Send(*note),
              "%%BeginFeature: *Notes1 " + text + "\n(" + text.substr(0, 511) + ") pop\n%%EndFeature\n");

    auto comment = MakeJobNote("*QvPass", nullptr, text.c_str(), kJobNoteResume, 600);
    EXPECT_EQ(Send(*comment), "%%BeginFeature: *QvPass " + text + "\n%%PersPassword: " + text.substr(0, 511) +
                                  "\n%%EndFeature\n");
}

// SetNotes and a CFString both change the text on the begin line and in the code. The default text
// stays "first", and a reset returns to it.
TEST(JobNote, ANewTextReachesBothPlaces)
{
    auto note = MakeJobNote("*Notes1", "(<*Notes1>) pop\n", "first", 0);
    EXPECT_EQ(Send(*note), "%%BeginFeature: *Notes1 first\n(first) pop\n%%EndFeature\n");
    note->SetNotes("second");
    EXPECT_EQ(Send(*note), "%%BeginFeature: *Notes1 second\n(second) pop\n%%EndFeature\n");
    EXPECT_STREQ(note->GetDefaultNotes(), "first");
    note->ResetToDefaultValue();
    EXPECT_STREQ(note->GetNotes(), "first");
    note->SetCurrentControlWithCFString(CFText("third"));
    EXPECT_EQ(Send(*note), "%%BeginFeature: *Notes1 third\n(third) pop\n%%EndFeature\n");
}

// Text sets the range value in both places without checking it against the 0 to 500 limits.
// Non-numeric text gives 0, and a reset returns the default 100.
TEST(Range, ANewValueReachesBothPlaces)
{
    auto range = MakeRange("*QvScale", "<*QvScale> s\n", 0, 500, 1, 100);
    EXPECT_EQ(Send(*range), "%%BeginFeature: *QvScale 100\n100 s\n%%EndFeature\n");
    range->SetCurrentControlWithCFString(CFText("250"));
    EXPECT_EQ(Send(*range), "%%BeginFeature: *QvScale 250\n250 s\n%%EndFeature\n");
    range->SetCurrentControlWithCFString(CFText("9999"));
    EXPECT_EQ(range->GetValue(), 9999) << "text sets the value without limits";
    range->SetCurrentControlWithCFString(CFText("abc"));
    EXPECT_EQ(range->GetValue(), 0);
    range->ResetToDefaultValue();
    EXPECT_EQ(Text(range->GetCurrentControlValueString()), "100");
}

} // namespace
