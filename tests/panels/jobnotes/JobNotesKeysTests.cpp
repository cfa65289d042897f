// The job-notes keys settings file: the sample file through the environment variable, and every
// malformed, missing or oversized file refused as a whole, saying why (a FIFO without being
// opened).
#include "CryptoTestSupport.h"
#include "JobNotesKeys.h"
#include "TestSupport.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Wraps n raw bytes as a string, NULs included, so gtest can compare and print key buffers;
// building from a plain char pointer would stop at the first zero byte.
std::string Bytes(const unsigned char* at, size_t n)
{
    return std::string(reinterpret_cast<const char*>(at), n);
}

// Checks the refused state that every failing load must reach. The keys are invalid and carry a
// reason, and each key buffer is still all zeros, so a file read in part leaves none of its bytes
// behind. The sizes 56, 16 and 32 are the lengths the loader demands of the table, the IV and the
// transport key, as the malformed-file cases below show.
void ExpectNoKeyMaterial(const JobNotesKeys& keys)
{
    EXPECT_FALSE(keys.IsValid());
    EXPECT_FALSE(keys.Problem().empty());
    EXPECT_EQ(Bytes(keys.NoteKeyTable(), 56), std::string(56, '\0'));
    EXPECT_EQ(Bytes(keys.NoteIV(), 16), std::string(16, '\0'));
    EXPECT_EQ(Bytes(keys.TokenTransportKey(), 32), std::string(32, '\0'));
}

TEST(JobNotesKeysTest, SampleFileNamedByTheEnvironmentLoads)
{
    // ScopedEnv sets the variable for this scope, so the load below reads the sample file the
    // variable names.
    jncrypto::ScopedEnv env(JobNotesKeys::kEnvironmentVariable, jncrypto::SampleKeysPath().c_str());
    // With a null bundle the environment variable is the only place a keys file can come from.
    JobNotesKeys keys = JobNotesKeys::Load(nullptr);
    ASSERT_TRUE(keys.IsValid()) << keys.Problem();
    EXPECT_EQ(keys.Problem(), "");
    EXPECT_EQ(Bytes(keys.NoteKeyTable(), 56), jncrypto::SampleNoteKeyTable());
    EXPECT_EQ(Bytes(keys.NoteIV(), 16), jncrypto::SampleNoteIV());
    EXPECT_EQ(Bytes(keys.TokenTransportKey(), 32), jncrypto::SampleTransportKey());

    // The sample says what it is, in its own text.
    std::string text = testsupport::ReadFile(jncrypto::SampleKeysPath());
    EXPECT_NE(text.find("SAMPLE VALUES ONLY"), std::string::npos);
    EXPECT_NE(text.find("NOT the print controller's keys"), std::string::npos);
}

// A bundle folder whose Resources may hold a keys file.
class BundleKeysTest : public ::testing::Test
{
protected:
    // Builds a minimal bundle on disk under dir: an Info.plist with an identifier, an empty
    // Resources folder and, when withKeys is set, the sample keys written as
    // Resources/JobNotesKeys.plist. The two kinds get different folder names, so both can exist in
    // one dir. The caller owns the returned bundle and must CFRelease it; it is null if
    // CFBundleCreate fails, which the test asserts against.
    CFBundleRef MakeBundle(bool withKeys)
    {
        std::string contents = dir.file(withKeys ? "Keyed.plugin/Contents" : "Bare.plugin/Contents");
        std::filesystem::create_directories(contents + "/Resources");
        testsupport::WriteFile(
            contents + "/Info.plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
            "<string>com.example.keys.test</string></dict></plist>");
        if (withKeys)
            jncrypto::KeysFile(contents + "/Resources/JobNotesKeys.plist", jncrypto::SampleNoteKeyTable(),
                               jncrypto::SampleNoteIV(), jncrypto::SampleTransportKey());
        // Cuts the trailing /Contents to get the .plugin folder, the path CFBundleCreate is given;
        // the final true marks that path as a directory.
        std::string folder = contents.substr(0, contents.size() - std::string("/Contents").size());
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                               reinterpret_cast<const UInt8*>(folder.c_str()),
                                                               CFIndex(folder.size()), true);
        CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, url);
        // The URL came from a Create call, so this function owns it and releases it once the
        // bundle has been made.
        CFRelease(url);
        return bundle;
    }

    // The temporary folder that holds both bundles; it lives as long as the fixture.
    testsupport::TempDir dir;
};

TEST_F(BundleKeysTest, BundleResourcesUnlessTheEnvironmentNamesAnotherFile)
{
    CFBundleRef keyed = MakeBundle(true);
    CFBundleRef bare = MakeBundle(false);
    ASSERT_TRUE(keyed && bare);
    {
        // With the variable unset, Load falls back to the bundle's Resources. The keyed bundle
        // serves, while the bare one has no keys file and yields the refused state.
        jncrypto::ScopedEnv env(JobNotesKeys::kEnvironmentVariable, nullptr);
        JobNotesKeys keys = JobNotesKeys::Load(keyed);
        EXPECT_TRUE(keys.IsValid()) << keys.Problem();
        EXPECT_EQ(Bytes(keys.NoteIV(), 16), jncrypto::SampleNoteIV());
        ExpectNoKeyMaterial(JobNotesKeys::Load(bare));
    }
    {
        // The variable wins over the bundle, also when its file is unusable.
        jncrypto::ScopedEnv env(JobNotesKeys::kEnvironmentVariable, dir.file("nothing-here.plist").c_str());
        // The keyed bundle is passed in, but the variable names a file that does not exist, so the
        // result is refusal and not the bundle's keys.
        ExpectNoKeyMaterial(JobNotesKeys::Load(keyed));
    }
    {
        jncrypto::ScopedEnv env(JobNotesKeys::kEnvironmentVariable, jncrypto::SampleKeysPath().c_str());
        // The other way round: a named file serves even when the bundle has no keys.
        EXPECT_TRUE(JobNotesKeys::Load(bare).IsValid());
    }
    // The bundles are released only after all three scopes, so each check has both bundles alive.
    CFRelease(keyed);
    CFRelease(bare);
}

// Covers three ways of having no source at all, then a named file that is missing, whose problem
// text gives the path and the variable.
TEST(JobNotesKeysTest, WithoutAFileThereAreNoKeys)
{
    // Unset, or set to nothing, with no bundle to fall back on.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        jncrypto::ScopedEnv env(JobNotesKeys::kEnvironmentVariable, value);
        ExpectNoKeyMaterial(JobNotesKeys::Load(nullptr));
    }
    // A default-constructed JobNotesKeys is the same refused state as a failed load, including a
    // non-empty problem.
    ExpectNoKeyMaterial(JobNotesKeys());

    testsupport::TempDir dir;
    jncrypto::ScopedEnv env(JobNotesKeys::kEnvironmentVariable, dir.file("missing.plist").c_str());
    JobNotesKeys keys = JobNotesKeys::Load(nullptr);
    ExpectNoKeyMaterial(keys);
    // Every problem has this shape: the prefix, the path, the variable's name in parentheses, then
    // the reason. The later tests match the same layout.
    EXPECT_EQ(keys.Problem(), "job-notes keys: " + dir.file("missing.plist") + " (KORVO_JOBNOTES_KEYS): no such file");
}

// The first table writes well-formed key files in which exactly one item is empty or of the wrong
// length, and checks that the problem names that item. The second table holds raw documents that
// fail before any item length is looked at.
TEST(JobNotesKeysTest, MalformedFilesAreRefusedAsAWhole)
{
    const std::string table = jncrypto::SampleNoteKeyTable(), iv = jncrypto::SampleNoteIV(),
                      transport = jncrypto::SampleTransportKey();
    testsupport::TempDir dir;
    struct Case
    {
        const char* name;
        std::string table, iv, transport;
        const char* blamed;
    };
    // The lengths are off by one where it matters, a 55-byte table and a 17-byte IV; the transport
    // key is cut to 16 of its 32 bytes.
    const Case cases[] = {
        {"no-table", "", iv, transport, "NoteKeyTable"},
        {"short-table", table.substr(0, 55), iv, transport, "NoteKeyTable"},
        {"long-iv", table, iv + "!", transport, "NoteIV"},
        {"no-iv", table, "", transport, "NoteIV"},
        {"short-transport", table, iv, transport.substr(0, 16), "TokenTransportKey"},
        {"no-transport", table, iv, "", "TokenTransportKey"},
    };
    for (const Case& c : cases) {
        // KeysFile writes the plist and yields the path that KeysFrom then loads.
        JobNotesKeys keys =
            jncrypto::KeysFrom(jncrypto::KeysFile(dir.file(c.name), c.table, c.iv, c.transport));
        // Placed after the load, SCOPED_TRACE still tags every failure below it with the case's
        // name.
        SCOPED_TRACE(c.name);
        ExpectNoKeyMaterial(keys);
        // Only the item's name is matched, so the rest of the wording is free to vary from case to
        // case.
        EXPECT_NE(keys.Problem().find(c.blamed), std::string::npos) << keys.Problem();
    }

    // The exact reasons for whole documents. An empty file and unparsable text both give "not a
    // property list", and a plist array gives "not a dictionary". The right keys stored as strings
    // instead of data are refused at the first item checked, NoteKeyTable, with the size it needs.
    const struct
    {
        const char* name;
        std::string content;
        const char* why;
    } documents[] = {
        {"empty", "", "not a key file (not a property list)"},
        {"not-a-plist", "NoteKeyTable = 1234", "not a key file (not a property list)"},
        {"array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><data>AAAA</data></array></plist>",
         "not a key file (not a dictionary)"},
        {"string-items",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
         "<key>NoteKeyTable</key><string>" +
             table +
             "</string>"
             "<key>NoteIV</key><string>" +
             iv +
             "</string>"
             "<key>TokenTransportKey</key><string>" +
             transport + "</string></dict></plist>",
         "not a key file (it needs the data item \"NoteKeyTable\" of 56 bytes)"},
    };
    for (const auto& d : documents) {
        ASSERT_TRUE(testsupport::WriteFile(dir.file(d.name), d.content));
        SCOPED_TRACE(d.name);
        JobNotesKeys keys = jncrypto::KeysFrom(dir.file(d.name));
        ExpectNoKeyMaterial(keys);
        EXPECT_EQ(keys.Problem(), "job-notes keys: " + dir.file(d.name) + " (KORVO_JOBNOTES_KEYS): " + d.why);
    }
    // A folder is not a settings file.
    JobNotesKeys keys = jncrypto::KeysFrom(dir.path());
    ExpectNoKeyMaterial(keys);
    EXPECT_EQ(keys.Problem(),
              "job-notes keys: " + dir.path() + " (KORVO_JOBNOTES_KEYS): is a folder, not a file");
}

// The sample keys padded to the size: a file of 64 KB serves; one byte more is refused, naming
// the limit.
TEST(JobNotesKeysTest, AKeyFileOver64KBIsRefused)
{
    const std::string sample = testsupport::ReadFile(jncrypto::SampleKeysPath());
    const std::string before = "<key>Padding</key><string>", after = "</string>";
    // The padding entry goes just before the last </dict>, so the sample stays a valid dictionary
    // and only its size changes.
    const size_t end = sample.rfind("</dict>");
    ASSERT_NE(end, std::string::npos);
    testsupport::TempDir dir;
    const struct
    {
        size_t size;
        bool valid;
    } cases[] = {{64 * 1024, true}, {64 * 1024 + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The padding is sized so that the file comes out at exactly c.size bytes: the target
        // minus the sample, minus the 26 bytes of before and the 9 of after. For 65536 that is
        // 65536 - sample.size() - 35 x's.
        const std::string padding(c.size - sample.size() - before.size() - after.size(), 'x');
        const std::string file = dir.file("keys-" + std::to_string(c.size) + ".plist");
        ASSERT_TRUE(testsupport::WriteFile(file, sample.substr(0, end) + before + padding + after +
                                                     sample.substr(end)));
        // Confirms the size arithmetic first, so a miscount cannot pass for a loader result.
        ASSERT_EQ(testsupport::ReadFile(file).size(), c.size);
        JobNotesKeys keys = jncrypto::KeysFrom(file);
        if (c.valid) {
            EXPECT_TRUE(keys.IsValid()) << keys.Problem();
            EXPECT_EQ(Bytes(keys.NoteIV(), 16), jncrypto::SampleNoteIV());
        } else {
            ExpectNoKeyMaterial(keys);
            EXPECT_EQ(keys.Problem(),
                      "job-notes keys: " + file +
                          " (KORVO_JOBNOTES_KEYS): is larger than 64 KB, the most a key file may have");
        }
    }
}

// Opening a FIFO for reading waits for a writer. A guard stands by as one: it can open its end
// only while a reader holds the FIFO open, and its end closing unblocks such a reader, so the test
// ends either way and fails when the FIFO was opened.
TEST(JobNotesKeysTest, AFIFOIsRefusedWithoutBeingOpened)
{
    testsupport::TempDir dir;
    const std::string fifo = dir.file("keys.fifo");
    // Mode 0600 keeps the FIFO to the owner.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> loaded{false}, opened{false};
    std::thread guard([&] {
        while (!loaded) {
            // O_NONBLOCK makes a write-only open of a FIFO fail at once when no reader has it
            // open, instead of waiting, so this open succeeds only while the loader holds the
            // FIFO.
            int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                close(fd);
                return;
            }
            // Each failed attempt yields the CPU and then rechecks loaded.
            std::this_thread::yield();
        }
    });
    JobNotesKeys keys = jncrypto::KeysFrom(fifo);
    // Set only after the load has returned; this ends the guard's loop when it never got in, so
    // the join cannot hang.
    loaded = true;
    guard.join();
    EXPECT_FALSE(opened);
    ExpectNoKeyMaterial(keys);
    EXPECT_EQ(keys.Problem(), "job-notes keys: " + fifo +
                                  " (KORVO_JOBNOTES_KEYS): is not a regular file (a FIFO, device or socket)");
}

// The problem text is shown to people, so a refused file must not echo its bytes. Both a marker at
// the head of a short table and the sample IV are searched for in it.
TEST(JobNotesKeysTest, ProblemNeverShowsKeyBytes)
{
    testsupport::TempDir dir;
    const std::string marker = "KEYBYTES";
    // 8 marker bytes plus 40 make 48, eight short of the 56 the table needs.
    std::string shortTable = marker + std::string(40, 'k'); // 48 bytes: refused
    JobNotesKeys keys = jncrypto::KeysFrom(jncrypto::KeysFile(
        dir.file("k.plist"), shortTable, jncrypto::SampleNoteIV(), jncrypto::SampleTransportKey()));
    ASSERT_FALSE(keys.IsValid());
    EXPECT_EQ(keys.Problem().find(marker), std::string::npos);
    EXPECT_EQ(keys.Problem().find(jncrypto::SampleNoteIV()), std::string::npos);
}

} // namespace
