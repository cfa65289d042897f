// The user-authentication token: the user's name and password packed with a SHA-1 digest,
// encrypted with Twofish under a session key, wrapped with that key, encrypted again under the
// transport key shared with the print controller, and written in Base64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/time.h>

typedef int kern_return_t;
typedef uint32_t UAL_DomainType;

// The domain type the panel sends.
constexpr UAL_DomainType kUALPanelDomainType = 2;
constexpr size_t kUALClientIdSize = 16;
constexpr size_t kUALTransportKeySize = 32;

// The panel's entry: a token for user and password (each cut at 255 bytes; both empty unless
// type is 2 and both are given with a non-empty user name). The domain and flags are not used.
// transportKey is 32 bytes; without it no token is made. 0 with *token to free with
// AUTH_freeBuffer, or -1 with *token null.
int AUTH_packAndEncrypt(const char* user, const char* password, const char* domain, UAL_DomainType type,
                        int flags, const unsigned char* transportKey, char** token);

// Builds the token from the given texts, domain type and 16-byte client identifier.
// *token becomes null first; -1 for a null user, password, key or token pointer, or when the
// token can't be made.
int UAL_PackAndEncrypt(const char* user, const char* password, const char* domain, UAL_DomainType type,
                       const unsigned char* clientId, const unsigned char* transportKey, char** token);

// The inverse, as the print controller reads a token: checks the versions, lengths and digest and
// hands out new NUL-terminated copies (freed with free) of user, password and domain, the domain
// type and the client identifier (16 bytes). 0, or -1 with nothing handed out.
int UAL_UnpackAndDecrypt(const char* token, const unsigned char* transportKey, char** user, char** password,
                         char** domain, UAL_DomainType* type, unsigned char* clientId);

// Frees a token and clears the pointer; nothing for null.
void AUTH_freeBuffer(char** token);

// Fills the 16-byte client identifier: primary MAC address (zeros when none), then the time word
// of a unique time stamp, little-endian, then zeros. False only for a null argument.
bool CreateGUID(unsigned char* clientId);

// Points *mac at the process-wide 6-byte buffer holding the primary MAC address: 0, or 5 (and
// *mac untouched) when the machine has none.
kern_return_t goGetMACAddress(unsigned char** mac);

// Twofish with a 256-bit key in ECB mode over n bytes; -1 (nothing written) unless n is a
// multiple of 16. in and out may be the same buffer.
int UAL_TwofishECB(const unsigned char* key, bool encrypt, const unsigned char* in, unsigned char* out,
                   size_t n);

// SHA-1 digest (20 bytes) of n bytes.
void UAL_SHA1(const unsigned char* data, size_t n, unsigned char* digest);

// Base64 with the RFC 4648 alphabet and "=" padding, no line breaks.
class Base64Encoder
{
public:
    // Writes the text of n bytes without a terminator (4 * ceil(n / 3) characters) and answers its
    // length.
    static int Encode(const unsigned char* in, unsigned int n, char* out);
};

// Base64 decoding in pieces: characters outside the alphabet are skipped, the first "=" ends the
// text; the state carries over between calls.
class Base64Decoder
{
public:
    // Decodes n characters into out (room for 3 bytes per 4 characters, plus 2) and answers the
    // number of bytes written; 0 once the text has ended.
    unsigned Decode(const char* in, unsigned int n, unsigned char* out);

private:
    uint32_t mBits = 0;    // accumulated, not yet written
    unsigned mPending = 0; // how many of mBits' low bits are pending
    bool mFinished = false;
};

// What the token takes from the system. Tests replace it to pin a token byte for byte.
struct UALSystem
{
    void (*timeOfDay)(struct timeval* now);           // the clock (gettimeofday)
    uint32_t (*processId)();                          // getpid
    bool (*randomBytes)(void* into, size_t size);     // the random source (getrandom)
    bool (*primaryMAC)(unsigned char* mac);           // 6 bytes; false when the machine has none
    uint32_t (*keyAddressWord)(const void* keyWords); // the session key's own address, as a word
};

// Installs a replacement (null: the system's own) and forgets the last time stamp handed out.
void UAL_SetSystem(const UALSystem* system);
