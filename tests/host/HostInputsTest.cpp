// pdehost as a new user meets it: bad arguments and files give one message naming the option or
// the file (never a crash, a wait or a report), settings files the environment names that can't
// serve are named while the panels go on, --help lists every option and script action,
// warnings for a folder without bundles and for a PPD no panel takes, and the PPD report (parse
// errors and warnings with their lines and texts, *PCFileName, which panels accept it).
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CommandResult;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::RunPython;
using testsupport::WriteFile;

// Each test gets its own temporary folder holding a private job-ticket folder and a minimal PPD.
// Host runs pdehost through a shell command line with a time limit and keeps standard output and
// standard error apart.
class HostInputsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mDir.path().empty());
        // Host points KORVO_JOB_TICKET_DIR here, so a test can check that a run wrote no job
        // ticket by finding this folder still empty.
        ASSERT_EQ(mkdir(JobTickets().c_str(), 0700), 0);
        // The PPD has only its header and *PCFileName. The tests use it as a PPD, copy it under a
        // non-UTF-8 name, and pass it where a property list is wanted.
        ASSERT_TRUE(WriteFile(mDir.file("Test.ppd"), "*PPD-Adobe: \"4.3\"\n*PCFileName: \"KORVO.PPD\"\n"));
    }

    std::string JobTickets() const { return mDir.file("job-tickets"); }

    // Runs pdehost with the arguments (a time limit guards against a wait); job tickets go to a
    // private folder unless environment says otherwise, standard error is kept apart in mStderr.
    CommandResult Host(const std::string& arguments, const std::string& environment = "", int seconds = 20)
    {
        // environment comes after the default KORVO_JOB_TICKET_DIR assignment, so a test that sets
        // that variable itself overrides it. The 2> redirection leaves only standard output in
        // result.out.
        CommandResult result = RunCommand("KORVO_JOB_TICKET_DIR=" + JobTickets() + " " + environment + " timeout " +
                                              std::to_string(seconds) + " " + PDEHOST_PATH + " " + arguments + " 2>" +
                                              mDir.file("stderr"),
                                          "", false);
        // Each run's 2> truncates the file, so mStderr holds just this run's standard error.
        mStderr = ReadFile(mDir.file("stderr"));
        return result;
    }

    // Runs the Python program with `report` holding the JSON report; answers its output.
    std::string CheckJson(const std::string& program, const std::string& json)
    {
        // The prefix loads the JSON, fed to the program's standard input, into `report`, so each
        // test's program only reads fields and prints them for an exact comparison.
        CommandResult result = RunPython("import json, sys\nreport = json.load(sys.stdin)\n" + program, json);
        // The whole report is printed on failure, since a Python KeyError alone does not show what
        // pdehost wrote.
        EXPECT_EQ(result.status, 0) << result.out << "\nreport: " << json;
        return result.out;
    }

    // Every file below the private job-ticket folder.
    std::string JobTicketFiles() { return RunCommand("find " + JobTickets() + " -type f").out; }

    // SetUp stops the test when this folder has no path, so every later mkdir and write has a
    // place to go.
    testsupport::TempDir mDir;
    std::string mStderr;
};

// Every case expects a chosen exit status, exactly one standard error line, no standard output and
// no job ticket, with and without --json.
TEST_F(HostInputsTest, BadInvocationsGiveOneMessageNamingTheOptionOrFileAndNoReport)
{
    // The leading space lets `test` be prefixed to each case's own options. Cases that test --ppd
    // itself leave it out.
    const std::string test = " --ppd " + mDir.file("Test.ppd") + " --bundles " + TEST_BUNDLES_DIR;
    // A FIFO opened for reading blocks until a writer appears, so pdehost must refuse it by its
    // type before opening it. Otherwise the time limit fails the case.
    const std::string folder = mDir.path(), fifo = mDir.file("fifo"), huge = mDir.file("huge.plist");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 65 << 20 is 68,157,440 bytes, one MB past the limit, made with ftruncate so no data has to
    // be written.
    ASSERT_EQ(ftruncate(fd, off_t(65) << 20), 0);  // a hole: more than the 64 MB a file may have
    close(fd);
    ASSERT_TRUE(WriteFile(mDir.file("bad.script"), "open TestPDE\nclick TsPD\n"));
    ASSERT_TRUE(WriteFile(mDir.file("id.script"), "open TestPDE\nclick TsPD one\n"));
    ASSERT_TRUE(WriteFile(mDir.file("wait.script"), "open TestPDE\nwait 3601\n"));
    // A 5,000,000-character action: the expected message echoes only its first 80 characters
    // followed by "...".
    ASSERT_TRUE(WriteFile(mDir.file("long.script"), "open TestPDE\n" + std::string(5000000, 'a') + "\n"));
    // The literal is split after \x9B because a C++ hex escape takes every following hex digit,
    // and '1' would join it. The expected message shows each control byte echoed as a \x escape.
    ASSERT_TRUE(WriteFile(mDir.file("escape.script"), "open TestPDE\n\x1B[2J\xC2\x9B" "1mbogus\n"));
    const std::string fixture = testsupport::SourcePath("samples/server/korvo.plist");
    std::string misspelt = ReadFile(fixture);
    // 19 is the length of "<key>JobCount</key>". The misspelt key is expected to be named by its
    // path in the fixture, fixture.Servers[0].JobCounts.
    misspelt.replace(misspelt.find("<key>JobCount</key>"), 19, "<key>JobCounts</key>");
    ASSERT_TRUE(WriteFile(mDir.file("misspelt.plist"), misspelt));
    // A lone 0xE9 byte followed by '.' is not valid UTF-8. pdehost is expected to name such a path
    // with the byte written as \xE9.
    ASSERT_TRUE(WriteFile(mDir.file("caf\xE9.ppd"), ReadFile(mDir.file("Test.ppd"))));
    struct Case
    {
        std::string name;
        std::string arguments;
        // Across these cases 2 goes with a malformed command line and 1 with a file or panel that
        // cannot serve.
        int status;
        std::string message;  // the one line on standard error, after "pdehost: "
    };
    // The cases are grouped by what they feed pdehost: the PPD, the script, options, the server
    // fixture, then the saved tickets.
    std::vector<Case> cases = {
        {"PPD missing", "--ppd " + mDir.file("none.ppd"), 1, mDir.file("none.ppd") + ": can't read the PPD file: no such file"},
        {"PPD a folder", "--ppd " + folder, 1, folder + ": can't read the PPD file: is a folder, not a file"},
        {"PPD a FIFO", "--ppd " + fifo, 1,
         fifo + ": can't read the PPD file: is not a regular file (a FIFO, device or socket)"},
        {"PPD a device", "--ppd /dev/zero", 1,
         "/dev/zero: can't read the PPD file: is not a regular file (a FIFO, device or socket)"},
        {"PPD path not UTF-8", "--ppd '" + mDir.file("caf\xE9.ppd") + "'", 1,
         mDir.file("caf\\xE9.ppd") + ": the PPD file's path is not valid UTF-8"},
        {"script a folder", test + " --script " + folder, 1, folder + ": can't read the script: is a folder, not a file"},
        {"script a FIFO", test + " --script " + fifo, 1,
         fifo + ": can't read the script: is not a regular file (a FIFO, device or socket)"},
        {"script too large", test + " --script " + huge, 1,
         huge + ": can't read the script: is larger than 64 MB, the most pdehost reads"},
        {"script line", test + " --script " + mDir.file("bad.script"), 1,
         mDir.file("bad.script") + ":2: a control id number is missing"},
        {"control id not a number", test + " --script " + mDir.file("id.script"), 1,
         mDir.file("id.script") + ":2: \"one\" is not a control id number"},
        {"seconds out of range", test + " --script " + mDir.file("wait.script"), 1,
         mDir.file("wait.script") + ":2: \"3601\" is not a number of seconds from 0 to 3600"},
        {"a 5 MB line, its echo cut", test + " --script " + mDir.file("long.script"), 1,
         mDir.file("long.script") + ":2: unknown action \"" + std::string(80, 'a') + "...\""},
        {"control characters of a line", test + " --script " + mDir.file("escape.script"), 1,
         mDir.file("escape.script") + ":2: unknown action \"\\x1B[2J\\xC2\\x9B1mbogus\""},
        {"a panel given twice", test + " --panel TestPDE --panel TestPDE", 2, "--panel TestPDE is given twice"},
        {"fixture with an unknown key", test + " --server " + mDir.file("misspelt.plist"), 1,
         mDir.file("misspelt.plist") + ": not a server fixture: fixture.Servers[0].JobCounts: unknown key"},
        {"saved tickets into a missing folder", test + " --tickets-out " + mDir.file("none/saved.plist"), 1,
         mDir.file("none/saved.plist") + ": can't write the saved tickets: no such folder " + mDir.file("none")},
        {"saved tickets onto a folder", test + " --tickets-out " + folder, 1,
         folder + ": can't write the saved tickets: is a folder"},
        {"saved tickets a folder", test + " --tickets-in " + folder, 1,
         folder + ": can't read the saved tickets: is a folder, not a file"},
        {"saved tickets a FIFO", test + " --tickets-in " + fifo, 1,
         fifo + ": can't read the saved tickets: is not a regular file (a FIFO, device or socket)"},
        {"saved tickets too large", test + " --tickets-in " + huge, 1,
         huge + ": can't read the saved tickets: is larger than 64 MB, the most pdehost reads"},
        {"saved tickets not a property list", test + " --tickets-in " + mDir.file("Test.ppd"), 1,
         mDir.file("Test.ppd") + ": not a saved-tickets file (not a property list)"},
        {"unknown panel", test + " --panel Nothing", 1,
         "unknown panel \"Nothing\": no " + std::string(TEST_BUNDLES_DIR) + "/Nothing.plugin"},
        {"unknown option", test + " --no-such-option", 2, "unknown option \"--no-such-option\" (pdehost --help lists the options)"},
        {"a value missing", test + " --script", 2, "--script wants a value: FILE"},
        {"an argument without option", test + " stray", 2, "unexpected argument \"stray\""},
        {"no PPD", "--bundles " + std::string(TEST_BUNDLES_DIR), 2, "--ppd FILE is required"},
        {"ticket not UTF-8", test + " --ticket 'print-settings:Key=caf\xE9'", 2,
         "--ticket: \"print-settings:Key=caf\\xE9\" is not valid UTF-8"},
        {"printer not UTF-8", test + " --printer 'caf\xE9'", 2, "--printer: \"caf\\xE9\" is not valid UTF-8"},
        {"ticket without value", test + " --ticket print-settings:Key", 2,
         "--ticket wants NAME:KEY=VALUE, not \"print-settings:Key\""},
        {"a long argument echoed", test + " --" + std::string(200, 'x'), 2,
         "unknown option \"--" + std::string(78, 'x') + "...\" (pdehost --help lists the options)"},
    };
    // An option that takes one value, given twice: the second would silently win.
    const struct
    {
        // `what` is the value's placeholder as --help spells it, echoed in the message.
        std::string option, value, what;
    } once[] = {
        {"--script", mDir.file("id.script"), "FILE"}, {"--ppd", mDir.file("Test.ppd"), "FILE"},
        {"--tickets-in", mDir.file("t.plist"), "FILE"}, {"--tickets-out", mDir.file("t.plist"), "FILE"},
        {"--server", fixture, "FIXTURE"},             {"--home", folder, "DIR"},
        {"--language", "en", "LANG"},                 {"--printer", "Korvo", "NAME"},
        {"--uri", "lpd://127.0.0.1/q", "URI"},        {"--bundles", TEST_BUNDLES_DIR, "DIR"},
    };
    // Each option is given twice with the same value, yet it is still refused. For example
    // "--language en --language en" expects status 2 and "--language is given twice; it takes one
    // LANG".
    for (const auto& o : once)
        cases.push_back({o.option + " twice", test + " " + o.option + " " + o.value + " " + o.option + " " + o.value,
                         2, o.option + " is given twice; it takes one " + o.what});
    for (const Case& c : cases) {
        // --json must not change the exit status or the message. A run that never started prints
        // no report in either mode.
        for (const char* mode : {"", " --json"}) {
            SCOPED_TRACE(c.name + mode);
            CommandResult result = Host(c.arguments + mode);
            EXPECT_EQ(result.status, c.status) << mStderr;
            EXPECT_EQ(mStderr, "pdehost: " + c.message + "\n");
            EXPECT_EQ(result.out, "");  // a run that could not start reports nothing
            // find prints nothing when the folder holds no files, so any ticket written before the
            // refusal would show here.
            EXPECT_EQ(JobTicketFiles(), "");
        }
    }

    // The fixture PDE_LYR_FIXTURE names is checked as --server's is.
    const struct
    {
        std::string fixture;
        std::string message;
    } variables[] = {
        {mDir.file("none.plist"),
         mDir.file("none.plist") + ": can't read the server fixture (PDE_LYR_FIXTURE): no such file"},
        {mDir.file("Test.ppd"), mDir.file("Test.ppd") + ": not a server fixture: fixture: not a property list (the "
                                                      "data is not a well-formed property list)"},
    };
    // PDE_LYR_FIXTURE is set through the environment with no --server option, and both cases are
    // refused with status 1 and no report.
    for (const auto& v : variables) {
        SCOPED_TRACE(v.fixture);
        CommandResult result = Host(test, "PDE_LYR_FIXTURE=" + v.fixture);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(mStderr, "pdehost: " + v.message + "\n");
        EXPECT_EQ(result.out, "");
    }
}

// A settings file the environment names that can't serve (missing, unreadable, no settings file)
// is named in one line with its variable and why; the panel goes on as without one, the job-notes
// panel without keys, the colour panel as the guest. A FIFO is refused without waiting for a
// writer (the time limit turns a wait into a failure).
TEST_F(HostInputsTest, ASettingsFileThatCantServeIsNamedAndThePanelGoesOn)
{
    const std::string ppd = testsupport::SourcePath("samples/Korvo.ppd"), fifo = mDir.file("fifo"),
                      missing = mDir.file("none.plist");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // mkdir creates only the last folder of a path, so each level of the home folder is made in
    // turn.
    for (const char* folder : {"home", "home/Library", "home/Library/Preferences"})
        ASSERT_EQ(mkdir(mDir.file(folder).c_str(), 0700), 0);
    // The address store the colour panel reads from the home folder, written here as an XML
    // property list so the colour cases have a printer to look up.
    ASSERT_TRUE(WriteFile(mDir.file("home/Library/Preferences/Qal.LyricaPrinter.plist"),
                          "<plist version=\"1.0\"><array><string>Korvo</string><string>korvo-c7000.test</string>"
                          "<true/></array></plist>"));
    ASSERT_TRUE(WriteFile(mDir.file("colour.script"), "open Tinctor\nawait QvFe 30\ncommit\n"));
    // notes runs the job-notes panel alone. colour adds the server fixture, the home folder above
    // and the script that waits up to 30 seconds for QvFe before committing.
    const std::string notes = "--panel KorvoJobNotes",
                      colour = "--panel Tinctor --server " + testsupport::SourcePath("samples/server/korvo.plist") +
                               " --home " + mDir.file("home") + " --script " + mDir.file("colour.script");
    const struct
    {
        const char* name;
        std::string arguments;
        std::string environment;
        std::string line;  // on standard error
    } cases[] = {
        {"keys missing", notes, "KORVO_JOBNOTES_KEYS=" + missing,
         "job-notes keys: " + missing + " (KORVO_JOBNOTES_KEYS): no such file"},
        {"keys a PPD", notes, "KORVO_JOBNOTES_KEYS=" + ppd,
         "job-notes keys: " + ppd + " (KORVO_JOBNOTES_KEYS): not a key file (not a property list)"},
        {"keys a FIFO", notes, "KORVO_JOBNOTES_KEYS=" + fifo,
         "job-notes keys: " + fifo + " (KORVO_JOBNOTES_KEYS): is not a regular file (a FIFO, device or socket)"},
        {"keys a folder", notes, "KORVO_JOBNOTES_KEYS=" + mDir.path(),
         "job-notes keys: " + mDir.path() + " (KORVO_JOBNOTES_KEYS): is a folder, not a file"},
        {"login missing", colour, "KORVO_SERVER_LOGIN=" + missing,
         "ServerLogin: " + missing + " (KORVO_SERVER_LOGIN): no such file; using the guest account"},
        {"login a FIFO", colour, "KORVO_SERVER_LOGIN=" + fifo,
         "ServerLogin: " + fifo +
             " (KORVO_SERVER_LOGIN): is not a regular file (a FIFO, device or socket); using the guest account"},
    };
    // Each case expects status 0 and exactly one standard error line. The report shows the panel
    // initialized and synced with no errors, as if no file had been named.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandResult result =
            Host("--ppd " + ppd + " --bundles " + PDE_BUNDLES_DIR + " --json " + c.arguments, c.environment);
        EXPECT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(mStderr, c.line + "\n");
        EXPECT_EQ(CheckJson("p = report['panels'][0]\nprint(p['initialize'], p['syncStatus'], report['errors'])",
                            result.out),
                  "0 0 []\n");
    }
}

TEST_F(HostInputsTest, EachErrorOfARunThatStartedIsReportedOnce)
{
    ASSERT_TRUE(WriteFile(mDir.file("missing.script"), "open TestPDE\nclick TsPD 9\n"));
    const std::string arguments = "--ppd " + mDir.file("Test.ppd") + " --bundles " + TEST_BUNDLES_DIR + " --script " +
                                  mDir.file("missing.script");
    const std::string message = mDir.file("missing.script") + ":2: click: no control 'TsPD' 9";

    // In text mode the error goes only to standard error. The report on standard output still
    // lists the panel but not the error.
    CommandResult text = Host(arguments);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(mStderr, "pdehost: " + message + "\n");
    EXPECT_NE(text.out.find("Panel TestPDE"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find(message), std::string::npos) << text.out;

    // With --json the error appears once, inside the report's errors, and standard error stays
    // empty.
    CommandResult json = Host(arguments + " --json");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(mStderr, "");
    EXPECT_EQ(CheckJson("for error in report['errors']: print(error)", json.out), message + "\n");
}

TEST_F(HostInputsTest, AJobTicketPathInTheTicketIsReadOnlyAsABoundedRegularFile)
{
    // The Print click is refused, so no Sync replaces the path the command line put there.
    ASSERT_EQ(mkfifo(mDir.file("fifo").c_str(), 0600), 0);
    const struct
    {
        const char* name;
        std::string path;
        std::string error;
    } cases[] = {
        {"FIFO", mDir.file("fifo"),
         mDir.file("fifo") + ": can't read the job ticket: is not a regular file (a FIFO, device or socket)"},
        {"folder", mDir.path(), mDir.path() + ": can't read the job ticket: is a folder, not a file"},
        {"device", "/dev/zero", "/dev/zero: can't read the job ticket: is not a regular file (a FIFO, device or socket)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // RefusePrint=1 makes the panel refuse the Print click. The second setting places the
        // case's path under the key the panel reads its job ticket from.
        CommandResult result = Host("--ppd " + mDir.file("Test.ppd") + " --bundles " + TEST_BUNDLES_DIR +
                                    " --ticket print-settings:com.example.print.pde.TestPDE.RefusePrint=1"
                                    " --ticket print-settings:Qal.PSData.com.example.print.pde.TestPDE=" +
                                    c.path + " --json");
        EXPECT_EQ(result.status, 0) << mStderr;
        // The path is reported with why it was not read, and no entries come from it. The time
        // limit would catch a blocking read of the FIFO or an endless read of /dev/zero.
        EXPECT_EQ(CheckJson("ticket = report['panels'][0]['jobTicket']\nprint(ticket['path'])\nprint(ticket['error'])\n"
                            "print(ticket['entries'])",
                            result.out),
                  c.path + "\n" + c.error + "\n[]\n");
    }
}

TEST_F(HostInputsTest, HelpListsEveryOptionAndScriptAction)
{
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        // Help is run without Host and without --ppd: --help and -h must work on their own and
        // exit with 0.
        CommandResult result = RunCommand(std::string(PDEHOST_PATH) + " " + help, "", false);
        EXPECT_EQ(result.status, 0);
        // rfind with position 0 can match only at the start, so this checks that the output begins
        // with the usage line.
        EXPECT_EQ(result.out.rfind("usage: pdehost --ppd FILE ", 0), 0u) << result.out;
        // Each entry must start a line with two spaces and be followed by a space. A name that
        // appears only inside another entry's description does not count.
        for (const char* line : {"  --ppd FILE ", "  --printer NAME ", "  --uri URI ", "  --bundles DIR ", "  --panel NAME ",
                                 "  --ticket NAME:KEY=VALUE ", "  --language LANG ", "  --script FILE ",
                                 "  --tickets-in FILE ", "  --tickets-out FILE ", "  --sheet ", "  --json ", "  --help, -h ",
                                 "  open PANEL ", "  close PANEL ", "  click SIG ID ", "  choose SIG ID ITEM ",
                                 "  type SIG ID TEXT ", "  key SIG ID KEY ", "  paste SIG ID TEXT ", "  hold SIG ID SECONDS ",
                                 "  focus SIG ID ", "  select SIG ID ROW ", "  cell SIG ID ROW TEXT ", "  alert ok|cancel ",
                                 "  wait SECONDS ", "  commit ", "  ticket NAME KEY VALUE ", "  reopen ", "  dump PANEL ",
                                 "  --server FIXTURE ", "  --home DIR ", "  click SIG ID [outside] ",
                                 "  select SIG ID ROW [double] ", "  await modal SECONDS ", "  await COMMAND SECONDS ",
                                 "  refused ACTION ... ", "  dump window "})
            EXPECT_NE(result.out.find(std::string("\n") + line), std::string::npos) << line;
    }
}

TEST_F(HostInputsTest, ABundlesFolderWithoutBundlesIsAWarningNamingIt)
{
    ASSERT_EQ(mkdir(mDir.file("empty").c_str(), 0700), 0);
    const struct
    {
        const char* name;
        std::string folder;
        std::string warning;
    } cases[] = {
        {"empty", mDir.file("empty"), mDir.file("empty") + ": no *.plugin bundle in the bundles folder; no panel is loaded"},
        {"missing", mDir.file("none"),
         mDir.file("none") + ": can't read the bundles folder (No such file or directory); no panel is loaded"},
    };
    // A bundles folder that is empty or missing is only a warning: the run exits with 0 and
    // reports no panels and no errors.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandResult result = Host("--ppd " + mDir.file("Test.ppd") + " --bundles " + c.folder + " --json");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(mStderr, "pdehost: warning: " + c.warning + "\n");
        EXPECT_EQ(CheckJson("print(report['panels'], report['errors'])", result.out), "[] []\n");
    }
}

// Panels runs the image-shift and booklet panels together, so each PPD test sees how both react to
// the same file.
class HostPPDReportTest : public HostInputsTest
{
protected:
    // The image-shift and booklet panels on the PPD.
    CommandResult Panels(const std::string& ppd, const std::string& arguments)
    {
        return Host("--ppd " + ppd + " --bundles " + PDE_BUNDLES_DIR + " --panel Vantel --panel Plicato " + arguments);
    }
};

TEST_F(HostPPDReportTest, ParseErrorsAreReportedWithLineCodeAndText)
{
    const std::string ppd = testsupport::SourcePath("tests/fixtures/host/ParseErrors.ppd");
    CommandResult json = Panels(ppd, "--json");
    EXPECT_EQ(json.status, 0) << mStderr;
    EXPECT_EQ(CheckJson(R"(
p = report["ppd"]
print(p["path"].endswith("/ParseErrors.ppd"), p["pcFileName"])
for e in p["errors"]: print(e["line"], e["code"], e["fatal"], e["keyword"], e["text"])
for panel in report["panels"]: print(panel["name"], panel["acceptsPPD"], panel["declined"])
)",
                        json.out),
              "True KORVO.PPD\n"
              "5 4 False None A property page has no name.\n"
              "15 33 False *Good An option block has no default.\n"
              "20 11 True *Open A PickOne or PickMany block has a second default or no closing line.\n"
              "Vantel True True\n"
              "Plicato True True\n");
    // When no panel is left, one warning points to the report rather than repeating each reason.
    EXPECT_EQ(mStderr, "pdehost: warning: every panel was left out; the report says why (its PPD section and each "
                       "panel's reason)\n");

    CommandResult text = Panels(ppd, "");
    EXPECT_EQ(text.status, 0) << mStderr;
    // The first line is "PPD: " (5 characters) followed by the path up to its newline. Taking the
    // path from the output keeps the expected text independent of how pdehost spells it.
    const std::string path = text.out.substr(5, text.out.find('\n') - 5);
    // Everything before the first "Panel " is the PPD section, compared whole so no extra line can
    // slip in.
    EXPECT_EQ(text.out.substr(0, text.out.find("Panel ")),
              "PPD: " + path + "\n"
              "  *PCFileName: \"KORVO.PPD\"\n"
              "  parse errors:\n"
              "    " + path + ":5: error 4: A property page has no name.\n"
              "    " + path + ":15: error 33: An option block has no default. (*Good)\n"
              "    " + path + ":20: error 11 (fatal): A PickOne or PickMany block has a second default or no closing "
              "line. (*Open)\n");
    // The panel's reason quotes the first fatal parse error with its line.
    EXPECT_NE(text.out.find("  left out: Initialize answered 1\n  reason: the PPD did not parse: line 20: A PickOne or "
                            "PickMany block has a second default or no closing line. (docs/ppd.md says what each "
                            "panel needs)\n"),
              std::string::npos)
        << text.out;
}

// A default outside its range or options starts where the model puts it, in every panel's window,
// summary and job alike, and the report lists it as a warning with its line; a range the model
// can't hold is a parse error with its line, and the panels go on without it.
TEST_F(HostPPDReportTest, DefaultsOutsideTheirRangeOrOptionsAreWarningsAndStartAtTheModelsChoice)
{
    std::string sample = ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    // Each text of the sample and what replaces it, in the order of their lines.
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"*DefaultQvMediaType: Plain", "*DefaultQvMediaType: NOPE"},
        {"*QvCreep/Creep: (0;720;9;0)", "*QvCreep/Creep: (0;720;9;9999)"},
        {"*QvJobPriority/Job Priority: (0;100;10;50)", "*QvJobPriority/Job Priority: (0;100;10;500)"},
        {"*DefaultQvImageUnit: Points", "*DefaultQvImageUnit: NOPE"},
        {"*QvBookletCenterMargin/Center Margin: (0;50;1;10)", "*QvBookletCenterMargin/Center Margin: (720;0;9;0)"},
        {"*QvBindingMarginWd/Binding Margin: (0;30;1;5)", "*QvBindingMarginWd/Binding Margin: (0;4294967296;1;5)"},
        {"*DefaultQvSimulation: SWOP", "*DefaultQvSimulation: NOPE"},
    };
    std::vector<long> lines;
    for (const auto& [from, to] : changes) {
        size_t at = sample.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        sample.replace(at, from.size(), to);
        lines.push_back(1 + long(std::count(sample.begin(), sample.begin() + long(at), '\n')));
    }
    ASSERT_TRUE(WriteFile(mDir.file("Defaults.ppd"), sample));
    ASSERT_TRUE(WriteFile(mDir.file("defaults.script"), "open Plicato\ndump Plicato\nopen MixedMediaPanel\n"
                                                        "dump MixedMediaPanel\ncommit\n"));
    const std::string arguments = "--ppd " + mDir.file("Defaults.ppd") + " --bundles " + PDE_BUNDLES_DIR +
                                  " --home " + mDir.path() + " --script " + mDir.file("defaults.script") +
                                  " --panel Plicato --panel KorvoJobNotes --panel Tinctor --panel MixedMediaPanel "
                                  "--panel Vantel";

    // Five panels and a script run here, so the time limit is raised from Host's default of 20
    // seconds to 120.
    CommandResult json = Host(arguments + " --json", "", 120);
    EXPECT_EQ(json.status, 0) << mStderr;
    // line(n) turns the PPD line of changes[n] into text for the expected output.
    auto line = [&](size_t change) { return std::to_string(lines[change]); };
    // The expected output traces each change. Creep's default 9999 starts at the limit 720 and
    // JobPriority's 500 at 100. A NOPE popup default starts on the option the report names.
    // Minimum 720 above maximum 0 is error 38, and 4294967296 (2 to the 32nd) is error 39.
    EXPECT_EQ(CheckJson(R"(
p = report["ppd"]
for e in p["errors"]: print("error", e["line"], e["code"], e["fatal"], e["keyword"])
for w in p["warnings"]: print("warning", w["line"], w["code"], w["keyword"], "fatal" in w)
panels = {panel["name"]: panel for panel in report["panels"]}
def summary(name, title): return [l["value"] for l in panels[name]["summary"] if l["title"] == title]
def sent(name, keyword):
    return [e["text"].split("\n")[0] for e in panels[name]["jobTicket"]["entries"] if keyword + " " in e["text"]]
booklet, media = (dict(((c["signature"], c["id"]), c) for c in d["controls"]) for d in report["dumps"])
print(booklet[("Edit", 1010)]["text"], booklet[("Edit", 1011)]["visible"], summary("Plicato", "Creep"),
      len(panels["Plicato"]["summary"]), sent("Plicato", "*QvCreep"))
print(sent("KorvoJobNotes", "*QvJobPriority"))
print(summary("Tinctor", "CMYK Simulation"), sent("Tinctor", "*QvSimulation"))
print(media[("Cntl", 103)]["value"], media[("Cntl", 103)]["text"], summary("MixedMediaPanel", "Paper Type"))
print(sent("Vantel", "*QvImageUnit"), report["errors"])
)",
                        json.out),
              "error " + line(4) + " 38 False *QvBookletCenterMargin\n"
              "error " + line(5) + " 39 False *QvBindingMarginWd\n"
              "warning " + line(0) + " 41 *QvMediaType False\n"
              "warning " + line(1) + " 40 *QvCreep False\n"
              "warning " + line(2) + " 40 *QvJobPriority False\n"
              "warning " + line(3) + " 41 *QvImageUnit False\n"
              "warning " + line(6) + " 41 *QvSimulation False\n"
              "720.00 False ['720.00  Millimeters'] 1 ['%%BeginFeature: *QvCreep 720']\n"
              "['%%BeginFeature: *QvJobPriority 100']\n"
              "['None'] ['%%BeginFeature: *QvSimulation NONE']\n"
              "1 Plain ['Plain']\n"
              "['%%BeginFeature: *QvImageUnit MM'] []\n");

    // The text report is checked only for its two parse errors and the first two warnings, in
    // their order and wording.
    CommandResult text = Host(arguments, "", 120);
    EXPECT_EQ(text.status, 0) << mStderr;
    const std::string path = mDir.file("Defaults.ppd");
    EXPECT_NE(text.out.find("  parse errors:\n"
                            "    " + path + ":" + line(4) + ": error 38: A range's minimum is above its maximum; the "
                            "control was left out. (*QvBookletCenterMargin)\n"
                            "    " + path + ":" + line(5) + ": error 39: A range's limits or step do not fit 32 "
                            "bits; the control was left out. (*QvBindingMarginWd)\n"
                            "  warnings:\n"
                            "    " + path + ":" + line(0) + ": warning 41: A popup's default is not one of its "
                            "options; it starts on its first option. (*QvMediaType)\n"
                            "    " + path + ":" + line(1) + ": warning 40: A range's default lies outside its "
                            "limits; it starts at the nearer limit. (*QvCreep)\n"),
              std::string::npos)
        << text.out.substr(0, 2000);
}

TEST_F(HostPPDReportTest, APPDThePanelsDoNotAcceptIsExplained)
{
    std::string sample = ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    // 24 is the length of `*PCFileName: "KORVO.PPD"`, and the replacement has the same length.
    // Every other line of the sample stays as it was.
    size_t name = sample.find("*PCFileName: \"KORVO.PPD\"");
    ASSERT_NE(name, std::string::npos);
    sample.replace(name, 24, "*PCFileName: \"OTHER.PPD\"");
    ASSERT_TRUE(WriteFile(mDir.file("Other.ppd"), sample));

    // The PPD parses cleanly, yet both panels decline it because their PrinterList.plist does not
    // list OTHER.PPD, so neither writes a job ticket.
    CommandResult json = Panels(mDir.file("Other.ppd"), "--json");
    EXPECT_EQ(json.status, 0) << mStderr;
    EXPECT_EQ(CheckJson(R"(
print(report["ppd"]["pcFileName"], report["ppd"]["errors"])
for panel in report["panels"]: print(panel["name"], panel["acceptsPPD"], panel["declined"], panel["jobTicket"])
)",
                        json.out),
              "OTHER.PPD []\nVantel False True None\nPlicato False True None\n");
    EXPECT_NE(mStderr.find("every panel was left out"), std::string::npos) << mStderr;
    // Standard error holds exactly one line, the left-out warning, and no separate line per panel.
    EXPECT_EQ(std::count(mStderr.begin(), mStderr.end(), '\n'), 1) << mStderr;

    CommandResult text = Panels(mDir.file("Other.ppd"), "");
    EXPECT_NE(text.out.find("  *PCFileName: \"OTHER.PPD\"\n  parse errors: none\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  reason: its PrinterList.plist does not list the PPD's *PCFileName \"OTHER.PPD\" "
                            "(docs/ppd.md says what each panel needs)\n"),
              std::string::npos)
        << text.out;
}

TEST_F(HostPPDReportTest, APanelsOwnChecksNameTheKeywordThePPDLacks)
{
    // The sample without the back Y offset and with the paper source out of its roll-down.
    std::string sample = ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    // The back Y offset is erased from its flags line up to, but not including, the blank line
    // after its block, so the next block keeps its separation.
    size_t backY = sample.find("*%QalFlags *QvImageBackY");
    ASSERT_NE(backY, std::string::npos);
    sample.erase(backY, sample.find("\n\n", backY) - backY);
    const std::string inPaperSource = "*%QalGroup *InputSlot: JxPaperSource";
    size_t slot = sample.find(inPaperSource);
    ASSERT_NE(slot, std::string::npos);
    // InputSlot is moved into the Layout group. The PPD still parses and is accepted; only the
    // panel's own check finds the popup missing from its roll-down.
    sample.replace(slot, inPaperSource.size(), "*%QalGroup *InputSlot: JxLayout");
    ASSERT_TRUE(WriteFile(mDir.file("Lacking.ppd"), sample));

    CommandResult text = Host("--ppd " + mDir.file("Lacking.ppd") + " --bundles " + PDE_BUNDLES_DIR +
                              " --panel Vantel --panel MixedMediaPanel");
    EXPECT_EQ(text.status, 0) << mStderr;
    const std::string declined = "  reason: its PrinterList.plist accepts the PPD and the PPD parsed; the panel's own "
                                 "checks declined: ";
    const std::string guide = " (docs/ppd.md says what each panel needs)\n";
    // Each declined panel names the roll-down and the keyword it lacks, and says the PPD itself
    // parsed and was accepted.
    EXPECT_NE(text.out.find(declined + "the roll-down JxVantel has no range *QvImageBackY" + guide), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(declined + "the roll-down JxPaperSource has no popup *InputSlot" + guide), std::string::npos)
        << text.out;
}

TEST_F(HostPPDReportTest, AnActionThePaneRefusesQuotesWhatThePaneSays)
{
    // The job-notes table keeps the row whose field fails its check: the next row's text must not
    // land in that field, and the error says why the row was kept.
    ASSERT_TRUE(WriteFile(mDir.file("refused.script"), "open KorvoJobNotes\ncell KJtb 1 3 1234\ncell KJtb 1 4 4711\n"));
    const std::string arguments = "--ppd " + testsupport::SourcePath("samples/Korvo.ppd") + " --bundles " +
                                  PDE_BUNDLES_DIR + " --panel KorvoJobNotes --script " + mDir.file("refused.script");
    CommandResult text = Host(arguments);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(mStderr, "pdehost: " + mDir.file("refused.script") +
                           ":3: cell: row 4 was not selected; the pane says \"Secure Print Password: the text must be "
                           "exactly 8 characters long.\"\n");
    // The Account Number summary still reads '0000': the 4711 meant for row 4 did not land in the
    // field of the kept row.
    CommandResult json = Host(arguments + " --json");
    EXPECT_EQ(CheckJson("print([l['value'] for l in report['panels'][0]['summary'] if l['title'] == 'Account Number'])",
                        json.out),
              "['0000']\n");
}

TEST_F(HostPPDReportTest, AJobTicketFolderThePanelsRefuseIsNamedWithTheReason)
{
    ASSERT_TRUE(WriteFile(mDir.file("shift.script"), "open Vantel\ntype VnTl 4203 5\ncommit\n"));
    // The job-ticket folder inside the base is named Korvo. followed by the effective user id, as
    // the expected messages show.
    const std::string user = "Korvo." + std::to_string(geteuid());
    // base makes a folder under mDir and answers its path. It runs while cases is built, so the
    // open, link and file bases exist before any case places its item.
    auto base = [&](const std::string& name) {
        EXPECT_EQ(mkdir(mDir.file(name).c_str(), 0700), 0);
        return mDir.file(name);
    };
    const struct
    {
        const char* name;
        std::string base;  // KORVO_JOB_TICKET_DIR
        // place runs before pdehost, putting a folder, link or file at the job-ticket folder's
        // path inside the base.
        std::function<void(const std::string&)> place;  // puts something at the folder's path
        int status;
        // The problem is expected both as the JSON syncProblem and in parentheses after the status
        // in the text report.
        std::string problem;
    } cases[] = {
        {"a missing base", mDir.file("missing"), [](const std::string&) {}, -120,
         "the job-ticket folder's base " + mDir.file("missing") + " is missing"},
        // Refused, not replaced by /tmp: the files hold passwords.
        {"a relative base", "relative/folder", [](const std::string&) {}, -120,
         "KORVO_JOB_TICKET_DIR \"relative/folder\" is not an absolute path"},
        {"a folder others can list", base("open"),
         [](const std::string& f) { EXPECT_EQ(mkdir(f.c_str(), 0755) | chmod(f.c_str(), 0755), 0); }, -48,
         "the job-ticket folder " + mDir.file("open") + "/" + user + " has mode 0755, not 0711"},
        {"a link", base("link"),
         [&](const std::string& f) { EXPECT_EQ(symlink(mDir.path().c_str(), f.c_str()), 0); }, -48,
         "the job-ticket folder " + mDir.file("link") + "/" + user + " is a link"},
        {"a file", base("file"), [](const std::string& f) { EXPECT_TRUE(WriteFile(f, "")); }, -48,
         "the job-ticket folder " + mDir.file("file") + "/" + user + " is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.place(c.base + "/" + user);
        const std::string arguments = "--panel Vantel --script " + mDir.file("shift.script");
        const std::string environment = "KORVO_JOB_TICKET_DIR=" + c.base;
        CommandResult json = Host("--ppd " + testsupport::SourcePath("samples/Korvo.ppd") + " --bundles " +
                                      PDE_BUNDLES_DIR + " --json " + arguments,
                                  environment);
        // The run still succeeds: only Sync to tickets fails, and the report names the status and
        // the problem and has no job ticket.
        EXPECT_EQ(json.status, 0) << mStderr;
        EXPECT_EQ(CheckJson("p = report['panels'][0]\nprint(p['syncStatus'], p['syncProblem'], p['jobTicket'])", json.out),
                  std::to_string(c.status) + " " + c.problem + " None\n");
        CommandResult text = Host("--ppd " + testsupport::SourcePath("samples/Korvo.ppd") + " --bundles " +
                                      PDE_BUNDLES_DIR + " " + arguments,
                                  environment);
        EXPECT_NE(text.out.find("  Sync to tickets failed: " + std::to_string(c.status) + " (" + c.problem + ")\n"),
                  std::string::npos)
            << text.out;
    }
}

// A popup's options are saved under ids of 16 bits, with the popup's own id, 5001 and up, in the
// upper half: a popup among the first 60,535 controls keeps its model in the print settings; one
// further on makes Sync to tickets fail, and the report says why, naming the limits.
TEST_F(HostPPDReportTest, AModelTooLargeForThePrintSettingsIsExplainedWithItsLimits)
{
    // A minimal PPD: one property page, a scroll pane and a Layout roll-down that every generated
    // control joins.
    const std::string head = "*PPD-Adobe: \"4.3\"\n*PCFileName: \"KORVO.PPD\"\n"
                             "*%QalPropPage QvPPKorvoPrint/Korvo Print: True\n"
                             "*%QalGroupName QvKorvoPane/Korvo Print: True\n*%QalGroupName JxLayout/Layout: True\n"
                             "*%QalParent QvKorvoPane/QvPPKorvoPrint: True|Scrollpane\n"
                             "*%QalParent JxLayout/QvKorvoPane: True|Rolldown\n";
    // control puts a keyword in the Layout roll-down with the Setup flag, followed by its
    // definition.
    auto control = [](const std::string& keyword, const std::string& definition) {
        return "*%QalFlags *" + keyword + ": Setup\n*%QalGroup *" + keyword + ": JxLayout\n" + definition;
    };
    const struct
    {
        int popupAt;  // the popup's place among the controls, from 1
        std::string syncFailed;
    } cases[] = {
        {60535, ""},
        {60536, "  Sync to tickets failed: -9561 (the PPD's model is too large to keep in the print settings: a "
                "popup there holds at most 65536 options, and only the PPD's first 60535 controls can be popups)\n"},
    };
    // With ids starting at 5001, a popup at place p gets id 5000 + p. At place 60535 that is
    // 65535, the largest 16-bit value, and at 60536 it is 65536, one too many.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popupAt);
        // The booklet panel's margin, ranges up to the popup's place, and the popup.
        std::string ppd = head + control("QvBookMargin", "*%QalRange *QvBookMargin/Margin: (0;72;1;0) \"pop\"\n");
        // The margin is place 1 and the ranges fill places 2 to popupAt - 1, so the popup lands
        // exactly at popupAt.
        for (int i = 2; i < c.popupAt; ++i)
            ppd += control("Q" + std::to_string(i), "*%QalRange *Q" + std::to_string(i) + "/R: (0;1;1;0) \"pop\"\n");
        ppd += control("QvLast", "*OpenUI *QvLast/Last: PickOne\n*DefaultQvLast: A\n*QvLast A/A: \"\"\n"
                                 "*QvLast B/B: \"\"\n*CloseUI: *QvLast\n");
        ASSERT_TRUE(WriteFile(mDir.file("Large.ppd"), ppd));
        // A PPD of about 60,000 controls takes long to parse and sync, so the limit is 300
        // seconds.
        CommandResult text =
            Host("--ppd " + mDir.file("Large.ppd") + " --bundles " + PDE_BUNDLES_DIR + " --panel Plicato", "", 300);
        EXPECT_EQ(text.status, 0) << mStderr;
        EXPECT_NE(text.out.find("  parse errors: none\n"), std::string::npos) << text.out.substr(0, 2000);
        const size_t at = text.out.find("  Sync to tickets failed:");
        // This takes the Sync failure line with its newline, or an empty string when there is
        // none, so the passing case expects "".
        EXPECT_EQ(at == std::string::npos ? "" : text.out.substr(at, text.out.find('\n', at) + 1 - at), c.syncFailed);
    }
}

// A popup of a PPD can have more options than 16 bits count: `choose` takes the item past 65,535
// that the script names, and the panel's summary says it was that one.
TEST_F(HostPPDReportTest, ChooseTakesAnItemPast65535)
{
    std::string sample = ReadFile(testsupport::SourcePath("samples/Korvo.ppd"));
    // The default line and the CloseUI line bracket the media-type popup's default and options,
    // which are replaced together.
    const size_t first = sample.find("*DefaultQvMediaType: Plain"), close = sample.find("*CloseUI: *QvMediaType");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    std::string options = "*DefaultQvMediaType: M1\n";
    // 65536 options, M1 to M65536, with M1 as the default. The last one is one past the largest
    // 16-bit count.
    for (int i = 1; i <= 65536; ++i) {
        const std::string n = std::to_string(i);
        options += "*QvMediaType M" + n + "/Media " + n + ": \"<</MediaType (M" + n + ")>>setpagedevice\"\n";
    }
    sample.replace(first, close - first, options);
    ASSERT_TRUE(WriteFile(mDir.file("Media.ppd"), sample));
    // `choose Cntl 103 65536` names the last item, which a 16-bit item number would wrap or cut
    // short.
    ASSERT_TRUE(WriteFile(mDir.file("media.script"), "open MixedMediaPanel\nchoose Cntl 103 65536\ncommit\n"));
    CommandResult json = Host("--ppd " + mDir.file("Media.ppd") + " --bundles " + PDE_BUNDLES_DIR +
                                  " --panel MixedMediaPanel --json --script " + mDir.file("media.script"),
                              "", 120);
    EXPECT_EQ(json.status, 0) << mStderr;
    EXPECT_EQ(CheckJson(R"(
print([l["value"] for l in report["panels"][0]["summary"] if l["title"] == "Paper Type"], report["errors"])
)",
                        json.out),
              "['Media 65536'] []\n");
}

TEST_F(HostPPDReportTest, AnEmptyPPDIsSaidToBeEmpty)
{
    ASSERT_TRUE(WriteFile(mDir.file("Empty.ppd"), ""));
    CommandResult text = Panels(mDir.file("Empty.ppd"), "");
    EXPECT_EQ(text.status, 0) << mStderr;
    // An empty PPD is expected to give fatal error 18 and still exit with 0, with the panels
    // declined.
    EXPECT_NE(text.out.find(": error 18 (fatal): The PPD file is empty.\n"), std::string::npos) << text.out;
}

TEST_F(HostPPDReportTest, SummaryTitlesEndingInAColonGetNoSecond)
{
    CommandResult text = Host("--ppd " + testsupport::SourcePath("samples/Korvo.ppd") + " --bundles " +
                              PDE_BUNDLES_DIR + " --panel MixedMediaPanel");
    EXPECT_EQ(text.status, 0) << mStderr;
    // A summary title that already ends in a colon is shown with that one colon, and no "::"
    // appears anywhere in the report.
    EXPECT_NE(text.out.find("\n    Finish Separately: No\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("::"), std::string::npos) << text.out;
}

TEST_F(HostPPDReportTest, AcceptedPPDWritesTheJobTicketIntoThePrivateFolder)
{
    ASSERT_TRUE(WriteFile(mDir.file("shift.script"), "open Vantel\ntype VnTl 4203 5\ncommit\n"));
    // Typing 5 into Vantel's control 4203 changes an image-shift setting, so its job ticket
    // carries *QvImageFrontX and Plicato's does not.
    CommandResult json =
        Panels(testsupport::SourcePath("samples/Korvo.ppd"), "--json --script " + mDir.file("shift.script"));
    EXPECT_EQ(json.status, 0) << mStderr;
    EXPECT_EQ(mStderr, "");
    const std::string folder = JobTickets() + "/Korvo." + std::to_string(geteuid());
    // Both tickets are expected in the private Korvo.<euid> folder, each file with mode 0644 and
    // the folder with 0711. lstat reads the folder itself, not what a link would point to.
    EXPECT_EQ(CheckJson(R"(
import os, stat
for panel in report["panels"]:
    ticket = panel["jobTicket"]
    print(panel["name"], panel["acceptsPPD"], panel["declined"], ticket and os.path.dirname(ticket["path"]))
    if ticket:
        print(oct(stat.S_IMODE(os.stat(ticket["path"]).st_mode)), oct(stat.S_IMODE(os.lstat(os.path.dirname(ticket["path"])).st_mode)))
        print(any("*QvImageFrontX" in e["text"] for e in ticket["entries"]))
)",
                        json.out),
              "Vantel True False " + folder + "\n0o644 0o711\nTrue\nPlicato True False " + folder +
                  "\n0o644 0o711\nFalse\n");
}

}  // namespace
