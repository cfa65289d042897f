// Values exchanged with the simulated print server and their byte form, decoded within the layer's
// bounds: whatever a server answers is outside input.
#pragma once

#include <lyr10/lyr10.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrica {

constexpr size_t kMaxFrameBytes = size_t(1) << 20;
constexpr size_t kMaxListEntries = 1024;
constexpr size_t kMaxTextBytes = 4096;
constexpr int kMaxDepth = 6;

struct Value
{
    enum class Kind : uint8_t
    {
        Null,
        Int,
        Text,
        List
    };
    Kind kind = Kind::Null;
    int64_t number = 0;
    std::string text;
    std::vector<Value> items;
    int64_t declaredCount = -1; // a list's count to write in place of items.size() (fault rules)

    static Value Int(int64_t n);
    static Value Text(std::string s);
    static Value Texts(const std::vector<std::string>& list);
    static Value List(std::vector<Value> items);

    bool IsInt() const { return kind == Kind::Int; }
    bool IsText() const { return kind == Kind::Text; }
    bool IsList() const { return kind == Kind::List; }
};

std::string Encode(const Value& value);
// Decodes one value that fills bytes exactly: 0, kLyricaErrAnswerTooLarge for a text or count beyond
// the bounds, kLyricaErrMalformedAnswer for anything that does not add up.
LyricaStatus Decode(std::string_view bytes, Value& out);

// Frames on a stream: a little-endian 32-bit payload length, a 32-bit request number, the payload.
constexpr size_t kFrameHeaderBytes = 8;
std::string Frame(uint32_t requestId, const std::string& payload);
void ReadFrameHeader(const char* header, uint32_t& length, uint32_t& requestId);

} // namespace lyrica
