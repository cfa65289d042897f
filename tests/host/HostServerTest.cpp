// pdehost with a simulated print server: --server names the fixture and host names resolve from
// it only; `await` makes a script that waits for a worker's answer deterministic; --home sets the
// panels' HOME; the print-settings items under a panel's bundle identifier are the panel's
// whatever their client; the demo's fixture keeps its one delay.
#include "HostTestSupport.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

using testsupport::CommandResult;
using testsupport::SourcePath;

class HostServerTest : public hosttest::HostTest
{
protected:
    static std::string Fixture() { return SourcePath("tests/fixtures/host/server.plist"); }

    // The script that asks the server named name and waits for the answer. A failure is told in a
    // modal window that the answer's handler runs: the script awaits the window and answers it
    // before it awaits the command, whether the answer came during the click or later.
    std::string AskScript(const std::string& name, bool told = false)
    {
        return Script("open TestPDE\n"
                      "ticket print-settings com.example.print.pde.TestPDE.Server " + name + "\n"
                      "click TsPD 5\n" +
                      std::string(told ? "await modal 20\nalert ok\n" : "") + "await QvFe 20\ndump TestPDE\n");
    }

    // The answer the pane shows, from a JSON report.
    std::string Answer(const std::string& json)
    {
        return CheckJson("print([c['text'] for c in report['dumps'][0]['controls'] if c['id'] == 6][0])\n"
                         "print([(a.get('window'), a.get('texts')) for a in report['alerts']], report['errors'])",
                         json);
    }
};

TEST_F(HostServerTest, NamesResolveFromTheFixtureOnly)
{
    const std::string notice = "The server did not answer.";
    struct Case
    {
        const char* name;
        std::string environment;  // how the fixture is named
        std::string answer;       // what the pane shows
        bool told;                // a failure told in the Notice window
    };
    const Case cases[] = {
        {"testpde.test", "", "testpde.test -> 127.0.0.20: 2 devices", false},
        {"127.0.0.20", "", "127.0.0.20 -> 127.0.0.20: 2 devices", false},
        {"10.9.8.7", "", "10.9.8.7 -> 10.9.8.7: status -4", true},  // numeric as it is, no server there
        {"localhost", "", "localhost: not resolved", true},          // not served: no look-up elsewhere
        {"example.com", "", "example.com: not resolved", true},
        {"testpde.test", "PDE_LYR_FIXTURE=" + Fixture(), "testpde.test -> 127.0.0.20: 2 devices", false},
        {"localhost", "PDE_LYR_FIXTURE=" + Fixture(), "localhost: not resolved", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.environment.empty() ? " (--server)" : " (environment)"));
        std::string server = c.environment.empty() ? " --server " + Fixture() : "";
        CommandResult result =
            Host("--json" + server + " --script " + AskScript(c.name, c.told), c.environment);
        EXPECT_EQ(result.status, 0) << mStderr;
        std::string alerts = c.told ? "[('Notice', ['" + notice + "', '" + c.answer + "'])]" : "[]";
        EXPECT_EQ(Answer(result.out), c.answer + "\n" + alerts + " []\n");
    }
}

// The server answers 0.3 s late on a worker; every run sees the answer because the script
// awaits it rather than waiting a guessed time.
TEST_F(HostServerTest, AwaitingAWorkersAnswerIsDeterministic)
{
    std::string script = AskScript("testpde.test");
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        CommandResult result = Host("--json --server " + Fixture() + " --script " + script);
        ASSERT_EQ(result.status, 0) << mStderr;
        ASSERT_EQ(Answer(result.out), "testpde.test -> 127.0.0.20: 2 devices\n[] []\n");
    }
}

TEST_F(HostServerTest, EachAwaitCountsOneTakenCommand)
{
    // Two answers for two awaits; the third waits for one that never comes.
    std::string script = Script("open TestPDE\n"
                                "ticket print-settings com.example.print.pde.TestPDE.Server testpde.test\n"
                                "click TsPD 5\n"
                                "click TsPD 5\n"  // waits for the first worker, starts the second
                                "await QvFe 20\n"
                                "await QvFe 20\n"
                                "await QvFe 0.2\n");
    CommandResult result = Host("--server " + Fixture() + " --script " + script);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(mStderr, "pdehost: " + script + ":7: await: no handler took the command 'QvFe' within 0.2 seconds\n");

    // A failure's modal window starts inside the await: the loop takes the next lines.
    script = Script("open TestPDE\n"
                    "ticket print-settings com.example.print.pde.TestPDE.Server nowhere.test\n"
                    "click TsPD 5\n"
                    "await modal 20\n"
                    "dump window\n"
                    "alert ok\n"
                    "await QvFe 20\n");
    result = Host("--json --server " + Fixture() + " --script " + script);
    EXPECT_EQ(result.status, 0) << mStderr;
    EXPECT_EQ(CheckJson("print(report['dumps'][0]['window'], [a['answer'] for a in report['alerts']], report['errors'])",
                        result.out),
              "Notice ['ok'] []\n");
}

TEST_F(HostServerTest, ServerAndHomeOptions)
{
    ASSERT_EQ(mkdir(mDir.file("home").c_str(), 0700), 0);
    ASSERT_TRUE(testsupport::WriteFile(mDir.file("bad.plist"), "<plist><dict/></plist>"));
    char home[PATH_MAX];
    ASSERT_NE(realpath(mDir.file("home").c_str(), home), nullptr);
    CommandResult result = Host("--json --home " + mDir.file("home"));
    ASSERT_EQ(result.status, 0) << mStderr;
    EXPECT_EQ(CheckJson("print([i['value'] for i in report['printSettings'] if i['key'].endswith('.Home')])", result.out),
              "['" + std::string(home) + "']\n");

    const struct
    {
        const char* name;
        std::string arguments;
        std::string message;
    } cases[] = {
        {"home missing", "--home " + mDir.file("none"), mDir.file("none") + ": can't be the home folder: no such folder"},
        {"home a file", "--home " + mDir.file("Korvo.ppd"),
         mDir.file("Korvo.ppd") + ": can't be the home folder: is not a folder"},
        {"fixture missing", "--server " + mDir.file("none.plist"),
         mDir.file("none.plist") + ": can't read the server fixture: no such file"},
        {"fixture a folder", "--server " + mDir.path(),
         mDir.path() + ": can't read the server fixture: is a folder, not a file"},
        {"fixture malformed", "--server " + mDir.file("bad.plist"), mDir.file("bad.plist") + ": not a server fixture: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result = Host(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(mStderr.rfind("pdehost: " + c.message, 0), 0u) << mStderr;
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(HostServerTest, APanelsItemsIncludeKeysUnderItsBundleIdentifier)
{
    // The preset item is written with an empty client identifier.
    CommandResult json = Host("--json");
    ASSERT_EQ(json.status, 0) << mStderr;
    EXPECT_EQ(CheckJson("print([(i['key'], i['client']) for i in report['printSettings'] if i['key'].endswith('.Preset')])",
                        json.out),
              "[('com.example.print.pde.TestPDE.Preset', '')]\n");
    CommandResult text = Host("");
    ASSERT_EQ(text.status, 0) << mStderr;
    const std::string line = "    com.example.print.pde.TestPDE.Preset [] integer = 0\n";
    size_t preset = text.out.find(line);
    EXPECT_NE(preset, std::string::npos) << text.out;
    EXPECT_LT(preset, text.out.find("Other print settings:")) << text.out;
    EXPECT_EQ(text.out.find(".Preset", preset + line.size()), std::string::npos) << text.out;
}

// The demo's server answers at once but for one delay, on the printer-information panel's tray
// read, long enough to see that panel's busy indicator: a latency on every answer made the demo
// take half a minute.
TEST(SampleServer, TheDemoFixtureDelaysOnlyTheTrayRead)
{
    testsupport::CommandResult result = testsupport::RunPython(R"(
import plistlib, sys
servers = plistlib.load(open(sys.stdin.read(), 'rb'))['Servers']
print([s.get('Latency', 0) for s in servers])
print([(f['Call'], f.get('Seconds')) for s in servers for f in s.get('Faults', []) if f['Action'] == 'Delay'])
)",
                                                               SourcePath("samples/server/korvo.plist"));
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "[0, 0]\n[('DEV_getTrayInfo', 0.5)]\n");
}

}  // namespace
