// Each parse error carries the line of the PPD where the parser met it, whatever the line ends
// and chunk boundaries; errors about the file as a whole carry none; a file that does not begin
// with the header is refused at its first line.
#include "PPDParseSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace ppdtest;

namespace {

using CodeAndLine = std::pair<int, long>;

// Walks the error list with its First/Next cursor, so the pairs come out in the list's own order,
// and every case compares that order exactly rather than as a set.
std::vector<CodeAndLine> CodesAndLines(QalPPD& ppd)
{
    std::vector<CodeAndLine> found;
    PPDXErrors* errors = ppd.GetErrors();
    for (PPDXErrorObj* error = errors->First(); error; error = errors->Next())
        found.emplace_back(error->Code(), error->Line());
    return found;
}

// Each search resumes just past the inserted text, so a replacement that contains the searched
// text is not replaced again: replacing "\n" by "\r\n" in "a\nb" finds the LF at 1, gives
// "a\r\nb", and the next search starts at 3.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The lines of tests/fixtures/ppd/e04_page_without_name.ppd after padding comment lines, so that
// the error's line lies beyond the parser's first 10000-byte chunk.
std::string PaddedPageWithoutName(int paddingLines)
{
    std::string text = "*PPD-Adobe: \"4.3\"\n*PCFileName: \"KORVO.PPD\"\n";
    // Each padding line is 3 + 96 + 1 = 100 bytes, so 150 of them push the page line to about byte
    // 15000, well past the first chunk.
    for (int i = 0; i < paddingLines; ++i) text += "*% " + std::string(96, 'x') + "\n";
    return text + "*%QalPropPage /Nameless: True\n";
}

// CR LF lines in which a line of the given length (a comment) ends with its CR as the last byte
// of the parser's first 10000-byte chunk and its LF as the first of the next, followed by a page
// without a name (error 4). The numbers of that line and of the error's.
struct SplitLineEnd
{
    std::string content;
    long line, errorLine;
};
SplitLineEnd CrLfSplitAfterALineOf(size_t length)
{
    // Two CR LF header lines; both line numbers are filled in once the padding is known.
    SplitLineEnd split{"*PPD-Adobe: \"4.3\"\r\n*PCFileName: \"KORVO.PPD\"\r\n", 0, 0};
    // Adds 100-byte comment lines while one more still leaves room for the final comment line of
    // length + 2 bytes within the first 10000 bytes.
    while (split.content.size() + 100 + length + 2 <= 10000)
        split.content += "*%" + std::string(96, 'x') + "\r\n";
    // Bare LF lines, each counted as a line, start the final comment at byte 9999 - length: its
    // length bytes end at 9998, its CR lands on 9999 and its LF on 10000.
    split.content += std::string(10000 - 1 - length - split.content.size(), '\n');
    split.content += "*%" + std::string(length - 2, 'y') + "\r\n";
    // The text so far ends with that comment's LF, so the LF count is the comment's line number;
    // the nameless page comes on the next line.
    split.line = long(std::count(split.content.begin(), split.content.end(), '\n'));
    split.errorLine = split.line + 1;
    split.content += "*%QalPropPage /Nameless: True\r\n";
    return split;
}

TEST(ParseErrorLines, EachErrorCarriesItsLine)
{
    // The fixture's raw bytes, from which the CR LF and CR variants are made; they must give the
    // same error at the same line.
    const std::string e04 = testsupport::ReadFile(FixturePath("e04_page_without_name.ppd"));
    ASSERT_FALSE(e04.empty());
    struct Case
    {
        const char* name;
        std::string content;  // or, when empty, the fixture
        const char* fixture;
        std::vector<CodeAndLine> expected;
    };
    // A 100-byte line is within limits, so only the page's error 4 follows; a 400-byte line is
    // over the limit, so error 37 is listed at the split line first.
    const SplitLineEnd split = CrLfSplitAfterALineOf(100), longSplit = CrLfSplitAfterALineOf(400);
    // Proves the CR sits at byte 9999 and the LF at 10000, so the cases really split the line end
    // across the chunks.
    ASSERT_EQ(split.content.substr(9999, 2), "\r\n");
    ASSERT_EQ(longSplit.content.substr(9999, 2), "\r\n");
    const Case cases[] = {
        {"page without name", "", "e04_page_without_name.ppd", {{4, 5}}},
        {"CR LF line ends", Replaced(e04, "\n", "\r\n"), nullptr, {{4, 5}}},
        {"CR line ends", Replaced(e04, "\n", "\r"), nullptr, {{4, 5}}},
        {"blocks without default", "", "e33_no_default.ppd", {{33, 15}, {33, 21}}},
        {"end of file inside a block", "", "e11_popup_eof.ppd", {{11, 20}}},
        {"job notes, one looking at the line after it", "", "e06_job_note.ppd", {{6, 10}, {6, 13}}},
        // The reserved keyword is refused on its line; a missing control shows only at the end.
        {"shortcuts", "", "e19_shortcut.ppd", {{19, 10}, {19, 0}}},
        {"past the first chunk", PaddedPageWithoutName(150), nullptr, {{4, 153}, {25, 0}, {26, 0}, {27, 0}}},
        {"a CR LF split by the first chunk's end", split.content, nullptr,
         {{4, split.errorLine}, {25, 0}, {26, 0}, {27, 0}}},
        {"a long line whose CR LF the first chunk's end splits", longSplit.content, nullptr,
         {{37, longSplit.line}, {4, longSplit.errorLine}, {25, 0}, {26, 0}, {27, 0}}},
        {"wrong header", "", "header_bad_version.ppd", {{28, 1}, {25, 0}, {26, 0}, {27, 0}}},
        {"unreadable", "", "no_such_file.ppd", {{18, 0}, {25, 0}, {26, 0}, {27, 0}}},
        {"empty", "", nullptr, {{18, 0}, {25, 0}, {26, 0}, {27, 0}}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases with a fixture read it from its path, a missing one included, which gives error
        // 18; the rest are written to one temporary file, the empty case as an empty file.
        std::string path = c.fixture ? FixturePath(c.fixture) : dir.file("case.ppd");
        if (!c.fixture) {
            ASSERT_TRUE(testsupport::WriteFile(path, c.content));
        }
        auto ppd = ParseFile(path);
        EXPECT_EQ(CodesAndLines(*ppd), c.expected);
    }
}

// A long line is recorded and skipped, but it neither ends the parse nor drops the block around
// it.
TEST(ParseErrorLines, ALineOver254CharactersIsListedWithItsLineAndPassedOver)
{
    // Lines 1 to 6; what follows the long line is parsed, also inside a block it interrupts.
    const std::string head = "*PPD-Adobe: \"4.3\"\n*%QalPropPage Page/Page: True\n*%QalGroupName Pane/Pane: True\n"
                             "*%QalGroupName Roll/Roll: True\n*%QalParent Pane/Page: True|Scrollpane\n"
                             "*%QalParent Roll/Pane: True|Rolldown\n";
    const std::string popup = "*%QalFlags *QvTray: Setup\n*%QalGroup *QvTray: Roll\n*OpenUI *QvTray/Tray: PickOne\n"
                              "*DefaultQvTray: Upper\n*QvTray Upper/Upper: \"1\"\n";
    const std::string closing = "*QvTray Lower/Lower: \"2\"\n*CloseUI: *QvTray\n";
    const std::string late = "*%QalFlags *QvLate: Setup\n*%QalGroup *QvLate: Roll\n*OpenUI *QvLate/Late: Boolean\n"
                             "*DefaultQvLate: True\n*CloseUI: *QvLate\n";
    // 255 bytes is one over the limit; its substr(1), 254 bytes, is accepted with no error.
    const std::string comment255 = "*%" + std::string(253, 'x');
    // 15 + 235 + 5 = 255 bytes, an option line of the popup that is too long.
    const std::string option255 = "*QvTray Middle/" + std::string(235, 'm') + ": \"3\"";
    ASSERT_EQ(comment255.size(), 255u);
    ASSERT_EQ(option255.size(), 255u);
    // Padding that puts the next line's first 100 bytes in the first 10000-byte chunk.
    std::string boundary = head;
    while (boundary.size() + 100 <= 9900) boundary += "*%" + std::string(97, '-') + "\n";
    while (boundary.size() < 9900) boundary += "\n";
    // After 100-byte comment lines and blank lines the padding ends at exactly 9900 bytes, so a
    // 255-byte line starting there has 100 bytes in the first chunk and 155 in the next, yet it
    // must be counted as one line at this number.
    const long boundaryLine = long(std::count(boundary.begin(), boundary.end(), '\n')) + 1;
    struct Case
    {
        const char* name;
        std::string content;
        std::vector<CodeAndLine> errors;
        std::vector<std::string> controls;
    };
    const Case cases[] = {
        {"255 characters", head + comment255 + "\n" + popup + closing + late, {{37, 7}}, {"*QvTray", "*QvLate"}},
        {"254 characters are a line", head + comment255.substr(1) + "\n" + popup + closing + late, {},
         {"*QvTray", "*QvLate"}},
        {"inside a block", head + popup + option255 + "\n" + closing + late, {{37, 12}}, {"*QvTray", "*QvLate"}},
        {"CR line ends", Replaced(head + comment255 + "\n" + popup + closing + late, "\n", "\r"), {{37, 7}},
         {"*QvTray", "*QvLate"}},
        {"CR LF line ends", Replaced(head + comment255 + "\n" + popup + closing + late, "\n", "\r\n"), {{37, 7}},
         {"*QvTray", "*QvLate"}},
        {"longer than the parser's chunk", head + "*%" + std::string(25000, 'y') + "\n" + late, {{37, 7}},
         {"*QvLate"}},
        {"two in a row", head + comment255 + "\n" + comment255 + "x\n" + late, {{37, 7}, {37, 8}}, {"*QvLate"}},
        {"the last line, without a line end", head + late + comment255, {{37, 12}}, {"*QvLate"}},
        {"joined across the parser's chunks", boundary + comment255 + "\n" + late, {{37, boundaryLine}}, {"*QvLate"}},
        {"its rest alone too long in the next chunk", boundary + "*%" + std::string(398, 'z') + "\n" + late,
         {{37, boundaryLine}}, {"*QvLate"}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFile(dir.file("case.ppd"), c.content));
        auto ppd = ParseFile(dir.file("case.ppd"));
        EXPECT_EQ(CodesAndLines(*ppd), c.errors);
        EXPECT_EQ(ControlKeywords(*ppd), c.controls);
        // A long line is not fatal, unlike a missing header.
        EXPECT_TRUE(ppd->IsValidPPD());
    }
}

TEST(ParseErrorLines, TheSamplePPDWithALongCommentLineLosesNothingElse)
{
    const std::string sample = testsupport::ReadFile(SamplePath());
    // A comment of the sample is swapped for a 255-byte one, which must give exactly one error 37,
    // at that comment's line.
    const std::string comment = "*%==================== Finishing ====================";
    const size_t at = sample.find(comment);
    ASSERT_NE(at, std::string::npos);
    // The line ends before the comment, plus one.
    const long line = long(std::count(sample.begin(), sample.begin() + long(at), '\n')) + 1;
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.file("long.ppd"),
                                       Replaced(sample, comment, "*%" + std::string(253, 'x'))));
    auto original = ParseFile(SamplePath());
    auto ppd = ParseFile(dir.file("long.ppd"));
    // The unchanged sample has no errors, so error 37 is the only difference.
    ASSERT_EQ(CodesAndLines(*original), std::vector<CodeAndLine>{});
    EXPECT_EQ(CodesAndLines(*ppd), (std::vector<CodeAndLine>{{37, line}}));
    EXPECT_EQ(ControlKeywords(*ppd), ControlKeywords(*original));
    EXPECT_TRUE(ppd->IsValidPPD());
}

TEST(ParseErrorLines, AFileThatDoesNotBeginWithTheHeaderIsFatalAtLineOne)
{
    testsupport::TempDir dir;
    const struct
    {
        const char* name;
        // A std::string lets a case hold zero bytes; the second case gives its length, 16, since
        // building it from the pointer alone would stop at its first zero byte.
        std::string content;
    } cases[] = {
        {"a blank line first", "\n*PPD-Adobe: \"4.3\"\n"},
        {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFile(dir.file("case.ppd"), c.content));
        auto ppd = ParseFile(dir.file("case.ppd"));
        EXPECT_EQ(CodesAndLines(*ppd), (std::vector<CodeAndLine>{{28, 1}, {25, 0}, {26, 0}, {27, 0}}));
        // The header error is listed first and is fatal, which leaves the model invalid.
        EXPECT_TRUE(ppd->GetErrors()->First()->IsFatal());
        EXPECT_FALSE(ppd->IsValidPPD());
    }
}

}  // namespace
