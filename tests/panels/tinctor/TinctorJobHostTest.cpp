// What the colour panel's job carries, through pdehost on the sample PPD, in PPD mode and against
// the sample server (without its latency unless a case needs time): the summary and the job agree
// for every Expert Color feature (the job read by plistlib, its PostScript run through
// Ghostscript); a second run from saved tickets that commits without opening the pane sends what
// the first sent, and so does a Sync from the tickets while the pane is hidden; a commit right after opening the pane never goes without the expert features
// (a hung server costs the commit its 5-second wait, not the request's cap); Update lets the
// dialog go on and Cancel ends it.
#include "TinctorHostSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::CommandResult;

// A fault rule of the fixture holds for its server's first host, and the panel connects to the
// address the name resolves to: the sample server's address goes first.
const std::string kAddressFirst = "server['Hosts'].reverse()\n";

class TinctorJobHostTest : public tinctor_test::HostFixture
{
protected:
    // Runs pdehost on the script with the fixture (none: PPD mode); answers the report and
    // records the run's wall time in mSeconds.
    std::string RunScript(const std::string& script, const std::string& fixture, const std::string& extra = "")
    {
        const auto start = std::chrono::steady_clock::now();
        std::string report =
            Run((fixture.empty() ? std::string() : "--server " + fixture + " ") + extra + " --script " + Script(script));
        mSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return report;
    }
    // The Expert Color features of the summary and of the job, paired by the PPD's titles: one
    // line each, "Title: summary value = the job's value" (the job run through Ghostscript, whose
    // WKWsetDynamicOption prints the dynamic options), sorted; then whether the job's keyword
    // entries are exactly the summary's features, and their count.
    std::string Agreement(const std::string& report)
    {
        std::string job = "/WKWsetDynamicOption { exch print (=) print print (\\n) print } def\n" +
                          JobTicketPostScript(mJobTickets.paths().back(), 81);
        for (const char* keyword : kExpertKeywords)
            job += "userdict /" + std::string(keyword) + " known { (" + keyword + "=) print " + keyword + " == } if\n";
        CommandResult gs = panel_test::RunGhostscript(job);
        EXPECT_EQ(gs.status, 0) << gs.out;
        return Python(R"(
import plistlib, re
expert = ")" + Joined() + R"(".split()
titles = {}
for line in open(")" + testsupport::SourcePath("samples/Korvo.ppd") + R"(", encoding="latin-1"):
    m = re.match(r"\*OpenUI \*(Qv\w+)/([^:]+):", line)
    if m: titles[m.group(2)] = m.group(1)
job = dict(l.lstrip("*").split("=", 1) for l in """)" + gs.out + R"(""".splitlines())
panel = report["panels"][0]
lines = [l for l in panel["summary"] if titles.get(l["title"]) in expert]
print("\n".join(sorted(l["title"] + ": " + l["value"] + " = " + job.get(titles[l["title"]], "<none>").lstrip("/") for l in lines)))
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
keywords = [b.decode()[1:] for s, b in zip(entries[0::2], entries[1::2]) if s == -9 and b.decode()[1:] in expert]
print(sorted(keywords) == sorted(titles[l["title"]] for l in lines), len(keywords))
)",
                      report)
            .out;
    }
    // The job's entries of the Expert Color features (-9 and 81, in order) and the summary's lines.
    std::string ExpertEntries(const std::string& report)
    {
        return Python(R"(
import plistlib
expert = ")" + Joined() + R"(".split()
panel = report["panels"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
for site, text in zip(entries[0::2], entries[1::2]):
    if any(text.startswith(prefix) for k in expert for prefix in (b"*" + k.encode(), b"%%BeginFeature: *" + k.encode() + b" ")):
        print(site, text.decode())
print([l["title"] + ": " + l["value"] for l in panel["summary"]])
)",
                      report)
            .out;
    }
    static std::string Joined()
    {
        std::string joined;
        for (const char* keyword : kExpertKeywords)
            joined += std::string(keyword) + " ";
        return joined;
    }

    static constexpr const char* kExpertKeywords[] = {
        "QvRGBOverride", "QvColorRendDict", "QvSimulation",    "QvOutProfile",    "QvRGBSep",       "QvSimSpeed",
        "QvSpotColors",  "QvPureBlack",     "QvBlkOvpStyle",   "QvBlkOverprint",  "QvPaperSim",     "QvBlkOvpCtrl",
        "QvProofProfile", "QvRGBOtherGamma", "QvRGBOtherWtPt", "QvRGBOtherPhos", "QvKOnlyGrayRGB", "QvKOnlyGrayCMYK"};
    double mSeconds = 0;
};

// ---- Summary and job --------------------------------------------------------------------------

struct AgreementCase
{
    const char* name;
    bool server;
    const char* choices;  // script lines in the open Expert Color window
    const char* lines;
};

class AgreementTest : public TinctorJobHostTest, public ::testing::WithParamInterface<AgreementCase>
{};

// A non-default choice for every feature the window offers, the output profile too (the media
// group on "Use Output Profile", then another profile), OK, Print: what the summary says is what
// the job sends, and the job has a keyword entry for exactly those features. Server mode goes by
// the sample server's spellings (On/Off, Output/Simulation, FullOutput, TextGraphics).
TEST_P(AgreementTest, TheSummaryNamesWhatTheJobSends)
{
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    const AgreementCase& c = GetParam();
    std::string fixture;
    if (c.server) {
        StorePrinter("korvo-c7000.test");
        fixture = SampleServer();
    }
    std::string report = RunScript(std::string("open Tinctor\nawait QvFe 20\nclick Cntl 108\n") + c.choices +
                                       "click 'ok  ' 0\ncommit\n",
                                   fixture);
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    EXPECT_EQ(Python("print(report['errors'], report['alerts'])", report).out, "[] []\n");
    EXPECT_EQ(Agreement(report), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AgreementTest,
    ::testing::Values(
        AgreementCase{"PPD", false,
                      "choose ZQSE 201 4\nchoose ZQSE 202 2\nchoose ZQSE 203 4\nchoose mdpr 100 3\nchoose ZQSE 204 2\n"
                      "choose ZQSE 205 2\nchoose ZQSE 206 3\nchoose ZQSE 211 2\nchoose ZQSE 207 1\nchoose ZQSE 208 2\n"
                      "choose ZQSE 210 2\nchoose ZQSE 209 2\nchoose ZQSE 212 4\nchoose ZQSE 213 2\nchoose ZQSE 218 2\n",
                      "Black Overprint Control: Text/Graphics = TEXTGRAPHICS\n"
                      "Black Overprint Style: Text/Graphics = TEXTGRAPHICS\n"
                      "Black Overprint: On = ON\n"
                      "CMYK Simulation: Euroscale = Euroscale\n"
                      "Gamma: 2.2 = G22\n"
                      "Gray CMYK as Black Only: On = ON\n"
                      "Gray RGB as Black Only: Off = OFF\n"
                      "Output Profile: Coated Paper = Coated\n"
                      "Paper Simulation: On = ON\n"
                      "Phosphors: EBU = EBU\n"
                      "Proofing Profile: On = ON\n"
                      "Pure Black Text/Graphics: On = ON\n"
                      "RGB Separation: Simulation = SEPSIM\n"
                      "RGB Source: Adobe RGB = AdobeRGB\n"
                      "Rendering Style: Presentation = Presentation\n"
                      "Simulation Method: Full (Output GCR) = S4X4\n"
                      "Spot Color Matching: Off = OFF\n"
                      "White Point: 6500 K = D65\n"
                      "True 18\n"},
        AgreementCase{"Server", true,
                      "choose ZQSE 201 2\nchoose ZQSE 202 2\nchoose ZQSE 203 2\nchoose mdpr 100 3\nchoose ZQSE 204 2\n"
                      "choose BIDI 205 1\nchoose ZQSE 206 3\nclick BIDI 211\nclick BIDI 207\nchoose ZQSE 208 2\n"
                      "click BIDI 210\nchoose BIDI 209 2\nchoose BIDI 212 3\n",
                      "Black Overprint Control: Text/Graphics = TEXTGRAPHICS\n"
                      "Black Overprint Style: Text/Graphics = TEXTGRAPHICS\n"
                      "Black Overprint: On = ON\n"
                      "CMYK Simulation: SWOP Coated = SWOP Coated\n"
                      "Gamma: 2.2 = G22\n"
                      "Output Profile: Korvo Plain = Korvo Plain\n"
                      "Paper Simulation: On = ON\n"
                      "Phosphors: EBU = EBU\n"
                      "Pure Black Text/Graphics: On = ON\n"
                      "RGB Separation: Simulation = SEPSIM\n"
                      "RGB Source: Adobe RGB (1998) = Adobe RGB (1998)\n"
                      "Rendering Style: Presentation = Presentation\n"
                      "Simulation Method: Full (Output GCR) = S4X4\n"
                      "Spot Color Matching: Off = OFF\n"
                      "White Point: 6500 K = D65\n"
                      "True 15\n"}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return std::string(info.param.name); });

// ---- The rules over the values the PPD starts with --------------------------------------------

struct StartCase
{
    const char* name;
    const char* separations;  // the PPD's defaults: combined separations,
    const char* control;      // black-overprint control
    const char* pureBlack;    // and pure black
    const char* sent;         // the control's option the job sends, as the summary names it
    const char* window;       // what the window's control shows, then the options left to choose
};

// Cases print as their names.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartingValuesTest : public TinctorJobHostTest, public ::testing::WithParamInterface<StartCase>
{};

// A PPD whose starting values the rules constrain, in PPD mode: Print right away, or after
// opening the Expert Color window and pressing OK, or Cancel, sends one job, which the summary
// names, and the window shows what goes out with the options the rules leave. With combined
// separations the black-overprint control is Printer's Default or Off; a forcing pure black
// leaves it Off alone.
TEST_P(StartingValuesTest, OneJobWhetherOrNotTheWindowIsOpened)
{
    const StartCase& c = GetParam();
    std::string text = testsupport::ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    for (const auto& [line, value] : {std::pair<std::string, std::string>{"*DefaultQvSeparations: ", c.separations},
                                      {"*DefaultQvBlkOvpCtrl: ", c.control},
                                      {"*DefaultQvPureBlack: ", c.pureBlack}}) {
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at, text.find('\n', at) - at, line + value);
    }
    const std::string ppd = mDir.file("Korvo.ppd");
    ASSERT_TRUE(testsupport::WriteFile(ppd, text));
    // Print right away, then with the window opened and left with OK, then with Cancel.
    const std::string window = "open Tinctor\nawait QvFe 20\nclick Cntl 108\ndump window\n";
    std::string reports;
    for (const std::string& script : {std::string("commit\n"), window + "click 'ok  ' 0\ncommit\n",
                                      window + "click canc 0\ncommit\n"})
        reports += (reports.empty() ? "[" : ",") +
                   RunHost("--home " + mDir.file("home") + " --script " + Script(script), ppd);
    // For each run: the control's option sent and the summary's line, then what the window showed,
    // then whether every expert feature went as in the first run.
    const std::string runs = Python(R"(
import plistlib
expert = ")" + Joined() + R"(".split()
jobs = []
for run in report:
    panel = run["panels"][0]
    entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
    heads = [b.decode().split("\n")[0] for s, b in zip(entries[0::2], entries[1::2]) if s == 81]
    heads = [h for h in heads if h.split(" ")[1].lstrip("*") in expert]
    jobs.append(heads)
    sent = [h.split(" ")[2] for h in heads if h.split(" ")[1] == "*QvBlkOvpCtrl"]
    print(sent, [l["value"] for l in panel["summary"] if l["title"] == "Black Overprint Control"], run["errors"])
    for dump in run["dumps"]:
        control = [c for c in dump["controls"] if (c["signature"], c["id"]) == ("ZQSE", 212)][0]
        print(control["text"], [m["text"] for m in control["menu"] if m["enabled"]])
print(all(job == jobs[0] for job in jobs), len(jobs[0]))
)",
                                    reports + "]")
                                 .out;
    const std::string sent = c.sent + std::string("\n"), shown = c.window + std::string("\n");
    EXPECT_EQ(runs, sent + sent + shown + sent + shown + "True 18\n");
}

INSTANTIATE_TEST_SUITE_P(
    PPD, StartingValuesTest,
    ::testing::Values(
        StartCase{"SeparationsKeepPrintersDefault", "True", "QvBlkOvpCtrlDEF", "OFF",
                  "['QvBlkOvpCtrlDEF'] [\"Printer's Default\"] []", "Printer's Default [\"Printer's Default\", 'Off']"},
        StartCase{"SeparationsKeepOff", "True", "OFF", "OFF", "['OFF'] ['Off'] []",
                  "Off [\"Printer's Default\", 'Off']"},
        StartCase{"SeparationsTurnTextOff", "True", "TEXTONLY", "OFF", "['OFF'] ['Off'] []",
                  "Off [\"Printer's Default\", 'Off']"},
        StartCase{"SeparationsTurnTextAndGraphicsOff", "True", "TEXTGRAPHICS", "OFF", "['OFF'] ['Off'] []",
                  "Off [\"Printer's Default\", 'Off']"},
        StartCase{"RichBlackForcesOff", "False", "TEXTONLY", "BLACKRICHON", "['OFF'] ['Off'] []", "Off ['Off']"},
        StartCase{"NormalBlackForcesOffAlsoWithSeparations", "True", "QvBlkOvpCtrlDEF", "BLACKNORMAL",
                  "['OFF'] ['Off'] []", "Off ['Off']"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// ---- Saved tickets ----------------------------------------------------------------------------

class SavedTicketsTest : public TinctorJobHostTest, public ::testing::WithParamInterface<bool>
{};

// Run 1 chooses a simulation and rich black in the Expert Color window and saves the tickets; run
// 2 starts from them and commits at once, the pane never opened: the same expert entries and
// summary.
TEST_P(SavedTicketsTest, ASecondRunThatOnlyCommitsSendsWhatTheFirstSent)
{
    std::string fixture;
    if (GetParam()) {
        StorePrinter("korvo-c7000.test");
        fixture = SampleServer();
    }
    const std::string tickets = mDir.file("tickets.xml");
    std::string first = RunScript("open Tinctor\nawait QvFe 20\nclick Cntl 108\nchoose ZQSE 203 2\nchoose ZQSE 208 3\n"
                                  "click 'ok  ' 0\ncommit\n",
                                  fixture, "--tickets-out " + tickets);
    std::string second = RunScript("commit\n", fixture, "--tickets-in " + tickets);
    ASSERT_EQ(mJobTickets.paths().size(), 2u);
    const std::string one = ExpertEntries(first);
    EXPECT_EQ(ExpertEntries(second), one);
    EXPECT_NE(one.find(GetParam() ? "WKWsetDynamicOption } if" : "*QvSimulation MATCHCOPY"), std::string::npos) << one;
    EXPECT_NE(one.find("*QvPureBlack BLACKRICHON"), std::string::npos) << one;
}

// A Sync from the tickets while the pane is hidden (another panel shown) follows the stored
// address and switch as Initialize does: the server's choices of the Expert Color window survive
// it, in the job and in the summary.
TEST_F(TinctorJobHostTest, AReopenWhileThePaneIsHiddenKeepsTheServersChoices)
{
    StorePrinter("korvo-c7000.test");
    const std::string fixture = SampleServer();
    const std::string choose = "open Tinctor\nawait QvFe 20\nclick Cntl 108\nchoose ZQSE 203 2\nclick BIDI 207\n"
                               "click 'ok  ' 0\nopen Vantel\ncommit\n";
    const std::string chosen = ExpertEntries(RunScript(choose, fixture, "--panel Vantel"));
    EXPECT_NE(chosen.find("(SWOP Coated) WKWsetDynamicOption"), std::string::npos) << chosen;
    EXPECT_NE(chosen.find("*QvSpotColors OFF"), std::string::npos) << chosen;
    EXPECT_EQ(ExpertEntries(RunScript(choose + "reopen\ncommit\n", fixture, "--panel Vantel")), chosen);
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedTicketsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Server" : "PPD"; });

// ---- Open, then commit at once ----------------------------------------------------------------

// Pressing Print right after opening the pane, three times over: from the PPD, and from a server
// that answers the colour session a second late; every job carries every expert feature, a
// keyword entry and a feature each, and the summary lists the same features.
TEST_F(TinctorJobHostTest, ACommitRightAfterOpeningThePaneSendsEveryExpertFeature)
{
    const std::string delayed = SampleServer(kAddressFirst +
        "server['Faults'] = [{'Call': 'CLDF_openSession', 'Action': 'Delay', 'Seconds': 1.0}]");
    for (const bool server : {false, true}) {
        if (server)
            StorePrinter("korvo-c7000.test");
        else
            StorePrinterTwoWayOff("korvo-c7000.test");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(server ? "delayed server " : "PPD ") + std::to_string(i));
            std::string report = RunScript("open Tinctor\ncommit\n", server ? delayed : "");
            EXPECT_EQ(Python(R"(
import plistlib
panel = report["panels"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sites = entries[0::2]
wkw = sum(b"WKWsetDynamicOption } if" in b for b in entries[1::2])
print(sites.count(-9), sites.count(81), len(panel["summary"]), wkw)
)",
                             report)
                          .out,
                      server ? "23 23 23 4\n" : "26 26 26 0\n");
        }
    }
}

// A server whose colour walk never answers: the commit waits its 5 seconds (not the request's
// 20-second cap), ends the fetch and sends the PPD's expert features, as the summary says. The
// wait is measured against the same run on a server that answers, so a busy machine's slow start
// of pdehost is not counted.
TEST_F(TinctorJobHostTest, AgainstAHungServerTheCommitEndsTheFetchAndSendsThePPDsFeatures)
{
    StorePrinter("korvo-c7000.test");
    RunScript("open Tinctor\ncommit\n", SampleServer());
    const double answering = mSeconds;
    std::string report = RunScript(
        "open Tinctor\ncommit\n",
        SampleServer(kAddressFirst + "server['Faults'] = [{'Call': 'CLDF_getNextValue', 'Action': 'Hang'}]"));
    EXPECT_GE(mSeconds, 5.0);
    EXPECT_LT(mSeconds - answering, 15.0) << "the commit's wait ended the fetch, not the request's cap";
    EXPECT_EQ(Python(R"(
import plistlib
panel = report["panels"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
print(entries[0::2].count(-9), len(panel["summary"]), report["alerts"], report["errors"])
print([b.split(b"\n")[0].decode() for b in entries[1::2] if b.startswith(b"%%BeginFeature: *QvSimulation")])
)",
                     report)
                  .out,
              "26 26 [] []\n['%%BeginFeature: *QvSimulation SWOP']\n");
}

// ---- Update -----------------------------------------------------------------------------------

// Update in the Expert Color window while the server's colour session answers late: the dialog
// takes the next line at once (a click on the window beeps), and the refreshed window then shows
// the defaults. While it never answers: Cancel ends the Update and the window, and Settings opens
// again at once.
TEST_F(TinctorJobHostTest, UpdateRunsBesideTheDialogAndCancelEndsIt)
{
    const char* const start = "open Tinctor\nawait QvFe 20\nclick bidi 10\nawait QvFe 20\nclick Cntl 108\n"
                              "choose ZQSE 201 2\nclick upda 0\nclick BIDI 210\n";
    StorePrinterTwoWayOff("korvo-c7000.test");
    std::string delayed = RunScript(
        std::string(start) + "await QvFe 20\ndump window\nclick 'ok  ' 0\ncommit\n",
        SampleServer(kAddressFirst + "server['Faults'] = [{'Call': 'CLDF_openSession', 'Occurrence': 2, "
                                     "'Action': 'Delay', 'Seconds': 2.0}]"));
    const char* const window = R"(
controls = {(c["signature"], c["id"]): c for c in report["dumps"][-1]["controls"]}
print(report["beeps"], report["alerts"], report["errors"], controls[("ZQSE", 201)]["text"],
      controls[("BIDI", 210)]["value"])
)";
    EXPECT_EQ(Python(window, delayed).out, "1 [] [] sRGB IEC61966-2.1 0\n");
    // The run whose server answered (2 s late) is the measure of the hung one, so a busy
    // machine's slow start of pdehost is not counted.
    const double answered = mSeconds;

    StorePrinterTwoWayOff("korvo-c7000.test");
    std::string hung = RunScript(
        std::string(start) + "click canc 0\nclick Cntl 108\ndump window\nclick canc 0\ncommit\n",
        SampleServer(kAddressFirst + "server['Faults'] = [{'Call': 'CLDF_openSession', 'Occurrence': 2, "
                                     "'Action': 'Hang'}]"));
    EXPECT_LT(mSeconds - answered, 10.0) << "Cancel ended the hung Update, not the request's cap";
    EXPECT_EQ(Python(window, hung).out, "1 [] [] sRGB IEC61966-2.1 0\n");
}

} // namespace
