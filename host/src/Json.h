// A JSON value (null, boolean, number, text, array, object in insertion order, or a property-list
// value) and its text.
#pragma once

#include "CFText.h"

#include <ostream>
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
    // A property-list value, held (not copied) and written as JSON when the text is: data as
    // Base64 text, or as "<N bytes>" when dataAsSize; a type JSON lacks as null.
    static Json Value(CFTypeRef value, bool dataAsSize);

    // Appends to an array.
    Json& push(Json value);
    // Adds a member to an object (in order; names are not checked for repeats).
    Json& set(const std::string& name, Json value);

    // Writes the compact text; strings are escaped so that any bytes give valid UTF-8 JSON (bytes
    // that are not UTF-8 become U+FFFD). Long texts go out in pieces, never copied whole.
    void write(std::ostream& out) const;

private:
    enum class Kind { Null, Boolean, Integer, Real, Text, Array, Object, Value };
    explicit Json(Kind kind) : mKind(kind) {}

    Kind mKind = Kind::Null;
    bool mBoolean = false;  // for a property-list value: data as its size
    long long mInteger = 0;
    double mReal = 0;
    std::string mText;
    std::vector<std::pair<std::string, Json>> mMembers;  // array elements have empty names
    CFRef<CFTypeRef> mValue;
};

}  // namespace pdehost
