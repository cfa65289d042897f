// The message line and the control base under it: the bounded text, the frame and text drawn in
// the window's port, default values within the limits, tracking only inside a visible control,
// and moving with the size kept.
#include "JobNotesTestSupport.h"

#include "UI_MessageBox.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <gtest/gtest.h>

#include <optional>

using namespace jobnotes_test;

namespace {

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // std::optional lets the objects be built in SetUp and destroyed in TearDown in an
        // explicit order.
        dialog.emplace();
        line.emplace(dialog->window, kPlainFrame, Rect{250, 10, 310, 535}, 512, 0, 12);
        ASSERT_TRUE(line->Valid());
    }
    void TearDown() override
    {
        line.reset();
        dialog.reset();
    }
    std::vector<toolbox::DrawOp> Log() { return toolbox::DrawLog(GetWindowPort(dialog->window)); }

    std::optional<ToolboxDialog> dialog;
    std::optional<UI_MessageBox> line;
};

} // namespace

TEST_F(MessageBoxTest, ATextMustBeShorterThanTheBuffer)
{
    // 511 characters plus the terminator fill the 512-byte buffer. A 512-character post is
    // ignored, and the earlier text stays.
    const std::string fits(511, 'a'), tooLong(512, 'b');
    line->post(fits.c_str());
    EXPECT_EQ(std::string(line->Text()), fits);
    line->post(tooLong.c_str());
    EXPECT_EQ(std::string(line->Text()), fits);
    line->clear();
    EXPECT_STREQ(line->Text(), "");
}

TEST_F(MessageBoxTest, PostingFramesInGreyAndWrapsTheTextInsideTheFrame)
{
    toolbox::ClearDrawLog(GetWindowPort(dialog->window));
    line->post("Account Number must not be left blank.");
    std::vector<toolbox::DrawOp> log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].op, "eraseRect");
    EXPECT_EQ(log[1].op, "frameRect");
    EXPECT_EQ(log[1].color.red, 0x9038);
    EXPECT_EQ(log[2].op, "textBox");
    EXPECT_EQ(log[2].text, "Account Number must not be left blank.");
    // The text box is the frame inset by 7: 250 + 7 at the top and 535 - 7 at the right.
    EXPECT_EQ(log[2].rect.top, 257);
    EXPECT_EQ(log[2].rect.right, 528);
    EXPECT_EQ(log[2].size, 12);
    // The placard carries the text, so a dump of the pane shows it.
    std::vector<toolbox::ControlSnapshot> controls = toolbox::Snapshot(line->Control());
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(controls[0].text, "Account Number must not be left blank.");
}

TEST_F(MessageBoxTest, TheControlBaseKeepsDefaultsWithinTheLimitsAndTracksOnlyInside)
{
    line->SetMax(10);
    line->SetDefaultValue(5);
    EXPECT_EQ(line->GetDefaultValue(), 5);
    line->SetDefaultValue(11);
    line->SetDefaultValue(-1);
    EXPECT_EQ(line->GetDefaultValue(), 5);

    // Point {5, 5} lies outside the line's bounds. After Hide even {260, 20}, inside them, gives
    // no part.
    EXPECT_EQ(line->Track(Point{5, 5}), kControlNoPart);
    line->Hide(false);
    EXPECT_EQ(line->Track(Point{260, 20}), kControlNoPart);
    line->Show(false);
    EXPECT_TRUE(line->IsVisible());
    line->Disable();
    EXPECT_FALSE(line->IsEnabled());
    line->Enable();
    EXPECT_TRUE(line->IsEnabled());

    toolbox::ClearDrawLog(GetWindowPort(dialog->window));
    // Move takes the new top-left. The size must stay 60 x 525, and exactly one control draw must
    // follow.
    line->Move(Point{100, 40}, true);
    Rect bounds = line->GetBounds();
    EXPECT_EQ(bounds.top, 100);
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.bottom - bounds.top, 60);
    EXPECT_EQ(bounds.right - bounds.left, 525);
    int drawn = 0;
    for (const auto& op : Log()) drawn += op.op == "control";
    EXPECT_EQ(drawn, 1);
}
