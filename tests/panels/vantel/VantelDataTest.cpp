// The image-shift data model: where it finds its controls, units and their texts, offsets in
// hundredths of a point, the ticket keys, the job-ticket entries and the summary lines.
#include "VantelData.h"
#include "VantelKeys.h"
#include "VantelTestSupport.h"

#include "CFText.h"
#include "NumericField.h"
#include "PrintSession.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/CFRef.h>
#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using panel_test::Adopt;
using panel_test::Session;
using panel_test::Text;
using vantel_test::MakePPD;
using vantel_test::PPDParts;

class VantelDataTest : public ::testing::Test
{
protected:
    // Runs before each test: the assertion stops the test when the panel's bundle cannot be found,
    // so InitBundle is never handed a null bundle.
    void SetUp() override
    {
        ASSERT_NE(vantel_test::VantelBundle(), nullptr);
        PDEBundle::InitBundle(vantel_test::VantelBundle());
    }
    // Faults injected with FailTicketSets would otherwise carry over into the tests that run after
    // this one.
    void TearDown() override { platform::printing::ClearFaults(); }

    // A data object over a model parsed from the parts; both live as long as the test.
    VantelData& Data(const PPDParts& parts = {})
    {
        // Each call writes Korvo.ppd afresh from the parts and replaces both the model and the
        // data object. A reference returned by an earlier call is therefore not to be used after
        // the next call.
        mModel = panel_test::ParsePPD(mDir, "Korvo.ppd", MakePPD(parts));
        EXPECT_NE(mModel, nullptr);
        // The data object is built over the model just parsed, so it sees the groups, ranges and
        // defaults that these parts describe.
        mData = std::make_unique<VantelData>(*mModel);
        return *mData;
    }

    // The job-ticket entries of one commit, as (site, bytes).
    panel_test::Entries Entries(VantelData& data, OSStatus expected = noErr)
    {
        // The session opens the same Korvo.ppd that the last Data call wrote, so the job ticket
        // and the data object agree on the PPD.
        Session session(mDir.file("Korvo.ppd"));
        // The status of the commit is checked against the expected one, and the entries are
        // returned either way, so a failing commit can still be inspected.
        EXPECT_EQ(data.OutPostscriptData(session.jobTicket()), expected);
        return panel_test::EntriesOf(session.jobTicket());
    }

    testsupport::TempDir mDir;
    std::unique_ptr<QalPPD> mModel;
    std::unique_ptr<VantelData> mData;
};

// Wraps code in a feature block. For example, Block("*QvImageFlag", "True", code) gives
// "%%BeginFeature: *QvImageFlag True", a newline, the code, a newline and "%%EndFeature" with its
// own newline.
std::string Block(const std::string& keyword, const std::string& option, const std::string& code)
{
    return "%%BeginFeature: " + keyword + " " + option + "\n" + code + "\n%%EndFeature\n";
}

std::string OffsetBlock(const std::string& name, int value)
{
    // The value is in hundredths of a point and appears twice, as the option and inside the code.
    // OffsetBlock("QvImageFrontX", 2835) gives the keyword *QvImageFrontX, the option 2835 and
    // "userdict /QvImageFrontX 2835 put".
    return Block("*" + name, std::to_string(value), "userdict /" + name + " " + std::to_string(value) + " put");
}

TEST_F(VantelDataTest, FindsTheFirstGroupHoldingTheFourRanges)
{
    struct Case
    {
        PPDParts parts;
        bool valid;
    };
    PPDParts inLayout;
    inLayout.group = "JxLayout";
    PPDParts inFinishing;
    inFinishing.group = "JxFinishing";
    PPDParts withoutBackY;
    withoutBackY.backY = false;
    // The default group and the JxLayout and JxFinishing groups all hold the four ranges and count
    // as valid. Dropping only the back Y range makes the data invalid.
    for (const Case& c : {Case{{}, true}, Case{inLayout, true}, Case{inFinishing, true}, Case{withoutBackY, false}}) {
        SCOPED_TRACE(c.parts.group + (c.parts.backY ? "" : " without back Y"));
        VantelData& data = Data(c.parts);
        EXPECT_EQ(data.IsValid(), c.valid);
        if (c.valid) {
            // Only a valid object has ranges to read. The 7200-hundredths maximum reads as 72.0 in
            // the default unit of points.
            EXPECT_DOUBLE_EQ(data.GetMaxAtIndex(kBackY), 72.0);
        }
    }
}

TEST_F(VantelDataTest, RangesShowInThePPDsDefaultUnit)
{
    struct Case
    {
        const char* defaultUnit;
        bool unit;
        SInt32 units;
        const char* minimum;
        const char* maximum;
    };
    // Positive texts are padded to five characters, as " 1.00" beside "-1.00". "72.00" and "25.40"
    // already fill five characters and take no pad. Without a unit popup, the PPD's default unit
    // is ignored and points are used.
    for (const Case& c : {Case{"Points", true, kVantelPoints, "-72.00", "72.00"},
                          Case{"Inches", true, kVantelInches, "-1.00", " 1.00"},
                          Case{"MM", true, kVantelMM, "-25.40", "25.40"},
                          // A default that names no option: the popup starts on its first, MM.
                          Case{"Centimeters", true, kVantelMM, "-25.40", "25.40"},
                          Case{"MM", false, kVantelPoints, "-72.00", "72.00"}}) {
        SCOPED_TRACE(std::string(c.defaultUnit) + (c.unit ? "" : " without unit popup"));
        PPDParts parts;
        parts.defaultUnit = c.defaultUnit;
        parts.unit = c.unit;
        VantelData& data = Data(parts);
        ASSERT_TRUE(data.IsValid());
        // Before any change, the current unit, the previous unit and the displayed unit all start
        // on the same value.
        EXPECT_EQ(data.Units(), c.units);
        EXPECT_EQ(data.PreviousUnits(), c.units);
        EXPECT_EQ(data.DisplayUnits(), c.units);
        // Range boxes 0 and 2 hold the minimum and boxes 1 and 3 the maximum. Box 3 is the back
        // maximum set by setBackRangeMaxBoxStr.
        EXPECT_EQ(Text(data.RangeText(0)), c.minimum);
        EXPECT_EQ(Text(data.RangeText(1)), c.maximum);
        EXPECT_EQ(Text(data.RangeText(2)), c.minimum);
        EXPECT_EQ(Text(data.RangeText(3)), c.maximum);
        // An offset nobody has typed shows a bare "0", not a formatted " 0.00".
        EXPECT_EQ(Text(data.OffsetText(kFrontX)), "0");
    }
}

TEST_F(VantelDataTest, UnitsConvertPointsAndSetTheStep)
{
    // The PPD's default of 0.50 points is divided by 100 as the limits are.
    PPDParts parts;
    parts.defaultValue = 50;
    VantelData& data = Data(parts);
    struct Case
    {
        int units;
        double multiple;
    };
    // Worked multiples: one point is 1/72 inch and 25.4/72 mm. EXPECT_DOUBLE_EQ allows only a few
    // ulps, so the data's multiple has to equal these rounded literals exactly.
    for (const Case& c : {Case{kVantelPoints, 1.0}, Case{kVantelInches, 0.013888889}, Case{kVantelMM, 0.352777778}}) {
        // Unit values 1 to 3 (points, inches, MM) map to popup indexes 0 to 2, and the index is
        // returned as units minus one.
        EXPECT_EQ(data.setUnitsIndex(c.units), c.units - 1);
        EXPECT_EQ(data.DisplayUnits(), c.units);
        EXPECT_DOUBLE_EQ(data.GetCurrentUnitsMultiple(), c.multiple);
        EXPECT_DOUBLE_EQ(data.GetValueInCurrentUnits(36), 36 * c.multiple);
        // The arrow increment is derived from StepHundredths, not from the PPD increment directly,
        // so it grows with the step the unit needs.
        EXPECT_DOUBLE_EQ(data.GetIncrementAtIndex(kFrontY), data.StepHundredths(kFrontY) / 100.0 * c.multiple);
        EXPECT_DOUBLE_EQ(data.GetMinAtIndex(kBackX), -72 * c.multiple);
        // The PPD default of 50 hundredths of a point reads as 0.5 points, then scales with the
        // unit as the limits do.
        EXPECT_DOUBLE_EQ(data.GetDefaultAtIndex(kFrontX), 0.5 * c.multiple);
        EXPECT_DOUBLE_EQ(data.GetDefaultAtIndex(5), 72 * c.multiple);
        EXPECT_DOUBLE_EQ(data.GetDefaultAtIndex(6), -72 * c.multiple);
        // Index 8 lies past the entries that have defaults and reads as 0.
        EXPECT_DOUBLE_EQ(data.GetDefaultAtIndex(8), 0);
    }
    // An unknown unit changes nothing.
    EXPECT_EQ(data.setUnitsIndex(7), 6);
    EXPECT_EQ(data.Units(), kVantelMM);
}

TEST_F(VantelDataTest, TheArrowsStepByTheRangesIncrementAsTheFieldShowsIt)
{
    // The range's increment in every unit; where one increment is less than the hundredth of the
    // unit the field shows, as many as it takes to show (else a step would change neither the field
    // nor what it sends).
    struct Case
    {
        int increment;
        SInt32 points, inches, mm;  // hundredths of a point
    };
    // Worked steps. A hundredth of an inch is 0.72 point, or 72 hundredths of a point, and a
    // hundredth of a mm is about 2.83, rounded up to 3. An increment of 50 therefore becomes 100
    // in inches, the first multiple of 50 that reaches 72. An increment of 9 reaches 72 as 8 × 9.
    // An increment of 0 acts as 1, and -50 acts as 50.
    for (const Case& c : {Case{1, 1, 72, 3}, Case{50, 50, 100, 50}, Case{9, 9, 72, 9}, Case{100, 100, 100, 100},
                          Case{0, 1, 72, 3}, Case{-50, 50, 100, 50}, Case{900, 900, 900, 900}}) {
        SCOPED_TRACE(c.increment);
        PPDParts parts;
        parts.increment = c.increment;
        VantelData& data = Data(parts);
        const std::pair<int, SInt32> steps[] = {{kVantelPoints, c.points}, {kVantelInches, c.inches}, {kVantelMM, c.mm}};
        for (const auto& [units, step] : steps) {
            data.setUnitsIndex(units);
            // The step depends on the current unit, so it is checked again after each unit change
            // on the same data object.
            EXPECT_EQ(data.StepHundredths(kBackY), step) << units;
        }
    }
}

// A range of the image offsets, in hundredths of a point.
struct OffsetRange
{
    // Given in hundredths of a point, in the same form as PPDParts takes them.
    int minimum, maximum, increment;
};

TEST_F(VantelDataTest, ATextSendsTheStepItShows)
{
    // What a text sends is what the range holds for it, and the data keeps that as its text: the
    // summary says what the job gets.
    struct Case
    {
        OffsetRange range;
        int units;
        const char* text;
        SInt32 sent;       // what the text kept sends
        const char* kept;
    };
    // The "nine" range has a minimum of 10, which is off its steps of 9. Steps count from zero, so
    // the lowest reachable value is 18.
    const OffsetRange half{-7200, 7200, 50}, nine{10, 7200, 9}, whole{-7200, 7200, 100}, fine{-7200, 7200, 1};
    const Case cases[] = {
        // Toward zero, after the clamp; a value on a step stays.
        {half, kVantelPoints, "1.2", 100, " 1.00"},
        {half, kVantelPoints, "-1.2", -100, "-1.00"},
        {half, kVantelPoints, "1.5", 150, " 1.50"},
        {half, kVantelPoints, "0.49", 0, " 0.00"},
        {half, kVantelPoints, "80", 7200, "72.00"},
        {half, kVantelPoints, "-72.01", -7200, "-72.00"},
        {half, kVantelMM, "0.5", 100, " 0.35"},
        // A minimum off the steps: the next step inside, never below the minimum.
        {nine, kVantelPoints, "0.11", 18, " 0.18"},
        {nine, kVantelPoints, "0.10", 18, " 0.18"},
        {nine, kVantelPoints, "0", 18, " 0.18"},
        {nine, kVantelPoints, "-5", 18, " 0.18"},
        {nine, kVantelPoints, "abc", 18, " 0.18"},
        {nine, kVantelPoints, "72", 7200, "72.00"},
        {nine, kVantelPoints, "0.27", 27, " 0.27"},
        // A text that shows a step sends it, where the hundredths of an inch only come near it.
        {whole, kVantelInches, "0.04", 300, " 0.04"},
        {whole, kVantelInches, "0.13", 900, " 0.13"},
        {whole, kVantelInches, "0.05", 300, " 0.04"},
        {whole, kVantelInches, "-0.04", -300, "-0.04"},
        {half, kVantelInches, "0.01", 50, " 0.01"},
        {fine, kVantelInches, "0.5", 3600, " 0.50"},
        {fine, kVantelMM, "10", 2835, "10.00"},
        // -3499 hundredths of a point for the text typed, shown -12.34 mm as -3498 is.
        {fine, kVantelMM, "-12.345", -3498, "-12.34"},
        {fine, kVantelPoints, "-0.125", -13, "-0.13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in unit " + std::to_string(c.units) + ", step " +
                     std::to_string(c.range.increment));
        PPDParts parts;
        parts.minimum = c.range.minimum;
        parts.maximum = c.range.maximum;
        parts.increment = c.range.increment;
        VantelData& data = Data(parts);
        data.setUnitsIndex(c.units);
        CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, c.text, kCFStringEncodingUTF8);
        data.setFrontYString(text);
        // The typed text is turned into hundredths and shown back in the current unit, and that
        // display must equal the text the data kept.
        EXPECT_EQ(Adopt(CreateHundredthsText(data.InCurrentUnits(data.SentOffset(kFrontY, text)))), c.kept);
        CFRelease(text);
        EXPECT_EQ(Text(data.OffsetText(kFrontY)), c.kept);
        // Sending the kept text again gives the same value, so the kept text and the value it
        // sends stay a fixed pair.
        EXPECT_EQ(data.SentOffset(kFrontY, data.OffsetText(kFrontY)), c.sent);
        // Entry 7 is front Y's block: it follows the two entries each for switch, unit and
        // alignment and the one for front X.
        EXPECT_EQ(Entries(data)[7], std::make_pair(81, OffsetBlock("QvImageFrontY", c.sent)));
    }
}

TEST_F(VantelDataTest, EveryTextKeptShowsWhatItSends)
{
    // Whatever is typed, the text kept reads back as itself and sends a value that shows as it, in
    // every unit and for steps finer and coarser than the hundredths of the unit.
    for (const OffsetRange& range : {OffsetRange{-7200, 7200, 1}, OffsetRange{-7200, 7200, 50},
                                     OffsetRange{-7200, 7200, 100}, OffsetRange{10, 7200, 9},
                                     OffsetRange{-7205, 7205, 10}, OffsetRange{-7200, 7200, 700}}) {
        PPDParts parts;
        parts.minimum = range.minimum;
        parts.maximum = range.maximum;
        parts.increment = range.increment;
        VantelData& data = Data(parts);
        for (int units : {kVantelPoints, kVantelInches, kVantelMM}) {
            data.setUnitsIndex(units);
            // Typed values run past both limits in steps of 7, so clamping is covered as well as
            // the rounding inside the range.
            for (int typed = -7400; typed <= 7400; typed += 7) {
                // Three decimals give more precision than the two the field shows, so rounding
                // always takes place on the way in.
                CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%.3f"),
                                                            typed / 100.0 * data.GetCurrentUnitsMultiple());
                data.setBackXString(text);
                CFRelease(text);
                std::string kept = Text(data.OffsetText(kBackX));
                SInt32 sent = data.SentOffset(kBackX, data.OffsetText(kBackX));
                // Whatever is typed, the value sent stays within the PPD's limits.
                ASSERT_TRUE(sent >= range.minimum && sent <= range.maximum) << kept;
                CFStringRef shown = CreateHundredthsText(data.InCurrentUnits(sent));
                ASSERT_EQ(Text(shown), kept) << "step " << range.increment << ", unit " << units << ", typed " << typed;
                // Feeding the displayed text back in must leave the kept text unchanged, so a
                // second edit never drifts the value.
                data.setBackXString(shown);
                CFRelease(shown);
                ASSERT_EQ(Text(data.OffsetText(kBackX)), kept);
            }
        }
    }
}

TEST_F(VantelDataTest, OffsetTextsKeepTheValueWithinTheLimits)
{
    // A text that is not a number whole counts as 0, not as the number it starts with.
    VantelData& data = Data();
    // Only a whole decimal number is taken, and a leading space is allowed. "7,5", "0.5.5", "1e2"
    // and "abc" count as 0, and out-of-range values clamp to ±72.00.
    const std::pair<const char*, const char*> cases[] = {
        {"80", "72.00"},    {"-100", "-72.00"}, {"1.234", " 1.23"}, {"72", "72.00"},   {"abc", " 0.00"},
        {"-0.5", "-0.50"},  {"7,5", " 0.00"},   {"0.5.5", " 0.00"}, {" 7.00", " 7.00"}, {"1e2", " 0.00"},
    };
    for (const auto& [text, clamped] : cases) {
        CFStringRef input = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
        data.setFrontXString(input);
        EXPECT_EQ(Text(data.OffsetText(kFrontX)), clamped) << text;
        CFRelease(input);
    }
}

TEST_F(VantelDataTest, OffsetsInHundredthsOfAPointRoundHalfAwayFromZero)
{
    // Only builds the model. Each case below makes its own data object over mModel, so no restored
    // state carries between cases.
    Data();
    struct Case
    {
        int units;
        const char* text;
        SInt32 hundredths;
    };
    Session session(mDir.file("Korvo.ppd"));
    // A whole number too large for 32 bits is held at their limit (the range control clamps it).
    // A saved text that is no number is not taken: the offset keeps its 0.
    const std::string huge = "1" + std::string(300, '0');
    // Worked cases: 10 mm is 28.35 points, or 2835 hundredths, and 0.5 inch is 36 points, or 3600.
    // -0.125 points rounds away from zero to -13. A leading "+", an exponent or "nan" is rejected
    // and gives 0.
    for (const Case& c : {Case{kVantelMM, "10", 2835}, Case{kVantelInches, "0.5", 3600},
                          Case{kVantelPoints, "-0.125", -13}, Case{kVantelPoints, "0.125", 13},
                          Case{kVantelMM, "-25.4", -7200}, Case{kVantelPoints, "abc", 0},
                          Case{kVantelPoints, "nan", 0}, Case{kVantelPoints, "1e300", 0},
                          Case{kVantelPoints, huge.c_str(), INT32_MAX},
                          Case{kVantelPoints, "7,5", 0}, Case{kVantelPoints, "+7", 0},
                          Case{kVantelPoints, " 7.00", 700}}) {
        SCOPED_TRACE(c.text);
        CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, c.text, kCFStringEncodingUTF8);
        // Writing the key straight into the print settings stands in for a saved front Y text.
        PMTicketSetCFString(session.printSettings(), CFSTR("test"), VantelKey(kKeyFrontY), text, kPMUnlocked);
        CFRelease(text);
        PrintSettingsTicket ticket(session.get());
        VantelData data(*mModel);
        ASSERT_EQ(data.RestoreNonPSSettings(&ticket), noErr);
        // The unit is chosen after the restore. The saved text is read in whatever unit is current
        // when the offset is asked for: "10" becomes 2835 only in MM.
        data.setUnitsIndex(c.units);
        EXPECT_EQ(data.GetOneOffsetInPoints(kFrontY), c.hundredths);
        // Index 4 and index -1 name no offset and give 0 instead of reading outside the four
        // offsets.
        EXPECT_EQ(data.GetOneOffsetInPoints(4), 0);
        EXPECT_EQ(data.GetOneOffsetInPoints(-1), 0);
    }
}

TEST_F(VantelDataTest, SettersClampToTheCurrentUnitsRange)
{
    VantelData& data = Data();
    data.setUnitsIndex(kVantelMM);
    // 30 mm is past the 25.40 mm limit (72 points) and is clamped to it in the current unit.
    data.setFrontXString(CFSTR("30"));
    data.setBackYString(CFSTR("-12.345"));
    EXPECT_EQ(Text(data.OffsetText(kFrontX)), "25.40");
    // -3499 hundredths of a point, what the text sends, is -12.34 mm.
    EXPECT_EQ(Text(data.OffsetText(kBackY)), "-12.34");
    // The range box text is stored as typed, with no reformatting to two decimals.
    data.setBackRangeMaxBoxStr(CFSTR("12"));
    EXPECT_EQ(Text(data.RangeText(3)), "12");
}

TEST_F(VantelDataTest, TicketKeysSaveAndRestore)
{
    VantelData& data = Data();
    Session session(mDir.file("Korvo.ppd"));
    PrintSettingsTicket ticket(session.get());
    data.SetEnabled(false);
    data.SetAlign(true);
    data.setUnitsIndex(kVantelInches);
    data.setFrontXString(CFSTR("0.5"));
    data.setBackXString(CFSTR("-0.25"));
    ASSERT_EQ(data.SaveNonPSSettings(&ticket, GetBundleID()), noErr);

    // Saved as numbers: switch off as 0, aligned as 1, and inches as unit value 2.
    const std::pair<VantelKeyIndex, SInt32> numbers[] = {{kKeyImageFlag, 0}, {kKeyFrontBackAlign, 1}, {kKeyUnits, 2}};
    for (const auto& [key, value] : numbers) {
        SInt32 stored = -1;
        EXPECT_EQ(PMTicketGetSInt32(session.printSettings(), kPMTopLevel, kPMTopLevel, VantelKey(key), &stored), noErr);
        EXPECT_EQ(stored, value) << Text(VantelKey(key));
        CFStringRef client = nullptr;
        // Each numeric key is saved under the bundle ID passed to SaveNonPSSettings as its client.
        PMTicketGetClientID(session.printSettings(), VantelKey(key), &client);
        EXPECT_EQ(Text(client), Text(GetBundleID()));
    }
    const std::pair<VantelKeyIndex, const char*> texts[] = {
        {kKeyFrontX, " 0.50"}, {kKeyFrontY, "0"}, {kKeyBackX, "-0.25"}, {kKeyBackY, "0"}};
    for (const auto& [key, value] : texts) {
        CFStringRef stored = nullptr;
        EXPECT_EQ(PMTicketGetCFString(session.printSettings(), kPMTopLevel, kPMTopLevel, VantelKey(key), &stored), noErr);
        EXPECT_EQ(Text(stored), value);
    }
    EXPECT_EQ(Text(VantelKey(kKeyFrontBackAlign)), "com.korvo.vantel.FrontBackAlign");

    // A fresh object over the same model reads everything back from the ticket.
    VantelData restored(*mModel);
    ASSERT_EQ(restored.RestoreNonPSSettings(&ticket), noErr);
    EXPECT_FALSE(restored.Enabled());
    EXPECT_TRUE(restored.Align());
    EXPECT_EQ(restored.Units(), kVantelInches);
    EXPECT_EQ(restored.DisplayUnits(), kVantelInches);
    EXPECT_EQ(Text(restored.OffsetText(kFrontX)), " 0.50");
    EXPECT_EQ(Text(restored.OffsetText(kBackX)), "-0.25");
    // The range boxes follow the restored unit.
    EXPECT_EQ(Text(restored.RangeText(0)), "-1.00");
}

TEST_F(VantelDataTest, RestoreTakesOnlyKnownUnitsAndLeavesMissingKeysAlone)
{
    PPDParts parts;
    parts.defaultUnit = "MM";
    VantelData& data = Data(parts);
    Session session(mDir.file("Korvo.ppd"));
    PrintSettingsTicket ticket(session.get());
    // With no keys in the ticket, nothing is overwritten: the switch is on, not aligned, the unit
    // is the PPD's MM, and the offsets stay "0".
    ASSERT_EQ(data.RestoreNonPSSettings(&ticket), noErr);
    EXPECT_TRUE(data.Enabled());
    EXPECT_FALSE(data.Align());
    EXPECT_EQ(data.Units(), kVantelMM);
    EXPECT_EQ(Text(data.OffsetText(kBackY)), "0");

    // Units 0, 4 and -1 are not unit values and leave MM in place. Only the last case, 1, changes
    // the unit, to points.
    for (SInt32 units : {0, 4, -1, 1}) {
        PMTicketSetSInt32(session.printSettings(), CFSTR("test"), VantelKey(kKeyUnits), units, kPMUnlocked);
        ASSERT_EQ(data.RestoreNonPSSettings(&ticket), noErr);
        EXPECT_EQ(data.Units(), units == 1 ? kVantelPoints : kVantelMM) << units;
    }
    // A null ticket is refused with -1.
    EXPECT_EQ(data.RestoreNonPSSettings(nullptr), -1);
}

// Ticket items of every kind, owned.
using Item = platform::CFRef<CFTypeRef>;
// A 64-bit number, so values past 32 bits can be stored.
Item Number(SInt64 value) { return Item(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value)); }
Item Real(double value) { return Item(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value)); }
// Wraps an object the test does not create, such as a constant string or boolean.
Item Borrowed(CFTypeRef value) { return Item::Retained(value); }

TEST_F(VantelDataTest, SavedKeysAreReadWholeOrNotAtAll)
{
    // Saved in millimetres: the switch off, aligned, front X 5 mm. One key at a time is made what
    // no commit writes; then none is taken, and the object keeps what the PPD gives it (on,
    // points, not aligned, every offset 0): 5 mm never goes out as 5 points.
    struct Case
    {
        VantelKeyIndex key;
        Item value;  // none: every key as saved
        const char* what;
    };
    const Case cases[] = {
        {kKeyUnits, Item(), "as saved"},
        {kKeyUnits, Number(4294967298), "units too big for 32 bits"},
        {kKeyUnits, Number(-1), "negative units"},
        {kKeyUnits, Number(70000), "units of no unit"},
        {kKeyUnits, Number(0), "units 0"},
        {kKeyUnits, Borrowed(CFSTR("3")), "units as a text"},
        {kKeyUnits, Real(3.0), "units as a real"},
        {kKeyImageFlag, Number(2), "a switch of 2"},
        {kKeyImageFlag, Borrowed(kCFBooleanFalse), "a switch as a boolean"},
        {kKeyFrontBackAlign, Number(-1), "an alignment of -1"},
        {kKeyFrontBackAlign, Borrowed(CFSTR("1")), "an alignment as a text"},
        {kKeyFrontX, Borrowed(CFSTR("5,00")), "an offset with a comma"},
        {kKeyFrontX, Borrowed(CFSTR("5 mm")), "an offset with its unit"},
        {kKeyFrontX, Borrowed(CFSTR("")), "an empty offset"},
        {kKeyBackY, Number(5), "an offset as a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(mDir.file("Korvo.ppd"));
        PMTicketRef settings = session.printSettings();
        PMTicketSetSInt32(settings, CFSTR("test"), VantelKey(kKeyImageFlag), 0, kPMUnlocked);
        PMTicketSetSInt32(settings, CFSTR("test"), VantelKey(kKeyFrontBackAlign), 1, kPMUnlocked);
        PMTicketSetSInt32(settings, CFSTR("test"), VantelKey(kKeyUnits), kVantelMM, kPMUnlocked);
        PMTicketSetCFString(settings, CFSTR("test"), VantelKey(kKeyFrontX), CFSTR(" 5.00"), kPMUnlocked);
        // Only an empty Item is false here, so every case but the first corrupts one key.
        bool broken = bool(c.value);
        if (broken) {
            ASSERT_EQ(PMTicketSetItem(settings, CFSTR("test"), VantelKey(c.key), c.value.get(), kPMUnlocked), noErr);
        }
        PrintSettingsTicket ticket(session.get());
        // SavedSettingsReadable agrees with what the restore does: one bad key makes the whole
        // saved set unreadable.
        EXPECT_EQ(VantelData::SavedSettingsReadable(ticket), !broken);
        VantelData& data = Data();
        // The restore still returns noErr when it takes nothing.
        ASSERT_EQ(data.RestoreNonPSSettings(&ticket), noErr);
        EXPECT_EQ(data.Enabled(), broken);
        EXPECT_EQ(data.Align(), !broken);
        EXPECT_EQ(data.Units(), broken ? kVantelPoints : kVantelMM);
        EXPECT_EQ(Text(data.OffsetText(kFrontX)), broken ? "0" : " 5.00");
        // Worked value: 5 mm is about 14.17 points, giving 1417 hundredths. When the keys are
        // refused, the offset stays 0 instead of 5 being read in points.
        EXPECT_EQ(data.GetOneOffsetInPoints(kFrontX), broken ? 0 : 1417);
        EXPECT_EQ(Text(data.RangeText(0)), broken ? "-72.00" : "-25.40");
    }
    // A ticket that is not valid holds nothing to misread.
    PrintSettingsTicket none(nullptr);
    EXPECT_TRUE(VantelData::SavedSettingsReadable(none));
}

TEST_F(VantelDataTest, SaveStopsAtTheFirstKeyThatFails)
{
    VantelData& data = Data();
    Session session(mDir.file("Korvo.ppd"));
    PrintSettingsTicket ticket(session.get());
    // A null client ID or a null ticket is refused with -1 before any key is written.
    EXPECT_EQ(data.SaveNonPSSettings(&ticket, nullptr), -1);
    EXPECT_EQ(data.SaveNonPSSettings(nullptr, GetBundleID()), -1);

    // Every set of the units key now fails with -50, and that status is what the save returns.
    platform::printing::FailTicketSets(VantelKey(kKeyUnits), -50);
    EXPECT_EQ(data.SaveNonPSSettings(&ticket, GetBundleID()), -50);
    SInt32 value = 0;
    // Alignment was already written when the units key failed, but front X was not: the save
    // writes alignment before units, units before the offset texts, and nothing after a failure.
    EXPECT_EQ(PMTicketGetSInt32(session.printSettings(), kPMTopLevel, kPMTopLevel, VantelKey(kKeyFrontBackAlign), &value),
              noErr);
    CFStringRef text = nullptr;
    EXPECT_NE(PMTicketGetCFString(session.printSettings(), kPMTopLevel, kPMTopLevel, VantelKey(kKeyFrontX), &text),
              noErr);
}

TEST_F(VantelDataTest, EntriesWriteSwitchUnitAndAlignmentThenEachOffset)
{
    const std::string flagOn = Block("*QvImageFlag", "True", "userdict /QvImageFlag true put");
    const std::string unitMM = Block("*QvImageUnit", "MM", "userdict /QvImageUnit 3 put");
    const std::string alignOff = Block("*QvImageAlign", "False", "userdict /QvImageAlign false put");
    const std::string alignOn = Block("*QvImageAlign", "True", "userdict /QvImageAlign true put");

    VantelData& data = Data();
    // Worked values in MM: 10 mm gives 2835, -1 mm is -283.46 and gives -283, and 0.5 mm is 141.7
    // and gives 142.
    data.setUnitsIndex(kVantelMM);
    data.setFrontXString(CFSTR("10"));
    data.setFrontYString(CFSTR("-1"));
    data.setBackXString(CFSTR("-10"));
    data.setBackYString(CFSTR("0.5"));
    using EntryList = std::vector<std::pair<int, std::string>>;
    // Each popup writes an entry at site -9 carrying its keyword, then its feature block at site
    // 81. The offsets write only their blocks.
    EXPECT_EQ(Entries(data), (EntryList{{-9, "*QvImageFlag"},
                                      {81, flagOn},
                                      {-9, "*QvImageUnit"},
                                      {81, unitMM},
                                      {-9, "*QvImageAlign"},
                                      {81, alignOff},
                                      {81, OffsetBlock("QvImageFrontX", 2835)},
                                      {81, OffsetBlock("QvImageFrontY", -283)},
                                      {81, OffsetBlock("QvImageBackX", -2835)},
                                      {81, OffsetBlock("QvImageBackY", 142)}}));

    // When aligned, the back offsets are left out and only the front X and Y blocks follow.
    data.SetAlign(true);
    EXPECT_EQ(Entries(data), (EntryList{{-9, "*QvImageFlag"},
                                      {81, flagOn},
                                      {-9, "*QvImageUnit"},
                                      {81, unitMM},
                                      {-9, "*QvImageAlign"},
                                      {81, alignOn},
                                      {81, OffsetBlock("QvImageFrontX", 2835)},
                                      {81, OffsetBlock("QvImageFrontY", -283)}}));

    data.SetEnabled(false);
    // When the switch is off, only the switch and unit entries are written: no alignment and no
    // offsets.
    EXPECT_EQ(Entries(data), (EntryList{{-9, "*QvImageFlag"},
                                      {81, Block("*QvImageFlag", "False", "userdict /QvImageFlag false put")},
                                      {-9, "*QvImageUnit"},
                                      {81, unitMM}}));
}

TEST_F(VantelDataTest, EntriesWithoutSwitchOrAlignmentInThePPD)
{
    using EntryList = std::vector<std::pair<int, std::string>>;
    PPDParts noFlag;
    noFlag.flag = false;
    VantelData& data = Data(noFlag);
    data.SetAlign(true);
    // With no switch in the PPD, the entries begin with the alignment, and no unit entry is
    // written.
    EXPECT_EQ(Entries(data), (EntryList{{-9, "*QvImageAlign"},
                                      {81, Block("*QvImageAlign", "True", "userdict /QvImageAlign true put")},
                                      {81, OffsetBlock("QvImageFrontX", 0)},
                                      {81, OffsetBlock("QvImageFrontY", 0)}}));

    PPDParts bare;
    bare.flag = bare.unit = bare.align = false;
    VantelData& offsetsOnly = Data(bare);
    offsetsOnly.SetAlign(true);
    // With no switch, unit or alignment in the PPD, alignment has no effect and all four offsets
    // are written.
    EXPECT_EQ(Entries(offsetsOnly), (EntryList{{81, OffsetBlock("QvImageFrontX", 0)},
                                             {81, OffsetBlock("QvImageFrontY", 0)},
                                             {81, OffsetBlock("QvImageBackX", 0)},
                                             {81, OffsetBlock("QvImageBackY", 0)}}));
}

TEST_F(VantelDataTest, EntriesNeedAUsableJobTicket)
{
    VantelData& data = Data();
    Session session(mDir.file("Korvo.ppd"));
    PrintSettingsTicket printSettings(session.get());
    // A job ticket built with a null second argument makes the commit return -50.
    QalJobTicket invalid(&printSettings, nullptr);
    EXPECT_EQ(data.OutPostscriptData(invalid), -50);
}

TEST_F(VantelDataTest, SummaryLines)
{
    struct Case
    {
        bool flag;
        std::vector<std::pair<std::string, std::string>> lines;
    };
    // Offsets show two decimals, or "0" when never typed, followed by two spaces and the unit's
    // name. The "Enable Image Shift" line appears only when the PPD has the switch.
    const Case cases[] = {
        {true,
         {{"Enable Image Shift", "Yes"},
          {"Front X Offset", "10.00  Millimeters"},
          {"Front Y Offset", "0  Millimeters"},
          {"Back X Offset", "-10.00  Millimeters"},
          {"Back Y Offset", "0  Millimeters"},
          {"Align front and back images", "No"}}},
        {false,
         {{"Front X Offset", "10.00  Millimeters"},
          {"Front Y Offset", "0  Millimeters"},
          {"Back X Offset", "-10.00  Millimeters"},
          {"Back Y Offset", "0  Millimeters"},
          {"Align front and back images", "No"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag ? "with the switch" : "without the switch");
        PPDParts parts;
        parts.flag = c.flag;
        VantelData& data = Data(parts);
        data.setUnitsIndex(kVantelMM);
        data.setFrontXString(CFSTR("10"));
        data.setBackXString(CFSTR("-10"));
        // Two rounds: the list starts again after its end.
        for (int round = 0; round < 2; ++round) {
            std::vector<std::pair<std::string, std::string>> lines;
            bool more = false;
            for (;;) {
                CFMutableStringRef title = CFStringCreateMutable(kCFAllocatorDefault, 0);
                CFMutableStringRef value = CFStringCreateMutable(kCFAllocatorDefault, 0);
                // Each call fills one title and value. A call that returns false adds no line and
                // marks the end of the list.
                bool line = data.GetSummaryLine(title, value, more);
                if (line) lines.emplace_back(Text(title), Text(value));
                CFRelease(title);
                CFRelease(value);
                if (!line) break;
                // Even the last real line reports more as true. Only the call that returns no line
                // clears it.
                EXPECT_TRUE(more);
            }
            EXPECT_FALSE(more);
            EXPECT_EQ(lines, c.lines);
        }
    }
}

}  // namespace
