#include "Json.h"

#include "CFText.h"

#include <cmath>
#include <cstdio>

namespace pdehost {

void AppendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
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
            out.append(text, i, length);
        }
        i += length;
    }
    out += '"';
}

Json& Json::push(Json value)
{
    mMembers.emplace_back(std::string(), std::move(value));
    return mMembers.back().second;
}

Json& Json::set(const std::string& name, Json value)
{
    mMembers.emplace_back(name, std::move(value));
    return mMembers.back().second;
}

std::string Json::text() const
{
    std::string out;
    write(out);
    return out;
}

void Json::write(std::string& out) const
{
    switch (mKind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Boolean:
        out += mBoolean ? "true" : "false";
        break;
    case Kind::Integer:
        out += std::to_string(mInteger);
        break;
    case Kind::Real: {
        if (!std::isfinite(mReal)) {
            out += "null";
            break;
        }
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", mReal);
        out += number;
        break;
    }
    case Kind::Text:
        AppendJsonString(out, mText);
        break;
    case Kind::Array:
    case Kind::Object: {
        bool object = mKind == Kind::Object;
        out += object ? '{' : '[';
        for (size_t i = 0; i < mMembers.size(); ++i) {
            if (i) out += ',';
            if (object) {
                AppendJsonString(out, mMembers[i].first);
                out += ':';
            }
            mMembers[i].second.write(out);
        }
        out += object ? '}' : ']';
        break;
    }
    }
}

}  // namespace pdehost
