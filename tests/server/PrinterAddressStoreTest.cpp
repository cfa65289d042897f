// The per-user printer-address store: the flat array of triples as Python's plistlib reads it and
// writes it, names without case, two store objects on one file, an unusable HOME, names and
// addresses too long to be any, and files that are no store, which are never written over.
#include "ServerUITestSupport.h"

#include "QalLyricaPrinterPList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace server_test;
using testsupport::TempDir;

// Fixture for every store test: it points HOME at a fresh temporary directory before the test body
// runs, so each store object reads and writes only under it, and puts the previous HOME back
// afterwards.
class StoreTest : public ::testing::Test
{
protected:
    StoreTest()
    {
        // The old value is held in an optional, so the destructor can tell a HOME that was unset
        // (unsetenv) from one that was set, even to an empty string.
        if (const char* home = std::getenv("HOME")) mOldHome = home;
        // mHome is a member and is built before this body runs, so its path already exists. The
        // overwrite flag 1 replaces any inherited value.
        setenv("HOME", mHome.path().c_str(), 1);
    }
    // Runs after parameterised tests that change HOME themselves, so their changes do not leak
    // into later tests.
    ~StoreTest() override
    {
        if (mOldHome)
            setenv("HOME", mOldHome->c_str(), 1);
        else
            unsetenv("HOME");
    }

    // The file the store is expected to use under the temporary home. Tests write and read it
    // directly to check what the store did.
    std::string StorePath() const { return mHome.file("Library/Preferences/Qal.LyricaPrinter.plist"); }

    // The store file as JSON, read by plistlib.
    std::string ReadWithPlistlib() const
    {
        // The path is sent on standard input, which the script reads with sys.stdin.read(), so a
        // path with spaces or quotes needs no escaping inside the Python source.
        testsupport::CommandResult result =
            testsupport::RunPython("import json, plistlib, sys\n"
                                   "with open(sys.stdin.read(), 'rb') as f:\n"
                                   "    print(json.dumps(plistlib.load(f)))\n",
                                   StorePath());
        // EXPECT rather than ASSERT: the output is still returned, so the comparison that follows
        // shows what Python printed.
        EXPECT_EQ(result.status, 0) << result.out;
        // Drops the trailing newline that print adds. On empty or all-newline output,
        // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty string.
        return result.out.substr(0, result.out.find_last_not_of('\n') + 1);
    }

    // Writes the Python value (a literal) as the store file with plistlib, XML or binary.
    void WriteWithPlistlib(const std::string& value, bool binary = false) const
    {
        // The value is pasted into the script as Python source, so callers may pass expressions
        // such as list comprehensions, not only literals. makedirs creates Library/Preferences
        // when it is missing.
        testsupport::CommandResult result =
            testsupport::RunPython("import os, plistlib, sys\n"
                                   "path = sys.stdin.read()\n"
                                   "os.makedirs(os.path.dirname(path), exist_ok=True)\n"
                                   "with open(path, 'wb') as f:\n"
                                   "    plistlib.dump(" +
                                       value + ", f" + (binary ? ", fmt=plistlib.FMT_BINARY" : "") + ")\n",
                                   StorePath());
        // An ASSERT inside a void helper only returns from the helper; the calling test goes on
        // running.
        ASSERT_EQ(result.status, 0) << result.out;
    }

    // Writes raw bytes that plistlib would never produce. mkdir makes one level at a time, and its
    // failure on an existing directory is ignored.
    void WriteBytes(const std::string& bytes) const
    {
        mkdir(mHome.file("Library").c_str(), 0755);
        mkdir(mHome.file("Library/Preferences").c_str(), 0755);
        ASSERT_TRUE(testsupport::WriteFile(StorePath(), bytes));
    }

    std::string Address(const QalLyricaPrinterPList& store, const std::string& name) const
    {
        CFStringRef address = store.Find(CF(name).get());
        return address ? panel_test::Text(address) : "<none>";
    }

    TempDir mHome;
    std::optional<std::string> mOldHome;
};

// Save writes each printer as name, address, flag, in the order the printers were added.
TEST_F(StoreTest, SavedStoreIsOneFlatArrayOfTriples)
{
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Valid());
    EXPECT_TRUE(store.Add(CF("Office").get(), CF("printserver.local").get(), true));
    EXPECT_TRUE(store.Add(CF("Lab").get(), CF("10.0.0.7").get(), false));
    ASSERT_TRUE(store.Save()); // the folders are made on the way
    EXPECT_EQ(ReadWithPlistlib(), R"(["Office", "printserver.local", true, "Lab", "10.0.0.7", false])");
}

// One file read through a fresh store, and what Exists, Find and getIPEnabled should answer for
// one name.
struct ReadCase
{
    const char* name;
    const char* file; // Python literal written by plistlib; null: no file
    const char* printer;
    const char* address; // null: Find answers null
    // What getIPEnabled should return for the name.
    bool twoWay;
    // What Exists should put in its out-parameter.
    bool found;
    // What Exists should return: the array position of the matching name. In the cases not found,
    // this equals the array's length, for example 6 for a six-element array.
    CFIndex index;
};

// Lets gtest print only the case name in failure messages instead of the raw struct bytes.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoreReadTest : public StoreTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(StoreReadTest, ReadsWhatPlistlibWrote)
{
    const ReadCase& c = GetParam();
    if (c.file) WriteWithPlistlib(c.file);
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Valid());
    // Starts as the opposite of the expected answer, so an Exists that never sets the
    // out-parameter fails the check.
    bool found = !c.found;
    EXPECT_EQ(store.Exists(CF(c.printer).get(), found), c.index);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Address(store, c.printer), c.address ? c.address : "<none>");
    EXPECT_EQ(store.getIPEnabled(CF(c.printer).get()), c.twoWay);
}

// The name generator uses each case's name as the test name, so names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreReadTest,
    ::testing::Values(
        ReadCase{"no_file", nullptr, "Office", nullptr, false, false, 0},
        ReadCase{"empty_array", "[]", "Office", nullptr, false, false, 0},
        ReadCase{"name_without_case", "['Office', 'ps.local', True]", "oFFICE", "ps.local", true, true, 0},
        ReadCase{"second_triple", "['A', 'a.local', False, 'B', 'b.local', True]", "b", "b.local", true, true,
                 3},
        ReadCase{"first_match_counts", "['Lab', 'one', True, 'LAB', 'two', False]", "lab", "one", true, true,
                 0},
        ReadCase{"address_not_a_text", "['P', 17, True]", "P", nullptr, true, true, 0},
        ReadCase{"flag_not_a_boolean", "['P', 'p.local', 'yes']", "P", "p.local", false, true, 0},
        ReadCase{"name_not_a_text", "[5, 'p.local', True, 'Q', 'q.local', True]", "5", nullptr, false, false,
                 6},
        ReadCase{"only_positions_0_3_6_are_names", "['A', 'B', False, 'C']", "B", nullptr, false, false, 4},
        ReadCase{"fourth_element_of_four", "['A', 'x', False, 'C']", "C", nullptr, false, false, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A second Add of the same name in other capitals replaces the address and the flag in the
// existing triple. It does not append a new one.
TEST_F(StoreTest, SameNameInCapitalsKeepsItsFirstSpelling)
{
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Add(CF("Office").get(), CF("one.local").get(), false));
    ASSERT_TRUE(store.Add(CF("OFFICE").get(), CF("two.local").get(), true));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadWithPlistlib(), R"(["Office", "two.local", true])");
}

// setIPEnabled neither adds a missing printer nor reports success for one. Its match ignores case,
// as Find's does.
TEST_F(StoreTest, TwoWayFlagOnlyForAStoredPrinter)
{
    WriteWithPlistlib("['Office', 'ps.local', False]");
    QalLyricaPrinterPList store;
    EXPECT_FALSE(store.setIPEnabled(CF("Lab").get(), true));
    EXPECT_TRUE(store.setIPEnabled(CF("office").get(), true));
    EXPECT_TRUE(store.getIPEnabled(CF("Office").get()));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadWithPlistlib(), R"(["Office", "ps.local", true])");
}

// A store made before the Save does not see the unsaved entry; a store made after the Save does.
TEST_F(StoreTest, AddWithoutSaveIsNotSeenByANewStore)
{
    QalLyricaPrinterPList first;
    ASSERT_TRUE(first.Add(CF("Office").get(), CF("ps.local").get(), true));
    QalLyricaPrinterPList second;
    EXPECT_EQ(Address(second, "Office"), "<none>");
    ASSERT_TRUE(first.Save());
    QalLyricaPrinterPList third;
    EXPECT_EQ(Address(third, "Office"), "ps.local");
}

// The colour and printer-information panels each keep a store on the same file; neither save
// drops what the other changed.
TEST_F(StoreTest, TwoStoresOnOneFileKeepBothChanges)
{
    // Both store objects are built from this one-triple file before either changes anything.
    WriteWithPlistlib("['Office', 'ps.local', False]");
    QalLyricaPrinterPList colour;
    QalLyricaPrinterPList info;
    ASSERT_TRUE(colour.setIPEnabled(CF("Office").get(), true));
    ASSERT_TRUE(info.Add(CF("Lab").get(), CF("10.0.0.7").get(), true));
    // colour's Save writes only its flag change. info's Save that follows keeps that true flag and
    // appends Lab, so the file holds both changes.
    ASSERT_TRUE(colour.Save());
    ASSERT_TRUE(info.Save());
    EXPECT_EQ(ReadWithPlistlib(), R"(["Office", "ps.local", true, "Lab", "10.0.0.7", true])");
    // Each store now holds the merged file.
    EXPECT_TRUE(info.getIPEnabled(CF("Office").get()));
    // Saving again pulls info's Lab into colour's copy.
    ASSERT_TRUE(colour.Save());
    EXPECT_EQ(Address(colour, "Lab"), "10.0.0.7");

    // Changes to one printer apply in the order of the saves.
    ASSERT_TRUE(colour.Add(CF("Lab").get(), CF("lab-a.local").get(), false));
    ASSERT_TRUE(info.Add(CF("lab").get(), CF("lab-b.local").get(), true));
    ASSERT_TRUE(info.Save());
    ASSERT_TRUE(colour.Save());
    EXPECT_EQ(ReadWithPlistlib(), R"(["Office", "ps.local", true, "Lab", "lab-a.local", false])");
}

// The file is replaced between Add and Save. Save reads it again, keeps Lab, and appends Office
// after it.
TEST_F(StoreTest, SaveKeepsWhatAnotherWriterAddedMeanwhile)
{
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Add(CF("Office").get(), CF("ps.local").get(), false));
    WriteWithPlistlib("['Lab', '10.0.0.7', True]");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadWithPlistlib(), R"(["Lab", "10.0.0.7", true, "Office", "ps.local", false])");
}

// The dangling 'B' does not survive: C takes its position, 3, and is visible before Save.
TEST_F(StoreTest, AnAppendedPrinterFollowsTheLastCompleteTriple)
{
    WriteWithPlistlib("['A', 'a.local', True, 'B']");
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Add(CF("C").get(), CF("c.local").get(), false));
    EXPECT_EQ(Address(store, "C"), "c.local");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadWithPlistlib(), R"(["A", "a.local", true, "C", "c.local", false])");
}

// Accepted addresses use only letters, digits, dots and hyphens, or are empty. A colon, space,
// underscore, non-ASCII byte, slash or semicolon is refused.
TEST_F(StoreTest, OnlyAddressesTheDialogAcceptsAreStored)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"printer-1.example", true},
        {"10.0.0.7", true},
        {"", true},
        {"Print.Server", true},
        {"host:631", false},
        {"two words", false},
        {"under_score", false},
        {"caf\xC3\xA9", false},
        {"10.0.0.7/24", false},
        {"x;rm", false},
    };
    QalLyricaPrinterPList store;
    for (const auto& [address, accepted] : cases) {
        EXPECT_EQ(store.Add(CF("P").get(), CF(address).get(), false), accepted) << address;
        // A refused Add leaves the previous address in place. That is "" here, because each round
        // ends by resetting P to the empty address.
        EXPECT_EQ(Address(store, "P"), accepted ? address : "") << address;
        store.Add(CF("P").get(), CF("").get(), false);
    }
    // A null address or a null name is refused, as a bad address is.
    EXPECT_FALSE(store.Add(CF("P").get(), nullptr, false));
    EXPECT_FALSE(store.Add(nullptr, CF("a").get(), false));
}

// A store of many printers is read and written a piece at a time: what plistlib wrote is all
// there, and a save keeps every entry but the one changed.
TEST_F(StoreTest, ALongStoreKeepsEveryEntry)
{
    // 12000 triples, 36000 elements. Printer i has the address 10.0.(i/256).(i%256), and its flag
    // is true for even i.
    const std::string printers = "[x for i in range(12000) for x in "
                                 "('Printer %05d' % i, '10.0.%d.%d' % (i // 256, i % 256), i % 2 == 0)]";
    WriteWithPlistlib(printers + " + ['B\\u00fcro', 'office.local', True, 'P', 17, {'k': [1]}]");
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Valid()) << store.Failure();
    // 11999 / 256 = 46 with a remainder of 223, giving 10.0.46.223. 11999 is odd, so its flag is
    // false. Printer 00000 is even, so its flag is true.
    EXPECT_EQ(Address(store, "printer 11999"), "10.0.46.223");
    EXPECT_FALSE(store.getIPEnabled(CF("PRINTER 11999").get()));
    EXPECT_TRUE(store.getIPEnabled(CF("Printer 00000").get()));
    // Names that are not ASCII compare without case too, and only as themselves.
    EXPECT_EQ(Address(store, "B\xC3\x9CRO"), "office.local");
    EXPECT_EQ(Address(store, "Buro"), "<none>");
    bool found = false;
    // 36000 printer elements plus the three-element accented triple put P at 36003. It is found,
    // but its address 17 is not text, so Find answers null.
    EXPECT_EQ(store.Exists(CF("p").get(), found), 36003);
    EXPECT_TRUE(found);
    EXPECT_EQ(Address(store, "P"), "<none>");

    // Printer 06000's triple starts at 6000 × 3 = 18000, so only elements 18001 and 18002 change.
    // The trailing P triple, with its number and dictionary, must come through the save unchanged.
    ASSERT_TRUE(store.Add(CF("printer 06000").get(), CF("moved.local").get(), true));
    ASSERT_TRUE(store.Save()) << store.Failure();
    testsupport::CommandResult check = testsupport::RunPython(
        "import plistlib, sys\n"
        "items = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
        "expected = " + printers + "\n"
        "expected[18001:18003] = ['moved.local', True]\n"
        "print(items == expected + ['B\\u00fcro', 'office.local', True, 'P', 17, {'k': [1]}])\n",
        StorePath());
    EXPECT_EQ(check.out, "True\n");
}

// A name or address longer than any host name is no printer's: its whole triple is skipped (a
// long text elsewhere in a triple too), the entries around it read as usual, and the file that
// holds one is left as it is. Nor does Add take one.
TEST_F(StoreTest, AnOverlongNameOrAddressIsSkippedAndTheFileLeftAsItIs)
{
    // Each case places one triple between A's and C's. The limit counts UTF-8 bytes, not
    // characters: 513 two-byte characters are 1026 bytes, while 1024 one-byte characters pass.
    const struct
    {
        const char* name;
        std::string between; // a triple between A's and C's, as a Python literal
        bool binary;
        bool skipped;
    } cases[] = {
        {"a name of 1025 bytes", "'B' * 1025, 'b.local', True", false, true},
        {"an address of 1025 bytes", "'B', 'b' * 1025, True", false, true},
        {"an address of 513 two-byte characters", "'B', '\\u00e9' * 513, True", false, true},
        {"a long text for the flag", "'B', 'b.local', 'x' * 5000", false, true},
        {"a binary file", "'B', 'b' * 1025, True", true, true},
        {"an address of 1024 bytes", "'B', 'b' * 1024, True", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWithPlistlib("['A', 'a.local', True, " + c.between + ", 'C', 'c.local', False]", c.binary);
        const std::string before = testsupport::ReadFile(StorePath());
        QalLyricaPrinterPList store;
        ASSERT_TRUE(store.Valid()) << store.Failure();
        EXPECT_EQ(Address(store, "A"), "a.local");
        EXPECT_EQ(Address(store, "c"), "c.local");
        bool found = false;
        // A skipped triple is dropped from the positions, so C moves from 6 down to 3.
        EXPECT_EQ(store.Exists(CF("C").get(), found), c.skipped ? 3 : 6);
        EXPECT_EQ(store.Exists(CF("B").get(), found) < 6, !c.skipped);
        // Add still works in memory when the file holds a skipped triple; only Save refuses.
        ASSERT_TRUE(store.Add(CF("D").get(), CF("d.local").get(), true));
        EXPECT_EQ(Address(store, "D"), "d.local");
        // Save fails and reports the count of skipped entries in Failure, leaving the file byte
        // for byte as it was.
        EXPECT_EQ(store.Save(), !c.skipped);
        if (c.skipped) {
            EXPECT_EQ(store.Failure(), StorePath() + " holds 1 entry whose name or address is longer than 1024 "
                                                     "bytes, which no printer has; it is left as it is");
            EXPECT_TRUE(testsupport::ReadFile(StorePath()) == before);
        }
    }

    QalLyricaPrinterPList store;
    // Exactly kLongestValue bytes is accepted for a name or an address (see the Add at 677); one
    // byte more is refused.
    const std::string longest(QalLyricaPrinterPList::kLongestValue, 'x');
    EXPECT_FALSE(store.Add(CF(longest + "x").get(), CF("ps.local").get(), true));
    EXPECT_FALSE(store.Add(CF("Office").get(), CF(longest + "x").get(), true));
    std::string accented(600, 'x'); // 900 characters, 1200 bytes
    for (int i = 0; i < 300; ++i)
        accented += "\xC3\xA9";
    EXPECT_FALSE(store.Add(CF(accented).get(), CF("").get(), true));
    EXPECT_TRUE(store.Add(CF(longest).get(), CF(longest).get(), true));
    EXPECT_EQ(Address(store, longest), longest);
}

// One HOME value under which the store must not touch any file.
struct HomeCase
{
    const char* name;
    const char* home; // null: unset
};

void PrintTo(const HomeCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnusableHomeTest : public StoreTest, public ::testing::WithParamInterface<HomeCase>
{
};

// Running in a fresh current directory makes a relative or "." HOME land somewhere this test can
// inspect.
TEST_P(UnusableHomeTest, NothingIsReadOrWritten)
{
    TempDir cwd;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(cwd.path().c_str()), 0);
    // The test cannot clear a store file under the filesystem root, so it records whether one
    // exists and checks only that this stays the same.
    const bool rootStoreBefore = access("/Library/Preferences/Qal.LyricaPrinter.plist", F_OK) == 0;
    if (GetParam().home)
        setenv("HOME", GetParam().home, 1);
    else
        unsetenv("HOME");
    {
        QalLyricaPrinterPList store;
        EXPECT_FALSE(store.Valid());
        EXPECT_FALSE(store.Add(CF("Office").get(), CF("ps.local").get(), true));
        EXPECT_FALSE(store.setIPEnabled(CF("Office").get(), true));
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.Find(CF("Office").get()), nullptr);
    }
    // With HOME set to ".", or to a relative path, any write would have created Library or
    // relative here.
    EXPECT_NE(access("Library", F_OK), 0);
    EXPECT_NE(access("relative", F_OK), 0);
    EXPECT_EQ(access("/Library/Preferences/Qal.LyricaPrinter.plist", F_OK) == 0, rootStoreBefore);
    ASSERT_EQ(chdir(previous), 0);
}

INSTANTIATE_TEST_SUITE_P(Homes, UnusableHomeTest,
                         ::testing::Values(HomeCase{"unset", nullptr}, HomeCase{"empty", ""},
                                           HomeCase{"relative", "relative/home"}, HomeCase{"dot", "."}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that are not a store of triples. They are held in a std::string so that embedded NULs
// survive.
struct ForeignCase
{
    const char* name;
    std::string bytes;
};

void PrintTo(const ForeignCase& c, std::ostream* out)
{
    *out << c.name;
}

class ForeignFileTest : public StoreTest, public ::testing::WithParamInterface<ForeignCase>
{
};

TEST_P(ForeignFileTest, IsNeverWrittenOver)
{
    WriteBytes(GetParam().bytes);
    {
        QalLyricaPrinterPList store;
        EXPECT_FALSE(store.Valid());
        // Starts true, so an Exists that left the out-parameter alone would fail the check after
        // it.
        bool found = true;
        EXPECT_EQ(store.Exists(CF("Office").get(), found), 0);
        EXPECT_FALSE(found);
        EXPECT_FALSE(store.Add(CF("Office").get(), CF("ps.local").get(), true));
        EXPECT_FALSE(store.Save());
    }
    // The store reports itself invalid, refuses to save, and leaves the foreign bytes exactly as
    // written.
    EXPECT_EQ(testsupport::ReadFile(StorePath()), GetParam().bytes);
}

// The XML header shared by the hand-written XML cases below.
const std::string kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

// The binary cases pass explicit lengths to std::string, because the bytes contain NULs that would
// otherwise end the literal early.
INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    ::testing::Values(ForeignCase{"text", "Office = ps.local\n"}, ForeignCase{"empty", ""},
                      ForeignCase{"binary", std::string("\x00\x01\xFF\xFE bplist", 11)},
                      ForeignCase{"truncated_array", kPlistHead + "<array><string>Office</string>"},
                      ForeignCase{"dictionary_root",
                                  kPlistHead + "<dict><key>Office</key><string>ps</string></dict></plist>\n"},
                      ForeignCase{"string_root", kPlistHead + "<string>Office</string></plist>\n"},
                      ForeignCase{"nul_in_a_string",
                                  kPlistHead + "<array><string>Office" + std::string(1, '\0') + "</string>"
                                               "<string>ps</string><true/></array></plist>\n"},
                      // ["a\0b"], the string ASCII
                      ForeignCase{"binary_nul_in_a_string",
                                  std::string("bplist00\xA1\x01\x53" "a\0b\x08\x0A", 16) + std::string(6, '\0') +
                                      "\x01\x01" + std::string(7, '\0') + "\x02" + std::string(15, '\0') + "\x0E"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file turns into something that is not a store after the store read it. Save reads it again
// and refuses rather than overwrite it.
TEST_F(StoreTest, AFileSpoiltAfterReadingIsLeftAsItIs)
{
    WriteWithPlistlib("['Office', 'ps.local', False]");
    QalLyricaPrinterPList store;
    ASSERT_TRUE(store.Add(CF("Lab").get(), CF("lab.local").get(), true));
    WriteBytes("not a store");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(testsupport::ReadFile(StorePath()), "not a store");
}

} // namespace
