// Real PostScript PPDs from Debian's packages: the parser takes them without fault, as they are
// and with every standard block announced by a flags line; then what it built is compared with
// what libcups reads from the same file. Skipped with a message when the packages are absent.
#include "PPDParseSupport.h"
#include "PPDTestSupport.h"
#include "RealPPDs.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#if PDE_HAVE_LIBCUPS
#include <cups/ppd.h>
// libcups marks its PPD reader deprecated; it is only the oracle here.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

using namespace ppdtest;

namespace {

class RealPPDs : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sources = new std::vector<realppd::Source>(realppd::Collect(absent));
    }
    static void TearDownTestSuite()
    {
        delete sources;
        sources = nullptr;
    }
    void SetUp() override
    {
        if (!absent.empty())
            GTEST_SKIP() << "real PPDs need the Debian packages " << absent << " (scripts/setup installs them)";
        ASSERT_FALSE(sources->empty());
    }

    std::unique_ptr<QalPPD> Parse(const std::string& name, const std::string& text)
    {
        path = folder.file(name);
        testsupport::WriteFile(path, text);
        return ParseFile(path);
    }

    static std::vector<realppd::Source>* sources;
    static std::string absent;
    testsupport::TempDir folder;
    std::string path;
};

std::vector<realppd::Source>* RealPPDs::sources = nullptr;
std::string RealPPDs::absent;

std::vector<int> Sorted(std::vector<int> codes)
{
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

bool Within(const std::vector<int>& codes, std::set<int> allowed)
{
    return std::all_of(codes.begin(), codes.end(), [&](int code) { return allowed.count(code) != 0; });
}

TEST_F(RealPPDs, AsTheyAreTheyParseWithoutFault)
{
    for (const realppd::Source& source : *sources) {
        SCOPED_TRACE(source.name);
        auto ppd = Parse(source.name, source.text);
        EXPECT_TRUE(ppd->IsValidPPD());
        // Without extended keywords: nothing is built; only the empty-model errors and a
        // constraint line without a second keyword may come.
        EXPECT_TRUE(Within(ErrorCodes(*ppd), {25, 26, 27, 36})) << testing::PrintToString(Sorted(ErrorCodes(*ppd)));
        EXPECT_TRUE(ControlKeywords(*ppd).empty());
    }
}

#if PDE_HAVE_LIBCUPS

// Code as compared: the line feeds that the readers add or drop don't count.
std::string Normalized(const char* bytes, size_t length)
{
    std::string code;
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] != '\n' && bytes[i] != '\r') code += bytes[i];
    return code;
}

// Texts as compared: blanks around a translation are the reader's business.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Utf8(CFStringRef string)
{
    if (!string) return "";
    char buffer[1024];
    return CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

struct Tally
{
    int compared = 0;     // controls compared with libcups
    int untranslated = 0; // "*OpenUI *Keyword: PickOne" blocks, error 31 by the dialect's grammar
    int jcl = 0;          // *JCLOpenUI blocks, never announced
    int cut = 0;          // items whose code exceeds the 4096-byte PostScript string
};

void CompareChoice(const std::string& keyword, const ppd_choice_t& choice, const char* text, const unsigned char* code,
                   SInt32 length, Tally& tally)
{
    SCOPED_TRACE(keyword + " " + choice.choice);
    if (text && *text) {
        EXPECT_EQ(Trimmed(text), Trimmed(choice.text));
    }
    const std::string theirs = choice.code ? Normalized(choice.code, strlen(choice.code)) : "";
    if (choice.code && strlen(choice.code) >= PPDX::kPostScriptSize - 2) {
        ++tally.cut;
        return;
    }
    EXPECT_EQ(Normalized(reinterpret_cast<const char*>(code), size_t(length > 0 ? length : 0)), theirs);
}

TEST_F(RealPPDs, WithFlagsTheyMatchWhatLibcupsReads)
{
    Tally tally;
    for (const realppd::Source& source : *sources) {
        SCOPED_TRACE(source.name);
        const std::string flagged = realppd::WithFlags(source.text);
        auto ppd = Parse(source.name, flagged);
        EXPECT_TRUE(ppd->IsValidPPD());
        // Orphans (29), the untranslated blocks (31), blocks without default (33) and the
        // empty-model errors are what a plain PPD gives under the dialect's grammar.
        EXPECT_TRUE(Within(ErrorCodes(*ppd), {23, 25, 26, 27, 29, 31, 33, 36}))
            << testing::PrintToString(Sorted(ErrorCodes(*ppd)));
        for (PPDXErrorObj* error = ppd->GetErrors()->First(); error; error = ppd->GetErrors()->Next())
            if (error->Code() == 31) ++tally.untranslated;
        for (size_t at = source.text.find("*JCLOpenUI"); at != std::string::npos;
             at = source.text.find("*JCLOpenUI", at + 1))
            ++tally.jcl;

        std::unique_ptr<ppd_file_t, void (*)(ppd_file_t*)> cups(ppdOpenFile(path.c_str()), ppdClose);
        ASSERT_NE(cups, nullptr) << ppdErrorString(ppdLastError(nullptr));
        DisplayOptions all(kDisplayAll);
        CNTL_TYPE kind;
        PPDXControls* controls = ppd->GetControls();
        for (PPDXControl* control = controls->First(kind); control; control = controls->Next(kind)) {
            const std::string keyword = control->Keyword();
            SCOPED_TRACE(keyword);
            ppd_option_t* option = ppdFindOption(cups.get(), keyword.c_str() + 1);
            ASSERT_NE(option, nullptr);
            ++tally.compared;
            EXPECT_EQ(Trimmed(Utf8(control->CFStringUserName())), Trimmed(option->text));
            if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
                EXPECT_EQ(popup->CanSelectMultipleItems(), option->ui == PPD_UI_PICKMANY);
                if (popup->GetDefaultKeyword()) {
                    EXPECT_STREQ(popup->GetDefaultKeyword(), option->defchoice);
                }
                // libcups adds a "Custom" choice for an option with custom values.
                std::vector<const ppd_choice_t*> choices;
                for (int k = 0; k < option->num_choices; ++k)
                    if (strcmp(option->choices[k].choice, "Custom") != 0) choices.push_back(&option->choices[k]);
                ASSERT_EQ(size_t(popup->ItemCount()), choices.size());
                size_t k = 0;
                for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem(), ++k) {
                    const ppd_choice_t& choice = *choices[k];
                    EXPECT_STREQ(*item->mKeyword, choice.choice);
                    CompareChoice(keyword, choice, Utf8(item->mDisplayName).c_str(), item->mCode, item->mCodeLength,
                                  tally);
                }
            } else if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(control)) {
                EXPECT_EQ(option->ui, PPD_UI_BOOLEAN);
                EXPECT_EQ(boolean->DefaultState(), strcmp(option->defchoice, "True") == 0);
                for (int k = 0; k < option->num_choices; ++k) {
                    const ppd_choice_t& choice = option->choices[k];
                    const bool isTrue = strcmp(choice.choice, "True") == 0;
                    boolean->SetValue(isTrue);
                    const unsigned char* code = nullptr;
                    // The option's code is what the control sends between its feature lines.
                    std::string block = Send(*boolean);
                    const size_t begin = block.find('\n') + 1;
                    const size_t end = block.rfind("%%EndFeature");
                    std::string sent = block.substr(begin, end - begin);
                    if (sent == "\n") sent.clear();
                    code = reinterpret_cast<const unsigned char*>(sent.data());
                    CompareChoice(keyword, choice, isTrue ? boolean->TrueDisplayText() : boolean->FalseDisplayText(),
                                  code, SInt32(sent.size()), tally);
                }
            }
        }
    }
    RecordProperty("compared", tally.compared);
    RecordProperty("untranslated", tally.untranslated);
    RecordProperty("jcl", tally.jcl);
    RecordProperty("cut", tally.cut);
    std::cout << "compared " << tally.compared << " controls with libcups; left out: " << tally.untranslated
              << " untranslated OpenUI blocks (error 31), " << tally.jcl << " *JCLOpenUI blocks, " << tally.cut
              << " items whose code exceeds 4096 bytes\n";
    EXPECT_GT(tally.compared, 0);
}

#endif

} // namespace
