// The job-ticket writer: entries, the job-ticket file (read back by Python's plistlib), its mode,
// the job-ticket folder and what it refuses, the path in the print-settings ticket, and the
// buffers a control's PostScript goes through.
#include "FrameTestSupport.h"
#include "QalJobTicket.h"
#include "TestSupport.h"

#include "PPDObjects/PPDXControl.h"

#include <Platform/PrintFaults.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

using frametest::Text;
using frametest::Utf8;
using platform::CFRef;

namespace {

// Item key under which a save stores the job-ticket file's path in the print-settings ticket;
// kClient below is the client ID that saves record with the item.
const CFStringRef kKey = CFSTR("Qal.PSData.com.korvo.test");
const CFStringRef kClient = CFSTR("com.korvo.test");

// A control whose PostScript is a given number of bytes; it remembers the buffer it wrote into.
class SizedControl : public PPDXControl
{
public:
    explicit SizedControl(SInt32 size) : mSize(size) {}
    // With a null buffer this only answers the size; with a buffer it fills exactly mSize bytes
    // and keeps the buffer's address, so a test can tell which buffer the job ticket handed over.
    SInt32 PostScript(unsigned char* buffer) override
    {
        if (buffer) {
            std::memset(buffer, 'x', size_t(mSize));
            mBuffer = buffer;
        }
        return mSize;
    }
    void ResetToDefaultValue() override {}
    OSStatus Restore(Settings&, const SInt32&) override { return noErr; }
    CFStringRef GetCurrentControlValueString() override { return nullptr; }
    void SetCurrentControlWithCFString(CFStringRef) override {}

    // Stays null when PostScript was never given a buffer, which is how the zero-size control
    // shows that no buffer was offered.
    const unsigned char* mBuffer = nullptr;

private:
    SInt32 mSize;
};

// Tells a stack buffer from a heap one by asking for the calling thread's stack range and testing
// whether the address lies in [base, base + size).
bool OnThisThreadsStack(const void* address)
{
    pthread_attr_t attributes;
    // pthread_getattr_np is a GNU extension; the attributes it fills must be destroyed once the
    // stack range has been read.
    pthread_getattr_np(pthread_self(), &attributes);
    void* base = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &base, &size);
    pthread_attr_destroy(&attributes);
    auto* low = static_cast<const char*>(base);
    return static_cast<const char*>(address) >= low && static_cast<const char*>(address) < low + size;
}

// The job-ticket files in the job-ticket folder.
std::set<std::string> JobTicketFiles()
{
    // Result is a set of full paths; a folder that can't be opened gives an empty set rather than
    // an error.
    std::set<std::string> files;
    std::string folderPath = JobTicketFolderPath();
    if (DIR* folder = opendir(folderPath.c_str())) {
        while (dirent* entry = readdir(folder))
            if (std::strncmp(entry->d_name, "Korvo.temp", 10) == 0) files.insert(folderPath + "/" + entry->d_name);
        closedir(folder);
    }
    return files;
}

// Sets an environment variable for a scope; null unsets it.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : mName(name)
    {
        // The old value is copied into a string because a later setenv may invalidate the pointer
        // getenv returned.
        if (const char* previous = std::getenv(name)) mPrevious = previous;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Puts back the value seen at construction, or unsets the variable if it had none.
    ~ScopedVariable() { mPrevious ? setenv(mName, mPrevious->c_str(), 1) : unsetenv(mName); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name passed in must outlive this object; the tests pass
    // constants.
    const char* mName;
    std::optional<std::string> mPrevious;
};

// Each test saves into a job-ticket folder under a base of its own.
class JobTicketTest : public frametest::FrameTest
{
protected:
    void TearDown() override
    {
        // Every path PathItem saw is deleted, so files from a test that stops at a failed
        // assertion are still cleaned up.
        for (const std::string& file : mWritten) std::remove(file.c_str());
        // Faults injected with FailTicketSets would otherwise carry into the next test.
        platform::printing::ClearFaults();
        FrameTest::TearDown();
    }

    // The path item of the print-settings ticket, remembered for removal; "" when absent.
    std::string PathItem()
    {
        CFStringRef path = nullptr;
        // Any error from the lookup, not just a missing key, is reported as "".
        if (PMTicketGetCFString(mSession.Ticket(kPMPrintSettingsTicketKey), kPMTopLevel, kPMTopLevel, kKey, &path) != noErr)
            return "";
        // Recorded before returning so TearDown removes the file even if the caller's next check
        // fails.
        mWritten.insert(Utf8(path));
        return Utf8(path);
    }
    bool Add(QalJobTicket& ticket, PostScriptInjectionSite site, const std::string& bytes)
    {
        // An empty string passes length 0, which the tests use as the empty-fragment case.
        return ticket.Add(site, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    // The folder a save should use: the base followed by the prefix and the effective user ID, for
    // example base/<prefix>.501 for user 501.
    std::string Folder() const { return mBase.file("Korvo." + std::to_string(geteuid())); }

    testsupport::TempDir mBase;
    // Declared after mBase so the temporary folder exists before the variable points at it;
    // members are destroyed in reverse order, so the variable is restored while the folder still
    // exists.
    ScopedVariable mBaseVariable{kJobTicketBaseVariable, mBase.path().c_str()};
    frametest::Session mSession;
    // Wraps the session's tickets and must be declared after mSession, which it reads on
    // construction.
    PrintSettingsTicket mSettings{mSession.get()};
    std::set<std::string> mWritten;
};

TEST_F(JobTicketTest, SavedEntriesAreAPropertyListFileWhosePathIsInTheTicket)
{
    QalJobTicket ticket(&mSettings, kKey);
    ASSERT_TRUE(ticket.Valid());
    // Sites are plain integers; a negative one is stored as it is.
    ASSERT_TRUE(Add(ticket, -9, "*Kw"));
    ASSERT_TRUE(Add(ticket, 81, "%%BeginFeature: *Kw True\n(a) pop\n%%EndFeature\n"));
    EXPECT_EQ(ticket.EntryCount(), 2u);

    // A strict umask shows that the save sets the folder and file modes itself rather than relying
    // on the process default.
    mode_t previous = umask(077);
    bool saved = ticket.Save(kClient);
    umask(previous);
    ASSERT_TRUE(saved);
    std::string path = PathItem();
    // rfind at position 0 is a prefix test: it returns 0 only when the path starts with the folder
    // and file prefix.
    ASSERT_EQ(path.rfind(Folder() + "/Korvo.temp", 0), 0u) << path;
    // The 36 characters after the prefix are a UUID in its 8-4-4-4-12 text form.
    EXPECT_EQ(path.size(), (Folder() + "/Korvo.temp").size() + 36);
    struct stat folder{};
    ASSERT_EQ(lstat(Folder().c_str(), &folder), 0);  // made by the save, whatever the umask
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    // 0711 lets other users pass through the folder to a file whose path they know, but not list
    // it.
    EXPECT_EQ(folder.st_mode & 07777, 0711u);
    EXPECT_EQ(folder.st_uid, geteuid());
    CFStringRef client = nullptr;
    // The saved item carries the client ID given to Save.
    PMTicketGetClientID(mSession.Ticket(kPMPrintSettingsTicketKey), kKey, &client);
    EXPECT_EQ(Utf8(client), "com.korvo.test");

    struct stat status{};
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // 0644 even under umask 077: readable by others by path, writable only by the owner.
    EXPECT_EQ(status.st_mode & 07777, 0644u);

    // The file's path goes to Python on standard input; plistlib must parse the file, or the
    // status is non-zero.
    testsupport::CommandResult python =
        testsupport::RunPython("import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb')))\n", path);
    EXPECT_EQ(python.status, 0) << python.out;
    // The file is one flat array that alternates site number and data, in the order the entries
    // were added.
    EXPECT_EQ(python.out, "[-9, b'*Kw', 81, b'%%BeginFeature: *Kw True\\n(a) pop\\n%%EndFeature\\n']\n");
}

TEST_F(JobTicketTest, OnlyNewEntriesAreWritten)
{
    QalJobTicket ticket(&mSettings, kKey);
    // Saving with no entries succeeds but writes no file and sets no path item.
    EXPECT_TRUE(ticket.Save(kClient));  // no entries: nothing written
    EXPECT_EQ(PathItem(), "");
    // An empty fragment is accepted (true) but not stored.
    EXPECT_TRUE(Add(ticket, 81, ""));  // an empty fragment adds nothing
    EXPECT_EQ(ticket.EntryCount(), 0u);
    EXPECT_TRUE(ticket.Save(kClient));
    EXPECT_EQ(PathItem(), "");

    ASSERT_TRUE(Add(ticket, 81, "1 pop\n"));
    ASSERT_TRUE(ticket.Save(kClient));
    std::string first = PathItem();
    ASSERT_NE(first, "");
    // The item is removed so the next PathItem shows whether this save set a new one.
    PMTicketReleaseItem(mSession.Ticket(kPMPrintSettingsTicketKey), kKey);
    // A save writes a file only when entries were added since the last save; otherwise it succeeds
    // and does nothing.
    EXPECT_TRUE(ticket.Save(kClient));  // nothing added since: no second file
    EXPECT_EQ(PathItem(), "");

    ASSERT_TRUE(Add(ticket, 81, "2 pop\n"));
    ASSERT_TRUE(ticket.Save(kClient));
    std::string second = PathItem();
    EXPECT_NE(second, first);
    // The new file holds every entry added so far, not just the newest one, and each fragment is
    // encoded separately.
    std::string content = testsupport::ReadFile(second);  // both entries, each Base64 on its own
    EXPECT_NE(content.find("MSBwb3AK"), std::string::npos) << content;
    EXPECT_NE(content.find("MiBwb3AK"), std::string::npos) << content;
}

TEST_F(JobTicketTest, WithoutTicketListOrClientNothingIsSaved)
{
    QalJobTicket noTicket(nullptr, kKey);
    EXPECT_FALSE(noTicket.Valid());
    // Without a settings ticket, Add still reports success but keeps nothing, and Save fails.
    EXPECT_TRUE(Add(noTicket, 81, "1 pop\n"));
    EXPECT_EQ(noTicket.EntryCount(), 0u);
    EXPECT_FALSE(noTicket.Save(kClient));
    // A null key also leaves the job ticket invalid.
    EXPECT_FALSE(QalJobTicket(&mSettings, nullptr).Valid());

    QalJobTicket ticket(&mSettings, kKey);
    ASSERT_TRUE(Add(ticket, 81, "1 pop\n"));
    // A null client ID fails the save before any path item is set.
    EXPECT_FALSE(ticket.Save(nullptr));
    EXPECT_EQ(PathItem(), "");
}

TEST_F(JobTicketTest, AFailedTicketUpdateIsReportedAndLeavesNoPath)
{
    // Files already in the folder are recorded so the loop below only looks at the file this save
    // writes.
    std::set<std::string> before = JobTicketFiles();
    QalJobTicket ticket(&mSettings, kKey);
    ASSERT_TRUE(Add(ticket, 81, "% printframe failed-update marker\n"));
    // From here on, setting the kKey item fails with this status, so the file gets written but the
    // ticket update fails.
    platform::printing::FailTicketSets(kKey, kPMInvalidPrintSettings);
    EXPECT_FALSE(ticket.Save(kClient));
    // The failing status from the ticket is kept as LastError, not replaced by a generic one.
    EXPECT_EQ(ticket.LastError(), kPMInvalidPrintSettings);
    EXPECT_EQ(PathItem(), "");
    for (const std::string& file : JobTicketFiles())  // the file written stays; ours is removed here
        if (!before.count(file) && testsupport::ReadFile(file).find("JSBwcmludGZyYW1lIGZhaWxlZC11cGRhdGUgbWFya2VyCg") !=
                                       std::string::npos)
            mWritten.insert(file);
    // Exactly one new file carrying the marker shows that the file was written once and left on
    // disk.
    EXPECT_EQ(mWritten.size(), 1u);
}

TEST_F(JobTicketTest, AJobTicketFolderThatIsNotOursIsRefusedAndNothingIsWritten)
{
    const std::string elsewhere = mBase.file("elsewhere");
    // May be null; only the other-owner case uses it, and that case also needs root.
    passwd* nobody = getpwnam("nobody");
    struct Case
    {
        const char* name;
        std::function<bool()> place;  // puts something at the folder's name; false: can't here
        OSStatus error;
        std::string problem;  // after the folder's path
    };
    // Each case puts something at the folder's path; every one must be refused with dupFNErr and a
    // problem text naming the folder.
    const Case cases[] = {
        {"a link to a folder", [&] { return symlink(elsewhere.c_str(), Folder().c_str()) == 0; }, dupFNErr, " is a link"},
        {"a folder others can list", [&] { return mkdir(Folder().c_str(), 0755) == 0 && chmod(Folder().c_str(), 0755) == 0; },
         dupFNErr, " has mode 0755, not 0711"},
        {"a folder of mode 0700", [&] { return mkdir(Folder().c_str(), 0700) == 0; }, dupFNErr,
         " has mode 0700, not 0711"},
        {"a file", [&] { return testsupport::WriteFile(Folder(), ""); }, dupFNErr, " is not a folder"},
        {"another owner's folder",
         [&] {
             // Only root can hand the folder to another user, so without root this case is
             // skipped.
             return geteuid() == 0 && nobody && mkdir(Folder().c_str(), 0711) == 0 && chmod(Folder().c_str(), 0711) == 0 &&
                    chown(Folder().c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
         },
         dupFNErr, " is not ours (its owner is user " + std::to_string(nobody ? nobody->pw_uid : 0) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made fresh each round because the cleanup below removes it; it serves as the link target
        // and must stay empty.
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0711), 0);
        if (c.place()) {
            QalJobTicket ticket(&mSettings, kKey);
            ASSERT_TRUE(Add(ticket, 81, "secret pop\n"));
            EXPECT_FALSE(ticket.Save(kClient));
            EXPECT_EQ(ticket.LastError(), c.error);
            EXPECT_EQ(JobTicketFolderProblem(), "the job-ticket folder " + Folder() + c.problem);
            EXPECT_EQ(PathItem(), "");
            // Nothing may be written into the folder, or through a link into another one.
            EXPECT_TRUE(JobTicketFiles().empty());
            // An empty listing of the link target shows that the save did not follow the link.
            EXPECT_EQ(testsupport::RunCommand("ls -A " + elsewhere).out, "");
        } else {
            std::printf("skipped \"%s\": needs root and a nobody user\n", c.name);
        }
        // Runs for skipped cases too, so the next case starts with nothing at the folder's path.
        testsupport::RunCommand("rm -rf " + Folder() + " " + elsewhere);
    }

    // A base that isn't there: nothing is made.
    ScopedVariable missing(kJobTicketBaseVariable, mBase.file("missing").c_str());
    QalJobTicket ticket(&mSettings, kKey);
    ASSERT_TRUE(Add(ticket, 81, "secret pop\n"));
    // A missing base is not created: the save fails with dirNFErr and the path stays absent.
    EXPECT_FALSE(ticket.Save(kClient));
    EXPECT_EQ(ticket.LastError(), dirNFErr);
    EXPECT_EQ(access(mBase.file("missing").c_str(), F_OK), -1);
    EXPECT_EQ(JobTicketFolderProblem(), "the job-ticket folder's base " + mBase.file("missing") + " is missing");
}

TEST_F(JobTicketTest, AnotherUserReadsTheFileByItsPathButCanNotListTheFolder)
{
    passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and a nobody user";
    // Another user must pass through the base to reach the folder, so the base gets search
    // permission for others.
    ASSERT_EQ(chmod(mBase.path().c_str(), 0711), 0);  // the filter passes through the base too
    // Walks up the ancestors and stops once the only slash left is the leading one: for /tmp/a/b
    // it checks /tmp/a and /tmp, but not the root.
    for (std::string parent = mBase.path(); parent.rfind('/') > 0;) {
        parent.resize(parent.rfind('/'));
        struct stat status{};
        if (stat(parent.c_str(), &status) != 0 || !(status.st_mode & S_IXOTH))
            GTEST_SKIP() << parent << " can't be passed through by other users";
    }
    QalJobTicket ticket(&mSettings, kKey);
    ASSERT_TRUE(Add(ticket, 81, "secret pop\n"));
    ASSERT_TRUE(ticket.Save(kClient));
    std::string path = PathItem();
    ASSERT_NE(path, "");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 1: can't become nobody, 2: the folder could be listed, 3: the file could not be read,
        // 4: the file could be written.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(1);
        // The 0711 folder must refuse a listing to another user.
        if (DIR* folder = opendir(Folder().c_str())) {
            closedir(folder);
            _exit(2);
        }
        int fd = open(path.c_str(), O_RDONLY);
        char byte;
        // Reading one byte proves that the 0644 file can be read by a user who knows its path.
        if (fd < 0 || read(fd, &byte, 1) != 1) _exit(3);
        close(fd);
        // Opening for writing must fail for a user who is not the owner.
        if (open(path.c_str(), O_WRONLY) >= 0) _exit(4);
        // _exit leaves the child without running the parent's exit handlers or test framework
        // cleanup.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(JobTicketTest, WithoutTheVariableTheFolderIsUnderTmpWhateverTMPDIRSays)
{
    // The fallback folder is always under /tmp, named with the effective user ID.
    const std::string folder = "/tmp/Korvo." + std::to_string(geteuid());
    struct stat status{};
    bool existed = lstat(folder.c_str(), &status) == 0;
    // A thing already at that path that isn't a proper job-ticket folder is left alone and the
    // test is skipped.
    if (existed && (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 07777) != 0711))
        GTEST_SKIP() << folder << " is there and is not a job-ticket folder";
    // Both an unset and an empty base variable must fall back to /tmp.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(value ? value : "unset");
        ScopedVariable base(kJobTicketBaseVariable, value);
        // TMPDIR points somewhere else, to show the fallback ignores it.
        ScopedVariable temporary("TMPDIR", mBase.path().c_str());
        EXPECT_EQ(JobTicketFolderPath(), folder);
        QalJobTicket ticket(&mSettings, kKey);
        ASSERT_TRUE(Add(ticket, 81, "1 pop\n"));
        ASSERT_TRUE(ticket.Save(kClient));
        EXPECT_EQ(PathItem().rfind(folder + "/Korvo.temp", 0), 0u);
    }
    // The files are removed here, before the folder, because rmdir only removes an empty folder.
    for (const std::string& file : mWritten) std::remove(file.c_str());
    mWritten.clear();
    // Only a folder this test created is removed.
    if (!existed) rmdir(folder.c_str());
}

// The files hold passwords: a base that is not an absolute path is refused, never replaced by
// /tmp, and the problem names the variable.
TEST_F(JobTicketTest, ARelativeBaseIsRefusedAndNothingIsWritten)
{
    ScopedVariable base(kJobTicketBaseVariable, "relative/folder");
    // A relative base gives an empty folder path rather than a /tmp fallback.
    EXPECT_EQ(JobTicketFolderPath(), "");
    QalJobTicket ticket(&mSettings, kKey);
    ASSERT_TRUE(Add(ticket, 81, "secret pop\n"));
    EXPECT_FALSE(ticket.Save(kClient));
    EXPECT_EQ(ticket.LastError(), dirNFErr);
    EXPECT_EQ(PathItem(), "");
    // The problem text quotes the variable's name and its value.
    EXPECT_EQ(JobTicketFolderProblem(), "KORVO_JOB_TICKET_DIR \"relative/folder\" is not an absolute path");
}

TEST_F(JobTicketTest, AControlsPostScriptGoesThroughTheStackBufferUpTo1024Bytes)
{
    QalJobTicket ticket(&mSettings, kKey);
    // 1024 bytes fits the stack buffer, 1025 does not, and a zero-size control must not be given a
    // buffer at all.
    SizedControl fits(1024), larger(1025), silent(0);
    ASSERT_TRUE(ticket.Add(81, &fits));
    ASSERT_TRUE(ticket.Add(81, &larger));
    EXPECT_TRUE(ticket.Add(81, &silent));
    // A null control is the only Add here that fails.
    EXPECT_FALSE(ticket.Add(81, static_cast<PPDXControl*>(nullptr)));
    EXPECT_TRUE(OnThisThreadsStack(fits.mBuffer));
    // The 1025-byte control was given a buffer off the stack, yet its bytes still became an entry,
    // as the length check below shows.
    EXPECT_FALSE(OnThisThreadsStack(larger.mBuffer));
    EXPECT_EQ(silent.mBuffer, nullptr);

    // The zero-size control adds no entry, so only two of the three controls count.
    ASSERT_EQ(ticket.EntryCount(), 2u);
    CFArrayRef entries = ticket.Entries();
    // Entries alternate site and data, so data sits at odd indexes (1, 3) and sites at even ones
    // (0, 2).
    EXPECT_EQ(CFDataGetLength(static_cast<CFDataRef>(CFArrayGetValueAtIndex(entries, 1))), 1024);
    EXPECT_EQ(CFDataGetLength(static_cast<CFDataRef>(CFArrayGetValueAtIndex(entries, 3))), 1025);
    int site = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(entries, 2)), kCFNumberIntType, &site);
    EXPECT_EQ(site, 81);
}

TEST_F(JobTicketTest, InvalidateAndCopiesLimitChangeThePrintSettings)
{
    PMTicketRef settings = mSession.Ticket(kPMPrintSettingsTicketKey);
    // A stale path item is planted so Invalidate has something to remove.
    PMTicketSetCFString(settings, kClient, kKey, CFSTR("/tmp/Korvo.0/Korvo.tempOLD"), false);
    QalJobTicket ticket(&mSettings, kKey);
    EXPECT_TRUE(ticket.Invalidate(kClient));
    CFStringRef path = nullptr;
    // After Invalidate the key is absent, not merely empty.
    EXPECT_EQ(PMTicketGetCFString(settings, kPMTopLevel, kPMTopLevel, kKey, &path), kPMKeyNotFound);

    // With a limit of 3 the copies setting reads 3 afterwards.
    EXPECT_EQ(ticket.EnforceCopiesLimit(kClient, 3), noErr);
    SInt32 copies = 0;
    EXPECT_EQ(PMTicketGetSInt32(settings, kPMTopLevel, kPMTopLevel, CFSTR("com.apple.print.PrintSettings.PMCopies"),
                                &copies),
              noErr);
    EXPECT_EQ(copies, 3);
}

TEST_F(JobTicketTest, RandomFileNamesArePrefixAndUUID)
{
    char path[256];
    CFRef<CFStringRef> first(CreateRandomFileName("/tmp/prefix.", path));
    // A null buffer is accepted; only the returned string is made.
    CFRef<CFStringRef> second(CreateRandomFileName("/tmp/prefix.", nullptr));
    EXPECT_EQ(Utf8(first.get()), path);
    std::string text = path;
    // 12 characters of prefix plus a 36-character UUID.
    ASSERT_EQ(text.size(), 12u + 36u);
    EXPECT_EQ(text.substr(0, 12), "/tmp/prefix.");
    // The UUID part uses only uppercase hex digits and hyphens.
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-", 12), std::string::npos);
    // Two calls in a row must give different names.
    EXPECT_FALSE(CFEqual(first.get(), second.get()));
}

}  // namespace
