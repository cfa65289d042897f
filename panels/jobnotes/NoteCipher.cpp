/*
 * Turns a note's text into hexadecimal ciphertext for its output field. EncryptNoteText checks the
 * arguments, the keys and the text length, then takes the key at the offset within the key table.
 * It runs either AES256CBC or the local DES routine into a buffer sized for the field, and
 * hex-encodes the result. NoteCipherChoice and NoteKeyOffset map the PPD option values to the
 * cipher and the key offset that it takes.
 */
#include "NoteCipher.h"

#include "AES256CBC.h"
#include "JobNotesKeys.h"

#include <cstring>
#include <nettle/des.h>
#include <string.h>

namespace {

// Ciphertext bytes that fit the field as hexadecimal.
constexpr size_t kMaxCipherBytes = (kNoteCipherFieldSize - 1) / 2;
// AES-256 reads 32 key bytes from the table, so offset 24 needs bytes 24 to 55, the whole 56-byte
// table.
constexpr size_t kAESKeySize = 32;

// A cipher adds 1 to block bytes of padding after the text (and its NUL when it has one), so the
// longest text is one byte short of the last whole block that fits.
constexpr size_t LongestText(size_t block, size_t terminator)
{
    // kMaxCipherBytes is 255 / 2 = 127. For DES, 127 / 8 * 8 = 120, less 1, gives 119. For AES
    // with its NUL, 127 / 16 * 16 = 112, less 1 and 1, gives 110.
    return kMaxCipherBytes / block * block - 1 - terminator;
}
constexpr size_t kMaxDESText = LongestText(DES_BLOCK_SIZE, 0);
constexpr size_t kMaxAESText = LongestText(16, 1);
static_assert(kMaxDESText == 119 && kMaxAESText == 110);

} // namespace

bool BytesToHex(const unsigned char* bytes, long count, char* output)
{
    if (!bytes || !output) return false;
    static const char kDigits[] = "0123456789ABCDEF";
    for (long i = 0; i < count; ++i) {
        // The output needs 2 * count bytes; the caller supplies the terminator.
        output[2 * i] = kDigits[bytes[i] >> 4];
        output[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return true;
}

size_t MaxNoteTextLength(NoteCipherKind cipher)
{
    // Any kind other than AES gets the DES limit.
    return cipher == NoteCipherKind::AES ? kMaxAESText : kMaxDESText;
}

unsigned NoteKeyOffset(const char* useSpecialKeyValue)
{
    if (!useSpecialKeyValue) return 0;
    if (std::strcmp(useSpecialKeyValue, "2") == 0) return 8;
    if (std::strcmp(useSpecialKeyValue, "3") == 0) return 16;
    if (std::strcmp(useSpecialKeyValue, "4") == 0) return 24;
    return 0;
}

NoteCipherKind NoteCipherChoice(const char* useSpecialAlgorithmValue)
{
    bool aes = useSpecialAlgorithmValue && std::strcmp(useSpecialAlgorithmValue, "2") == 0;
    return aes ? NoteCipherKind::AES : NoteCipherKind::DES;
}

size_t DESEncryptNote(const unsigned char* key, const char* text, size_t length, unsigned char* out,
                      size_t capacity)
{
    if (!key || !text || !out) return 0;
    // Padding is always added: a 16-byte text pads to 24 with eight bytes of value 8, and a
    // 13-byte text pads to 16 with three bytes of value 3.
    const size_t padded = length / DES_BLOCK_SIZE * DES_BLOCK_SIZE + DES_BLOCK_SIZE;
    if (padded > capacity) return 0;
    const size_t pad = padded - length;
    std::memcpy(out, text, length);
    std::memset(out + length, static_cast<int>(pad), pad);
    des_ctx context;
    // A weak key is the controller's choice, not ours to refuse: the schedule is set up anyway.
    des_set_key(&context, key);
    // Encrypts in place; nettle's des_encrypt handles each 8-byte block on its own, with no
    // chaining.
    des_encrypt(&context, padded, out, out);
    explicit_bzero(&context, sizeof context);
    return padded;
}

NoteCipherResult EncryptNoteText(const char* plainText, unsigned keyOffset, NoteCipherKind cipher,
                                 const JobNotesKeys& keys, char* out)
{
    if (!out) return NoteCipherResult::BadArgument;
    std::memset(out, 0, kNoteCipherFieldSize);
    if (!plainText || keyOffset > 24 || keyOffset % 8 != 0) return NoteCipherResult::BadArgument;
    if (!keys.IsValid()) return NoteCipherResult::NoKeys;
    const size_t length = std::strlen(plainText);
    if (length > MaxNoteTextLength(cipher)) return NoteCipherResult::TextTooLong;

    static_assert(24 + kAESKeySize <= JobNotesKeys::kNoteKeyTableSize);
    const unsigned char* key = keys.NoteKeyTable() + keyOffset;
    // The length check above keeps the ciphertext at most 120 bytes, or 240 digits, so out keeps a
    // NUL from the earlier memset after the hex.
    unsigned char cipherText[kMaxCipherBytes + 1] = {};
    size_t cipherLength = 0;
    if (cipher == NoteCipherKind::AES) {
        int capacity = sizeof cipherText;
        if (AES256CBC::DoAES256Encrypt(reinterpret_cast<const char*>(key),
                                       reinterpret_cast<const char*>(keys.NoteIV()), plainText,
                                       reinterpret_cast<char*>(cipherText), &capacity))
            cipherLength = static_cast<size_t>(capacity);
    } else {
        cipherLength = DESEncryptNote(key, plainText, length, cipherText, sizeof cipherText);
    }
    // A zero length from either path, AES reporting failure or DES lacking capacity, becomes
    // CipherFailed with out still zeroed.
    if (cipherLength == 0) return NoteCipherResult::CipherFailed;
    // Both lengths were checked against the field above.
    BytesToHex(cipherText, static_cast<long>(cipherLength), out);
    return NoteCipherResult::Encrypted;
}
