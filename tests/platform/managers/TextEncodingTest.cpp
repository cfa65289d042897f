// Text encoding converters and the Script Manager's encodings.
#include <CoreFoundation/CFStringEncodingSettings.h>
#include <CoreServices/TextEncodingConverter.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Packs base, variant 0 and the UTF-8 format into one value. The Script Manager test checks its
// packed form.
const TextEncoding kUTF8 = CreateTextEncoding(kTextEncodingUnicodeDefault, 0, kUnicodeUTF8Format);

// Holds the last status and all output collected so far, including output written before an error.
struct Converted
{
    OSStatus status;
    std::string text;
};

// Converts input in pieces of pieceSize bytes into an output buffer of outputSize bytes,
// draining the output whenever the converter reports it full, then flushes.
Converted ConvertInPieces(TextEncoding from, TextEncoding to, const std::string& input, size_t pieceSize,
                          size_t outputSize)
{
    TECObjectRef converter = nullptr;
    // If creating the converter fails, the status is returned with empty text and nothing is
    // disposed.
    Converted result{TECCreateConverter(&converter, from, to), ""};
    if (result.status != noErr)
        return result;
    std::string out(outputSize, '\0');
    // The loop stops at the end of the input or at the first status other than a full output
    // buffer.
    for (size_t at = 0; at < input.size() && result.status == noErr;) {
        const size_t piece = std::min(pieceSize, input.size() - at);
        ByteCount read = 0, written = 0;
        result.status = TECConvertText(converter, reinterpret_cast<ConstTextPtr>(input.data() + at), piece, &read,
                                       reinterpret_cast<TextPtr>(out.data()), out.size(), &written);
        result.text.append(out.data(), written);
        // The offset advances by the bytes read, not by the piece size. Unread bytes are sent
        // again with the next piece.
        at += read;
        // With a 4-byte output, a full buffer is expected. It is turned into noErr so the loop
        // goes on, and a call where neither count moved is flagged as a stall.
        if (result.status == kTECOutputBufferFullStatus) {
            EXPECT_TRUE(read > 0 || written > 0) << "no progress";
            result.status = noErr;
        }
    }
    if (result.status == noErr) {
        ByteCount written = 0;
        // Flushing reports input still held, such as an unfinished lead byte, as an error.
        result.status = TECFlushText(converter, reinterpret_cast<TextPtr>(out.data()), out.size(), &written);
    }
    TECDisposeConverter(converter);
    return result;
}

TEST(TextEncodingConverter, ConvertsAlikeInAnyPiecesAndOutputSizes)
{
    const struct
    {
        TextEncoding from;
        std::string input;
        std::string utf8;
    } cases[] = {
        {kTextEncodingShiftJIS, "A\x82\xA0\x93\xFA\x96{\xB1Z", "A\xE3\x81\x82\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1Z"},
        {kTextEncodingISOLatin2, "\xA3\xF3\xE6\xBF", "\xC5\x81\xC3\xB3\xC4\x87\xC5\xBC"},
        {kTextEncodingMacRoman, "\x8E\xC6\xF0", "\xC3\xA9\xE2\x88\x86\xEF\xA3\xBF"},
        {kUTF8, "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
    };
    // Each input is converted with pieces of 1, 2 and 3 bytes and the whole, into 4-byte and
    // 64-byte outputs. Every combination must give the same text, even when a piece splits a
    // multibyte character.
    for (const auto& c : cases)
        for (size_t piece : {size_t(1), size_t(2), size_t(3), c.input.size()})
            for (size_t output : {size_t(4), size_t(64)}) {
                const Converted converted = ConvertInPieces(c.from, kUTF8, c.input, piece, output);
                EXPECT_EQ(noErr, converted.status) << c.from << " piece " << piece << " output " << output;
                EXPECT_EQ(c.utf8, converted.text) << c.from << " piece " << piece << " output " << output;
            }
}

TEST(TextEncodingConverter, ReportsWhatItCannotConvert)
{
    // The converter starts out non-null to check that a failed create sets it to null.
    TECObjectRef converter = reinterpret_cast<TECObjectRef>(1);
    EXPECT_EQ(kTECNoConversionPathErr, TECCreateConverter(&converter, kTextEncodingUnknown, kUTF8));
    EXPECT_EQ(nullptr, converter);
    // An encoding value the converter does not know also has no conversion path.
    EXPECT_EQ(kTECNoConversionPathErr, TECCreateConverter(&converter, kTextEncodingMacRoman, 0x7777));

    // A Latin-2 letter that MacRoman lacks; a byte that is no Shift-JIS; a lead byte that never ends.
    EXPECT_EQ(kTECUnmappableElementErr,
              ConvertInPieces(kTextEncodingISOLatin2, kTextEncodingMacRoman, "a\xA3", 8, 8).status);
    EXPECT_EQ(kTextMalformedInputErr, ConvertInPieces(kUTF8, kTextEncodingMacRoman, "a\xFF", 8, 8).status);
    EXPECT_EQ(kTECPartialCharErr, ConvertInPieces(kTextEncodingShiftJIS, kUTF8, "ab\x82", 8, 8).status);
}

TEST(TextEncodingConverter, ClearingForgetsAPartialCharacter)
{
    TECObjectRef converter = nullptr;
    ASSERT_EQ(noErr, TECCreateConverter(&converter, kTextEncodingShiftJIS, kUTF8));
    UInt8 out[16];
    ByteCount read = 0, written = 0;
    // A lone lead byte is consumed (read 1) but gives no output yet, since the converter holds it.
    ASSERT_EQ(noErr, TECConvertText(converter, reinterpret_cast<ConstTextPtr>("\x82"), 1, &read, out, 16, &written));
    EXPECT_EQ(1u, read);
    EXPECT_EQ(0u, written);
    // Clearing drops the held byte. "A" then converts on its own, and the flush finds nothing
    // pending.
    ASSERT_EQ(noErr, TECClearConverterContextInfo(converter));
    ASSERT_EQ(noErr, TECConvertText(converter, reinterpret_cast<ConstTextPtr>("A"), 1, &read, out, 16, &written));
    EXPECT_EQ("A", std::string(reinterpret_cast<char*>(out), written));
    EXPECT_EQ(noErr, TECFlushText(converter, out, 16, &written));
    TECDisposeConverter(converter);
}

TEST(ScriptManager, AnswersTheProcessEncodings)
{
    TextEncoding encoding = 0;
    // The system encoding is process-wide, so it is set back to MacRoman right after the check.
    platform::cf::SetSystemEncoding(kCFStringEncodingShiftJIS);
    EXPECT_EQ(noErr, UpgradeScriptInfoToTextEncoding(smSystemScript, kTextLanguageDontCare, kTextRegionDontCare,
                                                     nullptr, &encoding));
    EXPECT_EQ(TextEncoding(kTextEncodingShiftJIS), encoding);
    platform::cf::SetSystemEncoding(kCFStringEncodingMacRoman);
    // Script code 3 is not answered and gives paramErr.
    EXPECT_EQ(paramErr, UpgradeScriptInfoToTextEncoding(3, kTextLanguageDontCare, kTextRegionDontCare, nullptr,
                                                        &encoding));

    platform::cf::SetApplicationTextEncoding(kCFStringEncodingWindowsLatin1);
    EXPECT_EQ(TextEncoding(kTextEncodingWindowsLatin1), GetApplicationTextEncoding());
    // Restored to MacRoman, which the resource string tests expect as the default.
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingMacRoman);
    EXPECT_EQ(TextEncoding(kTextEncodingMacRoman), GetApplicationTextEncoding());

    EXPECT_EQ(0x08000100u, kUTF8);
    // The base and the format can be recovered from the packed value.
    EXPECT_EQ(TextEncodingBase(kTextEncodingUnicodeDefault), GetTextEncodingBase(kUTF8));
    EXPECT_EQ(TextEncodingFormat(kUnicodeUTF8Format), GetTextEncodingFormat(kUTF8));
}

}  // namespace
