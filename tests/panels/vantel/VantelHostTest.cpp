// The image-shift panel end to end through pdehost on the sample PPD: the demo scenario, the
// job-ticket file read by Python's plistlib and run through Ghostscript, and a second run from the
// saved tickets that restores the same pane.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using testsupport::CommandResult;
using testsupport::RunCommand;
using testsupport::RunPython;

class VantelHostTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const std::string& path : mJobTickets) unlink(path.c_str());
    }

    // Runs pdehost with the Vantel bundle on the sample PPD; answers its JSON report.
    std::string Host(const std::string& arguments)
    {
        std::string command = std::string(PDEHOST_PATH) + " --ppd " + testsupport::SourcePath("samples/Korvo.ppd") +
                              " --bundles " + VANTEL_BUNDLES_DIR + " --panel Vantel --json " + arguments + " 2>" +
                              mDir.file("stderr");
        CommandResult result = RunCommand(command, "", false);
        EXPECT_EQ(result.status, 0) << result.out << testsupport::ReadFile(mDir.file("stderr"));
        // Every job-ticket file the run wrote is removed at the end.
        CommandResult paths = Python("print(report['panels'][0]['jobTicket']['path'] if report['panels'][0]['jobTicket'] "
                                     "else '')",
                                     result.out);
        std::string path = paths.out.substr(0, paths.out.find('\n'));
        if (!path.empty()) mJobTickets.push_back(path);
        return result.out;
    }

    std::string Script(const std::string& name, const std::string& text)
    {
        std::string path = mDir.file(name);
        EXPECT_TRUE(testsupport::WriteFile(path, text));
        return path;
    }

    CommandResult Python(const std::string& program, const std::string& json)
    {
        CommandResult result = RunPython("import json, sys\nreport = json.load(sys.stdin)\n" + program, json);
        EXPECT_EQ(result.status, 0) << result.out << "\nreport: " << json;
        return result;
    }

    testsupport::TempDir mDir;
    std::vector<std::string> mJobTickets;
};

TEST_F(VantelHostTest, DemoScenarioShiftsTheFrontImage)
{
    // The demo's image-shift section: from "open Vantel" to its commit.
    std::string demo = testsupport::ReadFile(testsupport::SourcePath("samples/demo.script"));
    size_t begin = demo.find("open Vantel\n");
    size_t end = demo.find("commit\n", begin);
    ASSERT_NE(end, std::string::npos) << demo;
    std::string report = Host("--script " + Script("demo.script", demo.substr(begin, end + 7 - begin)));
    ASSERT_FALSE(mJobTickets.empty());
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
    CommandResult job = RunPython(R"(
import plistlib, sys
entries = plistlib.load(open(sys.stdin.read(), "rb"))
sys.stdout.write("".join(b.decode() for site, b in zip(entries[0::2], entries[1::2]) if site == 81))
sys.stdout.write("QvImageFlag == QvImageUnit == QvImageAlign == QvImageFrontX == QvImageFrontY ==\n")
)",
                                  mJobTickets.front());
    ASSERT_EQ(job.status, 0) << job.out;
    CommandResult gs = RunCommand("gs -dNODISPLAY -dBATCH -dSAFER -dNOPAUSE -q -", job.out);
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "true\n3\ntrue\n1417\n624\n");
}

TEST_F(VantelHostTest, SavedTicketsBringBackTheSamePane)
{
    std::string tickets = mDir.file("tickets.xml");
    std::string first = Host("--tickets-out " + tickets + " --script " +
                             Script("first.script", "open Vantel\n"
                                                    "choose VnTl 4202 2\n"
                                                    "click VnTl 4216\n"
                                                    "click VnTl 4213\n"
                                                    "click VnTl 4218\n"
                                                    "hold VnTl 4220 0.5\n"
                                                    "click VnTl 4225\n"
                                                    "dump Vantel\n"
                                                    "commit\n"));
    std::string second = Host("--tickets-in " + tickets + " --script " +
                              Script("second.script", "open Vantel\ndump Vantel\n"));
    const std::string program = R"(
dump = report["dumps"][0]["controls"]
print([(c["id"], c["value"], c["text"], c["enabled"]) for c in dump if c["signature"] == "VnTl"])
)";
    std::string before = Python(program, first).out;
    std::string after = Python(program, second).out;
    EXPECT_EQ(before, after);
    EXPECT_NE(before.find("(4203, 0, ' 0.01', False)"), std::string::npos) << before;
    EXPECT_NE(before.find("(4205, 0, ' 0.02', False)"), std::string::npos) << before;
    EXPECT_NE(before.find("(4206, 0, '-0.01', False)"), std::string::npos) << before;
    EXPECT_NE(before.find("(4226, 0, '-1.00', True)"), std::string::npos) << before;
    EXPECT_NE(before.find("(4202, 2, 'Inches', False)"), std::string::npos) << before;
}

}  // namespace
