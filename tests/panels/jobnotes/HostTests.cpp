// The job-notes panel end to end through pdehost: the demo's job-notes section on the sample PPD (the
// job-ticket file read by Python's plistlib, its PostScript run by Ghostscript, the token opened
// with libgcrypt and the encrypted note checked against openssl, under the sample keys), page
// lines from the tickets, a commit that must not send a note it can't encrypt and keeps what was
// typed for the next, and a printer the panel does not serve.
#include "JobNotesTestSupport.h"

#include "CryptoTestSupport.h"
#include "HostTest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace jobnotes_test;

namespace {

using testsupport::CommandResult;

// Prints the panel's job-ticket entries as "site: text" lines from the JSON report.
const char* const kEntries = R"(
import base64
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
ticket = panel["jobTicket"]
for e in (ticket["entries"] if ticket else []):
    print(str(e["site"]) + ": " + base64.b64decode(e["base64"]).decode("latin-1"), end="|\n")
)";

class JobNotesHostTest : public panel_test::HostTest
{
protected:
    JobNotesHostTest() : HostTest("KorvoJobNotes") {}

    // Runs pdehost on the PPD with the job-notes panel; answers its JSON report. keys: with the
    // sample keys named through KORVO_JOBNOTES_KEYS, else with that variable unset.
    std::string Host(const std::string& ppd, const std::string& arguments, bool keys = true)
    {
        return RunHost(arguments, ppd,
                       keys ? "KORVO_JOBNOTES_KEYS=" + jncrypto::SampleKeysPath() : "env -u KORVO_JOBNOTES_KEYS");
    }
};

std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    size_t start = text.find(from);
    if (start == std::string::npos) return "";
    start += from.size();
    return text.substr(start, text.find(to, start) - start);
}

} // namespace

TEST_F(JobNotesHostTest, DemoScenarioSendsNotesTheEncryptedNoteAndTheToken)
{
    // The demo's job-notes section: from its "open" to its "commit" (one commit, one file).
    std::string section = panel_test::DemoSection("KorvoJobNotes");
    ASSERT_NE(section, "");
    std::string report = Host(testsupport::SourcePath("samples/Korvo.ppd"), "--script " + Script(section));
    ASSERT_EQ(mJobTickets.paths().size(), 1u);
    CommandResult entries = Python(kEntries, report);
    const std::string& out = entries.out;
    // Page lines, the notes' comment lines and PostScript, the ranges.
    EXPECT_NE(out.find("504: %%Orientation: Portrait\n|"), std::string::npos) << out;
    EXPECT_NE(out.find("30: %%QalCustom1: Proof for the client\n|"), std::string::npos) << out;
    EXPECT_NE(out.find("81: %%BeginFeature: *QvAccount 4711\n"), std::string::npos) << out;
    EXPECT_NE(out.find("20: %%BeginFeature: *QvJobPriority 60\nuserdict /QvJobPriority 60 put\n"),
              std::string::npos)
        << out;

    // The confidential note went as DES ciphertext under the sample keys (as openssl makes it),
    // never in clear.
    if (jncrypto::HaveOpenSSL()) {
        const std::string cipher = jncrypto::OpenSSLNoteCipher("Budget figures", 0, false,
                                                               jncrypto::SampleNoteKeyTable(), jncrypto::SampleNoteIV());
        EXPECT_NE(out.find("30: %%QalCustom4: " + cipher + "\n|"), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("Budget"), std::string::npos) << out;

    // The token carries the user name (its "/:" doubled) and the password, as the controller
    // reads it (libgcrypt).
    std::string token = Between(out, "30: %%QalUATag: ", "\n");
    jncrypto::TokenContents sent;
    ASSERT_TRUE(jncrypto::GcryptOpenToken(token, jncrypto::SampleTransportKey(), sent)) << out;
    EXPECT_EQ(sent.user, "corp//:pat");
    EXPECT_EQ(sent.password, "s3cret");

    // The pane showed the refused priority; the summary masks the secrets.
    CommandResult pane = Python(R"(
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
print(panel["title"], panel["initialize"], panel["declined"])
for line in panel["summary"]:
    print(line["title"] + ": " + line["value"])
dump = [d for d in report["dumps"] if d["panel"] == "KorvoJobNotes"][0]
print([c["text"] for c in dump["controls"] if c["signature"] == "KJms"])
print(report["errors"])
)",
                                report);
    EXPECT_EQ(pane.out, "Job Notes 0 False\n"
                        "Note 1: Proof for the client\n"
                        "Note 2: \n"
                        "Secure Print Password: ••••••••••\n"
                        "Account Number: 4711\n"
                        "Confidential Note: ••••••••••\n"
                        "Instructions: \n"
                        "Department Code: \n"
                        "User Name: corp//:pat\n"
                        "User Password: ••••••••••\n"
                        "['Job Priority: enter a whole number from 0 to 100 in steps of 10.']\n"
                        "[]\n");

    // Python's plistlib reads the job-ticket file as the report shows it, and Ghostscript runs
    // its PostScript in a minimal job.
    CommandResult file = Python(R"(
import base64, plistlib
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
print(entries[0::2] == [e["site"] for e in panel["jobTicket"]["entries"]])
print(entries[1::2] == [base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"]])
)",
                                report);
    EXPECT_EQ(file.out, "True\nTrue\n");
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    std::string postscript = JobTicketPostScript(mJobTickets.paths().front());
    EXPECT_NE(postscript.find("userdict /QvJobPriority 60 put\n"), std::string::npos) << postscript;
    CommandResult gs = panel_test::RunGhostscript("%!PS-Adobe-3.0\n" + postscript + "showpage\n");
    EXPECT_EQ(gs.status, 0) << gs.out;
    EXPECT_EQ(gs.out, "");
}

TEST_F(JobNotesHostTest, PageLinesFollowTheTickets)
{
    std::string report = Host(FixturePath("JobNotes.ppd"),
                              "--ticket print-settings:com.apple.print.PrintSettings.PMLayoutColumns=2 "
                              "--ticket print-settings:com.apple.print.PrintSettings.PMCopies=3 "
                              "--ticket page-format:com.apple.print.PageFormat.PMOrientation=1");
    CommandResult entries = Python(kEntries, report);
    EXPECT_EQ(entries.out.substr(0, entries.out.find("81:")),
              "504: %%MacCoreNUp: true\n|\n504: %%Orientation: Landscape\n|\n");
}

TEST_F(JobNotesHostTest, WithoutKeysPrintIsRefusedForTheEncryptedNoteAndThePaneKeepsWhatWasTyped)
{
    // The first Print is refused before anything is written and says why; the pane keeps every
    // row as typed, so that the user can empty the note that can't be sent and print again.
    std::string script = Script("open KorvoJobNotes\n"
                                "cell KJtb 1 2 Keep me\n"
                                "cell KJtb 1 3 secret plan\n"
                                "commit\n"
                                "dump KorvoJobNotes\n"
                                "cell KJtb 1 3 x\n"
                                "key KJfd 3 backspace\n"
                                "commit\n");
    std::string report = Host(FixturePath("JobNotes.ppd"), "--script " + script, false);
    CommandResult out = Python(R"(
import base64
panel = report["panels"][0]
dump = report["dumps"][0]
print([c["text"] for c in dump["controls"] if c["signature"] == "KJms"])
print([c["text"] for c in dump["controls"] if c["signature"] == "KJfd" and c["id"] in (2, 3)])
print(report["printRefused"], report["beeps"], report["alerts"], panel["syncStatus"])
sent = [base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"]]
print([e for e in sent if b"QalCustom" in e])
print(any(b"secret" in e for e in sent), "secret" in json.dumps(report["printSettings"]))
)",
                               report);
    EXPECT_EQ(out.out, "['Job Note 2 was not sent: it must be encrypted, and no encryption keys are installed for "
                       "this printer.']\n"
                       "['Keep me', 'secret plan']\n"
                       "[4] 1 [] 0\n"
                       "[b'%%QalCustom1: Keep me\\n']\n"
                       "False False\n");
    EXPECT_EQ(mJobTickets.paths().size(), 1u);
}

// The job-ticket files in the run's job-ticket folder.
size_t JobTicketFilesIn(const testsupport::TempDir& dir)
{
    CommandResult count = testsupport::RunPython(
        "import os, sys\nfolder = sys.stdin.read()\nprint(len(os.listdir(folder)) if os.path.isdir(folder) else 0)",
        dir.file("Korvo." + std::to_string(getuid())));
    return size_t(std::stoul(count.out));
}

TEST_F(JobNotesHostTest, PrintRunsTheNotesChecksWhateverPaneIsShown)
{
    // With the image-shift pane shown, or the job-notes pane closed, Print is refused as with the
    // pane shown: an alert names the row and gives the pane's message, the field keeps what was
    // typed, and nothing of either panel is written. Corrected, the next Print sends it.
    const struct
    {
        const char* set;
        const char* away;
        const char* row;
        const char* explanation;
        const char* typed; // as the field shows it (a password field in bullets)
        const char* fix;
        const char* sent;
    } cases[] = {
        {"cell KJtb 1 10 55\n", "open Vantel\n", "Job Priority",
         "Job Priority: enter a whole number from 0 to 100 in steps of 10.", "55", "cell KJtb 1 10 60\n",
         "%%BeginFeature: *QvJobPriority 60\n"},
        {"cell KJtb 1 3 12\n", "close KorvoJobNotes\n", "Secure Print Password",
         "Secure Print Password: the text must be exactly 8 characters long.", "••", "cell KJtb 1 3 12345678\n",
         "%%BeginFeature: *QvPassword 12345678\n%%PersPassword: 12345678\n"},
        {"cell KJtb 1 4 1\nkey KJfd 4 backspace\n", "open Vantel\n", "Account Number",
         "Account Number must not be left blank.", "", "cell KJtb 1 4 4711\n", "%%BeginFeature: *QvAccount 4711\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string before = std::string("open KorvoJobNotes\n") + c.set + c.away;
        const long refusedLine = long(std::count(before.begin(), before.end(), '\n')) + 1;
        std::string script = Script(before + "commit\nalert ok\ndump KorvoJobNotes\nopen KorvoJobNotes\n" + c.fix +
                                    c.away + "commit\n");
        std::string report = Host(testsupport::SourcePath("samples/Korvo.ppd"), "--panel Vantel --script " + script);
        CommandResult out = Python(R"(
import base64
print(report["printRefused"], report["beeps"])
for a in report["alerts"]:
    print(a["message"], "|", a["explanation"], "|", a["answer"])
print([c["text"] for c in report["dumps"][0]["controls"] if c["signature"] == "KJfd"])
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
print(panel["syncStatus"])
print("".join(base64.b64decode(e["base64"]).decode("latin-1") for e in panel["jobTicket"]["entries"]))
)",
                                   report);
        std::string expected = "[" + std::to_string(refusedLine) + "] 0\n" + "The job can't be printed: “" + c.row +
                               "” in Job Notes needs a change. | " + c.explanation + " | ok\n";
        EXPECT_EQ(out.out.substr(0, expected.size()), expected);
        EXPECT_NE(out.out.find("'" + std::string(c.typed) + "'"), std::string::npos) << out.out;
        EXPECT_NE(out.out.find("\n0\n"), std::string::npos) << out.out;
        EXPECT_NE(out.out.find(c.sent), std::string::npos) << out.out;
        // The second Print's two files alone: the refused one wrote none.
        EXPECT_EQ(JobTicketFilesIn(mDir), 2u);
        for (const std::string& path : mJobTickets.paths()) std::remove(path.c_str());
    }
}

TEST_F(JobNotesHostTest, APrintThatCantSendTheConfidentialNoteIsRefusedBeforeAnythingIsWritten)
{
    // Without keys: the first Print goes; the second, with a confidential note typed, is refused
    // (the pane shown: message line and beep; another pane shown: an alert), so the print
    // settings still name the first Print's file alone; emptied, the note lets the third go.
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        const std::string away = shown ? "" : "open Vantel\n";
        std::string script = Script("open KorvoJobNotes\n"
                                    "cell KJtb 1 1 first\n"
                                    "select KJtb 1 2\n"
                                    "commit\n"
                                    "open KorvoJobNotes\n"
                                    "cell KJtb 1 1 second\n"
                                    "cell KJtb 1 4 4711\n"
                                    "cell KJtb 1 5 secret\n"
                                    "select KJtb 1 1\n" +
                                    away + "commit\n" + (shown ? "" : "alert ok\n") +
                                    "dump KorvoJobNotes\n"
                                    "open KorvoJobNotes\n"
                                    "cell KJtb 1 5 x\n"
                                    "key KJfd 5 backspace\n" +
                                    away + "commit\n");
        std::string report =
            Host(testsupport::SourcePath("samples/Korvo.ppd"), "--panel Vantel --script " + script, false);
        CommandResult out = Python(R"(
import base64
print(report["printRefused"], report["beeps"])
for a in report["alerts"]:
    print(a["message"], "|", a["explanation"])
print([c["text"] for c in report["dumps"][0]["controls"] if c["signature"] == "KJms"])
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
print(panel["syncStatus"])
sent = [base64.b64decode(e["base64"]).decode("latin-1") for e in panel["jobTicket"]["entries"]]
print([e for e in sent if "Notes1" in e or "QvAccount" in e or "secret" in e])
)",
                                   report);
        const std::string why =
            "Confidential Note was not sent: it must be encrypted, and no encryption keys are installed for this "
            "printer.";
        EXPECT_EQ(out.out,
                  (shown ? "[10] 1\n['" + why + "']\n"
                         : "[11] 0\nThe job can't be printed: “Confidential Note” in Job Notes needs a change. | " +
                               why + "\n['']\n") +
                      "0\n"
                      "['%%BeginFeature: *Notes1 second\\n%%EmptyOption\\n\\n%%EndFeature\\n', "
                      "'%%BeginFeature: *QvAccount 4711\\n%%EmptyOption\\n\\n%%EndFeature\\n']\n");
        // Two Prints went, each writing both panels' files.
        EXPECT_EQ(JobTicketFilesIn(mDir), 4u);
        for (const std::string& path : mJobTickets.paths()) std::remove(path.c_str());
        testsupport::RunCommand("rm -f " + mDir.file("Korvo." + std::to_string(getuid())) + "/Korvo.temp*", "", false);
    }
}

TEST_F(JobNotesHostTest, AcrossRunsTicketsSavedWithKeysAndReadWithoutSendNoEarlierNotes)
{
    // The first run sends its notes and saves the tickets; the second, without keys, reads them:
    // its secrets did not come back (the summary shows them empty), a confidential note typed
    // again refuses Print, and the Print that goes sends today's notes, never the first run's.
    const std::string tickets = mDir.file("saved.plist");
    std::string first = Script("open KorvoJobNotes\n"
                               "cell KJtb 1 1 first\n"
                               "cell KJtb 1 3 12345678\n"
                               "cell KJtb 1 5 secret\n"
                               "select KJtb 1 1\n"
                               "commit\n");
    Host(testsupport::SourcePath("samples/Korvo.ppd"), "--panel Vantel --script " + first + " --tickets-out " + tickets);
    std::string second = Script("open KorvoJobNotes\n"
                                "cell KJtb 1 1 second\n"
                                "cell KJtb 1 5 secret\n"
                                "select KJtb 1 1\n"
                                "commit\n"
                                "cell KJtb 1 5 x\n"
                                "key KJfd 5 backspace\n"
                                "commit\n");
    std::string report = Host(testsupport::SourcePath("samples/Korvo.ppd"),
                              "--panel Vantel --script " + second + " --tickets-in " + tickets, false);
    CommandResult out = Python(R"(
import base64
print(report["printRefused"])
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
print([l["title"] + ": " + l["value"] for l in panel["summary"] if l["title"] in ("Note 1", "Secure Print Password", "Confidential Note")])
sent = b"".join(base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"])
print(b"second" in sent, b"first" in sent, b"QalCustom4" in sent, b"12345678" in sent)
)",
                               report);
    EXPECT_EQ(out.out, "[5]\n['Note 1: second', 'Secure Print Password: ', 'Confidential Note: ']\n"
                       "True False False False\n");
}

TEST_F(JobNotesHostTest, TheSummaryShowsBulletsOnlyForASecretThatIsThere)
{
    // Typed and sent: bullets. After a Sync from the tickets, after a tickets round trip and in a
    // fresh dialog, the secrets are not there, and the summary shows them empty.
    const std::string tickets = mDir.file("saved.plist");
    const char* program = R"(
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
print([l["value"] for l in panel["summary"] if l["title"] in ("Secure Print Password", "Confidential Note", "Department Code", "User Password")])
)";
    const std::string typed = "open KorvoJobNotes\n"
                              "cell KJtb 1 3 12345678\n"
                              "cell KJtb 1 5 secret\n"
                              "cell KJtb 1 7 1234\n"
                              "cell KJtb 1 9 pass\n"
                              "select KJtb 1 1\n"
                              "commit\n";
    const std::string bullets = "••••••••••";
    const std::string all = "['" + bullets + "', '" + bullets + "', '" + bullets + "', '" + bullets + "']\n";
    const std::string none = "['', '', '', '']\n";
    const struct
    {
        const char* name;
        std::string arguments;
        std::string summary;
    } runs[] = {
        {"typed and sent", "--script " + Script(typed) + " --tickets-out " + tickets, all},
        {"a Sync from the tickets", "--script " + Script(typed + "reopen\n"), none},
        {"the tickets read again", "--tickets-in " + tickets, none},
        {"a fresh dialog", "", none},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::string report = Host(testsupport::SourcePath("samples/Korvo.ppd"), run.arguments);
        EXPECT_EQ(Python(program, report).out, run.summary);
    }
}

TEST_F(JobNotesHostTest, AcrossRunsACommitThatFailsLeavesNoPanelsEarlierFileInThePrintSettings)
{
    // The first run's tickets name both panels' files; in the second, whose job-ticket folder is
    // not a trusted one, every Sync fails and takes its panel's path out.
    const std::string tickets = mDir.file("saved.plist");
    Host(testsupport::SourcePath("samples/Korvo.ppd"), "--panel Vantel --tickets-out " + tickets);
    testsupport::TempDir base;
    const std::string folder = base.file("Korvo." + std::to_string(getuid()));
    ASSERT_EQ(mkdir(folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    // The later assignment of the variable wins over the fixture's folder.
    std::string report = RunHost("--panel Vantel --tickets-in " + tickets, testsupport::SourcePath("samples/Korvo.ppd"),
                                 "KORVO_JOB_TICKET_DIR=" + base.path());
    CommandResult out = Python(R"(
for p in report["panels"]:
    print(p["name"], p["syncStatus"], p["jobTicket"])
print([i["key"] for i in report["printSettings"] if i["key"].startswith("Qal.PSData.")])
)",
                               report);
    EXPECT_EQ(out.out, "KorvoJobNotes -48 None\nVantel -48 None\n[]\n");
}

TEST_F(JobNotesHostTest, APrinterThePanelDoesNotServeLeavesItOut)
{
    std::string foreign = FixtureReplacing(mDir, "JobNotes.ppd", "KORVO.PPD", "OTHER.PPD");
    std::string report = Host(foreign, "");
    CommandResult out = Python("panel = report['panels'][0]\nprint(panel['initialize'], panel['declined'])", report);
    EXPECT_EQ(out.out, "1 True\n");
}
