/*
 * Test helpers for the job-notes cryptography suites, built around outside tools: Python and
 * plistlib write keys files and do Base64, the openssl command line reproduces note ciphertexts,
 * and libgcrypt supplies Twofish and SHA-1. KeysFrom loads keys the way the panel does, by naming
 * a file in the environment variable. GcryptOpenToken chains the pieces: Base64 decode,
 * Twofish-decrypt the envelope under the transport key, Twofish-decrypt the signed block under the
 * session key the envelope carries, check the SHA-1 digest, then split the record into its fields.
 * InitGcrypt runs before every libgcrypt call.
 */
#include "CryptoTestSupport.h"

#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <gcrypt.h>
#include <stdexcept>

namespace jncrypto {

// Reads two digits at a time, so a lone last digit is dropped: "ABC" gives the single byte 0xAB.
std::string Unhex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// High nibble first, so byte 0x3F becomes "3F" and the output is always twice the input's length.
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

std::string SampleKeysPath()
{
    return testsupport::SourcePath("samples/JobNotesKeys.sample.plist");
}
std::string SampleNoteKeyTable()
{
    return "SAMPLE NOTE KEY TABLE - NOT THE PRINT CONTROLLER'S KEYS!";
}
std::string SampleNoteIV()
{
    return "SAMPLE NOTE IV!!";
}
std::string SampleTransportKey()
{
    return "SAMPLE TOKEN TRANSPORT KEY 00000";
}

// The three values go to Python as comma-joined hex on stdin. An empty value gives empty bytes,
// which the dict filter drops, so that item is absent from the plist. The path is pasted into a
// raw Python string literal.
std::string KeysFile(const std::string& path, const std::string& table, const std::string& iv,
                     const std::string& transport)
{
    // plistlib writes the file, so the loader reads a document it did not write itself.
    std::string program =
        "import plistlib, sys\n"
        "v = [bytes.fromhex(x) for x in sys.stdin.read().split(',')]\n"
        "d = {k: b for k, b in zip(['NoteKeyTable', 'NoteIV', 'TokenTransportKey'], v) if b}\n"
        "plistlib.dump(d, open(r'" +
        path + "', 'wb'))\n";
    auto result = testsupport::RunPython(program, Hex(table) + "," + Hex(iv) + "," + Hex(transport));
    if (result.status != 0) throw std::runtime_error("plistlib failed: " + result.out);
    return path;
}

JobNotesKeys KeysFrom(const std::string& path)
{
    // env lives until the return, so the variable names path while Load runs.
    ScopedEnv env(JobNotesKeys::kEnvironmentVariable, path.c_str());
    return JobNotesKeys::Load(nullptr);
}

bool HaveOpenSSL()
{
    return testsupport::HaveCommand("openssl");
}

std::string OpenSSLEncrypt(const std::string& cipher, const std::string& keyHex, const std::string& ivHex,
                           bool noPad, const std::string& input)
{
    std::string command = "openssl enc -" + cipher + " -K " + keyHex;
    if (!ivHex.empty()) command += " -iv " + ivHex;
    if (noPad) command += " -nopad";
    // Ciphers whose name starts with "des" sit in OpenSSL 3's legacy provider, so that provider is
    // loaded next to the default one.
    if (cipher.rfind("des", 0) == 0) command += " -provider legacy -provider default";
    auto result = testsupport::RunCommand(command, input, false);
    // On failure this returns marker text instead of throwing, so a comparison fails and shows the
    // command that was run.
    if (result.status != 0) return "<failed " + command + ">";
    return result.out;
}

std::string OpenSSLNoteCipher(const std::string& text, unsigned offset, bool aes, const std::string& table,
                              const std::string& iv)
{
    if (!aes) return Hex(OpenSSLEncrypt("des-ecb", Hex(table.substr(offset, 8)), "", false, text));
    // AES is run with -nopad, so the padding is built here. Append a NUL, then n bytes of value n
    // - 1, with n = 16 - size % 16 (1..16). For "Budget figures", 14 + 1 = 15, so n = 1 and one
    // 0x00 is added, making 16 bytes. A 15-character text gives n = 16: sixteen 0x0F bytes.
    std::string padded = text + '\0';
    size_t n = 16 - padded.size() % 16;
    padded.append(n, char(n - 1));
    return Hex(OpenSSLEncrypt("aes-256-cbc", Hex(table.substr(offset, 32)), Hex(iv), true, padded));
}

namespace {

void InitGcrypt()
{
    // The static initializer runs the lambda once. gcry_check_version has to come before any other
    // libgcrypt call, and setup is then declared finished.
    static bool done = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)done;
}

} // namespace

// ECB without padding, so data must be a whole number of 16-byte blocks or libgcrypt reports an
// error. A setkey error skips the cipher call, and the handle is closed before any throw.
std::string GcryptTwofish(const std::string& key, bool encrypt, const std::string& data)
{
    InitGcrypt();
    gcry_cipher_hd_t handle;
    if (gcry_cipher_open(&handle, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_ECB, 0))
        throw std::runtime_error("open");
    std::string out(data.size(), '\0');
    gcry_error_t error = gcry_cipher_setkey(handle, key.data(), key.size());
    if (!error)
        error = encrypt ? gcry_cipher_encrypt(handle, out.data(), out.size(), data.data(), data.size())
                        : gcry_cipher_decrypt(handle, out.data(), out.size(), data.data(), data.size());
    gcry_cipher_close(handle);
    if (error) throw std::runtime_error(gcry_strerror(error));
    return out;
}

std::string GcryptSha1(const std::string& data)
{
    InitGcrypt();
    std::string digest(20, '\0');
    gcry_md_hash_buffer(GCRY_MD_SHA1, digest.data(), data.data(), data.size());
    return digest;
}

uint32_t ReadBE(const std::string& bytes, size_t at)
{
    // Callers keep at + 4 within bytes.
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// Each word is written low byte first (0x01020304 gives 04 03 02 01): eight words make a 32-byte
// Twofish-256 key.
std::string LEKey(const uint32_t* words)
{
    std::string key;
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            key.push_back(char(words[i] >> (8 * b)));
    return key;
}

// kHeader is the version word, m and the eight session-key words (4 + 4 + 32). kRecordHeader is
// five words (version, three lengths, type) plus the 16-byte client id.
bool GcryptOpenToken(const std::string& token, const std::string& transportKey, TokenContents& contents)
{
    // The envelope: version, m, eight session-key words, then m bytes of signed block.
    constexpr size_t kHeader = 40, kRecordHeader = 36, kDigest = 20;
    std::string envelope, block;
    try {
        envelope = GcryptTwofish(transportKey, false, PythonBase64Decode(token));
        if (envelope.size() < kHeader || ReadBE(envelope, 0) != 1) return false;
        const uint32_t m = ReadBE(envelope, 4);
        // ECB needs m to be a multiple of 16. The earlier size check keeps the subtraction from
        // wrapping.
        if (m % 16 != 0 || m > envelope.size() - kHeader) return false;
        uint32_t words[8];
        for (int i = 0; i < 8; ++i)
            words[i] = ReadBE(envelope, 8 + 4 * i);
        block = GcryptTwofish(LEKey(words), false, envelope.substr(kHeader, m));
    } catch (const std::exception&) {
        return false;
    }
    // The signed block: n, the record of n bytes, its SHA-1 digest.
    if (block.size() < 4) return false;
    const uint32_t n = ReadBE(block, 0);
    // Widened to 64 bits so that 4 + n + 20 cannot wrap for n near 2^32.
    if (n < kRecordHeader || 4 + uint64_t(n) + kDigest > block.size()) return false;
    const std::string record = block.substr(4, n);
    if (block.substr(4 + n, kDigest) != GcryptSha1(record) || ReadBE(record, 0) != 1) return false;
    // 64-bit lengths keep the sum below from wrapping, and they must fill the record exactly.
    const uint64_t lu = ReadBE(record, 4), lp = ReadBE(record, 8), ld = ReadBE(record, 12);
    if (kRecordHeader + lu + lp + ld != n) return false;
    contents.user = record.substr(kRecordHeader, lu);
    contents.password = record.substr(kRecordHeader + lu, lp);
    contents.domain = record.substr(kRecordHeader + lu + lp, ld);
    contents.type = ReadBE(record, 16);
    // The client id is record bytes 20..35, after the type word.
    contents.clientId = record.substr(20, 16);
    return true;
}

std::string PythonBase64Encode(const std::string& bytes)
{
    auto result = testsupport::RunPython(
        "import sys, base64\nsys.stdout.write(base64.b64encode(sys.stdin.buffer.read()).decode())\n", bytes);
    if (result.status != 0) throw std::runtime_error("base64 encode failed");
    return result.out;
}

std::string PythonBase64Decode(const std::string& text)
{
    auto result = testsupport::RunPython(
        "import sys, base64\nsys.stdout.buffer.write(base64.b64decode(sys.stdin.read(), validate=True))\n",
        text);
    if (result.status != 0) throw std::runtime_error("base64 decode failed");
    return result.out;
}

} // namespace jncrypto
