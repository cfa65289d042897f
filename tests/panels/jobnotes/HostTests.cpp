// The job-notes panel end to end through pdehost: the demo's job-notes section on the sample PPD (the
// job-ticket file read by Python's plistlib, its PostScript run by Ghostscript, the token and the
// encrypted note checked with the sample keys), page lines from the tickets, a commit that must
// not send a note it can't encrypt, and a printer the panel does not serve.
#include "JobNotesTestSupport.h"

#include "CryptoTestSupport.h"
#include "JobNotesKeys.h"
#include "NoteCipher.h"
#include "PPDXUserAuthLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace jobnotes_test;

namespace {

using testsupport::CommandResult;
using testsupport::RunCommand;
using testsupport::RunPython;

// Prints the panel's job-ticket entries as "site: text" lines from the JSON report.
const char* const kEntries = R"(
import base64
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
ticket = panel["jobTicket"]
for e in (ticket["entries"] if ticket else []):
    print(str(e["site"]) + ": " + base64.b64decode(e["base64"]).decode("latin-1"), end="|\n")
)";

class JobNotesHostTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const std::string& path : mJobTickets) unlink(path.c_str());
    }

    // Runs pdehost on the PPD with the job-notes bundle (and the others named); answers its JSON
    // report. keys: with the sample keys named through KORVO_JOBNOTES_KEYS.
    std::string Host(const std::string& ppd, const std::string& arguments, bool keys = true,
                     const std::string& panels = "--panel KorvoJobNotes", int expectedStatus = 0)
    {
        std::string command = std::string(keys ? "KORVO_JOBNOTES_KEYS=" + jncrypto::SampleKeysPath() + " "
                                               : "env -u KORVO_JOBNOTES_KEYS ") +
                              PDEHOST_PATH + " --ppd " + ppd + " --bundles " + JOBNOTES_BUNDLES_DIR + " " + panels +
                              " --json " + arguments + " 2>" + mDir.file("stderr");
        CommandResult result = RunCommand(command, "", false);
        EXPECT_EQ(result.status, expectedStatus) << result.out << testsupport::ReadFile(mDir.file("stderr"));
        CommandResult paths = Python(R"(
for p in report["panels"]:
    if p.get("jobTicket"): print(p["jobTicket"]["path"])
)",
                                     result.out);
        for (size_t start = 0; start < paths.out.size();) {
            size_t end = paths.out.find('\n', start);
            mJobTickets.push_back(paths.out.substr(start, end - start));
            start = end + 1;
        }
        return result.out;
    }

    std::string Script(const std::string& text)
    {
        std::string path = mDir.file("test.script");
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
    std::string demo = testsupport::ReadFile(testsupport::SourcePath("samples/demo.script"));
    size_t start = demo.find("open KorvoJobNotes\n");
    ASSERT_NE(start, std::string::npos);
    size_t end = demo.find("commit\n", start);
    ASSERT_NE(end, std::string::npos);
    std::string report = Host(testsupport::SourcePath("samples/Korvo.ppd"),
                              "--script " + Script(demo.substr(start, end + 7 - start)));
    CommandResult entries = Python(kEntries, report);
    const std::string& out = entries.out;
    // Page lines, the notes' comment lines and PostScript, the ranges.
    EXPECT_NE(out.find("504: %%Orientation: Portrait\n|"), std::string::npos) << out;
    EXPECT_NE(out.find("30: %%QalCustom1: Proof for the client\n|"), std::string::npos) << out;
    EXPECT_NE(out.find("81: %%BeginFeature: *QvAccount 4711\n"), std::string::npos) << out;
    EXPECT_NE(out.find("20: %%BeginFeature: *QvJobPriority 60\nuserdict /QvJobPriority 60 put\n"),
              std::string::npos)
        << out;

    // The confidential note went as DES ciphertext under the sample keys, never in clear.
    JobNotesKeys keys = JobNotesKeys::LoadFile(jncrypto::SampleKeysPath().c_str());
    char cipher[kNoteCipherFieldSize];
    ASSERT_EQ(EncryptNoteText("Budget figures", 0, NoteCipherKind::DES, keys, cipher), NoteCipherResult::Encrypted);
    EXPECT_NE(out.find(std::string("30: %%QalCustom4: ") + cipher + "\n|"), std::string::npos) << out;
    EXPECT_EQ(out.find("Budget"), std::string::npos) << out;

    // The token carries the user name (its "/:" doubled) and the password.
    std::string token = Between(out, "30: %%QalUATag: ", "\n");
    Credentials sent;
    ASSERT_TRUE(UnpackToken(token, keys, sent)) << out;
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
    CommandResult job = RunPython(R"(
import base64, json, plistlib, sys
report = json.load(sys.stdin)
panel = [p for p in report["panels"] if p["name"] == "KorvoJobNotes"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sys.stdout.buffer.write(b"%!PS-Adobe-3.0\n" + b"".join(entries[1::2]) + b"showpage\n")
)",
                                  report);
    CommandResult gs = RunCommand("gs -dNODISPLAY -dBATCH -dSAFER -dNOPAUSE -q -", job.out);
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

TEST_F(JobNotesHostTest, WithoutKeysTheEncryptedNoteIsNotSent)
{
    std::string script = Script("open KorvoJobNotes\n"
                                "cell KJtb 1 3 secret plan\n"
                                "commit\n"
                                "dump KorvoJobNotes\n");
    std::string report = Host(FixturePath("JobNotes.ppd"), "--script " + script, false);
    CommandResult out = Python(R"(
panel = report["panels"][0]
print(panel["jobTicket"])
dump = report["dumps"][0]
print([c["text"] for c in dump["controls"] if c["signature"] == "KJms"])
print([c for c in dump["controls"] if c["signature"] == "KJfd"])
print("secret" in json.dumps(report))
)",
                               report);
    EXPECT_EQ(out.out, "None\n"
                       "['Job Note 2 was not sent: it must be encrypted, and no encryption keys are installed for "
                       "this printer.']\n"
                       "[]\n"
                       "False\n");
}

TEST_F(JobNotesHostTest, APrinterThePanelDoesNotServeLeavesItOut)
{
    std::string foreign = FixtureReplacing(mDir, "JobNotes.ppd", "KORVO.PPD", "OTHER.PPD");
    std::string report = Host(foreign, "");
    CommandResult out = Python("panel = report['panels'][0]\nprint(panel['initialize'], panel['declined'])", report);
    EXPECT_EQ(out.out, "1 True\n");
}
