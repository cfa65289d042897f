// Texts arrive as the callers decode them: every text as Mac Roman bytes (decoded with the application's
// text encoding or Mac Roman), localized texts in their session's encoding; texts handed back as
// arguments find what they name.
#include "LyrTestSupport.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/TextCommon.h>

#include <functional>

using namespace lyrtest;

namespace {

// The bytes decoded as a caller decodes them, as UTF-8 for comparison ("(undecodable)" when they are
// not text in that encoding).
std::string Decoded(const std::string& bytes, CFStringEncoding encoding)
{
    // CFStringCreateWithCString gives null when the bytes are not text in that encoding, which is
    // the case the marker string reports.
    CFStringRef text = CFStringCreateWithCString(nullptr, bytes.c_str(), encoding);
    if (!text) return "(undecodable)";
    char utf8[512] = "";
    CFStringGetCString(text, utf8, sizeof utf8, kCFStringEncodingUTF8);
    CFRelease(text);
    return utf8;
}

// Fixture holding a connection, an attribute session, and two German localization sessions. One
// uses the server's default encoding and the other UTF-8.
class Encoding : public LyrTest
{
protected:
    void SetUp() override
    {
        LyrTest::SetUp();
        mServer = Connect("korvo.test");
        ASSERT_EQ(0, ATTR_openSession(mServer, &mAttributes, nullptr));
        ASSERT_EQ(0, LOCL_openSession(mServer, 0, "de_DE", "", &mGerman, nullptr));
        ASSERT_EQ(0, LOCL_openSession(mServer, 0, "de_DE", "UTF-8", &mGermanUtf8, nullptr));
    }

    void TearDown() override
    {
        EXPECT_EQ(0, INIT_disconnectFromServer(mServer, 0));
        EXPECT_EQ(0u, BlocksHeld());
        LyrTest::TearDown();
    }

    // Each helper returns one text from one call, or an empty string if the call fails or the
    // index is out of range. Each frees what belongs to the caller.
    std::string Attribute(const char* key, SInt32 index)
    {
        char** values = nullptr;
        SInt32 count = 0;
        std::string value;
        if (ATTR_getAttributeValues(&mAttributes, 0, key, &values, nullptr, &count, nullptr) == 0 &&
            index < count)
            value = values[index];
        lyrica_free(values);
        return value;
    }

    std::string DisplayName(SInt32 index)
    {
        char** names = nullptr;
        SInt32 count = 0;
        // The names are not freed, because display names belong to the connection.
        if (DEV_getPrettyDeviceNameList(mServer, &names, &count, nullptr) != 0 || index >= count) return "";
        return names[index];
    }

    std::string TrayMedia(SInt32 tray)
    {
        LyricaTrayRecord* records = nullptr;
        SInt32 count = 0;
        std::string media;
        if (DEV_getTrayInfo(mServer, 0, &records, &count, nullptr) == 0 && tray < count)
            media = records[tray].mediaNames[0];
        lyrica_free(records);
        return media;
    }

    // The last value of a key's colour-defaults walk.
    std::string LastOption(const char* key)
    {
        LyricaSession walk{};
        std::string last;
        // A null device name opens the first device.
        if (CLDF_openSession(mServer, nullptr, "", "", "", "", 2, &walk, nullptr) != 0) return last;
        // Moves straight to the key, then keeps only the last option the loop yields. The status
        // of the move is not checked.
        CLDF_setCurrentKey(&walk, key, nullptr);
        char* value = nullptr;
        while (CLDF_getNextValue(&walk, &value, nullptr) == 0) {
            last = value;
            lyrica_free(value);
        }
        CLDF_closeSession(&walk, nullptr);
        return last;
    }

    std::string Localized(LyricaSession* session, const char* context, const std::string& keyword)
    {
        char* text = nullptr;
        // The text is not freed, because localization texts belong to the connection.
        if (LOCL_getStringWithContext(session, context, keyword.c_str(), &text, nullptr) != 0) return "";
        return text;
    }

    LyricaServer mServer = nullptr;
    LyricaSession mAttributes{}, mGerman{}, mGermanUtf8{};
};

TEST_F(Encoding, EachKindOfTextArrivesIntactAsItsCallersDecodeIt)
{
    // The application's text encoding from CoreServices, used to decode the rows that name it.
    const CFStringEncoding application = GetApplicationTextEncoding();
    struct Case
    {
        const char* what;
        std::function<std::string()> fetch;
        CFStringEncoding decodedAs;
        const char* expected;
    } cases[] = {
        {"tray name", [&] { return Attribute("vidInput2Name", 0); }, application, "Fach 2 (Großformat)"},
        {"media name of a tray record", [&] { return TrayMedia(1); }, kCFStringEncodingMacRoman, "Glänzend"},
        {"device display name", [&] { return DisplayName(1); }, kCFStringEncodingMacRoman,
         "Korvo Mono – Büro"},
        {"attribute value", [&] { return Attribute("vidSerial", 1); }, application, "rév B"},
        {"colour option", [&] { return LastOption("ColorMode"); }, kCFStringEncodingMacRoman, "Sépia"},
        // The option as received goes back as the keyword of its translation.
        {"localized text", [&] { return Localized(&mGerman, "ColorMode", LastOption("ColorMode")); },
         application, "Sepia – warmer Ton"},
        {"localized text in a UTF-8 session",
         [&] { return Localized(&mGermanUtf8, "ColorMode", LastOption("ColorMode")); }, kCFStringEncodingUTF8,
         "Sepia – warmer Ton"},
        {"localized character the session's encoding lacks",
         [&] { return Localized(&mGerman, nullptr, "Spot"); }, application, "Schmuckfarbe ?"},
        {"the same character in a UTF-8 session", [&] { return Localized(&mGermanUtf8, nullptr, "Spot"); },
         kCFStringEncodingUTF8, "Schmuckfarbe ★"},
    };
    // Each row fetches raw bytes and decodes them the way that row's caller would. The UTF-8
    // result is compared with the expected text.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Decoded(c.fetch(), c.decodedAs)) << c.what;
}

// A display name taken from the list is passed back as the device name of CLDF_openSession. The
// open succeeds on that device.
TEST_F(Encoding, ADisplayNameHandedBackNamesItsDevice)
{
    std::string name = DisplayName(1);
    LyricaSession walk{};
    ASSERT_EQ(0, CLDF_openSession(mServer, name.c_str(), "", "", "", "", 2, &walk, nullptr));
    // The second device has no colour defaults: its walk ends at once, unlike the first device's.
    EXPECT_EQ(SInt8(kLyricaErrEndOfWalk), CLDF_setNextKey(&walk, nullptr));
    EXPECT_EQ(0, CLDF_closeSession(&walk, nullptr));
}

} // namespace
