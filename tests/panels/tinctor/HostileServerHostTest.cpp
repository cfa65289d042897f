// The colour panel through pdehost against the sample server made hostile: option texts of 255,
// 256, 300 and 4096 bytes keep every feature in the summary and the job; a walk dropped part way
// (in process and over loopback, told as a lost connection) and a refused colour-profile login are
// told in the panel's alert, after which the PPD's own features serve and no server value is shown
// or sent; every end of the walk keeps every expert feature in the summary and the job, the pane
// opened or not.
#include "TinctorHostSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::CommandResult;

class HostileServerHostTest : public tinctor_test::HostFixture
{
protected:
    // The sample server without latency, each server reached by its name only (so the fixture's
    // fault rules, given to both, apply to it), with the colour walk's options and defaults made
    // length bytes long (0: as they are); answers the fixture's path.
    std::string Fixture(int length, const std::string& faults = "[]")
    {
        const std::string path = mDir.file("server" + std::to_string(++mFixtures) + ".plist");
        CommandResult written = testsupport::RunPython(R"(
import json, plistlib, sys
given = json.loads(sys.stdin.read())
fixture = plistlib.load(open(given["sample"], "rb"))
length = given["length"]
for server in fixture["Servers"]:
    server["Latency"] = 0
    server["Hosts"] = server["Hosts"][:1]
    server["Faults"] = given["faults"]
    for device in server["Devices"]:
        for key in device.get("ColorDefaults", {}).get("Walk", []):
            pad = lambda text: (text + "~" * length)[:length] if length else text
            key["Values"] = [pad(value) for value in key["Values"]]
            key["Default"] = pad(key["Default"])
plistlib.dump(fixture, open(given["out"], "wb"))
)",
                                                       "{\"sample\": \"" +
                                                           testsupport::SourcePath("samples/server/korvo.plist") +
                                                           "\", \"out\": \"" + path + "\", \"length\": " +
                                                           std::to_string(length) + ", \"faults\": " + faults + "}");
        EXPECT_EQ(written.status, 0) << written.out;
        return path;
    }

    int mFixtures = 0;
};

// The summary's titles and the job's feature keywords, then, for the three dynamic-option features
// of the server, whether the summary shows the server's option whole and the job sends it whole.
const char kFeatures[] = R"(
import plistlib
panel = report["panels"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sites, texts = entries[0::2], entries[1::2]
print([l["title"] for l in panel["summary"]], [t for s, t in zip(sites, texts) if s == -9], sites.count(81))
walk = plistlib.load(open(FIXTURE, "rb"))["Servers"][0]["Devices"][0]["ColorDefaults"]["Walk"]
values = [l["value"] for l in panel["summary"]]
job = b"".join(t for s, t in zip(sites, texts) if s == 81)
dynamic = [k for k in walk if k["Key"] in ("*QvRGBOverride", "*QvColorRendDict", "*QvSimulation")]
print(len(dynamic), [k["Key"] for k in dynamic if k["Default"] not in values],
      [k["Key"] for k in dynamic if b"(" + k["Default"].encode("mac_roman") + b") WKWsetDynamicOption" not in job],
      report["alerts"], report["errors"])
)";

TEST_F(HostileServerHostTest, LongOptionTextsKeepEveryFeatureInTheSummaryAndTheJob)
{
    auto run = [&](int length) {
        StorePrinter("korvo-c7000.test");
        const std::string fixture = Fixture(length);
        std::string program = kFeatures;
        program.replace(program.find("FIXTURE"), 7, "\"" + fixture + "\"");
        const std::string report = RunWithServer(fixture, "open Tinctor\nawait QvFe 10\ncommit\n");
        return Python(program, report).out;
    };
    const std::string whole = run(0);
    const std::string features = whole.substr(0, whole.find('\n') + 1);
    ASSERT_NE(features.find("*QvBlkOvpCtrl"), std::string::npos) << whole;
    for (int length : {255, 256, 300, 4096}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(run(length), features + "3 [] [] [] []\n");
    }
}

TEST_F(HostileServerHostTest, AWalkDroppedPartWayIsToldAndThePPDServes)
{
    const std::string script = "open Tinctor\nawait modal 10\nalert ok\nawait QvFe 10\nawait QvFe 10\ncommit\n";
    const char* summary = R"(
print([l["title"] + ": " + l["value"] for l in report["panels"][0]["summary"]])
print([(a["texts"], a["answer"]) for a in report["alerts"]], report["errors"])
)";
    const std::string ppdMode =
        Python(summary, RunWithServer(Fixture(0), "open Tinctor\nawait QvFe 10\ncommit\n")).out;
    const std::string ppdLines = ppdMode.substr(0, ppdMode.find('\n') + 1);
    const std::string fixture = Fixture(0, R"([{"Call": "CLDF_getNextValue", "Occurrence": 2, "Action": "Drop"}])");
    for (const char* host : {"korvo-c7000.test", "korvo-loop.test"}) {
        SCOPED_TRACE(host);
        StorePrinter(host);
        EXPECT_EQ(Python(summary, RunWithServer(fixture, script)).out,
                  ppdLines +
                      "[(['The color settings could not be read from the print server.', "
                      "'The connection to the print server was lost while the color settings were read.'], "
                      "'ok')] []\n");
    }
}

// An end of the colour walk: how the server is reached and how the walk then ends.
struct WalkEnd
{
    const char* name;
    bool reached; // the fixture's servers are stored, else an address nobody serves
    const char* faults;
    bool refused; // a login file of an account the server does not know
    const char* end; // the walk completes ("server"), fails ("told"), or is ended by the commit
};

const WalkEnd kWalkEnds[] = {
    {"Ready", true, "[]", false, "server"},
    {"UnreachableAddress", false, "[]", false, "told"},
    {"SlowThenDropped", true,
     R"([{"Call": "FEAT_getFeatureList", "Action": "Delay", "Seconds": 2}, {"Call": "CLDF_openSession", "Action": "Drop"}])",
     false, "told"},
    {"HungPastFiveSeconds", true, R"([{"Call": "CLDF_getNextValue", "Action": "Hang"}])", false, "ended"},
    {"DefaultAnsweredEmpty", true, R"([{"Call": "CLDF_getDefaultValue", "Action": "Empty"}])", false, "told"},
    // The sample server walks twelve keys, then names "USEMIXEDMEDIA": a default without a text
    // there tells nothing.
    {"MixedMediaDefaultAnsweredEmpty", true,
     R"([{"Call": "CLDF_getDefaultValue", "Occurrence": 13, "Action": "Empty"}])", false, "server"},
    {"RefusedLogin", true, "[]", true, "told"},
};

// One end of the walk a test, so each stays short on a busy machine.
class WalkEndHostTest : public HostileServerHostTest, public ::testing::WithParamInterface<WalkEnd>
{
};

// However the server walk ends, the job carries every expert feature and the summary lists the
// same: the server's when the walk completed, else the PPD's, whether the pane was never opened
// (the commit waits for the walk, at most 5 seconds) or the commit came right after opening it (a
// failed walk told first, once, in an alert), in process and over loopback.
TEST_P(WalkEndHostTest, KeepsEveryExpertFeatureInTheSummaryAndTheJob)
{
    const WalkEnd& c = GetParam();
    const std::string login = mDir.file("login.plist");
    CommandResult written = testsupport::RunPython(
        "import plistlib, sys\nplistlib.dump({'Account': 'stranger', 'Password': 'x'}, open(sys.stdin.read(), 'wb'))\n",
        login);
    ASSERT_EQ(written.status, 0) << written.out;
    const char* const counts = R"(
import plistlib
panel = report["panels"][0]
entries = plistlib.load(open(panel["jobTicket"]["path"], "rb"))
sites = entries[0::2]
wkw = sum(b"WKWsetDynamicOption } if" in b for b in entries[1::2])
print(sites.count(-9), sites.count(81), len(panel["summary"]), wkw, len(report["alerts"]), report["errors"])
)";
    const std::string fixture = Fixture(0, c.faults);
    const bool server = std::string(c.end) == "server", told = std::string(c.end) == "told";
    for (const char* host : {"korvo-c7000.test", "korvo-loop.test"}) {
        // An address nobody serves is the same for both.
        if (!c.reached && std::string(host) == "korvo-loop.test") continue;
        for (const bool opened : {false, true}) {
            const std::string script =
                !opened ? "commit\n" : told ? "open Tinctor\nawait modal 10\nalert ok\ncommit\n" : "open Tinctor\ncommit\n";
            SCOPED_TRACE(std::string(host) + ", " + script);
            StorePrinter(c.reached ? host : "nosuch.test");
            const std::string report =
                RunHost("--home " + mDir.file("home") + " --server " + fixture + " --script " + Script(script), "",
                        c.refused ? "KORVO_SERVER_LOGIN=" + login : std::string());
            EXPECT_EQ(Python(counts, report).out, std::string(server ? "23 23 23 4 " : "26 26 26 0 ") +
                                                      (opened && told ? "1" : "0") + " []\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, WalkEndHostTest, ::testing::ValuesIn(kWalkEnds),
                         [](const ::testing::TestParamInfo<WalkEnd>& info) { return std::string(info.param.name); });

TEST_F(HostileServerHostTest, ARefusedLoginIsToldNamingTheAccountNeverThePassword)
{
    StorePrinter("korvo-c7000.test");
    const std::string login = mDir.file("login.plist");
    CommandResult written = testsupport::RunPython(
        "import plistlib, sys\nplistlib.dump({'Account': 'M\\u00fcller', 'Password': 'geheim-42'}, "
        "open(sys.stdin.read(), 'wb'))\n",
        login);
    ASSERT_EQ(written.status, 0) << written.out;
    const std::string report =
        RunHost("--home " + mDir.file("home") + " --server " + Fixture(0) + " --script " +
                    Script("open Tinctor\nawait modal 10\nalert ok\nawait QvFe 10\nawait QvFe 10\ncommit\n"),
                "", "KORVO_SERVER_LOGIN=" + login);
    EXPECT_EQ(report.find("geheim"), std::string::npos);
    EXPECT_EQ(Python(R"(print([(a["texts"], a["answer"]) for a in report["alerts"]], report["errors"]))", report).out,
              "[(['The color settings could not be read from the print server.', "
              "\"The print server's color settings could not be opened. "
              "The print server refused the color-profile account \u201cM\u00fcller\u201d.\"], 'ok')] []\n");
}

} // namespace
