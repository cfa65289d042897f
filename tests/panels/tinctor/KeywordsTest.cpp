// The colour keyword table and its two look-ups, and the error codes with their keys and texts.
#include "TinctorErrors.h"
#include "TinctorKeywords.h"
#include "TinctorTestSupport.h"

#include "CFText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Lookup
{
    const char* name;
    const char* keyword;
    // Index of the keyword in the whole table, or -1 when it is absent; entry 0 is never returned,
    // not even for the empty string.
    int whole;  // getTinctorKeywordIdx
    // Index only when the keyword is one of the expert features at 1 to 18, else -1, so pane
    // keywords at 19 to 24 give -1 here.
    int expert; // findTinctorKeywordIdx
};

// Cases print as their names (the ctest names carry no bytes).
void PrintTo(const Lookup& c, std::ostream* os)
{
    *os << c.name;
}

class KeywordLookupTest : public ::testing::TestWithParam<Lookup>
{
};

TEST_P(KeywordLookupTest, FindsTheIndexInTheWholeTableAndAmongTheExpertKeywords)
{
    // Both look-ups match exactly: a keyword without its leading star, in another case, or null
    // gives -1.
    EXPECT_EQ(ExpertColorKeywords::getTinctorKeywordIdx(GetParam().keyword), GetParam().whole);
    EXPECT_EQ(ExpertColorKeywords::findTinctorKeywordIdx(GetParam().keyword), GetParam().expert);
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, KeywordLookupTest,
    ::testing::Values(Lookup{"FirstExpert", "*QvRGBOverride", 1, 1}, Lookup{"LastExpert", "*QvKOnlyGrayCMYK", 18, 18},
                      Lookup{"ColorModeIsNoExpertFeature", "*QvColorMode", 19, -1},
                      Lookup{"LastPaneKeyword", "*QvHPBlack", 24, -1},
                      Lookup{"WithoutItsStar", "QvRGBOverride", -1, -1},
                      Lookup{"OtherCase", "*qvrgboverride", -1, -1},
                      Lookup{"BidiTwin", "*QvSimSpeedBidi", -1, -1}, Lookup{"Empty", "", -1, -1},
                      Lookup{"Null", nullptr, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The table spelled out: entry 0 empty, 1 to 18 the expert features, 19 to 24 the pane's; each
// keyword is found at its own index, the pane's among the expert ones not at all.
TEST(KeywordTableTest, EveryKeywordIsFoundAtItsOwnIndex)
{
    // Must list the entries in the same order as gTinctorKeywords, since each position is compared
    // against the table.
    const std::vector<std::string> table = {
        "",                  "*QvRGBOverride",  "*QvColorRendDict", "*QvSimulation",    "*QvOutProfile",
        "*QvRGBSep",         "*QvSimSpeed",     "*QvSpotColors",    "*QvPureBlack",     "*QvBlkOvpStyle",
        "*QvBlkOverprint",   "*QvPaperSim",     "*QvBlkOvpCtrl",    "*QvProofProfile",  "*QvRGBOtherGamma",
        "*QvRGBOtherWtPt",   "*QvRGBOtherPhos", "*QvKOnlyGrayRGB",  "*QvKOnlyGrayCMYK", "*QvColorMode",
        "*QvSeparations",    "*QvBrightness",   "*QvImageSmooth",   "*QvSubstColors",   "*QvHPBlack"};
    // Fatal, so a changed count stops the test before the loop indexes past the 25 literal
    // entries.
    ASSERT_EQ(kTinctorKeywordCount, 25);
    for (int k = 0; k < kTinctorKeywordCount; ++k) {
        EXPECT_EQ(gTinctorKeywords[k], table[size_t(k)]) << k;
        // Entry 0 is the empty string, and looking up "" yields -1 rather than 0.
        EXPECT_EQ(ExpertColorKeywords::getTinctorKeywordIdx(table[size_t(k)].c_str()), k == 0 ? -1 : k)
            << table[size_t(k)];
        // Example: "*QvPaperSim" at 11 is found by both look-ups, while "*QvColorMode" at 19 gives
        // -1 here.
        EXPECT_EQ(ExpertColorKeywords::findTinctorKeywordIdx(table[size_t(k)].c_str()), k >= 1 && k <= 18 ? k : -1)
            << table[size_t(k)];
    }
}

// The hash is a plain byte sum, so anagrams collide; a look-up must compare the bytes after the
// hash matches.
TEST(KeywordTableTest, KeywordsWithEqualSumsAreToldApartByTheirBytes)
{
    // "*QvPaperSim" with two letters swapped sums the same and is no keyword.
    EXPECT_EQ(ExpertColorKeywords::hashFunction("*QvPaperSmi"), ExpertColorKeywords::hashFunction("*QvPaperSim"));
    // Same sum as "*QvPaperSim", yet the byte comparison rejects it.
    EXPECT_EQ(ExpertColorKeywords::getTinctorKeywordIdx("*QvPaperSmi"), -1);
    EXPECT_EQ(ExpertColorKeywords::hashFunction(nullptr), 0);
    // Bytes are summed as signed char: 0xC3 counts as -61 and 0xA9 as -87, giving -148 rather than
    // 364.
    EXPECT_EQ(ExpertColorKeywords::hashFunction("\xC3\xA9"), -61 - 87);
}

// Eight threads race to the first expert look-up, and every one must see the same index.
TEST(KeywordTableTest, TheIndexIsBuiltOnceWhicheverThreadsLookFirst)
{
    std::vector<std::thread> threads;
    // Sized before any thread starts, so each thread writes only its own slot and the vector never
    // reallocates under them.
    std::vector<int> found(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&found, i] { found[size_t(i)] = ExpertColorKeywords::findTinctorKeywordIdx("*QvPaperSim"); });
    for (std::thread& thread : threads)
        thread.join();
    // 11 is the position of "*QvPaperSim" in the table above.
    for (int index : found)
        EXPECT_EQ(index, 11);
}

struct ErrorKey
{
    unsigned long code;
    const char* key;
};

// Cases print as their names (the ctest names carry no bytes).
void PrintTo(const ErrorKey& c, std::ostream* os)
{
    *os << c.key;
}

class ErrorKeyTest : public ::testing::TestWithParam<ErrorKey>
{
protected:
    // A fatal failure in SetUp skips the test body, because the error texts come from this bundle.
    void SetUp() override { ASSERT_NE(tinctor_test::TinctorBundle(), nullptr); }
};

TEST_P(ErrorKeyTest, EachCodeHasItsKeyAndATextOfItsOwn)
{
    const char* key = TinctorErrors::TinctorErrorKey(GetParam().code);
    // Fatal, because the string comparison below would read through a null key.
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key, GetParam().key);
    std::string text = panel_test::Adopt(TinctorErrors::TinctorErrorString(GetParam().code));
    // The text must be neither the null marker nor the key itself, so a code whose text is only
    // its key name fails.
    EXPECT_NE(text, "<null>");
    EXPECT_NE(text, GetParam().key);
    EXPECT_FALSE(text.empty());
}

// Codes 0 to 24 run without gaps, then 1001 to 1004; each key must match its code exactly,
// including its own spelling.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorKeyTest,
    ::testing::Values(ErrorKey{0, "kTinctorNoErr"}, ErrorKey{1, "kTinctorNoBundleErr"}, ErrorKey{2, "kTinctorPPDInitErr"},
                      ErrorKey{3, "kTinctorServerNameErr"}, ErrorKey{4, "kTinctorConnErr"},
                      ErrorKey{5, "kTinctorPrinterNameErr"}, ErrorKey{6, "kTinctorNotSupportedErr"},
                      ErrorKey{7, "kTinctorNIBErr"}, ErrorKey{8, "kTinctorWindowErr"},
                      ErrorKey{9, "kTinctorItemsListInitErr"}, ErrorKey{10, "kTinctorControlNotFoundErr"},
                      ErrorKey{11, "kTinctorSonatinaInitErr"}, ErrorKey{12, "kTinctorDeviceErr"},
                      ErrorKey{13, "kTinctorLyricaFeaturesErr"}, ErrorKey{14, "kTinctorSesssionErr"},
                      ErrorKey{15, "kTinctorInvalidItemsListErr"}, ErrorKey{16, "kTinctorRolldownNotFoundErr"},
                      ErrorKey{17, "kTinctorNoControlsErr"}, ErrorKey{18, "kTinctorItemsNotInitialized"},
                      ErrorKey{19, "kTinctorPPDErr"}, ErrorKey{20, "kTinctorMemoryErr"},
                      ErrorKey{21, "kTinctorBidiPPDErr"}, ErrorKey{22, "kTinctorParamErr"},
                      ErrorKey{23, "kTinctorHostNotFoundErr"}, ErrorKey{24, "kTinctorServerErr"},
                      ErrorKey{1001, "kTinctorUserCancelErr"}, ErrorKey{1002, "kTinctorGeneralErr"},
                      ErrorKey{1003, "kTinctorConnLostErr"}, ErrorKey{1004, "kTinctorServerSilentErr"}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(ErrorTextTest, CodesWithoutAKeyHaveNoText)
{
    ASSERT_NE(tinctor_test::TinctorBundle(), nullptr);
    // Each value lies just outside one of the two ranges above, so the test checks both ends of
    // each range.
    for (unsigned long code : {25ul, 101ul, 1000ul, 1005ul}) {
        EXPECT_EQ(TinctorErrors::TinctorErrorKey(code), nullptr) << code;
        // Compares the raw result, so a code with no key must give no string at all, not an empty
        // one.
        EXPECT_EQ(TinctorErrors::TinctorErrorString(code), nullptr) << code;
    }
}

} // namespace
