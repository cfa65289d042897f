// The user-authentication token: pinned byte for byte against a token built here with libgcrypt
// and Python's Base64, real tokens taken apart the same way, and damaged tokens refused.
#include "CryptoTestSupport.h"
#include "PPDXUserAuthLib.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using jncrypto::GcryptSha1;
using jncrypto::GcryptTwofish;
using jncrypto::LEKey;
using jncrypto::ReadBE;

namespace {

const std::string kTransport = jncrypto::SampleTransportKey();
auto TransportKey()
{
    // The pointer addresses the namespace-scope string's bytes, so it stays valid for the whole
    // run. The library receives only the pointer, not a length.
    return reinterpret_cast<const unsigned char*>(kTransport.data());
}

// What the pinned system answers.
struct Pinned
{
    // The members are static because the lambdas in Install capture nothing, so they can reach
    // test state only through statics. Tests change these fields between calls to steer the next
    // answer.
    static inline struct timeval now;
    static inline uint32_t random[4];
    static inline bool randomWorks;
    static inline bool haveMac;
    static inline unsigned char mac[6];

    // Runs before every fixture test, so a field changed by one test (haveMac, randomWorks, now)
    // never leaks into the next.
    static void Reset()
    {
        // tv_sec 0x12345678 and tv_usec 0xABC are the stamp that the expected client identifier is
        // derived from in PinnedClientId and in the hex string of
        // ClientIdentifierCarriesMacAndTimeWord.
        now = {0x12345678, 0x0ABC};
        random[0] = 0xA1A2A3A4;
        random[1] = 0xB1B2B3B4;
        random[2] = 0xC1C2C3C4;
        random[3] = 0xD1D2D3D4;
        randomWorks = true;
        haveMac = true;
        const unsigned char m[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        std::memcpy(mac, m, 6);
    }
    static constexpr uint32_t kProcessId = 4242;
    static constexpr uint32_t kAddressWord = 0xDEADBEEF;

    static void Install()
    {
        // Static, so the table passed to UAL_SetSystem outlives Install. Each lambda reads the
        // Pinned fields at call time, so later edits to them take effect without reinstalling.
        static const UALSystem system = {
            [](struct timeval* tv) { *tv = now; },
            [] { return kProcessId; },
            [](void* into, size_t size) {
                // Only a request of exactly 16 bytes (the four words) succeeds. Any other size
                // fails the same way as randomWorks being false.
                if (!randomWorks || size != sizeof random) return false;
                std::memcpy(into, random, size);
                return true;
            },
            [](unsigned char* into) {
                // When no MAC is available the buffer is left as it was and false is returned.
                if (haveMac) std::memcpy(into, mac, 6);
                return haveMac;
            },
            [](const void*) { return kAddressWord; },
        };
        UAL_SetSystem(&system);
    }
};

// Big-endian encoding: BE(0x01020304) gives the bytes 01 02 03 04.
std::string BE(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The token's layout built independently: record R, signed block P, envelope O, Base64.
struct Layout
{
    std::string user, password, domain;
    uint32_t type = 2;
    std::string clientId;
    uint32_t words[8];
    // Each hook edits one stage in place, so a forgery can target a single check. alterR runs
    // before the digest is computed, alterP after padding but before the inner encryption, and
    // alterO on the finished envelope.
    std::function<void(std::string& record)> alterR; // before the record is signed
    std::function<void(std::string& block)> alterP;
    std::function<void(std::string& envelope)> alterO;

    std::string Envelope() const
    {
        // Record layout: version 1, three byte lengths, the domain type, the 16-byte client
        // identifier, then the three strings unterminated. The header plus identifier is 36 bytes,
        // so "abc"/"def" gives n = 42.
        std::string r = BE(1) + BE(uint32_t(user.size())) + BE(uint32_t(password.size())) +
                        BE(uint32_t(domain.size())) + BE(type) + clientId + user + password + domain;
        if (alterR) alterR(r);
        // n is taken after alterR, so a record altered before signing still has a matching length
        // prefix and digest.
        std::string p = BE(uint32_t(r.size())) + r + GcryptSha1(r);
        // The block is rounded up past n + 24 (length word plus record plus 20-byte digest) to a
        // multiple of 16, always leaving at least one zero byte. For n = 42: 66 / 16 * 16 + 16 =
        // 80.
        size_t m = (r.size() + 24) / 16 * 16 + 16;
        p.resize(m, '\0');
        if (alterP) alterP(p);
        // Envelope size is 8 + 32 + m + 8 = 48 + m, a multiple of 16. m = 80 gives 128 bytes,
        // which Base64-encodes to 172 characters.
        std::string o = BE(1) + BE(uint32_t(m));
        for (uint32_t w : words)
            o += BE(w);
        // The inner block is encrypted under the key LEKey builds from the eight words, which
        // travel in clear inside the envelope.
        o += GcryptTwofish(LEKey(words), true, p) + std::string(8, '\0');
        if (alterO) alterO(o);
        return o;
    }
    std::string Token() const
    {
        return jncrypto::PythonBase64Encode(GcryptTwofish(kTransport, true, Envelope()));
    }
};

std::string PinnedClientId(struct timeval stamp)
{
    // The shift keeps only the low 32 bits: 0x12345678 << 4 becomes 0x23456780.
    uint32_t word = uint32_t(uint64_t(stamp.tv_sec) << 4);
    // Bits 24 to 27 are replaced by bits 8 to 11 of the microseconds: 0xABC gives 0xA, so the word
    // becomes 0x2A456780.
    word = (word & ~0x0F000000u) | ((uint32_t(stamp.tv_usec >> 8) & 0xF) << 24);
    std::string id(reinterpret_cast<const char*>(Pinned::mac), 6);
    // The word is stored least significant byte first, after the six MAC bytes. The identifier
    // ends in six zero bytes, 16 in all.
    for (int b = 0; b < 4; ++b)
        id.push_back(char(word >> (8 * b)));
    return id + std::string(6, '\0');
}

Layout PinnedLayout(const std::string& user, const std::string& password)
{
    Layout layout;
    layout.user = user;
    layout.password = password;
    layout.clientId = PinnedClientId(Pinned::now);
    // The word order the library uses: the first random word again at the end, the process id
    // second and the seconds fourth. The real-system test checks words 0 and 7 match and word 1 is
    // the pid.
    const uint32_t words[8] = {
        Pinned::random[0], Pinned::kProcessId,   Pinned::random[1], uint32_t(Pinned::now.tv_sec),
        Pinned::random[2], Pinned::kAddressWord, Pinned::random[3], Pinned::random[0]};
    std::memcpy(layout.words, words, sizeof words);
    return layout;
}

// Unpacks with our own inverse; a refusal must hand out nothing.
struct Unpacked
{
    int result = -1;
    std::string user, password, domain, clientId;
    UAL_DomainType type = 0;
};
// result stays -1 unless the call returns 0. On refusal all three string outputs must still be
// null. Freeing them unconditionally is harmless since free(nullptr) does nothing.
Unpacked Unpack(const std::string& token)
{
    Unpacked u;
    char *user = nullptr, *password = nullptr, *domain = nullptr;
    unsigned char clientId[16] = {};
    u.result =
        UAL_UnpackAndDecrypt(token.c_str(), TransportKey(), &user, &password, &domain, &u.type, clientId);
    if (u.result == 0) {
        u.user = user;
        u.password = password;
        u.domain = domain;
        u.clientId.assign(reinterpret_cast<char*>(clientId), 16);
    } else {
        EXPECT_EQ(user, nullptr);
        EXPECT_EQ(password, nullptr);
        EXPECT_EQ(domain, nullptr);
    }
    free(user);
    free(password);
    free(domain);
    return u;
}

class UserAuthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pinned::Reset();
        Pinned::Install();
    }
    // Hands the library back its real clock, random source and MAC lookup.
    void TearDown() override { UAL_SetSystem(nullptr); }

    std::string Token(const char* user, const char* password, UAL_DomainType type = 2)
    {
        char* token = nullptr;
        // The domain argument is passed but the expected layouts carry an empty domain, so this
        // call shows that the domain argument is not packed.
        EXPECT_EQ(AUTH_packAndEncrypt(user, password, "ignored.domain", type, 7, TransportKey(), &token), 0);
        std::string text = token ? token : "<no token>";
        AUTH_freeBuffer(&token);
        // AUTH_freeBuffer must also clear the caller's pointer.
        EXPECT_EQ(token, nullptr);
        return text;
    }
};

TEST_F(UserAuthTest, PinnedTokensMatchTheLayoutByteForByte)
{
    const std::string longUser(300, 'u'), longPassword(300, 'p');
    const struct
    {
        const char *user, *password;
        UAL_DomainType type;
        std::string packedUser, packedPassword;
        size_t length;
    } cases[] = {
        {"abc", "def", 2, "abc", "def", 172}, // n 42, m 80, O 128 bytes
        {"", "def", 2, "", "", 152},          // n 36, m 64, O 112 bytes
        {"abc", "def", 3, "", "", 152},       // only type 2 carries credentials
        {"abc", nullptr, 2, "", "", 152},
        {nullptr, "def", 2, "", "", 152},
        {"J\xC3\xB6rg/:x", "p\xC3\xA4ss word", 2, "J\xC3\xB6rg/:x", "p\xC3\xA4ss word", 172},
        {longUser.c_str(), longPassword.c_str(), 2, longUser.substr(0, 255), longPassword.substr(0, 255),
         832},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packedUser.substr(0, 10));
        // The library itself bumps the stamp for a second identifier within one microsecond, as
        // TimeStampsHandedOutAreUnique shows.
        Pinned::Install(); // forgets the last time stamp, so the identifier carries the pinned time
        std::string token = Token(c.user, c.password, c.type);
        EXPECT_EQ(token.size(), c.length);
        EXPECT_EQ(token, PinnedLayout(c.packedUser, c.packedPassword).Token());
    }
}

TEST_F(UserAuthTest, ClientIdentifierCarriesMacAndTimeWord)
{
    unsigned char id[16];
    ASSERT_TRUE(CreateGUID(id));
    // seconds 0x12345678 << 4 = 0x23456780 (32 bits), bits 24-27 from microseconds 0xABC: 0xA.
    EXPECT_EQ(jncrypto::Hex(std::string(reinterpret_cast<char*>(id), 16)),
              "0011223344558067452A000000000000");

    Pinned::haveMac = false;
    ASSERT_TRUE(CreateGUID(id));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(id), 6), std::string(6, '\0'));
    // A null output buffer is refused rather than written.
    EXPECT_FALSE(CreateGUID(nullptr));
}

TEST_F(UserAuthTest, TimeStampsHandedOutAreUnique)
{
    struct Case
    {
        struct timeval now;
        struct timeval second; // what the second identifier in the same microsecond carries
    };
    const Case cases[] = {
        {{100, 0x0FF}, {100, 0x100}}, // one microsecond later (bit 8 shows it)
        {{100, 999999}, {101, 0}},    // rolls over to the next second
    };
    for (const Case& c : cases) {
        Pinned::Install();
        Pinned::now = c.now;
        unsigned char first[16], second[16];
        CreateGUID(first);
        CreateGUID(second);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 16), PinnedClientId(c.now));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(second), 16), PinnedClientId(c.second));
        EXPECT_NE(std::string(reinterpret_cast<char*>(first), 16),
                  std::string(reinterpret_cast<char*>(second), 16));
    }
}

TEST_F(UserAuthTest, MacLookupPointsAtProcessBufferOrFails)
{
    unsigned char* mac = nullptr;
    EXPECT_EQ(goGetMACAddress(&mac), 0);
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(std::memcmp(mac, Pinned::mac, 6), 0);

    Pinned::haveMac = false;
    // The fixture's address is only a non-null sentinel for checking that the pointer is left
    // alone. It is never dereferenced.
    unsigned char* untouched = reinterpret_cast<unsigned char*>(this);
    EXPECT_EQ(goGetMACAddress(&untouched), 5);
    EXPECT_EQ(untouched, reinterpret_cast<unsigned char*>(this));
}

TEST_F(UserAuthTest, NoTokenWithoutKeyOrRandomSource)
{
    char* token = reinterpret_cast<char*>(this);
    // A null key is refused and the output pointer is still set to null, overwriting the sentinel.
    EXPECT_EQ(AUTH_packAndEncrypt("abc", "def", "", 2, 0, nullptr, &token), -1);
    EXPECT_EQ(token, nullptr);
    EXPECT_EQ(AUTH_packAndEncrypt("abc", "def", "", 2, 0, TransportKey(), nullptr), -1);

    Pinned::randomWorks = false;
    token = reinterpret_cast<char*>(this);
    EXPECT_EQ(AUTH_packAndEncrypt("abc", "def", "", 2, 0, TransportKey(), &token), -1);
    EXPECT_EQ(token, nullptr);

    unsigned char id[16] = {};
    // Unlike AUTH_packAndEncrypt, which packs null credentials as empty, this entry point refuses
    // them.
    EXPECT_EQ(UAL_PackAndEncrypt(nullptr, "def", "", 2, id, TransportKey(), &token), -1);
    EXPECT_EQ(UAL_PackAndEncrypt("abc", nullptr, "", 2, id, TransportKey(), &token), -1);
    // Freeing must tolerate a null pointer-to-pointer as well as a null buffer.
    AUTH_freeBuffer(nullptr);
    AUTH_freeBuffer(&token);
}

// A token made with the real clock and random source, taken apart with libgcrypt and Python,
// then read back by our own inverse.
TEST(UserAuthRealSystemTest, TokenTakenApartIndependently)
{
    // This test is outside the fixture, so nothing installed the pinned system. The call keeps the
    // real one in place.
    UAL_SetSystem(nullptr);
    std::string envelopes[2];
    for (std::string& envelope : envelopes) {
        char* token = nullptr;
        ASSERT_EQ(AUTH_packAndEncrypt("jdoe", "s3cr\xC3\xA9t", "", 2, 0, TransportKey(), &token), 0);
        std::string text = token;
        AUTH_freeBuffer(&token);

        envelope = GcryptTwofish(kTransport, false, jncrypto::PythonBase64Decode(text));
        // "jdoe" and the 7-byte UTF-8 password give n = 47, so m = (47 + 24) / 16 * 16 + 16 = 80
        // and the envelope is 128 bytes.
        ASSERT_EQ(envelope.size(), 128u);
        EXPECT_EQ(ReadBE(envelope, 0), 1u);
        const uint32_t m = ReadBE(envelope, 4);
        ASSERT_EQ(m, 80u);
        uint32_t words[8];
        for (int i = 0; i < 8; ++i)
            words[i] = ReadBE(envelope, 8 + 4 * i);
        EXPECT_EQ(words[0], words[7]);
        EXPECT_EQ(words[1], uint32_t(getpid()));
        EXPECT_EQ(envelope.substr(40 + m), std::string(8, '\0'));

        std::string p = GcryptTwofish(LEKey(words), false, envelope.substr(40, m));
        const uint32_t n = ReadBE(p, 0);
        ASSERT_EQ(n, 36u + 4 + 7);
        std::string r = p.substr(4, n);
        EXPECT_EQ(p.substr(4 + n, 20), GcryptSha1(r));
        // Zero padding runs from the end of the digest (4 + n + 20) up to m.
        EXPECT_EQ(p.substr(24 + n), std::string(m - 24 - n, '\0'));
        EXPECT_EQ(ReadBE(r, 0), 1u);
        EXPECT_EQ(ReadBE(r, 4), 4u);
        EXPECT_EQ(ReadBE(r, 8), 7u);
        EXPECT_EQ(ReadBE(r, 12), 0u);
        EXPECT_EQ(ReadBE(r, 16), 2u);
        EXPECT_EQ(r.substr(36), "jdoes3cr\xC3\xA9t");
        // The last six bytes of the client identifier, at record offsets 30 to 35, are zero.
        EXPECT_EQ(r.substr(30, 6), std::string(6, '\0'));

        auto u = Unpack(text);
        ASSERT_EQ(u.result, 0);
        EXPECT_EQ(u.user, "jdoe");
        EXPECT_EQ(u.password, "s3cr\xC3\xA9t");
        EXPECT_EQ(u.domain, "");
        EXPECT_EQ(u.type, 2u);
        EXPECT_EQ(u.clientId, r.substr(20, 16));
    }
    // The random words (r1 to r4) differ between two tokens.
    for (int word : {0, 2, 4, 6})
        EXPECT_NE(ReadBE(envelopes[0], 8 + 4 * word), ReadBE(envelopes[1], 8 + 4 * word));
}

TEST_F(UserAuthTest, DamagedTokensAreRefused)
{
    const std::string good = PinnedLayout("abc", "def").Token();
    ASSERT_EQ(Unpack(good).result, 0);

    std::string flipped = good;
    // Either replacement is a Base64 letter that differs from the original, so the text still
    // decodes but the ciphertext under it is changed.
    flipped[60] = flipped[60] == 'A' ? 'B' : 'A';
    const std::string tokens[] = {
        "", "====", "not a token at all", good.substr(0, good.size() - 4), flipped, good.substr(0, 64),
    };
    for (const std::string& token : tokens)
        EXPECT_EQ(Unpack(token).result, -1) << token;

    const std::string otherKey(32, 'o');
    char *user = nullptr, *password = nullptr, *domain = nullptr;
    UAL_DomainType type;
    unsigned char id[16];
    EXPECT_EQ(UAL_UnpackAndDecrypt(good.c_str(), reinterpret_cast<const unsigned char*>(otherKey.data()),
                                   &user, &password, &domain, &type, id),
              -1);
    EXPECT_EQ(user, nullptr);
}

TEST_F(UserAuthTest, EachForgeryFailsTheCheckItNames)
{
    // A field of the record is altered before the record is signed, so its digest matches and no
    // other check than the one named can refuse it; the layout unaltered opens.
    ASSERT_EQ(Unpack(PinnedLayout("abc", "def").Token()).result, 0);
    using Alter = std::function<void(std::string&)>;
    const struct
    {
        const char* check;
        Alter alterR, alterP, alterO;
    } forgeries[] = {
        {"envelope version", nullptr, nullptr, [](std::string& o) { o[3] = 2; }},
        {"m within the envelope", nullptr, nullptr, [](std::string& o) { o.replace(4, 4, BE(0xFFFFFFF0)); }},
        {"m in whole blocks", nullptr, nullptr, [](std::string& o) { o.replace(4, 4, BE(72)); }},
        {"m holds a signed block", nullptr, nullptr, [](std::string& o) { o.replace(4, 4, BE(0)); }},
        {"n within the block", nullptr, [](std::string& p) { p.replace(0, 4, BE(0x7FFFFFFF)); }, nullptr},
        {"n holds a record header", nullptr, [](std::string& p) { p.replace(0, 4, BE(20)); }, nullptr},
        {"digest", nullptr, [](std::string& p) { p[4 + 36] ^= 1; }, nullptr},
        {"record version", [](std::string& r) { r[3] = 2; }, nullptr, nullptr},
        {"user length within n", [](std::string& r) { r.replace(4, 4, BE(0xFFFFFFFF)); }, nullptr, nullptr},
        {"lengths add up to n", [](std::string& r) { r.replace(4, 4, BE(100)); }, nullptr, nullptr},
    };
    for (const auto& f : forgeries) {
        Layout layout = PinnedLayout("abc", "def");
        layout.alterR = f.alterR;
        layout.alterP = f.alterP;
        layout.alterO = f.alterO;
        EXPECT_EQ(Unpack(layout.Token()).result, -1) << f.check;
    }
}

} // namespace
