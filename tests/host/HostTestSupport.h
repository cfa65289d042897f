// What the host's end-to-end suites share: pdehost run on the test panel in a temporary folder
// that takes its job tickets and trace, and Python checks over its JSON report.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace hosttest {

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mDir.path().empty());
        ASSERT_TRUE(testsupport::WriteFile(mDir.file("Korvo.ppd"), "*PPD-Adobe: \"4.3\"\n*PCFileName: \"KORVO.PPD\"\n"));
        mPPD = mDir.file("Korvo.ppd");
    }

    // Runs pdehost on the test bundles and mPPD with the arguments; job tickets and the trace go to
    // the temporary folder. Standard error is kept apart in mStderr.
    testsupport::CommandResult Host(const std::string& arguments, const std::string& environment = "")
    {
        std::string command = "KORVO_JOB_TICKET_DIR=" + mDir.path() + " TESTPDE_TRACE=" + mDir.file("trace") + " " +
                              environment + " " + PDEHOST_PATH + " --ppd " + mPPD + " --bundles " +
                              TEST_BUNDLES_DIR + " " + arguments + " 2>" + mDir.file("stderr");
        testsupport::CommandResult result = testsupport::RunCommand(command, "", false);
        mStderr = testsupport::ReadFile(mDir.file("stderr"));
        return result;
    }

    std::string Script(const std::string& text)
    {
        std::string path = mDir.file("test.script");
        EXPECT_TRUE(testsupport::WriteFile(path, text));
        return path;
    }

    // Runs a Python check over a JSON report; answers its output.
    std::string CheckJson(const std::string& program, const std::string& json)
    {
        testsupport::CommandResult result =
            testsupport::RunPython("import json, sys\nreport = json.load(sys.stdin)\n" + program, json);
        EXPECT_EQ(result.status, 0) << result.out << "\nreport: " << json;
        return result.out;
    }

    testsupport::TempDir mDir;
    std::string mPPD;  // the temporary folder's Korvo.ppd unless a test names another
    std::string mStderr;
};

}  // namespace hosttest
