/*
 * Drives pdehost and Python helpers for a panel's end-to-end test. RunHost builds one shell
 * command, runs it, and adds each job-ticket path named in the JSON report to mJobTickets. The
 * other helpers write or read files under the fixture's temporary folder or at given paths. The
 * Python helpers take their input on standard input, so reports and paths are never quoted into
 * program text.
 */
#include "HostTest.h"

namespace panel_test {

std::string HostTest::RunHost(const std::string& arguments, const std::string& ppd,
                              const std::string& environment)
{
    // Job tickets go to a folder of the test's own, removed with it.
    std::string command = "KORVO_JOB_TICKET_DIR=" + mDir.path() + " " + (environment.empty() ? "" : environment + " ") +
                          PDEHOST_PATH + " --ppd " +
                          (ppd.empty() ? testsupport::SourcePath("samples/Korvo.ppd") : ppd) + " --bundles " +
                          PDE_BUNDLES_DIR + " --panel " + mPanel + " --json " + arguments + " 2>" +
                          mDir.file("stderr");
    testsupport::CommandResult result = testsupport::RunCommand(command, "", false);
    // On a non-zero status the failure message shows the report and the captured standard error.
    EXPECT_EQ(result.status, 0) << result.out << testsupport::ReadFile(mDir.file("stderr"));
    testsupport::CommandResult paths = Python(R"(
for p in report["panels"]:
    if p.get("jobTicket"): print(p["jobTicket"]["path"])
)",
                                              result.out);
    // Splits the printed paths at newlines. For "a\nb\n", end is 1 and then 3, and start reaches
    // 4, the size, which ends the loop. A last line without a newline is taken whole, because end
    // is npos and substr stops at the text's end.
    for (size_t start = 0; start < paths.out.size();) {
        size_t end = paths.out.find('\n', start);
        mJobTickets.Add(paths.out.substr(start, end - start));
        start = end == std::string::npos ? end : end + 1;
    }
    return result.out;
}

std::string HostTest::Script(const std::string& text)
{
    // The count is per fixture, so each call names a new file: scenario1.script, then
    // scenario2.script.
    std::string path = mDir.file("scenario" + std::to_string(++mScripts) + ".script");
    EXPECT_TRUE(testsupport::WriteFile(path, text));
    return path;
}

testsupport::CommandResult HostTest::Python(const std::string& program, const std::string& report)
{
    testsupport::CommandResult result =
        testsupport::RunPython("import json, sys\nreport = json.load(sys.stdin)\n" + program, report);
    EXPECT_EQ(result.status, 0) << result.out << "\nreport: " << report;
    return result;
}

void HostTest::EditSavedTickets(const std::string& tickets, const std::string& path, const std::string& key,
                                const std::string& value)
{
    // The three strings go in as lines on standard input, so paths and keys need no escaping. Only
    // value is pasted into the program as Python source.
    testsupport::CommandResult edit = testsupport::RunPython("import plistlib, sys\n"
                                                             "source, target, key = sys.stdin.read().split('\\n')\n"
                                                             "saved = plistlib.load(open(source, 'rb'))\n"
                                                             "saved['PMPrintSettingsTicket']['items'][key]['value'] = " +
                                                                 value +
                                                                 "\n"
                                                                 "plistlib.dump(saved, open(target, 'wb'))\n",
                                                             tickets + "\n" + path + "\n" + key);
    EXPECT_EQ(edit.status, 0) << edit.out;
}

std::string HostTest::JobTicketPostScript(const std::string& path, std::optional<int> site)
{
    // The file is a flat list that alternates site and PostScript bytes. The zip pairs entries 0
    // and 1, then 2 and 3, and the kept pairs' bytes are joined in file order.
    testsupport::CommandResult job =
        testsupport::RunPython("import plistlib, sys\n"
                               "site = " +
                                   (site ? std::to_string(*site) : std::string("None")) +
                                   "\n"
                                   "entries = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
                                   "sys.stdout.buffer.write(b''.join(b for s, b in zip(entries[0::2], "
                                   "entries[1::2]) if site is None or s == site))\n",
                               path);
    EXPECT_EQ(job.status, 0) << job.out;
    return job.out;
}

std::string DemoSection(const std::string& panel)
{
    std::string demo = testsupport::ReadFile(testsupport::SourcePath("samples/demo.script"));
    size_t start = demo.find("open " + panel + "\n");
    if (start == std::string::npos) return "";
    size_t end = demo.find("commit\n", start);
    if (end == std::string::npos) return "";
    // 7 is the length of "commit\n", so the commit line is included.
    return demo.substr(start, end + 7 - start);
}

testsupport::CommandResult RunGhostscript(const std::string& job)
{
    // The trailing "-" makes Ghostscript read the job from standard input.
    return testsupport::RunCommand("gs -dNODISPLAY -dBATCH -dSAFER -dNOPAUSE -q -", job);
}

} // namespace panel_test
