// The servers of tests/fixtures/server/texts.plist, which send the same translated texts in Mac
// Roman and in UTF-8, in process and over loopback; the panels' server suites read them too.
#pragma once

#include "TestSupport.h"

#include <ostream>
#include <string>

namespace servertest {

inline std::string TextsFixturePath()
{
    return testsupport::SourcePath("tests/fixtures/server/texts.plist");
}

struct TextServer
{
    const char* name;
    const char* host;
};

inline std::ostream& operator<<(std::ostream& out, const TextServer& server)
{
    return out << server.name;
}

inline constexpr TextServer kTextServers[] = {
    {"MacRoman", "roman.test"}, {"UTF8", "utf8.test"}, {"UTF8OverLoopback", "utf8-loop.test"}};

} // namespace servertest
