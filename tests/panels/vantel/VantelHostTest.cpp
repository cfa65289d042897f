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
              "Front Y Offset:  2.02  Millimeters\n"
              "Back X Offset: -5.00  Millimeters\n"
              "Back Y Offset:  2.02  Millimeters\n"
              "Align front and back images: Yes\n"
              "[('com.korvo.vantel.FrontBackAlign', 1), ('com.korvo.vantel.ImageFlag', 1), "
              "('com.korvo.vantel.Units', 3), ('com.korvo.vantel.backX', '-5.00'), "
              "('com.korvo.vantel.backY', ' 2.02'), ('com.korvo.vantel.frontX', ' 5.00'), "
              "('com.korvo.vantel.frontY', ' 2.02')]\n"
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
    EXPECT_EQ(gs.out, "true\n3\ntrue\n1417\n573\n");
}


TEST_F(VantelHostTest, ALeftFieldShowsWhatTheSummaryAndTheJobSay)
{
    // The four offsets range over -72 to 72 points (one inch, 25.4 mm). Each value is typed
    // (through the key filter, which beeps at a key it refuses) and left with Tab; one beyond the
    // range is refused by the alert and takes the limit, one that is not a number by the alert and
    // is 0: a comma reaches the field, so "1,5" is never 15.
    struct Offset
    {
        const char* typed;
        const char* alert;  // the alert's message; null for none
    };
    const char* beyond = "Image Shift: Value is out of range.";
    const char* notANumber = "Image Shift: Value is not a number.";
    const struct
    {
        int unit;  // 1 points, 2 inches, 3 millimetres
        Offset offsets[4];
        const char* fields;
        const char* sent;  // hundredths of a point
        int beeps;
    } cases[] = {
        {1, {{"72.004", nullptr}, {"-80", beyond}, {"-0.125", nullptr}, {"10", nullptr}},
         "['72.00', '-72.00', '-0.13', '10']", "[7200, -7200, -13, 1000]", 0},
        {2, {{"-0.333", nullptr}, {"2", beyond}, {"0.5", nullptr}, {"-1.004", nullptr}},
         "['-0.33', ' 1.00', '0.5', '-1.00']", "[-2376, 7200, 3600, -7200]", 0},
        {3, {{"10.126", nullptr}, {"-30", beyond}, {"25.4", nullptr}, {"0", nullptr}},
         "['10.12', '-25.40', '25.4', '0']", "[2869, -7200, 7200, 0]", 0},
        {1, {{"0.5.5", notANumber}, {"1e2", nullptr}, {"+7", nullptr}, {"-", notANumber}},
         "['0', '12', '7', '0']", "[0, 1200, 700, 0]", 2},
        {3, {{"7,5", notANumber}, {"-3", nullptr}, {"1-2", notANumber}, {" 7", nullptr}},
         "['0', '-3', '0', '7']", "[0, -850, 0, 1984]", 1},
        {1, {{"1,5", notANumber}, {"1e1", nullptr}, {"+3", nullptr}, {"1,5e", notANumber}},
         "['0', '11', '3', '0']", "[0, 1100, 300, 0]", 3},
    };
    const std::string program = R"(
import base64
ids = (4203, 4204, 4205, 4206)
fields = [c["text"] for i in ids for c in report["dumps"][0]["controls"] if c["id"] == i]
panel = report["panels"][0]
summary = [float(l["value"].split()[0]) for l in panel["summary"] if "Offset" in l["title"]]
entries = [base64.b64decode(e["base64"]).decode() for e in panel["jobTicket"]["entries"]]
sent = [int(e.split()[2]) for k in ("FrontX", "FrontY", "BackX", "BackY") for e in entries if "*QvImage" + k + " " in e]
points = {1: 1, 2: 72, 3: 72 / 25.4}[[i["value"] for i in report["printSettings"] if i["key"].endswith(".Units")][0]]
print(fields, sent, report["beeps"], report["errors"])
print([(a["message"], a["explanation"]) for a in report["alerts"]])
# The field, the summary and the job agree.
print([abs(float(f) - s) < 0.005 and round(s * points * 100) == p for f, s, p in zip(fields, summary, sent)])
)";
    const char* units[] = {"", "Points", "Inches", "Millimeters"};
    const char* ranges[] = {"", "-72.00 to 72.00", "-1.00 to 1.00", "-25.40 to 25.40"};
    for (const auto& c : cases) {
        SCOPED_TRACE(units[c.unit]);
        std::string script = "open Vantel\nchoose VnTl 4202 " + std::to_string(c.unit) + "\n";
        std::string alerts;
        for (int i = 0; i < 4; ++i) {
            std::string id = std::to_string(4203 + i);
            script += "type VnTl " + id + " " + c.offsets[i].typed + "\nkey VnTl " + id + " tab\n";
            if (!c.offsets[i].alert) continue;
            script += "alert ok\n";
            alerts += std::string(alerts.empty() ? "" : ", ") + "('" + c.offsets[i].alert + "', 'Enter a value from " +
                      ranges[c.unit] + " " + units[c.unit] + ".')";
        }
        std::string report = RunHost("--script " + Script(script + "dump Vantel\ncommit\n"));
        EXPECT_EQ(Python(program, report).out, std::string(c.fields) + " " + c.sent + " " + std::to_string(c.beeps) +
                                                   " []\n[" + alerts + "]\n[True, True, True, True]\n");
    }
}

// The sample PPD with the range of one offset replaced: (-7200;7200;1;0) of *QvImageFrontX or
// *QvImageFrontY becomes the range given, "(min;max;step;default)".
std::string SampleWithRange(testsupport::TempDir& dir, const std::string& keyword, const std::string& range)
{
    std::string ppd = testsupport::ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    const std::string line = "*%QalRange *" + keyword + "/";
    size_t at = ppd.find("(-7200;7200;1;0)", ppd.find(line));
    EXPECT_NE(at, std::string::npos) << keyword;
    ppd.replace(at, 16, range);
    std::string path = dir.file(keyword + ".ppd");
    EXPECT_TRUE(testsupport::WriteFile(path, ppd));
    return path;
}

TEST_F(VantelHostTest, FieldsShowWhatTheirRangeSends)
{
    // Ranges that step other than by a hundredth of a point, start off their steps, or give a
    // default: once left, stepped, or set by Defaults, each field shows the value the job gets,
    // as the range holds it, in the field's unit; the summary says the same.
    const struct
    {
        const char* name;
        const char* keyword;
        const char* range;
        const char* script;  // after "open Vantel"
        const char* fields;
        const char* sent;    // hundredths of a point, front X and front Y
        int beeps;
        int alerts;
    } cases[] = {
        {"steps of 0.5 pt", "QvImageFrontY", "(-7200;7200;50;0)", "type VnTl 4204 1.2\nkey VnTl 4204 tab\n",
         "['0', ' 1.00'] [' 0.00', ' 1.00']", "[0, 100]", 0, 0},
        {"steps of 0.5 pt, negative", "QvImageFrontY", "(-7200;7200;50;0)",
         "type VnTl 4204 -1.2\nkey VnTl 4204 tab\n", "['0', '-1.00'] [' 0.00', '-1.00']", "[0, -100]", 0, 0},
        {"steps of 0.5 pt, Print", "QvImageFrontY", "(-7200;7200;50;0)", "type VnTl 4204 1.2\ncommit\n",
         "['0', ' 1.00'] [' 0.00', ' 1.00']", "[0, 100]", 0, 0},
        {"steps of 0.5 pt, beyond", "QvImageFrontY", "(-7205;7205;50;0)",
         "type VnTl 4204 80\nkey VnTl 4204 tab\nalert ok\n", "['0', '72.00'] [' 0.00', '72.00']", "[0, 7200]", 0, 1},
        {"steps of 0.5 pt, arrows in points", "QvImageFrontY", "(-7200;7200;50;0)",
         "click VnTl 4208\nclick VnTl 4208\nclick VnTl 4208\n", "['0', ' 1.50'] [' 0.00', ' 1.50']", "[0, 150]", 0, 0},
        {"steps of 0.5 pt, arrows in millimetres", "QvImageFrontY", "(-7200;7200;50;0)",
         "choose VnTl 4202 3\nclick VnTl 4208\nclick VnTl 4208\n", "['0', ' 0.35'] [' 0.00', ' 0.35']",
         "[0, 100]", 0, 0},
        {"steps of 0.5 pt, arrows in inches", "QvImageFrontY", "(-7200;7200;50;0)",
         "choose VnTl 4202 2\nclick VnTl 4208\nclick VnTl 4208\nclick VnTl 4208\n",
         "['0', ' 0.04'] [' 0.00', ' 0.04']", "[0, 300]", 0, 0},
        // Typed 0.02 in shows the step of 0.5 pt it sends (1.5 pt); each click goes one step of
        // 1 pt (two increments, the fewest that show in inches) on from it.
        {"steps of 0.5 pt, typed, then arrows in inches", "QvImageFrontY", "(-7200;7200;50;0)",
         "choose VnTl 4202 2\ntype VnTl 4204 0.02\nkey VnTl 4204 tab\nclick VnTl 4208\nclick VnTl 4208\n"
         "click VnTl 4208\nclick VnTl 4208\nclick VnTl 4208\n",
         "['0', ' 0.09'] [' 0.00', ' 0.09']", "[0, 650]", 0, 0},
        {"steps of 0.5 pt, unit switched after typing", "QvImageFrontY", "(-7200;7200;50;0)",
         "type VnTl 4204 1.2\nchoose VnTl 4202 3\n", "['0', ' 0.35'] [' 0.00', ' 0.35']", "[0, 100]", 0, 0},
        {"a minimum off the steps", "QvImageFrontY", "(10;7200;9;10)", "type VnTl 4204 0.11\nkey VnTl 4204 tab\n",
         "['0', ' 0.18'] [' 0.00', ' 0.18']", "[0, 18]", 0, 0},
        // Down from 0.27 by the page's down arrow: 0.18, then (the down-arrow key) the first step
        // inside is held; so is the last one below a maximum off the steps.
        {"a minimum off the steps, arrow down", "QvImageFrontY", "(10;7200;9;10)",
         "type VnTl 4204 0.27\nkey VnTl 4204 tab\nclick VnTl 4214\nkey VnTl 4204 down\nalert ok\n",
         "['0', ' 0.18'] [' 0.00', ' 0.18']", "[0, 18]", 0, 1},
        {"a maximum off the steps, arrow up", "QvImageFrontY", "(-7205;7205;10;0)",
         "type VnTl 4204 71.9\nkey VnTl 4204 tab\nkey VnTl 4204 up\nkey VnTl 4204 up\nalert ok\n",
         "['0', '72.00'] [' 0.00', '72.00']", "[0, 7200]", 0, 1},
        {"a default of 0.50 pt", "QvImageFrontX", "(-7200;7200;1;50)", "click VnTl 4223\n",
         "[' 0.50', ' 0.00'] [' 0.50', ' 0.00']", "[50, 0]", 0, 0},
        {"a default of 5 pt", "QvImageFrontX", "(-7200;7200;1;500)", "click VnTl 4223\n",
         "[' 5.00', ' 0.00'] [' 5.00', ' 0.00']", "[500, 0]", 0, 0},
        {"a default of 0.50 pt in millimetres", "QvImageFrontX", "(-7200;7200;1;50)",
         "choose VnTl 4202 3\nclick VnTl 4223\nchoose VnTl 4202 3\n", "[' 0.18', '0'] [' 0.18', ' 0.00']",
         "[51, 0]", 0, 0},
        {"caret keys", "QvImageFrontX", "(-7200;7200;1;0)",
         "type VnTl 4203 12\nkey VnTl 4203 left\nkey VnTl 4203 backspace\nkey VnTl 4203 right\n"
         "key VnTl 4203 x\nkey VnTl 4203 tab\n",
         "['2', '0'] [' 2.00', ' 0.00']", "[200, 0]", 1, 0},
    };
    const std::string program = R"(
import base64
controls = report["dumps"][-1]["controls"]
fields = [c["text"] for i in (4203, 4204) for c in controls if c["id"] == i]
panel = report["panels"][0]
summary = [l["value"].split("  ")[0] for l in panel["summary"] if l["title"] in ("Front X Offset", "Front Y Offset")]
entries = [base64.b64decode(e["base64"]).decode() for e in panel["jobTicket"]["entries"]]
sent = [int(e.split()[2]) for k in ("FrontX", "FrontY") for e in entries if "*QvImage" + k + " " in e]
print(fields, summary, sent, report["beeps"], len(report["alerts"]), report["errors"])
)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ppd = SampleWithRange(mDir, c.keyword, c.range);
        std::string report =
            RunHost("--script " + Script(std::string("open Vantel\n") + c.script + "dump Vantel\ncommit\n"), ppd);
        EXPECT_EQ(Python(program, report).out, std::string(c.fields) + " " + c.sent + " " + std::to_string(c.beeps) +
                                                   " " + std::to_string(c.alerts) + " []\n");
    }
}

TEST_F(VantelHostTest, APasteThatIsNoNumberIsToldSo)
{
    // Pasted into the four offsets and committed: only the number is taken; every other paste is
    // refused with the alert that says why, and the field, the summary and the job keep 0.
    std::string report = RunHost("--script " + Script("open Vantel\n"
                                                       "paste VnTl 4203 abc\nalert ok\n"
                                                       "paste VnTl 4204 1e1\nalert ok\n"
                                                       "paste VnTl 4205 1,5\nalert ok\n"
                                                       "paste VnTl 4206 -1.5\n"
                                                       "paste VnTl 4206 123456789012345678901234567890\nalert ok\n"
                                                       "key VnTl 4206 tab\n"
                                                       "dump Vantel\ncommit\n"));
    EXPECT_EQ(Python(R"(
import base64
fields = [c["text"] for i in (4203, 4204, 4205, 4206) for c in report["dumps"][0]["controls"] if c["id"] == i]
panel = report["panels"][0]
entries = [base64.b64decode(e["base64"]).decode().split("\n")[0] for e in panel["jobTicket"]["entries"]]
print(fields, [l["value"] for l in panel["summary"] if "Offset" in l["title"]])
print([e for e in entries if "Front" in e or "Back" in e])
print([a["message"] for a in report["alerts"]], report["beeps"], report["errors"])
)",
                     report)
                  .out,
              "['0', '0', '0', '-1.5'] [' 0.00  Points', ' 0.00  Points', ' 0.00  Points', '-1.50  Points']\n"
              "['%%BeginFeature: *QvImageFrontX 0', '%%BeginFeature: *QvImageFrontY 0', "
              "'%%BeginFeature: *QvImageBackX 0', '%%BeginFeature: *QvImageBackY -150']\n"
              "['Image Shift: Value is not a number.', 'Image Shift: Value is not a number.', "
              "'Image Shift: Value is not a number.', 'Image Shift: Value is out of range.'] 0 []\n");
}

TEST_F(VantelHostTest, SavedKeysThatCantBeWhatTheyClaimLeaveThePanelOnItsDefaults)
{
    // The demo's image shift saved (millimetres, front 5 mm right and 2.2 mm up, aligned), then
    // read back with one key made what no commit writes: the panel starts from the PPD (points,
    // every offset 0, not aligned), never from 5 mm read as 5 points.
    std::string tickets = mDir.file("tickets.xml");
    RunHost("--tickets-out " + tickets + " --script " + Script(panel_test::DemoSection("Vantel")));
    const struct
    {
        const char* key;
        const char* value;  // a Python expression; null: as saved
        const char* what;
    } cases[] = {
        {"Units", nullptr, "as saved"},
        {"Units", "4294967298", "units too big for 32 bits"},
        {"Units", "-1", "negative units"},
        {"Units", "70000", "units of no unit"},
        {"Units", "'3'", "units as a text"},
        {"frontX", "'5,00'", "an offset that is no number"},
    };
    const std::string program = R"(
import base64
dump = {c["id"]: c for c in report["dumps"][0]["controls"] if c["signature"] == "VnTl"}
panel = report["panels"][0]
entries = [base64.b64decode(e["base64"]).decode().split("\n")[0][16:] for e in panel["jobTicket"]["entries"]]
print(dump[4202]["value"], [dump[i]["text"] for i in (4203, 4204, 4205, 4206)], dump[4201]["value"])
print([l["value"] for l in panel["summary"]])
print([e for e in entries if e.startswith("*")])
)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = mDir.file("edited.xml");
        if (c.value) EditSavedTickets(tickets, edited, std::string("com.korvo.vantel.") + c.key, c.value);
        std::string report =
            RunHost("--tickets-in " + (c.value ? edited : tickets) + " --script " + Script("open Vantel\ndump Vantel\n"));
        EXPECT_EQ(Python(program, report).out,
                  c.value ? "1 ['0', '0', '0', '0'] 0\n"
                            "['Yes', ' 0.00  Points', ' 0.00  Points', ' 0.00  Points', ' 0.00  Points', 'No']\n"
                            "['*QvImageFlag True', '*QvImageUnit Points', '*QvImageAlign False', '*QvImageFrontX 0', "
                            "'*QvImageFrontY 0', '*QvImageBackX 0', '*QvImageBackY 0']\n"
                          : "3 [' 5.00', ' 2.02', '-5.00', ' 2.02'] 1\n"
                            "['Yes', ' 5.00  Millimeters', ' 2.02  Millimeters', '-5.00  Millimeters', "
                            "' 2.02  Millimeters', 'Yes']\n"
                            "['*QvImageFlag True', '*QvImageUnit MM', '*QvImageAlign True', '*QvImageFrontX 1417', "
                            "'*QvImageFrontY 573']\n");
    }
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
