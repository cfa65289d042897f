// Server-backed colour items without a server: "Bidi" keywords and their plain keywords, the
// escaping of the server's option texts for a PostScript string, the dynamic-option block of the
// four special features (its exact text, the size protocol, options of any length and content),
// and the device-link list's look-up.
#include "DeviceLinkList.h"
#include "TinctorBIDIItem.h"
#include "TinctorKeywords.h"
#include "TinctorTestSupport.h"

#include "CFText.h"
#include "CString.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(BidiKeywordTest, ABidiKeywordEndsInBidiAfterAtLeastOneCharacter)
{
    // Each row gives a keyword, whether it counts as Bidi, and the base keyword expected. A bare
    // "Bidi", a shorter text, an empty text and null have no base. The suffix must end the keyword
    // and match its case, as the "*QvBidiSpeed" and lowercase rows show.
    const struct
    {
        const char* keyword;
        bool bidi;
        std::string base;
    } cases[] = {
        {"*QvSimSpeedBidi", true, "*QvSimSpeed"},
        {"XBidi", true, "X"},
        {"USEMIXEDMEDIABidi", true, "USEMIXEDMEDIA"},
        {"Bidi", false, ""},
        {"idi", false, ""},
        {"", false, ""},
        {nullptr, false, ""},
        {"*QvSimSpeed", false, "*QvSimSpeed"},
        {"*QvBidiSpeed", false, "*QvBidiSpeed"},
        {"*QvPureBlackbidi", false, "*QvPureBlackbidi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword ? c.keyword : "null");
        EXPECT_EQ(isBidiKeyword(c.keyword), c.bidi);
        EXPECT_EQ(BidiBaseKeyword(c.keyword), c.base);
    }
}

TEST(EscapeTest, TheServersTextBecomesTheBodyOfAPostScriptString)
{
    const struct
    {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"letters", "Korvo", "Korvo"},
        {"parentheses, backslash and a line feed", "a(b)\\c\n", "a\\(b\\)\\\\c\\012"},
        {"carriage return and tab", "x\ry\tz", "x\\015y\\011z"},
        {"delete", "\x7f", "\\177"},
        {"bytes from 0x80 are characters", "caf\xe9", "caf\xe9"},
        {"a null byte inside", std::string("a\0b", 3), "a\\000b"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Four output bytes per input byte covers the longest escape, a backslash and three octal
        // digits; one more is for the terminator.
        std::vector<char> out(4 * c.in.size() + 1, 'x');
        EXPECT_EQ(EscapePostScriptString(out.data(), int(out.size()), c.in.data(), int(c.in.size())),
                  int(c.out.size()));
        EXPECT_EQ(std::string(out.data()), c.out) << "terminated";
        // Exactly the room it needs, and one byte less.
        std::vector<char> exact(c.out.size() + 1, 'x');
        EXPECT_EQ(EscapePostScriptString(exact.data(), int(exact.size()), c.in.data(), int(c.in.size())),
                  int(c.out.size()));
        // The call is told one byte less than the result plus terminator needs. It must return -1
        // and leave every byte of the buffer at 'x'.
        std::vector<char> shorter(c.out.size() + 1, 'x');
        EXPECT_EQ(EscapePostScriptString(shorter.data(), int(c.out.size()), c.in.data(), int(c.in.size())), -1);
        EXPECT_EQ(std::string(shorter.begin(), shorter.end()), std::string(shorter.size(), 'x')) << "nothing written";
    }
    // A null input text with a nonzero length is treated as empty: only the terminator is written
    // and 0 returned.
    char out[8] = "xxxxxxx";
    EXPECT_EQ(EscapePostScriptString(out, sizeof out, nullptr, 5), 0) << "a null text writes the terminator only";
    EXPECT_EQ(out[0], '\0');
    // A null output buffer returns 0 even when there is text to escape.
    EXPECT_EQ(EscapePostScriptString(nullptr, 8, "abc", 3), 0) << "no output";
}

// ---- The dynamic-option block -------------------------------------------------------------------

class BidiItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tinctor_test::PPDParts parts;
        // Besides the colour mode, the PPD declares its own Bidi popup defaulting to ON, used
        // below as an item backed by the PPD rather than a server.
        parts.controls = tinctor_test::ColorMode() + tinctor_test::Popup("*QvPureBlackBidi", {"OFF", "ON"}, "ON");
        mPPD = panel_test::ParsePPD(mDir, "Color.ppd", tinctor_test::MakePPD(parts));
        ASSERT_NE(mPPD, nullptr);
    }

    // A server-backed popup of the colour roll-down with these options, the first selected.
    PPDXPopupControl* ServerPopup(const char* keyword, const std::vector<std::string>& options)
    {
        // The items and the default keyword are allocated here and handed to PPDCreatePopupMenu.
        // The default is options.front(), so the option list must not be empty.
        PointerList items;
        for (const std::string& option : options) {
            auto* item = new _PopupItem;
            item->mKeyword = new CString(option.c_str());
            items.PushBack(item);
        }
        return mPPD->PPDCreatePopupMenu("JxTinctor", keyword, "Server feature", items,
                                        new CString(options.front().c_str()));
    }
    static std::string Text(TinctorItem& item, int size)
    {
        // Fills a buffer of exactly size bytes with '#' and returns the written prefix. A result
        // of zero or less comes back as its number followed by the whole buffer, so one check sees
        // both. For size 4 and result -10 the text is "-10####".
        std::string buffer(size_t(size), '#');
        int n = item.getFeaturePostScript(reinterpret_cast<unsigned char*>(buffer.data()), size);
        return n > 0 ? buffer.substr(0, size_t(n)) : std::to_string(n) + buffer;
    }

    testsupport::TempDir mDir;
    std::unique_ptr<QalPPD> mPPD;
};

TEST_F(BidiItemTest, TheItemGoesByThePlainKeyword)
{
    // A popup made with the Bidi keyword: the item answers the keyword without the suffix and
    // keeps the Bidi one separately.
    TinctorBIDIItem item(ServerPopup("*QvOutProfileBidi", {"Korvo"}));
    EXPECT_STREQ(item.getFeatureKeyword(), "*QvOutProfile");
    EXPECT_STREQ(item.getBidiFeatureKeyword(), "*QvOutProfileBidi");
    EXPECT_TRUE(item.isSpecialBidiKeyword());
    // A Bidi keyword that is not one of the special four still strips its suffix, and its popup is
    // looked up in the PPD's own controls.
    TinctorBIDIItem black(mPPD->GetControls()->FindPopup("*QvPureBlackBidi", true));
    EXPECT_STREQ(black.getFeatureKeyword(), "*QvPureBlack");
    EXPECT_FALSE(black.isSpecialBidiKeyword());
    // A twin of a PPD feature writes its popup's own code.
    unsigned char buffer[200];
    int n = black.getFeaturePostScript(buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    EXPECT_NE(std::string(reinterpret_cast<char*>(buffer), size_t(n)).find("userdict /QvPureBlackBidi /ON put"),
              std::string::npos);
    // An item with no popup reports no keyword and writes no Bidi code.
    TinctorBIDIItem none(nullptr);
    EXPECT_EQ(none.getFeatureKeyword(), nullptr);
    EXPECT_EQ(none.getBidiPostScript(buffer, sizeof buffer), 0);
}

TEST_F(BidiItemTest, TheFourSpecialFeaturesWriteADynamicOptionCall)
{
    for (const char* keyword : {"*QvRGBOverride", "*QvColorRendDict", "*QvSimulation", "*QvOutProfile"}) {
        SCOPED_TRACE(keyword);
        TinctorBIDIItem item(ServerPopup((std::string(keyword) + "Bidi").c_str(), {"KorvoCoated", "KorvoPlain"}));
        const std::string k = keyword;
        // The block for the first option, which the popup starts on; n is its exact length in
        // bytes.
        const std::string expected = "%%BeginFeature: " + k + " KorvoCoated\n /WKWsetDynamicOption where\n" +
                                     "        { pop (" + k + ") (KorvoCoated) WKWsetDynamicOption } if\n" +
                                     "%%EndFeature\n";
        const int n = int(expected.size());
        // Asking with no buffer returns minus the needed length, which is how callers size the
        // buffer.
        EXPECT_EQ(item.getFeaturePostScript(nullptr, 0), -n);
        EXPECT_EQ(Text(item, n), expected);
        EXPECT_EQ(Text(item, n - 1), std::to_string(-n) + std::string(size_t(n - 1), '#'))
            << "a buffer one byte short: minus the length, nothing written";
        // Values count from 1, so 2 selects the second option and 0 selects none, which writes
        // nothing.
        item.setValue(2);
        EXPECT_NE(Text(item, 1000).find("(" + k + ") (KorvoPlain)"), std::string::npos);
        item.setValue(0);
        EXPECT_EQ(item.getFeaturePostScript(nullptr, 0), 0) << "nothing selected";
    }
}

TEST_F(BidiItemTest, TheOptionIsEscapedInTheCallAndKeptOnOneLineInTheComment)
{
    // The option holds parentheses, a backslash, a line feed, a tab and a carriage return. In the
    // comment line the three control characters become spaces while the backslash and parentheses
    // stay. In the PostScript string all of them are escaped.
    const std::string option = "Adobe RGB (1998)\\\n\ttab\r(";
    TinctorBIDIItem item(ServerPopup("*QvRGBOverrideBidi", {option}));
    EXPECT_EQ(Text(item, 1000), "%%BeginFeature: *QvRGBOverride Adobe RGB (1998)\\  tab (\n"
                                " /WKWsetDynamicOption where\n"
                                "        { pop (*QvRGBOverride) (Adobe RGB \\(1998\\)\\\\\\012\\011tab\\015\\() "
                                "WKWsetDynamicOption } if\n"
                                "%%EndFeature\n");
}

TEST_F(BidiItemTest, ALongOptionIsWrittenWhole)
{
    // The 4000-byte option appears twice in the block, so the block is over 8000 bytes. The buffer
    // is sized from the negative length the first call reports.
    const std::string option(4000, 'K');
    TinctorBIDIItem item(ServerPopup("*QvSimulationBidi", {option}));
    const int n = -item.getFeaturePostScript(nullptr, 0);
    ASSERT_GT(n, 8000);
    std::vector<unsigned char> buffer(static_cast<size_t>(n));
    ASSERT_EQ(item.getFeaturePostScript(buffer.data(), n), n);
    const std::string text(buffer.begin(), buffer.end());
    EXPECT_EQ(text.find("%%BeginFeature: *QvSimulation " + option + "\n"), 0u);
    EXPECT_NE(text.find("(*QvSimulation) (" + option + ") WKWsetDynamicOption"), std::string::npos);
}

// ---- Device links -------------------------------------------------------------------------------

TEST(DeviceLinkListTest, TheFirstLinkOfTheTypeBetweenThePositionsAnswers)
{
    // Links are added in this order, with two RGB links between positions 1 and 2; the look-up
    // must answer the first one added.
    DeviceLinkList links;
    links.add(new DeviceLinkItem(kRGBDeviceLink, 1, 2, CFSTR("rgb 1-2")));
    links.add(new DeviceLinkItem(kCMYKDeviceLink, 1, 2, CFSTR("cmyk 1-2")));
    links.add(new DeviceLinkItem(kRGBDeviceLink, 1, 2, CFSTR("second rgb 1-2")));
    const struct
    {
        unsigned long source, output;
        DeviceLinkType type;
        const char* name;
    } cases[] = {
        {1, 2, kRGBDeviceLink, "rgb 1-2"},
        {1, 2, kCMYKDeviceLink, "cmyk 1-2"},
        {2, 1, kRGBDeviceLink, nullptr},
        {0, 0, kRGBDeviceLink, nullptr},
    };
    // Direction matters: (2, 1) finds nothing though (1, 2) does, and positions with no link give
    // null.
    for (const auto& c : cases) {
        CFStringRef name = links.Find(c.source, c.output, c.type);
        EXPECT_EQ(name ? panel_test::Text(name) : std::string("<none>"), c.name ? c.name : "<none>");
    }
}

} // namespace
