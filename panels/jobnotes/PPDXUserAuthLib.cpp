/*
 * Builds and reads the user-authentication token. UAL_PackAndEncrypt lays out a record of lengths,
 * domain type, client identifier and texts, and appends its SHA-1 digest to form the signed block.
 * It encrypts that block with Twofish under a fresh session key, puts the key words in front,
 * encrypts the whole envelope under the transport key and writes Base64. UAL_UnpackAndDecrypt
 * undoes the same steps in reverse, and DecodeSignedBlock checks the digest and lengths. The
 * clock, process id, random bytes, MAC address and key address all come through the replaceable
 * gSystem table, which gSystemLock guards together with the last time stamp handed out.
 */
#include "PPDXUserAuthLib.h"

#include <Platform/PrimaryMACAddress.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nettle/base64.h>
#include <nettle/sha1.h>
#include <nettle/twofish.h>
#include <string.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr kern_return_t kKernSuccess = 0;
constexpr kern_return_t kKernInvalidArgument = 4;
constexpr kern_return_t kKernFailure = 5;

constexpr uint32_t kVersion = 1;
// 36 bytes: a 4-byte version, three 4-byte lengths, a 4-byte domain type and the 16-byte client
// identifier.
constexpr size_t kRecordHeader = 36;   // version, three lengths, domain type, client identifier
// 40 bytes: a 4-byte version, 4-byte m, then the eight session key words (32 bytes).
constexpr size_t kEnvelopeHeader = 40; // version, m, session key
// Zero bytes after the encrypted block; with the 40-byte header this adds 48, so the envelope
// stays a multiple of 16 whenever m is.
constexpr size_t kEnvelopeTrailer = 8;
constexpr size_t kMaxCredential = 255;
constexpr size_t kMacSize = 6;
// Far above any real credentials; keeps every length a 32-bit field can carry.
constexpr size_t kMaxRecord = 1u << 20;

void SystemTimeOfDay(struct timeval* now)
{
    gettimeofday(now, nullptr);
}
uint32_t SystemProcessId()
{
    return static_cast<uint32_t>(getpid());
}

// getrandom may return fewer bytes than asked, so the loop continues until all are filled; EINTR
// retries, and any other error or a zero return gives false.
bool SystemRandomBytes(void* into, size_t size)
{
    auto bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        ssize_t got = getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool SystemPrimaryMAC(unsigned char* mac)
{
    return GetPrimaryMACAddress(mac) == 0;
}

// Only the low 32 bits of the address are kept.
uint32_t SystemKeyAddressWord(const void* keyWords)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(keyWords));
}

// The table UAL_SetSystem restores when given null.
constexpr UALSystem kSystem = {SystemTimeOfDay, SystemProcessId, SystemRandomBytes, SystemPrimaryMAC,
                               SystemKeyAddressWord};

std::mutex gSystemLock; // guards gSystem and gLastStamp
UALSystem gSystem = kSystem;
struct timeval gLastStamp = {};
// The buffer goGetMACAddress hands out; every call overwrites it under gSystemLock.
unsigned char gMacAddress[kMacSize];

// Copies the table under the lock, so a caller uses one consistent set even if UAL_SetSystem runs
// meanwhile.
UALSystem CurrentSystem()
{
    std::lock_guard<std::mutex> hold(gSystemLock);
    return gSystem;
}

// A time stamp never handed out before in this process (as long as the clock does not go back).
struct timeval UniqueTimeStamp()
{
    std::lock_guard<std::mutex> hold(gSystemLock);
    struct timeval now = {};
    gSystem.timeOfDay(&now);
    // Only an exact repeat of the last stamp is bumped by one microsecond; two calls at 10 s
    // 999999 µs give 10.999999 and then 11.000000. An earlier clock value passes unchanged.
    if (now.tv_sec == gLastStamp.tv_sec && now.tv_usec == gLastStamp.tv_usec) {
        if (++now.tv_usec == 1000000) {
            now.tv_usec = 0;
            ++now.tv_sec;
        }
    }
    gLastStamp = now;
    return now;
}

void PutBigEndian(unsigned char* at, uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

uint32_t GetBigEndian(const unsigned char* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

// The Twofish key bytes of eight key words: each word least significant byte first.
void KeyBytesOfWords(const uint32_t* words, unsigned char* key)
{
    // For example, word 0x04030201 becomes key bytes 01 02 03 04; eight words fill the 32-byte
    // key.
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            key[4 * i + b] = static_cast<unsigned char>(words[i] >> (8 * b));
}

// r1, process id, r2, time, r3, the key's own address, r4, r1; r1 to r4 from the random source.
bool MakeSessionKey(const UALSystem& system, uint32_t* words)
{
    uint32_t random[4];
    // The key is abandoned if the random source fails, before the clock or process id is read.
    if (!system.randomBytes(random, sizeof random)) return false;
    struct timeval now = {};
    system.timeOfDay(&now);
    words[0] = random[0];
    words[1] = system.processId();
    words[2] = random[1];
    words[3] = static_cast<uint32_t>(now.tv_sec);
    words[4] = random[2];
    words[5] = system.keyAddressWord(words);
    words[6] = random[3];
    words[7] = random[0];
    // The random words are wiped from the stack once copied.
    explicit_bzero(random, sizeof random);
    return true;
}

// Heap bytes that are wiped before they are freed: they hold credentials or keys.
class SecretBuffer
{
public:
    // calloc is asked for at least one byte, so a zero size still gives a non-null pointer and
    // null means only failed allocation; the zero fill supplies the block's padding and the
    // envelope trailer.
    explicit SecretBuffer(size_t size)
        : mSize(size), mBytes(static_cast<unsigned char*>(std::calloc(size ? size : 1, 1)))
    {
    }
    ~SecretBuffer()
    {
        if (mBytes) explicit_bzero(mBytes, mSize);
        std::free(mBytes);
    }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    unsigned char* get() const { return mBytes; }
    explicit operator bool() const { return mBytes != nullptr; }

private:
    size_t mSize;
    unsigned char* mBytes;
};

// Returns a NUL-terminated heap copy for the caller to free, or null when allocation fails.
char* CopyText(const unsigned char* bytes, size_t length)
{
    auto text = static_cast<char*>(std::malloc(length + 1));
    if (!text) return nullptr;
    std::memcpy(text, bytes, length);
    text[length] = '\0';
    return text;
}

int DecodeSignedBlock(const unsigned char* block, size_t m, char** user, char** password, char** domain,
                      UAL_DomainType* type, unsigned char* clientId)
{
    // n must cover a record header and, with its 4-byte prefix and 20-byte digest, fit in m: for m
    // = 96, n may be at most 72.
    const size_t n = GetBigEndian(block);
    if (n < kRecordHeader || 4 + n + SHA1_DIGEST_SIZE > m) return -1;
    const unsigned char* record = block + 4;
    unsigned char digest[SHA1_DIGEST_SIZE];
    UAL_SHA1(record, n, digest);
    // The digest is checked before any length field in the record is used.
    if (std::memcmp(digest, record + n, SHA1_DIGEST_SIZE) != 0 || GetBigEndian(record) != kVersion) return -1;
    const size_t lu = GetBigEndian(record + 4), lp = GetBigEndian(record + 8), ld = GetBigEndian(record + 12);
    // Each length is first bounded by n, so their sum cannot wrap; the sum must then equal n
    // exactly.
    if (lu > n || lp > n || ld > n || kRecordHeader + lu + lp + ld != n) return -1;
    const unsigned char* text = record + kRecordHeader;
    char* u = CopyText(text, lu);
    char* p = CopyText(text + lu, lp);
    char* d = CopyText(text + lu + lp, ld);
    // On partial failure everything made so far is freed, with the password wiped first, and no
    // output is written.
    if (!u || !p || !d) {
        std::free(u);
        if (p) explicit_bzero(p, lp);
        std::free(p);
        std::free(d);
        return -1;
    }
    *user = u;
    *password = p;
    *domain = d;
    *type = GetBigEndian(record + 16);
    std::memcpy(clientId, record + 20, kUALClientIdSize);
    return 0;
}

} // namespace

void UAL_SetSystem(const UALSystem* system)
{
    std::lock_guard<std::mutex> hold(gSystemLock);
    // Clearing gLastStamp lets a replaced clock start without the previous stamp's bump.
    gSystem = system ? *system : kSystem;
    gLastStamp = {};
}

int UAL_TwofishECB(const unsigned char* key, bool encrypt, const unsigned char* in, unsigned char* out,
                   size_t n)
{
    // Rejects null pointers and partial blocks before anything is written.
    if (!key || !in || !out || n % TWOFISH_BLOCK_SIZE != 0) return -1;
    twofish_ctx context;
    // The key is always taken as 32 bytes.
    twofish_set_key(&context, TWOFISH_MAX_KEY_SIZE, key);
    if (encrypt)
        twofish_encrypt(&context, n, out, in);
    else
        twofish_decrypt(&context, n, out, in);
    // Wipes the key schedule.
    explicit_bzero(&context, sizeof context);
    return 0;
}

void UAL_SHA1(const unsigned char* data, size_t n, unsigned char* digest)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, n, data);
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);
}

int Base64Encoder::Encode(const unsigned char* in, unsigned int n, char* out)
{
    // For 128 bytes the text is 172 characters; no terminator is written.
    base64_encode_raw(out, n, in);
    return static_cast<int>(BASE64_ENCODE_RAW_LENGTH(n));
}

unsigned Base64Decoder::Decode(const char* in, unsigned int n, unsigned char* out)
{
    // Each character adds 6 bits; when 8 or more are pending the top 8 go out as a byte. After two
    // characters, 12 bits give one byte and leave 4 pending.
    unsigned written = 0;
    for (unsigned int i = 0; i < n && !mFinished; ++i) {
        const char c = in[i];
        unsigned value;
        if (c >= 'A' && c <= 'Z')
            value = unsigned(c - 'A');
        else if (c >= 'a' && c <= 'z')
            value = unsigned(c - 'a') + 26;
        else if (c >= '0' && c <= '9')
            value = unsigned(c - '0') + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else {
            // Other characters are skipped; "=" also sets mFinished, which ends this loop and
            // every later call.
            mFinished = c == '=';
            continue;
        }
        mBits = (mBits << 6) | value;
        mPending += 6;
        if (mPending >= 8) {
            mPending -= 8;
            out[written++] = static_cast<unsigned char>(mBits >> mPending);
            // Keeps only the pending low bits, at most 6 after a write.
            mBits &= (1u << mPending) - 1;
        }
    }
    return written;
}

kern_return_t goGetMACAddress(unsigned char** mac)
{
    if (!mac) return kKernInvalidArgument;
    unsigned char found[kMacSize] = {};
    // Queried before locking: CurrentSystem takes gSystemLock itself, and std::mutex is not
    // recursive.
    if (!CurrentSystem().primaryMAC(found)) return kKernFailure;
    std::lock_guard<std::mutex> hold(gSystemLock);
    std::memcpy(gMacAddress, found, kMacSize);
    *mac = gMacAddress;
    return kKernSuccess;
}

bool CreateGUID(unsigned char* clientId)
{
    if (!clientId) return false;
    // Zeroing first leaves bytes 10 to 15, and the MAC bytes when there is no MAC, as zeros.
    std::memset(clientId, 0, kUALClientIdSize);
    unsigned char* mac = nullptr;
    // The result is ignored: on failure mac stays null and the MAC bytes stay zero.
    goGetMACAddress(&mac);
    const struct timeval stamp = UniqueTimeStamp();
    if (mac) std::memcpy(clientId, mac, kMacSize);
    // The word is tv_sec shifted left by 4, then bits 24 to 27 are replaced by bits 8 to 11 of
    // tv_usec. For tv_sec 0x10 and tv_usec 0x300 it is 0x03000100, stored as 00 01 00 03.
    uint32_t word = static_cast<uint32_t>(static_cast<uint64_t>(stamp.tv_sec) << 4);
    word = (word & ~0x0F000000u) | ((static_cast<uint32_t>(stamp.tv_usec >> 8) & 0xFu) << 24);
    for (int b = 0; b < 4; ++b)
        clientId[kMacSize + b] = static_cast<unsigned char>(word >> (8 * b));
    return true;
}

int UAL_PackAndEncrypt(const char* user, const char* password, const char* domain, UAL_DomainType type,
                       const unsigned char* clientId, const unsigned char* transportKey, char** token)
{
    if (!token) return -1;
    *token = nullptr;
    // *token was set to null first, so every failure leaves it null.
    if (!user || !password || !clientId || !transportKey) return -1;
    if (!domain) domain = "";
    const size_t lu = std::strlen(user), lp = std::strlen(password), ld = std::strlen(domain);
    // Capping each length keeps n and m within their 32-bit fields.
    if (lu > kMaxRecord || lp > kMaxRecord || ld > kMaxRecord) return -1;
    const size_t n = kRecordHeader + lu + lp + ld;
    // Room for the 4-byte prefix, record and 20-byte digest, rounded to 16 plus one block. For n =
    // 47 this gives m = 80, of which 71 bytes are used and the rest is zero.
    const size_t m = (n + 24) / 16 * 16 + 16;
    // For m = 80 the envelope is 128 bytes.
    const size_t envelopeSize = m + kEnvelopeHeader + kEnvelopeTrailer;

    // The signed block P: n, the record R, its digest, zero fill.
    SecretBuffer signedBlock(m);
    SecretBuffer envelope(envelopeSize);
    if (!signedBlock || !envelope) return -1;
    unsigned char* p = signedBlock.get();
    PutBigEndian(p, static_cast<uint32_t>(n));
    unsigned char* record = p + 4;
    PutBigEndian(record, kVersion);
    PutBigEndian(record + 4, static_cast<uint32_t>(lu));
    PutBigEndian(record + 8, static_cast<uint32_t>(lp));
    PutBigEndian(record + 12, static_cast<uint32_t>(ld));
    PutBigEndian(record + 16, type);
    std::memcpy(record + 20, clientId, kUALClientIdSize);
    std::memcpy(record + kRecordHeader, user, lu);
    std::memcpy(record + kRecordHeader + lu, password, lp);
    std::memcpy(record + kRecordHeader + lu + lp, domain, ld);
    // The digest lands inside the block, since 4 + n + 20 never exceeds m.
    UAL_SHA1(record, n, record + n);

    // The envelope O: version, m, the session key words big-endian, P under the session key.
    uint32_t sessionWords[8];
    // A new key is made for each token; if it fails, the SecretBuffer destructors wipe the block.
    if (!MakeSessionKey(CurrentSystem(), sessionWords)) return -1;
    unsigned char sessionKey[TWOFISH_MAX_KEY_SIZE];
    KeyBytesOfWords(sessionWords, sessionKey);
    unsigned char* o = envelope.get();
    PutBigEndian(o, kVersion);
    PutBigEndian(o + 4, static_cast<uint32_t>(m));
    // The key words are written before the transport-key layer, which then covers them together
    // with the block.
    for (int i = 0; i < 8; ++i)
        PutBigEndian(o + 8 + 4 * i, sessionWords[i]);
    // The result is not checked: m is a multiple of 16 and every pointer is non-null.
    UAL_TwofishECB(sessionKey, true, p, o + kEnvelopeHeader, m);
    explicit_bzero(sessionWords, sizeof sessionWords);
    explicit_bzero(sessionKey, sizeof sessionKey);

    // The whole envelope, header included, is encrypted in place.
    if (UAL_TwofishECB(transportKey, true, o, o, envelopeSize) != 0) return -1;
    const size_t textLength = BASE64_ENCODE_RAW_LENGTH(envelopeSize);
    // The extra zeroed byte terminates the text, because Encode writes no terminator.
    auto text = static_cast<char*>(std::calloc(textLength + 1, 1));
    if (!text) return -1;
    Base64Encoder::Encode(o, static_cast<unsigned int>(envelopeSize), text);
    *token = text;
    return 0;
}

int AUTH_packAndEncrypt(const char* user, const char* password, const char*, UAL_DomainType type, int,
                        const unsigned char* transportKey, char** token)
{
    if (!token) return -1;
    unsigned char clientId[kUALClientIdSize];
    CreateGUID(clientId);
    char name[kMaxCredential + 1] = {};
    char secret[kMaxCredential + 1] = {};
    // Any other type, or a missing or empty user, yields a token with an empty name and password.
    if (type == kUALPanelDomainType && user && password && *user) {
        // The zero-filled 256-byte arrays keep the copies terminated even when cut at 255 bytes.
        std::strncpy(name, user, kMaxCredential);
        std::strncpy(secret, password, kMaxCredential);
    }
    int result = UAL_PackAndEncrypt(name, secret, "", kUALPanelDomainType, clientId, transportKey, token);
    // Wipes the stack copy of the password.
    explicit_bzero(secret, sizeof secret);
    return result;
}

void AUTH_freeBuffer(char** token)
{
    if (!token || !*token) return;
    std::free(*token);
    *token = nullptr;
}

int UAL_UnpackAndDecrypt(const char* token, const unsigned char* transportKey, char** user, char** password,
                         char** domain, UAL_DomainType* type, unsigned char* clientId)
{
    if (!token || !transportKey || !user || !password || !domain || !type || !clientId) return -1;
    const size_t textLength = std::strlen(token);
    // The cap bounds the decoded buffer and keeps the length within the unsigned int cast.
    if (textLength > 4 * (kMaxRecord + 128)) return -1;
    // Room for 3 bytes per 4 characters plus the bytes that leftover characters can complete.
    SecretBuffer decoded(textLength / 4 * 3 + 3);
    if (!decoded) return -1;
    Base64Decoder decoder;
    const size_t length = decoder.Decode(token, static_cast<unsigned int>(textLength), decoded.get());
    unsigned char* o = decoded.get();
    // The envelope must hold its header, trailer and at least one block; decryption fails unless
    // the length is a whole number of blocks.
    if (length < kEnvelopeHeader + kEnvelopeTrailer + 16 ||
        UAL_TwofishECB(transportKey, false, o, o, length) != 0)
        return -1;
    const size_t m = GetBigEndian(o + 4);
    // The signed block must hold at least n, a record header and the digest: n is not read from
    // beyond it.
    if (GetBigEndian(o) != kVersion || m % 16 != 0 || m > length - kEnvelopeHeader ||
        m < 4 + kRecordHeader + SHA1_DIGEST_SIZE)
        return -1;
    uint32_t sessionWords[8];
    for (int i = 0; i < 8; ++i)
        sessionWords[i] = GetBigEndian(o + 8 + 4 * i);
    unsigned char sessionKey[TWOFISH_MAX_KEY_SIZE];
    KeyBytesOfWords(sessionWords, sessionKey);
    // Decrypts the signed block in place with the key read from the decrypted header; m was
    // already checked to be a multiple of 16.
    UAL_TwofishECB(sessionKey, false, o + kEnvelopeHeader, o + kEnvelopeHeader, m);
    explicit_bzero(sessionKey, sizeof sessionKey);
    return DecodeSignedBlock(o + kEnvelopeHeader, m, user, password, domain, type, clientId);
}
