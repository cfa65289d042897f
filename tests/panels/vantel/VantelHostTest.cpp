// The image-shift panel end to end through pdehost on the sample PPD: the demo scenario, the
// job-ticket file read by Python's plistlib and run through Ghostscript, and a second run from the
// saved tickets that restores the same pane.
#include "HostTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::CommandResult;

class VantelHostTest : public panel_test::HostTest
{
protected:
    VantelHostTest() : HostTest("Vantel") {}
};

TEST_F(VantelHostTest, DemoScenarioShiftsTheFrontImage)
{
    // The demo's image-shift section: from "open Vantel" to its commit.
    std::string section = panel_test::DemoSection("Vantel");
    ASSERT_NE(section, "");
    std::string report = RunHost("--script " + Script(section));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult out = Python(R"(
import base64, plistlib
panel = report["panels"][0]
print(panel["title"], panel["initialize"], panel["declined"])
for line in panel["summary"]:
    print(line["title"] + ": " + line["value"])
items = {i["key"]: i["value"] for i in report["printSettings"] if i["key"].startswith("com.korvo.vantel.")}
print(sorted(items.items()))
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
print(entries[0::2])
print(entries[1].decode(), entries[5].decode())
print([base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"]] == entries[1::2])
print(report["alerts"], report["errors"])
)",
                               report);
    EXPECT_EQ(out.out,
              "Image Shift 0 False\n"
              "Enable Image Shift: Yes\n"
              "Front X Offset:  5.00  Millimeters\n"
              "Front Y Offset:  2.20  Millimeters\n"
              "Back X Offset: -5.00  Millimeters\n"
              "Back Y Offset:  2.20  Millimeters\n"
              "Align front and back images: Yes\n"
              "[('com.korvo.vantel.FrontBackAlign', 1), ('com.korvo.vantel.ImageFlag', 1), "
              "('com.korvo.vantel.Units', 3), ('com.korvo.vantel.backX', '-5.00'), "
              "('com.korvo.vantel.backY', ' 2.20'), ('com.korvo.vantel.frontX', ' 5.00'), "
              "('com.korvo.vantel.frontY', ' 2.20')]\n"
              "[-9, 81, -9, 81, -9, 81, 81, 81]\n"
              "*QvImageFlag *QvImageUnit\n"
              "True\n"
              "[] []\n");

    // The PostScript of the site 81 entries runs, and the offsets arrive in hundredths of a point.
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string job = JobTicketPostScript(mJobTickets.paths().front(), 81) +
                      "QvImageFlag == QvImageUnit == QvImageAlign == QvImageFrontX == QvImageFrontY ==\n";
    CommandResult gs = panel_test::RunGhostscript(job);
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "true\n3\ntrue\n1417\n624\n");
}

TEST_F(VantelHostTest, SavedTicketsBringBackTheSamePane)
{
    std::string tickets = mDir.file("tickets.xml");
    std::string first = RunHost("--tickets-out " + tickets + " --script " +
                                Script("open Vantel\n"
                                       "choose VnTl 4202 2\n"
                                       "click VnTl 4216\n"
                                       "click VnTl 4213\n"
                                       "click VnTl 4218\n"
                                       "hold VnTl 4220 0.3\n"
                                       "click VnTl 4225\n"
                                       "dump Vantel\n"
                                       "commit\n"));
    std::string second = RunHost("--tickets-in " + tickets + " --script " +
                                 Script("open Vantel\ndump Vantel\n"));
    const std::string program = R"(
dump = report["dumps"][0]["controls"]
print([(c["id"], c["value"], c["text"], c["enabled"]) for c in dump if c["signature"] == "VnTl"])
)";
    std::string before = Python(program, first).out;
    std::string after = Python(program, second).out;
    EXPECT_EQ(before, after);
    EXPECT_NE(before.find("(4203, 0, ' 0.01', False)"), std::string::npos) << before;
    // Held well short of the first repeat (0.5 s on the real clock), so the press steps once.
    EXPECT_NE(before.find("(4205, 0, ' 0.01', False)"), std::string::npos) << before;
    EXPECT_NE(before.find("(4206, 0, '-0.01', False)"), std::string::npos) << before;
    EXPECT_NE(before.find("(4226, 0, '-1.00', True)"), std::string::npos) << before;
    EXPECT_NE(before.find("(4202, 2, 'Inches', False)"), std::string::npos) << before;
}

}  // namespace
