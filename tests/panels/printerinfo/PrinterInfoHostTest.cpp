// The printer-information panel end to end through pdehost on the sample PPD and the sample
// server, read from the JSON report: the demo's section (the address entered in the dialog, the
// worker awaited, the dump, the commit) in process and over loopback, the address kept in the
// home folder's store for the next run, and an unreachable server, or one that stops answering
// after the connect, told with a beep and an alert.
#include "HostTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::CommandResult;

class PrinterInfoHostTest : public panel_test::HostTest
{
protected:
    PrinterInfoHostTest() : HostTest("PrinterInfoPanel") {}

    // pdehost with the sample server and the test's home folder.
    std::string Run(const std::string& script)
    {
        return RunHost("--server " + testsupport::SourcePath("samples/server/korvo.plist") + " --home " +
                       mHome.path() + " --script " + Script(script));
    }
    // The demo's section with another server name typed into the dialog.
    static std::string DemoSection(const std::string& host)
    {
        std::string section = panel_test::DemoSection("PrinterInfoPanel");
        size_t at = section.find("korvo-c7000.test");
        if (at != std::string::npos) section.replace(at, 16, host);
        return section;
    }
    std::string Store() const
    {
        return testsupport::RunPython("import plistlib\nprint(plistlib.load(open('" + mHome.path() +
                                      "/Library/Preferences/Qal.LyricaPrinter.plist', 'rb')))\n")
            .out;
    }

    testsupport::TempDir mHome;
};

// The panel's part of the report: summary, its own print settings, job ticket, what the dump
// shows, beeps, alerts and errors.
const char* const kReportProgram = R"(
panel = report["panels"][0]
print(panel["title"], panel["initialize"], panel["syncStatus"], panel["jobTicket"])
for line in panel["summary"]:
    print(line["title"] + "|" + line["value"])
print([i["type"] for i in report["printSettings"] if i["key"] == panel["bundleId"]])
dump = report["dumps"][0]["controls"]
def shown(signature, ids):
    return [c["text"] for c in dump if c["signature"] == signature and c["id"] in ids and c["visible"]]
labels = r"\x00" * 4  # a signature of 0, as the report escapes it
print(shown(labels, range(130, 140)))
print(shown(labels, range(150, 160)))
print(shown(labels, range(200, 207)), shown(labels, range(500, 507)))
print([c["id"] for c in dump if c["signature"] == "Stat" and c["visible"]], shown("StaT", [1002]))
print([(c["text"], c["enabled"]) for c in dump if c["signature"] == "cUpd"])
print(report["beeps"], [a.get("window", a.get("message")) for a in report["alerts"]], report["errors"])
)";

const char* const kSampleServer = "Printer Info 0 0 None\n"
                                  "Toner Levels|C 72%, M 45%, Y 88%, K 12%\n"
                                  "Tray 1 (Plain Paper)|75%\n"
                                  "Tray 2 (Letterhead)|100%\n"
                                  "Tray 3 (Coated, gloss)| 6%\n"
                                  "Bypass Tray (unknown)|0%\n"
                                  "['data']\n"
                                  "['Tray 1 (Plain Paper)', 'Tray 2 (Letterhead)', 'Tray 3 (Coated, gloss)', "
                                  "'Bypass Tray (unknown)']\n"
                                  "['75%', '100%', ' 6%', '0%']\n"
                                  "['72%', '45%', '88%', '12%'] ['C', 'M', 'Y', 'K']\n"
                                  "[0] ['Tray 3 is low on paper']\n"
                                  "[('Refresh', True)]\n"
                                  "0 ['Two-Way Communication'] []\n";

TEST_F(PrinterInfoHostTest, DemoSectionReadsTheSampleServer)
{
    std::string section = panel_test::DemoSection("PrinterInfoPanel");
    ASSERT_NE(section.find("click conf 10"), std::string::npos);
    std::string report = Run(section);
    EXPECT_EQ(Python(kReportProgram, report).out, kSampleServer);
    // The address went into the home folder's store, two-way off.
    EXPECT_EQ(Store(), "['Korvo', 'korvo-c7000.test', False]\n");
}

TEST_F(PrinterInfoHostTest, OverLoopback)
{
    std::string report = Run(DemoSection("korvo-loop.test"));
    EXPECT_EQ(Python(kReportProgram, report).out, kSampleServer);
    EXPECT_EQ(Store(), "['Korvo', 'korvo-loop.test', False]\n");
}

// The next dialog finds the address in the store and reads the server as soon as the panel opens.
TEST_F(PrinterInfoHostTest, TheStoredAddressServesTheNextRun)
{
    Run(panel_test::DemoSection("PrinterInfoPanel"));
    std::string report = Run("open PrinterInfoPanel\nawait QvFe 10\ncommit\n");
    CommandResult out = Python(R"(
panel = report["panels"][0]
print([line["title"] for line in panel["summary"]], report["alerts"], report["beeps"])
)",
                               report);
    EXPECT_EQ(out.out,
              "['Toner Levels', 'Tray 1 (Plain Paper)', 'Tray 2 (Letterhead)', 'Tray 3 (Coated, gloss)', "
              "'Bypass Tray (unknown)'] [] 0\n");
}

// The alert comes while the worker's end is awaited: the script answers it, then awaits the end.
TEST_F(PrinterInfoHostTest, AnUnreachableServerIsToldWithABeepAndAnAlert)
{
    std::string report = Run("open PrinterInfoPanel\n"
                             "click conf 10\n"
                             "type paed 0 korvo-x.test\n"
                             "alert ok\n"
                             "await modal 10\n"
                             "alert ok\n"
                             "await QvFe 10\n"
                             "commit\n");
    CommandResult out = Python(R"(
panel = report["panels"][0]
print([(l["title"], l["value"]) for l in panel["summary"]], report["beeps"], report["errors"])
print([a["window"] for a in report["alerts"]])
print(report["alerts"][-1]["texts"], report["alerts"][-1]["answer"])
)",
                               report);
    EXPECT_EQ(out.out, "[('N/A', 'N/A')] 1 []\n"
                       "['Two-Way Communication', 'Alert']\n"
                       "[\"The print server's address is not set or the server does not answer.\", "
                       "'Check the printer address, then press OK.'] ok\n");
}

// The sample server with a fault rule on both its servers: the connection is dropped at the
// second attribute read, after the colorant count. Told as a lost connection, not as an address
// that is not set; no toner or tray made up from the reads that never came.
TEST_F(PrinterInfoHostTest, AServerThatStopsAnsweringIsToldAndShowsNothing)
{
    const std::string fixture = mDir.file("dropping.plist");
    testsupport::CommandResult written = testsupport::RunPython(
        "import plistlib\nd = plistlib.load(open('" + testsupport::SourcePath("samples/server/korvo.plist") +
        "', 'rb'))\nfor server in d['Servers']:\n    server['Faults'] = [{'Call': "
        "'ATTR_getAttributeValues', 'Occurrence': 2, 'Action': 'Drop'}]\nplistlib.dump(d, open('" +
        fixture + "', 'wb'))\n");
    ASSERT_EQ(written.status, 0) << written.out;
    for (const char* host : {"korvo-c7000.test", "korvo-loop.test"}) {
        // A home of its own each time: with the first run's address stored, the next would start a
        // run at once and race the script's click for the dialog.
        testsupport::TempDir home;
        std::string report = RunHost("--server " + fixture + " --home " + home.path() + " --script " +
                                     Script(std::string("open PrinterInfoPanel\n"
                                                        "click conf 10\n"
                                                        "type paed 0 ") +
                                            host +
                                            "\nalert ok\n"
                                            "await modal 10\n"
                                            "alert ok\n"
                                            "await QvFe 10\n"
                                            "dump PrinterInfoPanel\n"
                                            "commit\n"));
        CommandResult out = Python(R"(
panel = report["panels"][0]
print([(l["title"], l["value"]) for l in panel["summary"]], report["beeps"], report["errors"])
print([a["window"] for a in report["alerts"]], *report["alerts"][-1]["texts"], sep="\n")
dump = report["dumps"][0]["controls"]
print([c["id"] for c in dump if c["signature"] == "Stat" and c["visible"]],
      [c["text"] for c in dump if c["signature"] == "StaT" and c["id"] == 1002])
)",
                                   report);
        EXPECT_EQ(out.out, "[('N/A', 'N/A')] 1 []\n"
                           "['Two-Way Communication', 'Alert']\n"
                           "The connection to the print server was lost while the printer's status was read.\n"
                           "Press OK, then Refresh to read the status again.\n"
                           "[1] ['']\n")
            << host;
    }
}

} // namespace
