// pdehost and the real panels on the property-list files they read from outside. Lists libplist
// must not be given: deeply nested (XML and binary, just past the nesting cap and far past it)
// and with U+0000 in a string or key (a NUL byte in XML, an ASCII or UTF-16 string in binary),
// through each reader: the saved tickets, the server fixture, the printer-address store in HOME,
// the colour-profile login file, the job-notes key file and a panel's saved model inside the
// saved tickets; each is refused the way that reader refuses any malformed list, nothing crashes
// and nothing is lost. An address entered over a store that can't be written is told, and serves
// the dialog. A login setting longer than any account or password, or a login file without an
// account, gives the guest, saying why; a key file over 64 KB is refused, naming the limit. Saved
// tickets written over a file keep its mode.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// levels arrays, each holding the next, as a binary property list (4-byte offsets and references).
std::string BinaryArrays(uint32_t levels)
{
    auto bigEndian = [](std::string& out, uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i)
            out += char(value >> (8 * i) & 0xFF);
    };
    std::string out = "bplist00";
    for (uint32_t i = 0; i + 1 < levels; ++i) {
        out += char(0xA1);
        bigEndian(out, i + 1, 4);
    }
    out += char(0xA0);
    const uint64_t table = out.size();
    for (uint32_t i = 0; i < levels; ++i)
        bigEndian(out, 8 + 5 * uint64_t(i), 4);
    out += std::string(6, '\0') + char(4) + char(4);
    bigEndian(out, levels, 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

// A binary property list of an array holding one object, given as its marker and bytes.
std::string BinaryArrayOfOne(const std::string& object)
{
    std::string out = std::string("bplist00") + char(0xA1) + char(1) + object;
    const char table = char(out.size());
    out += std::string(1, char(8)) + char(10) + std::string(6, '\0') + char(1) + char(1);
    out += std::string(7, '\0') + char(2) + std::string(8, '\0') + std::string(7, '\0') + table;
    return out;
}

struct Refused
{
    const char* name;
    std::string bytes;
    const char* why; // the reason the fixture's message gives (and the saved tickets', for XML)
};

const char* const kDeep = "property list nested too deeply";
const char* const kNulByte = "property list holds a NUL byte";
const char* const kNul = "property list string holds U+0000";

const Refused kRefused[] = {
    {"XML just past the cap",
     "<plist version=\"1.0\">" + Repeat("<array>", 513) + "<string>s</string>" + Repeat("</array>", 513) +
         "</plist>",
     kDeep},
    {"XML, 300,000 arrays",
     "<plist version=\"1.0\">" + Repeat("<array>", 300000) + Repeat("</array>", 300000) + "</plist>", kDeep},
    {"binary, 100,000 arrays", BinaryArrays(100000), kDeep},
    {"XML, a NUL in a string",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>" + std::string(1, '\0') +
         "</string></array></plist>\n",
     kNulByte},
    {"XML, a NUL in a key",
     "<plist version=\"1.0\"><dict><key>a" + std::string(1, '\0') + "</key><true/></dict></plist>", kNulByte},
    {"binary, a NUL in an ASCII string", BinaryArrayOfOne(std::string("\x53" "a\0b", 4)), kNul},
    {"binary, U+0000 in a UTF-16 string", BinaryArrayOfOne(std::string("\x62\0a\0\0", 5)), kNul},
};

class HostPropertyListFilesTest : public ::testing::Test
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
        CommandResult result = RunCommand(
            "KORVO_JOB_TICKET_DIR=" + mDir.file("job-tickets") + " " + environment + " timeout 120 " +
                PDEHOST_PATH + " --ppd " + SourcePath("samples/Korvo.ppd") + " --bundles " + PDE_BUNDLES_DIR +
                " --home " + mDir.file("home") + " " + arguments + " 2>" + mDir.file("stderr"),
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

TEST_F(HostPropertyListFilesTest, SavedTicketsAndServerFixtureAreRefusedWithTheirMessage)
{
    const std::string file = mDir.file("refused.plist");
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        ASSERT_TRUE(WriteFile(file, refused.bytes));
        CommandResult result = Host("--panel Vantel --tickets-in " + file);
        EXPECT_EQ(result.status, 1);
        // Saved tickets are XML: a binary list is refused before anything in it is read.
        const std::string ticketsWhy =
            refused.bytes.starts_with("bplist") ? "binary property lists are not saved tickets" : refused.why;
        EXPECT_EQ(mStderr, "pdehost: " + file + ": not a saved-tickets file (" + ticketsWhy + ")\n");
        result = Host("--panel Tinctor --server " + file);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(mStderr, "pdehost: " + file + ": not a server fixture: fixture: not a property list (" + refused.why +
                               ")\n");
    }
}

// The store reads as empty and is never written over; both panels that read it run.
TEST_F(HostPropertyListFilesTest, AddressStoreIsLeftAsItIs)
{
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        ASSERT_TRUE(WriteFile(Store(), refused.bytes));
        CommandResult result = Host("--json --panel Tinctor --panel PrinterInfoPanel --script " +
                                    Script("open Tinctor\nawait QvFe 30\nopen PrinterInfoPanel\ncommit\n"));
        EXPECT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(
            Python("import json, sys\nr = json.load(sys.stdin)\n"
                   "print([(p['name'], p['initialize'], p['syncStatus']) for p in r['panels']], r['errors'])",
                   result.out),
            "[('Tinctor', 0, 0), ('PrinterInfoPanel', 0, 0)] []\n");
        EXPECT_TRUE(ReadFile(Store()) == refused.bytes);
    }
}

// The colour panel opens its colour-profile session with the guest account (which the sample
// server accepts, with an empty password) and says so once: the pane, opened at once or after the
// data's walk has ended, takes that walk over.
TEST_F(HostPropertyListFilesTest, LoginFileGivesTheGuestAccount)
{
    ASSERT_EQ(
        Python(
            "import plistlib, sys\n"
            "plistlib.dump(['Korvo', 'korvo-c7000.test', True], open(sys.stdin.read(), 'wb'))\nprint('ok')",
            Store()),
        "ok\n");
    const std::string file = mDir.file("login.plist");
    auto complaint = [&](const std::string& bytes, const std::string& open = "open Tinctor\n") {
        EXPECT_TRUE(WriteFile(file, bytes));
        CommandResult result =
            Host("--json --panel Tinctor --server " + SourcePath("samples/server/korvo.plist") +
                     " --script " + Script(open + "await QvFe 30\ncommit\n"),
                 "KORVO_SERVER_LOGIN=" + file);
        EXPECT_EQ(result.status, 0) << mStderr;
        EXPECT_EQ(
            Python("import json, sys\nr = json.load(sys.stdin)\nprint(r['alerts'], r['errors'])", result.out),
            "[] []\n");
        return mStderr;
    };
    const std::string start = "ServerLogin: " + file + " (KORVO_SERVER_LOGIN): ";
    for (const char* open : {"open Tinctor\n", "wait 1\nopen Tinctor\n"}) {
        for (const Refused& refused : kRefused) {
            SCOPED_TRACE(std::string(refused.name) + ", " + open);
            EXPECT_EQ(complaint(refused.bytes, open),
                      start + "not a login settings file (not a property list); using the guest account\n");
        }
    }
    // A setting that long is no account or password: refused as it is read, never copied on.
    const std::string huge(1 << 16, 'x');
    const struct
    {
        const char* key;
        std::string other;
    } overlong[] = {{"Account", "<key>Password</key><string>p</string>"},
                    {"Password", "<key>Account</key><string>a</string>"}};
    for (const auto& c : overlong) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(complaint("<plist version=\"1.0\"><dict>" + c.other + "<key>" + c.key + "</key><string>" + huge +
                            "</string></dict></plist>"),
                  start + "\"" + c.key + "\" is longer than 1024 characters; using the guest account\n");
    }
    // Its password never goes out with the guest account, which the server would refuse.
    for (const char* account :
         {"", "<key>Account</key><integer>7</integer>", "<key>Account</key><string></string>"}) {
        SCOPED_TRACE(account);
        EXPECT_EQ(complaint(std::string("<plist version=\"1.0\"><dict>") + account +
                            "<key>Password</key><string>t0ner-Key</string></dict></plist>"),
                  start +
                      "not a login settings file (it needs the text \"Account\", not empty); using the guest "
                      "account\n");
    }
}

// The job-notes panel reads the key file as it reads one that is no property list, or one too
// large to be a key file: no keys, so the note that must go encrypted is not sent, and the pane
// says so.
TEST_F(HostPropertyListFilesTest, KeyFileReadsAsNoKeys)
{
    const std::string file = mDir.file("keys.plist");
    const std::string script =
        Script("open KorvoJobNotes\ncell KJtb 1 5 Budget figures\nselect KJtb 1 1\ncommit\ndump KorvoJobNotes\n");
    auto message = [&] {
        CommandResult result = Host("--json --panel KorvoJobNotes --script " + script, "KORVO_JOBNOTES_KEYS=" + file);
        EXPECT_EQ(result.status, 0) << mStderr;
        return Python("import json, sys\nr = json.load(sys.stdin)\n"
                      "print([c['text'] for c in r['dumps'][0]['controls'] if c['signature'] == 'KJms'], r['errors'])",
                      result.out);
    };
    ASSERT_TRUE(WriteFile(file, "Office = ps.local\n"));
    const std::string malformed = message();
    EXPECT_NE(malformed.find("was not sent"), std::string::npos) << malformed;
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        ASSERT_TRUE(WriteFile(file, refused.bytes));
        EXPECT_EQ(message(), malformed);
    }
    // The sample keys padded past the most a key file may have.
    const std::string sample = ReadFile(SourcePath("samples/JobNotesKeys.sample.plist"));
    const size_t end = sample.rfind("</dict>");
    ASSERT_TRUE(WriteFile(file, sample.substr(0, end) + "<key>Padding</key><string>" +
                                    std::string(64 * 1024, 'x') + "</string>" + sample.substr(end)));
    EXPECT_EQ(message(), malformed);
    EXPECT_EQ(mStderr, "job-notes keys: " + file +
                           " (KORVO_JOBNOTES_KEYS): is larger than 64 KB, the most a key file may have\n");
}

// A saved model that can't be read is set up again from the PPD, and saved anew.
TEST_F(HostPropertyListFilesTest, PanelModelInSavedTicketsIsSetUpAgainFromThePPD)
{
    const std::string tickets = mDir.file("tickets.xml"), script = Script("open Vantel\ncommit\n");
    ASSERT_EQ(Host("--panel Vantel --script " + script + " --tickets-out " + tickets).status, 0) << mStderr;
    const std::string model = mDir.file("model");
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        ASSERT_TRUE(WriteFile(model, refused.bytes));
        // The saved model is the print-settings item under the panel's bundle identifier.
        ASSERT_EQ(Python("import plistlib, sys\n"
                         "tickets, model, out = sys.stdin.read().split()\n"
                         "t = plistlib.load(open(tickets, 'rb'))\n"
                         "t['PMPrintSettingsTicket']['items'][" +
                             std::string("'com.korvo.print.pde.E96F697D-A6C2-446E-BB08-6B246D85A6D2.VnTl'") +
                             "]['value'] = open(model, 'rb').read()\n"
                             "plistlib.dump(t, open(out, 'wb'))\nprint('ok')",
                         tickets + " " + model + " " + mDir.file("refused-tickets.xml")),
                  "ok\n");
        CommandResult result = Host("--json --panel Vantel --tickets-in " + mDir.file("refused-tickets.xml") +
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

// Entered in either panel's strip over a store that can't be written, the address is used and
// one alert says it was not saved and why; the store's file is left as it was.
TEST_F(HostPropertyListFilesTest, AnAddressTheStoreCantTakeIsTold)
{
    const struct
    {
        const char* panel;
        std::string script;
        std::string served; // a summary line only the server gives
    } panels[] = {
        {"PrinterInfoPanel",
         "open PrinterInfoPanel\nclick conf 10\ntype paed 0 korvo-c7000.test\nalert ok\nawait modal "
         "10\nalert ok\n"
         "await QvFe 10\ncommit\n",
         "Toner Levels: C 72%, M 45%, Y 88%, K 12%"},
        {"Tinctor",
         "open Tinctor\nawait QvFe 10\nclick bidi 10\ntype paed 0 korvo-c7000.test\nalert ok\nawait modal "
         "10\n"
         "alert ok\nawait QvFe 10\ncommit\n",
         "Output Profile: Korvo Coated"},
    };
    const std::string folder = mDir.file("home/Library/Preferences");
    const struct
    {
        const char* name;
        std::string path; // made a file with the content
        std::string content;
        std::string why;
    } stores[] = {
        {"a file where the store's folder is", folder, "not a folder", Store() + " can't be written"},
        {"a file that is no store", Store(), "Office = ps.local\n",
         Store() + " is not a list of printer addresses (the data is not a well-formed property list)"},
    };
    for (const auto& store : stores) {
        rmdir(store.path.c_str()); // the empty folder, when a file is to take its place
        ASSERT_TRUE(WriteFile(store.path, store.content));
        for (const auto& panel : panels) {
            SCOPED_TRACE(std::string(store.name) + ", " + panel.panel);
            CommandResult result =
                Host("--json --panel " + std::string(panel.panel) + " --server " +
                     SourcePath("samples/server/korvo.plist") + " --script " + Script(panel.script));
            EXPECT_EQ(result.status, 0) << mStderr;
            const std::string out =
                Python("import json, sys\nr = json.load(sys.stdin)\n"
                       "for a in r['alerts']:\n"
                       "    if a['window'] == 'Alert': print(*a['texts'], a['answer'], sep='\\n')\n"
                       "print(r['errors'])\n"
                       "for l in r['panels'][0]['summary']: print(l['title'] + ': ' + l['value'])\n",
                       result.out);
            EXPECT_EQ(out.substr(0, out.find("[]\n") + 3),
                      "The printer address was not saved.\n" + store.why +
                          ". The address is used until the print dialog closes.\nok\n[]\n");
            EXPECT_NE(out.find("\n" + panel.served + "\n"), std::string::npos) << out;
            EXPECT_EQ(ReadFile(store.path), store.content);
        }
        ASSERT_EQ(unlink(store.path.c_str()), 0);
        mkdir(folder.c_str(), 0700); // back, when the file took its place
    }
}

// Saved tickets take the place of a file they replace with its mode, so that tickets kept private
// stay so; a new file gets the mode any new file gets.
TEST_F(HostPropertyListFilesTest, SavedTicketsKeepTheModeOfTheFileTheyReplace)
{
    const struct
    {
        const char* name;
        int replaced; // the mode of the file there before, -1 for none
        mode_t mask;  // pdehost's umask
        int mode;     // of the saved tickets
    } cases[] = {
        {"new", -1, 022, 0644},
        {"new, under a private mask", -1, 077, 0600},
        {"over a private file", 0600, 022, 0600},
        {"over a file its group reads, under a private mask", 0640, 077, 0640},
        {"over a file all may write", 0666, 022, 0666},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tickets = mDir.file("tickets" + std::to_string(++run) + ".xml");
        if (c.replaced >= 0) {
            ASSERT_TRUE(WriteFile(tickets, "earlier tickets"));
            ASSERT_EQ(chmod(tickets.c_str(), mode_t(c.replaced)), 0);
        }
        const mode_t mask = umask(c.mask);
        const CommandResult result = Host("--panel Vantel --tickets-out " + tickets);
        umask(mask);
        ASSERT_EQ(result.status, 0) << mStderr;
        struct stat status;
        ASSERT_EQ(stat(tickets.c_str(), &status), 0);
        const auto octal = [](unsigned mode) {
            char text[8];
            std::snprintf(text, sizeof text, "%04o", mode);
            return std::string(text);
        };
        EXPECT_EQ(octal(status.st_mode & 07777), octal(unsigned(c.mode)));
        EXPECT_NE(ReadFile(tickets).find("PMPrintSettingsTicket"), std::string::npos)
            << "the tickets written";
    }
    // Nothing else is left in the folder: the temporary file became the tickets.
    EXPECT_EQ(RunCommand("ls " + mDir.path() + " | grep -c '^tickets'").out, std::to_string(run) + "\n");
}

} // namespace
