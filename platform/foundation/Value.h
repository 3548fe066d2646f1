#pragma once

#include "platform/foundation/Date.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// A property-list value: what user defaults, keyed archives and notification user info hold.
//
// - Null stands for "no value" (and for a JSON null kept inside a collection).
// - Dictionaries are ordered by key (byte order), so files and comparisons are deterministic.
// - Integer and real compare equal when their values are equal (1 == 1.0); a Boolean is never
//   equal to a number.
// - Accessors never throw: asText(), asInt()... answer a fallback when the value is of another
//   kind (numbers and texts convert the way a number's description and a text's integer value
//   would).
// - In property-list form, null is written as a UID node (no other value uses one). Binary
//   property lists keep it and keep dates to the microsecond; XML is for reading shipped files.
class Value {
public:
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    enum class Type { Null, Boolean, Integer, Real, Text, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : m_value(value) {}
    template<std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T value) : m_value(static_cast<std::int64_t>(value)) {}
    Value(double value) : m_value(value) {}
    Value(float value) : m_value(static_cast<double>(value)) {}
    Value(const char* text) : m_value(std::string(text ? text : "")) {}
    Value(std::string text) : m_value(std::move(text)) {}
    Value(std::string_view text) : m_value(std::string(text)) {}
    Value(Bytes data) : m_value(std::move(data)) {}
    Value(Date date) : m_value(date) {}
    Value(Array array) : m_value(std::move(array)) {}
    Value(Dictionary dictionary) : m_value(std::move(dictionary)) {}

    // Bytes given as a string (file contents, image data).
    static Value data(std::string_view bytes);

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Boolean; }
    bool isInt() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInt() || isReal(); }
    bool isText() const { return type() == Type::Text; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Boolean as is; numbers: non-zero; text: starts (after spaces) with Y, y, T, t or 1-9.
    bool asBool(bool fallback = false) const;
    // Integer as is; real truncated (clamped); Boolean 0/1; text: its leading integer.
    std::int64_t asInt(std::int64_t fallback = 0) const;
    // Numbers as is; Boolean 0/1; text: its leading number.
    double asReal(double fallback = 0) const;
    // Text as is; numbers as their shortest decimal text ("12", "1.5"); Boolean "1"/"0".
    std::string asText(const std::string& fallback = {}) const;
    Bytes asData() const;
    // The data's bytes as a string (empty when not data).
    std::string dataString() const;
    std::optional<Date> asDate() const;
    // The array or dictionary itself; an empty one when the value is of another kind.
    const Array& asArray() const;
    const Dictionary& asDictionary() const;

    // Dictionary member, or null when missing or when this is not a dictionary.
    const Value& operator[](const std::string& key) const;
    // Array element, or null when out of range or when this is not an array.
    const Value& operator[](std::size_t index) const;
    bool contains(const std::string& key) const;
    std::size_t size() const;  // elements of an array or members of a dictionary, else 0

    // A null value becomes a dictionary (or array) on the first set (or append); a value of
    // another kind is left alone and the call does nothing.
    void set(const std::string& key, Value value);
    void remove(const std::string& key);
    void append(Value value);

    bool operator==(const Value& other) const;

    // A compact one-line text for test failures and debugging: null, true, 12, "text",
    // <3 bytes>, @1765612800, [1, 2], {"key": 1}.
    std::string description() const;

    // Property-list forms. The encoders answer empty bytes for a null root.
    std::string toXml() const;
    std::string toBinary() const;
    // XML or binary, recognised by the first bytes; nullopt when the bytes do not decode or nest
    // deeper than kMaxDepth.
    static std::optional<Value> fromPropertyList(std::string_view bytes);

    // libplist nodes (plist_t). The caller owns the returned node. A node nested too deeply
    // decodes as null.
    void* toPlistNode() const;
    static Value fromPlistNode(const void* node);

    static constexpr int kMaxDepth = 256;

private:
    static std::optional<Value> decodeNode(const void* node, int depth);

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Date, Array, Dictionary> m_value;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

}
