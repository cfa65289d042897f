// Deeply nested property lists (XML and binary, just past the nesting cap and far past it)
// through each reader pdehost and the panels have: the saved tickets, the server fixture, the
// printer-address store in HOME, the colour-profile login file and a panel's saved model inside
// the saved tickets. Each is refused the way that reader refuses any malformed list; nothing
// crashes and nothing is lost.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace {

using testsupport::CommandResult;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::RunPython;
using testsupport::SourcePath;
using testsupport::WriteFile;

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// levels arrays, each holding the next, as a binary property list (4-byte offsets and references).
std::string BinaryArrays(uint32_t levels)
{
    auto bigEndian = [](std::string& out, uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) out += char(value >> (8 * i) & 0xFF);
    };
    std::string out = "bplist00";
    for (uint32_t i = 0; i + 1 < levels; ++i) {
        out += char(0xA1);
        bigEndian(out, i + 1, 4);
    }
    out += char(0xA0);
    const uint64_t table = out.size();
    for (uint32_t i = 0; i < levels; ++i) bigEndian(out, 8 + 5 * uint64_t(i), 4);
    out += std::string(6, '\0') + char(4) + char(4);
    bigEndian(out, levels, 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

struct Deep
{
    const char* name;
    std::string bytes;
};

const Deep kDeep[] = {
    {"XML just past the cap",
     "<plist version=\"1.0\">" + Repeat("<array>", 513) + "<string>s</string>" + Repeat("</array>", 513) + "</plist>"},
    {"XML, 300,000 arrays", "<plist version=\"1.0\">" + Repeat("<array>", 300000) + Repeat("</array>", 300000) + "</plist>"},
    {"binary, 100,000 arrays", BinaryArrays(100000)},
};

class HostDeepPropertyListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mDir.path().empty());
        ASSERT_EQ(mkdir(mDir.file("job-tickets").c_str(), 0700), 0);
        for (const char* folder : {"home", "home/Library", "home/Library/Preferences"})
            ASSERT_EQ(mkdir(mDir.file(folder).c_str(), 0700), 0);
    }

    std::string Store() const { return mDir.file("home/Library/Preferences/Qal.LyricaPrinter.plist"); }

    // pdehost on the sample PPD with the real panels; standard error apart in mStderr.
    CommandResult Host(const std::string& arguments, const std::string& environment = "")
    {
        CommandResult result =
            RunCommand("KORVO_JOB_TICKET_DIR=" + mDir.file("job-tickets") + " " + environment + " timeout 120 " +
                           PDEHOST_PATH + " --ppd " + SourcePath("samples/Korvo.ppd") + " --bundles " +
                           PDE_BUNDLES_DIR + " --home " + mDir.file("home") + " " + arguments + " 2>" +
                           mDir.file("stderr"),
                       "", false);
        mStderr = ReadFile(mDir.file("stderr"));
        return result;
    }

    std::string Script(const std::string& text)
    {
        EXPECT_TRUE(WriteFile(mDir.file("test.script"), text));
        return mDir.file("test.script");
    }

    std::string Python(const std::string& program, const std::string& input)
    {
        CommandResult result = RunPython(program, input);
        EXPECT_EQ(result.status, 0) << result.out;
        return result.out;
    }

    testsupport::TempDir mDir;
    std::string mStderr;
};

TEST_F(HostDeepPropertyListTest, SavedTicketsAndServerFixtureAreRefusedWithTheirMessage)
{
    const std::string file = mDir.file("deep.plist");
    for (const Deep& deep : kDeep) {
        SCOPED_TRACE(deep.name);
        ASSERT_TRUE(WriteFile(file, deep.bytes));
        CommandResult result = Host("--panel Vantel --tickets-in " + file);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(mStderr, "pdehost: " + file + ": not a saved-tickets file\n");
        result = Host("--panel Tinctor --server " + file);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(mStderr, "pdehost: " + file + ": not a server fixture: fixture: not a property list\n");
    }
}

// The store reads as empty and is never written over; both panels that read it run.
TEST_F(HostDeepPropertyListTest, AddressStoreIsLeftAsItIs)
{
    for (const Deep& deep : kDeep) {
        SCOPED_TRACE(deep.name);
        ASSERT_TRUE(WriteFile(Store(), deep.bytes));
        CommandResult result =
            Host("--json --panel Tinctor --panel PrinterInfoPanel --script " +
                 Script("open Tinctor\nawait QvFe 30\nopen PrinterInfoPanel\ncommit\n"));
        EXPECT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(Python("import json, sys\nr = json.load(sys.stdin)\n"
                         "print([(p['name'], p['initialize'], p['syncStatus']) for p in r['panels']], r['errors'])",
                         result.out),
                  "[('Tinctor', 0, 0), ('PrinterInfoPanel', 0, 0)] []\n");
        EXPECT_TRUE(ReadFile(Store()) == deep.bytes);
    }
}

// The colour panel opens its colour-profile session with the guest account and says so once.
TEST_F(HostDeepPropertyListTest, LoginFileGivesTheGuestAccount)
{
    ASSERT_EQ(Python("import plistlib, sys\n"
                     "plistlib.dump(['Korvo', 'korvo-c7000.test', True], open(sys.stdin.read(), 'wb'))\nprint('ok')",
                     Store()),
              "ok\n");
    const std::string file = mDir.file("login.plist");
    for (const Deep& deep : kDeep) {
        SCOPED_TRACE(deep.name);
        ASSERT_TRUE(WriteFile(file, deep.bytes));
        CommandResult result = Host("--panel Tinctor --server " + SourcePath("samples/server/korvo.plist") +
                                        " --script " + Script("open Tinctor\nawait QvFe 30\ncommit\n"),
                                    "KORVO_SERVER_LOGIN=" + file);
        EXPECT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(mStderr, "ServerLogin: " + file + " is not a readable login settings file; using the guest account\n");
    }
}

// A saved model that can't be read is set up again from the PPD, and saved anew.
TEST_F(HostDeepPropertyListTest, PanelModelInSavedTicketsIsSetUpAgainFromThePPD)
{
    const std::string tickets = mDir.file("tickets.xml"), script = Script("open Vantel\ncommit\n");
    ASSERT_EQ(Host("--panel Vantel --script " + script + " --tickets-out " + tickets).status, 0) << mStderr;
    const std::string model = mDir.file("model");
    for (const Deep& deep : kDeep) {
        SCOPED_TRACE(deep.name);
        ASSERT_TRUE(WriteFile(model, deep.bytes));
        // The saved model is the print-settings item under the panel's bundle identifier.
        ASSERT_EQ(Python("import plistlib, sys\n"
                         "tickets, model, out = sys.stdin.read().split()\n"
                         "t = plistlib.load(open(tickets, 'rb'))\n"
                         "t['PMPrintSettingsTicket']['items'][" +
                             std::string("'com.korvo.print.pde.E96F697D-A6C2-446E-BB08-6B246D85A6D2.VnTl'") +
                             "]['value'] = open(model, 'rb').read()\n"
                             "plistlib.dump(t, open(out, 'wb'))\nprint('ok')",
                         tickets + " " + model + " " + mDir.file("deep-tickets.xml")),
                  "ok\n");
        CommandResult result = Host("--json --panel Vantel --tickets-in " + mDir.file("deep-tickets.xml") +
                                    " --script " + script);
        EXPECT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(Python("import base64, json, plistlib, sys\nr = json.load(sys.stdin)\np = r['panels'][0]\n"
                         "saved = [i for i in r['printSettings'] if i['key'] == p['bundleId']][0]\n"
                         "print(p['initialize'], p['syncStatus'], p['summary'][0], r['errors'])\n"
                         "print(type(plistlib.loads(base64.b64decode(saved['value']))).__name__)",
                         result.out),
                  "0 0 {'title': 'Enable Image Shift', 'value': 'Yes'} []\nbytes\n");
    }
}

}  // namespace
