// The PPD line reader: lines and their ends in memory, and across the 10000-byte chunks of a file.
#include "PPDFile/PPDFileStream.h"
#include "PPDFile/PPDStream.h"
#include "TestSupport.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Line
{
    std::string text;
    bool answer;
    bool operator==(const Line& other) const { return text == other.text && answer == other.answer; }
};

std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << "{\"" << line.text.size() << " bytes: " << line.text.substr(0, 20) << "\", " << line.answer
               << "}";
}

// Every GetLine answer until the stream has nothing more, at most limit calls.
std::vector<Line> ReadAll(PPDStream& stream, int limit = 100000)
{
    std::vector<Line> lines;
    char buffer[256];
    while (limit-- > 0) {
        bool answer = stream.GetLine(buffer);
        lines.push_back({buffer, answer});
        if (!answer && stream.EndOfFile()) break;
    }
    return lines;
}

// Only the lines handed out before the first false answer, as the parser reads them.
std::vector<std::string> ParserLines(PPDStream& stream)
{
    std::vector<std::string> lines;
    char buffer[256];
    while (stream.GetLine(buffer))
        lines.push_back(buffer);
    return lines;
}

struct MemoryCase
{
    const char* name;
    std::string bytes;
    std::vector<Line> lines;
};

TEST(PPDStream, LinesAndTheirEnds)
{
    const std::string l254(254, 'a'), l255(255, 'b');
    const MemoryCase cases[] = {
        {"LF, CRLF and CR each end a line",
         "a\nb\r\nc\rd\n",
         {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"", false}}},
        {"a last line without a line end is not a line", "a\nlast", {{"a", true}, {"last", false}}},
        {"empty lines", "\n\r\n\r", {{"", true}, {"", true}, {"", true}, {"", false}}},
        {"254 characters are one line", l254 + "\nx\n", {{l254, true}, {"x", true}, {"", false}}},
        {"255 characters stop reading before the line end",
         l255 + "\n",
         {{l255, false}, {"", true}, {"", false}}},
        {"a 0xFF byte is a character", "a\xFFz\n\xFF\n", {{"a\xFFz", true}, {"\xFF", true}, {"", false}}},
    };
    for (const auto& c : cases) {
        PPDStream stream(c.bytes.data(), long(c.bytes.size()));
        EXPECT_EQ(ReadAll(stream), c.lines) << c.name;
    }
}

TEST(PPDStream, CharactersPeekAndEnd)
{
    const char bytes[] = {'a', ' ', '\t', char(0xFF)};
    PPDStream stream(bytes, sizeof bytes);
    char c = 0;
    ASSERT_TRUE(stream.GetChar(c));
    EXPECT_EQ(c, 'a');
    stream.SkipWhiteSpace();
    EXPECT_EQ(stream.PeekChar(), 0xFF) << "the byte 0xFF is told apart from the end";
    ASSERT_TRUE(stream.GetChar(c));
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    EXPECT_TRUE(stream.Good());
    EXPECT_EQ(stream.PeekChar(), -1);
    EXPECT_FALSE(stream.GetChar(c));
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    EXPECT_TRUE(stream.EndOfFile());
}

TEST(PPDStream, SetupRefusesNoBytesAndCopiesReadOn)
{
    PPDStream empty(nullptr, 10);
    EXPECT_TRUE(empty.Bad());
    PPDStream zero("x", 0);
    EXPECT_TRUE(zero.Bad());

    const std::string bytes = "one\ntwo\nthree\n";
    PPDStream source(bytes.data(), long(bytes.size()));
    char line[256];
    ASSERT_TRUE(source.GetLine(line));
    PPDStream copy(source);
    ASSERT_TRUE(copy.GetLine(line));
    EXPECT_STREQ(line, "two");
    ASSERT_TRUE(copy.GetLine(line));
    EXPECT_STREQ(line, "three");
    ASSERT_TRUE(source.GetLine(line)) << "the copy does not move the source";
    EXPECT_STREQ(line, "two");
}

// A PPD file written into a temporary folder and opened as the parser opens it.
class FileStreamTest : public ::testing::Test
{
protected:
    std::unique_ptr<PPDFile> Open(const std::string& bytes)
    {
        const std::string path = mDir.file("test.ppd");
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, (const UInt8*)path.c_str(), CFIndex(path.size()), false);
        auto file = std::make_unique<PPDFile>(url);
        CFRelease(url);
        return file;
    }
    std::vector<Line> Chunked(const std::string& bytes)
    {
        auto file = Open(bytes);
        PPDFileStream stream(file.get(), true);
        return ReadAll(stream);
    }

    testsupport::TempDir mDir;
};

// Filler lines that take exactly n bytes.
std::string Filler(size_t n)
{
    std::string out;
    while (n > 0) {
        size_t take = std::min<size_t>(n, 100);
        out += std::string(take - 1, 'f') + "\n";
        n -= take;
    }
    return out;
}

TEST_F(FileStreamTest, LineEndsSplitAcrossTheChunkBoundary)
{
    const std::string head = Filler(9990);
    // CR is the chunk's last byte and its LF the next chunk's first: the CR ends the line and
    // the LF gives one empty line.
    auto lines = Chunked(head + "crlf12345\r\nnext\n");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 4], (Line{"crlf12345", true}));
    EXPECT_EQ(lines[lines.size() - 3], (Line{"", true}));
    EXPECT_EQ(lines[lines.size() - 2], (Line{"next", true}));
    // That empty line is no line of the file: "next" is line 102 (the filler holds 100).
    auto file = Open(head + "crlf12345\r\nnext\n");
    PPDFileStream stream(file.get(), true);
    std::vector<std::pair<std::string, long>> numbered;
    for (char line[256]; stream.GetLine(line);) numbered.emplace_back(line, stream.LineNumber());
    ASSERT_EQ(numbered.size(), 103u);
    EXPECT_EQ(numbered[100], std::make_pair(std::string("crlf12345"), 101L));
    EXPECT_EQ(numbered[101], std::make_pair(std::string(), 101L));
    EXPECT_EQ(numbered[102], std::make_pair(std::string("next"), 102L));

    // A lone LF or CR that is the chunk's last byte ends its line and nothing more.
    for (const char* end : {"\n", "\r"}) {
        lines = Chunked(head + "line12345" + end + "next\n");
        EXPECT_EQ(lines[lines.size() - 3], (Line{"line12345", true})) << int(end[0]);
        EXPECT_EQ(lines[lines.size() - 2], (Line{"next", true})) << int(end[0]);
    }
}

TEST_F(FileStreamTest, LineStraddlingTheBoundaryComesBackJoined)
{
    const std::string head = Filler(9900);
    const std::string across(200, 'x'); // 100 bytes in the first chunk, 100 in the second
    auto lines = Chunked(head + across + "\nafter\n");
    EXPECT_EQ(lines[lines.size() - 3], (Line{across, true}));
    EXPECT_EQ(lines[lines.size() - 2], (Line{"after", true}));

    const std::string l254 = std::string(154, 'y') + std::string(100, 'z');
    lines = Chunked(Filler(9846) + l254 + "\nafter\n");
    EXPECT_EQ(lines[lines.size() - 3], (Line{l254, true})) << "254 joined characters are one line";

    auto file = Open(Filler(9845) + std::string(255, 'w') + "\nafter\n");
    PPDFileStream stream(file.get(), true);
    std::vector<std::string> read = ParserLines(stream);
    EXPECT_EQ(read.size(), 99u) << "a joined line of 255 characters ends reading as a long line does";
}

TEST_F(FileStreamTest, ALineOverTheLimitIsFlaggedAndPassedOverWhole)
{
    // Whole and chunked, at the start of a chunk and across its end: the long line answers false
    // with LineTooLong and its number; the next call reads the line after it.
    const std::string longLine(300, 'b');
    for (bool chunked : {true, false}) {
        for (size_t padding : {0u, 9900u}) {
            auto file = Open(Filler(padding) + "a\r\n" + longLine + "\r\nc\n");
            PPDFileStream stream(file.get(), chunked);
            char line[256];
            for (size_t i = 0; i < padding / 100; ++i)
                ASSERT_TRUE(stream.GetLine(line));
            const long before = long(padding / 100);
            SCOPED_TRACE(std::string(chunked ? "chunked" : "whole") + ", padding " + std::to_string(padding));
            ASSERT_TRUE(stream.GetLine(line));
            EXPECT_STREQ(line, "a");
            EXPECT_FALSE(stream.LineTooLong());
            EXPECT_FALSE(stream.GetLine(line));
            EXPECT_TRUE(stream.LineTooLong());
            EXPECT_EQ(stream.LineNumber(), before + 2);
            ASSERT_TRUE(stream.GetLine(line)) << "the CR LF after the long line ends it, no empty line follows";
            EXPECT_STREQ(line, "c");
            EXPECT_EQ(stream.LineNumber(), before + 3);
            EXPECT_FALSE(stream.GetLine(line));
            EXPECT_FALSE(stream.LineTooLong()) << "the end of the file";
        }
    }
}

TEST_F(FileStreamTest, ChunkedReadingGivesTheLinesOfTheWholeFile)
{
    // Lines of every length from 0 to 254, with the three line ends in turn, run over several
    // chunk boundaries; no CR falls on a boundary before an LF (that gives the extra empty line).
    std::string bytes;
    const char* ends[] = {"\n", "\r", "\r\n"};
    for (int i = 0; bytes.size() < 45000; ++i) {
        std::string end = ends[i % 3];
        if (end == "\r\n" && (bytes.size() + size_t(i % 255) + 1) % 10000 == 0) end = "\n";
        bytes += std::string(size_t(i % 255), char('!' + i % 90)) + end;
    }
    bytes += "last without end";
    auto file = Open(bytes);
    PPDFileStream chunked(file.get(), true);
    PPDStream whole(bytes.data(), long(bytes.size()));
    const auto expected = ParserLines(whole);
    EXPECT_GT(expected.size(), 300u);
    EXPECT_EQ(ParserLines(chunked), expected);

    auto again = Open(bytes);
    PPDFileStream wholeFile(again.get(), false);
    EXPECT_EQ(ParserLines(wholeFile), expected);
}

TEST_F(FileStreamTest, FilesEndingAtOrNearAChunkBoundary)
{
    // The end of the file found by a short read, or by a read after a full chunk: the parser's
    // lines are those of the whole file either way, the last one with or without its line end,
    // and reading on after the end keeps answering nothing.
    for (size_t size : {9999u, 10000u, 10001u, 19999u, 20000u, 20001u}) {
        for (bool ended : {true, false}) {
            const std::string bytes = Filler(size - 9) + (ended ? "eeeeeeee\n" : "eeeeeeeee");
            ASSERT_EQ(bytes.size(), size);
            PPDStream whole(bytes.data(), long(bytes.size()));
            auto file = Open(bytes);
            PPDFileStream chunked(file.get(), true);
            EXPECT_EQ(ParserLines(chunked), ParserLines(whole)) << size << (ended ? " with" : " without")
                                                               << " a last line end";
            char line[256];
            EXPECT_FALSE(chunked.GetLine(line));
            EXPECT_STREQ(line, "");
        }
    }
}

TEST_F(FileStreamTest, SmallFilesAndMissingFiles)
{
    auto file = Open("*PPD-Adobe: \"4.3\"\n");
    PPDFileStream whole(file.get(), false);
    EXPECT_EQ(ParserLines(whole), (std::vector<std::string>{"*PPD-Adobe: \"4.3\""})) << "a tiny file is read";

    PPDFileStream none(nullptr, true);
    EXPECT_TRUE(none.Bad());

    CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                           (const UInt8*)"/nonexistent/x.ppd", 18, false);
    PPDFile missing(url);
    CFRelease(url);
    PPDFileStream bad(&missing, true);
    EXPECT_TRUE(bad.Bad()) << "a file that can't be opened gives a bad stream";
}

} // namespace

namespace {

TEST_F(FileStreamTest, ALineHandedBackComesFirst)
{
    // The line after the boundary is read, looked at and handed back, as a reader that looks
    // ahead does.
    auto file = Open(Filler(9950) + std::string(80, 'p') + "\nnext\n");
    PPDFileStream stream(file.get(), true);
    std::vector<std::string> before = ParserLines(stream);
    ASSERT_EQ(before.size(), 102u);
    EXPECT_EQ(before.back(), "next");

    auto again = Open(Filler(9950) + std::string(80, 'p') + "\nnext\n");
    PPDFileStream peeking(again.get(), true);
    char line[256];
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(peeking.GetLine(line));
    EXPECT_EQ(std::string(line), std::string(80, 'p'));
    peeking.PushBackLine(line);
    ASSERT_TRUE(peeking.GetLine(line));
    EXPECT_EQ(std::string(line), std::string(80, 'p'));
    ASSERT_TRUE(peeking.GetLine(line));
    EXPECT_STREQ(line, "next");
    EXPECT_FALSE(peeking.GetLine(line));
}

} // namespace
