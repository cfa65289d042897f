// One AES-256 cipher object in CBC mode, and the job notes' AES entry with its own padding.
#pragma once

#include <nettle/aes.h>

class AES256CBC
{
public:
    AES256CBC();
    ~AES256CBC();
    AES256CBC(const AES256CBC&) = delete;
    AES256CBC& operator=(const AES256CBC&) = delete;

    // Keys the object from a 32-byte key; chain (16 bytes) becomes the initial and running chain
    // value. Any other lengths, or no key, leave the object unkeyed.
    void MakeKey(const char* key, const char* chain, int keyLength, int blockSize);
    bool IsKeyed() const { return mKeyed; }

    // CBC over n bytes, continuing the running chain; in and out may be the same buffer. False,
    // with nothing written, when the object is unkeyed or n is not a positive multiple of the
    // block size.
    bool Encrypt(const char* in, char* out, unsigned long n);
    bool Decrypt(const char* in, char* out, unsigned long n);

    // Encrypts the text together with its terminating NUL, padded to whole blocks with N bytes of
    // value N - 1. On entry *outLength is the capacity of out, whose bytes are zeroed; on return
    // it is the ciphertext length. A ciphertext that would not fit, or a cipher that does not
    // run, leaves out zeroed: *outLength becomes 0 and the answer is false. key is 32 bytes, iv 16.
    static bool DoAES256Encrypt(const char* key, const char* iv, const char* plainText, char* out,
                                int* outLength);

    // Decrypts n bytes into out (capacity *outLength, zeroed first) and sets *outLength to n; the
    // padding stays. False, with *outLength 0, when n does not fit or is not whole blocks.
    static bool DoAES256Decrypt(const char* key, const char* iv, const char* in, int n, char* out,
                                int* outLength);

    // Length of the ciphertext DoAES256Encrypt makes for a text of textLength bytes.
    static unsigned long CipherLength(unsigned long textLength);

private:
    bool mKeyed = false;
    aes256_ctx mEncryptKey;
    aes256_ctx mDecryptKey;
    static constexpr int kKeyLength = 32; // AES-256: 14 rounds, nettle's schedule
    static constexpr int kBlockSize = 16;
    unsigned char mInitialChain[16] = {};
    unsigned char mChain[16] = {};
};
