// The bounded whole-file read behind CFURL and pdehost: regular files only, a FIFO or device
// refused without waiting, a limit on the size.
#include <CoreFoundation/CoreFoundation.h>
#include <Platform/WholeFile.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::cf::ReadWholeFile;
using platform::cf::WholeFileError;

// Runs the read on another thread so that a read that waits fails the test instead of hanging
// it; a writer opened on the FIFO releases a read that waits there.
template <class Read> auto WithoutWaiting(const std::string& fifo, Read read)
{
    // std::launch::async forces a new thread, so wait_for times the read itself.
    auto result = std::async(std::launch::async, read);
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the read waited on " << fifo;
        // Opening the FIFO for writing lets a read that is blocked on it go on, so get() below
        // returns instead of hanging. O_NONBLOCK keeps this open from waiting itself.
        int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    }
    // get() waits for the read either way; after a timeout it returns only once the writer has
    // released it.
    return result.get();
}

// A file of that many bytes without writing them (a hole).
bool SparseFile(const std::string& path, off_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // ftruncate extends the empty file to the given size without writing its bytes.
    bool made = fd >= 0 && ftruncate(fd, size) == 0;
    if (fd >= 0) close(fd);
    return made;
}

TEST(WholeFile, ReadsRegularFilesUpToTheLimitAndRefusesTheRest)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.file("ten"), "0123456789"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("eleven"), "0123456789A"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("empty"), ""));
    // The link points to "ten", so reading through it must follow it and give those ten bytes.
    ASSERT_EQ(symlink(dir.file("ten").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = dir.file("socket");
    // The path must be shorter than sun_path so the zeroed address keeps a terminating NUL after
    // the copied bytes.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding creates the socket file at this path for the socket case.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case
    {
        const char* name;
        std::string path;
        WholeFileError error;
        std::string bytes;
    };
    // Every read uses a 10-byte limit: "ten" passes at exactly 10 and "eleven" fails at 11. A path
    // that goes through a regular file counts as missing, and every failure leaves the output
    // empty.
    const Case cases[] = {
        {"at the limit", dir.file("ten"), WholeFileError::None, "0123456789"},
        {"empty", dir.file("empty"), WholeFileError::None, ""},
        {"through a link", dir.file("link"), WholeFileError::None, "0123456789"},
        {"one byte over", dir.file("eleven"), WholeFileError::TooLarge, ""},
        {"missing", dir.file("none"), WholeFileError::Missing, ""},
        {"a file as a folder", dir.file("ten") + "/x", WholeFileError::Missing, ""},
        {"folder", dir.path(), WholeFileError::Folder, ""},
        {"FIFO", dir.file("fifo"), WholeFileError::NotRegular, ""},
        {"socket", socketPath, WholeFileError::NotRegular, ""},
        {"character device", "/dev/null", WholeFileError::NotRegular, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts non-empty so each case shows it is replaced, and cleared on failure.
        std::string bytes = "left over";
        WholeFileError error = WithoutWaiting(dir.file("fifo"), [&] { return ReadWholeFile(c.path.c_str(), bytes, 10); });
        EXPECT_EQ(error, c.error) << platform::cf::WholeFileErrorText(error);
        EXPECT_EQ(bytes, c.bytes);
    }
    close(listener);
    EXPECT_STREQ(platform::cf::WholeFileErrorText(WholeFileError::NotRegular),
                 "is not a regular file (a FIFO, device or socket)");
}

TEST(WholeFile, ThroughCFURLAFifoDeviceFolderOrHugeFileIsAnErrorAtOnce)
{
    testsupport::TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // One byte over kWholeFileLimit, made as a hole so that no data is written.
    ASSERT_TRUE(SparseFile(dir.file("huge"), off_t(platform::cf::kWholeFileLimit) + 1));
    const struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        {"FIFO", dir.file("fifo")},
        {"device", "/dev/zero"},
        {"folder", dir.path()},
        {"over 64 MB", dir.file("huge")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFStringRef text = CFStringCreateWithCString(nullptr, c.path.c_str(), kCFStringEncodingUTF8);
        CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, false);
        CFRelease(text);
        // A non-null value that is never dereferenced, so the check below shows a refused read
        // sets data to null.
        CFDataRef data = reinterpret_cast<CFDataRef>(1);
        // The error starts at zero so the expectation below shows the call set it.
        SInt32 error = 0;
        Boolean read = WithoutWaiting(dir.file("fifo"), [&] {
            return CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, &error);
        });
        EXPECT_FALSE(read);
        EXPECT_EQ(data, nullptr);
        // These four different refusals all reach CFURL callers as the same unknown error.
        EXPECT_EQ(error, kCFURLUnknownError);
        CFRelease(url);
    }
}

}  // namespace
