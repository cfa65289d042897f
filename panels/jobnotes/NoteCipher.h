// The job notes' cipher: a note's text encrypted with DES-ECB or AES-256-CBC under the shared key
// table, written as uppercase hexadecimal into the note's 256-byte output field.
#pragma once

#include <cstddef>

class JobNotesKeys;

enum class NoteCipherKind
{
    DES,
    AES
};

enum class NoteCipherResult
{
    Encrypted,   // the field holds the hexadecimal ciphertext
    NoKeys,      // the keys are not valid: nothing may be encrypted (and nothing sent in clear)
    TextTooLong, // the ciphertext would not fit the field: refused, never cut
    BadArgument, // no text, or a key offset other than 0, 8, 16 or 24
    CipherFailed, // the cipher made no ciphertext: nothing is written
};

// Output field: at most 255 digits and always a NUL.
constexpr size_t kNoteCipherFieldSize = 256;

// Two characters per byte from "0123456789ABCDEF", high nibble first, no terminator. False for a
// null input or output; a count below 1 writes nothing.
bool BytesToHex(const unsigned char* bytes, long count, char* output);

// The longest text (in bytes, without its NUL) whose ciphertext fits the field: 110 for AES,
// 119 for DES.
size_t MaxNoteTextLength(NoteCipherKind cipher);

// The key offset that the value of "*UseSpecialKey" picks: "2" 8, "3" 16, "4" 24, anything else
// (or null, no such option) 0.
unsigned NoteKeyOffset(const char* useSpecialKeyValue);

// The cipher that the value of "*UseSpecialAlgorithm" picks: exactly "2" AES, anything else (or
// null, no such option) DES.
NoteCipherKind NoteCipherChoice(const char* useSpecialAlgorithmValue);

// The DES path: length bytes of text followed by PKCS #5 padding (1 to 8 bytes of value N), each
// 8-byte block encrypted on its own under the 8-byte key. Answers the ciphertext length, or 0
// (nothing written) when it would exceed capacity.
size_t DESEncryptNote(const unsigned char* key, const char* text, size_t length, unsigned char* out,
                      size_t capacity);

// Encrypts a NUL-terminated note text with the key at keyOffset in the key table (8 bytes for
// DES, 32 for AES, which also uses the IV) into out (kNoteCipherFieldSize bytes). out is zeroed
// first and stays zeroed on every answer but Encrypted.
NoteCipherResult EncryptNoteText(const char* plainText, unsigned keyOffset, NoteCipherKind cipher,
                                 const JobNotesKeys& keys, char* out);
