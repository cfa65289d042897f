// What the frame's suites share: the in-process test panel's bundle (the shell and the identity
// functions are compiled into every suite with identity PrintFrameTest), print sessions with a
// printer, and a clean toolbox per test.
#pragma once

#include <Carbon/Carbon.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/CFRef.h>
#include <gtest/gtest.h>

#include <string>

namespace frametest {

// The PrintFrameTest bundle of the build tree, created once so that GetBundleRef() finds it.
CFBundleRef TestBundle();
// A path below the frame's fixtures folder.
std::string FixturePath(const std::string& relative);

// A print session (released at the end) whose current printer has the PPD at ppdPath (none when
// empty) and the device URI (none when empty).
class Session
{
public:
    explicit Session(const std::string& ppdPath = "", const std::string& deviceURI = "");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PMPrintSession get() const { return mSession; }
    // The session's ticket under the data key.
    PMTicketRef Ticket(CFStringRef dataKey) const;

private:
    PMPrintSession mSession = nullptr;
};

// A CFString from UTF-8 text, and back.
platform::CFRef<CFStringRef> Text(const std::string& utf8);
std::string Utf8(CFStringRef text);

// Resets the toolbox and its records around each test and makes the test bundle known.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace frametest
