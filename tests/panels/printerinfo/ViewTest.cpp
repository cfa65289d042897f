// The printer-information view through its recorded drawing on the pane's NIB window: tray bars,
// strips, paper and labels in both layouts and with bin paper levels, toner bars with their
// colours and labels, the hidden-toner note, the status icon and text, clearing, and the summary
// lines.
#include "PrinterInfoTestSupport.h"
#include "UI_PrinterInfo.h"

#include "CFText.h"

#include <CoreServices/Gestalt.h>
#include <Platform/CFRef.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace printerinfo_test;
using toolbox::DrawOp;

// Grey fills the inside of a frame, kPaper is the light paper part of a tray bar, and
// kUnknownToner fills a toner whose colour is -1.
constexpr RGBColor kGrey = {0xC000, 0xC000, 0xC000};
constexpr RGBColor kPaper = {0xFF00, 0xFF00, 0xFF00};
constexpr RGBColor kUnknownToner = {0x8000, 0x8000, 0x8000};

// The layout of the NIB window: the tray area's left and top, the first name label's top, one
// tray row every 29 pixels; the toner area.
constexpr int kBarLeft = 56 + 2;
// With a bar 17 high, the first bar's frame ends at 106 + 17 = 123 and begins 20 higher, at 103.
constexpr int kTrayTop = 106;
// The first name and level labels start here; row i's labels start at 105 + 29 x i.
constexpr int kNameTop = 105;
// The first toner frame's left edge; each further toner is 23 pixels to the right.
constexpr int kTonerLeft = 340 + 2;
// The bottom of every toner frame; frames are 78 tall, so they span 125 to 203.
constexpr int kTonerBottom = 208 - 5;

// The toolbox scope is declared before the window, so the window is made inside it and destroyed
// before it; the view is destroyed first.
class ViewTest : public ::testing::Test
{
protected:
    // Each test draws into the NIB's info pane, so a missing pane stops the test here.
    void SetUp() override { ASSERT_NE(mWindow.infoPane, nullptr); }

    // A view showing the result, its drawing recorded from UpdateUI on.
    UI_PrinterInfo& Show(PrinterInfoResult result, bool hideToner = false, bool binPaperLevel = false)
    {
        // Each call builds a new view and replaces the last one; Initialize comes before
        // TakeResult and UpdateUI.
        mView = std::make_unique<UI_PrinterInfo>(mWindow.window, mWindow.infoPane, hideToner, binPaperLevel);
        mView->Initialize();
        mView->TakeResult(result);
        // Clearing the log here means Ops and the helpers below see only what UpdateUI draws.
        toolbox::ClearDrawLog(GetWindowPort(mWindow.window));
        mView->UpdateUI();
        return *mView;
    }
    ControlRef Control(OSType signature, SInt32 id) const { return mWindow.Control(signature, id); }
    // The painted rectangles in that colour, in order.
    std::vector<Rect> Painted(const RGBColor& color) const
    {
        // Keeps the painted rectangles whose colour matches, in drawing order, so several bars can
        // be compared as one vector.
        std::vector<Rect> rects;
        for (const DrawOp& op : Ops(mWindow.window, "paintRect"))
            if (SameColor(op.color, color)) rects.push_back(op.rect);
        return rects;
    }
    std::vector<Rect> Framed() const
    {
        std::vector<Rect> rects;
        for (const DrawOp& op : Ops(mWindow.window, "frameRect"))
            rects.push_back(op.rect);
        return rects;
    }

    panel_test::ToolboxScope mToolbox;
    ViewWindow mWindow;
    std::unique_ptr<UI_PrinterInfo> mView;
};

// Trays named "Tray 1" to "Tray count", all plain paper at 50 %.
std::vector<TrayRow> Trays(int count)
{
    std::vector<TrayRow> trays;
    for (int i = 1; i <= count; ++i)
        trays.push_back({"Tray " + std::to_string(i), "Plain", 50});
    return trays;
}

TEST_F(ViewTest, TraysAreBarsWithStripsPaperAndLabels)
{
    // The three levels cover the three cases: 75 is a normal level, 0 is empty, and 9 is the
    // highest level that still turns red.
    Show(
        MakeResult({{"Tray 1", "Plain Paper", 75}, {"Tray 2", "Letterhead", 0}, {"Tray 3", "Heavy", 9}}, {}));

    // Bars 20 pixels high (bar height 17 + 3), one every 29 pixels, framed in black.
    EXPECT_EQ(Framed(), (std::vector<Rect>{MakeRect(103, kBarLeft, 123, kBarLeft + 70),
                                           MakeRect(132, kBarLeft, 152, kBarLeft + 70),
                                           MakeRect(161, kBarLeft, 181, kBarLeft + 70)}));
    // Strips 105 wide end 3 pixels below their bar: black, red at 9 % or less.
    EXPECT_EQ(Painted(Classic(blackColor)),
              (std::vector<Rect>{MakeRect(111, kBarLeft, 126, kBarLeft + 105)}));
    // Trays 2 and 3 are at 0 and 9 %, so their strips are red; each strip ends at its bar's bottom
    // plus 3, for example 152 + 3 = 155.
    EXPECT_EQ(Painted(Classic(redColor)), (std::vector<Rect>{MakeRect(140, kBarLeft, 155, kBarLeft + 105),
                                                             MakeRect(169, kBarLeft, 184, kBarLeft + 105)}));
    // Grey inside the frame, the paper part light: 75 % of 17 is 12 pixels, 9 % is 1, 0 % none.
    EXPECT_EQ(Painted(kGrey).size(), 3u);
    // The paper part ends one pixel above the frame's bottom: 17 x 75 % = 12.75, cut to 12, gives
    // 110 to 122; 17 x 9 % = 1.53, cut to 1, gives 179 to 180; 0 % paints nothing.
    EXPECT_EQ(Painted(kPaper), (std::vector<Rect>{MakeRect(110, kBarLeft + 1, 122, kBarLeft + 69),
                                                  MakeRect(179, kBarLeft + 1, 180, kBarLeft + 69)}));
    // Ruled every second pixel of the paper.
    std::vector<DrawOp> lines = Ops(mWindow.window, "line");
    // Lines above 123 belong to the first bar only: every second pixel of its 12 paper pixels
    // gives 6 lines.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const DrawOp& op) { return op.rect.top < 123; }),
              6);

    // Tray numbers in white bold 10 points on the strip, 95 pixels right of the bar's left.
    std::vector<DrawOp> numbers = Ops(mWindow.window, "text");
    ASSERT_EQ(numbers.size(), 3u);
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i].text, std::to_string(i + 1));
        EXPECT_EQ(numbers[i].rect.left, kBarLeft + 95);
        EXPECT_TRUE(SameColor(numbers[i].color, Classic(whiteColor)));
        EXPECT_EQ(numbers[i].face, bold);
        EXPECT_EQ(numbers[i].size, 10);
    }

    const char* names[] = {"Tray 1 (Plain Paper)", "Tray 2 (Letterhead)", "Tray 3 (Heavy)"};
    // A nonzero one-digit level takes a leading space, while 0 shows as "0%".
    const char* values[] = {"75%", "0%", " 9%"};
    for (int i = 0; i < 3; ++i) {
        // Name labels have ids from 130 and level labels from 150, one of each per row.
        ControlRef name = Control(0, 130 + i), value = Control(0, 150 + i);
        EXPECT_EQ(TextOf(name), names[i]);
        EXPECT_EQ(TextOf(value), values[i]);
        EXPECT_TRUE(Visible(name) && Visible(value));
        // Rows 0, 1 and 2 start at 105, 134 and 163.
        EXPECT_EQ(BoundsOf(name).top, kNameTop + 29 * i);
        EXPECT_EQ(BoundsOf(value).top, kNameTop + 29 * i);
        EXPECT_EQ(StyleOf(name).size, 11);
        EXPECT_EQ(StyleOf(value).just, teFlushRight);
    }
    // The label slots run up to id 139; those past the result's three trays stay hidden.
    for (int i = 3; i < 10; ++i)
        EXPECT_FALSE(Visible(Control(0, 130 + i)));
}

// firstBottom is the first bar frame's bottom; each frame starts barHeight + 3 above its bottom,
// and row i's bottom is rowStep x i lower.
struct LayoutCase
{
    const char* name;
    int trays;
    int barHeight;
    int rowStep;
    int firstBottom;
    int nameSize;
};
std::ostream& operator<<(std::ostream& out, const LayoutCase& c)
{
    return out << c.name;
}

class TrayLayoutTest : public ViewTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// Above 7 trays the area starts 6 pixels higher and rows are tighter: bar 14, spacing 8; the
// labels move up by 5 x i + 15 pixels from where they were built.
TEST_P(TrayLayoutTest, BarsAndLabelsFollowTheLayout)
{
    // With eight trays, for example, the first bottom is 106 - 6 + 14 = 114, the first frame
    // starts at 114 - 17 = 97, and the third ends at 114 + 48 = 162.
    const LayoutCase& c = GetParam();
    Show(MakeResult(Trays(c.trays), {}));
    std::vector<Rect> bars = Framed();
    ASSERT_EQ(bars.size(), size_t(c.trays));
    for (int i = 0; i < c.trays; ++i) {
        int bottom = c.firstBottom + i * c.rowStep;
        EXPECT_EQ(bars[size_t(i)], MakeRect(bottom - c.barHeight - 3, kBarLeft, bottom, kBarLeft + 70)) << i;
        // In the compact layout, row 0's label starts at 105 - 15 = 90 and row 2's at 163 - 25 =
        // 138.
        int labelTop = c.trays > 7 ? kNameTop + 29 * i - (5 * i + 15) : kNameTop + 29 * i;
        EXPECT_EQ(BoundsOf(Control(0, 130 + i)).top, labelTop) << i;
        EXPECT_EQ(StyleOf(Control(0, 130 + i)).size, c.nameSize);
    }
}

// Seven trays are the most that keep the normal layout (bar 17, step 29, 11-point names); eight
// and ten both get the compact one.
INSTANTIATE_TEST_SUITE_P(Layouts, TrayLayoutTest,
                         ::testing::Values(LayoutCase{"SevenTraysNormal", 7, 17, 29, kTrayTop + 17, 11},
                                           LayoutCase{"EightTraysCompact", 8, 14, 24, kTrayTop - 6 + 14, 10},
                                           LayoutCase{"TenTraysCompact", 10, 14, 24, kTrayTop - 6 + 14, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tenth number is drawn in two pieces: "1" is 6 pixels left of the usual column and "0" is in
// it, so ten trays give eleven text operations.
TEST_F(ViewTest, TheTenthTrayNumberTakesTwoDigits)
{
    Show(MakeResult(Trays(10), {}));
    std::vector<DrawOp> numbers = Ops(mWindow.window, "text");
    ASSERT_EQ(numbers.size(), 11u);
    EXPECT_EQ(numbers[9].text, "1");
    EXPECT_EQ(numbers[9].rect.left, kBarLeft + 95 - 6);
    EXPECT_EQ(numbers[10].text, "0");
    EXPECT_EQ(numbers[10].rect.left, kBarLeft + 95);
}

// With paper presence only, the level labels take words and grow by 53 pixels; bars and names
// move 53 pixels right, the names 53 narrower.
TEST_F(ViewTest, BinPaperLevelsShowWordsAndShiftTheBars)
{
    // These bounds are read before any view exists, so they are the labels as the NIB built them.
    Rect firstName = BoundsOf(Control(0, 130));
    Rect firstValue = BoundsOf(Control(0, 150));
    // The third argument turns on bin paper levels: the tray at 40 reads as loaded and the tray at
    // 0 as empty.
    Show(MakeResult({{"Tray 1", "Plain", 40}, {"Tray 2", "Plain", 0}}, {}), false, true);

    // The 'TraY' control starts at 56, where kBarLeft's 56 comes from; it moves right by 53 to
    // 109.
    EXPECT_EQ(BoundsOf(Control('TraY', 1000)).left, 56 + 53);
    EXPECT_EQ(Framed().front().left, kBarLeft + 53);
    EXPECT_EQ(TextOf(Control(0, 150)), "Paper Loaded");
    EXPECT_EQ(TextOf(Control(0, 151)), "Tray Empty");
    // The name's right edge stays put while its left moves, so the name loses the 53 pixels the
    // level label gains to its left.
    Rect name = BoundsOf(Control(0, 131));
    EXPECT_EQ(name.left, firstName.left + 53);
    EXPECT_EQ(name.right, firstName.right);
    Rect value = BoundsOf(Control(0, 151));
    EXPECT_EQ(value.left, firstValue.left);
    EXPECT_EQ(value.right - value.left, firstValue.right - firstValue.left + 53);
}

TEST_F(ViewTest, LongTrayTitlesAreCutToTwoLabelWidths)
{
    // A 200-character media name makes a title far wider than the label allows.
    std::string media(200, 'x');
    Show(MakeResult({{"Tray 1", media, 50}}, {}));
    std::string shown = TextOf(Control(0, 130));
    EXPECT_LT(shown.size(), media.size());
    // The cut title ends in the three-byte sequence checked here instead of the rest of the media
    // name.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
}

struct SystemCase
{
    const char* name;
    long version;
    SInt16 size;
};
std::ostream& operator<<(std::ostream& out, const SystemCase& c)
{
    return out << c.name;
}

class LevelLabelSizeTest : public ViewTest, public ::testing::WithParamInterface<SystemCase>
{
protected:
    // Each case changes the system version, so it is put back to the platform's value for the
    // tests that follow.
    void TearDown() override { ReplaceGestaltValue(gestaltSystemVersion, kPlatformSystemVersion); }
};

TEST_P(LevelLabelSizeTest, FollowsTheSystemVersion)
{
    // The value is replaced before Show, so the view reads it when it lays out the level label.
    ReplaceGestaltValue(gestaltSystemVersion, GetParam().version);
    Show(MakeResult({{"Tray 1", "Plain", 40}}, {}));
    EXPECT_EQ(StyleOf(Control(0, 150)).size, GetParam().size);
}

// Only 0x1039 has both 0x1000 and 0x20 set and gets 8 points; 0x1049 lacks 0x20 and 0x0922 lacks
// 0x1000, and both get 11.
INSTANTIATE_TEST_SUITE_P(Systems, LevelLabelSizeTest,
                         ::testing::Values(SystemCase{"BothBits", 0x1039, 8},
                                           SystemCase{"No0x20", 0x1049, 11},
                                           SystemCase{"No0x1000", 0x0922, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, TonerBarsInTheirColoursWithLevelsAndNames)
{
    // K's level of -2 is an unknown level, and N/F's colour of -1 is an unknown colorant.
    Show(MakeResult({}, {{"C", 72, cyanColor},
                         {"M", 45, magentaColor},
                         {"Y", 8, yellowColor},
                         {"K", -2, blackColor},
                         {"N/F", 50, -1}}));
    std::vector<Rect> frames = Framed();
    // One frame per toner, 78 pixels tall and 15 wide, each 23 pixels right of the one before.
    ASSERT_EQ(frames.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frames[size_t(i)],
                  MakeRect(kTonerBottom - 78, kTonerLeft + 23 * i, kTonerBottom, kTonerLeft + 23 * i + 15));
    // Inside the frame: red at 10 or less (an unknown level too), else grey; the level fills the
    // bottom level % of 75 pixels in the toner's colour; an unknown colorant in mid grey.
    auto inside = [](int i) {
        // One pixel inside the frame on every side: 76 tall and 13 wide.
        return MakeRect(kTonerBottom - 77, kTonerLeft + 23 * i + 1, kTonerBottom - 1,
                        kTonerLeft + 23 * i + 14);
    };
    // The fill grows up from one pixel above the frame's bottom.
    auto fill = [](int i, int pixels) {
        return MakeRect(kTonerBottom - 1 - pixels, kTonerLeft + 23 * i + 1, kTonerBottom - 1,
                        kTonerLeft + 23 * i + 14);
    };
    // C (72), M (45) and N/F (50) are above 10, so they are grey; Y (8) and K (unknown) are red.
    EXPECT_EQ(Painted(kGrey), (std::vector<Rect>{inside(0), inside(1), inside(4)}));
    EXPECT_EQ(Painted(Classic(redColor)), (std::vector<Rect>{inside(2), inside(3)}));
    // 75 x 72 % = 54 exactly; 75 x 45 % = 33.75, cut to 33; 75 x 8 % = 6; 75 x 50 % = 37.5, cut to
    // 37.
    EXPECT_EQ(Painted(Classic(cyanColor)), (std::vector<Rect>{fill(0, 54)}));
    EXPECT_EQ(Painted(Classic(magentaColor)), (std::vector<Rect>{fill(1, 33)}));
    EXPECT_EQ(Painted(Classic(yellowColor)), (std::vector<Rect>{fill(2, 6)}));
    EXPECT_EQ(Painted(kUnknownToner), (std::vector<Rect>{fill(4, 37)}));

    const char* levels[] = {"72%", "45%", "8%", "???", "50%"};
    const char* names[] = {"C", "M", "Y", "K", "N/F"};
    for (int i = 0; i < 5; ++i) {
        // Level labels have ids from 200 and name labels from 500.
        ControlRef level = Control(0, 200 + i), name = Control(0, 500 + i);
        EXPECT_EQ(TextOf(level), levels[i]);
        EXPECT_EQ(TextOf(name), names[i]);
        EXPECT_TRUE(Visible(level) && Visible(name));
        EXPECT_EQ(StyleOf(level).size, 11);
        EXPECT_EQ(StyleOf(level).just, teCenter);
        // Low levels in explicit black.
        EXPECT_EQ((StyleOf(level).flags & kControlUseForeColorMask) != 0, i == 2 || i == 3) << i;
    }
    // A sixth level slot exists but stays hidden with five toners, and the hidden-toner note stays
    // hidden when toner levels are shown.
    EXPECT_FALSE(Visible(Control(0, 205)));
    EXPECT_FALSE(Visible(Control('StaT', 1004)));
}

// A supply above its capacity fills its bar and no more; every level label then takes the mini
// font, and the label tells the number.
TEST_F(ViewTest, ALevelAboveFullFillsTheBarAndShrinksTheLabels)
{
    // Cyan at 150 % is capped at the full 75 pixels, while K at 40 % is an ordinary level.
    Show(MakeResult({}, {{"C", 150, cyanColor}, {"K", 40, blackColor}}));
    std::vector<Rect> cyan = Painted(Classic(cyanColor));
    ASSERT_EQ(cyan.size(), 1u);
    EXPECT_EQ(cyan[0].bottom - cyan[0].top, 75);
    EXPECT_EQ(cyan[0].top, kTonerBottom - 1 - 75);
    EXPECT_EQ(TextOf(Control(0, 200)), "150%");
    for (int i = 0; i < 2; ++i) {
        // The mini font applies to every level label once any level is over 100, including K at 40
        // %.
        EXPECT_EQ(StyleOf(Control(0, 200 + i)).size, 9);
        EXPECT_EQ(StyleOf(Control(0, 200 + i)).font, kControlFontMiniSystemFont);
    }
}

TEST_F(ViewTest, HiddenTonerShowsTheNoteAndNoBars)
{
    // The second argument hides the toner levels, so the toners in the result draw no frames.
    Show(MakeResult({}, {{"C", 72, cyanColor}, {"K", 12, blackColor}}), true);
    EXPECT_TRUE(Framed().empty());
    EXPECT_TRUE(Painted(Classic(cyanColor)).empty());
    EXPECT_FALSE(Visible(Control(0, 200)));
    ControlRef note = Control('StaT', 1004);
    EXPECT_TRUE(Visible(note));
    EXPECT_EQ(TextOf(note), "This printer does not report its toner levels.");
    Rect bounds = BoundsOf(note);
    // For example, a note 150 wide starts at 342 + (515 - 342 - 150) / 2 = 342 + 11 = 353, using
    // integer division.
    EXPECT_EQ(bounds.top, 104);
    // Centred over the area (its left 2 pixels in).
    int width = bounds.right - bounds.left;
    EXPECT_EQ(bounds.left, kTonerLeft + (515 - kTonerLeft - width) / 2);
}

// icon is the index of the single 'Stat' control that should be visible; picture is the name of
// the last image drawn.
struct StatusCase
{
    const char* name;
    bool connected;
    const char* status;
    const char* error;
    int icon;
    const char* shown;
    bool blackText;
    const char* picture;
};
std::ostream& operator<<(std::ostream& out, const StatusCase& c)
{
    return out << c.name;
}

class StatusTest : public ViewTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(StatusTest, IconAndText)
{
    const StatusCase& c = GetParam();
    Show(MakeResult({}, {}, c.connected, c.status, c.error));
    // Exactly one of the four icon controls is visible, the one the case names.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Visible(Control('Stat', n)), n == c.icon) << n;
    ControlRef text = Control('StaT', 1002);
    EXPECT_EQ(TextOf(text), c.shown);
    EXPECT_EQ(StyleOf(text).size, 13);
    EXPECT_EQ((StyleOf(text).flags & kControlUseForeColorMask) != 0, c.blackText);
    // The status picture is the last image drawn, and it sits in the bounds of the visible icon.
    std::vector<DrawOp> images = Ops(mWindow.window, "image");
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.back().text, c.picture);
    EXPECT_EQ(images.back().rect, BoundsOf(Control('Stat', c.icon)));
}

// Connected without an error gives icon 3 and the status text; a connected error gives icon 0 and
// the error in explicit black; not connected gives icon 1 and empty text, whatever the status and
// error say.
INSTANTIATE_TEST_SUITE_P(States, StatusTest,
                         ::testing::Values(StatusCase{"Ready", true, "Ready", "", 3, "Ready", false,
                                                      "green_status_bubble.png"},
                                           StatusCase{"Error", true, "Printing", "Paper jam", 0, "Paper jam",
                                                      true, "red_status_bubble.png"},
                                           StatusCase{"NotConnected", false, "Ready", "Paper jam", 1, "",
                                                      false, "greyclear_status_bubble.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, InitializeForgetsWhatWasShown)
{
    UI_PrinterInfo& view = Show(MakeResult({{"Tray 1", "Plain", 40}}, {{"C", 72, cyanColor}}));
    ASSERT_EQ(TextOf(Control('StaT', 1002)), "Ready");
    // The refresh control is enabled by hand, so the test can show that Initialize disables it
    // again.
    EnableControl(Control('cUpd', 1000));
    view.Initialize();
    EXPECT_EQ(TextOf(Control('StaT', 1002)), "");
    EXPECT_EQ(view.TrayCount(), 0);
    EXPECT_EQ(view.ColorantCount(), 0);
    EXPECT_FALSE(view.IsConnected());
    EXPECT_FALSE(Visible(Control(0, 130)));
    EXPECT_FALSE(Visible(Control(0, 150)));
    EXPECT_FALSE(Visible(Control(0, 200)));
    EXPECT_FALSE(Visible(Control(0, 500)));
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(Visible(Control('Stat', n)));
    EXPECT_FALSE(IsControlEnabled(Control('cUpd', 1000)));
}

TEST_F(ViewTest, NothingIsDrawnBeforeInitialize)
{
    // Built but never initialized: UpdateUI must draw nothing at all.
    UI_PrinterInfo view(mWindow.window, mWindow.infoPane, false, false);
    toolbox::ClearDrawLog(GetWindowPort(mWindow.window));
    view.UpdateUI();
    EXPECT_TRUE(toolbox::DrawLog(GetWindowPort(mWindow.window)).empty());
}

// The view's controls are those of its own pane: a control with the same id elsewhere in the
// window is left alone.
TEST_F(ViewTest, ControlsOfOtherPanesAreLeftAlone)
{
    ControlRef root = nullptr;
    GetRootControl(mWindow.window, &root);
    Rect bounds = MakeRect(0, 0, 20, 100);
    ControlRef other = nullptr;
    // A label with the same id as the first tray name, 0/130, placed directly in the window's root
    // control.
    CreateStaticTextControl(mWindow.window, &bounds, CFSTR("other"), nullptr, &other);
    ControlID id{0, 130};
    SetControlID(other, &id);
    // The info pane now comes after it in embedding order.
    EmbedControl(mWindow.infoPane, root);
    // The tray name lands in the pane's own control 130; the decoy keeps its text.
    Show(MakeResult({{"Tray 1", "Plain", 40}}, {}));
    EXPECT_EQ(TextOf(other), "other");
    EXPECT_EQ(TextOf(toolbox::FindControl(mWindow.infoPane, 0, 130)), "Tray 1 (Plain)");
}

// lines holds "title|value" for each line PrepareSummary accepts, in order.
struct SummaryCase
{
    const char* name;
    std::vector<TrayRow> trays;
    std::vector<TonerRow> toners;
    bool hideToner, binPaperLevel; // the PPD's switches
    std::vector<std::string> lines; // "title|value" for lines 0, 1, ... while there are any
};
std::ostream& operator<<(std::ostream& out, const SummaryCase& c)
{
    return out << c.name;
}

class SummaryTest : public ViewTest, public ::testing::WithParamInterface<SummaryCase>
{
};

// The summary says what the pane says: each tray's value is its level label, and where the PPD
// hides the toner levels the toner line is the pane's note.
TEST_P(SummaryTest, TonerLineThenOneLinePerTrayAsThePaneShowsThem)
{
    const SummaryCase& c = GetParam();
    UI_PrinterInfo& view = Show(MakeResult(c.trays, c.toners), c.hideToner, c.binPaperLevel);
    std::vector<std::string> lines;
    for (int line = 0; line <= int(c.trays.size()) + 1; ++line) {
        platform::CFRef<CFMutableStringRef> title(CFStringCreateMutable(kCFAllocatorDefault, 0));
        platform::CFRef<CFMutableStringRef> value(CFStringCreateMutable(kCFAllocatorDefault, 0));
        if (!view.PrepareSummary(title.get(), value.get(), line)) {
            EXPECT_EQ(CFStringGetLength(title.get()) + CFStringGetLength(value.get()), 0);
            continue;
        }
        lines.push_back(panel_test::Text(title.get()) + "|" + panel_test::Text(value.get()));
        if (line > 0) {
            // Line n (from 1) is tray n - 1, so its value must equal that tray's level label, 150
            // + n - 1.
            EXPECT_EQ(panel_test::Text(value.get()), TextOf(Control(0, 150 + line - 1))) << line;
        } else if (c.hideToner) {
            EXPECT_EQ(panel_test::Text(value.get()), TextOf(Control('StaT', 1004)));
        }
    }
    EXPECT_EQ(lines, c.lines);
}

// Levels 75, 5 and 0 exercise the plain, padded and zero level texts, or loaded and empty in word
// form.
const std::vector<TrayRow> kThreeTrays = {
    {"Tray 1", "Plain Paper", 75}, {"Tray 2", "Letterhead", 5}, {"Tray 3", "Heavy", 0}};
const std::vector<TonerRow> kTwoToners = {{"C", 72, cyanColor}, {"K", 12, blackColor}};
// The toner line used whenever hideToner is set.
constexpr const char* kNote = "Toner Levels|This printer does not report its toner levels.";

INSTANTIATE_TEST_SUITE_P(
    Lines, SummaryTest,
    ::testing::Values(
        SummaryCase{"Nothing", {}, {}, false, false, {}},
        SummaryCase{
            "TonerOnly",
            {},
            {{"C", 72, cyanColor}, {"M", 45, magentaColor}, {"Y", 88, yellowColor}, {"K", 12, blackColor}},
            false,
            false,
            {"Toner Levels|C 72%, M 45%, Y 88%, K 12%"}},
        SummaryCase{"UnknownTonerLevel",
                    {},
                    {{"C", -2, cyanColor}, {"K", 150, blackColor}},
                    false,
                    false,
                    {"Toner Levels|C ???, K 150%"}},
        SummaryCase{"TraysOnly",
                    {{"Tray 1", "Plain Paper", 75}, {"Tray 2", "Letterhead", 5}},
                    {},
                    false,
                    false,
                    {"Tray 1 (Plain Paper)|75%", "Tray 2 (Letterhead)| 5%"}},
        SummaryCase{"Both",
                    {{"Tray 1", "Plain Paper", 75}, {"Tray 2", "Letterhead", 100}, {"Tray 3", "Heavy", 0}},
                    {{"K", 12, blackColor}},
                    false,
                    false,
                    {"Toner Levels|K 12%", "Tray 1 (Plain Paper)|75%", "Tray 2 (Letterhead)|100%",
                     "Tray 3 (Heavy)|0%"}},
        // The PPD's switches: the note instead of the toner levels (also without any), words
        // instead of percents.
        SummaryCase{"HideToner",
                    kThreeTrays,
                    kTwoToners,
                    true,
                    false,
                    {kNote, "Tray 1 (Plain Paper)|75%", "Tray 2 (Letterhead)| 5%", "Tray 3 (Heavy)|0%"}},
        SummaryCase{"HideTonerWithoutToners", {}, {}, true, false, {kNote}},
        SummaryCase{"BinPaperLevel",
                    kThreeTrays,
                    kTwoToners,
                    false,
                    true,
                    {"Toner Levels|C 72%, K 12%", "Tray 1 (Plain Paper)|Paper Loaded",
                     "Tray 2 (Letterhead)|Paper Loaded", "Tray 3 (Heavy)|Tray Empty"}},
        SummaryCase{"BothSwitches",
                    kThreeTrays,
                    kTwoToners,
                    true,
                    true,
                    {kNote, "Tray 1 (Plain Paper)|Paper Loaded", "Tray 2 (Letterhead)|Paper Loaded",
                     "Tray 3 (Heavy)|Tray Empty"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
