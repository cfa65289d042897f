#include "Json.h"

#include <cmath>
#include <cstdio>

namespace pdehost {

namespace {

// Appends the bytes, escaped for a JSON string literal, to out.
void AppendJsonCharacters(std::string& out, const char* text, size_t size)
{
    const std::string_view bytes(text, size);
    for (size_t i = 0; i < size;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A length of zero means the byte at i starts no valid sequence. Only that byte is
        // replaced, and scanning resumes at the next one, so two bad bytes give two U+FFFD
        // escapes.
        size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // A multibyte lead byte is above 0x7F, so it fails every test below and the last branch
        // copies its whole sequence.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out.append(text + i, length);
        }
        i += length;
    }
}

void WriteString(std::ostream& out, const std::string& text)
{
    std::string literal = "\"";
    AppendJsonCharacters(literal, text.data(), text.size());
    out << literal << '"';
}

// A CoreFoundation string, piece by piece (pieces end between characters).
void WriteString(std::ostream& out, CFStringRef text)
{
    // The quotes go outside the pieces, so each piece is escaped and streamed alone and the whole
    // text is never built in one string.
    out << '"';
    std::string piece;
    Utf8Pieces(text, [&](const char* bytes, size_t size) {
        piece.clear();
        AppendJsonCharacters(piece, bytes, size);
        out << piece;
    });
    out << '"';
}

void WriteValue(std::ostream& out, CFTypeRef value, bool dataAsSize)
{
    // Dispatches on TypeName's word; any type not named here is written as null.
    const std::string type = TypeName(value);
    if (type == "integer") {
        long long number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberLongLongType, &number);
        Json(number).write(out);
    } else if (type == "real") {
        double number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
        Json(number).write(out);
    } else if (type == "boolean") {
        Json(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0).write(out);
    } else if (type == "string") {
        WriteString(out, static_cast<CFStringRef>(value));
    } else if (type == "data") {
        auto data = static_cast<CFDataRef>(value);
        // Data of 12 bytes is written as the string "<12 bytes>".
        if (dataAsSize)
            WriteString(out, "<" + std::to_string(CFDataGetLength(data)) + " bytes>");
        else
            WriteString(out, Base64(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                                static_cast<size_t>(CFDataGetLength(data)))));
    } else if (type == "array") {
        auto list = static_cast<CFArrayRef>(value);
        out << '[';
        for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
            if (i) out << ',';
            WriteValue(out, CFArrayGetValueAtIndex(list, i), dataAsSize);
        }
        out << ']';
    } else if (type == "dictionary") {
        auto dictionary = static_cast<CFDictionaryRef>(value);
        CFIndex count = CFDictionaryGetCount(dictionary);
        // Both buffers are sized by the count before the call fills them. Members come out in the
        // order the dictionary returns them, not sorted.
        std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
        CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
        out << '{';
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i) out << ',';
            CFTypeRef key = keys[i];
            // A key that is not a string is written as "?", so two such keys give repeated member
            // names.
            WriteString(out, CFGetTypeID(key) == CFStringGetTypeID() ? Utf8(static_cast<CFStringRef>(key)) : "?");
            out << ':';
            WriteValue(out, values[i], dataAsSize);
        }
        out << '}';
    } else {
        out << "null";
    }
}

}  // namespace

Json Json::Value(CFTypeRef value, bool dataAsSize)
{
    Json json(Kind::Value);
    json.mValue = CFRef<CFTypeRef>::Retained(value);
    // For this kind mBoolean carries the dataAsSize flag rather than a boolean value.
    json.mBoolean = dataAsSize;
    return json;
}

Json& Json::push(Json value)
{
    mMembers.emplace_back(std::string(), std::move(value));
    // The returned reference points into mMembers; a later push or set may reallocate the vector
    // and invalidate it.
    return mMembers.back().second;
}

Json& Json::set(const std::string& name, Json value)
{
    mMembers.emplace_back(name, std::move(value));
    return mMembers.back().second;
}

void Json::write(std::ostream& out) const
{
    switch (mKind) {
    case Kind::Null:
        out << "null";
        break;
    case Kind::Boolean:
        out << (mBoolean ? "true" : "false");
        break;
    case Kind::Integer:
        out << mInteger;
        break;
    case Kind::Real: {
        // JSON has no NaN or infinity, so those values are written as null.
        if (!std::isfinite(mReal)) {
            out << "null";
            break;
        }
        char number[32];
        // %.17g gives enough digits for the value to read back as the same double; 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(number, sizeof number, "%.17g", mReal);
        out << number;
        break;
    }
    case Kind::Text:
        WriteString(out, mText);
        break;
    case Kind::Array:
    case Kind::Object: {
        bool object = mKind == Kind::Object;
        out << (object ? '{' : '[');
        for (size_t i = 0; i < mMembers.size(); ++i) {
            if (i) out << ',';
            if (object) {
                WriteString(out, mMembers[i].first);
                out << ':';
            }
            mMembers[i].second.write(out);
        }
        out << (object ? '}' : ']');
        break;
    }
    case Kind::Value:
        WriteValue(out, mValue.get(), mBoolean);
        break;
    }
}

}  // namespace pdehost
