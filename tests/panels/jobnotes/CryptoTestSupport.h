// Helpers of the job-notes cryptography suites: hexadecimal, the sample keys, and the outside
// oracles (openssl command line, libgcrypt).
#pragma once

#include "TestSupport.h"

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

using testsupport::ScopedEnv;

// openssl enc over the input; answers the raw output, or "<failed ...>" text.
std::string OpenSSLEncrypt(const std::string& cipher, const std::string& keyHex, const std::string& ivHex,
                           bool noPad, const std::string& input);
bool HaveOpenSSL();

// libgcrypt: Twofish-256 ECB, SHA-1.
std::string GcryptTwofish(const std::string& key, bool encrypt, const std::string& data);
std::string GcryptSha1(const std::string& data);

// RFC 4648 Base64 through Python's base64 module.
std::string PythonBase64Encode(const std::string& bytes);
std::string PythonBase64Decode(const std::string& text);

} // namespace jncrypto
