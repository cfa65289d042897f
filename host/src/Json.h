// A JSON value (null, boolean, number, text, array, object in insertion order) and its text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pdehost {

class Json
{
public:
    Json() = default;
    Json(bool value) : mKind(Kind::Boolean), mBoolean(value) {}
    Json(long long value) : mKind(Kind::Integer), mInteger(value) {}
    Json(int value) : Json(static_cast<long long>(value)) {}
    Json(double value) : mKind(Kind::Real), mReal(value) {}
    Json(std::string value) : mKind(Kind::Text), mText(std::move(value)) {}
    Json(const char* value) : Json(std::string(value)) {}

    static Json Array() { return Json(Kind::Array); }
    static Json Object() { return Json(Kind::Object); }

    // Appends to an array.
    Json& push(Json value);
    // Adds a member to an object (in order; names are not checked for repeats).
    Json& set(const std::string& name, Json value);

    // Compact text; strings are escaped so that any bytes give valid UTF-8 JSON (bytes that are
    // not UTF-8 become U+FFFD).
    std::string text() const;

private:
    enum class Kind { Null, Boolean, Integer, Real, Text, Array, Object };
    explicit Json(Kind kind) : mKind(kind) {}
    void write(std::string& out) const;

    Kind mKind = Kind::Null;
    bool mBoolean = false;
    long long mInteger = 0;
    double mReal = 0;
    std::string mText;
    std::vector<std::pair<std::string, Json>> mMembers;  // array elements have empty names
};

// Appends text as a JSON string literal.
void AppendJsonString(std::string& out, const std::string& text);

}  // namespace pdehost
