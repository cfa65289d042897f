// Published vectors for the primitives under the job notes' cipher and token, reached through our
// own entry points so that key and block handling are pinned too.
#include "AES256CBC.h"
#include "CryptoTestSupport.h"
#include "NoteCipher.h"
#include "PPDXUserAuthLib.h"

#include <cstring>
#include <gtest/gtest.h>

using jncrypto::Hex;
using jncrypto::Unhex;

namespace {

// One known answer: key, plaintext and ciphertext as hex strings, shared by the DES and Twofish
// tests.
struct BlockVector
{
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS 81 / SP 800-17 known answers; 0101010101010101 is a weak key, which the DES path takes.
const BlockVector kDESVectors[] = {
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
};

// For each 8-byte plaintext, the first output block must equal the published ciphertext. The
// second block must equal what encrypting eight 0x08 bytes alone gives, so the padding block is
// not chained to the block before it.
TEST(DESPathTest, FirstBlockMatchesPublishedVectorsAndPaddingBlockFollows)
{
    for (const auto& v : kDESVectors) {
        SCOPED_TRACE(v.key);
        std::string key = Unhex(v.key), plain = Unhex(v.plain);
        // Eight bytes of text plus the full padding block make 16.
        unsigned char out[16];
        ASSERT_EQ(DESEncryptNote(reinterpret_cast<const unsigned char*>(key.data()), plain.data(),
                                 plain.size(), out, sizeof out),
                  16u);
        EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(out), 8)), v.cipher);
        // A whole block of text gets a whole block of padding (eight bytes of 8).
        unsigned char pad[16];
        std::string eights(8, '\x08');
        // Only the first 8 bytes of pad are compared; the return value is not checked here.
        DESEncryptNote(reinterpret_cast<const unsigned char*>(key.data()), eights.data(), 8, pad, sizeof pad);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out) + 8, 8),
                  std::string(reinterpret_cast<char*>(pad), 8));
    }
}

TEST(DESPathTest, RefusesOutputThatDoesNotFit)
{
    unsigned char key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char out[16] = {};
    // Eight bytes of text need 16 with padding. A capacity of 15 is refused with 0, and the zeroed
    // buffer stays untouched.
    EXPECT_EQ(DESEncryptNote(key, "exactly8", 8, out, 15), 0u); // needs 16
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 16), std::string(16, '\0'));
    // Seven bytes pad up to a single block, so a capacity of exactly 8 is enough and 8 is
    // returned.
    EXPECT_EQ(DESEncryptNote(key, "seven..", 7, out, 8), 8u);
}

// Each call keys a fresh object, so its chain starts at the IV. The output has the input's size
// because CBC here adds no padding.
std::string RunCBC(const std::string& key, const std::string& iv, const std::string& in, bool encrypt)
{
    AES256CBC cipher;
    // Arguments are key, IV, key length and block size; WrongLengthsDoNothingAndSaySo shows only
    // 32 and 16 key the object.
    cipher.MakeKey(key.data(), iv.data(), 32, 16);
    std::string out(in.size(), '\0');
    if (encrypt)
        cipher.Encrypt(in.data(), out.data(), in.size());
    else
        cipher.Decrypt(in.data(), out.data(), in.size());
    return out;
}

// With a zero IV, the first CBC block is the raw AES-256 block encryption, so the FIPS-197
// single-block answer applies in both directions.
TEST(AES256CBCTest, FIPS197SingleBlockWithZeroChain)
{
    std::string key = Unhex("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");
    std::string zeroIV(16, '\0');
    std::string plain = Unhex("00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(Hex(RunCBC(key, zeroIV, plain, true)), "8EA2B7CA516745BFEAFC49904B496089");
    EXPECT_EQ(RunCBC(key, zeroIV, Unhex("8EA2B7CA516745BFEAFC49904B496089"), false), plain);
}

// Four-block CBC-AES256 vectors from SP 800-38A, shared by the tests below.
class SP80038ATest : public ::testing::Test
{
protected:
    const std::string key = Unhex("603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4");
    const std::string iv = Unhex("000102030405060708090A0B0C0D0E0F");
    const std::string plain = Unhex("6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
                                    "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710");
    const std::string cipher = Unhex("F58C4C04D6E5F1BA779EABFB5F7BFBD69CFC4E967EDB808D679F777BC6702C7D"
                                     "39F23369A9D9BACFA530E26304231461B2EB05E2C39BE9FCDA6C19078C6A9D1B");
};

TEST_F(SP80038ATest, EncryptsAndDecryptsF25)
{
    EXPECT_EQ(RunCBC(key, iv, plain, true), cipher);
    EXPECT_EQ(RunCBC(key, iv, cipher, false), plain);
}

// Splitting the work into 16 + 48 bytes to encrypt and 32 + 32 to decrypt must match one whole
// call. This holds only if the object keeps the last ciphertext block as the chain between calls.
// Input and output are the same buffer.
TEST_F(SP80038ATest, RunningChainCarriesAcrossCallsAndWorksInPlace)
{
    AES256CBC enc;
    enc.MakeKey(key.data(), iv.data(), 32, 16);
    std::string buffer = plain;
    enc.Encrypt(buffer.data(), buffer.data(), 16);
    enc.Encrypt(buffer.data() + 16, buffer.data() + 16, 48);
    EXPECT_EQ(buffer, cipher);

    AES256CBC dec;
    dec.MakeKey(key.data(), iv.data(), 32, 16);
    dec.Decrypt(buffer.data(), buffer.data(), 32);
    dec.Decrypt(buffer.data() + 32, buffer.data() + 32, 32);
    EXPECT_EQ(buffer, plain);
}

// A key length other than 32, a block size other than 16, or a null key leaves the object unkeyed.
TEST_F(SP80038ATest, WrongLengthsDoNothingAndSaySo)
{
    struct Case
    {
        int keyLength, blockSize;
        bool keyed;
    };
    for (Case c : {Case{32, 16, true}, Case{24, 16, false}, Case{16, 16, false}, Case{32, 8, false}}) {
        AES256CBC object;
        object.MakeKey(key.data(), iv.data(), c.keyLength, c.blockSize);
        EXPECT_EQ(object.IsKeyed(), c.keyed) << c.keyLength << "/" << c.blockSize;
    }
    AES256CBC unkeyed;
    unkeyed.MakeKey(nullptr, iv.data(), 32, 16);
    EXPECT_FALSE(unkeyed.IsKeyed());

    AES256CBC keyed;
    keyed.MakeKey(key.data(), iv.data(), 32, 16);
    // Lengths 0, 15, 17 and 40 are not positive multiples of 16, so both directions refuse them.
    // An unkeyed object refuses even a valid 16. The 'x' filler shows nothing was written.
    for (unsigned long n : {0ul, 15ul, 17ul, 40ul}) {
        std::string out(64, 'x');
        EXPECT_FALSE(keyed.Encrypt(plain.data(), out.data(), n)) << n;
        EXPECT_FALSE(keyed.Decrypt(cipher.data(), out.data(), n)) << n;
        EXPECT_FALSE(unkeyed.Encrypt(plain.data(), out.data(), 16));
        EXPECT_FALSE(unkeyed.Decrypt(cipher.data(), out.data(), 16));
        EXPECT_EQ(out, std::string(64, 'x')) << n;
    }
    // Nothing ran, so the chain is still the IV.
    EXPECT_EQ(RunCBC(key, iv, plain, true), cipher);
    std::string out(64, '\0');
    // After all those refusals, the keyed object's first accepted call still starts from the IV
    // and yields the vectors' ciphertext.
    EXPECT_TRUE(keyed.Encrypt(plain.data(), out.data(), 64));
    EXPECT_EQ(out, cipher);
}

// Twofish authors' known answers for 256-bit keys (ECB_TBL I=1, I=2; ECB_IVAL).
TEST(TwofishTest, AuthorsKnownAnswersFor256BitKeys)
{
    const BlockVector vectors[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "00000000000000000000000000000000", "57FF739D4DC92C1BD7FC01700CC8216F"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "57FF739D4DC92C1BD7FC01700CC8216F", "D43BB7556EA32E46F2A282B7D45B4E0D"},
        {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
         "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
    };
    for (const auto& v : vectors) {
        std::string key = Unhex(v.key), plain = Unhex(v.plain);
        auto k = reinterpret_cast<const unsigned char*>(key.data());
        // Room for two 16-byte blocks.
        unsigned char out[32], back[32];
        // Two blocks in one call: ECB treats each on its own.
        std::string twice = plain + plain;
        // 0 means success. The same plaintext block twice must give the same ciphertext twice.
        ASSERT_EQ(UAL_TwofishECB(k, true, reinterpret_cast<const unsigned char*>(twice.data()), out, 32), 0);
        EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(out), 32)), std::string(v.cipher) + v.cipher);
        // false selects decryption, which must return both blocks.
        ASSERT_EQ(UAL_TwofishECB(k, false, out, back, 32), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 32), twice);
    }
}

// Lengths that are not multiples of the 16-byte block return -1 and leave the output zeroed.
TEST(TwofishTest, RefusesPartialBlocks)
{
    unsigned char key[32] = {}, in[32] = {}, out[32] = {};
    EXPECT_EQ(UAL_TwofishECB(key, true, in, out, 17), -1);
    EXPECT_EQ(UAL_TwofishECB(key, true, in, out, 8), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 32), std::string(32, '\0'));
}

// Covers the empty message, one short block, a two-block padding case and a million bytes spread
// over many 64-byte blocks.
TEST(SHA1Test, FIPS180Vectors)
{
    const struct
    {
        std::string message;
        const char* digest;
    } vectors[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const auto& v : vectors) {
        unsigned char digest[20];
        UAL_SHA1(reinterpret_cast<const unsigned char*>(v.message.data()), v.message.size(), digest);
        EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(digest), 20)), v.digest) << v.message.size();
    }
}

// One vector for each remainder of length modulo 3, so every padding form is checked.
const struct
{
    const char* bytes;
    const char* text;
} kBase64Vectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

// Each vector gets a new decoder, because a decoder keeps its state and stops for good after
// padding, as the next test shows.
TEST(Base64Test, RFC4648Vectors)
{
    for (const auto& v : kBase64Vectors) {
        std::string bytes = v.bytes;
        char out[16] = {};
        int length = Base64Encoder::Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                           unsigned(bytes.size()), out);
        EXPECT_EQ(std::string(out, size_t(length)), v.text);

        Base64Decoder decoder;
        unsigned char back[16] = {};
        unsigned got = decoder.Decode(v.text, unsigned(std::strlen(v.text)), back);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), got), bytes) << v.text;
    }
    // All 256 byte values, against Python's encoder.
    std::string all;
    // 256 bytes make 86 groups of at most three, so 344 characters, which fit in the 400-byte
    // buffer.
    for (int i = 0; i < 256; ++i)
        all.push_back(char(i));
    char out[400] = {};
    int length = Base64Encoder::Encode(reinterpret_cast<const unsigned char*>(all.data()), 256, out);
    EXPECT_EQ(std::string(out, size_t(length)), jncrypto::PythonBase64Encode(all));
}

// Carriage returns, line feeds and spaces are skipped. Partial groups carry across calls, so
// pieces of "Zm9vYmE=" decode to "fooba".
TEST(Base64Test, DecoderSkipsForeignCharactersStopsAtPaddingAndKeepsStateBetweenCalls)
{
    Base64Decoder decoder;
    unsigned char out[16] = {};
    // "Zm9vYmE=" in pieces with line breaks and spaces; the state carries across calls.
    unsigned got = decoder.Decode("Zm\r\n9", 5, out);
    got += decoder.Decode(" vY", 3, out + got);
    // The "Zm9v" after the padding in this same piece is not decoded.
    got += decoder.Decode("mE=Zm9v", 7, out + got);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), got), "fooba");
    // Finished: nothing more is decoded.
    EXPECT_EQ(decoder.Decode("Zm9v", 4, out), 0u);
}

// Two uppercase characters per byte with no terminator: 5 bytes fill 10 of the 12 slots and leave
// "##".
TEST(BytesToHexTest, UppercaseHighNibbleFirstWithoutTerminator)
{
    const unsigned char bytes[] = {0x00, 0x9F, 0xAB, 0x10, 0xFF};
    char out[12];
    std::memset(out, '#', sizeof out);
    EXPECT_TRUE(BytesToHex(bytes, 5, out));
    EXPECT_EQ(std::string(out, 12), "009FAB10FF##");

    std::memset(out, '#', sizeof out);
    // A zero or negative count writes nothing yet still reports success; only a null input or
    // output returns false.
    EXPECT_TRUE(BytesToHex(bytes, 0, out));
    EXPECT_TRUE(BytesToHex(bytes, -3, out));
    EXPECT_EQ(std::string(out, 12), std::string(12, '#'));
    EXPECT_FALSE(BytesToHex(nullptr, 5, out));
    EXPECT_FALSE(BytesToHex(bytes, 5, nullptr));
}

} // namespace
