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
              "Binding Margin:  0.24  Inches\n"
              "[('.UnitsKey', 2)]\n"
              "[81, 81, 81]\n"
              "['%%BeginFeature: *QvCreep 9', '%%BeginFeature: *QvBookletCenterMargin 50', "
              "'%%BeginFeature: *QvBindingMarginWd 6']\n"
              "True\n"
              "[' 0.35', ' 1.97', ' 0.24'] 1 [] []\n");

    // The fragments run, and the margins arrive in whole millimetres.
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string job = JobTicketPostScript(mJobTickets.paths().front()) +
                      "QvCreep == QvBookletCenterMargin == QvBindingMarginWd ==\n";
    CommandResult gs = panel_test::RunGhostscript(job);
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "9\n50\n6\n");
}

TEST_F(PlicatoHostTest, ALeftFieldShowsWhatTheSummaryAndTheJobSay)
{
    // Rows: creep (0 to 720 mm in 9 mm steps, 0 at first), center margin (0 to 50 mm, 10), binding
    // margin (0 to 30 mm, 5). Each value is typed (through the key filter, which beeps at a key it
    // refuses) and left with Tab; beyond a limit it beeps and takes the limit; a text that is not
    // a number beeps and puts the value back.
    const struct
    {
        int unit;  // 1 millimetres, 2 inches
        const char* typed[3];
        const char* fields;  // as the dump shows them
        const char* sent;    // millimetres in the job
        int beeps;
    } cases[] = {
        {1, {"13.7", "75", "-2"}, "[' 9.00', '50.00', ' 0.00']", "[9, 50, 0]", 2},
        {1, {"720", "0.4", "29.9"}, "['720.00', ' 0.00', '29.00']", "[720, 0, 29]", 0},
        {2, {"0.5", "3", "0.29"}, "[' 0.35', ' 1.97', ' 0.28']", "[9, 50, 7]", 1},
        {2, {"30", "-0.1", "1.18"}, "['28.35', ' 0.00', ' 1.18']", "[720, 0, 30]", 2},
        {1, {"7,5", "0.5.5", "1e2"}, "[' 0.00', '10.00', '12.00']", "[0, 10, 12]", 3},
        {1, {"0", "+7", "7 "}, "[' 0.00', ' 7.00', ' 7.00']", "[0, 7, 7]", 2},
        {1, {"1e1", "+3", "1,5"}, "[' 9.00', ' 3.00', ' 5.00']", "[9, 3, 5]", 3},
        {2, {"0,5", "-", "1.2.3"}, "[' 0.00', ' 0.39', ' 0.20']", "[0, 10, 5]", 3},
    };
    const std::string program = R"(
import base64, re
fields = [c["text"] for c in report["dumps"][0]["controls"] if c["signature"] == "Edit" and c["visible"]]
summary = [float(l["value"].split()[0]) for l in report["panels"][0]["summary"]]
sent = [int(re.search(rb" (-?[0-9]+)\n", base64.b64decode(e["base64"])).group(1))
        for e in report["panels"][0]["jobTicket"]["entries"]]
inches = [i["value"] for i in report["printSettings"] if i["key"] == ".UnitsKey"] == [2]
print(fields, sent, report["beeps"], report["errors"])
# The field, the summary and the job agree.
print([abs(float(f) - s) < 0.005 and abs(s - (m / 25.4 if inches else m)) < 0.005
       for f, s, m in zip(fields, summary, sent)])
)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed[0]);
        std::string script = "open Plicato\nchoose Cntl 1020 " + std::to_string(c.unit) + "\n";
        for (int row = 0; row < 3; ++row) {
            std::string id = std::to_string(1010 + row);
            script += "type Edit " + id + " " + c.typed[row] + "\nkey Edit " + id + " tab\n";
        }
        std::string report = RunHost("--script " + Script(script + "dump Plicato\ncommit\n"));
        EXPECT_EQ(Python(program, report).out, std::string(c.fields) + " " + c.sent + " " +
                                                   std::to_string(c.beeps) + " []\n[True, True, True]\n");
    }
}

TEST_F(PlicatoHostTest, AStepOrAPasteShowsWhatTheJobGets)
{
    // Rows as above. The arrows step a row's own range (9 mm for the creep, 1 mm for the center
    // margin) whatever the unit shown; a paste beyond a limit beeps and the field keeps what it
    // held; the caret keys move the caret without a beep; the field, once left or stepped, shows
    // what the summary says and the job gets.
    const struct
    {
        const char* name;
        const char* script;  // after "open Plicato"
        const char* fields;  // as the last dump shows them
        const char* sent;    // millimetres in the job
        int beeps;
    } cases[] = {
        {"creep stepped in inches", "choose Cntl 1020 2\nclick Arro 1010\nclick Arro 1010\nclick Arro 1010\n",
         "[' 1.06', ' 0.39', ' 0.20']", "[27, 10, 5]", 0},
        {"typed in inches, then stepped", "choose Cntl 1020 2\ntype Edit 1011 0.5\nclick Arro 1011\n",
         "[' 0.00', ' 0.55', ' 0.20']", "[0, 14, 5]", 0},
        {"stepped beyond the limit", "type Edit 1011 50\nkey Edit 1011 tab\nclick Arro 1011\n",
         "[' 0.00', '50.00', ' 5.00']", "[0, 50, 5]", 1},
        {"pasted beyond the limit", "type Edit 1011 20\nkey Edit 1011 tab\npaste Edit 1011 99\n",
         "[' 0.00', '20.00', ' 5.00']", "[0, 20, 5]", 1},
        {"pasted beyond the limit in inches",
         "choose Cntl 1020 2\ntype Edit 1011 0.5\nkey Edit 1011 tab\npaste Edit 1011 5\n",
         "[' 0.00', ' 0.51', ' 0.20']", "[0, 13, 5]", 1},
        {"typed, then the panel closed", "type Edit 1010 13\nclose Plicato\nopen Plicato\n",
         "[' 9.00', '10.00', ' 5.00']", "[9, 10, 5]", 0},
        {"caret keys", "type Edit 1011 12\nkey Edit 1011 left\nkey Edit 1011 backspace\nkey Edit 1011 up\n"
                       "key Edit 1011 right\nkey Edit 1011 down\nkey Edit 1011 tab\n",
         "[' 0.00', ' 2.00', ' 5.00']", "[0, 2, 5]", 0},
    };
    const std::string program = R"(
import base64, re
fields = [c["text"] for c in report["dumps"][-1]["controls"] if c["signature"] == "Edit" and c["visible"]]
summary = [float(l["value"].split()[0]) for l in report["panels"][0]["summary"]]
sent = [int(re.search(rb" (-?[0-9]+)\n", base64.b64decode(e["base64"])).group(1))
        for e in report["panels"][0]["jobTicket"]["entries"]]
inches = [i["value"] for i in report["printSettings"] if i["key"] == ".UnitsKey"] == [2]
print(fields, sent, report["beeps"], report["errors"])
print([abs(float(f) - s) < 0.005 and abs(s - (m / 25.4 if inches else m)) < 0.005
       for f, s, m in zip(fields, summary, sent)])
)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string report =
            RunHost("--script " + Script(std::string("open Plicato\n") + c.script + "dump Plicato\ncommit\n"));
        EXPECT_EQ(Python(program, report).out, std::string(c.fields) + " " + c.sent + " " +
                                                   std::to_string(c.beeps) + " []\n[True, True, True]\n");
    }
}

TEST_F(PlicatoHostTest, APasteThatIsNoNumberBeepsAndChangesNothing)
{
    // Pasted into the three rows and committed: only the number within the limits is taken.
    std::string report = RunHost("--script " + Script("open Plicato\n"
                                                      "paste Edit 1010 abc\n"
                                                      "paste Edit 1011 1e1\n"
                                                      "paste Edit 1011 1,5\n"
                                                      "paste Edit 1012 12\n"
                                                      "key Edit 1012 tab\n"
                                                      "dump Plicato\ncommit\n"));
    EXPECT_EQ(Python(R"(
import base64, re
fields = [c["text"] for c in report["dumps"][0]["controls"] if c["signature"] == "Edit" and c["visible"]]
panel = report["panels"][0]
sent = [int(re.search(rb" (-?[0-9]+)\n", base64.b64decode(e["base64"])).group(1)) for e in panel["jobTicket"]["entries"]]
print(fields, [l["value"] for l in panel["summary"]], sent, report["beeps"], report["errors"])
)",
                     report)
                  .out,
              "[' 0.00', '10.00', '12.00'] [' 0.00  Millimeters', '10.00  Millimeters', '12.00  Millimeters'] "
              "[0, 10, 12] 3 []\n");
}

TEST_F(PlicatoHostTest, AUnitItemThatCantBeOneLeavesThePanelOnItsDefaults)
{
    // The demo's booklet saved (inches; creep 9 mm, center margin 50 mm, binding margin 8 mm),
    // then read back with a unit item that no commit writes: the panel starts from the PPD (its
    // own margins, in millimetres), never from the saved ones under another unit.
    std::string tickets = mDir.file("tickets.xml");
    RunHost("--tickets-out " + tickets + " --script " + Script(panel_test::DemoSection("Plicato")));
    const struct
    {
        const char* value;  // a Python expression; null: as saved
        const char* what;
    } cases[] = {
        {nullptr, "as saved"},
        {"4294967298", "too big for 32 bits"},
        {"-1", "negative"},
        {"70000", "no unit"},
        {"'2'", "a text"},
    };
    const std::string program = R"(
import base64, re
dump = report["dumps"][0]["controls"]
panel = report["panels"][0]
print([c["value"] for c in dump if c["signature"] == "Cntl" and c["id"] == 1020],
      [c["text"] for c in dump if c["signature"] == "Edit" and c["visible"]])
print([l["value"] for l in panel["summary"]])
print([int(re.search(rb" (-?[0-9]+)\n", base64.b64decode(e["base64"])).group(1)) for e in panel["jobTicket"]["entries"]])
)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = mDir.file("edited.xml");
        if (c.value) EditSavedTickets(tickets, edited, ".UnitsKey", c.value);
        std::string report = RunHost("--tickets-in " + (c.value ? edited : tickets) + " --script " +
                                     Script("open Plicato\ndump Plicato\n"));
        EXPECT_EQ(Python(program, report).out,
                  c.value ? "[1] [' 0.00', '10.00', ' 5.00']\n"
                            "[' 0.00  Millimeters', '10.00  Millimeters', ' 5.00  Millimeters']\n"
                            "[0, 10, 5]\n"
                          : "[2] [' 0.35', ' 1.97', ' 0.24']\n"
                            "[' 0.35  Inches', ' 1.97  Inches', ' 0.24  Inches']\n"
                            "[9, 50, 6]\n");
    }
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
    // The user stepped the third row one step of its range, 5 to 6 mm, and did not leave it
    // before the dump: the field shows what the summary, the job and the second run say.
    EXPECT_EQ(Python(program, first).out, "[2]\n"
                                          "[' 0.00', ' 1.30', ' 0.24']\n"
                                          "[' 0.00  Inches', ' 1.30  Inches', ' 0.24  Inches']\n"
                                          "[0, 33, 6]\n");
    // The second run starts from what the first committed: the same unit, the same millimetres
    // sent again and summarised alike, each field showing its committed millimetres in inches.
    EXPECT_EQ(Python(program, second).out, "[2]\n"
                                           "[' 0.00', ' 1.30', ' 0.24']\n"
                                           "[' 0.00  Inches', ' 1.30  Inches', ' 0.24  Inches']\n"
                                           "[0, 33, 6]\n");
}

}  // namespace
