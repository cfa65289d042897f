/*
 * Wraps nettle's AES-256 in CBC mode for the job notes. MakeKey keys an object, after which
 * Encrypt and Decrypt carry the running chain across calls, so consecutive calls continue one
 * stream. The two static entries each build a new object chained from the given iv and work in the
 * caller's buffer.
 */
#include "AES256CBC.h"

#include <cstring>
#include <nettle/memxor.h>
#include <string.h>

AES256CBC::AES256CBC()
{
    std::memset(&mEncryptKey, 0, sizeof mEncryptKey);
    std::memset(&mDecryptKey, 0, sizeof mDecryptKey);
}

// explicit_bzero is used because its stores are not dropped as dead writes, as a plain memset
// before destruction may be.
AES256CBC::~AES256CBC()
{
    // The round keys and the chain are key material.
    explicit_bzero(&mEncryptKey, sizeof mEncryptKey);
    explicit_bzero(&mDecryptKey, sizeof mDecryptKey);
    explicit_bzero(mInitialChain, sizeof mInitialChain);
    explicit_bzero(mChain, sizeof mChain);
}

void AES256CBC::MakeKey(const char* key, const char* chain, int keyLength, int blockSize)
{
    // A rejected call changes nothing, so a new object stays unkeyed and Encrypt and Decrypt
    // answer false.
    if (!key || !chain || keyLength != kKeyLength || blockSize != kBlockSize) return;
    auto keyBytes = reinterpret_cast<const unsigned char*>(key);
    aes256_set_encrypt_key(&mEncryptKey, keyBytes);
    aes256_set_decrypt_key(&mDecryptKey, keyBytes);
    std::memcpy(mInitialChain, chain, kBlockSize);
    std::memcpy(mChain, chain, kBlockSize);
    mKeyed = true;
}

bool AES256CBC::Encrypt(const char* in, char* out, unsigned long n)
{
    if (!mKeyed || !in || !out || n == 0 || n % kBlockSize != 0) return false;
    auto src = reinterpret_cast<const unsigned char*>(in);
    auto dst = reinterpret_cast<unsigned char*>(out);
    for (unsigned long at = 0; at < n; at += kBlockSize) {
        // Each plaintext block is XORed into the previous ciphertext block and encrypted in place,
        // and mChain keeps the result for the next block and the next call. src is read before dst
        // is written, so in and out may be one buffer.
        memxor(mChain, src + at, kBlockSize);
        aes256_encrypt(&mEncryptKey, kBlockSize, mChain, mChain);
        std::memcpy(dst + at, mChain, kBlockSize);
    }
    return true;
}

bool AES256CBC::Decrypt(const char* in, char* out, unsigned long n)
{
    if (!mKeyed || !in || !out || n == 0 || n % kBlockSize != 0) return false;
    auto src = reinterpret_cast<const unsigned char*>(in);
    auto dst = reinterpret_cast<unsigned char*>(out);
    unsigned char block[kBlockSize];
    for (unsigned long at = 0; at < n; at += kBlockSize) {
        std::memcpy(block, src + at, kBlockSize); // out may be in
        aes256_decrypt(&mDecryptKey, kBlockSize, dst + at, block);
        // The plaintext is the decrypted block XORed with the previous ciphertext block, and the
        // saved copy then becomes the chain.
        memxor(dst + at, mChain, kBlockSize);
        std::memcpy(mChain, block, kBlockSize);
    }
    return true;
}

unsigned long AES256CBC::CipherLength(unsigned long textLength)
{
    // Rounds up to whole blocks and always adds padding: a 5-byte text gives 6 / 16 * 16 + 16 =
    // 16, and a 15-byte text gives 32.
    return (textLength + 1) / kBlockSize * kBlockSize + kBlockSize;
}

bool AES256CBC::DoAES256Encrypt(const char* key, const char* iv, const char* plainText, char* out,
                                int* outLength)
{
    if (!key || !iv || !plainText || !out || !outLength) return false;
    // A negative capacity counts as 0, so nothing is zeroed and any text is refused.
    const unsigned long capacity = *outLength > 0 ? static_cast<unsigned long>(*outLength) : 0;
    std::memset(out, 0, capacity);
    const unsigned long textLength = std::strlen(plainText) + 1; // the NUL is part of the plaintext
    const unsigned long padded = CipherLength(textLength - 1);
    if (padded > capacity) {
        *outLength = 0;
        return false;
    }
    // Write the padded plaintext straight into out and encrypt it in place, so no other buffer
    // holds the clear text.
    std::memcpy(out, plainText, textLength);
    // Each pad byte holds the pad count less one: a 5-character text fills 6 bytes with its NUL,
    // and 10 bytes of value 9 bring it to 16.
    std::memset(out + textLength, static_cast<int>(padded - textLength - 1), padded - textLength);
    AES256CBC cipher;
    cipher.MakeKey(key, iv, kKeyLength, kBlockSize);
    if (!cipher.Encrypt(out, out, padded)) {
        // What is left is the padded plain text, not a ciphertext.
        explicit_bzero(out, padded);
        *outLength = 0;
        return false;
    }
    *outLength = static_cast<int>(padded);
    return true;
}

bool AES256CBC::DoAES256Decrypt(const char* key, const char* iv, const char* in, int n, char* out,
                                int* outLength)
{
    if (!key || !iv || !in || !out || !outLength) return false;
    const int capacity = *outLength > 0 ? *outLength : 0;
    // out is zeroed before the length check, so a refused call still leaves it cleared.
    std::memset(out, 0, static_cast<unsigned long>(capacity));
    if (n < 0 || n > capacity) {
        *outLength = 0;
        return false;
    }
    AES256CBC cipher;
    cipher.MakeKey(key, iv, kKeyLength, kBlockSize);
    if (!cipher.Decrypt(in, out, static_cast<unsigned long>(n))) {
        *outLength = 0;
        return false;
    }
    *outLength = n;
    return true;
}
