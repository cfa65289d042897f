// The colour panel end to end through pdehost on the sample PPD: the demo's colour section (the
// pane's fetch awaited, Grayscale, Print), the job-ticket file read by Python's plistlib and its
// PostScript run through Ghostscript, and a second run from the saved tickets that shows the same
// summary and radio button.
#include "HostTest.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using testsupport::CommandResult;

class TinctorHostTest : public panel_test::HostTest
{
protected:
    TinctorHostTest() : HostTest("Tinctor") { mkdir(mDir.file("home").c_str(), 0700); }

    // pdehost with a HOME of the test's own (the printer-address store lives below it).
    std::string Run(const std::string& arguments) { return RunHost("--home " + mDir.file("home") + " " + arguments); }
};

TEST_F(TinctorHostTest, DemoSectionPrintsInGrayscale)
{
    std::string section = panel_test::DemoSection("Tinctor");
    ASSERT_NE(section, "");
    std::string report = Run("--script " + Script(section));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult out = Python(R"(
import base64, plistlib
panel = report["panels"][0]
print(panel["title"], panel["initialize"], panel["width"], panel["height"], panel["syncStatus"])
summary = panel["summary"]
print(len(summary), summary[0]["title"] + ": " + summary[0]["value"], summary[7]["title"] + ": " + summary[7]["value"])
print([(i["key"].split(".")[-1], i["type"], i["value"]) for i in report["printSettings"] if i["key"].endswith(".ColorMode")])
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sites = entries[0::2]
print(sites.count(-9), sites.count(81), sites[-1], sites == sorted(sites, key=lambda s: {-9: 0, 81: 1, 11: 2}[s]))
keywords = [b for s, b in zip(sites, entries[1::2]) if s == -9]
print(keywords[:3], all(b.startswith(b"*Qv") and b"\0" not in b for b in keywords))
print([b.split(b"\n")[0].decode() for s, b in zip(sites, entries[1::2]) if s != -9][:2])
print(entries[-1] == entries[1::2][sites.index(81) + 4], entries[-1].split(b"\n")[0].decode())
print([base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"]] == entries[1::2])
radios = {c["id"]: c["value"] for c in report["dumps"][0]["controls"] if c["signature"] == "sRd1"}
print(radios, report["beeps"], report["alerts"], report["errors"])
)",
                               report);
    EXPECT_EQ(out.out, "Color 0 525 200 0\n"
                       "26 Print Mode: Grayscale Auto Trapping: Off\n"
                       "[('ColorMode', 'integer', 3)]\n"
                       "26 26 11 True\n"
                       "[b'*QvColorMode', b'*QvBrightness', b'*QvImageSmooth'] True\n"
                       "['%%BeginFeature: *QvColorMode GRAY', '%%BeginFeature: *QvBrightness Normal']\n"
                       "True %%BeginFeature: *QvSeparations False\n"
                       "True\n"
                       "{300: 3, 301: 0, 302: 0, 303: 1} 0 [] []\n");

    // The fragments at sites 81 and 11 run.
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string job = JobTicketPostScript(mJobTickets.paths().front(), 81) +
                      JobTicketPostScript(mJobTickets.paths().front(), 11) +
                      "QvColorMode == QvSeparations == QvSimulation == QvRGBOtherGamma ==\n";
    CommandResult gs = panel_test::RunGhostscript(job);
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "/GRAY\nfalse\n/SWOP\n/G22\n");
}

TEST_F(TinctorHostTest, SavedTicketsBringBackTheSummaryAndTheRadioButton)
{
    std::string tickets = mDir.file("tickets.xml");
    std::string first = Run("--tickets-out " + tickets + " --script " +
                            Script("open Tinctor\nawait QvFe 10\nclick sRd1 303\ndump Tinctor\ncommit\n"));
    CommandResult saved = testsupport::RunPython(
        "import plistlib, sys\nitems = plistlib.load(open(sys.stdin.read(), 'rb'))['PMPrintSettingsTicket']['items']\n"
        "print([(v['value'], v['locked']) for k, v in items.items() if k.endswith('.ColorMode')])",
        tickets);
    EXPECT_EQ(saved.out, "[(3, False)]\n");
    std::string second =
        Run("--tickets-in " + tickets + " --script " + Script("open Tinctor\nawait QvFe 10\ndump Tinctor\n"));
    EXPECT_EQ(mJobTickets.paths().size(), 2u);
    const std::string program = R"(
panel = report["panels"][0]
print([l["title"] + ": " + l["value"] for l in panel["summary"]])
print({c["id"]: c["value"] for c in report["dumps"][0]["controls"] if c["signature"] == "sRd1"})
print([e["text"] for e in panel["jobTicket"]["entries"] if e["site"] == 81][0].split("\n")[0])
)";
    CommandResult one = Python(program, first), two = Python(program, second);
    EXPECT_EQ(two.out, one.out);
    EXPECT_NE(one.out.find("'Print Mode: Grayscale'"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("{300: 3, 301: 0, 302: 0, 303: 1}"), std::string::npos) << one.out;
}

} // namespace
