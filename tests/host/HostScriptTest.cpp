// pdehost's script against windows other than the dialog: the window in front takes the lines,
// `dump window` shows it with its popup items and list rows, `refused` passes only for what the
// toolbox refuses, double clicks and clicks released outside, modal windows reported with the
// alerts (answered by the script, or without one by the host), and the lines that stop a run.
#include "HostTestSupport.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using testsupport::CommandResult;
using testsupport::ReadFile;

// The fixture adds a filter over the panel's trace and a helper that builds the Confirm ticket
// option.
class HostScriptTest : public hosttest::HostTest
{
protected:
    // The lines of the trace that start with one of the words.
    std::string Traced(std::initializer_list<const char*> words)
    {
        // A trace line is kept when it starts with any of the words, and the kept lines keep the
        // trace's order.
        std::string out, line;
        std::istringstream lines(ReadFile(mDir.file("trace")));
        while (std::getline(lines, line))
            for (const char* word : words)
                if (line.rfind(word, 0) == 0) out += line + "\n";
        return out;
    }

    // The Confirm value picks the modal the panel puts up. Going by the cases below, 1 is a
    // Confirm window with a cancel button, 2 a standard alert, 3 a Notice window with only OK, and
    // 4 a Notice window never shown. The leading space lets it follow another option directly.
    static std::string Confirm(int how) { return " --ticket print-settings:com.example.print.pde.TestPDE.Confirm=" + std::to_string(how); }
};

// Clicking Options (control 4) shows a sheet that takes the script lines until Done hides it. Each
// dump window shows whichever window is in front.
TEST_F(HostScriptTest, TheWindowInFrontTakesTheLinesAndIsDumpedWithItsRows)
{
    std::string script = Script("open TestPDE\n"
                                "click TsPD 4\n"  // the Options sheet on the dialog
                                "dump window\n"
                                "select TsOp 2 2 double\n"
                                "select TsOp 2 3\n"
                                "choose TsOp 1 3\n"
                                "dump window\n"
                                "click TsOp 4\n"  // Done hides it
                                "click TsPD 1\n"
                                "dump window\n");
    CommandResult json = Host("--json --script " + script);
    ASSERT_EQ(json.status, 0) << json.out << mStderr;
    // The first dump shows the sheet's popup with its menu, A4 disabled, and the browser's three
    // rows. After the double click on Punch and choosing item 3, the popup reads Legal and the
    // static text Opened: Punch. The last dump is the Print dialog with the staple checked and no
    // browsers.
    EXPECT_EQ(CheckJson(R"(
first, second, dialog = report["dumps"]
print(first["window"], [(c["signature"], c["id"], c["kind"], c["text"]) for c in first["controls"]])
popup = first["controls"][0]
print(popup["bounds"], popup["menu"], "menu" in first["controls"][1])
print(first["browsers"])
print(second["controls"][0]["text"], second["controls"][2]["text"])
print(dialog["window"], [c["value"] for c in dialog["controls"] if c["signature"] == "TsPD" and c["id"] == 1],
      dialog["browsers"], report["errors"])
)",
                        json.out),
              "Options [('TsOp', 1, 'popb', 'Letter'), ('TsOp', 2, 'datb', ''), ('TsOp', 3, 'stxt', ''), "
              "('TsOp', 4, 'push', 'Done')]\n"
              "[10, 10, 30, 200] [{'text': 'Letter', 'enabled': True}, {'text': 'A4', 'enabled': False}, "
              "{'text': 'Legal', 'enabled': True}] False\n"
              "[{'signature': 'TsOp', 'id': 2, 'columns': ['Finishing'], 'rows': [['Staple'], ['Punch'], ['Fold']]}]\n"
              "Legal Opened: Punch\n"
              "Print [1] [] []\n");
    EXPECT_EQ(Traced({"DoubleClick"}), "DoubleClick Punch\n");  // the plain click on Fold is no double click

    // The text form shows the same dumps: one line per control, with the popup's menu inline, then
    // the browser's columns and numbered rows.
    CommandResult text = Host("--script " + script);
    ASSERT_EQ(text.status, 0) << mStderr;
    EXPECT_NE(text.out.find("Window \"Options\":\n"
                            "'TsOp' 1 'popb' value=1 \"Letter\" menu=[\"Letter\", \"A4\" disabled, \"Legal\"]\n"
                            "'TsOp' 2 'datb' value=0 \"\"\n"
                            "'TsOp' 3 'stxt' value=0 \"\"\n"
                            "'TsOp' 4 'push' value=0 \"Done\"\n"
                            "Browser 'TsOp' 2:\n"
                            "  columns: \"Finishing\"\n"
                            "  1: \"Staple\"\n"
                            "  2: \"Punch\"\n"
                            "  3: \"Fold\"\n"
                            "Window \"Options\":\n"),
              std::string::npos)
        << text.out;
    // In the dialog's dump the panel's controls are indented beneath the user pane.
    EXPECT_NE(text.out.find("Window \"Print\":\n0 0 'upan' value=0 \"\"\n  'TsPD' 1 'cbox' value=1 \"Staple\"\n"),
              std::string::npos)
        << text.out;
}

// A refused line passes only when the toolbox turns the action down. An action that goes through,
// or one that fails for another reason such as an unknown control or an item out of range, fails
// the run at that line.
TEST_F(HostScriptTest, RefusedPassesOnlyWhenTheToolboxRefuses)
{
    struct Case
    {
        const char* name;
        std::string lines;  // after "open TestPDE"; the last one is line N
        std::string error;  // "" when the run succeeds; else the message after "SCRIPT:N: "
    };
    // Item 2 of the Options popup is the disabled A4, so choosing it is refused, while item 3 is
    // taken. The dialog behind the sheet, a pane hidden by close and the dialog behind the Clear
    // alert all refuse their actions.
    const Case cases[] = {
        {"disabled menu item", "click TsPD 4\nrefused choose TsOp 1 2\nclick TsOp 4\n", ""},
        {"dialog behind a sheet", "click TsPD 4\nrefused click pdlg 1\nclick TsOp 4\n", ""},
        {"Print behind a sheet", "click TsPD 4\nrefused commit\nclick TsOp 4\n", ""},
        {"hidden pane", "close TestPDE\nrefused click TsPD 1\n", ""},
        {"dialog behind a modal window", "click TsPD 3\nrefused type TsPD 2 x\nalert cancel\n", ""},
        {"a click that goes through", "refused click TsPD 1\n",
         "refused click: the toolbox took the action; it was to be refused"},
        {"an item that can be chosen", "click TsPD 4\nrefused choose TsOp 1 3\n",
         "refused choose: the toolbox took the action; it was to be refused"},
        {"an unknown control is no refusal", "refused click TsPD 9\n", "refused click: no control 'TsPD' 9"},
        {"an item out of range is no refusal", "click TsPD 4\nrefused choose TsOp 1 9\n", "refused choose: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lines = "open TestPDE\n" + c.lines;
        std::string script = Script(lines);
        CommandResult result = Host("--script " + script);
        if (c.error.empty()) {
            EXPECT_EQ(result.status, 0) << mStderr;
            EXPECT_EQ(mStderr, "");
            continue;
        }
        int line = 0;
        for (char ch : lines) line += ch == '\n';
        EXPECT_EQ(result.status, 1);
        // rfind at 0 checks that stderr starts with the message, which lets the out-of-range case
        // give only the message's start.
        EXPECT_EQ(mStderr.rfind("pdehost: " + script + ":" + std::to_string(line) + ": " + c.error, 0), 0u) << mStderr;
    }
}

// A click released outside the control leaves the staple Off, while the same click released inside
// turns it On.
TEST_F(HostScriptTest, AClickReleasedOutsideChangesNothing)
{
    const struct
    {
        const char* click;
        const char* staple;
    } cases[] = {{"click TsPD 1 outside", "Off"}, {"click TsPD 1", "On"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        CommandResult result = Host("--json --script " + Script(std::string("open TestPDE\n") + c.click + "\n"));
        ASSERT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(CheckJson("print(report['panels'][0]['summary'][0]['value'])", result.out), std::string(c.staple) + "\n");
    }
}

// Each case sets how the modal comes and is answered, then expects the report's alerts and the
// trace line the panel writes for the answer.
TEST_F(HostScriptTest, ModalWindowsAreReportedWithTheAlertsInTheirOrder)
{
    const std::string confirmWindow = "'window': 'Confirm', 'texts': ['Print with the test panel?', 'The note is "
                                      "printed as a comment.']";
    const std::string noticeWindow = "'window': 'Notice', 'texts': ['The test panel opened.', 'Nothing to confirm.']";
    const std::string confirmAlert = "'message': 'Use the test panel?', 'explanation': 'It adds a comment.'";
    struct Case
    {
        const char* name;
        std::string arguments;
        std::string alerts;
        std::string trace;
    };
    // Without a script the host answers for itself: the cancel button where the window has one,
    // Cancel for a standard alert, and OK otherwise. The window never shown can still be answered
    // by the script, and it is reported with shown False.
    const Case cases[] = {
        {"window answered by the script", Confirm(1) + " --script " + Script("open TestPDE\nalert ok\n"),
         "[{" + confirmWindow + ", 'answer': 'ok', 'button': 'Print', 'shown': True}]", "Confirm ok\n"},
        {"unscripted window gets its cancel button", Confirm(1),
         "[{" + confirmWindow + ", 'answer': 'cancel', 'button': \"Don't Print\", 'shown': True}]", "Confirm cancel\n"},
        {"unscripted standard alert gets Cancel", Confirm(2),
         "[{" + confirmAlert + ", 'answer': 'cancel', 'button': 'Cancel', 'shown': True}]", "Alert cancel\n"},
        {"unscripted window without a cancel button gets OK", Confirm(3),
         "[{" + noticeWindow + ", 'answer': 'ok', 'button': 'OK', 'shown': True}]", "Notice ok\n"},
        // A loop on a window that is never shown: a script can answer it, a user could not.
        {"window nobody sees", Confirm(4) + " --script " + Script("open TestPDE\nalert ok\n"),
         "[{" + noticeWindow + ", 'answer': 'ok', 'button': 'OK', 'shown': False}]", "Notice ok\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(mDir.file("trace").c_str());
        // Confirm's leading space lets the case arguments follow --json directly.
        CommandResult result = Host("--json" + c.arguments);
        EXPECT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(CheckJson("print(report['alerts'], report['errors'])", result.out), c.alerts + " []\n");
        EXPECT_EQ(Traced({"Confirm", "Alert", "Notice"}), c.trace);
    }

    // Standard alerts and windows in the order they came, in both forms.
    std::string script = Script("open TestPDE\nalert ok\nclick TsPD 3\nalert cancel\nclose TestPDE\nopen TestPDE\n"
                                "alert ok\n");
    CommandResult json = Host("--json --script " + script + Confirm(3));
    ASSERT_EQ(json.status, 0) << mStderr;
    EXPECT_EQ(CheckJson("print([(a.get('window') or a['message'], a['answer']) for a in report['alerts']])", json.out),
              "[('Notice', 'ok'), ('Clear the note?', 'cancel'), ('Notice', 'ok')]\n");
    CommandResult text = Host("--script " + script + Confirm(3));
    EXPECT_NE(text.out.find("Alerts: 3\n"
                            "  window \"Notice\": \"The test panel opened.\" \"Nothing to confirm.\" answered ok (\"OK\"), shown\n"
                            "  \"Clear the note?\" \"The text goes.\" answered cancel (\"Cancel\"), shown\n"),
              std::string::npos)
        << text.out;

    // dump window tells the window nobody sees from one the user sees.
    std::string unseen = Script("open TestPDE\ndump window\nalert ok\n");
    CommandResult dumped = Host("--json --script " + unseen + Confirm(4));
    ASSERT_EQ(dumped.status, 0) << mStderr;
    EXPECT_EQ(CheckJson("print([(d['window'], d['visible']) for d in report['dumps']])", dumped.out),
              "[('Notice', False)]\n");
    EXPECT_NE(Host("--script " + unseen + Confirm(4)).out.find("Window \"Notice\" (hidden):\n"), std::string::npos);
}

// Each case fails at a line the run reached, so, unlike a line rejected when the script is read,
// the run has started and a report is printed.
TEST_F(HostScriptTest, LinesThatCantBeAppliedNameTheirLine)
{
    struct Case
    {
        const char* name;
        std::string arguments;  // before --script
        std::string lines;
        int line;
        std::string error;  // after "SCRIPT:LINE: "
    };
    // reopen is turned down while the Confirm window's loop runs. The await lines give up after
    // their 0.2 seconds when no handler takes the command or no modal loop starts.
    const Case cases[] = {
        {"reopen under a modal loop", Confirm(1), "open TestPDE\nreopen\nalert ok\n", 2,
         "reopen: not while a modal loop runs; answer it first"},
        {"a command that never comes", "", "open TestPDE\nawait QvFe 0.2\n", 2,
         "await: no handler took the command 'QvFe' within 0.2 seconds"},
        {"a modal loop that never runs", "", "open TestPDE\nawait modal 0.2\n", 2,
         "await: no modal loop ran within 0.2 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = Script(c.lines);
        CommandResult result = Host(c.arguments + " --script " + script);
        EXPECT_EQ(result.status, 1);
        // Reported once: the loop left running is the same error.
        EXPECT_EQ(mStderr, "pdehost: " + script + ":" + std::to_string(c.line) + ": " + c.error + "\n");
        EXPECT_NE(result.out.find("Panel TestPDE"), std::string::npos);  // the run started: a report
    }

    // A modal loop that the script leaves running is an error saying how to answer it; without a
    // script the host answers it.
    for (const auto& [how, name] : {std::pair{1, std::string("window \"Confirm\"")},
                                    std::pair{2, std::string("the alert \"Use the test panel?\"")}}) {
        std::string script = Script("open TestPDE\n");
        CommandResult left = Host(Confirm(how) + " --script " + script);
        EXPECT_EQ(left.status, 1);
        EXPECT_EQ(mStderr, "pdehost: " + script + ": the script ended with " + name +
                               " open: answer it with alert ok|cancel\n");
    }
}

TEST_F(HostScriptTest, NewScriptLinesAreCheckedBeforeTheRun)
{
    const struct
    {
        const char* line;
        const char* error;
    } cases[] = {
        {"await QvFe", "\"await\" is missing an argument"},
        {"await modal", "\"await\" is missing an argument"},
        {"await QvFeX 1", "\"QvFeX\" is not a four-character command id (or modal)"},
        {"await QvFe 1 more", "too many arguments for \"await\""},
        {"refused open TestPDE", "\"open\" can't be refused (a control action, alert or commit can)"},
        {"refused refused click TsPD 1", "\"refused\" can't be refused (a control action, alert or commit can)"},
        {"refused nothing", "unknown action \"nothing\""},
        {"select TsPD 1 2 triple", "too many arguments for \"select\""},
        {"click TsPD 1 inside", "too many arguments for \"click\""},
        {"dump", "\"dump\" is missing an argument"},
        {"dump window now", "too many arguments for \"dump\""},
        // Numbers are decimal: nothing else is read as one.
        {"wait 0x10", "\"0x10\" is not a number of seconds from 0 to 3600"},
        {"hold TsPD 1 1e1", "\"1e1\" is not a number of seconds from 0 to 3600"},
        {"click TsPD 0x1", "\"0x1\" is not a control id number"},
        {"choose TsPD 4 +2", "\"+2\" is not a number from 1 up"},
        // A text is never left out by accident: '' is the empty one.
        {"type TsPD 2", "\"type\" is missing its text ('' for an empty one)"},
        {"type TsPD 2 ", "\"type\" is missing its text ('' for an empty one)"},
        {"paste TsPD 2", "\"paste\" is missing its text ('' for an empty one)"},
        {"cell TsPD 7 1", "\"cell\" is missing its text ('' for an empty one)"},
        {"ticket print-settings Key", "\"ticket\" is missing its text ('' for an empty one)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string script = Script(std::string("open TestPDE\n") + c.line + "\n");
        CommandResult result = Host("--script " + script);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(mStderr, "pdehost: " + script + ":2: " + c.error + "\n");
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
