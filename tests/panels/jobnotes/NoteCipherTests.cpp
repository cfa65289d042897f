// The note cipher: whole notes against the openssl command line, the field's layout and limits,
// and the choice of key and cipher from the special options.
#include "AES256CBC.h"
#include "CryptoTestSupport.h"
#include "JobNotesKeys.h"
#include "NoteCipher.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using jncrypto::Hex;

namespace {

// Skips when openssl is missing, since every comparison runs its command line. env is declared
// before keys, and members initialise in declaration order, so the variable is already set when
// keys loads the sample file.
class NoteCipherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!jncrypto::HaveOpenSSL()) GTEST_SKIP() << "openssl is not installed";
    }

    // The note as our cipher writes it; the field must end in zeros after the digits.
    std::string Encrypt(const std::string& text, unsigned offset, NoteCipherKind cipher,
                        const JobNotesKeys& with)
    {
        // The field is prefilled with '#' so that any byte the cipher leaves alone shows up; the
        // check below requires hex digits, then NULs to the end.
        char field[kNoteCipherFieldSize];
        std::memset(field, '#', sizeof field);
        NoteCipherResult result = EncryptNoteText(text.c_str(), offset, cipher, with, field);
        EXPECT_EQ(result, NoteCipherResult::Encrypted) << text;
        // The digits end at the field's first NUL.
        std::string digits(field);
        EXPECT_EQ(std::string(field + digits.size(), kNoteCipherFieldSize - digits.size()),
                  std::string(kNoteCipherFieldSize - digits.size(), '\0'));
        return digits;
    }
    std::string Encrypt(const std::string& text, unsigned offset, NoteCipherKind cipher)
    {
        return Encrypt(text, offset, cipher, keys);
    }

    // The same note from openssl.
    static std::string OpenSSLNote(const std::string& text, unsigned offset, NoteCipherKind cipher,
                                   const std::string& table, const std::string& iv)
    {
        // The bool selects AES when true and DES otherwise.
        return jncrypto::OpenSSLNoteCipher(text, offset, cipher == NoteCipherKind::AES, table, iv);
    }

    jncrypto::ScopedEnv env{JobNotesKeys::kEnvironmentVariable, jncrypto::SampleKeysPath().c_str()};
    JobNotesKeys keys = JobNotesKeys::Load(nullptr);
    const std::string table = jncrypto::SampleNoteKeyTable();
    const std::string iv = jncrypto::SampleNoteIV();
};

TEST_F(NoteCipherTest, WholeNotesMatchOpenSSL)
{
    ASSERT_TRUE(keys.IsValid()) << keys.Problem();
    // The lengths cover empty, one character, one short of and exactly one 16-byte block,
    // non-ASCII bytes, and the longest text each cipher takes (110 and 119).
    const std::string texts[] = {"",
                                 "A",
                                 "Account",
                                 "8 chars!",
                                 "fifteen chars..",
                                 "sixteen chars...",
                                 "Caf\x8E au lait \xA5 (MacRoman bytes)",
                                 std::string(110, 'x'),
                                 std::string(119, 'y')};
    for (NoteCipherKind cipher : {NoteCipherKind::DES, NoteCipherKind::AES}) {
        for (const std::string& text : texts) {
            // Texts over the cipher's limit are skipped here, such as 119 y's under AES; refusing
            // them has its own test.
            if (text.size() > MaxNoteTextLength(cipher)) continue;
            SCOPED_TRACE(text);
            EXPECT_EQ(Encrypt(text, 0, cipher), OpenSSLNote(text, 0, cipher, table, iv));
        }
    }
}

TEST_F(NoteCipherTest, EachKeyOffsetTakesItsPartOfTheTable)
{
    // At offset 24 the AES key is bytes 24 to 55, the end of the table; DES takes 24 to 31.
    std::string seen[2][4];
    for (NoteCipherKind cipher : {NoteCipherKind::DES, NoteCipherKind::AES}) {
        for (unsigned offset : {0u, 8u, 16u, 24u}) {
            std::string ours = Encrypt("Dept 42", offset, cipher);
            EXPECT_EQ(ours, OpenSSLNote("Dept 42", offset, cipher, table, iv)) << offset;
            // Row 0 holds DES and row 1 AES; offset / 8 gives columns 0 to 3. Within each row, all
            // four results must differ.
            seen[cipher == NoteCipherKind::AES][offset / 8] = ours;
        }
    }
    for (auto& row : seen)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_NE(row[a], row[b]);
}

// The digit counts are two hex digits per ciphertext byte. DES with 119 characters gives 240
// digits, 120 bytes, or 15 blocks of 8; AES with 110 gives 224 digits, 112 bytes, or 7 blocks of
// 16.
TEST_F(NoteCipherTest, PaddingEdgeCasesGiveTheirLengths)
{
    struct Case
    {
        std::string text;
        NoteCipherKind cipher;
        size_t digits;
    };
    const Case cases[] = {
        {"", NoteCipherKind::AES, 32},                   // the NUL and 15 bytes of value 14
        {std::string(14, 'a'), NoteCipherKind::AES, 32}, // NUL plus one byte of value 0
        {std::string(15, 'a'), NoteCipherKind::AES, 64}, // whole extra block of value 15
        {"", NoteCipherKind::DES, 16},                   // eight bytes of 8
        {std::string(7, 'a'), NoteCipherKind::DES, 16},
        {std::string(8, 'a'), NoteCipherKind::DES, 32},
        {std::string(110, 'a'), NoteCipherKind::AES, 224},
        {std::string(119, 'a'), NoteCipherKind::DES, 240},
    };
    for (const Case& c : cases) {
        std::string digits = Encrypt(c.text, 0, c.cipher);
        EXPECT_EQ(digits.size(), c.digits) << c.text.size();
        // Only uppercase hex digits may appear.
        EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }

    // The padding itself, read back with the inverse.
    struct Padding
    {
        size_t length;
        std::string tail;
    };
    // Decrypting shows what AES writes after the text: a NUL, then the tail given for each length.
    for (const Padding& p : {Padding{0, std::string(1, '\0') + std::string(15, '\x0E')},
                             Padding{15, std::string(1, '\0') + std::string(16, '\x0F')}}) {
        std::string text(p.length, 'q');
        char cipherText[64];
        // length goes in as the output buffer's capacity and comes back as the ciphertext's
        // length, which the decrypt then takes; capacity works the same way for the plaintext.
        int length = sizeof cipherText;
        ASSERT_TRUE(AES256CBC::DoAES256Encrypt(table.data(), iv.data(), text.c_str(), cipherText, &length));
        char plain[64];
        int capacity = sizeof plain;
        ASSERT_TRUE(
            AES256CBC::DoAES256Decrypt(table.data(), iv.data(), cipherText, length, plain, &capacity));
        EXPECT_EQ(std::string(plain, size_t(capacity)), text + p.tail);
    }
}

// A text one past the limit, 255 and 5000 characters are each refused with TextTooLong. The field
// is left all NULs, with no shortened note written.
TEST_F(NoteCipherTest, TextsBeyondTheFieldAreRefusedNotCut)
{
    EXPECT_EQ(MaxNoteTextLength(NoteCipherKind::AES), 110u);
    EXPECT_EQ(MaxNoteTextLength(NoteCipherKind::DES), 119u);
    for (NoteCipherKind cipher : {NoteCipherKind::DES, NoteCipherKind::AES}) {
        for (size_t length : {MaxNoteTextLength(cipher) + 1, size_t(255), size_t(5000)}) {
            std::string text(length, 'z');
            char field[kNoteCipherFieldSize];
            std::memset(field, '#', sizeof field);
            EXPECT_EQ(EncryptNoteText(text.c_str(), 0, cipher, keys, field), NoteCipherResult::TextTooLong);
            EXPECT_EQ(std::string(field, sizeof field), std::string(sizeof field, '\0'));
        }
    }
}

// Every refusal leaves the field all NULs, never the '#' fill. Offsets 4, 25 and 32 are refused
// for both ciphers, as are a null text and keys that are not valid.
TEST_F(NoteCipherTest, WithoutValidKeysOrWithBadArgumentsNothingIsWritten)
{
    JobNotesKeys none;
    struct Case
    {
        const char* text;
        unsigned offset;
        const JobNotesKeys* keys;
        NoteCipherResult result;
    };
    const Case cases[] = {
        {"secret", 0, &none, NoteCipherResult::NoKeys},
        {nullptr, 0, &keys, NoteCipherResult::BadArgument},
        {"secret", 4, &keys, NoteCipherResult::BadArgument},
        {"secret", 25, &keys, NoteCipherResult::BadArgument},
        {"secret", 32, &keys, NoteCipherResult::BadArgument},
    };
    for (const Case& c : cases) {
        for (NoteCipherKind cipher : {NoteCipherKind::DES, NoteCipherKind::AES}) {
            char field[kNoteCipherFieldSize];
            std::memset(field, '#', sizeof field);
            EXPECT_EQ(EncryptNoteText(c.text, c.offset, cipher, *c.keys, field), c.result) << c.offset;
            EXPECT_EQ(std::string(field, sizeof field), std::string(sizeof field, '\0'));
        }
    }
    // A null field is refused as well.
    EXPECT_EQ(EncryptNoteText("secret", 0, NoteCipherKind::DES, keys, nullptr),
              NoteCipherResult::BadArgument);
}

TEST_F(NoteCipherTest, WeakDESKeyOfTheTableIsUsedAsGiven)
{
    testsupport::TempDir dir;
    // Replaces the table's first eight bytes. The keys still load, and DES at offset 0 uses those
    // bytes unchanged, matching openssl.
    std::string weakTable = jncrypto::Unhex("0101010101010101") + table.substr(8);
    JobNotesKeys weak = jncrypto::KeysFrom(
        jncrypto::KeysFile(dir.file("weak.plist"), weakTable, iv, jncrypto::SampleTransportKey()));
    ASSERT_TRUE(weak.IsValid()) << weak.Problem();
    EXPECT_EQ(Encrypt("weak key", 0, NoteCipherKind::DES, weak),
              OpenSSLNote("weak key", 0, NoteCipherKind::DES, weakTable, iv));
}

// Capacity is checked before anything is written. 15 characters need 32 bytes, so a capacity of 31
// is refused and 32 serves; 14 characters fit in 16. A refusal sets length to 0 and leaves the
// buffer zeroed, and a zero or negative capacity is refused.
TEST(AESEntryTest, CiphertextThatDoesNotFitIsNotMade)
{
    const std::string key(32, 'k'), iv(16, 'i');
    struct Case
    {
        size_t textLength;
        int capacity;
        bool made;
        int length;
    };
    const Case cases[] = {
        {15, 31, false, 0}, {15, 32, true, 32}, {14, 16, true, 16}, {0, 0, false, 0}, {0, -5, false, 0},
    };
    for (const Case& c : cases) {
        // An exact-size heap block, so that the sanitizer sees any write beyond it.
        std::unique_ptr<char[]> out(new char[size_t(std::max(c.capacity, 1))]);
        std::memset(out.get(), '#', size_t(std::max(c.capacity, 1)));
        int length = c.capacity;
        std::string text(c.textLength, 't');
        EXPECT_EQ(AES256CBC::DoAES256Encrypt(key.data(), iv.data(), text.c_str(), out.get(), &length),
                  c.made);
        EXPECT_EQ(length, c.length);
        if (!c.made && c.capacity > 0) {
            EXPECT_EQ(std::string(out.get(), size_t(c.capacity)), std::string(size_t(c.capacity), '\0'));
        }
    }
    int length = 64;
    EXPECT_FALSE(AES256CBC::DoAES256Encrypt(key.data(), iv.data(), nullptr, nullptr, &length));

    char cipherText[32] = {}, plain[32];
    int capacity = 16;
    // A capacity of 16 cannot hold the plaintext of 32 bytes of ciphertext: the call is refused
    // and capacity becomes 0.
    EXPECT_FALSE(AES256CBC::DoAES256Decrypt(key.data(), iv.data(), cipherText, 32, plain, &capacity));
    EXPECT_EQ(capacity, 0);
    // Not whole blocks: nothing is decrypted, and the answer says so.
    capacity = sizeof plain;
    EXPECT_FALSE(AES256CBC::DoAES256Decrypt(key.data(), iv.data(), cipherText, 20, plain, &capacity));
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(std::string(plain, sizeof plain), std::string(sizeof plain, '\0'));
}

// Only the exact strings "2", "3" and "4" change the choice: "2" gives offset 8 with AES, "3"
// offset 16 and "4" offset 24 with DES. Anything else, whether null, padded or with a leading
// zero, gives offset 0 and DES.
TEST(NoteOptionTest, SpecialOptionValuesPickKeyOffsetAndCipher)
{
    const struct
    {
        const char* value;
        unsigned offset;
        NoteCipherKind cipher;
    } cases[] = {
        {nullptr, 0, NoteCipherKind::DES}, {"", 0, NoteCipherKind::DES},     {"1", 0, NoteCipherKind::DES},
        {"2", 8, NoteCipherKind::AES},     {"02", 0, NoteCipherKind::DES},   {"2 ", 0, NoteCipherKind::DES},
        {"3", 16, NoteCipherKind::DES},    {"4", 24, NoteCipherKind::DES},   {"5", 0, NoteCipherKind::DES},
        {"22", 0, NoteCipherKind::DES},    {"True", 0, NoteCipherKind::DES},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoteKeyOffset(c.value), c.offset) << (c.value ? c.value : "(none)");
        EXPECT_EQ(NoteCipherChoice(c.value), c.cipher) << (c.value ? c.value : "(none)");
    }
}

} // namespace
