// The extended dialect's grammar: the page tree, the control blocks, the job-note lines, the
// installable-options group, header values and the limits of a line, as the parser builds them.
#include "PPDParseSupport.h"
#include "PPDTestSupport.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ppdtest;

namespace {

std::vector<std::string> GroupKeywords(QalPPD& ppd)
{
    DisplayOptions all(kDisplayAll);
    std::vector<std::string> keywords;
    for (PPDXGroup* group = ppd.GetGroups()->First(); group; group = ppd.GetGroups()->Next())
        keywords.push_back(group->Keyword());
    return keywords;
}

std::vector<std::string> PageKeywords(QalPPD& ppd)
{
    std::vector<std::string> keywords;
    for (PPDXProperty* page = ppd.GetProperties()->First(); page; page = ppd.GetProperties()->Next())
        keywords.push_back(page->Keyword());
    return keywords;
}

std::string ItemText(PPDXPopupControl& popup, const char* keyword)
{
    CFStringRef name = popup.GetKeywordCFLocalName(keyword);
    if (!name) return "<null>";
    CFRetain(name);
    return Text(name);
}

std::string ItemCode(PPDXPopupControl& popup, SInt32 position)
{
    _PopupItem* item = popup.FirstItem();
    for (SInt32 k = 1; item && k < position; ++k)
        item = popup.NextItem();
    return item && item->mCode ? std::string(reinterpret_cast<char*>(item->mCode), size_t(item->mCodeLength)) : "";
}

const char kHeader[] = "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                       "*%QalPropPage Page/Page: True\n*%QalGroupName Pane/Pane: True\n"
                       "*%QalGroupName JxQvNotes/Notes: True\n*%QalParent Pane/Page: True|Scrollpane\n"
                       "*%QalParent JxQvNotes/Pane: True|Rolldown\n";

// A PPD written into a temporary folder.
struct WrittenPPD
{
    explicit WrittenPPD(const std::string& text)
    {
        path = folder.file("written.ppd");
        testsupport::WriteFile(path, text);
    }
    testsupport::TempDir folder;
    std::string path;
};

// Pads with comment lines so that the next text starts at the given offset.
std::string PaddedTo(std::string text, size_t offset)
{
    while (text.size() + 200 < offset)
        text += "*%" + std::string(97, '-') + "\n";
    const size_t missing = offset - text.size();
    text += "*%" + std::string(missing - 3, '-') + "\n";
    return text;
}

// The page_tree fixture is parsed with kParseAll, so hidden pages and groups and groups without a
// parent are all built, and the parse is expected to record no errors.
TEST(PageTree, PagesScrollPanesRollDownsAndOrphanGroups)
{
    auto ppd = ParseFile(FixturePath("page_tree.ppd"), kParseAll);
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    EXPECT_EQ(PageKeywords(*ppd), (std::vector<std::string>{"Page", "AppPage", "HiddenPage"}));
    // A parent line without a group name, or without a kind, builds nothing; a second parent
    // line for the same name builds a second element.
    EXPECT_EQ(GroupKeywords(*ppd),
              (std::vector<std::string>{"Pane", "Roll", "HiddenRoll", "Twice", "Twice", "Lonely"}));

    // A true second argument asks for the whole keyword; with false, Find also takes a part of it,
    // as the query tests show with "Size" and "Lay".
    PPDXProperty* page = ppd->GetProperties()->Find("Page", true);
    ASSERT_NE(page, nullptr);
    // Page is shown in the print properties but not in the application, AppPage the other way
    // round, and HiddenPage is built yet reports itself not visible.
    EXPECT_TRUE(page->IsVisible());
    EXPECT_TRUE(page->ShowInPrintProp());
    EXPECT_FALSE(page->ShowInApp());
    PPDXProperty* appPage = ppd->GetProperties()->Find("AppPage", true);
    EXPECT_FALSE(appPage->ShowInPrintProp());
    EXPECT_TRUE(appPage->ShowInApp());
    EXPECT_FALSE(ppd->GetProperties()->Find("HiddenPage", true)->IsVisible());

    // The kind after the bar in a parent line picks the class: Scrollpane gives a PPDXScrollPane,
    // and the page and the pane point at each other through GetScrollDown and GetParent.
    auto* pane = dynamic_cast<PPDXScrollPane*>(ppd->GetGroups()->Find("Pane", true));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(page->GetScrollDown(), pane);
    EXPECT_EQ(pane->GetParent(), page);
    auto* roll = dynamic_cast<PPDXRollDown*>(ppd->GetGroups()->Find("Roll", true));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetParent(), pane);
    {
        // The braces end the display option right after the count, so the lookups below run under
        // the default display options again.
        DisplayOptions all(kDisplayAll);
        EXPECT_EQ(pane->RollDowns()->Count(), 4);
    }
    // A control placed in a roll-down is reachable both ways: its parent is the roll-down, and the
    // roll-down's own control list finds it.
    PPDXControl* inRoll = Control(*ppd, "*InRoll");
    EXPECT_EQ(inRoll->GetParent(), roll);
    EXPECT_EQ(roll->Controls()->FindPopup("*InRoll", true), inRoll);

    // Lonely has a group line but no parent line, so it stays an orphan and a plain group, neither
    // roll-down nor scroll pane.
    PPDXGroup* lonely = ppd->GetGroups()->Find("Lonely", true);
    ASSERT_NE(lonely, nullptr);
    EXPECT_TRUE(lonely->IsOrphan());
    EXPECT_EQ(dynamic_cast<PPDXRollDown*>(lonely), nullptr);
    EXPECT_EQ(dynamic_cast<PPDXScrollPane*>(lonely), nullptr);
}

// kParseOrphans builds orphan groups but leaves hidden pages and groups out, and kParseHidden does
// the reverse, as the two expected lists show.
TEST(PageTree, ParseOptionsDecideWhetherHiddenAndOrphanElementsAreBuilt)
{
    auto noHidden = ParseFile(FixturePath("page_tree.ppd"), kParseOrphans);
    EXPECT_EQ(PageKeywords(*noHidden), (std::vector<std::string>{"Page", "AppPage"}));
    EXPECT_EQ(GroupKeywords(*noHidden), (std::vector<std::string>{"Pane", "Roll", "Twice", "Twice", "Lonely"}));
    // The hidden roll-down was never built, so its control is an orphan.
    EXPECT_EQ(ErrorCodes(*noHidden), std::vector<int>{29});
    // Error 29 keeps the keyword of the control whose group is missing, so the caller can tell
    // which control was left without a parent.
    EXPECT_EQ(ErrorKeyword(*noHidden, 29), "*InHidden");

    auto noOrphans = ParseFile(FixturePath("page_tree.ppd"), kParseHidden);
    EXPECT_EQ(GroupKeywords(*noOrphans),
              (std::vector<std::string>{"Pane", "Roll", "HiddenRoll", "Twice", "Twice"}));
}

// The popup block is read with the default parse options and must yield no errors.
TEST(PopupBlock, OptionLinesDefaultsAndMultiLineCode)
{
    auto ppd = ParseFile(FixturePath("popup_block.ppd"));
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    auto* page = dynamic_cast<PPDXPopupControl*>(Control(*ppd, "*Page"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->CanSelectMultipleItems());
    EXPECT_TRUE(page->IsCommand());
    // Lines whose keyword only begins with the control's keyword are options too.
    EXPECT_EQ(page->ItemCount(), 4);
    EXPECT_STREQ(page->ItemKeyword(2), "B");
    EXPECT_STREQ(page->GetDefaultKeyword(), "B");
    // The value is the 1-based position of the default item: B is item 2, so the value is 2.
    EXPECT_EQ(page->GetValue(), 2);
    EXPECT_EQ(ItemText(*page, "A"), "Alpha");
    // C has no translation text, so GetKeywordCFLocalName gives null and ItemText turns that into
    // "<null>".
    EXPECT_EQ(ItemText(*page, "C"), "<null>");
    EXPECT_EQ(ItemCode(*page, 1), "a\n");
    // "*%" lines belong to the code; another keyword line ends it with two line feeds.
    EXPECT_EQ(ItemCode(*page, 2), "\nb1\n b2\nb3\n");
    EXPECT_EQ(ItemCode(*page, 3), "c1\n\n");
    // The fourth item has no code at all, and ItemCode answers an empty string for it.
    EXPECT_EQ(ItemCode(*page, 4), "");

    auto* second = dynamic_cast<PPDXPopupControl*>(Control(*ppd, "*Second"));
    ASSERT_NE(second, nullptr);
    // Unlike *Page, this popup allows one selection only.
    EXPECT_FALSE(second->CanSelectMultipleItems());
    EXPECT_STREQ(second->GetDefaultKeyword(), "Y");
    // The file's LanguageEncoding line is applied: the Latin-1 byte becomes a CFString and comes
    // back from Text as its UTF-8 bytes.
    EXPECT_EQ(ItemText(*second, "X"), "\xC3\x89x"); // <C9> in ISOLatin1
    // Send wraps the selected item's code in BeginFeature and EndFeature lines that name the
    // control's keyword and the item's keyword.
    EXPECT_EQ(Send(*second), "%%BeginFeature: *Second Y\ny\n%%EndFeature\n");
}

// The range line carries minimum, maximum, step and default in its parentheses, and its quoted
// text becomes the control's code.
TEST(RangeLine, LimitsStepDefaultAndCode)
{
    auto ppd = ParseFile(FixturePath("range_line.ppd"));
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    auto* scale = dynamic_cast<PPDXRangeControl*>(Control(*ppd, "*QvScale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->MinVal(), 10);
    EXPECT_EQ(scale->MaxVal(), 1000);
    EXPECT_EQ(scale->Increment(), 5);
    EXPECT_EQ(scale->DefaultValue(), 100);
    EXPECT_TRUE(scale->IsMacVantel());
    // The raw code keeps the <*QvScale> marker; Send below puts the current value, 100, in its
    // place and names it on the BeginFeature line.
    EXPECT_EQ(RawCode(*scale), "<*QvScale> 100 div dup scale\n");
    EXPECT_EQ(Send(*scale), "%%BeginFeature: *QvScale 100\n100 100 div dup scale\n%%EndFeature\n");

    auto* shift = dynamic_cast<PPDXRangeControl*>(Control(*ppd, "*QvShift"));
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->MinVal(), -20);
    EXPECT_EQ(shift->MaxVal(), 20);
    EXPECT_EQ(shift->Increment(), 3);
    EXPECT_EQ(shift->DefaultValue(), -7);
    // The WithConvUnits flag from the control's flags line is kept and answered by
    // FindControlFlag.
    EXPECT_TRUE(shift->FindControlFlag("WithConvUnits"));
    // The code starts with the line feed that follows the opening quote, because the quoted text
    // began on a line of its own.
    EXPECT_EQ(RawCode(*shift), "\n<*QvShift> 0 translate\n");
}

// The code is 1 line feed plus 60 lines of 101 bytes, 6061 bytes in all, so the 4096-byte cap must
// cut it.
TEST(RangeLine, PostScriptIsCutAt4096Bytes)
{
    std::string text = std::string(kHeader) +
                       "*%QalFlags *Long: Setup\n*%QalGroup *Long: JxQvNotes\n*%QalRange *Long/Long: (0;9;1;0) \"\n";
    // Each line is 100 copies of one letter, cycling from 'a', plus a line feed.
    for (int i = 0; i < 60; ++i)
        text += std::string(100, char('a' + i % 26)) + "\n";
    text += "\"\n";
    WrittenPPD file(text);
    auto ppd = ParseFile(file.path);
    PPDXControl* control = Control(*ppd, "*Long");
    ASSERT_NE(control, nullptr);
    const std::string code = RawCode(*control);
    ASSERT_EQ(code.size(), 4096u);
    EXPECT_EQ(code.back(), '\n');
    EXPECT_EQ(code.substr(0, 3), "\naa");
}

// The job_notes fixture holds notes in flags lines and standalone ones; each row below gives what
// one note must end up with.
TEST(JobNoteLines, MinimumLengthsDefaultsAndTemplates)
{
    auto ppd = ParseFile(FixturePath("job_notes.ppd"));
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    struct Expected
    {
        const char* keyword;
        SInt32 minLength;
        JobNoteFlag flags;
        const char* defaultText;
        const char* code;
    };
    // The negative minimum lengths are the answers recorded for the malformed length forms the
    // keywords name; the flags are the note's listed options combined with bitwise or.
    const Expected table[] = {
        {"*Min12", 12, kJobNoteNumeric | kJobNoteMinLength, "1234", ""},
        {"*MinAlone", 0, kJobNoteMinLength, nullptr, "(<*MinAlone>) pop\n"},
        {"*MinLetter", -1, kJobNoteMinLength, nullptr, ""},
        {"*MinDigitLetter", -3, kJobNoteMinLength, nullptr, ""},
        {"*MinLong", -2, kJobNoteMinLength, nullptr, ""},
        // Standalone: "MinLength12" is not recognised.
        {"*Standalone", 0, kJobNoteAlpha | kJobNoteResume, nullptr, ""},
        {"*WithDefault", 0, kJobNoteMember, "Accounting", ""},
        {"*WithTemplate", 0, 0, nullptr, "(<*WithTemplate>) show\n"},
    };
    // Every note in the table must end up under the JxQvNotes roll-down that kHeader places inside
    // Pane.
    PPDXGroup* notes = ppd->GetGroups()->Find("JxQvNotes", true);
    for (const Expected& e : table) {
        SCOPED_TRACE(e.keyword);
        auto* note = dynamic_cast<PPDXJobNote*>(Control(*ppd, e.keyword));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->MinLength(), e.minLength);
        EXPECT_EQ(note->Flags(), e.flags);
        // The maximum length comes from the fixture: 30 for the three notes named here and 20 for
        // every other row.
        EXPECT_EQ(note->MaxLength(), std::string(e.keyword) == "*Standalone" || std::string(e.keyword) == "*WithDefault" ||
                                             std::string(e.keyword) == "*WithTemplate"
                                         ? 30
                                         : 20);
        EXPECT_STREQ(note->GetDefaultNotes(), e.defaultText);
        // An empty expected code means the note has no template; RawCode answers an empty string
        // then.
        EXPECT_EQ(RawCode(*note), e.code);
        EXPECT_EQ(note->GetParent(), notes);
    }
    // A job note of a flags line consumes its next line whatever it is; a standalone one leaves
    // a line it doesn't use to the line loop.
    EXPECT_EQ(PageKeywords(*ppd), (std::vector<std::string>{"Page", "Kept"}));
}

// A maximum length that is no whole number is error 43 at the note's line and makes no note:
// read as 0 it would take the note's limit away. The note's next line is still its own.
TEST(JobNoteLines, AMaximumLengthThatIsNoNumberLeavesTheNoteOut)
{
    const struct
    {
        const char* length;
        SInt32 made; // the note's maximum length, or -1 for no note and error 43
    } cases[] = {{"40", 40}, {"abc", -1}, {"40x", -1}, {"0x4", -1}, {"4.5", -1}, {"", -1}, {"99999999999", INT32_MAX}};
    for (const auto& c : cases)
        for (bool standalone : {false, true}) {
            SCOPED_TRACE(std::string(c.length) + (standalone ? " standalone" : " in a flags line"));
            std::string text = kHeader;
            if (!standalone) text += "*%QalFlags *Note: MacKJN\n*%QalGroup *Note: JxQvNotes\n";
            // The note's 1-based line is one past the line feeds already written: kHeader has 8,
            // so it is 9 standalone and 11 after the two flags lines.
            const long noteLine = long(std::count(text.begin(), text.end(), '\n')) + 1;
            text += std::string("*%QalJobNote *Note/Note: ") + c.length + "|Numeric\n*%Default: 1234\n";
            // A well-formed note after the default line shows that parsing goes on past it,
            // whatever became of *Note.
            text += "*%QalJobNote *After/After: 20\n";
            WrittenPPD file(text);
            auto ppd = ParseFile(file.path);
            auto* note = dynamic_cast<PPDXJobNote*>(Control(*ppd, "*Note"));
            ASSERT_NE(Control(*ppd, "*After"), nullptr);
            if (c.made >= 0) {
                EXPECT_TRUE(ErrorCodes(*ppd).empty());
                ASSERT_NE(note, nullptr);
                EXPECT_EQ(note->MaxLength(), c.made);
                EXPECT_STREQ(note->GetDefaultNotes(), "1234");
                continue;
            }
            EXPECT_EQ(note, nullptr);
            // Exactly one error is expected: the bad length and nothing else, not even a stray one
            // for the default line.
            EXPECT_EQ(ErrorCodes(*ppd), std::vector<int>{kPPDErrJobNoteLengthNotANumber});
            PPDXErrorObj* error = ppd->GetErrors()->First();
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->Line(), noteLine);
            EXPECT_EQ(ErrorKeyword(*ppd, kPPDErrJobNoteLengthNotANumber), "*Note");
        }
}

// The offsets place lines around byte 10000, the chunk boundary named in the comments below.
TEST(JobNoteLines, StandaloneNoteReadsItsLineAcrossTheChunkBoundary)
{
    const std::string note = "*%QalJobNote *Account/Account: 16|Numeric\n";
    // The default line starting exactly at the boundary, and one running across it.
    for (size_t shift : {size_t(0), size_t(5)}) {
        SCOPED_TRACE(shift);
        // With shift 0 the note ends exactly at byte 10000, so the default line starts on the
        // boundary; with shift 5 the default starts at 9995 and runs across it.
        std::string text = PaddedTo(kHeader, 10000 - note.size() - shift) + note + "*%Default: 0000\n";
        text += "*%QalPropPage After/After: True\n";
        WrittenPPD file(text);
        auto ppd = ParseFile(file.path);
        auto* account = dynamic_cast<PPDXJobNote*>(Control(*ppd, "*Account"));
        ASSERT_NE(account, nullptr);
        EXPECT_STREQ(account->GetDefaultNotes(), "0000");
        EXPECT_EQ(PageKeywords(*ppd), (std::vector<std::string>{"Page", "After"}));
    }
    // A line the note doesn't use stays for the line loop, also at the boundary.
    std::string text = PaddedTo(kHeader, 10000 - note.size() - 5) + note + "*%QalPropPage Next/Next: True\n";
    WrittenPPD file(text);
    auto ppd = ParseFile(file.path);
    EXPECT_EQ(PageKeywords(*ppd), (std::vector<std::string>{"Page", "Next"}));
}

TEST(ControlBlocks, BlockAcrossTheChunkBoundaryIsReadWhole)
{
    // The flags and group lines take 25 and 29 bytes, so the OpenUI line starts at 9940 + 54 =
    // 9994 and crosses byte 10000.
    const std::string block = "*%QalFlags *Cross: Setup\n*%QalGroup *Cross: JxQvNotes\n"
                              "*OpenUI *Cross/Cross: PickOne\n*DefaultCross: B\n*Cross A/A: \"a\"\n"
                              "*Cross B/B: \"b\"\n*CloseUI: *Cross\n";
    std::string text = PaddedTo(kHeader, 10000 - 60) + block;
    WrittenPPD file(text);
    auto ppd = ParseFile(file.path);
    EXPECT_TRUE(ErrorCodes(*ppd).empty());
    auto* cross = dynamic_cast<PPDXPopupControl*>(Control(*ppd, "*Cross"));
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->ItemCount(), 2);
    // The default is B, the second of the two items, so the value is 2.
    EXPECT_EQ(cross->GetValue(), 2);
}

// In the installable fixture one control sits outside the group, and it is expected to give the
// only error, 29.
TEST(InstallableOptions, ControlsOfTheGroupGoIntoItsRollDown)
{
    auto ppd = ParseFile(FixturePath("installable.ppd"));
    EXPECT_EQ(ErrorCodes(*ppd), std::vector<int>{29});
    EXPECT_EQ(ErrorKeyword(*ppd, 29), "*Outside");
    auto* installable = dynamic_cast<PPDXRollDown*>(ppd->GetGroups()->Find("InstallableOptions", true));
    ASSERT_NE(installable, nullptr);
    // The installable-options roll-down has no parent, so it is an orphan, yet it is visible and
    // has the user name the fixture gives it.
    EXPECT_TRUE(installable->IsOrphan());
    EXPECT_TRUE(installable->IsVisible());
    EXPECT_STREQ(installable->UserName(), "Options Installed");
    EXPECT_EQ(Control(*ppd, "*Tray3")->GetParent(), installable);
    auto* finisher = dynamic_cast<PPDXSpecialOption*>(Control(*ppd, "*Finisher"));
    ASSERT_NE(finisher, nullptr);
    EXPECT_EQ(finisher->GetParent(), installable);
    // The special option lives in the roll-down but is not visible; its value is the text the
    // fixture assigns.
    EXPECT_FALSE(finisher->IsVisible());
    EXPECT_STREQ(*finisher->GetValue(), "FS-200");
    EXPECT_TRUE(Control(*ppd, "*Outside")->IsOrphan());
    auto* tray = dynamic_cast<PPDXBooleanControl*>(Control(*ppd, "*Tray3"));
    // Tray3 is a boolean that defaults to true and shows "Not Installed" for false.
    EXPECT_TRUE(tray->DefaultState());
    EXPECT_STREQ(tray->FalseDisplayText(), "Not Installed");
}

// The header_values fixture checks which header lines set the file's values and which leave them
// as they were.
TEST(HeaderValues, QuotedValuesKeepTheirFirstLine)
{
    auto ppd = ParseFile(FixturePath("header_values.ppd"));
    EXPECT_STREQ(ppd->ModelName(), "Korvo Model"); // the empty value changed nothing
    EXPECT_STREQ(ppd->FileVersion(), "1.0");
    EXPECT_STREQ(ppd->FormatVersion(), "4.3");
    EXPECT_STREQ(ppd->QvFileVersion(), "2.4.1");
    EXPECT_STREQ(ppd->QvVersion(), "3.1");
    EXPECT_STREQ(ppd->LanguageVersion(), "English");
    EXPECT_STREQ(ppd->LanguageEncoding(), "ISOLatin1");
    // The unquoted value swallowed the next keyword line and changed nothing.
    EXPECT_STREQ(ppd->PCFileName(), "KORVO.PPD");
    EXPECT_EQ(PageKeywords(*ppd), std::vector<std::string>{"Page"});
}

// The quoted model name spans two lines of 200 bytes; only the first line's 200 x's are kept.
TEST(HeaderValues, QuotedValueOverManyLinesIsCutTo255Bytes)
{
    const std::string xs(200, 'x');
    WrittenPPD file(std::string(kHeader) + "*ModelName: \"" + xs + "\n" + std::string(200, 'y') +
                    "\"\n*%QalPropPage After/After: True\n");
    auto ppd = ParseFile(file.path);
    EXPECT_EQ(std::string(ppd->ModelName()), xs);
    // After is listed, so the closing quote's line was read as part of the value and parsing went
    // on with the next line.
    EXPECT_EQ(PageKeywords(*ppd), (std::vector<std::string>{"Page", "After"}));
}

TEST(LineLimits, LineOf255CharactersIsAnErrorAndParsingGoesOnAfterIt)
{
    auto ppd = ParseFile(FixturePath("overlong_line.ppd"));
    // The overlong line gives error 37 and a later line error 27, in that order; neither makes the
    // file invalid, and the Late page after them is still built.
    EXPECT_EQ(ErrorCodes(*ppd), (std::vector<int>{37, 27}));
    EXPECT_EQ(PageKeywords(*ppd), (std::vector<std::string>{"Page", "Late"}));
    EXPECT_TRUE(ppd->IsValidPPD());
}

// NextToken reads up to any of the given delimiters and consumes it; the last argument says
// whether white space is stripped from the token.
TEST(Readers, TokensOfALine)
{
    const char text[] = "*Key/Some text: value \r\n";
    PPDStream line(text, long(sizeof text - 1));
    char token[PPDX::kTokenSize];
    ASSERT_TRUE(PPDX::NextToken(line, token, "/:", true));
    EXPECT_STREQ(token, "*Key");
    ASSERT_TRUE(PPDX::NextToken(line, token, ":", true));
    // The space inside "Some text" survives stripping; only the ends are trimmed.
    EXPECT_STREQ(token, "Some text");
    // CR LF is stored up to the LF, which ends the token and takes the CR with it.
    ASSERT_TRUE(PPDX::NextToken(line, token, "\n\r", false));
    // Without stripping, the spaces on both sides of the value stay in the token.
    EXPECT_STREQ(token, " value ");
    // At the end of the line there is nothing left to read, so the call answers false and empties
    // the token.
    EXPECT_FALSE(PPDX::NextToken(line, token, "\n\r", true));
    EXPECT_STREQ(token, "");

    // The 300 bytes have no delimiter, so the first token stops at 255 bytes and the second call
    // takes the remaining 45.
    const std::string longText(300, 'k');
    PPDStream longLine(longText.c_str(), long(longText.size()));
    ASSERT_TRUE(PPDX::NextToken(longLine, token, nullptr, false));
    EXPECT_EQ(strlen(token), 255u);
    ASSERT_TRUE(PPDX::NextToken(longLine, token, nullptr, false));
    EXPECT_EQ(strlen(token), 45u);

    const char blank[] = "   \t:x";
    PPDStream blankLine(blank, long(sizeof blank - 1));
    EXPECT_TRUE(PPDX::NextToken(blankLine, token, ":", true)); // true also when stripping leaves nothing
    EXPECT_STREQ(token, "");
}

// GetQuotedString answers the length of the text between the quotes, and GetPostscriptString the
// length of what it stores; a line without a quote gives 0 from both.
TEST(Readers, QuotedAndPostScriptStringsOnOneLine)
{
    QalPPD ppd(kParseAll);
    struct Case
    {
        const char* line;
        SInt32 quoted;          // GetQuotedString's answer
        const char* value;
        SInt32 postScript;      // GetPostscriptString's answer
    };
    const Case cases[] = {
        {": \"abc\"", 4, "abc", 4},
        {": \"\"", 0, "", 0},
        {": no quote", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        char buffer[PPDX::kPostScriptSize];
        PPDStream quotedLine(c.line, long(strlen(c.line)));
        EXPECT_EQ(ppd.GetQuotedString(quotedLine, buffer, PPDX::kQuotedSize), c.quoted);
        EXPECT_STREQ(buffer, c.value);
        PPDStream psLine(c.line, long(strlen(c.line)));
        EXPECT_EQ(ppd.GetPostscriptString(psLine, buffer, PPDX::kPostScriptSize), c.postScript);
    }
    char buffer[PPDX::kPostScriptSize];
    PPDStream line(": \"abc\"", 7);
    ASSERT_EQ(ppd.GetPostscriptString(line, buffer, PPDX::kPostScriptSize), 4);
    // The PostScript reader adds a line feed after the value, so "abc" comes back as 4 bytes; they
    // are compared by length rather than as a C string.
    EXPECT_EQ(std::string(buffer, 4), "abc\n");
    // A value that doesn't close on its line ends with it when there is nothing to read on.
    PPDStream open(": \"abc", 6);
    // The value runs to the end of the stream when no closing quote comes, and the three bytes
    // read are still returned.
    EXPECT_EQ(ppd.GetQuotedString(open, buffer, PPDX::kQuotedSize), 3);
    EXPECT_STREQ(buffer, "abc");
}

TEST(Readers, MainKeywordIsWhatFollowsTheSlash)
{
    char out[PPDX::kTokenSize];
    // Only the text after the slash is kept; a keyword without a slash gives an empty string.
    PPDX::ParseMainKeyword("*PageSize Letter/US Letter", out);
    EXPECT_STREQ(out, "US Letter");
    PPDX::ParseMainKeyword("*PageSize", out);
    EXPECT_STREQ(out, "");
}

} // namespace
