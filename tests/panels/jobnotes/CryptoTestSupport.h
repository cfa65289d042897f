// Helpers of the job-notes cryptography suites: hexadecimal, the sample keys and keys files, and
// the outside oracles (openssl command line, libgcrypt).
#pragma once

#include "JobNotesKeys.h"
#include "TestSupport.h"

#include <cstdint>
#include <string>

namespace jncrypto {

// Bytes held in a std::string.
std::string Unhex(const std::string& hex);
std::string Hex(const std::string& bytes); // upper case

// The sample keys file of the tree.
std::string SampleKeysPath();
// The raw values of the sample keys file, as the tests expect them.
std::string SampleNoteKeyTable();
std::string SampleNoteIV();
std::string SampleTransportKey();

// Writes a keys file with the given item values (an empty value leaves the item out).
std::string KeysFile(const std::string& path, const std::string& table, const std::string& iv,
                     const std::string& transport);
// The keys the panel loads with KORVO_JOBNOTES_KEYS naming path (no bundle).
JobNotesKeys KeysFrom(const std::string& path);

using testsupport::ScopedEnv;

// openssl enc over the input; answers the raw output, or "<failed ...>" text.
std::string OpenSSLEncrypt(const std::string& cipher, const std::string& keyHex, const std::string& ivHex,
                           bool noPad, const std::string& input);
bool HaveOpenSSL();

// A note's ciphertext as the openssl command line makes it, in uppercase hexadecimal: DES-ECB
// with openssl's own PKCS #5 padding under the 8 key-table bytes at offset, or AES-256-CBC
// under the 32 bytes at offset and the IV over the text, its NUL and N bytes of value N - 1
// (padded here, -nopad).
std::string OpenSSLNoteCipher(const std::string& text, unsigned offset, bool aes, const std::string& table,
                              const std::string& iv);

// libgcrypt: Twofish-256 ECB, SHA-1.
std::string GcryptTwofish(const std::string& key, bool encrypt, const std::string& data);
std::string GcryptSha1(const std::string& data);

// The big-endian 32-bit word at a byte offset; the Twofish key (little-endian bytes) of eight
// session-key words.
uint32_t ReadBE(const std::string& bytes, size_t at);
std::string LEKey(const uint32_t* words);

// What a user-authentication token carries.
struct TokenContents
{
    std::string user, password, domain;
    uint32_t type = 0;
    std::string clientId; // 16 bytes
};
// Takes a token apart with Python's Base64 and libgcrypt (Twofish, SHA-1) as the print controller
// reads it: envelope and record versions, lengths and digest checked. False when it does not open.
bool GcryptOpenToken(const std::string& token, const std::string& transportKey, TokenContents& contents);

// RFC 4648 Base64 through Python's base64 module.
std::string PythonBase64Encode(const std::string& bytes);
std::string PythonBase64Decode(const std::string& text);

} // namespace jncrypto
