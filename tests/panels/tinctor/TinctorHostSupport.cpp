/*
 * Runs pdehost with a private home folder and prepares its inputs through Python's plistlib: the
 * printer-address store under the home's Library/Preferences, and copies of the sample server
 * fixture. Run adds --home to every call and RunWithServer builds on it; both store writers go
 * through WriteStore, and Store reads that file back.
 */
#include "TinctorHostSupport.h"

#include <sys/stat.h>

namespace tinctor_test {

HostFixture::HostFixture() : HostTest("Tinctor")
{
    // The home folder is made once, before any run or store write; WriteStore adds its Preferences
    // folder with makedirs.
    mkdir(mDir.file("home").c_str(), 0700);
}

std::string HostFixture::Run(const std::string& arguments)
{
    return RunHost("--home " + mDir.file("home") + " " + arguments);
}

std::string HostFixture::RunWithServer(const std::string& fixture, const std::string& script)
{
    return Run("--server " + fixture + " --script " + Script(script));
}

void HostFixture::StorePrinter(const std::string& host)
{
    WriteStore(host, true);
}

void HostFixture::StorePrinterTwoWayOff(const std::string& host)
{
    WriteStore(host, false);
}

void HostFixture::WriteStore(const std::string& host, bool twoWay)
{
    testsupport::CommandResult stored = testsupport::RunPython(
        "import os, plistlib, sys\n"
        "folder = '" + mDir.file("home") + "/Library/Preferences'\n"
        "os.makedirs(folder, exist_ok=True)\n"
        "plistlib.dump(['Korvo', sys.stdin.read(), " + std::string(twoWay ? "True" : "False") +
            "], open(folder + '/Qal.LyricaPrinter.plist', 'wb'))\n",
        host);
    // A fatal assertion in a helper returns only from the helper, so the calling test goes on.
    ASSERT_EQ(stored.status, 0) << stored.out;
}

std::string HostFixture::SampleServer(const std::string& change)
{
    // The counter gives each call a new file: server1.plist, then server2.plist.
    const std::string path = mDir.file("server" + std::to_string(++mFixtures) + ".plist");
    testsupport::CommandResult written = testsupport::RunPython(
        "import plistlib, sys\n"
        "fixture = plistlib.load(open('" + testsupport::SourcePath("samples/server/korvo.plist") + "', 'rb'))\n"
        "server = fixture['Servers'][0]\n"
        "for each in fixture['Servers']:\n"
        "    each.pop('Latency', None)\n" +
            change + "\nplistlib.dump(fixture, open('" + path + "', 'wb'))\n");
    // The path is returned even when the script failed.
    EXPECT_EQ(written.status, 0) << written.out;
    return path;
}

std::string HostFixture::Store()
{
    return testsupport::RunPython("import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb')))",
                                  mDir.file("home") + "/Library/Preferences/Qal.LyricaPrinter.plist")
        .out;
}

} // namespace tinctor_test
