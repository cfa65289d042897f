// The byte form of server answers: what round-trips, and what the decoder refuses before it allocates.
#include "Wire.h"

#include <gtest/gtest.h>

using lyrica::Decode;
using lyrica::Encode;
using lyrica::Value;

namespace {

// Holds one value of each kind the tests read back: a negative integer, a text, a null, a text
// list with an empty middle entry, and a nested list holding 2^40, which needs more than 32 bits.
Value Sample()
{
    return Value::List({Value::Int(-5), Value::Text("Tray 1"), Value(), Value::Texts({"a", "", "c"}),
                        Value::List({Value::Int(int64_t(1) << 40)})});
}

TEST(Wire, ValuesRoundTrip)
{
    Value out;
    ASSERT_EQ(0, Decode(Encode(Sample()), out));
    ASSERT_EQ(5u, out.items.size());
    EXPECT_EQ(-5, out.items[0].number);
    EXPECT_EQ("Tray 1", out.items[1].text);
    EXPECT_EQ(Value::Kind::Null, out.items[2].kind);
    ASSERT_EQ(3u, out.items[3].items.size());
    EXPECT_EQ("", out.items[3].items[1].text);
    EXPECT_EQ(int64_t(1) << 40, out.items[4].items[0].number);
}

// The encoding still carries all three texts but declares one; decoding keeps one entry and then
// finds the 7, so the undeclared entries are stepped over rather than read as the next value.
TEST(Wire, SmallerDeclaredCountSkipsTheRestOfTheList)
{
    Value list = Value::Texts({"a", "b", "c"});
    list.declaredCount = 1;
    Value out;
    ASSERT_EQ(0, Decode(Encode(Value::List({list, Value::Int(7)})), out));
    ASSERT_EQ(1u, out.items[0].items.size());
    EXPECT_EQ(7, out.items[1].number);
}

// A status of 0 marks a case the decoder must accept.
struct Refusal
{
    const char* what;
    std::string bytes;
    LyricaStatus status;
};

std::string TextOf(size_t length)
{
    return Encode(Value::Text(std::string(length, 'x')));
}

// Declares count entries while encoding only items of them, so the two can disagree.
std::string ListDeclaring(int64_t count, size_t items)
{
    Value v = Value::Texts(std::vector<std::string>(items, "m"));
    v.declaredCount = count;
    return Encode(v);
}

TEST(Wire, RefusesWhatDoesNotAddUp)
{
    std::string valid = Encode(Sample());
    Value nested = Value::Int(1);
    // Eight list wrappings around an integer, deeper than the decoder takes.
    for (int i = 0; i < 8; ++i)
        nested = Value::List({nested});
    // The text bound is inclusive: kMaxTextBytes passes, one more is too large; a count past the
    // bound is too large even with fewer entries present, so that check comes before the one
    // against the entries.
    const Refusal cases[] = {
        {"empty input", "", kLyricaErrMalformedAnswer},
        {"unknown tag", "q", kLyricaErrMalformedAnswer},
        {"truncated integer", "i\x01\x02", kLyricaErrMalformedAnswer},
        {"truncated value", valid.substr(0, valid.size() - 1), kLyricaErrMalformedAnswer},
        {"trailing bytes", valid + "n", kLyricaErrMalformedAnswer},
        {"text at the bound", TextOf(lyrica::kMaxTextBytes), 0},
        {"text beyond the bound", TextOf(lyrica::kMaxTextBytes + 1), kLyricaErrAnswerTooLarge},
        {"text longer than its bytes", std::string("t\xff\x00\x00\x00", 5) + "abc",
         kLyricaErrMalformedAnswer},
        {"count beyond the entries", ListDeclaring(5, 2), kLyricaErrMalformedAnswer},
        {"count beyond the bound", ListDeclaring(int64_t(lyrica::kMaxListEntries) + 1, 1),
         kLyricaErrAnswerTooLarge},
        {"absurd count", ListDeclaring(0xFFFFFFFF, 0), kLyricaErrAnswerTooLarge},
        {"list longer than its bytes", std::string("l\x01\x00\x00\x00\xff\xff\x00\x00n", 10),
         kLyricaErrMalformedAnswer},
        {"nesting too deep", Encode(nested), kLyricaErrMalformedAnswer},
    };
    for (const Refusal& c : cases) {
        Value out;
        EXPECT_EQ(c.status, Decode(c.bytes, out)) << c.what;
    }
}

} // namespace
