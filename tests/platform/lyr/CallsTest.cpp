// What each call answers from the fixture's server, who owns what it hands back, and the 8-bit
// statuses of the colour calls.
#include "LyrTestSupport.h"

#include <cstring>
#include <vector>

using namespace lyrtest;

namespace {

// Fixture that gives each test its own connection to the fixture host. On teardown it checks that
// the disconnect succeeds and that every block a call handed over was given back with lyrica_free.
class Calls : public LyrTest
{
protected:
    // The base setup runs first so the simulated frameworks are ready before Connect opens
    // mServer.
    void SetUp() override
    {
        LyrTest::SetUp();
        mServer = Connect("korvo.test");
    }

    // Disconnects before the base teardown and then requires BlocksHeld to be zero. A test that
    // forgets a lyrica_free fails here, not at the call whose answer it kept.
    void TearDown() override
    {
        EXPECT_EQ(0, INIT_disconnectFromServer(mServer, 0));
        EXPECT_EQ(0u, BlocksHeld()) << "an answer the caller owns was not given back";
        LyrTest::TearDown();
    }

    // Copies the first count entries of a returned list into owned strings so that whole lists
    // compare with EXPECT_EQ. It reads no further than count, so a trailing null entry is never
    // copied, and count must not exceed the list's length.
    static std::vector<std::string> List(char** list, SInt32 count)
    {
        std::vector<std::string> out;
        for (SInt32 i = 0; i < count; ++i)
            out.push_back(list[i]);
        return out;
    }

    // Opened in SetUp and closed in TearDown; tests use it but never disconnect it themselves.
    LyricaServer mServer = nullptr;
};

using Texts = std::vector<std::string>;

// The features come back as two parallel lists of the same count, names and values, in the
// server's order. The repeated name stays in the list, and the trailing space in the second value
// is kept as sent.
TEST_F(Calls, FeatureListKeepsOrderAndDuplicates)
{
    char** names = nullptr;
    char** values = nullptr;
    SInt32 count = 0;
    ASSERT_EQ(0, FEAT_getFeatureList(mServer, &names, &values, &count, nullptr));
    EXPECT_EQ((Texts{"Tinctor", "Spot", "Tinctor"}), List(names, count));
    EXPECT_EQ((Texts{"1", "1 ", "0"}), List(values, count));
    // The names list holds one more entry after its count entries, a null, so it can also be
    // walked to its end.
    EXPECT_EQ(nullptr, names[count]);
    // Both lists belong to the caller, so each is freed, and the teardown check depends on it.
    lyrica_free(names);
    lyrica_free(values);
}

// Covers the device count, the display names, the tray records and the status messages, and which
// of these answers the caller must free.
TEST_F(Calls, DevicesTraysAndMessages)
{
    SInt32 count = 0;
    ASSERT_EQ(0, DEV_getNumDevices(mServer, &count, nullptr));
    EXPECT_EQ(2, count);
    char** names = nullptr;
    ASSERT_EQ(0, DEV_getPrettyDeviceNameList(mServer, &names, &count, nullptr));
    EXPECT_EQ((Texts{"Korvo C5000", "Korvo Mono \xD0 B\x9Fro"}), List(names, count)); // Mac Roman
    // The names are not freed here. Because they belong to the connection, nothing is added to
    // BlocksHeld.
    EXPECT_EQ(0u, BlocksHeld()); // the display names belong to the connection

    LyricaTrayRecord* records = nullptr;
    ASSERT_EQ(0, DEV_getTrayInfo(mServer, 0, &records, &count, nullptr));
    ASSERT_EQ(2, count);
    EXPECT_EQ(1, records[0].trayNumber);
    EXPECT_EQ(500, records[0].maxCapacity);
    EXPECT_EQ(250, records[0].currentLevel);
    EXPECT_STREQ("Tray 1", records[0].trayName);
    EXPECT_STREQ("Paper", records[0].mediaType);
    EXPECT_EQ(-2, records[1].currentLevel);
    // Callers reach the media list as the record's sixth word.
    auto* words = reinterpret_cast<void**>(&records[1]);
    // The record is read as an array of pointer-sized words. The sixth word, index 5, holds a
    // null-terminated list of media names: here two names and then a null.
    auto* media = static_cast<const char**>(words[5]);
    EXPECT_STREQ("Gl\x8Anzend", media[0]);
    EXPECT_STREQ("Coated", media[1]);
    EXPECT_EQ(nullptr, media[2]);
    // mediaCount agrees with the two names that come before the null.
    EXPECT_EQ(2, records[1].mediaCount);
    // Only the record array is freed. The teardown still expects no block to be left, so the media
    // list needs no free of its own.
    lyrica_free(records);

    // Seeds records with a non-null value. The check below then shows that a device with no trays
    // writes null and a count of zero rather than leaving the output as it was.
    records = reinterpret_cast<LyricaTrayRecord*>(0x1);
    ASSERT_EQ(0, DEV_getTrayInfo(mServer, 1, &records, &count, nullptr));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, records);
    // With two devices, index 2 is one past the last. Both it and a negative index answer
    // NoSuchDevice.
    EXPECT_EQ(kLyricaErrNoSuchDevice, DEV_getTrayInfo(mServer, 2, &records, &count, nullptr));
    EXPECT_EQ(kLyricaErrNoSuchDevice, DEV_getTrayInfo(mServer, -1, &records, &count, nullptr));

    char* status = nullptr;
    char* error = nullptr;
    // Both messages belong to the caller. An empty error comes back as an empty string, not null,
    // and is still freed.
    ASSERT_EQ(0, DEV_getMessages(mServer, 0, &status, &error, nullptr));
    EXPECT_STREQ("Ready to print", status);
    EXPECT_STREQ("", error);
    lyrica_free(status);
    lyrica_free(error);
}

// Uses an attribute session to check values with their byte lengths, an empty value, missing
// values, and the listings of scopes and keys.
TEST_F(Calls, AttributesScopesAndKeys)
{
    LyricaSession session{};
    ASSERT_EQ(0, ATTR_openSession(mServer, &session, nullptr));
    char** values = nullptr;
    SInt32* aux = nullptr;
    SInt32 count = 0;
    // aux receives a parallel array with one byte length per value. It is a separate block and is
    // freed on its own.
    ASSERT_EQ(0, ATTR_getAttributeValues(&session, 0, "vidSerial", &values, &aux, &count, nullptr));
    EXPECT_EQ((Texts{"KC-0001", "r\x8Ev B"}), List(values, count));
    EXPECT_EQ(7, aux[0]);
    EXPECT_EQ(5, aux[1]); // bytes as sent: one for the accented letter
    lyrica_free(values);
    lyrica_free(aux);

    // aux may be null when the lengths are not wanted.
    ASSERT_EQ(0,
              ATTR_getAttributeValues(&session, 0, "vidInput2MediaName", &values, nullptr, &count, nullptr));
    // A value that is present but empty comes back as a one-entry list holding an empty string. A
    // value that is absent answers kLyricaErrNoValue instead, as below.
    EXPECT_EQ(Texts{""}, List(values, count));
    lyrica_free(values);

    // values and count are reset so the three failures below can be shown to leave both outputs
    // untouched: values stays null and count stays -1.
    values = nullptr;
    count = -1;
    EXPECT_EQ(kLyricaErrNoValue,
              ATTR_getAttributeValues(&session, 0, "vidMedia2Name", &values, &aux, &count, nullptr));
    // A null key answers NoValue rather than a bad-argument status.
    EXPECT_EQ(kLyricaErrNoValue,
              ATTR_getAttributeValues(&session, 0, nullptr, &values, &aux, &count, nullptr));
    // An unknown device number is checked before the key.
    EXPECT_EQ(kLyricaErrNoSuchDevice,
              ATTR_getAttributeValues(&session, 9, "vidPages", &values, &aux, &count, nullptr));
    EXPECT_EQ(nullptr, values);
    EXPECT_EQ(-1, count);

    char** scopes = nullptr;
    ASSERT_EQ(0, ATTR_getScopes(&session, 0, &scopes, &count, nullptr));
    // The four scopes of device 0 come back here in alphabetical order.
    EXPECT_EQ((Texts{"vidInput", "vidMarker", "vidPages", "vidSerial"}), List(scopes, count));
    lyrica_free(scopes);
    char** keys = nullptr;
    // Keys are counted within one scope: 7 for vidMarker. A null scope lists the keys of all
    // scopes together, 19 of them.
    ASSERT_EQ(0, ATTR_getAttributeKeys(&session, 0, "vidMarker", &keys, &count, nullptr));
    EXPECT_EQ(7, count);
    lyrica_free(keys);
    ASSERT_EQ(0, ATTR_getAttributeKeys(&session, 0, nullptr, &keys, &count, nullptr));
    EXPECT_EQ(19, count);
    lyrica_free(keys);
    EXPECT_EQ(0, ATTR_closeSession(&session, nullptr));
}

// Covers the default locale and encoding, the offered lists, and keyword lookups in sessions
// opened per locale and encoding.
TEST_F(Calls, LocalizationListsAndTexts)
{
    char* text = nullptr;
    ASSERT_EQ(0, LOCL_getDefaultLocale(mServer, &text, nullptr));
    EXPECT_STREQ("en_US", text);
    // text is overwritten without a free. Localization answers belong to the connection, as the
    // BlocksHeld check further down confirms.
    ASSERT_EQ(0, LOCL_getDefaultEncoding(mServer, &text, nullptr));
    EXPECT_STREQ("MacRoman", text);
    char** list = nullptr;
    SInt32 count = 0;
    ASSERT_EQ(0, LOCL_getLocales(mServer, &list, &count, nullptr));
    EXPECT_EQ((Texts{"en_US", "de_DE", "fr_FR"}), List(list, count));
    ASSERT_EQ(0, LOCL_getEncodings(mServer, &list, &count, nullptr));
    EXPECT_EQ((Texts{"MacRoman", "UTF-8"}), List(list, count));

    LyricaSession english{}, german{}, germanUtf8{}, french{};
    // Empty locale and encoding strings open a session with the server's defaults, so the English
    // rows below need no locale name.
    ASSERT_EQ(0, LOCL_openSession(mServer, 0, "", "", &english, nullptr));
    ASSERT_EQ(0, LOCL_openSession(mServer, 0, "de_DE", "", &german, nullptr));
    ASSERT_EQ(0, LOCL_openSession(mServer, 0, "de_DE", "UTF-8", &germanUtf8, nullptr));
    ASSERT_EQ(0, LOCL_openSession(mServer, 0, "fr_FR", "", &french, nullptr));
    EXPECT_EQ(0, LOCL_cacheStrings(&english, nullptr));
    LyricaSession unknownEncoding{};
    // An encoding that the server does not list is refused when the session opens, with
    // BadArgument.
    EXPECT_EQ(kLyricaErrBadArgument,
              LOCL_openSession(mServer, 0, "de_DE", "EBCDIC", &unknownEncoding, nullptr));

    // Each row is one lookup: a session, an optional context, a keyword, the expected status, and
    // the expected text. The text is null where found must stay null.
    struct Case
    {
        LyricaSession* session;
        const char* context;
        const char* keyword;
        LyricaStatus status;
        const char* text;
    } cases[] = {
        {&english, nullptr, "ColorMode", 0, "Color Mode"},
        {&english, "vidInput1Name", "Tray 1", 0, "Upper Tray"},
        {&english, "vidInput2Name", "Tray 1", kLyricaErrNoValue, nullptr},
        {&english, nullptr, "Tray 1", kLyricaErrNoValue, nullptr},
        {&english, nullptr, nullptr, kLyricaErrNoValue, nullptr},
        {&german, nullptr, "ColorMode", 0, "Farbmodus"},
        {&german, nullptr, "Gray", 0, "Graustufen f\x9fr Text"}, // Mac Roman, the server's default
        {&germanUtf8, nullptr, "Gray", 0, "Graustufen f\xc3\xbcr Text"},
        {&french, nullptr, "ColorMode", kLyricaErrLocaleNotServed, nullptr},
    };
    // A keyword can be tied to a context. "Tray 1" is found only under vidInput1Name, not under
    // vidInput2Name and not without a context. French opens a session, yet its lookups answer
    // LocaleNotServed.
    for (const Case& c : cases) {
        // SCOPED_TRACE needs a real string, so the null-keyword row is labelled "NULL".
        SCOPED_TRACE(c.keyword ? c.keyword : "NULL");
        char* found = nullptr;
        EXPECT_EQ(c.status, LOCL_getStringWithContext(c.session, c.context, c.keyword, &found, nullptr));
        if (c.text) {
            EXPECT_STREQ(c.text, found);
        } else {
            EXPECT_EQ(nullptr, found);
        }
    }
    char* found = nullptr;
    // The locale-not-served status is 0xFFF4 read as an unsigned 16-bit value.
    EXPECT_EQ(0xFFF4, UInt16(LOCL_getStringWithContext(&french, nullptr, "Gray", &found, nullptr)));
    EXPECT_EQ(0u, BlocksHeld()); // localization texts belong to the connection
    // Every session is closed, including the French one whose lookups all failed.
    for (LyricaSession* s : {&english, &german, &germanUtf8, &french})
        EXPECT_EQ(0, LOCL_closeSession(s, nullptr));
}

TEST_F(Calls, JobCount)
{
    // count starts at -1 so that a call which left it alone cannot pass as three jobs.
    LyricaSession session{};
    ASSERT_EQ(0, JOBM_openSession(mServer, &session, nullptr));
    SInt32 count = -1;
    ASSERT_EQ(0, JOBM_getNumJobs(&session, &count, nullptr));
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, JOBM_closeSession(&session, nullptr));
}

// Walks the colour defaults. setNextKey steps to each key, getCurrentKey and getDefaultValue read
// it, and getNextValue yields the key's options until it stops answering 0.
TEST_F(Calls, TheColourDefaultsWalk)
{
    LyricaSession session{};
    ASSERT_EQ(0, CLDF_openSession(mServer, "Korvo C5000", "", "", "", "", 2, &session, nullptr));
    std::vector<std::string> walk;
    // The loop ends at the first nonzero status from setNextKey. After the last key that status is
    // the end-of-walk one checked below.
    while (CLDF_setNextKey(&session, nullptr) == 0) {
        char* key = nullptr;
        char* value = nullptr;
        ASSERT_EQ(0, CLDF_getCurrentKey(&session, &key, nullptr));
        ASSERT_EQ(0, CLDF_getDefaultValue(&session, &value, nullptr));
        // Each key becomes "key=default:" followed by each option after a space. For ColorMode,
        // with default CMYK, the line begins "ColorMode=CMYK: CMYK Gray".
        std::string line = std::string(key) + "=" + value + ":";
        // The default and each option belong to the caller and are freed as soon as they have been
        // copied.
        lyrica_free(value);
        while (CLDF_getNextValue(&session, &value, nullptr) == 0) {
            line += std::string(" ") + value;
            lyrica_free(value);
        }
        walk.push_back(line);
    }
    EXPECT_EQ((Texts{"ColorMode=CMYK: CMYK Gray S\x8Epia", "RGBSource=sRGB: sRGB AdobeRGB None"}), walk);

    // Past the end: the 8-bit end-of-walk status, the low byte of 0xFFF6.
    EXPECT_EQ(SInt8(0xF6), CLDF_setNextKey(&session, nullptr));
    // Stepping again past the end answers the same end-of-walk status.
    EXPECT_EQ(kLyricaErrEndOfWalk, CLDF_setNextKey(&session, nullptr));
    char* text = nullptr;
    // After the walk has ended there is no current key, so reading one answers NoValue.
    EXPECT_EQ(SInt8(kLyricaErrNoValue), CLDF_getCurrentKey(&session, &text, nullptr));

    // A key the walk never reaches, named directly.
    ASSERT_EQ(0, CLDF_setCurrentKey(&session, "USEMIXEDMEDIA", nullptr));
    // setCurrentKey moves straight to a key that the walk never reaches, and getDefaultValue then
    // reads that key's default.
    ASSERT_EQ(0, CLDF_getDefaultValue(&session, &text, nullptr));
    EXPECT_STREQ("False", text);
    lyrica_free(text);
    // This key has no option list, so the first getNextValue already answers end-of-walk.
    EXPECT_EQ(SInt8(kLyricaErrEndOfWalk), CLDF_getNextValue(&session, &text, nullptr));
    EXPECT_EQ(SInt8(kLyricaErrNoValue), CLDF_setCurrentKey(&session, "NOSUCHKEY", nullptr));
    EXPECT_EQ(0, CLDF_closeSession(&session, nullptr));

    LyricaSession other{};
    // A device name that the server does not have is refused when the session opens.
    EXPECT_EQ(SInt8(kLyricaErrNoSuchDevice),
              CLDF_openSession(mServer, "Korvo X", "", "", "", "", 2, &other, nullptr));
    // A null device name with 1 as the integer argument is refused. With 2 and null strings, on
    // the next line, it opens and picks the first device.
    EXPECT_EQ(SInt8(kLyricaErrBadArgument),
              CLDF_openSession(mServer, nullptr, "", "", "", "", 1, &other, nullptr));
    ASSERT_EQ(0, CLDF_openSession(mServer, nullptr, nullptr, nullptr, nullptr, nullptr, 2, &other, nullptr));
    EXPECT_EQ(0, CLDF_setNextKey(&other, nullptr)); // no name: the first device
    EXPECT_EQ(0, CLDF_closeSession(&other, nullptr));
}

// Covers login outcomes of COLR_openSession, the absence of credentials from the journal, profile
// lookup by description, and device-link lookup by intent mask.
TEST_F(Calls, ColourProfilesAndDeviceLinks)
{
    LyricaSession session{};
    // A wrong password for an account that otherwise logs in answers LoginRefused. An unknown
    // account answers a different 8-bit status, which is compared here as its raw byte.
    EXPECT_EQ(SInt8(kLyricaErrLoginRefused),
              COLR_openSession(mServer, "Korvo C5000", "CSET", "GUEST", "en_US", "MacSonatina", "wrong",
                               &session, nullptr));
    EXPECT_EQ(SInt8(0xF7), COLR_openSession(mServer, "Korvo C5000", "CSET", "nobody", "en_US", "MacSonatina",
                                            "", &session, nullptr));
    ASSERT_EQ(0, COLR_openSession(mServer, "Korvo C5000", "CSET", "operator", "en_US", "MacSonatina",
                                  "s3cret-pass", &session, nullptr));
    // Neither the account nor the password reaches the journal.
    for (const auto& entry : lyrica::sim::Journal()) {
        // Searches each entry's recorded arguments as plain text. On failure the entry's call name
        // is printed.
        EXPECT_EQ(std::string::npos, entry.args.find("s3cret")) << entry.call;
        EXPECT_EQ(std::string::npos, entry.args.find("operator")) << entry.call;
        EXPECT_EQ(std::string::npos, entry.args.find("GUEST")) << entry.call;
    }

    char* id = nullptr;
    ASSERT_EQ(0, ICCM_mapDescriptionToProfile(&session, "sRGB IEC61966-2.1", &id, nullptr));
    EXPECT_STREQ("P-SRGB", id);
    lyrica_free(id);
    // Reset so the failed lookup can be shown to leave id null.
    id = nullptr;
    EXPECT_EQ(SInt8(kLyricaErrNoValue), ICCM_mapDescriptionToProfile(&session, "Uncoated", &id, nullptr));
    EXPECT_EQ(nullptr, id);

    // Each row asks whether a link exists from source to target under an intents bitmask. link is
    // the name expected back, or null when NoValue is expected.
    struct Case
    {
        const char* source;
        const char* target;
        SInt32 intents;
        const char* link;
    } cases[] = {
        {"P-SRGB", "P-FOGRA39", 0x7fffffff, "sRGB to FOGRA39"},
        {"P-SRGB", "P-FOGRA39", 0x2, "sRGB to FOGRA39"},
        {"P-SRGB", "P-FOGRA39", 0x1, nullptr},
        {"P-FOGRA39", "P-SRGB", 0x7fffffff, nullptr},
        {nullptr, "P-SRGB", 0x7fffffff, nullptr},
    };
    // The link is found under masks 0x7fffffff and 0x2, both of which contain bit 0x2, but not
    // under 0x1. The reversed direction and a null source find nothing.
    for (const Case& c : cases) {
        char* name = nullptr;
        LyricaColorStatus s =
            ICCM_doesDeviceLinkProfileExist(&session, c.source, c.target, c.intents, &name, nullptr);
        // Colour statuses are 8-bit, so the expected NoValue is narrowed to SInt8 before the
        // comparison.
        EXPECT_EQ(c.link ? 0 : SInt8(kLyricaErrNoValue), s);
        if (c.link) {
            EXPECT_STREQ(c.link, name);
        }
        // name is freed in every row, including the rows that leave it null; lyrica_free accepts
        // null.
        lyrica_free(name);
    }
    EXPECT_EQ(0, COLR_closeSession(&session, nullptr));
}

} // namespace
