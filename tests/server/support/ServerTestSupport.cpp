/*
 * Sets up and tears down the simulated server around each test and gives the suites helpers that
 * read and steer it. SetUp turns on virtual time, resets the simulation, loads the servers fixture
 * and empties the journal; TearDown checks the simulation's counters and then resets it. The fault
 * helpers add rules to the simulation, and the wait helpers poll it from the test thread in real
 * time. TestBundle writes a plug-in folder inside a temporary directory and stores it as the panel
 * bundle, and the text helpers convert between CFString, UTF-8 and Mac Roman.
 */
#include "ServerTestSupport.h"

#include "CFText.h"
#include "PDE/PDEBundle.h"

#include <Platform/Clock.h>
#include <lyr10/lyr10.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace servertest {

std::string FixturePath()
{
    return testsupport::SourcePath("tests/fixtures/server/servers.plist");
}

void ServerTest::SetUp()
{
    platform::clock::UseVirtualTime(true);
    lyrica::sim::Reset();
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, while TearDown still runs its
    // checks and the reset.
    ASSERT_TRUE(lyrica::sim::LoadFixture(FixturePath(), &error)) << error;
    // Cleared after the load so that the journal holds only the calls the test itself makes.
    lyrica::sim::ClearJournal();
    PDEBundle::InitBundle(nullptr);
}

void ServerTest::TearDown()
{
    // These are read before the Reset below, so what gets checked is what the test left behind.
    EXPECT_EQ(0u, lyrica::sim::OpenConnections());
    EXPECT_EQ(0u, lyrica::sim::OutstandingBlocks());
    EXPECT_EQ(0u, lyrica::sim::WaitingCalls());
    lyrica::sim::Reset();
    platform::clock::UseVirtualTime(false);
    PDEBundle::InitBundle(nullptr);
}

std::vector<lyrica::sim::JournalEntry> ServerTest::Calls(const std::string& call)
{
    std::vector<lyrica::sim::JournalEntry> found;
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal())
        if (entry.call == call) found.push_back(entry);
    return found;
}

std::vector<std::string> ServerTest::CallNames()
{
    std::vector<std::string> names;
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal())
        names.push_back(entry.call);
    return names;
}

std::vector<std::string> ServerTest::Args(const std::string& call)
{
    std::vector<std::string> args;
    for (const lyrica::sim::JournalEntry& entry : Calls(call))
        args.push_back(entry.args);
    return args;
}

void FailWith(const std::string& call, LyricaStatus status, const std::string& key, int occurrence)
{
    lyrica::sim::FaultRule rule;
    rule.call = call;
    rule.key = key;
    rule.occurrence = occurrence;
    rule.action = lyrica::sim::FaultAction::Status;
    rule.status = status;
    lyrica::sim::AddFaultRule(rule);
}

void DelayBy(const std::string& call, double seconds)
{
    lyrica::sim::FaultRule rule;
    rule.call = call;
    rule.action = lyrica::sim::FaultAction::Delay;
    rule.seconds = seconds;
    lyrica::sim::AddFaultRule(rule);
}

bool AwaitBlockedAfter(const std::string& call)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (!ServerTest::Calls(call).empty() && lyrica::sim::WaitingCalls() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

double RunWaitingOnClock(const std::function<void()>& work, double step)
{
    std::atomic<bool> done{false};
    const double start = platform::clock::Now();
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        // Time moves only while a rule holds a call back. With the default step of 0.25, a call
        // delayed by 1 s needs four advances, so the answer is at least 1.0, and work that waits
        // on nothing answers 0.
        if (lyrica::sim::HeldBackCalls() > 0) platform::clock::Advance(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    return platform::clock::Now() - start;
}

std::string TextDictionary(const Entries& entries)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Keys and texts go in as given, in the map's sorted key order: {{"A","b"}} adds the line
    // <key>A</key><string>b</string>.
    for (const auto& [key, text] : entries)
        xml += "<key>" + key + "</key><string>" + text + "</string>\n";
    return xml + "</dict>\n</plist>\n";
}

TestBundle::TestBundle(const Entries& strings, const Entries& resources)
{
    const std::filesystem::path contents = std::filesystem::path(mDir.path()) / "Server.plugin" / "Contents";
    std::filesystem::create_directories(contents / "Resources" / "en.lproj");
    testsupport::WriteFile(
        contents / "Info.plist",
        TextDictionary({{"CFBundleIdentifier", "com.korvo.test.server." + mDir.path().substr(5)}}));
    testsupport::WriteFile(contents / "Resources" / "en.lproj" / "Localizable.strings",
                           TextDictionary(strings));
    for (const auto& [name, content] : resources)
        testsupport::WriteFile(contents / "Resources" / name, content);
    // true marks the URL as a directory, which is what a bundle's path is.
    CFURLRef url = panel_test::FileURL((std::filesystem::path(mDir.path()) / "Server.plugin").string(), true);
    mBundle = CFBundleCreate(kCFAllocatorDefault, url);
    CFRelease(url);
    PDEBundle::InitBundle(mBundle);
}

TestBundle::~TestBundle()
{
    PDEBundle::InitBundle(nullptr); // bundles live for the process; the folder goes with mDir
}

std::string TestBundle::ResourcePath(const std::string& name) const
{
    return mDir.file("Server.plugin/Contents/Resources/" + name);
}

std::string Text(CFStringRef string)
{
    return panel_test::Text(string);
}

std::string Adopt(CFStringRef string)
{
    return panel_test::Adopt(string);
}

std::string MacRomanBytes(const std::string& utf8)
{
    CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, utf8.c_str(), kCFStringEncodingUTF8);
    // Starts empty, so text that can't be read as UTF-8 answers an empty string.
    char bytes[1024] = "";
    if (string) {
        CFStringGetCString(string, bytes, sizeof bytes, kCFStringEncodingMacRoman);
        CFRelease(string);
    }
    return bytes;
}

std::string MacRomanText(const char* text)
{
    return Adopt(text ? CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingMacRoman)
                      : nullptr);
}

} // namespace servertest
