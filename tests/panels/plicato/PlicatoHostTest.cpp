// The booklet panel end to end through pdehost on the sample PPD: the demo's booklet section, the
// job-ticket file read by Python's plistlib and run through Ghostscript, and a second run from the
// saved tickets that brings back the committed margins and the unit.
#include "HostTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::CommandResult;

class PlicatoHostTest : public panel_test::HostTest
{
protected:
    PlicatoHostTest() : HostTest("Plicato") {}
};

TEST_F(PlicatoHostTest, DemoSectionSetsTheBookletMarginsInInches)
{
    // The demo's booklet section: from its "open" to its "commit".
    std::string section = panel_test::DemoSection("Plicato");
    ASSERT_NE(section, "");
    std::string report = RunHost("--script " + Script(section));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult out = Python(R"(
import base64, plistlib
panel = report["panels"][0]
print(panel["title"], panel["initialize"], panel["declined"], panel["width"], panel["height"])
for line in panel["summary"]:
    print(line["title"] + ": " + line["value"])
print([(i["key"], i["value"]) for i in report["printSettings"] if i["key"] == ".UnitsKey"])
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
print(entries[0::2])
print([b.split(b"\n")[0].decode() for b in entries[1::2]])
print([base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"]] == entries[1::2])
fields = [c["text"] for c in report["dumps"][0]["controls"] if c["signature"] == "Edit" and c["visible"]]
print(fields, report["beeps"], report["alerts"], report["errors"])
)",
                               report);
    EXPECT_EQ(out.out,
              "Booklet 0 False 500 100\n"
              "Creep:  0.35  Inches\n"
              "Center Margin:  1.97  Inches\n"
              "Binding Margin:  0.28  Inches\n"
              "[('.UnitsKey', 2)]\n"
              "[81, 81, 81]\n"
              "['%%BeginFeature: *QvCreep 9', '%%BeginFeature: *QvBookletCenterMargin 50', "
              "'%%BeginFeature: *QvBindingMarginWd 7']\n"
              "True\n"
              "['0.5', ' 1.96', ' 0.29'] 1 [] []\n");

    // The fragments run, and the margins arrive in whole millimetres.
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string job = JobTicketPostScript(mJobTickets.paths().front()) +
                      "QvCreep == QvBookletCenterMargin == QvBindingMarginWd ==\n";
    CommandResult gs = panel_test::RunGhostscript(job);
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "9\n50\n7\n");
}

TEST_F(PlicatoHostTest, SavedTicketsBringBackTheCommittedMarginsAndTheUnit)
{
    // Each run commits once (the first script ends with its commit, the second has the host's),
    // so each leaves one job-ticket file, which the fixture removes.
    std::string tickets = mDir.file("tickets.xml");
    std::string first = RunHost("--tickets-out " + tickets + " --script " +
                                Script("open Plicato\n"
                                       "type Edit 1011 33\n"
                                       "choose Cntl 1020 2\n"
                                       "click Arro 1012\n"
                                       "dump Plicato\n"
                                       "commit\n"));
    std::string second = RunHost("--tickets-in " + tickets + " --script " +
                                 Script("open Plicato\ndump Plicato\n"));
    EXPECT_EQ(mJobTickets.paths().size(), 2u);
    // The unit, the fields, the summary and the millimetres each run sent.
    const std::string program = R"(
import base64, re
dump = report["dumps"][0]["controls"]
panel = report["panels"][0]
print([c["value"] for c in dump if c["signature"] == "Cntl" and c["id"] == 1020])
print([c["text"] for c in dump if c["signature"] == "Edit" and c["visible"]])
print([l["value"] for l in panel["summary"]])
print([int(re.search(rb" (-?[0-9]+)\n", base64.b64decode(e["base64"])).group(1)) for e in panel["jobTicket"]["entries"]])
)";
    // The user left 0.29 inches in the third row; it went in as the nearest millimetre, 7, which
    // is what the second run shows, in inches cut to two decimals: 0.27.
    EXPECT_EQ(Python(program, first).out, "[2]\n"
                                          "[' 0.00', ' 1.29', ' 0.29']\n"
                                          "[' 0.00  Inches', ' 1.30  Inches', ' 0.28  Inches']\n"
                                          "[0, 33, 7]\n");
    // The second run starts from what the first committed: the same unit, the same millimetres
    // sent again and summarised alike, each field showing its committed millimetres in inches.
    EXPECT_EQ(Python(program, second).out, "[2]\n"
                                           "[' 0.00', ' 1.29', ' 0.27']\n"
                                           "[' 0.00  Inches', ' 1.30  Inches', ' 0.28  Inches']\n"
                                           "[0, 33, 7]\n");
}

}  // namespace
