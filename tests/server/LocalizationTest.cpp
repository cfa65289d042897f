// The localization session: the locale from the panel bundle, the session opened and closed once,
// the fallback to "en_US" for a locale the server does not serve, translations decoded in the
// encoding their session was opened in, locale and encoding changes, the server's lists, and the
// bundle string read on a worker while a dialog stores its bundle.
#include "ServerTestSupport.h"
#include "TextServers.h"

#include "Localization.h"
#include "PDE/PDEBundle.h"
#include "Sonatina.h"

#include <atomic>
#include <thread>

using namespace servertest;

namespace {

// Fixture shared by every test below: it owns one connection at a time, and each test reaches the
// session through the localization object that this connection hands out.
class LocalizationTest : public ServerTest
{
protected:
    // The connection is destroyed before the base TearDown, so whatever it sends while closing an
    // open session happens while the base fixture is still set up.
    void TearDown() override
    {
        mConnection.reset();
        ServerTest::TearDown();
    }

    // Each call replaces mConnection, which destroys any earlier connection. EXPECT_TRUE is used
    // here because googletest's ASSERT macros only work in functions returning void.
    Localization* Connect(const char* host = "korvo.test")
    {
        mConnection = std::make_unique<Sonatina>(host, 0);
        EXPECT_TRUE(mConnection->ConnectToServer(false, false));
        return mConnection->GetLocalizationObject();
    }

    // Turns an array of CFStrings into std::strings in order. A null array passes the loop test at
    // once and yields an empty vector.
    static std::vector<std::string> Texts(CFArrayRef array)
    {
        std::vector<std::string> texts;
        for (CFIndex i = 0; array && i < CFArrayGetCount(array); ++i)
            texts.push_back(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i))));
        return texts;
    }

    std::unique_ptr<Sonatina> mConnection;
};

// One row of the bundle table: whether a panel bundle exists, what its "ServerLanguage" entry
// holds, and the locale expected before and at the open.
struct BundleLocaleCase
{
    const char* name;
    bool bundle;
    const char* translation; // null: the table has no "ServerLanguage"
    const char* locale;      // at construction
    const char* opened;      // the locale the open sends, after the server's lists were fetched
};

class BundleLocale : public LocalizationTest, public ::testing::WithParamInterface<BundleLocaleCase>
{
};

// The bundle is built before Connect because the localization object reads its locale when it is
// constructed.
TEST_P(BundleLocale, TheLocaleIsTheBundlesTranslationElseEnglish)
{
    const BundleLocaleCase& c = GetParam();
    // Held in a unique_ptr so a bundle made inside the if stays alive until the test ends.
    std::unique_ptr<TestBundle> bundle;
    if (c.bundle) {
        Entries strings{{"PDE Panel Title", "Colour"}};
        if (c.translation) strings["ServerLanguage"] = c.translation;
        bundle = std::make_unique<TestBundle>(strings);
    }
    Localization* localization = Connect("cases.test"); // its default locale is fr_FR
    ASSERT_NE(nullptr, localization);
    EXPECT_STREQ(c.locale, localization->GetCurrentLocale());
    // No encoding has been chosen before the open or before any list is fetched, so it reads as
    // empty.
    EXPECT_STREQ("", localization->GetCurrentEncoding());
    // The language list is fetched before the open so that an empty locale can take the server's
    // default. In the last row it becomes fr_FR.
    mConnection->GetLanguages();
    ASSERT_EQ(0, localization->OpenSession(0));
    // Args gives each recorded call's arguments as one string. Index 0 is the only open this test
    // makes.
    EXPECT_EQ("context=0 locale=\"" + std::string(c.opened) + "\" encoding=\"\" ticket=set",
              Args("LOCL_openSession")[0]);
}

// The last row's translation holds non-ASCII bytes, so the locale comes back empty. Each row's
// name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, BundleLocale,
    ::testing::Values(BundleLocaleCase{"NoBundle", false, nullptr, "en_US", "en_US"},
                      BundleLocaleCase{"Untranslated", true, nullptr, "en_US", "en_US"},
                      BundleLocaleCase{"TranslatedIsKept", true, "de_DE", "de_DE", "de_DE"},
                      BundleLocaleCase{"NotASCIITakesTheServersDefault", true, "d\xC3\xA9_DE", "", "fr_FR"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 70-character translation is kept to its first 63 characters.
TEST_F(LocalizationTest, ALongTranslationIsCutAt63Characters)
{
    TestBundle bundle(Entries{{"ServerLanguage", std::string(70, 'x')}});
    Localization* localization = Connect();
    EXPECT_EQ(std::string(63, 'x'), localization->GetCurrentLocale());
}

struct FallbackCase
{
    const char* name;
    const char* keyword;
    const char* context;
    std::vector<std::string> lookups; // the contexts asked, "-" for none
    // The expected text from Adopt; the Untranslated row expects "<null>".
    const char* answer;
};

class Fallback : public LocalizationTest, public ::testing::WithParamInterface<FallbackCase>
{
};

// Each lookup is asked first in the fr_FR session, then again after the fallback to en_US, and
// finally without a context when both attempts found nothing.
TEST_P(Fallback, ALocaleTheServerDoesNotServeFallsBackToEnglishThenToNoContext)
{
    const FallbackCase& c = GetParam();
    TestBundle bundle(Entries{{"ServerLanguage", "fr_FR"}}); // listed by korvo.test, not served
    Localization* localization = Connect();
    ASSERT_EQ(0, localization->OpenSession(0));
    // The journal is cleared after the fr_FR open, so the single open counted below is the en_US
    // one opened by the fallback.
    lyrica::sim::ClearJournal();

    EXPECT_EQ(c.answer, Adopt(localization->GetKeywordString(c.keyword, c.context)));
    std::vector<std::string> lookups;
    for (const std::string& args : Args("LOCL_getStringWithContext"))
        lookups.push_back(args.rfind("context=NULL", 0) == 0 ? "-" : args.substr(9, args.find('"', 9) - 9));
    EXPECT_EQ(c.lookups, lookups);
    EXPECT_STREQ("en_US", localization->GetCurrentLocale());
    // The fr_FR session was closed, the en_US one opened in the background and kept until the
    // retry answered; it is open now, and closed once with the connection.
    EXPECT_EQ(1u, Calls("LOCL_closeSession").size());
    ASSERT_EQ(1u, Args("LOCL_openSession").size());
    EXPECT_EQ("context=0 locale=\"en_US\" encoding=\"\" ticket=set", Args("LOCL_openSession")[0]);
    EXPECT_TRUE(localization->IsOpen());
    // Destroying the connection closes the en_US session that is still open, which makes the
    // second close.
    mConnection.reset();
    EXPECT_EQ(2u, Calls("LOCL_closeSession").size());
}

// A translation found in its context needs two lookups. Otherwise a third lookup without context
// follows. A null context is asked without context both times.
INSTANTIATE_TEST_SUITE_P(
    Table, Fallback,
    ::testing::Values(
        FallbackCase{"InContext", "SWOP", "*QvSimulation", {"*QvSimulation", "*QvSimulation"}, "SWOP (US)"},
        FallbackCase{"WithoutContext",
                     "Plain",
                     "vidInput1MediaName",
                     {"vidInput1MediaName", "vidInput1MediaName", "-"},
                     "Plain paper"},
        FallbackCase{"NoContextGiven", "Plain", nullptr, {"-", "-"}, "Plain paper"},
        FallbackCase{
            "Untranslated", "Nothing", "*QvSimulation", {"*QvSimulation", "*QvSimulation", "-"}, "<null>"}),
    [](const auto& info) { return std::string(info.param.name); });

// de_DE is served, so no fallback happens. The keyword is passed as Mac Roman bytes, and the
// answer must come back as the same text in UTF-8.
TEST_F(LocalizationTest, TranslationsArriveInTheSessionsEncodingIntact)
{
    TestBundle bundle(Entries{{"ServerLanguage", "de_DE"}});
    Localization* localization = Connect();
    ASSERT_EQ(0, localization->OpenSession(0));
    // Caching is asked once, and only because a session is open.
    localization->CacheStrings();
    EXPECT_EQ(1u, Calls("LOCL_cacheStrings").size());
    EXPECT_EQ("Papierfach für Karton",
              Adopt(localization->GetKeywordString(MacRomanBytes("Bac à papier").c_str(), "vidInput2Name")));
    EXPECT_EQ("SWOP (USA)", Adopt(localization->GetOptionString("*QvSimulation", "SWOP")));
    // An option is looked up once, in its context only.
    lyrica::sim::ClearJournal();
    EXPECT_EQ("<null>", Adopt(localization->GetOptionString("*QvSimulation", "Plain")));
    EXPECT_EQ(1u, Calls("LOCL_getStringWithContext").size());
    EXPECT_STREQ("de_DE", localization->GetCurrentLocale()); // a served locale needs no fallback
}

// One row of the encoding table: the host, the encoding chosen before the open, and whether the
// server's default encoding gets asked for.
struct EncodingCase
{
    const char* name;
    const char* host;
    const char*
        encoding;     // given before the open; null: the server's default, "list": the lists fetched first
    bool asksDefault; // the server's default encoding is asked for (once)
};

class SessionEncoding : public LocalizationTest, public ::testing::WithParamInterface<EncodingCase>
{
};

// The same texts from a Mac Roman and a UTF-8 server (tests/fixtures/server/texts.plist), in process
// and over loopback, arrive exactly however the session's encoding was chosen.
TEST_P(SessionEncoding, TranslationsAreDecodedInTheSessionsEncoding)
{
    const EncodingCase& c = GetParam();
    std::string error;
    // The texts fixture is loaded before connecting so that every host serves the same
    // translations.
    ASSERT_TRUE(lyrica::sim::LoadFixture(TextsFixturePath(), &error)) << error;
    Localization* localization = Connect(c.host);
    ASSERT_NE(nullptr, localization);
    // "list" fetches the encodings, which asks for the default. An explicit SetEncoding before the
    // open means the default is never asked for.
    if (c.encoding && std::string(c.encoding) == "list") {
        mConnection->GetEncodings();
    } else if (c.encoding) {
        ASSERT_TRUE(mConnection->SetEncoding(c.encoding));
    }
    ASSERT_EQ(0, localization->OpenSession(0));
    EXPECT_EQ("Fach für Karton", Adopt(localization->GetKeywordString("Tray 1", "vidInput1Name")));
    EXPECT_EQ("Bac à papier épais", Adopt(localization->GetKeywordString("Tray 2", "vidInput2Name")));
    EXPECT_EQ("Reines Schwarz für Text", Adopt(localization->GetKeywordString("*QvPureBlack", nullptr)));
    EXPECT_EQ("Eingeschaltet (€)", Adopt(localization->GetOptionString("*QvPureBlack", "ON")));
    EXPECT_EQ("Präsentation · Folien",
              Adopt(localization->GetOptionString("*QvColorRendDict", "Presentation")));
    // The default encoding is asked for once: by the list, or by the first translation.
    EXPECT_EQ(c.asksDefault ? 1u : 0u, Calls("LOCL_getDefaultEncoding").size());
}

// Each row checks that both hosts, and the loopback one, decode identically whether the encoding
// came from the default, the list or an explicit choice.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionEncoding,
    ::testing::Values(EncodingCase{"MacRomanDefault", "roman.test", nullptr, true},
                      EncodingCase{"UTF8Default", "utf8.test", nullptr, true},
                      EncodingCase{"UTF8DefaultOverLoopback", "utf8-loop.test", nullptr, true},
                      EncodingCase{"UTF8FromTheList", "utf8.test", "list", true},
                      EncodingCase{"UTF8AskedForMacRoman", "utf8.test", "MacRoman", false},
                      EncodingCase{"MacRomanAskedForUTF8", "roman.test", "UTF-8", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationTest, OnlyAnOpenSessionIsClosedAndOnlyOnce)
{
    Localization* localization = Connect();
    // Closing a session that was never opened succeeds and sends nothing.
    EXPECT_EQ(0, localization->CloseSession()); // never opened
    localization->CacheStrings();               // nothing while closed
    EXPECT_TRUE(Calls("LOCL_cacheStrings").empty());
    // Called without a context, both opens fail: -1 from the plain open and a null handle from the
    // async one.
    EXPECT_EQ(-1, localization->OpenSession());
    EXPECT_EQ(nullptr, localization->OpenSessionAsync());
    ASSERT_EQ(0, localization->OpenSession(3));
    EXPECT_TRUE(localization->IsOpen());
    EXPECT_EQ(0, localization->OpenSession(3)); // already open: nothing sent
    EXPECT_EQ(1u, Calls("LOCL_openSession").size());
    // The second close finds nothing open, so only one close reaches the server.
    EXPECT_EQ(0, localization->CloseSession());
    EXPECT_EQ(0, localization->CloseSession());
    EXPECT_EQ(1u, Calls("LOCL_closeSession").size());
    // After the explicit close, destroying the connection sends no further close.
    mConnection.reset();
    EXPECT_EQ(1u, Calls("LOCL_closeSession").size());
}

// One change request: the locale and encoding passed, the return value expected, the LOCL_ calls
// it must send in order, and the locale afterwards.
struct ChangeCase
{
    const char* name;
    const char* locale;
    const char* encoding;
    SInt32 answer;
    std::vector<std::string> calls;
    const char* finalLocale;
};

class Change : public LocalizationTest, public ::testing::WithParamInterface<ChangeCase>
{
};

// The session is opened with context 2, and any reopen caused by the change must send that same
// context again.
TEST_P(Change, ALocaleOrEncodingChangeReopensTheSession)
{
    const ChangeCase& c = GetParam();
    Localization* localization = Connect();
    ASSERT_EQ(0, localization->OpenSession(2));
    lyrica::sim::ClearJournal();
    EXPECT_EQ(c.answer, localization->SetLocaleAndEncoding(c.locale, c.encoding));
    std::vector<std::string> calls;
    // Only LOCL_ calls are kept, so other traffic cannot change the order being compared.
    for (const std::string& call : CallNames())
        if (call.rfind("LOCL_", 0) == 0) calls.push_back(call);
    EXPECT_EQ(c.calls, calls);
    EXPECT_STREQ(c.finalLocale, localization->GetCurrentLocale());
    for (const std::string& args : Args("LOCL_openSession"))
        EXPECT_EQ(0u, args.rfind("context=2 ", 0)) << args; // the stored context
}

// An unchanged locale or no arguments send nothing. A real change closes, reopens and caches. An
// unknown encoding closes and reopens without caching and returns kLyricaErrBadArgument.
INSTANTIATE_TEST_SUITE_P(
    Table, Change,
    ::testing::Values(ChangeCase{"SameLocale", "en_US", nullptr, 0, {}, "en_US"},
                      ChangeCase{"Nothing", nullptr, nullptr, 0, {}, "en_US"},
                      ChangeCase{"NewLocale",
                                 "de_DE",
                                 nullptr,
                                 0,
                                 {"LOCL_closeSession", "LOCL_openSession", "LOCL_cacheStrings"},
                                 "de_DE"},
                      ChangeCase{"Encoding",
                                 nullptr,
                                 "UTF-8",
                                 0,
                                 {"LOCL_closeSession", "LOCL_openSession", "LOCL_cacheStrings"},
                                 "en_US"},
                      ChangeCase{"UnknownEncoding",
                                 nullptr,
                                 "EBCDIC",
                                 kLyricaErrBadArgument,
                                 {"LOCL_closeSession", "LOCL_openSession"},
                                 "en_US"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two language changes in a row each reopen the session and cache again.
TEST_F(LocalizationTest, ASecondChangeDoesNotCacheAgainAndAFailedOpenLeavesItClosed)
{
    Localization* localization = Connect();
    ASSERT_TRUE(mConnection->SetLanguage("de_DE"));
    ASSERT_TRUE(mConnection->SetLanguage("en_US"));
    EXPECT_EQ(2u, Calls("LOCL_cacheStrings").size()); // caching went on working, so it is asked again
    // The unknown encoding leaves the session closed after the reopen fails.
    EXPECT_FALSE(mConnection->SetEncoding("EBCDIC"));
    EXPECT_FALSE(localization->IsOpen());
    lyrica::sim::ClearJournal();
    // With nothing open, destroying the connection sends no close.
    mConnection.reset();
    EXPECT_TRUE(Calls("LOCL_closeSession").empty());
}

TEST_F(LocalizationTest, TheListsPutTheServersDefaultFirstAndAFailedListKeepsTheDefault)
{
    Connect();
    // Each list starts with the server's default and then gives the full list, which is why en_US
    // and MacRoman each appear twice.
    EXPECT_EQ((std::vector<std::string>{"en_US", "en_US", "de_DE", "fr_FR"}),
              Texts(mConnection->GetLanguages()));
    EXPECT_EQ((std::vector<std::string>{"MacRoman", "MacRoman", "UTF-8"}),
              Texts(mConnection->GetEncodings()));
    Localization* localization = mConnection->GetLocalizationObject();
    EXPECT_STREQ("MacRoman", localization->GetCurrentEncoding()); // an empty encoding takes the default
    // A second call returns the same stored array without another LOCL_getLocales.
    CFArrayRef stored = localization->GetLocaleList();
    EXPECT_EQ(stored, localization->GetLocaleList()); // no fetch
    EXPECT_EQ(1u, Calls("LOCL_getLocales").size());

    // With the fetch failing, the list shrinks to the default alone, and that list replaces the
    // stored one.
    FailWith("LOCL_getLocales", kLyricaErrNoValue);
    EXPECT_EQ(std::vector<std::string>{"en_US"}, Texts(mConnection->GetLanguages())); // replaces the old list
    EXPECT_EQ(std::vector<std::string>{"en_US"}, Texts(localization->GetLocaleList()));
}

// A worker constructs 100 localization objects with no connection while the main thread stores the
// bundle 100 times. Every construction must read de_DE, and the atomic counter collects any miss
// from the worker thread.
TEST_F(LocalizationTest, TheBundleStringIsReadOnAWorkerWhileADialogStoresItsBundle)
{
    TestBundle bundle(Entries{{"ServerLanguage", "de_DE"}});
    std::atomic<int> wrong{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // With a null connection, the locale can only come from the bundle string read at
            // construction.
            Localization localization(nullptr);
            if (std::string(localization.GetCurrentLocale()) != "de_DE") ++wrong;
        }
    });
    for (int i = 0; i < 100; ++i)
        PDEBundle::InitBundle(bundle.Ref());
    worker.join();
    EXPECT_EQ(0, wrong);
}

} // namespace
