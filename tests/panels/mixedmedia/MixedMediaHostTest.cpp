// The mixed-media panel end to end through pdehost on the sample PPD: the demo's section (the
// body's paper type and source, then a cover, a page range and a blank defined in the main
// window, with Print refused while it is open) with the window's rows, its job-ticket file read by
// plistlib and run through Ghostscript; presets written into saved tickets with plistlib that come
// back as the exact feature text, the same presets and the pane's settings text; second runs from
// saved tickets that show the body's paper type and the window's rows again; both covers reached
// by id past a hundred controls, a stored 0 in the cover sheet, saved numbers that are none, texts
// typed past their limits.
#include "HostTest.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using testsupport::CommandResult;

class MixedMediaHostTest : public panel_test::HostTest
{
protected:
    MixedMediaHostTest() : HostTest("MixedMediaPanel") {}
};

// The panel's part of the report: summary, presets, the job ticket's entries and the dump.
const char* const kReportProgram = R"(
import plistlib
panel = report["panels"][0]
key = panel["bundleId"] + ".MixedMediaKey"
for line in panel["summary"]:
    print(line["title"] + "|" + line["value"])
print([(i["client"], i["type"]) for i in report["printSettings"] if i["key"] == key])
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
print(entries[0::2])
print(b"".join(entries[1::2]).decode())
for dump in report["dumps"]:
    if "window" in dump:
        print(dump["window"], [b["rows"] for b in dump["browsers"]])
    else:
        print([(c["id"], c["value"], c["text"]) for c in dump["controls"]
               if c["signature"] in ("Cntl", "Ttle") and c["visible"]])
print(report["beeps"], report["alerts"], report["errors"])
)";

// The window's rows after the demo's section defined its ranges.
const char* const kDemoRows =
    "Mixed Media [[['Body', 'Auto Select', 'Plain', 'Range Two-Sided', 'Print Outside', 'Plain Sheet'], "
    "['Front', 'Document Default', 'Transparency', '', 'Print Both Sides', ''], "
    "['2-4', 'Tray 1', 'Document Defa…', 'Two-Sided', '', ''], "
    "['4^', 'Document Default', 'Document Defa…', '', '', 'Tab Stock']]]\n";

// Writes saved tickets for the sample PPD with plistlib, the print settings holding the presets
// item that the Python code makes (a dictionary named presets); "" or what failed.
std::string WriteSavedTickets(const std::string& path, const std::string& makePresets)
{
    const CommandResult written = testsupport::RunPython(
        "import plistlib, sys\npath, ppd, key = sys.stdin.read().split('\\n')\n" + makePresets + R"(
def item(value, client="pdehost"):
    return {"client": client, "locked": False, "value": value}
plistlib.dump({
    "PMPrintSettingsTicket": {"type": "com.apple.print.PrintSettingsTicket", "items": {key: item(presets, "")}},
    "PMPageFormatTicket": {"type": "com.apple.print.PageFormatTicket",
                           "items": {"com.apple.print.PageFormat.PMOrientation": item(1)}},
    "PMPrinterInfoTicket": {"type": "com.apple.print.PrinterInfoTicket",
                            "items": {"com.apple.print.PrinterInfo.PMCompiledPPD": item(ppd)}},
}, open(path, "wb"))
)",
        path + "\n" + testsupport::SourcePath("samples/Korvo.ppd") +
            "\ncom.korvo.print.pde.F88CEBC4-18D2-4928-9EA4-A83B6DB58BD6.PTmp.MixedMediaKey");
    return written.status == 0 ? "" : written.out;
}

TEST_F(MixedMediaHostTest, DemoSectionDefinesACoverAPageRangeAndABlank)
{
    std::string section = panel_test::DemoSection("MixedMediaPanel");
    ASSERT_NE(section, "");
    std::string report = RunHost("--script " + Script(section));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult out = Python(std::string(R"(
panel = report["panels"][0]
print(panel["title"], panel["creator"], panel["initialize"], panel["declined"], panel["width"], panel["height"])
)") + kReportProgram,
                               report);
    EXPECT_EQ(out.out,
              "Mixed Media MMed 0 False 525 100\n"
              "Page Size|US Letter\n"
              "Paper Source|Tray 2\n"
              "Paper Type|Heavy\n"
              " Item Number 1|Cover\n"
              "Cover Location:|Front\n"
              "Paper Source|Document Default\n"
              "Paper Type|Transparency\n"
              "Cover Printing|Print Both Sides\n"
              " Item Number 2|Page Range\n"
              "Beginning of Range:|2\n"
              "End of Range:|4\n"
              "Paper Source|Tray 1\n"
              "Paper Type|Document Default\n"
              "Range Two-Sided|Two-Sided\n"
              "Range Staple|Document Default\n"
              " Item Number 3|Blank\n"
              "Blank Location:|After\n"
              "Page Number:|4\n"
              "Paper Source|Document Default\n"
              "Paper Type|Document Default\n"
              "Insert Stock|Tab Stock\n"
              "Chapter Starts:|1,5\n"
              "Finish Separately:|Yes\n"
              "[('', 'dictionary')]\n"
              "[81]\n"
              "%%BeginFeature: *SubsetFinishing True\n%%EndFeature\n"
              "%%BeginFeature: *Chapters 1,5\n%%EndFeature\n"
              "%%BeginFeature: *RangeNum0 1\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp0_2 QvMediaType:Transparency\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp0_3 QvMMCover:Both\n%%EndFeature\n"
              "%%BeginFeature: *RangeNum1 2-4\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp1_0 InputSlot:Tray1\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp1_2 QvMMDuplex:True\n%%EndFeature\n"
              "%%BeginFeature: *RangeNum2 4^\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp2_0 QvMMInsType:Blank\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp2_3 QvMMInsertStock:Tab\n%%EndFeature\n"
              "%%BeginFeature: *QvMMInUse True\n%%EndFeature\n"
              "\n" +
                  std::string(kDemoRows) +
                  "[(101, 0, 'Page Size'), (101, 1, 'US Letter'), (102, 0, 'Paper Source'), (102, 3, 'Tray 2'), "
                  "(103, 0, 'Paper Type'), (103, 2, 'Heavy'), (104, 0, 'Mixed media settings are defined.'), "
                  "(110, 0, 'Define…')]\n"
                  "0 [] []\n");
    // The Print refused while the window was open is the toolbox's, not a panel's.
    EXPECT_EQ(Python("print(report['printRefused'])", report).out, "[]\n");

    // The feature comments run as PostScript without an error.
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    CommandResult gs = panel_test::RunGhostscript(JobTicketPostScript(mJobTickets.paths().front()) + "(done) =\n");
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "done\n");
}

TEST_F(MixedMediaHostTest, ASecondRunFromSavedTicketsShowsTheSameRows)
{
    std::string tickets = mDir.file("tickets.xml");
    RunHost("--tickets-out " + tickets + " --script " + Script(panel_test::DemoSection("MixedMediaPanel")));
    // Cancel leaves the description as it came.
    std::string second = RunHost("--tickets-in " + tickets + " --script " +
                                 Script("open MixedMediaPanel\nclick Cntl 110\ndump window\nclick MMui 309\ncommit\n"));
    EXPECT_EQ(Python(R"(
for dump in report["dumps"]:
    print(dump["window"], [b["rows"] for b in dump["browsers"]])
panel = report["panels"][0]
print(panel["jobTicket"]["entries"][0]["text"].count("RangeNum"), report["errors"])
)",
                     second)
                  .out,
              std::string(kDemoRows) + "3 []\n");
}

TEST_F(MixedMediaHostTest, PresetsInSavedTicketsComeBackAsTheirFeatureText)
{
    // Saved tickets holding presets of all three kinds (controls in sample PPD order: page ranges
    // *InputSlot, *QvMediaType, *QvMMDuplex, *QvMMStaple; blanks *InputSlot, *QvMediaType,
    // *QvMMInsertStock; covers *InputSlot, *QvMediaType, *QvMMCover).
    std::string tickets = mDir.file("presets.xml");
    ASSERT_EQ(WriteSavedTickets(tickets, R"(
presets = {
    "SaveNum0.NumDataModels": "3",
    "SaveNum0.0.Type": "PageRangeModel", "SaveNum0.0.DataModelArraySize": "4",
    "SaveNum0.0.ControlValue.*InputSlot": "2", "SaveNum0.0.ControlValue.*QvMediaType": "-1",
    "SaveNum0.0.ControlValue.*QvMMDuplex": "2", "SaveNum0.0.ControlValue.*QvMMStaple": "2",
    "SaveNum0.0.PageRangeString": "", "SaveNum0.0.PageRangeArraySize": "2",
    "SaveNum0.0.PageRangeStart.0": "1", "SaveNum0.0.PageRangeEnd.0": "4",
    "SaveNum0.0.PageRangeStart.1": "9", "SaveNum0.0.PageRangeEnd.1": "-5",
    "SaveNum0.1.Type": "Blank", "SaveNum0.1.DataModelArraySize": "3",
    "SaveNum0.1.ControlValue.*InputSlot": "-1", "SaveNum0.1.ControlValue.*QvMediaType": "3",
    "SaveNum0.1.ControlValue.*QvMMInsertStock": "2", "SaveNum0.1.PageRangeString": "",
    "SaveNum0.1.BlankPageNumber": "-1", "SaveNum0.1.blankWhere": "1",
    "SaveNum0.2.Type": "Cover", "SaveNum0.2.DataModelArraySize": "3",
    "SaveNum0.2.ControlValue.*InputSlot": "3", "SaveNum0.2.ControlValue.*QvMediaType": "2",
    "SaveNum0.2.ControlValue.*QvMMCover": "-1", "SaveNum0.2.PageRangeString": "Front",
    "SaveNum0.2.isFrontCover": "1",
    "SaveNum0.ChapterString": "3,7\n12", "SaveNum0.FinishSeperately": "1",
}
)"),
              "");
    std::string report = RunHost("--tickets-in " + tickets + " --script " +
                                 Script("open MixedMediaPanel\ndump MixedMediaPanel\ncommit\n"));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    EXPECT_EQ(Python(kReportProgram, report).out,
              "Page Size|US Letter\n"
              "Paper Source|Auto Select\n"
              "Paper Type|Plain\n"
              " Item Number 1|Page Range\n"
              "Beginning of Range:|1\n"
              "End of Range:|4\n"
              "Beginning of Range:|9\n"
              "End of Range:|9\n"
              "Paper Source|Tray 1\n"
              "Paper Type|Document Default\n"
              "Range Two-Sided|Two-Sided\n"
              "Range Staple|Corner\n"
              " Item Number 2|Blank\n"
              "Blank Location:|Before\n"
              "Page Number:|Last Page\n"
              "Paper Source|Document Default\n"
              "Paper Type|Transparency\n"
              "Insert Stock|Tab Stock\n"
              " Item Number 3|Cover\n"
              "Cover Location:|Front\n"
              "Paper Source|Tray 2\n"
              "Paper Type|Heavy\n"
              "Cover Printing|Document Default\n"
              "Chapter Starts:|3,7\n12\n"
              "Finish Separately:|Yes\n"
              "[('', 'dictionary')]\n"
              "[81]\n"
              "%%BeginFeature: *SubsetFinishing True\n%%EndFeature\n"
              "%%BeginFeature: *Chapters 3,7 12\n%%EndFeature\n"
              "%%BeginFeature: *RangeNum0 1-4,9\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp0_0 InputSlot:Tray1\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp0_2 QvMMDuplex:True\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp0_3 QvMMStaple:Corner\n%%EndFeature\n"
              "%%BeginFeature: *RangeNum1 ^-1\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp1_0 QvMMInsType:Blank\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp1_2 QvMediaType:Transparency\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp1_3 QvMMInsertStock:Tab\n%%EndFeature\n"
              "%%BeginFeature: *RangeNum2 1\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp2_1 InputSlot:Tray2\n%%EndFeature\n"
              "%%BeginFeature: *RangeProp2_2 QvMediaType:Heavy\n%%EndFeature\n"
              "%%BeginFeature: *QvMMInUse True\n%%EndFeature\n"
              "\n"
              "[(101, 0, 'Page Size'), (101, 1, 'US Letter'), (102, 0, 'Paper Source'), (102, 1, 'Auto Select'), "
              "(103, 0, 'Paper Type'), (103, 1, 'Plain'), (104, 0, 'Mixed media settings are defined.'), "
              "(110, 0, 'Define…')]\n"
              "0 [] []\n");
    // The commit wrote the same presets back.
    CommandResult same = Python(R"(
import plistlib
key = report["panels"][0]["bundleId"] + ".MixedMediaKey"
saved = plistlib.load(open(")" + tickets + R"(", "rb"))
before = saved["PMPrintSettingsTicket"]["items"][key]["value"]
after = [i["value"] for i in report["printSettings"] if i["key"] == key][0]
print(before == after, len(after))
)",
                                report);
    EXPECT_EQ(same.out, "True 30\n");
}

TEST_F(MixedMediaHostTest, ALongDescriptionInSavedTicketsComesBackWhole)
{
    // 1,500 blank insertions: a presets dictionary of 12,003 keys, deep in the tickets, which the
    // tickets' reader takes a piece at a time.
    std::string tickets = mDir.file("long.xml");
    ASSERT_EQ(WriteSavedTickets(tickets, R"(
presets = {"SaveNum0.NumDataModels": "1500", "SaveNum0.ChapterString": "", "SaveNum0.FinishSeperately": "0"}
for k in range(1500):
    r = "SaveNum0.%d." % k
    presets.update({r + "Type": "Blank", r + "DataModelArraySize": "3", r + "ControlValue.*InputSlot": "2",
                    r + "ControlValue.*QvMediaType": "-1", r + "ControlValue.*QvMMInsertStock": "2",
                    r + "PageRangeString": "", r + "BlankPageNumber": str(k + 2), r + "blankWhere": "2"})
)"),
              "");
    std::string report = RunHost("--tickets-in " + tickets + " --script " + Script("commit\n"));
    // Every range in its slot: the summary's items, the feature text's ranges and the presets
    // written back.
    EXPECT_EQ(Python(R"py(
import base64, plistlib, re
panel = report["panels"][0]
key = panel["bundleId"] + ".MixedMediaKey"
titles = [l["title"] for l in panel["summary"]]
pages = [l["value"] for l in panel["summary"] if l["title"] == "Page Number:"]
job = "".join(base64.b64decode(e["base64"]).decode() for e in panel["jobTicket"]["entries"])
ranges = re.findall(r"\*RangeNum([0-9]+) ([^\n]*)", job)
print(titles.count("Blank Location:"), titles[-3:], pages[0], pages[-1])
print(len(ranges), ranges[-1], job.count("QvMediaType"), job.count("QvMMInsertStock:Tab"))
saved = plistlib.load(open(")py" + tickets + R"py(", "rb"))["PMPrintSettingsTicket"]["items"][key]["value"]
print([i["value"] for i in report["printSettings"] if i["key"] == key][0] == saved, report["errors"])
)py",
                     report)
                  .out,
              "1500 ['Insert Stock', 'Chapter Starts:', 'Finish Separately:'] 2 1501\n"
              "1500 ('1499', '1501^') 0 1500\n"
              "True []\n");
}

TEST_F(MixedMediaHostTest, SavedTicketsBringBackTheBodysPaperType)
{
    std::string tickets = mDir.file("tickets.xml");
    RunHost("--tickets-out " + tickets + " --script " + Script("open MixedMediaPanel\nchoose Cntl 103 3\ncommit\n"));
    std::string second =
        RunHost("--tickets-in " + tickets + " --script " + Script("open MixedMediaPanel\ndump MixedMediaPanel\n"));
    EXPECT_EQ(mJobTickets.paths().size(), 2u);
    EXPECT_EQ(Python(R"(
print([(c["id"], c["value"], c["text"]) for c in report["dumps"][0]["controls"] if c["signature"] == "Cntl" and c["id"] == 103])
print([l["value"] for l in report["panels"][0]["summary"] if l["title"] == "Paper Type"])
)",
                     second)
                  .out,
              "[(103, 3, 'Transparency')]\n['Transparency']\n");
}

TEST_F(MixedMediaHostTest, PageTextsThatNameNoPagesAreRefusedInTheSheets)
{
    // Refused: each beeps and leaves the sheet open for the next text (a text taken would close
    // it, and the next line would then fail).
    const char* refused[] = {"0", "-3", "4-2", "5-", "2--4", "1,,2", ",1", "1,", "1.5", "2-3-4", "3-0", "99999999999"};
    // Taken, each in a new page range, and sent as parsed.
    const char* taken[] = {"2-4", "1,3-5,9", "007", "5-5,2147483647"};
    // A blank's page number is one page of 1 or more.
    const char* refusedBlank[] = {"0", "-3", "-1", "7,5", "0.5.5", "1.5", "2-4", "2147483648"};
    std::string script = "open MixedMediaPanel\nclick Cntl 110\nclick MMui 303\n";
    for (const char* text : refused) script += std::string("type MMui 343 ") + text + "\nclick MMui 341\n";
    script += "click MMui 340\n";
    for (const char* text : taken)
        script += std::string("click MMui 303\ntype MMui 343 ") + text + "\nclick MMui 341\n";
    script += "click MMui 304\n";
    for (const char* text : refusedBlank) script += std::string("type MMui 353 ") + text + "\nclick MMui 356\n";
    script += "type MMui 353 12\nclick MMui 356\n";
    std::string report = RunHost("--script " + Script(script + "click MMui 308\ncommit\n"));
    EXPECT_EQ(Python(R"(
import base64, re
job = "".join(base64.b64decode(e["base64"]).decode() for e in report["panels"][0]["jobTicket"]["entries"])
print(re.findall(r"\*RangeNum[0-9]+ [^\n]*", job), report["beeps"], report["errors"])
)",
                     report)
                  .out,
              "['*RangeNum0 2-4', '*RangeNum1 1,3-5,9', '*RangeNum2 7', '*RangeNum3 5-5,2147483647', "
              "'*RangeNum4 ^12'] " +
                  std::to_string(std::size(refused) + std::size(refusedBlank)) + " []\n");
}

// A PPD whose covers carry more than a hundred controls: the sample's three and 98 more.
TEST_F(MixedMediaHostTest, AScriptReachesBothCoversPastAHundredControls)
{
    std::string ppd = testsupport::ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    const std::string after = "*CloseUI: *QvMMCover\n";
    std::string extras;
    for (int i = 0; i < 98; ++i) {
        std::string k = "QvMMExtra" + std::to_string(i);
        extras += "\n*%QalFlags *" + k + ": MMCover\n*%QalGroup *" + k + ": JxMixedMedia\n*OpenUI *" + k + "/Extra " +
                  std::to_string(i) + ": PickOne\n*Default" + k + ": A\n*" + k + " A/Alpha: \"\"\n*" + k +
                  " B/Beta: \"\"\n*CloseUI: *" + k + "\n";
    }
    ASSERT_NE(ppd.find(after), std::string::npos);
    ppd.insert(ppd.find(after) + after.size(), extras);
    std::string path = mDir.file("covers.ppd");
    ASSERT_TRUE(testsupport::WriteFile(path, ppd));
    // A back cover, its 1st and 101st popups chosen; then the front beside it, the same two.
    std::string report = RunHost("--script " + Script("open MixedMediaPanel\nclick Cntl 110\n"
                                                      "click MMui 302\nclick MMui 322\n"
                                                      "choose MMui 500 2\nchoose MMui 601 2\nclick MMui 325\n"
                                                      "select MMui 307 2\nclick MMui 305\nclick MMui 321\n"
                                                      "choose MMui 400 3\nchoose MMui 600 2\nclick MMui 325\n"
                                                      "dump window\nclick MMui 308\ncommit\n"),
                                 path);
    EXPECT_EQ(Python(R"(
import base64, re
panel = report["panels"][0]
print([(l["title"], l["value"]) for l in panel["summary"]
       if l["title"] in ("Cover Location:", "Paper Source", "Extra 0", "Extra 97")][1:])
job = "".join(base64.b64decode(e["base64"]).decode() for e in panel["jobTicket"]["entries"])
print(re.findall(r"\*RangeProp[0-9_]+ [^\n]*", job))
print([row[:2] for row in report["dumps"][0]["browsers"][0]["rows"]], report["beeps"], report["errors"])
)",
                     report)
                  .out,
              "[('Cover Location:', 'Back'), ('Paper Source', 'Tray 1'), ('Extra 0', 'Document Default'), "
              "('Extra 97', 'Beta'), ('Cover Location:', 'Front'), ('Paper Source', 'Tray 2'), "
              "('Extra 0', 'Document Default'), ('Extra 97', 'Beta')]\n"
              "['*RangeProp0_1 InputSlot:Tray1', '*RangeProp0_3 QvMMCover:Both', '*RangeProp0_101 QvMMExtra97:B', "
              "'*RangeProp1_1 InputSlot:Tray2', '*RangeProp1_3 QvMMCover:Both', '*RangeProp1_101 QvMMExtra97:B']\n"
              "[['Body', 'Auto Select'], ['Back', 'Tray 1'], ['Front', 'Tray 2']] 0 []\n");
}

// Presets saved before the PPD gained *QvMMCover: the cover's value comes back as 0, its first
// option. The cover sheet shows that option, and OK without a choice sends what the window, the
// summary and the job showed before.
TEST_F(MixedMediaHostTest, AStoredZeroShowsInTheSheetAsTheOptionItSends)
{
    std::string tickets = mDir.file("nocover.xml");
    ASSERT_EQ(WriteSavedTickets(tickets, R"(
presets = {
    "SaveNum0.NumDataModels": "1",
    "SaveNum0.0.Type": "Cover", "SaveNum0.0.DataModelArraySize": "2",
    "SaveNum0.0.ControlValue.*InputSlot": "2", "SaveNum0.0.ControlValue.*QvMediaType": "-1",
    "SaveNum0.0.PageRangeString": "Front", "SaveNum0.0.isFrontCover": "1",
    "SaveNum0.ChapterString": "", "SaveNum0.FinishSeperately": "0",
}
)"),
              "");
    std::string report = RunHost("--tickets-in " + tickets + " --script " +
                                 Script("open MixedMediaPanel\nclick Cntl 110\ndump window\n"
                                        "select MMui 307 2\nclick MMui 305\ndump window\nclick MMui 325\n"
                                        "dump window\nclick MMui 308\ncommit\n"));
    EXPECT_EQ(Python(R"(
import base64, re
panel = report["panels"][0]
key = panel["bundleId"] + ".MixedMediaKey"
window, sheet, after = report["dumps"]
print(window["browsers"][0]["rows"][1], after["browsers"][0]["rows"][1])
print(sheet["window"], [(c["value"], c["text"]) for c in sheet["controls"] if c["id"] == 402])
print([l["value"] for l in panel["summary"] if l["title"] == "Cover Printing"])
job = "".join(base64.b64decode(e["base64"]).decode() for e in panel["jobTicket"]["entries"])
print(re.findall(r"\*RangeProp0_3 [^\n]*", job))
print([i["value"]["SaveNum0.0.ControlValue.*QvMMCover"] for i in report["printSettings"] if i["key"] == key])
print(report["beeps"], report["errors"])
)",
                     report)
                  .out,
              "['Front', 'Tray 1', 'Document Defa…', '', 'Print Outside', ''] "
              "['Front', 'Tray 1', 'Document Defa…', '', 'Print Outside', '']\n"
              "Cover Media [(1, 'Print Outside')]\n"
              "['Print Outside']\n"
              "['*RangeProp0_3 QvMMCover:Outside']\n"
              "['1']\n"
              "0 []\n");
}

// Saved numbers that are none ("abc", "1x") are not taken: the page range's paper source stays
// Document Default (never the Auto tray that 0 would be), the cover keeps its back side (never the
// front that a leading 1 would be); the window, the summary, the job and the presets saved again
// agree.
TEST_F(MixedMediaHostTest, ASavedNumberThatIsNoneIsNotTaken)
{
    std::string tickets = mDir.file("garbage.xml");
    ASSERT_EQ(WriteSavedTickets(tickets, R"(
presets = {
    "SaveNum0.NumDataModels": "2",
    "SaveNum0.0.Type": "PageRangeModel", "SaveNum0.0.ControlValue.*InputSlot": "abc",
    "SaveNum0.0.ControlValue.*QvMediaType": "2", "SaveNum0.0.ControlValue.*QvMMDuplex": "-1",
    "SaveNum0.0.ControlValue.*QvMMStaple": "-1", "SaveNum0.0.PageRangeArraySize": "1",
    "SaveNum0.0.PageRangeStart.0": "2", "SaveNum0.0.PageRangeEnd.0": "4",
    "SaveNum0.1.Type": "Cover", "SaveNum0.1.isFrontCover": "1x", "SaveNum0.1.ControlValue.*InputSlot": "2",
    "SaveNum0.1.ControlValue.*QvMediaType": "-1", "SaveNum0.1.ControlValue.*QvMMCover": "-1",
    "SaveNum0.ChapterString": "", "SaveNum0.FinishSeperately": "0",
}
)"),
              "");
    std::string report = RunHost("--tickets-in " + tickets + " --script " +
                                 Script("open MixedMediaPanel\nclick Cntl 110\ndump window\nclick MMui 308\ncommit\n"));
    EXPECT_EQ(Python(R"(
import base64, re
panel = report["panels"][0]
key = panel["bundleId"] + ".MixedMediaKey"
print(report["dumps"][0]["browsers"][0]["rows"][1:])
print([l["title"] + "|" + l["value"] for l in panel["summary"]][3:])
job = "".join(base64.b64decode(e["base64"]).decode() for e in panel["jobTicket"]["entries"])
print(re.findall(r"\*Range[^\n]*", job))
saved = [i["value"] for i in report["printSettings"] if i["key"] == key][0]
print(saved["SaveNum0.0.ControlValue.*InputSlot"], saved["SaveNum0.1.isFrontCover"])
print(report["beeps"], report["errors"])
)",
                     report)
                  .out,
              "[['2-4', 'Document Default', 'Heavy', 'Document Default', '', ''], "
              "['Back', 'Tray 1', 'Document Defa…', '', 'Document Default', '']]\n"
              "[' Item Number 1|Page Range', 'Beginning of Range:|2', 'End of Range:|4', "
              "'Paper Source|Document Default', 'Paper Type|Heavy', 'Range Two-Sided|Document Default', "
              "'Range Staple|Document Default', ' Item Number 2|Cover', 'Cover Location:|Back', "
              "'Paper Source|Tray 1', 'Paper Type|Document Default', 'Cover Printing|Document Default', "
              "'Chapter Starts:|', 'Finish Separately:|No']\n"
              "['*RangeNum0 2-4', '*RangeProp0_1 QvMediaType:Heavy', '*RangeNum1 -1', "
              "'*RangeProp1_1 InputSlot:Tray1']\n"
              "-1 0\n"
              "0 []\n");
}

// The chapters text and a blank's page number typed past their limits (498 and 63 bytes): the
// key that does not fit beeps and is not taken; the window, the summary and the job show the
// same text. A paste into the chapters field beeps too.
TEST_F(MixedMediaHostTest, TextsTypedPastTheirLimitBeepAndAreNeverCut)
{
    std::string chapters;
    for (int i = 0; i < 248; ++i) chapters += "1,";
    const std::string page = std::string(61, '0') + "152";
    std::string report = RunHost("--script " + Script("open MixedMediaPanel\nclick Cntl 110\n"
                                                      "type MMui 300 " + chapters + "152\npaste MMui 300 3\n"
                                                      "click MMui 304\ntype MMui 353 " + page + "\ndump window\n"
                                                      "click MMui 356\ndump window\nclick MMui 308\ncommit\n"));
    EXPECT_EQ(Python(R"py(
import base64, re
panel = report["panels"][0]
sheet, window = report["dumps"]
shown = [c["text"] for c in window["controls"] if c["id"] == 300] + [c["text"] for c in sheet["controls"] if c["id"] == 353]
summary = [l["value"] for l in panel["summary"] if l["title"] in ("Chapter Starts:", "Page Number:")]
job = "".join(base64.b64decode(e["base64"]).decode() for e in panel["jobTicket"]["entries"])
sent = re.findall(r"\*Chapters ([^\n]*)", job) + re.findall(r"\*RangeNum0 \^([^\n]*)", job)
print([len(t) for t in shown], shown[0][-4:], shown[1][-4:], shown == sorted(summary, key=len, reverse=True) == sent)
print(report["beeps"], report["errors"])
)py",
                     report)
                  .out,
              "[498, 63] 1,15 0015 True\n"
              "3 []\n");
}

}  // namespace
