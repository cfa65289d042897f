// Shared set-up of the server layer's suites: the test servers loaded (tests/fixtures/server), virtual
// time, the frameworks' journal read by call, a panel bundle of the test's own, and the frameworks'
// counters checked after every test.
#pragma once

#include "TestSupport.h"

#include <CoreFoundation/CoreFoundation.h>
#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// The rows of the suites' case tables (in each suite's unnamed namespace) print as their names, so
// that ctest lists a parameterised test with its case's name.
namespace {
template <class Row> auto operator<<(std::ostream& out, const Row& row) -> decltype(out << row.name)
{
    return out << row.name;
}
} // namespace

namespace servertest {

std::string FixturePath();

class ServerTest : public ::testing::Test
{
protected:
    // Virtual time, the test servers, an empty journal and no panel bundle.
    void SetUp() override;
    // Every connection of the test has been deleted by now: nothing stays open or held.
    void TearDown() override;

public:
    // The journal's entries of one call, or the names of all calls, in order.
    static std::vector<lyrica::sim::JournalEntry> Calls(const std::string& call);
    static std::vector<std::string> CallNames();
    // The args of the calls of that name, in order.
    static std::vector<std::string> Args(const std::string& call);
};

using Entries = std::map<std::string, std::string>;

// A panel bundle written for the test: its default strings table (key -> text) and files under
// Resources (name -> content); stored as the panel bundle (PDEBundle) while it lives.
class TestBundle
{
public:
    explicit TestBundle(const Entries& strings, const Entries& resources = Entries());
    ~TestBundle();
    TestBundle(const TestBundle&) = delete;
    TestBundle& operator=(const TestBundle&) = delete;

    CFBundleRef Ref() const { return mBundle; }
    std::string ResourcePath(const std::string& name) const;

private:
    testsupport::TempDir mDir;
    CFBundleRef mBundle = nullptr;
};

// A fault rule: the matching calls (every one, or the occurrence-th) answer status.
void FailWith(const std::string& call, LyricaStatus status, const std::string& key = "", int occurrence = 0);
// A fault rule: the matching calls answer seconds later (clock time).
void DelayBy(const std::string& call, double seconds);

// Waits (real time, at most 10 seconds) until the journal holds a call of that name and then a
// thread is blocked waiting for an answer: the call the worker made next. False when none came.
bool AwaitBlockedAfter(const std::string& call);

// Runs work on a worker thread and moves virtual time forward in steps only while a call waits for
// an answer a fault rule holds back (never for a quick answer caught waiting under load); answers the
// virtual seconds that passed, so only those waits count.
double RunWaitingOnClock(const std::function<void()>& work, double step = 0.25);

// An XML property list of a dictionary of texts, as string tables and settings files hold them.
std::string TextDictionary(const Entries& entries);

// The UTF-8 text of a CFString, "<null>" for null; Adopt releases it.
std::string Text(CFStringRef string);
std::string Adopt(CFStringRef string);
// The UTF-8 text of a server text that arrived as Mac Roman bytes, and the Mac Roman bytes of a
// UTF-8 text, as the server reads its arguments.
std::string MacRomanText(const char* text);
std::string MacRomanBytes(const std::string& utf8);

} // namespace servertest
