// The view's rules as tables: tray percentages, toner levels with the server's special values,
// the level labels' texts, and the colorant table.
#include "PrinterInfoFunctions.h"
#include "PrinterInfoTestSupport.h"

#include "CFText.h"

#include <Platform/CFRef.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace printerinfo_test;
using panel_test::Adopt;
using panel_test::Text;

// One row shared by the tray and toner suites: the name becomes the test's name, level and
// capacity are the inputs, and expected is the result the function must return.
struct LevelCase
{
    const char* name;
    int level;
    int capacity;
    int expected;
};
// Printing only the name makes a failure report name the row instead of dumping the struct's
// bytes.
std::ostream& operator<<(std::ostream& out, const LevelCase& c)
{
    return out << c.name;
}
// Used as the name generator, so each row's name must stay unique within its suite and use only
// letters, digits and underscores, as gtest requires.
std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info)
{
    return info.param.name;
}

class TrayPercentTest : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(TrayPercentTest, LevelInPercentOfCapacity)
{
    EXPECT_EQ(TrayPercent(GetParam().level, GetParam().capacity), GetParam().expected);
}

// The rows show nearest rounding: 410 of 550 is 74.5…% and gives 75, 1 of 3 gives 33, and 2 of 3
// gives 67. A zero or negative capacity, or a negative level, gives 0; a level above capacity is
// held at 100; INT_MAX of INT_MAX still gives 100.
INSTANTIATE_TEST_SUITE_P(Trays, TrayPercentTest,
                         ::testing::Values(LevelCase{"Full", 550, 550, 100},
                                           LevelCase{"RoundsHalfUp", 410, 550, 75},
                                           LevelCase{"RoundsDown", 1, 3, 33}, LevelCase{"RoundsUp", 2, 3, 67},
                                           LevelCase{"Empty", 0, 100, 0}, LevelCase{"NoCapacity", 40, 0, 0},
                                           LevelCase{"AboveCapacity", 30, 20, 100},
                                           LevelCase{"NegativeLevel", -2, 100, 0},
                                           LevelCase{"NegativeCapacity", 5, -3, 0},
                                           LevelCase{"HugeNumbers", INT_MAX, INT_MAX, 100}),
                         CaseName);

class TonerLevelTest : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(TonerLevelTest, ServerValuesBecomeShownLevels)
{
    EXPECT_EQ(GetTonerLevel(GetParam().level, GetParam().capacity), GetParam().expected);
}

// Toner levels differ from trays. Level -2 passes through unchanged; capacity -2 gives 25 for
// level 1 and 100 for any other positive level; capacity -3 or level -3 gives 5. 2 of 3 is
// truncated to 66, 30 of 20 gives 150 without clamping, and INT_MAX of 1 gives INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Toner, TonerLevelTest,
    ::testing::Values(LevelCase{"UnknownLevelStays", -2, 100, -2}, LevelCase{"ZeroStays", 0, -3, 0},
                      LevelCase{"LevelMinus3IsLow", -3, 100, 5}, LevelCase{"Capacity2LevelOne", 1, -2, 25},
                      LevelCase{"Capacity2OtherLevel", 7, -2, 100}, LevelCase{"Capacity3IsLow", 40, -3, 5},
                      LevelCase{"NoCapacityIsUnknown", 40, 0, -2}, LevelCase{"Half", 40, 80, 50},
                      LevelCase{"Truncated", 2, 3, 66}, LevelCase{"AboveCapacity", 30, 20, 150},
                      LevelCase{"OtherNegativeLevelIsUnknown", -1, 100, -2},
                      LevelCase{"LowestLevelIsUnknown", INT_MIN, 100, -2},
                      LevelCase{"NegativeLevelOfCapacity2IsUnknown", -1, -2, -2},
                      LevelCase{"NegativeLevelOfNoCapacityIsUnknown", -7, 0, -2},
                      LevelCase{"OtherNegativeCapacity", 5, -7, 100},
                      LevelCase{"FarAboveCapacity", INT_MAX, 1, INT_MAX}),
    CaseName);

struct TextCase
{
    const char* name;
    int percent;
    bool binPaperLevel;
    const char* expected;
};
std::ostream& operator<<(std::ostream& out, const TextCase& c)
{
    return out << c.name;
}

class TrayLevelTextTest : public ::testing::TestWithParam<TextCase>
{
protected:
    // A missing bundle stops each case here, before any label is built.
    void SetUp() override { ASSERT_NE(PrinterInfoBundle(), nullptr); }
};

TEST_P(TrayLevelTextTest, LabelText)
{
    EXPECT_EQ(Adopt(CreateTrayLevelText(GetParam().percent, GetParam().binPaperLevel)), GetParam().expected);
}

// Without binPaperLevel, a percentage below ten gets one leading space while 0 gets none. With it,
// only zero versus nonzero matters: 5 and 100 give the same text.
INSTANTIATE_TEST_SUITE_P(Labels, TrayLevelTextTest,
                         ::testing::Values(TextCase{"Empty", 0, false, "0%"},
                                           TextCase{"OneDigit", 5, false, " 5%"},
                                           TextCase{"TwoDigits", 75, false, "75%"},
                                           TextCase{"Full", 100, false, "100%"},
                                           TextCase{"BinEmpty", 0, true, "Tray Empty"},
                                           TextCase{"BinLow", 5, true, "Paper Loaded"},
                                           TextCase{"BinFull", 100, true, "Paper Loaded"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TonerLevelText, UnknownLevelsShowQuestionMarks)
{
    // -2 and -1 both show as unknown, and 150 is printed as is, so toner levels above 100 reach
    // the label unchanged.
    EXPECT_EQ(TonerLevelText(-2), "???");
    EXPECT_EQ(TonerLevelText(-1), "???");
    EXPECT_EQ(TonerLevelText(0), "0%");
    EXPECT_EQ(TonerLevelText(150), "150%");
}

struct ColorCase
{
    const char* name;
    const char* colorant; // null: no colorant name
    const char* shown;
    int color;
};
std::ostream& operator<<(std::ostream& out, const ColorCase& c)
{
    return out << c.name;
}

class ColorTableTest : public ::testing::TestWithParam<ColorCase>
{
protected:
    void SetUp() override { ASSERT_NE(PrinterInfoBundle(), nullptr); }
};

TEST_P(ColorTableTest, NameAndColour)
{
    // The string stays empty when the row has no colorant name, so both lookups receive a null
    // CFStringRef.
    platform::CFRef<CFStringRef> colorant;
    if (GetParam().colorant)
        colorant = platform::CFRef<CFStringRef>(
            CFStringCreateWithCString(kCFAllocatorDefault, GetParam().colorant, kCFStringEncodingUTF8));
    EXPECT_EQ(Text(GetLocalizedColorName(colorant.get())), GetParam().shown);
    EXPECT_EQ(GetColorIntensity(colorant.get()), GetParam().color);
}

// Only an exact name matches: lower case, a trailing space, a colour word, a name just below the
// table, and a null name all give "N/F" and -1.
INSTANTIATE_TEST_SUITE_P(
    Colorants, ColorTableTest,
    ::testing::Values(
        ColorCase{"Red", "ATTR_VPMCV3", "R", 205}, ColorCase{"Green", "ATTR_VPMCV4", "G", 341},
        ColorCase{"Blue", "ATTR_VPMCV5", "B", 409}, ColorCase{"Cyan", "ATTR_VPMCV6", "C", 273},
        ColorCase{"Magenta", "ATTR_VPMCV7", "M", 137}, ColorCase{"Yellow", "ATTR_VPMCV8", "Y", 69},
        ColorCase{"Black", "ATTR_VPMCV9", "K", 33}, ColorCase{"BelowTable", "ATTR_VPMCV2", "N/F", -1},
        ColorCase{"ColourWord", "Cyan", "N/F", -1}, ColorCase{"OtherCase", "attr_vpmcv6", "N/F", -1},
        ColorCase{"Prefix", "ATTR_VPMCV6 ", "N/F", -1}, ColorCase{"NoName", nullptr, "N/F", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShrinkRect, InsetsByOnePixel)
{
    // Each side moves one pixel inward, so (10, 20, 30, 40) becomes (11, 21, 29, 39).
    Rect r = MakeRect(10, 20, 30, 40);
    ShrinkRect(&r);
    EXPECT_EQ(r, MakeRect(11, 21, 29, 39));
    // A null rectangle must be accepted; the check is only that this call returns.
    ShrinkRect(nullptr);
}

} // namespace
