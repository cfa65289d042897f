// The job-note and range model: lists built from a parsed fixture PPD, the special keywords, the
// range rules, and the PostScript the lists write at commit (page lines, note comment lines, the
// user-authentication token, encrypted notes, ranges). Ciphertexts are checked against the
// openssl command line, tokens taken apart with libgcrypt.
#include "JobNotesTestSupport.h"

#include "CryptoTestSupport.h"
#include "JobNotesGlobals.h"
#include "NoteCipher.h"
#include "PPDXUserAuthLib.h"
#include "QalJobNote.h"
#include "QalJobTicket.h"
#include "QalRange.h"
#include "UserAuthName.h"

#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/QalPPD.h"

#include <CoreServices/UserName.h>
#include <Platform/PrintFaults.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace jobnotes_test;
using panel_test::AtSite;
using panel_test::Entries;
using panel_test::EntriesOf;

namespace {

// Concatenates the parts in order with no separator. A site with no entries therefore joins to "",
// which is what the "none" cases compare against.
std::string Join(const std::vector<std::string>& parts)
{
    std::string all;
    for (const auto& part : parts) all += part;
    return all;
}

bool Contains(const Entries& entries, const std::string& text)
{
    // Searches every entry at every site for the text as a substring. The tests use it to prove
    // that plain text or PostScript appears nowhere in the ticket, whatever site it might land on.
    for (const auto& [site, bytes] : entries)
        if (bytes.find(text) != std::string::npos) return true;
    return false;
}

// The note's ciphertext under the sample keys, from the openssl command line.
std::string OpenSSLNote(const std::string& text, unsigned offset = 0, bool aes = false)
{
    // Passes the offset and cipher choice straight through, with the same sample key table and IV
    // the model uses. The expected ciphertext is therefore computed outside NoteCipher, by the
    // openssl command line.
    return jncrypto::OpenSSLNoteCipher(text, offset, aes, jncrypto::SampleNoteKeyTable(), jncrypto::SampleNoteIV());
}

// The token of a "%%QalUATag: " line, opened with libgcrypt under the sample transport key.
jncrypto::TokenContents OpenToken(const std::string& line)
{
    const std::string prefix = "%%QalUATag: ";
    jncrypto::TokenContents contents;
    // rfind(prefix, 0) == 0 is a starts-with test. EXPECT rather than ASSERT keeps the helper
    // returning, so a bad line gives empty contents and field mismatches in the caller.
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    // The substring drops the prefix and the last character, the line's trailing newline, leaving
    // only the token text.
    EXPECT_TRUE(jncrypto::GcryptOpenToken(line.substr(prefix.size(), line.size() - prefix.size() - 1),
                                          jncrypto::SampleTransportKey(), contents))
        << line;
    return contents;
}

// The tests that check ciphertexts need the openssl command line.
#define REQUIRE_OPENSSL()                                                                                            \
    if (!jncrypto::HaveOpenSSL()) GTEST_SKIP() << "openssl is not installed"

class JobNoteOutputTest : public ::testing::Test
{
protected:
    // The flag is a global that several tests read. Clearing it after each test keeps one test's
    // parse or commit from deciding the next test's result.
    void TearDown() override { gUserAuthNameWasInited = false; }
    // The fixture with the two user-authentication options (null leaves one out), and from
    // replaced by to.
    std::string AuthPPD(const char* ldap, const char* copier, const std::string& from = "", const std::string& to = "")
    {
        // Each call starts again from the unchanged fixture. Auth.ppd in the test's temporary
        // directory is rewritten every time.
        std::string text = testsupport::ReadFile(FixturePath("JobNotes.ppd"));
        if (!from.empty()) text.replace(text.find(from), from.size(), to);
        // Both options go before the last "*% End" line. The copier line is inserted at that same
        // spot afterwards, so when both are given the LDAP line comes first.
        if (ldap) text.insert(text.rfind("*% End"), std::string("*%QalSpecialOption *QalAuthenticateWithLDAP: ") + ldap + "\n");
        if (copier) text.insert(text.rfind("*% End"), std::string("*%QalSpecialOption *CopierUserAuth: ") + copier + "\n");
        testsupport::WriteFile(dir.file("Auth.ppd"), text);
        return dir.file("Auth.ppd");
    }
    // The notes' output into a new session's job ticket; the answer must be 0.
    Entries Commit(Model& model, const std::string& path)
    {
        // A new session per commit means the ticket holds only what this one call writes.
        Session session(path);
        // EXPECT, not ASSERT, so the entries are still returned and checked when the call fails.
        EXPECT_EQ(model.notes->outInjectionData(&session.jobTicket(), session.get()), noErr);
        return EntriesOf(session.jobTicket());
    }
    testsupport::TempDir dir;
    ScopedSampleKeys keys;
};

} // namespace

TEST(JobNoteModelTest, ListsFollowTheModelAndLeaveOtherPanelsRanges)
{
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    std::vector<std::string> titles;
    // The iterator is advanced until it yields null. Notes come back in the PPD's order, special
    // and plain keywords mixed.
    for (LinkElementDualIterator it(*model.notes); *it; ++it) {
        auto* note = static_cast<QalJobNote*>(*it);
        titles.push_back(note->getTitle());
        // Straight after a parse, every note's switch is on, both on the list entry and on its
        // control.
        EXPECT_TRUE(note->NotesOn());
        EXPECT_TRUE(note->Note()->GetNotesOnValue());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Account Number", "Job Note 1", "Job Note 2", "Instructions",
                                                "Job Note 3", "Personal Password", "Department Password",
                                                "User Name", "User Password", "Project Code"}));
    // A fresh parse leaves the user-name flag cleared.
    EXPECT_FALSE(gUserAuthNameWasInited);

    ASSERT_TRUE(model.ranges->Valid());
    std::vector<std::string> ranges;
    // The range list holds only the range controls, two in this fixture.
    for (LinkElementDualIterator it(*model.ranges); *it; ++it)
        ranges.push_back(static_cast<QalRange*>(*it)->getTitle());
    EXPECT_EQ(ranges, (std::vector<std::string>{"Copy Limit", "Shift Bias"}));
    // The first range starts with the user data "10".
    EXPECT_EQ(model.ranges->Range(0)->getUserData(), "10");
}

TEST(JobNoteModelTest, NotesOfAnEarlierSessionKeepTheirSwitches)
{
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    // Note index 1 is *Notes1, since the account number comes first in the list.
    model.Find("*Notes1")->SetNotesOn(false);
    // Passing false builds the list as a later session would. It keeps the switch set above, only
    // *Notes1 being off, and sets the user-name flag.
    QalJobNoteList again(&model.ppd(), false);
    EXPECT_TRUE(gUserAuthNameWasInited);
    EXPECT_FALSE(static_cast<QalJobNote*>(again.Note(1))->NotesOn());
    EXPECT_TRUE(static_cast<QalJobNote*>(again.Note(0))->NotesOn());
    // Passing true parses afresh. It clears the flag and turns every switch back on.
    QalJobNoteList fresh(&model.ppd(), true);
    EXPECT_FALSE(gUserAuthNameWasInited);
    EXPECT_TRUE(fresh.Note(1)->NotesOn());
}

TEST(JobNoteModelTest, APPDWithoutJobNotesGivesAnInvalidList)
{
    testsupport::TempDir dir;
    std::string text = testsupport::ReadFile(FixturePath("JobNotes.ppd"));
    std::string noNotes;
    // Copies the fixture line by line with each newline kept. It drops every line that starts with
    // one of the three note-related prefixes.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start + 1);
        if (line.rfind("*%QalJobNote", 0) != 0 && line.rfind("*%Default", 0) != 0 && line.rfind("*%Notes1", 0) != 0)
            noNotes += line;
        start = end + 1;
    }
    testsupport::WriteFile(dir.file("NoNotes.ppd"), noNotes);
    Model model(dir.file("NoNotes.ppd"));
    ASSERT_NE(model.notes, nullptr);
    // The list object still exists but reports itself invalid. The ranges, defined elsewhere in
    // the PPD, stay valid.
    EXPECT_FALSE(model.notes->Valid());
    EXPECT_TRUE(model.ranges->Valid());
}

TEST(JobNoteModelTest, MoreNotesThanA16BitCountHoldsAreEachFoundByPosition)
{
    // 65,537 notes: the table's rows go up to the list's 32-bit count and find their notes by
    // position (a 16-bit position would wrap to the first note).
    constexpr UInt32 kNotes = 65537;
    testsupport::TempDir dir;
    Model model(ManyNotesPPD(dir, kNotes));
    ASSERT_TRUE(model.ok());
    ASSERT_EQ(model.notes->Count(), kNotes);
    // Positions 65535 and 65536 sit on either side of the 16-bit limit. A wrapped position would
    // make 65536 return "Note 0".
    for (UInt32 n : {0u, 65535u, 65536u})
        EXPECT_EQ(model.notes->Note(n)->getTitle(), "Note " + std::to_string(n)) << n;
    // One past the last note gives null rather than a wrapped note.
    EXPECT_EQ(model.notes->Note(kNotes), nullptr);
}

TEST(JobNoteModelTest, SpecialKeywordsAreFoundExactlyInTableOrder)
{
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    const struct
    {
        const char* keyword;
        short index;
    } cases[] = {{"*Notes1", 0}, {"*Notes2", 1},         {"*Instruct", 2},       {"*Notes3", 3},
                 {"*Resume", 4}, {"*DeptPassword", 5},   {"*QvUserAuthName", 6}, {"*QvUserAuthPwd", 7},
                 {"*AccountNumber", -1}, {"*QvProject", -1}};
    for (const auto& c : cases) {
        // Starts at 99, so the check proves the call writes the index even when it returns false.
        short index = 99;
        EXPECT_EQ(model.Find(c.keyword)->specialKeyword(&index), c.index >= 0) << c.keyword;
        EXPECT_EQ(index, c.index) << c.keyword;
    }
}

TEST(JobNoteModelTest, TwoCharacterNotesRefuseLongerDigitRuns)
{
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    QalJobNote* twoChar = model.Find("*Notes3");
    QalJobNote* plain = model.Find("*Notes1");
    // *Notes3 takes two-character values. "1-12,40" passes because no digit run is longer than
    // two.
    EXPECT_TRUE(twoChar->checkRangeValues("1-12,40"));
    // Refused because the run "123" has three digits.
    EXPECT_FALSE(twoChar->checkRangeValues("1-123"));
    // An empty value is accepted.
    EXPECT_TRUE(twoChar->checkRangeValues(""));
    // The same text passes on a note without the two-character rule.
    EXPECT_TRUE(plain->checkRangeValues("1-123"));
}

TEST(RangeRuleTest, AcceptableValuesFollowLimitsAndIncrement)
{
    PointerList none;
    const struct
    {
        SInt32 minimum, maximum, increment;
        long value;
        bool accepted;
    } cases[] = {
        {0, 100, 5, 0, true},   {0, 100, 5, 5, true},   {0, 100, 5, 100, true}, {0, 100, 5, 3, false},
        {0, 100, 5, 105, false}, {0, 100, 5, -5, false}, {0, 100, 0, 37, true},  {0, 100, 1, 37, true},
        {0, 100, 0, 101, false}, {5, 50, 10, 30, true},  {5, 50, 10, 25, false}, {-20, 20, 3, -6, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own control, whose default value is the case's minimum.
        PPDXRangeControl control("*QvRule", nullptr, none, nullptr, 0, c.minimum, c.maximum, c.increment,
                                 c.minimum, true);
        QalRange range(&control);
        EXPECT_EQ(range.acceptableValue(c.value), c.accepted)
            << c.minimum << ".." << c.maximum << " step " << c.increment << ": " << c.value;
    }
}

TEST(RangeRuleTest, TextSetsTheValueOnlyWhenItIsA32BitNumber)
{
    PointerList none;
    // Limits -100..100, step 5, default 10.
    PPDXRangeControl control("*QvRule", nullptr, none, nullptr, 0, -100, 100, 5, 10, true);
    QalRange range(&control);
    const struct
    {
        const char* text;
        bool taken;
        SInt32 value;
    } cases[] = {{"45", true, 45},        {"47", true, 45},          {"-20", true, -20},   {"+5", true, 5},
                 {"500", true, 100},      {"2147483648", false, 100}, {"-2147483649", false, 100},
                 {"99999999999", false, 100}, {"-", false, 100},       {"", false, 100},     {"5-", false, 100},
                 {"1e3", false, 100}};
    for (const auto& c : cases) {
        // Resetting to 100 before each case is what shows a refused text left the value alone.
        control.SetValue(100);
        EXPECT_EQ(range.setUserData(c.text), c.taken) << c.text;
        EXPECT_EQ(control.GetValue(), c.value) << c.text;
    }
    SInt32 value = 0;
    // Both ends of the 32-bit range parse, so the overflow test is exact rather than a digit
    // count.
    EXPECT_TRUE(ParseRangeValue("-2147483648", value));
    EXPECT_EQ(value, INT32_MIN);
    EXPECT_TRUE(ParseRangeValue("2147483647", value));
    EXPECT_EQ(value, INT32_MAX);
}

TEST(SeparatorRuleTest, OnlyTheFirstSlashColonGetsASlashMore)
{
    const struct
    {
        const char* text;
        const char* rewritten;
    } cases[] = {{"a/:b", "a//:b"},   {"a//b", "a//b"},          {"a/b", "a/b"},     {"a/:b/:c", "a//:b/:c"},
                 {"a///:b", "a///:b"}, {"a//b/:c", "a//b/:c"},   {"/:", "//:"},      {"abc/", "abc/"},
                 {"", ""},             {"dom\\user/:x", "dom\\user//:x"}};
    for (const auto& c : cases) EXPECT_EQ(ApplySeparatorRule(c.text), c.rewritten) << c.text;
}

TEST(UserNameTest, ApplicationTextBecomesUTF8)
{
    // Plain ASCII passes unchanged and empty stays empty.
    EXPECT_EQ(AppTextToUTF8("plain"), "plain");
    EXPECT_EQ(AppTextToUTF8("Ren\x8E"), "Ren\xC3\xA9"); // MacRoman e-acute
    EXPECT_EQ(AppTextToUTF8(""), "");
}

TEST_F(JobNoteOutputTest, PageLinesFollowLayoutOrientationAndCopies)
{
    const std::string portrait = "%%Orientation: Portrait\n", landscape = "%%Orientation: Landscape\n";
    const std::string nup = "%%MacCoreNUp: true\n";
    // In these cases the MacCoreNUp line is written whenever rows and columns are both present.
    // Orientations 1 and 3 read as portrait and 2 and 4 as landscape. That reading is swapped for
    // the 1x2, 2x3 and 3x2 layouts but not for 2x2 or 1x1. Only a copy count of exactly 1 adds the
    // NumCopies feature; 2 and a missing count add nothing.
    const struct
    {
        SInt32 rows, columns; // 0: missing
        SInt32 orientation;   // 0: missing
        SInt32 copies;        // 0: missing
        std::vector<std::string> lines;
    } cases[] = {
        {1, 2, 1, 2, {nup, landscape}}, {2, 3, 3, 2, {nup, landscape}}, {1, 2, 2, 2, {nup, portrait}},
        {3, 2, 4, 2, {nup, portrait}},  {2, 2, 1, 2, {nup, portrait}},  {2, 2, 2, 2, {nup, landscape}},
        {1, 1, 2, 2, {nup, landscape}}, {0, 2, 2, 2, {landscape}},      {2, 0, 1, 2, {portrait}},
        {0, 0, 0, 2, {portrait}},       {1, 1, 1, 0, {nup, portrait}},
        {1, 1, 1, 1,
         {nup, portrait, "%RBIBeginNonPPDFeature: *NumCopies 1\n",
          "1/languagelevel where{pop languagelevel 2 ge}{false}ifelse{1 dict begin/NumCopies exch def currentdict "
          "end setpagedevice}{userdict/#copies 3 -1 roll put}ifelse\n",
          "%RBIEndNonPPDFeature\n"}},
    };
    for (const auto& c : cases) {
        // A new model and session per case keeps site 504 from gathering lines across cases.
        Model model(FixturePath("JobNotes.ppd"));
        ASSERT_TRUE(model.ok());
        Session session(FixturePath("JobNotes.ppd"));
        // A zero value removes the key, so the missing-key path is exercised rather than a stored
        // zero.
        auto set = [&](CFStringRef ticket, const char* key, SInt32 value) {
            if (value)
                session.SetInt(ticket, key, value);
            else
                session.Remove(ticket, key);
        };
        set(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMLayoutRows", c.rows);
        set(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMLayoutColumns", c.columns);
        set(kPMPageFormatTicketKey, "com.apple.print.PageFormat.PMOrientation", c.orientation);
        set(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMCopies", c.copies);
        EXPECT_EQ(model.notes->outInjectionData(&session.jobTicket(), session.get()), noErr);
        // Only site 504 is compared. Note and comment lines at other sites don't affect this test.
        EXPECT_EQ(AtSite(EntriesOf(session.jobTicket()), 504), c.lines)
            << c.rows << "x" << c.columns << " orientation " << c.orientation << " copies " << c.copies;
    }
}

TEST_F(JobNoteOutputTest, AFailingPageFormatTicketIsTheAnswerAfterTheFirstNote)
{
    // The ticket lost, or its orientation unreadable: the error is the answer, and the
    // orientation line, which would only guess, is left out.
    const struct
    {
        const char* name;
        std::function<void(Session&)> fail;
    } cases[] = {
        {"page format ticket lost",
         [](Session& s) { platform::printing::DropSessionTicket(s.get(), kPMPageFormatTicketKey); }},
        {"orientation not a number",
         [](Session& s) {
             // Stores a string where a number is read, so the orientation can't be converted.
             PMTicketSetCFString(s.ticket(kPMPageFormatTicketKey), CFSTR("test"),
                                 CFSTR("com.apple.print.PageFormat.PMOrientation"), CFSTR("tall"), kPMUnlocked);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(FixturePath("JobNotes.ppd"));
        ASSERT_TRUE(model.ok());
        Session session(FixturePath("JobNotes.ppd"));
        c.fail(session);
        // *Notes1 comes after the account number. Its text appearing anywhere would show that
        // output went on past the failure.
        model.Set("*Notes1", "first");
        // Any error code passes here; the test only requires that the call doesn't report noErr.
        EXPECT_NE(model.notes->outInjectionData(&session.jobTicket(), session.get()), noErr);
        Entries entries = EntriesOf(session.jobTicket());
        // The account number (the first note with PostScript) was written, nothing after it.
        EXPECT_EQ(AtSite(entries, 81).size(), 1u);
        EXPECT_FALSE(Contains(entries, "first"));
        // The n-up line is still present but no orientation line is written.
        EXPECT_EQ(AtSite(entries, 504), (std::vector<std::string>{"%%MacCoreNUp: true\n"}));
    }
}

TEST_F(JobNoteOutputTest, AnUnusableJobTicketWritesNothing)
{
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    Session session(FixturePath("JobNotes.ppd"));
    // A null ticket is refused with paramErr before anything is written.
    EXPECT_EQ(model.notes->outInjectionData(nullptr, session.get()), paramErr);
    // A ticket built over null references is refused the same way, and it gains no entries.
    QalJobTicket invalid(nullptr, nullptr);
    EXPECT_EQ(model.notes->outInjectionData(&invalid, session.get()), paramErr);
    EXPECT_EQ(invalid.EntryCount(), 0u);
}

TEST_F(JobNoteOutputTest, SpecialNotesWriteTheirCommentLines)
{
    REQUIRE_OPENSSL();
    // *Notes2 is the fixture's encrypted note, so its comment line carries ciphertext instead of
    // text.
    const std::string cipher = OpenSSLNote("secret plan");
    const struct
    {
        const char* keyword;
        const char* text;
        std::string line; // "" for none
    } cases[] = {
        {"*Notes1", "hello", "%%QalCustom1: hello\n"},
        {"*Notes2", "secret plan", std::string("%%QalCustom2: ") + cipher + "\n"},
        {"*Instruct", "staple\r\n%%EOF\x01here", "%%QalCustom3: staple  %%EOF here\n"},
        {"*Notes3", "1-12", "%%QalCustom4: 1-12\n"},
        {"*Resume", "1234", "%%PersPassword: 1234\n"},
        {"*DeptPassword", "acct", "%%DeptPassword: acct\n"},
        {"*Notes1", "", ""},
        {"*AccountNumber", "999", ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh model, so the only note with text is the case's own.
        Model model(FixturePath("JobNotes.ppd"));
        ASSERT_TRUE(model.ok());
        model.Quiet();
        model.Set(c.keyword, c.text);
        Entries entries = Commit(model, FixturePath("JobNotes.ppd"));
        EXPECT_EQ(Join(AtSite(entries, 30)), c.line) << c.keyword;
        // Its PostScript goes with it, except for an empty special note.
        EXPECT_EQ(AtSite(entries, 81).size(), *c.text ? 1u : 0u) << c.keyword;
    }
}

TEST_F(JobNoteOutputTest, ANoteSwitchedOffWritesNothing)
{
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    model.Quiet();
    model.Set("*Notes1", "hello");
    model.Set("*AccountNumber", "77");
    // Switching a note off drops both its comment line and its PostScript, even though it keeps
    // its text.
    model.Find("*Notes1")->SetNotesOn(false);
    model.Find("*AccountNumber")->SetNotesOn(false);
    Entries entries = Commit(model, FixturePath("JobNotes.ppd"));
    EXPECT_TRUE(AtSite(entries, 30).empty());
    EXPECT_TRUE(AtSite(entries, 81).empty());
}

TEST_F(JobNoteOutputTest, NotePostScriptCarriesTheTextAndEncryptedNotesOnlyTheirCiphertext)
{
    REQUIRE_OPENSSL();
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    model.Quiet();
    model.Set("*Notes1", "a (b)");
    model.Set("*Notes2", "secret plan");
    Entries entries = Commit(model, FixturePath("JobNotes.ppd"));
    std::vector<std::string> code = AtSite(entries, 81);
    ASSERT_EQ(code.size(), 2u);
    // Parentheses are escaped only inside the PostScript string literal. The feature comment keeps
    // the raw text.
    EXPECT_EQ(code[0], "%%BeginFeature: *Notes1 a (b)\n/QalNote1 (a \\(b\\)) def\n%%EndFeature\n");
    // The encrypted note's feature carries the ciphertext in its comment line, followed by an
    // empty option, and no string definition.
    EXPECT_EQ(code[1], "%%BeginFeature: *Notes2 " + OpenSSLNote("secret plan") + "\n%%EmptyOption\n\n%%EndFeature\n");
    // No site holds the plain text.
    EXPECT_FALSE(Contains(entries, "secret"));
    // The note keeps its plain text.
    EXPECT_STREQ(model.Find("*Notes2")->Note()->GetNotes(), "secret plan");
}

TEST_F(JobNoteOutputTest, AnEncryptNoteThatCantBeEncryptedFailsTheCommit)
{
    for (bool withKeys : {false, true}) {
        Model model(FixturePath("JobNotes.ppd"));
        ASSERT_TRUE(model.ok());
        model.ClearAll();
        // Clearing the global keys makes encryption fail for any text, including a short one.
        if (!withKeys) gJobNotesKeys = JobNotesKeys();
        // Without keys any text; with keys one longer than DES can carry in 255 digits.
        model.Set("*Notes2", withKeys ? std::string(120, 'x').c_str() : "secret plan");
        Session session(FixturePath("JobNotes.ppd"));
        // The commit fails with the not-sent code and records which note failed and why, so a
        // caller can report it.
        EXPECT_EQ(model.notes->outInjectionData(&session.jobTicket(), session.get()), kJobNoteNotSentErr);
        EXPECT_EQ(model.notes->NotSentTitle(), "Job Note 2");
        EXPECT_EQ(model.notes->NotSentReason(),
                  withKeys ? NoteCipherResult::TextTooLong : NoteCipherResult::NoKeys);
        Entries entries = EntriesOf(session.jobTicket());
        // Neither the comment line nor the text, plain or repeated, reaches the ticket.
        EXPECT_TRUE(AtSite(entries, 30).empty());
        EXPECT_FALSE(Contains(entries, "secret"));
        EXPECT_FALSE(Contains(entries, "xxxxxxxx"));
        // The keys are restored in each pass, so the second pass and later tests encrypt with the
        // sample keys.
        gJobNotesKeys = jncrypto::KeysFrom(jncrypto::SampleKeysPath());
    }
}

TEST_F(JobNoteOutputTest, TheSpecialOptionsPickCipherAndKey)
{
    REQUIRE_OPENSSL();
    // The two special options select the cipher and key. The expected ciphertext below is produced
    // with the AES flag and offset 24 passed through unchanged.
    std::string path = FixtureWith(dir, "JobNotes.ppd",
                                   "*%QalSpecialOption *UseSpecialAlgorithm: 2\n*%QalSpecialOption *UseSpecialKey: 4\n");
    Model model(path);
    ASSERT_TRUE(model.ok());
    model.ClearAll();
    model.Set("*Notes2", "aes note");
    Entries entries = Commit(model, path);
    const std::string cipher = OpenSSLNote("aes note", 24, true);
    EXPECT_EQ(Join(AtSite(entries, 30)), "%%QalCustom2: " + cipher + "\n");
    // Checks the length as well as the content.
    EXPECT_EQ(cipher.size(), 32u);
}

namespace {

struct AuthOutcome
{
    // Expected to hold when LDAP is True.
    bool tokenLine;  // a "%%QalUATag: " line with a token
    // Expected unless LDAP is on and the copier is not.
    bool userCode;   // the user-name note's site-81 PostScript
    bool passCode;   // the password note's
};

} // namespace

TEST_F(JobNoteOutputTest, LDAPAndCopierAuthenticationDecideTokenAndPostScript)
{
    // Null leaves the option out of the PPD entirely. Across the nine pairs, a missing option
    // behaves like "False".
    const char* values[] = {nullptr, "True", "False"};
    for (const char* ldap : values)
        for (const char* copier : values) {
            std::string path = AuthPPD(ldap, copier);
            Model model(path);
            ASSERT_TRUE(model.ok());
            model.ClearAll();
            model.Set("*QvUserAuthName", "pat");
            model.Set("*QvUserAuthPwd", "pw");
            Entries entries = Commit(model, path);
            const bool ldapOn = ldap && std::strcmp(ldap, "True") == 0;
            const bool copierOn = copier && std::strcmp(copier, "True") == 0;
            // Worked case: LDAP True with copier False gives a token line but neither PostScript
            // entry. Both True gives the token and both entries. LDAP off writes only the
            // user-name PostScript.
            AuthOutcome expected{ldapOn, !ldapOn || copierOn, ldapOn && copierOn};
            std::vector<std::string> comments = AtSite(entries, 30);
            const std::string where = std::string("LDAP ") + (ldap ? ldap : "-") + ", copier " + (copier ? copier : "-");
            ASSERT_EQ(comments.size(), expected.tokenLine ? 1u : 0u) << where;
            if (expected.tokenLine) {
                EXPECT_EQ(comments[0].rfind("%%QalUATag: ", 0), 0u) << where;
                // The line must be longer than the bare tag, so it actually carries a token.
                EXPECT_GT(comments[0].size(), std::string("%%QalUATag: \n").size()) << where;
            }
            EXPECT_EQ(Contains(entries, "%%BeginFeature: *QvUserAuthName "), expected.userCode) << where;
            EXPECT_EQ(Contains(entries, "%%BeginFeature: *QvUserAuthPwd "), expected.passCode) << where;
        }
}

TEST_F(JobNoteOutputTest, TheTokenCarriesTheRewrittenUserNameAndThePassword)
{
    std::string path = AuthPPD("True", "True");
    Model model(path);
    ASSERT_TRUE(model.ok());
    model.ClearAll();
    // The separator rule turns "corp/:pat" into "corp//:pat" before it is packed.
    model.Set("*QvUserAuthName", "corp/:pat");
    model.Set("*QvUserAuthPwd", "s3cret");
    std::vector<std::string> comments = AtSite(Commit(model, path), 30);
    ASSERT_EQ(comments.size(), 1u);
    jncrypto::TokenContents sent = OpenToken(comments[0]);
    EXPECT_EQ(sent.user, "corp//:pat");
    EXPECT_EQ(sent.password, "s3cret");
    // Only user and password come from the notes. The domain is empty and the type is the panel's
    // constant.
    EXPECT_EQ(sent.domain, "");
    EXPECT_EQ(sent.type, kUALPanelDomainType);
    // The user-name note keeps its rewritten text.
    EXPECT_STREQ(model.Find("*QvUserAuthName")->Note()->GetNotes(), "corp//:pat");
}

TEST_F(JobNoteOutputTest, AnEmptyUserNameIsTheLoginNameOnlyAfterAFreshParse)
{
    std::string path = AuthPPD("True", "True");
    // A null login name is tolerated: it is converted to text and only released when present.
    CFStringRef login = CSCopyUserName(false);
    const std::string loginName = CFStringToUTF8(login);
    if (login) CFRelease(login);
    for (bool fresh : {true, false}) {
        Model model(path, fresh);
        ASSERT_TRUE(model.ok());
        model.ClearAll();
        // A note of an earlier session keeps its switch, which a parsed note has off.
        model.Find("*QvUserAuthName")->SetNotesOn(true);
        model.Find("*QvUserAuthPwd")->SetNotesOn(true);
        model.Set("*QvUserAuthPwd", "pw");
        std::vector<std::string> comments = AtSite(Commit(model, path), 30);
        // After the commit the user-name flag is cleared whether or not the list was fresh.
        EXPECT_FALSE(gUserAuthNameWasInited);
        ASSERT_EQ(comments.size(), 1u);
        jncrypto::TokenContents sent = OpenToken(comments[0]);
        // An empty user name packs an empty password too.
        EXPECT_EQ(sent.user, fresh ? loginName : "");
        EXPECT_EQ(sent.password, fresh && !loginName.empty() ? "pw" : "");
    }
}

TEST_F(JobNoteOutputTest, WithoutKeysTheTokenLineIsTheTagAlone)
{
    // With no keys, LDAP on and the copier off, nothing can be sealed.
    gJobNotesKeys = JobNotesKeys();
    std::string path = AuthPPD("True", "False");
    Model model(path);
    ASSERT_TRUE(model.ok());
    model.ClearAll();
    model.Set("*QvUserAuthName", "pat");
    model.Set("*QvUserAuthPwd", "pw");
    Entries entries = Commit(model, path);
    // The tag is still written, with nothing after it.
    EXPECT_EQ(AtSite(entries, 30), (std::vector<std::string>{"%%QalUATag: \n"}));
    // The password appears nowhere in the ticket.
    EXPECT_FALSE(Contains(entries, "pw"));
}

TEST_F(JobNoteOutputTest, APasswordNoteBeforeTheUserNameNoteNeverWritesAToken)
{
    const std::string name = "*%QalJobNote *QvUserAuthName/User Name: 64\n";
    const std::string password = "*%QalJobNote *QvUserAuthPwd/User Password: 32|Password\n";
    // Swaps the two note lines, which sit next to each other in the fixture in name-then-password
    // order.
    std::string path = AuthPPD("True", "True", name + password, password + name);
    Model model(path);
    ASSERT_TRUE(model.ok());
    model.ClearAll();
    model.Set("*QvUserAuthName", "pat");
    model.Set("*QvUserAuthPwd", "pw");
    Entries entries = Commit(model, path);
    // With the password note first, no token line is written and the password note writes nothing.
    // The user-name PostScript still goes out.
    EXPECT_TRUE(AtSite(entries, 30).empty());
    EXPECT_FALSE(Contains(entries, "*QvUserAuthPwd"));
    EXPECT_TRUE(Contains(entries, "%%BeginFeature: *QvUserAuthName pat"));
}

TEST_F(JobNoteOutputTest, AnEncryptedUserNameNoteWritesItsCiphertextAndNoToken)
{
    REQUIRE_OPENSSL();
    // Marks the user-name note as encrypted.
    std::string path = AuthPPD("True", "True", "*QvUserAuthName/User Name: 64", "*QvUserAuthName/User Name: 64|Encrypt");
    Model model(path);
    ASSERT_TRUE(model.ok());
    model.ClearAll();
    model.Set("*QvUserAuthName", "pat");
    model.Set("*QvUserAuthPwd", "pw");
    Entries entries = Commit(model, path);
    const std::string cipher = OpenSSLNote("pat");
    // The comment site holds the bare ciphertext line, with no tag. No token is sealed.
    EXPECT_EQ(AtSite(entries, 30), (std::vector<std::string>{cipher + "\n"}));
    EXPECT_TRUE(Contains(entries, "%%BeginFeature: *QvUserAuthName " + cipher));
    // The password note writes nothing at all.
    EXPECT_FALSE(Contains(entries, "*QvUserAuthPwd"));
}

TEST_F(JobNoteOutputTest, RangesWriteTheirPostScriptAtSite20)
{
    Model model(FixturePath("JobNotes.ppd"));
    ASSERT_TRUE(model.ok());
    Session session(FixturePath("JobNotes.ppd"));
    // The range list is committed on its own, apart from the notes. Each value must pass the
    // range's rule to be stored; -7 is accepted for the shift bias.
    model.ranges->Range(0)->setUserData("35");
    model.ranges->Range(1)->setUserData("-7");
    ASSERT_EQ(model.ranges->outInjectionData(&session.jobTicket(), session.get()), noErr);
    // One feature per range, in list order, with the value in both the feature comment and the
    // PostScript.
    EXPECT_EQ(AtSite(EntriesOf(session.jobTicket()), 20),
              (std::vector<std::string>{"%%BeginFeature: *QvCopyLimit 35\n35 pop\n%%EndFeature\n",
                                        "%%BeginFeature: *QvShiftBias -7\n-7 pop\n%%EndFeature\n"}));
}
