/*
 * Builds value trees of nulls, 64-bit integers, texts and nested lists, and encodes them in a
 * tagged little-endian form. Each value opens with a one-byte tag: 'n' stands alone, 'i' takes
 * eight bytes, 't' takes a 32-bit length and the bytes, and 'l' takes a 32-bit count, a 32-bit
 * byte length and the items. Decode reads that form back, checking frame size, depth, text length
 * and list count, and requires one value to fill the input exactly. Frame and ReadFrameHeader add
 * and read the 8-byte stream header.
 */
#include "Wire.h"

#include <cstring>

namespace lyrica {

Value Value::Int(int64_t n)
{
    Value v;
    v.kind = Kind::Int;
    v.number = n;
    return v;
}

Value Value::Text(std::string s)
{
    Value v;
    v.kind = Kind::Text;
    v.text = std::move(s);
    return v;
}

// Wraps each string as a Text item in order, so an empty vector gives an empty list.
Value Value::Texts(const std::vector<std::string>& list)
{
    Value v;
    v.kind = Kind::List;
    for (const std::string& s : list)
        v.items.push_back(Text(s));
    return v;
}

Value Value::List(std::vector<Value> items)
{
    Value v;
    v.kind = Kind::List;
    v.items = std::move(items);
    return v;
}

namespace {

// Least significant byte first, so 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((n >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const char* p)
{
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= uint32_t(uint8_t(p[i])) << (8 * i);
    return n;
}

void EncodeInto(const Value& v, std::string& out)
{
    switch (v.kind) {
    case Value::Kind::Null:
        out.push_back('n');
        break;
    case Value::Kind::Int:
        out.push_back('i');
        for (int i = 0; i < 8; ++i)
            out.push_back(char((uint64_t(v.number) >> (8 * i)) & 0xFF));
        break;
    case Value::Kind::Text:
        out.push_back('t');
        PutU32(out, uint32_t(v.text.size()));
        out += v.text;
        break;
    case Value::Kind::List: {
        out.push_back('l');
        // A declaredCount of zero or more is written in place of the real count, so the header can
        // claim more or fewer items than follow. The byte length below still measures the items
        // actually written.
        PutU32(out, uint32_t(v.declaredCount >= 0 ? uint64_t(v.declaredCount) : v.items.size()));
        size_t lengthAt = out.size();
        // The byte length is unknown until the items are written, so it goes in as a placeholder
        // and is patched afterwards. For example, a list holding one Int gets length 9: one tag
        // byte plus eight number bytes.
        PutU32(out, 0);
        for (const Value& item : v.items)
            EncodeInto(item, out);
        uint32_t length = uint32_t(out.size() - lengthAt - 4);
        std::string patch;
        PutU32(patch, length);
        out.replace(lengthAt, 4, patch);
        break;
    }
    }
}

class Reader
{
public:
    explicit Reader(std::string_view bytes) : mBytes(bytes) {}

    // The top-level value is read at depth 0 and each list item at its list's depth plus one. A
    // value reached at depth 7 is rejected as malformed.
    LyricaStatus Read(Value& out, int depth)
    {
        if (depth > kMaxDepth || mBytes.empty()) return kLyricaErrMalformedAnswer;
        char tag = mBytes[0];
        mBytes.remove_prefix(1);
        switch (tag) {
        case 'n':
            out = Value();
            return 0;
        case 'i': {
            if (mBytes.size() < 8) return kLyricaErrMalformedAnswer;
            uint64_t n = 0;
            for (int i = 0; i < 8; ++i)
                n |= uint64_t(uint8_t(mBytes[i])) << (8 * i);
            mBytes.remove_prefix(8);
            out = Value::Int(int64_t(n));
            return 0;
        }
        case 't': {
            if (mBytes.size() < 4) return kLyricaErrMalformedAnswer;
            uint32_t length = GetU32(mBytes.data());
            // This bound is checked before the bytes are counted, so an oversized length reports
            // too large even when the input is also cut short.
            if (length > kMaxTextBytes) return kLyricaErrAnswerTooLarge;
            // At least 4 bytes remain here, so the subtraction can't wrap.
            if (mBytes.size() - 4 < length) return kLyricaErrMalformedAnswer;
            out = Value::Text(std::string(mBytes.substr(4, length)));
            mBytes.remove_prefix(4 + length);
            return 0;
        }
        case 'l': {
            if (mBytes.size() < 8) return kLyricaErrMalformedAnswer;
            uint32_t count = GetU32(mBytes.data());
            uint32_t length = GetU32(mBytes.data() + 4);
            if (count > kMaxListEntries) return kLyricaErrAnswerTooLarge;
            // Every entry takes at least one byte, so a count beyond the bytes present can't be right.
            if (mBytes.size() - 8 < length || count > length) return kLyricaErrMalformedAnswer;
            // The inner reader sees only the list's own bytes, so an item can't run into whatever
            // follows the list.
            Reader inner(mBytes.substr(8, length));
            // The check above ensures these bytes are present.
            mBytes.remove_prefix(8 + size_t(length));
            out = Value::List({});
            out.items.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                Value item;
                if (LyricaStatus s = inner.Read(item, depth + 1)) return s;
                out.items.push_back(std::move(item));
            }
            return 0; // entries beyond a smaller count are skipped with the list's bytes
        }
        default:
            return kLyricaErrMalformedAnswer;
        }
    }

    bool AtEnd() const { return mBytes.empty(); }

private:
    std::string_view mBytes;
};

} // namespace

std::string Encode(const Value& value)
{
    std::string out;
    EncodeInto(value, out);
    return out;
}

LyricaStatus Decode(std::string_view bytes, Value& out)
{
    // The whole input is capped at 1 MiB before any parsing.
    if (bytes.size() > kMaxFrameBytes) return kLyricaErrAnswerTooLarge;
    Reader reader(bytes);
    if (LyricaStatus s = reader.Read(out, 0)) return s;
    // Bytes left after the one value make the whole input malformed, even though out has already
    // been filled.
    return reader.AtEnd() ? 0 : kLyricaErrMalformedAnswer;
}

// For example, request 7 with a 3-byte payload gives 03 00 00 00 07 00 00 00, then the payload.
std::string Frame(uint32_t requestId, const std::string& payload)
{
    std::string out;
    PutU32(out, uint32_t(payload.size()));
    PutU32(out, requestId);
    return out + payload;
}

// header must point at kFrameHeaderBytes readable bytes; nothing is checked here.
void ReadFrameHeader(const char* header, uint32_t& length, uint32_t& requestId)
{
    length = GetU32(header);
    requestId = GetU32(header + 4);
}

} // namespace lyrica
