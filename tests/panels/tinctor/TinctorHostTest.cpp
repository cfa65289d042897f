// The colour panel end to end through pdehost on the sample PPD: a second run from the saved
// tickets shows the same summary and radio button. With the printer stored two-way, the demo's
// colour section runs as scripts/demo runs it (the job-ticket file read by Python's plistlib, its
// PostScript run through Ghostscript) and against a simulated print server in process and over
// loopback, the server's dynamic options reach the PostScript intact, and an unreachable server
// is told in an alert, after which the PPD's features serve.
#include "TinctorHostSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::CommandResult;

class TinctorHostTest : public tinctor_test::HostFixture
{};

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

// With the printer in the home folder's address store, two-way on: pdehost runs the panel against a
// server fixture.
class TinctorServerHostTest : public TinctorHostTest
{};

// The demo's colour section as scripts/demo runs it: the pane's rows and modes, the .ColorMode item,
// the job ticket's order, the server's device links in the Expert Color window, the pane's
// PostScript through Ghostscript.
TEST_F(TinctorServerHostTest, TheDemoSectionRunsAsScriptsDemoRunsIt)
{
    std::string section = panel_test::DemoSection("Tinctor");
    ASSERT_NE(section, "");
    StorePrinter("korvo-c7000.test");
    std::string report = RunWithServer(testsupport::SourcePath("samples/server/korvo.plist"), section);
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult out = Python(R"(
import base64, plistlib
panel = report["panels"][0]
print(panel["title"], panel["initialize"], panel["width"], panel["height"], panel["syncStatus"])
lines = {l["title"]: l["value"] for l in panel["summary"]}
print(panel["summary"][0]["title"] + ": " + panel["summary"][0]["value"], lines["Brightness"], lines["Auto Trapping"])
print([(i["key"].split(".")[-1], i["type"], i["value"]) for i in report["printSettings"] if i["key"].endswith(".ColorMode")])
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sites = entries[0::2]
print(sites.count(-9) == sites.count(81), sites.count(11), sites == sorted(sites, key=lambda s: {-9: 0, 81: 1, 11: 2}[s]))
keywords = [b for s, b in zip(sites, entries[1::2]) if s == -9]
print(keywords[:3], all(b.startswith(b"*Qv") and b"\0" not in b for b in keywords))
print(entries[-1].split(b"\n")[0].decode())
print([base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"]] == entries[1::2])
pane, window = report["dumps"][-2:]
radios = {c["id"]: c["value"] for c in pane["controls"] if c["signature"] == "sRd1"}
strip = [c["value"] for c in pane["controls"] if c["signature"] == "bidi"]
print(radios, strip, report["beeps"], [a["window"] for a in report["alerts"]], report["errors"])
print(window["window"], [c["text"] for c in window["controls"] if c["signature"] in ("dev1", "dev2") and c["visible"]])
)",
                               report);
    EXPECT_EQ(out.out, "Color 0 525 200 0\n"
                       "Print Mode: Expert Color Lighter On\n"
                       "[('ColorMode', 'integer', 2)]\n"
                       "True 1 True\n"
                       "[b'*QvColorMode', b'*QvBrightness', b'*QvImageSmooth'] True\n"
                       "%%BeginFeature: *QvSeparations False\n"
                       "True\n"
                       "{300: 2, 301: 0, 302: 1, 303: 0} [1] 0 ['Custom RGB Source'] []\n"
                       "Expert Color Settings ['Device link in use: sRGB to Korvo Coated']\n");

    // The fragments at sites 81 and 11 run.
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string job = JobTicketPostScript(mJobTickets.paths().front(), 81) +
                      JobTicketPostScript(mJobTickets.paths().front(), 11) +
                      "QvColorMode == QvBrightness == QvTrapping == QvSeparations ==\n";
    CommandResult gs = panel_test::RunGhostscript(job);
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "/CMYK\n0.15\ntrue\nfalse\n");
}

// What the report and the job-ticket file show of the colour features: the server's summary lines
// and the dynamic options' first lines (each sorted: their order is the server's), the job
// ticket's counts, read by plistlib from the file.
const char* const kServerReport = R"(
import plistlib
panel = report["panels"][0]
pane = {"Print Mode", "Brightness", "Image Smoothing", "Substitute Colors", "Combine Separations",
        "Composite Overprint", "Print Color Map", "Auto Trapping", "Gamma", "White Point", "Phosphors"}
print(sorted(l["title"] + ": " + l["value"] for l in panel["summary"] if l["title"] not in pane))
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sites = entries[0::2]
print(sites.count(-9), sites.count(81), sites.count(11))
print(sorted(b.split(b"\n")[0].decode() for s, b in zip(sites, entries[1::2]) if s == 81 and b"WKW" in b))
print(report["alerts"], report["beeps"], report["errors"])
)";

struct ServerCase
{
    const char* name;
    const char* host;
};

class TinctorSampleServerTest : public TinctorServerHostTest, public ::testing::WithParamInterface<ServerCase>
{};

// The demo's section against the sample server, in process and over loopback: the summary shows
// the server's features with the server's names, as the Expert Color window left them; the four
// dynamic features write their option calls (the output profile on "Use Output Profile"), the
// twins the PPD's code at the option that stands for theirs.
TEST_P(TinctorSampleServerTest, TheDemoSectionShowsAndSendsTheServersFeatures)
{
    StorePrinter(GetParam().host);
    std::string report = RunWithServer(testsupport::SourcePath("samples/server/korvo.plist"),
                                       panel_test::DemoSection("Tinctor"));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    EXPECT_EQ(Python(kServerReport, report).out,
              "['Black Overprint Control: Off', 'Black Overprint Style: Text', 'Black Overprint: Off', "
              "'CMYK Simulation: SWOP Coated', 'Output Profile: Korvo Coated', 'Paper Simulation: On', "
              "'Pure Black Text/Graphics: Rich Black', 'RGB Separation: Output', 'RGB Source: sRGB IEC61966-2.1', "
              "'Rendering Style: Photographic', 'Simulation Method: Full (Output GCR)', 'Spot Color Matching: On']\n"
              "23 23 1\n"
              "['%%BeginFeature: *QvColorRendDict Photographic', '%%BeginFeature: *QvOutProfile Korvo Coated', "
              "'%%BeginFeature: *QvRGBOverride sRGB IEC61966-2.1', '%%BeginFeature: *QvSimulation SWOP Coated']\n"
              "[{'window': 'Custom RGB Source', 'texts': ['Gamma', 'White Point'], 'answer': 'ok', 'button': 'OK', 'shown': True}] "
              "0 []\n");

    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string job = "/WKWsetDynamicOption { exch print ( = ) print = } def\n" +
                      JobTicketPostScript(mJobTickets.paths().front(), 81) +
                      "(---\\n) print QvPureBlack == QvSimSpeed == QvPaperSim == QvRGBSep == QvBlkOvpCtrl ==\n";
    CommandResult gs = panel_test::RunGhostscript(job);
    EXPECT_EQ(gs.status, 0) << gs.out;
    const std::string dynamic = gs.out.substr(0, gs.out.find("---\n"));
    std::vector<std::string> calls;
    for (size_t at = 0, end; (end = dynamic.find('\n', at)) != std::string::npos; at = end + 1)
        calls.push_back(dynamic.substr(at, end - at));
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"*QvColorRendDict = Photographic", "*QvOutProfile = Korvo Coated",
                                               "*QvRGBOverride = sRGB IEC61966-2.1", "*QvSimulation = SWOP Coated"}));
    EXPECT_EQ(gs.out.substr(dynamic.size()), "---\n/BLACKRICHON\n/S4X4\n/ON\n/SEPOUT\n/OFF\n");
}

INSTANTIATE_TEST_SUITE_P(Transports, TinctorSampleServerTest,
                         ::testing::Values(ServerCase{"InProcess", "korvo-c7000.test"},
                                           ServerCase{"Loopback", "korvo-loop.test"}),
                         [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

// A server option with PostScript's string delimiters and control bytes in it: the call hands the
// procedure exactly the keyword and the option; the feature comment stays one line.
TEST_F(TinctorServerHostTest, AServerOptionReachesThePostScriptExactly)
{
    const std::string option = "Vivid (1998) \\ back\nslash\ttab";
    std::string fixture = mDir.file("server.plist");
    CommandResult written = testsupport::RunPython(
        "import plistlib, sys\n"
        "option = sys.stdin.read()\n"
        "walk = [{'Key': '*QvColorRendDict', 'Default': option, 'Values': ['Photographic', option]}]\n"
        "plistlib.dump({'Servers': [{'Hosts': ['colour.test'], 'Features': [['Tinctor', '1']],\n"
        "    'ColorProfiles': {'Accounts': {'GUEST': ''}},\n"
        "    'Devices': [{'Name': 'Colour Server', 'ColorDefaults': {'Walk': walk}}]}]}, open('" + fixture + "', 'wb'))\n",
        option);
    ASSERT_EQ(written.status, 0) << written.out;
    StorePrinter("colour.test");
    std::string report = RunWithServer(fixture, "open Tinctor\nawait QvFe 10\ncommit\n");
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult out = Python(R"(
import plistlib
entries = plistlib.load(open(report["panels"][0]["jobTicket"]["path"], "rb"))
feature = [b for b in entries[1::2] if b"WKW" in b]
print(len(feature), feature[0].count(b"\n"), feature[0].split(b"\n")[0].decode())
)",
                               report);
    EXPECT_EQ(out.out, "1 4 %%BeginFeature: *QvColorRendDict Vivid (1998) \\ back slash tab\n");

    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    CommandResult gs = panel_test::RunGhostscript(
        "/WKWsetDynamicOption { exch (<) print print (>\\n<) print print (>\\n) print } def\n" +
        JobTicketPostScript(mJobTickets.paths().front(), 81));
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "<*QvColorRendDict>\n<" + option + ">\n");
}

// The store names a server nobody serves: the fetch ends in the alert (the failed fetch's message,
// then the error's text), the switch goes off and the PPD's features are read and sent.
TEST_F(TinctorServerHostTest, AnUnreachableServerIsToldThenThePPDsFeaturesAreSent)
{
    StorePrinter("nowhere.test");
    std::string report = RunWithServer(testsupport::SourcePath("samples/server/korvo.plist"),
                                       "open Tinctor\nawait modal 10\nalert ok\nawait QvFe 10\nawait QvFe 10\ncommit\n");
    CommandResult out = Python(R"(
panel = report["panels"][0]
print([(a.get("texts"), a["answer"]) for a in report["alerts"]])
print([l["title"] for l in panel["summary"]][7:10])
print([e["text"].split("\n")[0] for e in panel["jobTicket"]["entries"] if e["site"] == -9][7:10])
)",
                               report);
    EXPECT_EQ(out.out, "[(['The color settings could not be read from the print server.', "
                       "'The print server could not be reached.'], 'ok')]\n"
                       "['Auto Trapping', 'RGB Source', 'Rendering Style']\n"
                       "['*QvTrapping', '*QvRGBOverride', '*QvColorRendDict']\n");
}

} // namespace
