// pdehost end to end with the test panel: the call order, the report, a declining panel, a Print
// click the panel refuses, a failing Sync, saved tickets (binary ones refused, ones too large to
// read back not written), localization, ticket values, and the errors that stop a run.
#include "HostTestSupport.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::CommandResult;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::RunPython;
using testsupport::WriteFile;

using HostRunTest = hosttest::HostTest;

// With no extra arguments and no script, the run still goes through a whole dialog. The panel
// writes one trace line for each entry the host calls, and the full trace is compared at once, so
// any added, dropped or reordered call fails.
TEST_F(HostRunTest, DefaultRunCallsTheEntriesInDialogOrder)
{
    CommandResult result = Host("");
    ASSERT_EQ(result.status, 0) << result.out << mStderr;
    // The Pass click, Pass hit and Sync panel-to-tickets lines show that the run ends by pressing
    // Print even without a script. The summary is asked for only after that Sync, and the
    // reference counts fall from 1 to 0 before the plug-in's own release.
    EXPECT_EQ(ReadFile(mDir.file("trace")),
              "Factory\n"
              "QueryInterface IUnknown\n"
              "PlugInRelease 1\n"
              "QueryInterface PDE\n"
              "Retain\n"
              "GetAPIVersion\n"
              "Prologue\n"
              "Initialize 0\n"
              "Open\n"
              "Close\n"
              "Pass click\n"
              "Pass hit\n"
              "Sync panel-to-tickets\n"
              "GetSummaryText\n"
              "Terminate\n"
              "Release 1\n"
              "Release 0\n"
              "PlugInRelease 0\n");
    // The text report names the panel by name and bundle id, and a clean run writes nothing to
    // stderr.
    EXPECT_NE(result.out.find("Panel TestPDE (com.example.print.pde.TestPDE)"), std::string::npos) << result.out;
    EXPECT_EQ(mStderr, "");
}

// The script toggles the Staple checkbox (control 1) and types into the note field (control 2).
// One JSON check then follows those edits into the summary, the print-settings items, the job
// ticket and the dump.
TEST_F(HostRunTest, ScriptedEditsReachSummaryTicketsAndJobTicket)
{
    std::string script = Script("# staple and a note\n"
                                "open TestPDE\n"
                                "click TsPD 1\n"
                                "type TsPD 2 two words\n"
                                "dump TestPDE\n"
                                "commit\n");
    CommandResult result = Host("--json --script " + script);
    ASSERT_EQ(result.status, 0) << result.out << mStderr;
    // The Python snippet reads the parsed report as `report` and prints one line per fact, so the
    // whole outcome is a single string to compare.
    std::string out = CheckJson(R"(
panel = report["panels"][0]
print(panel["name"], panel["bundleId"], panel["creator"], panel["title"], panel["width"], panel["height"],
      panel["initialize"], panel["declined"])
print([(s["title"], s["value"]) for s in panel["summary"]])
items = {i["key"]: i for i in report["printSettings"]}
staple = items["com.example.print.pde.TestPDE.Staple"]
print(staple["client"], staple["type"], staple["value"], items["com.example.print.pde.TestPDE.Note"]["value"])
print(items["com.apple.print.PrintSettings.PMCopies"]["client"])
print([(e["site"], e["text"]) for e in panel["jobTicket"]["entries"]])
import base64
print(base64.b64decode(panel["jobTicket"]["entries"][1]["base64"]))
print([(c["signature"], c["id"], c["value"], c["text"], c["visible"]) for c in report["dumps"][0]["controls"]])
print(report["beeps"], report["alerts"], report["errors"])
)",
                                result.out);
    // The staple item is an integer owned by the panel's bundle id, while PMCopies is owned by
    // pdehost. The job ticket holds two entries, and the second one's base64 decodes to the same
    // note text its text field shows.
    EXPECT_EQ(out,
              "TestPDE com.example.print.pde.TestPDE TsPD Test Panel 400 120 0 False\n"
              "[('Staple', 'On'), ('Note', 'two words')]\n"
              "com.example.print.pde.TestPDE integer 1 two words\n"
              "pdehost\n"
              "[(81, '%%BeginFeature: *Staple True\\n<</Staple 3>>setpagedevice\\n%%EndFeature\\n'), "
              "(30, '%%TestNote: two words\\n')]\n"
              "b'%%TestNote: two words\\n'\n"
              "[('TsPD', 1, 1, 'Staple', True), ('TsPD', 2, 0, 'two words', True), ('TsPD', 3, 0, 'Clear', True), "
              "('TsPD', 4, 0, 'Options', True), ('TsPD', 5, 0, 'Ask Server', True), ('TsPD', 6, 0, '', True)]\n"
              "0 [] []\n");
}

// Clicking Clear (control 3) puts up an alert, and the script line after it answers that alert.
TEST_F(HostRunTest, AlertTakesTheNextLinesAndIsReported)
{
    std::string script = Script("open TestPDE\n"
                                "type TsPD 2 gone soon\n"
                                "click TsPD 3\n"
                                "alert ok\n"
                                "commit\n");
    CommandResult result = Host("--json --script " + script);
    ASSERT_EQ(result.status, 0) << result.out << mStderr;
    // Answering ok clears the note, so the second summary value is empty. The alert is reported
    // with its message, explanation, the answer given and the button that answer pressed, and the
    // run counts one beep.
    EXPECT_EQ(CheckJson(R"(
print(report["panels"][0]["summary"][1]["value"] == "", report["beeps"], report["alerts"], report["errors"])
)",
                        result.out),
              "True 1 [{'message': 'Clear the note?', 'explanation': 'The text goes.', 'answer': 'ok', 'button': 'OK', "
              "'shown': True}] "
              "[]\n");

    script = Script("open TestPDE\nclick TsPD 3\n");  // the alert is still up when the script ends
    result = Host("--script " + script);
    // An alert left unanswered fails the run with status 1. The message names the script file with
    // no line after it, since no single line is at fault.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(mStderr.find("pdehost: " + script + ": "), std::string::npos) << mStderr;
}

// The Decline ticket item makes the panel return 1 from Initialize. The panel stays in the report,
// marked declined, with no summary, job ticket, Sync status or reopen status.
TEST_F(HostRunTest, DecliningPanelIsLeftOut)
{
    CommandResult result = Host("--json --ticket print-settings:com.example.print.pde.TestPDE.Decline=1");
    ASSERT_EQ(result.status, 0) << result.out << mStderr;
    EXPECT_EQ(CheckJson(R"(
panel = report["panels"][0]
print(panel["initialize"], panel["declined"], panel["summary"], panel["jobTicket"], panel["syncStatus"],
      panel["reopenStatus"])
)",
                        result.out),
              "1 True [] None None None\n");
    // After Initialize 1 the host goes straight to Terminate and the releases, and no Sync reaches
    // a declined panel.
    std::string trace = ReadFile(mDir.file("trace"));
    EXPECT_NE(trace.find("Initialize 1\nTerminate\nRelease 1\nRelease 0\nPlugInRelease 0\n"), std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("Sync"), std::string::npos);

    std::string script = Script("open TestPDE\n");
    result = Host("--script " + script + " --ticket print-settings:com.example.print.pde.TestPDE.Decline=1");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(mStderr.find(script + ":1: open: TestPDE was left out"), std::string::npos) << mStderr;
}

// The RefusePrint ticket item sets how the panel meets the Print button: 1 swallows the click, 2
// passes the click but refuses the hit, and 0 lets both through. A refusal leaves the dialog open
// and is not an error.
TEST_F(HostRunTest, RefusedPrintLeavesTheDialogOpenAndNothingSynced)
{
    const std::string refuse = "ticket print-settings com.example.print.pde.TestPDE.RefusePrint ";
    struct Case
    {
        const char* name;
        std::string script;
        std::string json;   // printRefused, syncStatus, the staple item, a job ticket, errors
        std::string trace;  // the Print button's click and hit, and the Syncs
        std::string text;   // the refusal line
    };
    const Case cases[] = {
        {"click swallowed", "open TestPDE\nclick TsPD 1\n" + refuse + "1\ncommit\n", "[4] None None False []\n",
         "Refuse click\n", "Print refused: the dialog stayed open (" + mDir.file("test.script") + ":4)\n"},
        {"hit taken", "open TestPDE\nclick TsPD 1\n" + refuse + "2\ncommit\n", "[4] None None False []\n",
         "Pass click\nRefuse hit\n", "Print refused: the dialog stayed open (" + mDir.file("test.script") + ":4)\n"},
        {"final commit", "open TestPDE\nclick TsPD 1\n" + refuse + "1\n", "[None] None None False []\n",
         "Refuse click\n", "Print refused: the dialog stayed open (the final commit)\n"},
        {"refusal lifted", "open TestPDE\nclick TsPD 1\n" + refuse + "1\ncommit\n" + refuse + "0\ncommit\n",
         "[4] 0 1 True []\n", "Refuse click\nPass click\nPass hit\nSync panel-to-tickets\n",
         "Print refused: the dialog stayed open (" + mDir.file("test.script") + ":4)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = Script(c.script);
        // The trace file is removed first so that this case's check reads only this run's lines.
        unlink(mDir.file("trace").c_str());
        CommandResult result = Host("--json --script " + script);
        EXPECT_EQ(result.status, 0) << result.out << mStderr;
        EXPECT_EQ(CheckJson(R"(
panel = report["panels"][0]
items = {i["key"]: i["value"] for i in report["printSettings"]}
print(report["printRefused"], panel["syncStatus"], items.get("com.example.print.pde.TestPDE.Staple"),
      panel["jobTicket"] is not None, report["errors"])
)",
                            result.out),
                  c.json);
        // Only the Refuse, Pass and Sync lines are kept, which leaves how the Print button was
        // handled and whether a Sync followed.
        std::string trace, line;
        std::istringstream lines(ReadFile(mDir.file("trace")));
        while (std::getline(lines, line))
            if (line.rfind("Refuse ", 0) == 0 || line.rfind("Pass ", 0) == 0 || line.rfind("Sync", 0) == 0)
                trace += line + "\n";
        EXPECT_EQ(trace, c.trace);

        // The same script in text form prints the refusal line, naming the commit's script line or
        // the final commit. A refusal still exits 0 with nothing on stderr.
        result = Host("--script " + script);
        EXPECT_EQ(result.status, 0) << result.out << mStderr;
        EXPECT_NE(result.out.find(c.text), std::string::npos) << result.out;
        EXPECT_EQ(mStderr, "");
    }
}

// The dialog's two buttons act on their commands however they are pressed: Cancel (a click,
// Escape) ends the dialog with no Sync and no final commit, and a later line is refused naming
// itself; Print (a click, Return) prints as commit does.
TEST_F(HostRunTest, TheDialogsButtonsCancelOrPrintHoweverPressed)
{
    // Each case gives a script, the exit status it must end with, the expected JSON facts and the
    // Sync lines the trace must hold.
    struct Case
    {
        const char* name;
        std::string script;
        int status;
        std::string json;   // cancelled, the summary, a job ticket, the staple item, errors
        std::string syncs;  // the trace's Syncs
    };
    const std::string path = mDir.file("test.script");
    const Case cases[] = {
        {"Cancel clicked", "open TestPDE\nclick TsPD 1\nclick pdlg 2\n", 0, "3 [] False None []\n", ""},
        {"Escape", "open TestPDE\ntype TsPD 2 gone\nkey TsPD 2 escape\n", 0, "3 [] False None []\n", ""},
        {"a line after Cancel", "open TestPDE\nclick pdlg 2\nclick TsPD 1\ncommit\n", 1,
         "2 [] False None ['" + path + ":3: click: the dialog was cancelled at line 2']\n", ""},
        {"Cancel after a commit", "open TestPDE\nclick TsPD 1\ncommit\nclick TsPD 1\nclick pdlg 2\n", 0,
         "5 [] True 1 []\n", "Sync panel-to-tickets\n"},
        {"Cancel refused behind a sheet", "open TestPDE\nclick TsPD 4\nrefused click pdlg 2\nclick TsOp 4\n", 0,
         "None [('Staple', 'Off'), ('Note', '')] True 0 []\n", "Sync panel-to-tickets\n"},
        {"Print clicked", "open TestPDE\nclick TsPD 1\nclick pdlg 1\n", 0,
         "None [('Staple', 'On'), ('Note', '')] True 1 []\n", "Sync panel-to-tickets\n"},
        {"Return", "open TestPDE\ntype TsPD 2 sent\nkey TsPD 2 return\nclick TsPD 1\n", 0,
         "None [('Staple', 'On'), ('Note', 'sent')] True 1 []\n", "Sync panel-to-tickets\nSync panel-to-tickets\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = Script(c.script);
        unlink(mDir.file("trace").c_str());
        // Job-ticket files left by earlier cases are deleted so the count below matches this
        // case's Syncs alone.
        RunCommand("rm -f " + mDir.path() + "/Korvo.temp*");
        CommandResult result = Host("--json --script " + script);
        EXPECT_EQ(result.status, c.status) << result.out << mStderr;
        EXPECT_EQ(CheckJson(R"(
panel = report["panels"][0]
items = {i["key"]: i["value"] for i in report["printSettings"]}
print(report["cancelled"], [(s["title"], s["value"]) for s in panel["summary"]], panel["jobTicket"] is not None,
      items.get("com.example.print.pde.TestPDE.Staple"), report["errors"])
)",
                            result.out),
                  c.json);
        std::string trace = ReadFile(mDir.file("trace")), syncs, line;
        std::istringstream lines(trace);
        while (std::getline(lines, line))
            if (line.rfind("Sync", 0) == 0) syncs += line + "\n";
        EXPECT_EQ(syncs, c.syncs);
        // Terminate is reached however the dialog ends, a cancelled dialog included.
        EXPECT_NE(trace.find("Terminate\n"), std::string::npos) << trace;
        // A job-ticket file a Sync.
        EXPECT_EQ(RunCommand("ls " + mDir.path() + " | grep -c Korvo.temp").out,
                  std::to_string(std::count(syncs.begin(), syncs.end(), '\n')) + "\n");
    }

    // The text form says where the dialog was cancelled.
    RunCommand("rm -f " + mDir.path() + "/Korvo.temp*");
    CommandResult result = Host("--script " + Script("open TestPDE\nclick TsPD 1\nclick pdlg 2\n"));
    EXPECT_EQ(result.status, 0) << mStderr;
    EXPECT_NE(result.out.find("Cancelled: the dialog ended at its Cancel button (" + path +
                              ":3); no panel was synced after it\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  job ticket: none\n"), std::string::npos) << result.out;
    EXPECT_EQ(mStderr, "");
}

// The SyncStatus ticket item sets the status the panel's Sync returns. commit syncs from the panel
// to the tickets and reopen syncs back from them, and each status is reported on its own.
TEST_F(HostRunTest, FailedSyncIsThePanelsOutcome)
{
    const std::string fail = "ticket print-settings com.example.print.pde.TestPDE.SyncStatus ";
    struct Case
    {
        const char* name;
        std::string script;
        std::string json;  // syncStatus, reopenStatus, errors
        bool syncFailedLine;
        bool reopenFailedLine;
    };
    // Setting the status back to 0 and committing again replaces syncStatus with 0, yet
    // reopenStatus keeps -108 from the only reopen. With no reopen it stays None.
    const Case cases[] = {
        {"both ways fail", fail + "-108\ncommit\nreopen\n", "-108 -108 []\n", true, true},
        {"the last Sync counts", fail + "-108\ncommit\nreopen\n" + fail + "0\ncommit\n", "0 -108 []\n", false, true},
        {"never reopened", "commit\n", "0 None []\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = Script(c.script);
        // A failed Sync is reported on the panel, not as a run error: errors stay empty and the
        // exit status is 0.
        CommandResult result = Host("--json --script " + script);
        EXPECT_EQ(result.status, 0) << result.out << mStderr;
        EXPECT_EQ(CheckJson(R"(
panel = report["panels"][0]
print(panel["syncStatus"], panel["reopenStatus"], report["errors"])
)",
                            result.out),
                  c.json);

        // The text form prints a failure line for each direction whose last status was nonzero,
        // and none for a status of 0.
        result = Host("--script " + script);
        EXPECT_EQ(result.status, 0) << result.out << mStderr;
        EXPECT_EQ(result.out.find("  Sync to tickets failed: -108\n") != std::string::npos, c.syncFailedLine)
            << result.out;
        EXPECT_EQ(result.out.find("  Sync from tickets (reopen) failed: -108\n") != std::string::npos,
                  c.reopenFailedLine)
            << result.out;
    }
}

// The first run saves the tickets as a property list. Python reads it back to check the staple's
// value, owner and lock, the pasted note, and page format's orientation 1.
TEST_F(HostRunTest, SavedTicketsCarryTheSettingsIntoTheNextRun)
{
    std::string saved = mDir.file("tickets.plist");
    CommandResult result = Host("--tickets-out " + saved + " --script " +
                                Script("open TestPDE\nclick TsPD 1\npaste TsPD 2 kept\ncommit\n"));
    ASSERT_EQ(result.status, 0) << result.out << mStderr;
    CommandResult check = RunPython(R"(
import plistlib, sys
root = plistlib.loads(sys.stdin.buffer.read())
items = root["PMPrintSettingsTicket"]["items"]
staple = items["com.example.print.pde.TestPDE.Staple"]
print(staple["value"], staple["client"], staple["locked"], items["com.example.print.pde.TestPDE.Note"]["value"])
print(root["PMPageFormatTicket"]["items"]["com.apple.print.PageFormat.PMOrientation"]["value"])
)",
                                    ReadFile(saved));
    ASSERT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "1 com.example.print.pde.TestPDE False kept\n1\n");

    // The second run loads the saved tickets with a page-format item also set on the command line,
    // and the summary shows the staple and the note came back from the file.
    result = Host("--json --tickets-in " + saved + " --ticket page-format:com.apple.print.PageFormat.PMOrientation=2");
    ASSERT_EQ(result.status, 0) << result.out << mStderr;
    EXPECT_EQ(CheckJson(R"(
print([(s["title"], s["value"]) for s in report["panels"][0]["summary"]])
)",
                        result.out),
              "[('Staple', 'On'), ('Note', 'kept')]\n");
}

// A localization no bundle carries leaves the panels in their own language, and the run says so.
TEST_F(HostRunTest, LanguageChoosesTheLocalizedStrings)
{
    // Each case pairs a language with the panel title and first summary title it should give, and
    // with the exact stderr, which is empty when a bundle has that localization.
    const struct
    {
        const char* language;
        const char* strings;
        std::string stderrText;
    } cases[] = {
        {"fr", "Panneau d’essai Agrafer\n", ""},
        {"xx", "Test Panel Staple\n",
         "pdehost: warning: --language \"xx\": no loaded bundle carries that localization; the panels' strings "
         "come in their own language\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CommandResult result = Host(std::string("--json --sheet --language ") + c.language);
        ASSERT_EQ(result.status, 0) << result.out << mStderr;
        EXPECT_EQ(CheckJson(R"(
panel = report["panels"][0]
print(panel["title"], panel["summary"][0]["title"])
)",
                            result.out),
                  c.strings);
        EXPECT_EQ(mStderr, c.stderrText);
    }
}

// A ticket value is an integer when it is written as a decimal one that fits 32 bits, else text;
// '' is the empty text.
TEST_F(HostRunTest, TicketValuesAreDecimalIntegersElseText)
{
    // Each key tests one form. Only plain decimals such as 16 and -16 become integers. 0x10, +16
    // and 1e3 stay text, and 2147483648, one past the largest 32-bit signed integer, stays text
    // too. The doubled space leaves T.Blank as " 16", and '' gives an empty text.
    std::string script = Script("ticket print-settings T.Decimal 16\n"
                                "ticket print-settings T.Negative -16\n"
                                "ticket print-settings T.Hexadecimal 0x10\n"
                                "ticket print-settings T.Plus +16\n"
                                "ticket print-settings T.Exponent 1e3\n"
                                "ticket print-settings T.Wide 2147483648\n"
                                "ticket print-settings T.Blank  16\n"
                                "ticket print-settings T.Empty ''\n");
    CommandResult result = Host("--json --script " + script);
    ASSERT_EQ(result.status, 0) << result.out << mStderr;
    // The expected list is in key order, not in the order of the script lines.
    EXPECT_EQ(CheckJson(R"(
print([(i["key"], i["value"]) for i in report["printSettings"] if i["key"].startswith("T.")])
)",
                        result.out),
              "[('T.Blank', ' 16'), ('T.Decimal', 16), ('T.Empty', ''), ('T.Exponent', '1e3'), "
              "('T.Hexadecimal', '0x10'), ('T.Negative', -16), ('T.Plus', '+16'), ('T.Wide', '2147483648')]\n");
}

// pdehost saves tickets as XML: a binary property list, even of saved tickets, is refused before
// it is read, saying why.
TEST_F(HostRunTest, BinarySavedTicketsAreRefusedSayingWhy)
{
    // The saved XML tickets are rewritten as a binary property list with Python's plistlib, so the
    // content is real saved tickets and only the format differs.
    const std::string saved = mDir.file("tickets.plist"), binary = mDir.file("tickets.bplist");
    ASSERT_EQ(Host("--tickets-out " + saved).status, 0) << mStderr;
    CommandResult converted =
        RunPython("import plistlib\nplistlib.dump(plistlib.load(open('" + saved + "', 'rb')), open('" + binary +
                  "', 'wb'), fmt=plistlib.FMT_BINARY)\n");
    ASSERT_EQ(converted.status, 0) << converted.out;
    CommandResult result = Host("--tickets-in " + binary);
    EXPECT_EQ(result.status, 1);
    // Nothing reaches stdout, because the file is refused before any run, with status 1.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(mStderr,
              "pdehost: " + binary + ": not a saved-tickets file (binary property lists are not saved tickets)\n");
}

// What a run saves, pdehost reads back: tickets larger than the 64 MB it reads are not written,
// and the run says so. Saved tickets just within the limit come in, and a script line adds to them.
TEST_F(HostRunTest, TicketsTooLargeToReadBackAreNotSaved)
{
    // large is built just within the read limit, and out is where the oversized save would go.
    const std::string saved = mDir.file("tickets.plist"), large = mDir.file("large.plist"),
                      out = mDir.file("out.plist");
    ASSERT_EQ(Host("--tickets-out " + saved).status, 0) << mStderr;
    // The padding value's length is 64 MiB minus 64 minus the size of the tickets with the value
    // empty. Each 'p' adds one byte, so the written file is 67,108,864 − 64 = 67,108,800 bytes, 64
    // bytes within the limit.
    CommandResult padded = RunPython(R"(
import plistlib
root = plistlib.load(open(")" + saved + R"(", "rb"))
item = {"client": "pdehost", "locked": False, "value": ""}
root["PMPageFormatTicket"]["items"]["Padding"] = item
item["value"] = "p" * ((64 << 20) - 64 - len(plistlib.dumps(root)))
open(")" + large + R"(", "wb").write(plistlib.dumps(root))
)");
    ASSERT_EQ(padded.status, 0) << padded.out;
    // A 1000-character value added by the script pushes the tickets to be saved past the 64 MB
    // that can be read back.
    std::string script = Script("ticket page-format More " + std::string(1000, 'm') + "\n");
    CommandResult result = Host("--tickets-in " + large + " --script " + script + " --tickets-out " + out);
    // The run itself completes and prints its report, but the refused save makes it exit 1, and no
    // out.plist is left.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("Panel TestPDE"), std::string::npos);  // the run took place
    EXPECT_EQ(mStderr, "pdehost: " + out +
                           ": can't write the saved tickets: they would be 65 MB, larger than 64 MB, the most "
                           "pdehost reads\n");
    EXPECT_EQ(RunCommand("ls " + mDir.path()).out.find("out.plist"), std::string::npos);
}

// Each failure must exit 1, name its file (and its line where one applies), and leave no
// --tickets-out file behind.
TEST_F(HostRunTest, FailuresNameTheFileAndLeaveNoSavedTickets)
{
    ASSERT_TRUE(WriteFile(mDir.file("bad.script"), "open TestPDE\nclick TsPD\n"));
    ASSERT_TRUE(WriteFile(mDir.file("missing.script"), "open TestPDE\n\nclick TsPD 9\ncommit\n"));
    ASSERT_TRUE(WriteFile(mDir.file("alert.script"), "alert ok\n"));
    std::string saved = mDir.file("tickets.plist");
    struct Case
    {
        const char* name;
        std::string arguments;
        std::string message;
        std::string ppd = "";  // in place of the fixture's
    };
    const Case cases[] = {
        {"bad PPD path", "", mDir.file("none.ppd") + ": can't read the PPD file", mDir.file("none.ppd")},
        {"unknown panel", "--panel Nothing", "unknown panel \"Nothing\""},
        {"script syntax", "--script " + mDir.file("bad.script"), mDir.file("bad.script") + ":2: a control id number"},
        {"missing control", "--script " + mDir.file("missing.script"),
         mDir.file("missing.script") + ":3: click: no control 'TsPD' 9"},
        {"no alert to answer", "--script " + mDir.file("alert.script"), mDir.file("alert.script") + ":1: alert: "},
        {"unreadable saved tickets", "--tickets-in " + mDir.file("Korvo.ppd"),
         mDir.file("Korvo.ppd") + ": not a saved-tickets file"},
        {"unknown script file", "--script " + mDir.file("none.script"), mDir.file("none.script") + ": can't read"},
    };
    // The fixture's PPD is kept so that a case without its own PPD gets it back after the bad-PPD
    // case replaced it.
    const std::string fixturePPD = mPPD;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mPPD = c.ppd.empty() ? fixturePPD : c.ppd;
        // Every case asks for saved tickets, so the stat below shows that a failing run writes
        // none.
        CommandResult result = Host(c.arguments + " --tickets-out " + saved);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(mStderr.find("pdehost: " + c.message), std::string::npos) << mStderr;
        struct stat status;
        EXPECT_NE(stat(saved.c_str(), &status), 0) << "tickets written after a failure";
    }
    // An unknown option exits with 2, apart from the 1 of a failed run.
    EXPECT_EQ(RunCommand(std::string(PDEHOST_PATH) + " --bogus").status, 2);
}

// The bundle's executable is a text file. Its Info.plist is TestPDE's with the bundle id and the
// "TestPDE" string renamed, and the run must fail naming the bundle's path.
TEST_F(HostRunTest, BundleThatDoesNotLoadIsNamed)
{
    std::string bundles = mDir.file("bundles");
    std::string contents = bundles + "/Broken.plugin/Contents";
    ASSERT_EQ(RunCommand("mkdir -p " + contents + "/MacOS").status, 0);
    ASSERT_TRUE(WriteFile(contents + "/MacOS/Broken", "not a shared object"));
    std::string info = ReadFile(std::string(TEST_BUNDLES_DIR) + "/TestPDE.plugin/Contents/Info.plist");
    // Only the first occurrence of each string is replaced, and ASSERT_NE stops if the copied
    // Info.plist lacks either one.
    for (const char* from : {"com.example.print.pde.TestPDE", "<string>TestPDE</string>"}) {
        size_t at = info.find(from);
        ASSERT_NE(at, std::string::npos);
        info.replace(at, std::string(from).size(),
                     std::string(from) == "<string>TestPDE</string>" ? "<string>Broken</string>" : "com.example.Broken");
    }
    ASSERT_TRUE(WriteFile(contents + "/Info.plist", info));
    // 2>&1 merges stderr into out so the load error can be searched there.
    CommandResult result = RunCommand(std::string(PDEHOST_PATH) + " --ppd " + mDir.file("Korvo.ppd") + " --bundles " +
                                      bundles + " 2>&1");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("pdehost: " + bundles + "/Broken.plugin: can't load its executable"), std::string::npos)
        << result.out;
}

}  // namespace
