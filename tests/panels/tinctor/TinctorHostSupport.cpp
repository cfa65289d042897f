#include "TinctorHostSupport.h"

#include <sys/stat.h>

namespace tinctor_test {

HostFixture::HostFixture() : HostTest("Tinctor")
{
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
    testsupport::CommandResult stored = testsupport::RunPython(
        "import os, plistlib, sys\n"
        "folder = '" + mDir.file("home") + "/Library/Preferences'\n"
        "os.makedirs(folder, exist_ok=True)\n"
        "plistlib.dump(['Korvo', sys.stdin.read(), True], open(folder + '/Qal.LyricaPrinter.plist', 'wb'))\n",
        host);
    ASSERT_EQ(stored.status, 0) << stored.out;
}

std::string HostFixture::Store()
{
    return testsupport::RunPython("import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb')))",
                                  mDir.file("home") + "/Library/Preferences/Qal.LyricaPrinter.plist")
        .out;
}

} // namespace tinctor_test
