// HostTest: the fixture of a panel's end-to-end suite. It runs pdehost on a PPD with the built
// bundles and the panel, reads its JSON report with Python, removes every job-ticket file a run
// wrote, edits the tickets a run saved, and feeds the job-ticket files' PostScript to Ghostscript.
#pragma once

#include "JobTicketFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace panel_test {

class HostTest : public ::testing::Test
{
protected:
    // The panel by its bundle name ("--panel").
    explicit HostTest(std::string panel) : mPanel(std::move(panel)) {}

    // Runs pdehost with --json and the arguments on the PPD (the sample PPD when empty) with the
    // panel, its job tickets in a folder under mDir; answers its report, whose job-ticket files
    // are kept for removal. environment goes before the command (variable assignments, or
    // "env -u NAME").
    std::string RunHost(const std::string& arguments, const std::string& ppd = "",
                        const std::string& environment = "");
    // A new scenario file with the text; answers its path.
    std::string Script(const std::string& text);
    // Runs the Python program with `report` holding the JSON report; the program must succeed.
    testsupport::CommandResult Python(const std::string& program, const std::string& report);
    // Writes to the path a copy of the saved tickets (--tickets-out) whose print-settings item
    // under key holds the value of a Python expression instead ("4294967298", "'3'"); plistlib
    // reads and writes them.
    void EditSavedTickets(const std::string& tickets, const std::string& path, const std::string& key,
                          const std::string& value);
    // The PostScript of the job-ticket file's entries, read with plistlib: every entry, or those
    // at one site, in file order.
    std::string JobTicketPostScript(const std::string& path, std::optional<int> site = std::nullopt);

    testsupport::TempDir mDir;
    JobTicketFiles mJobTickets;

private:
    std::string mPanel;
    int mScripts = 0;
};

// The demo scenario's section of one panel: from its "open <panel>" line to the "commit" line
// after it, both included; "" when the demo has none.
std::string DemoSection(const std::string& panel);

// Runs Ghostscript without a display on the PostScript job (standard output and errors).
testsupport::CommandResult RunGhostscript(const std::string& job);

} // namespace panel_test
