// The colour pane end to end through pdehost on the sample PPD: in PPD mode the rows, trapping,
// Grayscale, Settings with the Expert Color window's rules in its dumped menus and the Custom RGB
// sheet, then OK or Cancel; against a print server whose colour call is delayed (the busy pane
// refuses Settings and beeps at a click until 'QvFe'), the server's dynamic options run through a
// WKWsetDynamicOption of the test's own; an unreachable server (the alert, then PPD mode); an
// address entered in the strip; a second run from the saved tickets, with the print mode the first
// had (chosen or not). plistlib reads the job-ticket file, the store and the tickets; Ghostscript
// runs the PostScript.
#include "TinctorHostSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::CommandResult;

class TinctorPaneHostTest : public tinctor_test::HostFixture
{};

// The pane in PPD mode, up to the Expert Color window open with its rules applied.
const char* const kPPDModeScript = R"(open Tinctor
await QvFe 10
choose Cntl 103 2
click Cntl 309
click sRd1 303
dump Tinctor
click Cntl 108
choose ZQSE 203 2
choose ZQSE 208 3
choose ZQSE 201 2
click cust 0
choose RGBs 201 2
alert ok
dump window
)";

// The pane's rows and radios in the first dump, the window's restricted menus in the second, the
// summary's expert lines and the print settings.
const char* const kPPDModeReport = R"(
panel = report["panels"][0]
pane = report["dumps"][0]["controls"]
print([(c["id"], c["value"], c["enabled"]) for c in pane if c["signature"] == "Cntl" and c["id"] > 300])
print({c["id"]: c["value"] for c in pane if c["signature"] == "sRd1"})
window = report["dumps"][1]
print(window["window"], [c["visible"] for c in window["controls"] if c["signature"] == "cust"])
for control in window["controls"]:
    if control["signature"] == "ZQSE" and control["id"] in (203, 206, 208, 212):
        print(control["id"], control["text"], [m["text"] for m in control["menu"] if m["enabled"]])
lines = {l["title"]: l["value"] for l in panel["summary"]}
print(panel["summary"][0], [lines[t] for t in ("Brightness", "Auto Trapping", "RGB Source", "Gamma", "CMYK Simulation")])
print([(i["key"].split(".")[-1], i["value"]) for i in report["printSettings"] if i["key"].endswith(".ColorMode")])
print(report["alerts"], report["beeps"], report["errors"])
)";

TEST_F(TinctorPaneHostTest, PPDModeRowsGrayscaleAndTheExpertColorWindowReachTheJob)
{
    std::string report = Run("--script " + Script(std::string(kPPDModeScript) + "click 'ok  ' 0\ncommit\n"));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    EXPECT_EQ(Python(kPPDModeReport, report).out,
              "[(306, 0, False), (307, 0, False), (308, 0, False), (309, 1, True)]\n"
              "{300: 3, 301: 0, 302: 0, 303: 1}\n"
              "Expert Color Settings [True]\n"
              "203 Match Copy ['None', 'Match Copy', 'SWOP', 'Euroscale']\n"
              "206 Full (Source GCR) ['Full (Source GCR)']\n"
              "208 Rich Black ['Off', 'On', 'Rich Black', 'Normal Black']\n"
              "212 Off ['Off']\n"
              "{'title': 'Print Mode', 'value': 'Expert Color'} "
              "['Lighter', 'On', 'Other', '1.8', 'Match Copy']\n"
              "[('ColorMode', 2)]\n"
              "[{'window': 'Custom RGB Source', 'texts': ['Gamma', 'White Point'], 'answer': 'ok', 'button': 'OK', 'shown': True}] "
              "0 []\n");
    // -9 entries, then the PostScript at 81, then the separations at 11.
    CommandResult order = Python(R"(
import plistlib
entries = plistlib.load(open(report["panels"][0]["jobTicket"]["path"], "rb"))
sites = entries[0::2]
print(sites.count(-9), sites.count(81), sites.count(11), sites == sorted(sites, key=lambda s: {-9: 0, 81: 1, 11: 2}[s]))
)",
                                 report);
    EXPECT_EQ(order.out, "26 26 1 True\n");

    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string job = JobTicketPostScript(mJobTickets.paths().front(), 81) +
                      JobTicketPostScript(mJobTickets.paths().front(), 11) +
                      "QvColorMode == QvBrightness == QvTrapping == QvSeparations == QvCompOverprint ==\n"
                      "QvSimulation == QvSimSpeed == QvPureBlack == QvBlkOvpCtrl == QvRGBOverride == QvRGBOtherGamma ==\n";
    CommandResult gs = panel_test::RunGhostscript(job);
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "/CMYK\n0.15\ntrue\nfalse\nfalse\n/MATCHCOPY\n/BETR\n/BLACKRICHON\n/OFF\n/OTHER\n/G18\n");
}

TEST_F(TinctorPaneHostTest, CancelPutsTheExpertFeaturesBack)
{
    std::string report = Run("--script " + Script(std::string(kPPDModeScript) + "click canc 0\ncommit\n"));
    CommandResult out = Python(R"(
lines = {l["title"]: l["value"] for l in report["panels"][0]["summary"]}
print(report["panels"][0]["summary"][0]["value"], [lines[t] for t in ("Brightness", "RGB Source", "Gamma", "CMYK Simulation", "Pure Black Text/Graphics")])
)",
                               report);
    EXPECT_EQ(out.out, "Expert Color ['Lighter', 'sRGB', '2.2', 'SWOP', 'Off']\n")
        << "the window's changes go, the pane's stay";
}

// A server whose colour session opens three seconds late, with an option whose name holds spaces and
// parentheses.
TEST_F(TinctorPaneHostTest, AgainstADelayedServerThePaneWaitsThenSendsTheServersOptions)
{
    std::string fixture = mDir.file("server.plist");
    CommandResult written = testsupport::RunPython(
        "import plistlib, sys\n"
        "walk = [{'Key': '*QvRGBOverride', 'Default': 'Adobe RGB (1998)', 'Values': ['sRGB', 'Adobe RGB (1998)']},\n"
        "        {'Key': '*QvPureBlack', 'Default': 'OFF', 'Values': ['OFF', 'ON']}]\n"
        "plistlib.dump({'Servers': [{'Hosts': ['colour.test'], 'Features': [['Tinctor', '1']],\n"
        "    'ColorProfiles': {'Accounts': {'GUEST': ''}},\n"
        "    'Faults': [{'Call': 'COLR_openSession', 'Action': 'Delay', 'Seconds': 3.0}],\n"
        "    'Devices': [{'Name': 'Colour Server', 'ColorDefaults': {'Walk': walk}}]}]}, open(sys.stdin.read(), 'wb'))\n",
        fixture);
    ASSERT_EQ(written.status, 0) << written.out;
    StorePrinter("colour.test");
    std::string report = RunWithServer(fixture, "open Tinctor\ndump Tinctor\nrefused click Cntl 108\nclick sRd1 303\n"
                                                "await QvFe 10\ndump Tinctor\nclick Cntl 108\nclick 'ok  ' 0\ncommit\n");
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult out = Python(R"(
def state(dump):
    controls = {(c["signature"], c["id"]): c for c in dump["controls"]}
    return (controls[("Cntl", 108)]["enabled"], controls[("sRd1", 300)]["value"], controls[("bidi", 10)]["value"])
print(state(report["dumps"][0]))
print(state(report["dumps"][1]), report["beeps"])
lines = {l["title"]: l["value"] for l in report["panels"][0]["summary"]}
print(report["panels"][0]["summary"][0]["value"], lines["*QvRGBOverride"], lines["*QvPureBlack"])
print(report["alerts"], report["errors"])
)",
                               report);
    EXPECT_EQ(out.out, "(False, 1, 1)\n"
                       "(True, 1, 1) 1\n"
                       "Expert Color Adobe RGB (1998) OFF\n"
                       "[] []\n")
        << "busy: Settings refused, a click on Grayscale beeped and changed nothing";
    EXPECT_EQ(Store(), "['Korvo', 'colour.test', True]\n");

    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    CommandResult gs = panel_test::RunGhostscript(
        "/WKWsetDynamicOption { exch (<) print print (> <) print print (>\\n) print } def\n" +
        JobTicketPostScript(mJobTickets.paths().front(), 81));
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "<*QvRGBOverride> <Adobe RGB (1998)>\n");
}

TEST_F(TinctorPaneHostTest, AnUnreachableServerIsToldThenThePPDsFeaturesServe)
{
    StorePrinter("nowhere.test");
    std::string report = RunWithServer(testsupport::SourcePath("samples/server/korvo.plist"),
                                       "open Tinctor\nawait modal 10\nalert ok\nawait QvFe 10\nawait QvFe 10\n"
                                       "dump Tinctor\nclick Cntl 108\nchoose ZQSE 203 2\nclick 'ok  ' 0\ncommit\n");
    CommandResult out = Python(R"(
controls = {(c["signature"], c["id"]): c for c in report["dumps"][0]["controls"]}
print(controls[("bidi", 10)]["value"], controls[("Cntl", 108)]["enabled"])
print([(a["texts"], a["answer"]) for a in report["alerts"]])
lines = {l["title"]: l["value"] for l in report["panels"][0]["summary"]}
print(report["panels"][0]["summary"][0]["value"], lines["CMYK Simulation"], report["beeps"], report["errors"])
)",
                               report);
    EXPECT_EQ(out.out, "0 True\n"
                       "[(['The color settings could not be read from the print server.', "
                       "'The print server could not be reached.'], 'ok')]\n"
                       "Expert Color Match Copy 0 []\n");
    EXPECT_EQ(Store(), "['Korvo', 'nowhere.test', False]\n") << "the switch went off and was stored";
}

// No address stored: switching two-way on asks for one; once entered, the strip's 'IPcm' stores
// it with the switch and the features come from that server.
TEST_F(TinctorPaneHostTest, AnAddressEnteredInTheStripIsStoredAndServes)
{
    std::string report = RunWithServer(testsupport::SourcePath("samples/server/korvo.plist"),
                                       "open Tinctor\nawait QvFe 10\nclick bidi 10\ntype paed 0 korvo-c7000.test\n"
                                       "alert ok\nawait QvFe 10\ndump Tinctor\ncommit\n");
    CommandResult out = Python(R"(
controls = {(c["signature"], c["id"]): c for c in report["dumps"][0]["controls"]}
texts = [c["text"] for c in report["dumps"][0]["controls"] if c["kind"] == "stxt"]
print(controls[("bidi", 10)]["value"], "korvo-c7000.test" in texts, controls[("Cntl", 108)]["enabled"])
print([l["value"] for l in report["panels"][0]["summary"] if l["title"] == "Output Profile"], report["errors"])
)",
                               report);
    EXPECT_EQ(out.out, "1 True True\n['Korvo Coated'] []\n") << "the server's own option name";
    EXPECT_EQ(Store(), "['Korvo', 'korvo-c7000.test', True]\n");
}

// Saved tickets keep the print mode as the dialog had it: read back, a dialog shows and sends the
// mode the first one did, the printer's default too when no mode was chosen.
TEST_F(TinctorPaneHostTest, SavedTicketsKeepThePrintModeAsTheDialogHadIt)
{
    const struct
    {
        const char* name;
        const char* script;
        const char* mode; // the summary's print mode, the colour mode sent, the .ColorMode item
    } cases[] = {
        {"NeverChosen", "commit\n", "Standard Color QvColorModeDEF [0]\n"},
        // Shown the same, sent as chosen.
        {"Standard", "open Tinctor\nawait QvFe 10\nclick sRd1 301\ncommit\n", "Standard Color CMYK [1]\n"},
    };
    const char* const mode = R"(
import plistlib
panel = report["panels"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sent = [t.split(b"\n")[0].split(b" ")[-1].decode() for t in entries[1::2] if t.startswith(b"%%BeginFeature: *QvColorMode ")]
print(panel["summary"][0]["value"], " ".join(sent), [i["value"] for i in report["printSettings"] if i["key"].endswith(".ColorMode")])
)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tickets = mDir.file(std::string(c.name) + ".xml");
        const std::string first = Run("--tickets-out " + tickets + " --script " + Script(c.script));
        const std::string second = Run("--tickets-in " + tickets + " --script " + Script("commit\n"));
        EXPECT_EQ(Python(mode, first).out, c.mode);
        EXPECT_EQ(Python(mode, second).out, c.mode);
    }
}

TEST_F(TinctorPaneHostTest, ASecondRunFromSavedTicketsShowsTheSameModeAndRows)
{
    std::string tickets = mDir.file("tickets.xml");
    std::string first = Run("--tickets-out " + tickets + " --script " +
                            Script("open Tinctor\nawait QvFe 10\nchoose Cntl 103 4\nclick Cntl 307\nclick Cntl 108\n"
                                   "click 'ok  ' 0\ndump Tinctor\ncommit\n"));
    std::string second =
        Run("--tickets-in " + tickets + " --script " + Script("open Tinctor\nawait QvFe 10\ndump Tinctor\ncommit\n"));
    const std::string program = R"(
print([l["title"] + ": " + l["value"] for l in report["panels"][0]["summary"]][:6])
print([(c["id"], c["value"]) for c in report["dumps"][0]["controls"] if c["signature"] in ("sRd1", "Cntl") and c["id"] != 108])
)";
    CommandResult one = Python(program, first), two = Python(program, second);
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(one.out, "['Print Mode: Expert Color', 'Brightness: Darker', 'Image Smoothing: Automatic', "
                       "'Substitute Colors: Off', 'Combine Separations: Off', 'Composite Overprint: On']\n"
                       "[(300, 2), (301, 0), (302, 1), (303, 0), (103, 4), (104, 1), (105, 1), (306, 0), (307, 1), "
                       "(308, 0), (309, 0)]\n");
}

} // namespace
