// The printer-information panel end to end through pdehost on the sample PPD and the sample
// server, read from the JSON report: the demo's section (the address entered in the dialog, the
// worker awaited, the dump, the commit) in process and over loopback, the address kept in the
// home folder's store for the next run, and an unreachable server, or one that stops answering
// after the connect, told with a beep and an alert; tray and colorant counts at and past their
// edges, and the PPD's two switches, each compared in pane, summary and alert.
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

// What a user sees of one run: the summary, the pane (tray names and levels, toner levels and
// names, the hidden-toner note, the status icon) and what was told (beeps, the alerts' texts).
const char* const kSeenProgram = R"(
panel = report["panels"][0]
print("summary:", [l["title"] + "|" + l["value"] for l in panel["summary"]])
dump = report["dumps"][0]["controls"]
def shown(signature, ids):
    return [c["text"] for c in dump if c["signature"] == signature and c["id"] in ids and c["visible"]]
labels = r"\x00" * 4  # a signature of 0, as the report escapes it
print("trays:", shown(labels, range(130, 140)), shown(labels, range(150, 160)))
print("toners:", shown(labels, range(200, 207)), shown(labels, range(500, 507)), shown("StaT", [1004]))
print("icon:", [c["id"] for c in dump if c["signature"] == "Stat" and c["visible"]])
print("told:", report["beeps"], [a["texts"] for a in report["alerts"]], report["errors"])
)";

// The sample server as seen with every count in range.
const char* const kAllTrays = "trays: ['Tray 1 (Plain Paper)', 'Tray 2 (Letterhead)', 'Tray 3 (Coated, gloss)', "
                              "'Bypass Tray (unknown)'] ['75%', '100%', ' 6%', '0%']\n";
const char* const kAllTrayLines =
    "'Tray 1 (Plain Paper)|75%', 'Tray 2 (Letterhead)|100%', 'Tray 3 (Coated, gloss)| 6%', 'Bypass Tray (unknown)|0%'";
const char* const kAllToners = "toners: ['72%', '45%', '88%', '12%'] ['C', 'M', 'Y', 'K'] []\n";
const char* const kTonerLine = "'Toner Levels|C 72%, M 45%, Y 88%, K 12%'";
const char* const kReady = "icon: [0]\n" // the sample server's error text: "Tray 3 is low on paper"
                           "told: 0 [] []\n";
// An unreadable answer: nothing of the device, the not-connected icon, the lost connection told.
const char* const kUnreadable =
    "summary: ['N/A|N/A']\n"
    "trays: [] []\n"
    "toners: [] [] []\n"
    "icon: [1]\n"
    "told: 1 [[\"The connection to the print server was lost while the printer's status was read.\", "
    "'Press OK, then Refresh to read the status again.']] []\n";

class StoredAddressHostTest : public PrinterInfoHostTest
{
protected:
    // pdehost on the PPD (the sample's when empty) with the printer "Korvo", whose stored address
    // names the sample server, and the fixture: the panel opens, reads the server at once, answers
    // the alert when one is told, and dumps its pane before the commit.
    std::string RunStored(const std::string& fixture, bool told, const std::string& ppd = "")
    {
        testsupport::CommandResult stored = testsupport::RunPython(
            "import os, plistlib\nfolder = '" + mHome.path() +
            "/Library/Preferences'\nos.makedirs(folder, exist_ok=True)\nplistlib.dump(['Korvo', "
            "'korvo-c7000.test', False], open(folder + '/Qal.LyricaPrinter.plist', 'wb'))\n");
        EXPECT_EQ(stored.status, 0) << stored.out;
        std::string script = "open PrinterInfoPanel\n";
        if (told) script += "await modal 10\nalert ok\n";
        script += "await QvFe 10\ndump PrinterInfoPanel\ncommit\n";
        return RunHost("--printer Korvo --server " + fixture + " --home " + mHome.path() + " --script " +
                           Script(script),
                       ppd);
    }
    // The sample server with one attribute of its first device set to the value (a Python literal).
    std::string SampleWith(const std::string& key, const std::string& value)
    {
        const std::string fixture = mDir.file("counted.plist");
        testsupport::CommandResult written = testsupport::RunPython(
            "import plistlib\nd = plistlib.load(open('" + testsupport::SourcePath("samples/server/korvo.plist") +
            "', 'rb'))\nd['Servers'][0]['Devices'][0].setdefault('Attributes', {})['" + key +
            "'] = " + value + "\nplistlib.dump(d, open('" + fixture + "', 'wb'))\n");
        EXPECT_EQ(written.status, 0) << written.out;
        return fixture;
    }
};

struct CountCase
{
    const char* name;
    const char* key;
    const char* count; // the attribute's value, a Python literal
    std::string seen;  // kSeenProgram's lines
};
std::ostream& operator<<(std::ostream& out, const CountCase& c)
{
    return out << c.name;
}

class CountHostTest : public StoredAddressHostTest, public ::testing::WithParamInterface<CountCase>
{
};

// The sample server lists 4 trays and 4 colorants. A count that is no whole number (no value at
// all among them), one below 0 or one past them is an answer that can't be read, told as the other
// reads are, with nothing of the device shown or summarised; 0 and counts within the list show what
// the server sent, and nothing else.
TEST_P(CountHostTest, ACountNotANumberBelowZeroOrPastTheServersListIsToldAndShowsNothing)
{
    const CountCase& c = GetParam();
    const bool told = c.seen == kUnreadable;
    std::string report = RunStored(SampleWith(c.key, c.count), told);
    EXPECT_EQ(Python(kSeenProgram, report).out, c.seen);
}

const std::string kNoTrays = std::string("summary: [") + kTonerLine + "]\ntrays: [] []\n" + kAllToners + kReady;
const std::string kTwoTrays = std::string("summary: [") + kTonerLine +
                              ", 'Tray 1 (Plain Paper)|75%', 'Tray 2 (Letterhead)|100%']\n"
                              "trays: ['Tray 1 (Plain Paper)', 'Tray 2 (Letterhead)'] ['75%', '100%']\n" +
                              kAllToners + kReady;
const std::string kNoColorants =
    std::string("summary: [") + kAllTrayLines + "]\n" + kAllTrays + "toners: [] [] []\n" + kReady;
const std::string kTwoColorants = std::string("summary: ['Toner Levels|C 72%, M 45%', ") + kAllTrayLines + "]\n" +
                                  kAllTrays + "toners: ['72%', '45%'] ['C', 'M'] []\n" + kReady;

INSTANTIATE_TEST_SUITE_P(
    Counts, CountHostTest,
    ::testing::Values(CountCase{"TraysBelowZero", "vidInputNumOfTrays", "-1", kUnreadable},
                      CountCase{"NoTrays", "vidInputNumOfTrays", "0", kNoTrays},
                      CountCase{"TwoTrays", "vidInputNumOfTrays", "2", kTwoTrays},
                      CountCase{"TwoTraysAsText", "vidInputNumOfTrays", "'2'", kTwoTrays},
                      CountCase{"OneTrayPastTheList", "vidInputNumOfTrays", "5", kUnreadable},
                      CountCase{"TraysAtTheLargestCount", "vidInputNumOfTrays", "2147483647", kUnreadable},
                      CountCase{"TraysNotANumber", "vidInputNumOfTrays", "'abc'", kUnreadable},
                      CountCase{"TraysEmpty", "vidInputNumOfTrays", "''", kUnreadable},
                      CountCase{"TraysInHex", "vidInputNumOfTrays", "'0x4'", kUnreadable},
                      CountCase{"TraysNoValue", "vidInputNumOfTrays", "[]", kUnreadable},
                      CountCase{"ColorantsBelowZero", "vidMarkerColorantNumOfColorants", "-5", kUnreadable},
                      CountCase{"NoColorants", "vidMarkerColorantNumOfColorants", "0", kNoColorants},
                      CountCase{"TwoColorants", "vidMarkerColorantNumOfColorants", "2", kTwoColorants},
                      CountCase{"OneColorantPastTheList", "vidMarkerColorantNumOfColorants", "5", kUnreadable},
                      CountCase{"ColorantsAtTheLargestCount", "vidMarkerColorantNumOfColorants", "2147483647",
                                kUnreadable},
                      CountCase{"ColorantsNotANumber", "vidMarkerColorantNumOfColorants", "'abc'", kUnreadable},
                      CountCase{"ColorantsNumberThenText", "vidMarkerColorantNumOfColorants", "'4x'", kUnreadable}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase
{
    const char* name;
    std::string lines; // added to the sample PPD
    bool stored;       // the sample server's address is stored
    std::string seen;  // kSeenProgram's lines
};
std::ostream& operator<<(std::ostream& out, const SwitchCase& c)
{
    return out << c.name;
}

class SwitchHostTest : public StoredAddressHostTest, public ::testing::WithParamInterface<SwitchCase>
{
};

// The summary says what the pane says: the note where the PPD hides the toner levels, the trays'
// words where it asks for paper presence only.
TEST_P(SwitchHostTest, TheSummarySaysWhatThePaneShows)
{
    const SwitchCase& c = GetParam();
    std::string ppd = testsupport::ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    const std::string anchor = "*%QalSpecialOption *UseSpecialKey: False\n";
    ASSERT_NE(ppd.find(anchor), std::string::npos);
    ppd.insert(ppd.find(anchor) + anchor.size(), c.lines);
    const std::string path = mDir.file("Switched.ppd");
    ASSERT_TRUE(testsupport::WriteFile(path, ppd));
    std::string report =
        c.stored ? RunStored(testsupport::SourcePath("samples/server/korvo.plist"), false, path)
                 : RunHost("--printer Korvo --home " + mHome.path() + " --script " +
                               Script("open PrinterInfoPanel\ndump PrinterInfoPanel\ncommit\n"),
                           path);
    EXPECT_EQ(Python(kSeenProgram, report).out, c.seen);
}

const char* const kHide = "*%QalSpecialOption *QvConsumableHideToner: True\n";
const char* const kBin = "*%QalSpecialOption *QvConsumableBinPaperLevel: True\n";
const char* const kNoteLine = "'Toner Levels|This printer does not report its toner levels.'";
const char* const kNote = "['This printer does not report its toner levels.']";
const char* const kBinTrays = "trays: ['Tray 1 (Plain Paper)', 'Tray 2 (Letterhead)', 'Tray 3 (Coated, gloss)', "
                              "'Bypass Tray (unknown)'] ['Paper Loaded', 'Paper Loaded', 'Paper Loaded', "
                              "'Tray Empty']\n";
const char* const kBinTrayLines = "'Tray 1 (Plain Paper)|Paper Loaded', 'Tray 2 (Letterhead)|Paper Loaded', "
                                  "'Tray 3 (Coated, gloss)|Paper Loaded', 'Bypass Tray (unknown)|Tray Empty'";

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchHostTest,
    ::testing::Values(
        SwitchCase{"None", "", true,
                   std::string("summary: [") + kTonerLine + ", " + kAllTrayLines + "]\n" + kAllTrays + kAllToners +
                       kReady},
        SwitchCase{"HideToner", kHide, true,
                   std::string("summary: [") + kNoteLine + ", " + kAllTrayLines + "]\n" + kAllTrays +
                       "toners: [] [] " + kNote + "\n" + kReady},
        // Before any server answered the pane shows the note all the same, and so does the summary.
        SwitchCase{"HideTonerWithoutAnAddress", kHide, false,
                   std::string("summary: [") + kNoteLine + "]\ntrays: [] []\ntoners: [] [] " + kNote +
                       "\nicon: [1]\ntold: 0 [] []\n"},
        SwitchCase{"BinPaperLevel", kBin, true,
                   std::string("summary: [") + kTonerLine + ", " + kBinTrayLines + "]\n" + kBinTrays + kAllToners +
                       kReady},
        SwitchCase{"Both", std::string(kHide) + kBin, true,
                   std::string("summary: [") + kNoteLine + ", " + kBinTrayLines + "]\n" + kBinTrays +
                       "toners: [] [] " + kNote + "\n" + kReady}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
