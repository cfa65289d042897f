// A long string's bytes, converted a piece at a time for pdehost's report and the server fixture's
// reader: a character of two UTF-16 units where a piece ends stays whole, and a conversion that
// fails anywhere hands nothing at all.
#include <CoreFoundation/CoreFoundation.h>
#include <Platform/CFRef.h>
#include <Platform/StringPieces.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CFRef;

CFRef<CFStringRef> FromUtf8(const std::string& text)
{
    return CFRef<CFStringRef>(CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                                      CFIndex(text.size()), kCFStringEncodingUTF8, false));
}

// The pieces come in order and add up to the whole text; an emoji (a surrogate pair) sits across
// the end of the first piece of 65,536 units.
TEST(StringPieces, ALongTextComesWholeInPieces)
{
    const std::string text = std::string(65535, 'a') + "\xF0\x9F\x98\x80" + std::string(140000, 'b');
    CFRef<CFStringRef> string = FromUtf8(text);
    ASSERT_TRUE(string);
    std::string joined;
    int pieces = 0;
    ASSERT_TRUE(platform::cf::StringBytesInPieces(string.get(), kCFStringEncodingUTF8, 0,
                                                  [&](const char* bytes, size_t size) {
                                                      joined.append(bytes, size);
                                                      ++pieces;
                                                  }));
    EXPECT_GT(pieces, 1);
    EXPECT_TRUE(joined == text) << joined.size() << " bytes of " << text.size();
    std::string gathered;
    ASSERT_TRUE(platform::cf::StringBytes(string.get(), kCFStringEncodingUTF8, 0, gathered));
    EXPECT_TRUE(gathered == text);
}

// A character the encoding lacks, far past the first piece: without a loss byte nothing is handed
// and the output stays as it was; with one, the character becomes that byte.
TEST(StringPieces, ACharacterTheEncodingLacksFailsTheWholeConversion)
{
    const std::string before(100000, 'a');
    CFRef<CFStringRef> string = FromUtf8(before + "\xC3\xA9\xE2\x98\x85");  // é, then ★
    ASSERT_TRUE(string);
    size_t handed = 0;
    EXPECT_FALSE(platform::cf::StringBytesInPieces(string.get(), kCFStringEncodingMacRoman, 0,
                                                   [&](const char*, size_t size) { handed += size; }));
    EXPECT_EQ(handed, 0u);
    std::string kept = "kept";
    EXPECT_FALSE(platform::cf::StringBytes(string.get(), kCFStringEncodingMacRoman, 0, kept));
    EXPECT_EQ(kept, "kept");
    std::string lossy;
    ASSERT_TRUE(platform::cf::StringBytes(string.get(), kCFStringEncodingMacRoman, '?', lossy));
    EXPECT_TRUE(lossy == before + "\x8E?");
    // A null string is empty.
    std::string none = "kept";
    EXPECT_TRUE(platform::cf::StringBytes(nullptr, kCFStringEncodingUTF8, 0, none));
    EXPECT_EQ(none, "");
}

}  // namespace
