// The job-notes panel end to end through pdehost: the demo's job-notes section on the sample PPD (the
// job-ticket file read by Python's plistlib, its PostScript run by Ghostscript, the token opened
// with libgcrypt and the encrypted note checked against openssl, under the sample keys), page
// lines from the tickets, a commit that must not send a note it can't encrypt and keeps what was
// typed for the next, and a printer the panel does not serve.
#include "JobNotesTestSupport.h"

#include "CryptoTestSupport.h"
#include "HostTest.h"

#include <gtest/gtest.h>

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
                        "Department Code: ••••••••••\n"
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

TEST_F(JobNotesHostTest, WithoutKeysTheEncryptedNoteIsNotSentAndThePaneKeepsWhatWasTyped)
{
    // The first Print fails and says why; the pane keeps every row as typed, so that the user can
    // empty the note that can't be sent and print again.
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
print(panel["syncStatus"])
sent = [base64.b64decode(e["base64"]) for e in panel["jobTicket"]["entries"]]
print([e for e in sent if b"QalCustom" in e])
print(any(b"secret" in e for e in sent), "secret" in json.dumps(report["printSettings"]))
)",
                               report);
    EXPECT_EQ(out.out, "['Job Note 2 was not sent: it must be encrypted, and no encryption keys are installed for "
                       "this printer.']\n"
                       "['Keep me', 'secret plan']\n"
                       "0\n"
                       "[b'%%QalCustom1: Keep me\\n']\n"
                       "False False\n");
}

TEST_F(JobNotesHostTest, APrinterThePanelDoesNotServeLeavesItOut)
{
    std::string foreign = FixtureReplacing(mDir, "JobNotes.ppd", "KORVO.PPD", "OTHER.PPD");
    std::string report = Host(foreign, "");
    CommandResult out = Python("panel = report['panels'][0]\nprint(panel['initialize'], panel['declined'])", report);
    EXPECT_EQ(out.out, "1 True\n");
}
