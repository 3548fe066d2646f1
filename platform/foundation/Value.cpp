/*
 * Implements a variant for property-list data: lenient reads, in-place edits, and conversion to
 * and from libplist's node trees. The scalar readers convert between booleans, numbers and text
 * and otherwise return the caller's fallback, while container reads of the wrong kind give a
 * shared empty object, so lookups can be chained unchecked. Writing builds a node tree recursively
 * and serialises it. Reading checks the raw bytes first, lets libplist parse them, then copies the
 * tree into values with a depth limit.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/BinaryPlistScan.h"
#include "platform/foundation/PlistNesting.h"

#include <plist/plist.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>

namespace platform {

namespace {

// Property-list dates count from 2001-01-01.
constexpr double kReferenceDateSince1970 = 978307200.0;

// One lasting null for the lookups to refer to, as they return references: value["a"]["b"] works
// even when "a" is missing.
const Value& nullValue()
{
    static const Value value;
    return value;
}

std::string_view trimLeadingSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    return text;
}

// Reads the number a text starts with and ignores the rest: " +42abc" gives 42, "abc" gives 0. The
// plus sign is dropped by hand because from_chars does not accept one.
std::int64_t leadingInteger(std::string_view text)
{
    text = trimLeadingSpaces(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many for 64 bits clamp to the end of the range that the sign points to.
    if (error == std::errc::result_out_of_range)
        return (!text.empty() && text.front() == '-') ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    if (error != std::errc())
        return 0;
    (void)end;
    return value;
}

double leadingReal(std::string_view text)
{
    text = trimLeadingSpaces(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unlike the integer reader, this does not clamp: "1e999" is out of range and gives 0, and so
    // do "inf" and "nan", which from_chars does parse.
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    (void)end;
    return value;
}

// Casting a double outside the integer's range is undefined behaviour, so such values are caught
// before the cast. What remains loses its fraction towards zero: -2.7 gives -2.
std::int64_t clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2^63, the first value that does not fit, hence >= and
    // not >.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::string realText(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}

// Frees a whole tree through its root; child nodes belong to their parent and must not get an
// owner of their own.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

}

Value Value::data(std::string_view bytes)
{
    return Value(Bytes(bytes.begin(), bytes.end()));
}

bool Value::asBool(bool fallback) const
{
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_value);
    case Type::Integer:
        return std::get<std::int64_t>(m_value) != 0;
    case Type::Real:
        return std::get<double>(m_value) != 0;
    // Skips blanks, one sign and leading zeros, then judges by the first character left. "+007"
    // comes down to "7" and is true, "000" to nothing and is false, "no" is false. "0.5" is false
    // too, as a point is left in front.
    case Type::Text: {
        auto text = trimLeadingSpaces(std::get<std::string>(m_value));
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            text.remove_prefix(1);
        while (!text.empty() && text.front() == '0')
            text.remove_prefix(1);
        if (text.empty())
            return false;
        char first = text.front();
        return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
    }
    // Null, data, dates and containers have no truth value here.
    default:
        return fallback;
    }
}

std::int64_t Value::asInt(std::int64_t fallback) const
{
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_value) ? 1 : 0;
    case Type::Integer:
        return std::get<std::int64_t>(m_value);
    case Type::Real:
        // Drops the fraction and clamps, where text goes through its own parser: the real 1e30
        // gives the largest integer, the text "1e30" gives 1, as reading stops at the "e".
        return clampToInt(std::get<double>(m_value));
    case Type::Text:
        return leadingInteger(std::get<std::string>(m_value));
    default:
        return fallback;
    }
}

double Value::asReal(double fallback) const
{
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_value) ? 1 : 0;
    case Type::Integer:
        // Integers beyond 2^53 may be rounded, since a double holds 53 significant bits.
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case Type::Real:
        return std::get<double>(m_value);
    case Type::Text:
        return leadingReal(std::get<std::string>(m_value));
    default:
        return fallback;
    }
}

std::string Value::asText(const std::string& fallback) const
{
    switch (type()) {
    case Type::Boolean:
        // Booleans read as digits here, while description() spells them out.
        return std::get<bool>(m_value) ? "1" : "0";
    case Type::Integer:
        return std::to_string(std::get<std::int64_t>(m_value));
    case Type::Real:
        return realText(std::get<double>(m_value));
    case Type::Text:
        return std::get<std::string>(m_value);
    default:
        return fallback;
    }
}

Bytes Value::asData() const
{
    if (auto* data = std::get_if<Bytes>(&m_value))
        return *data;
    return {};
}

std::string Value::dataString() const
{
    if (auto* data = std::get_if<Bytes>(&m_value))
        return std::string(data->begin(), data->end());
    return {};
}

std::optional<Date> Value::asDate() const
{
    if (auto* date = std::get_if<Date>(&m_value))
        return *date;
    return std::nullopt;
}

// The reference points into this value, or to the shared empty array for other kinds; it must not
// be used after this value changes or is destroyed.
const Value::Array& Value::asArray() const
{
    static const Array empty;
    if (auto* array = std::get_if<Array>(&m_value))
        return *array;
    return empty;
}

const Value::Dictionary& Value::asDictionary() const
{
    static const Dictionary empty;
    if (auto* dictionary = std::get_if<Dictionary>(&m_value))
        return *dictionary;
    return empty;
}

// Never inserts: a missing key, or a value that is no dictionary, gives the shared null. A stored
// null looks the same, so use contains() to tell them apart.
const Value& Value::operator[](const std::string& key) const
{
    const auto& dictionary = asDictionary();
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullValue() : found->second;
}

const Value& Value::operator[](std::size_t index) const
{
    const auto& array = asArray();
    return index < array.size() ? array[index] : nullValue();
}

bool Value::contains(const std::string& key) const
{
    return asDictionary().count(key) > 0;
}

std::size_t Value::size() const
{
    if (isArray())
        return asArray().size();
    if (isDictionary())
        return asDictionary().size();
    return 0;
}

void Value::set(const std::string& key, Value value)
{
    // A null value becomes a dictionary on its first set, so one can be built from Value(). Other
    // kinds stay as they are and the new member is dropped.
    if (isNull())
        m_value = Dictionary{};
    if (auto* dictionary = std::get_if<Dictionary>(&m_value))
        (*dictionary)[key] = std::move(value);
}

void Value::remove(const std::string& key)
{
    if (auto* dictionary = std::get_if<Dictionary>(&m_value))
        dictionary->erase(key);
}

void Value::append(Value value)
{
    // The same growth from null as in set(), here into an array; a value of another kind ignores
    // the call.
    if (isNull())
        m_value = Array{};
    if (auto* array = std::get_if<Array>(&m_value))
        array->push_back(std::move(value));
}

bool Value::operator==(const Value& other) const
{
    if (isNumber() && other.isNumber()) {
        // Two integers are compared exactly, because as doubles 9007199254740993 and
        // 9007199254740992 would be equal. Mixed kinds compare as reals, so 1 equals 1.0.
        if (isInt() && other.isInt())
            return asInt() == other.asInt();
        return asReal() == other.asReal();
    }
    // For the rest the kinds must match as well: the text "1" differs from the integer 1.
    return m_value == other.m_value;
}

// Builds a new tree that the caller owns and must free, unless it goes into a parent node, which
// then owns it. Containers recurse into their members.
void* Value::toPlistNode() const
{
    switch (type()) {
    case Type::Null:
        // Property lists have no null, so a UID node stands for it; decodeNode reads node types it
        // does not list, UIDs among them, as null.
        return plist_new_uid(0);
    case Type::Boolean:
        return plist_new_bool(std::get<bool>(m_value) ? 1 : 0);
    case Type::Integer:
        return plist_new_uint(static_cast<std::uint64_t>(std::get<std::int64_t>(m_value)));
    case Type::Real:
        return plist_new_real(std::get<double>(m_value));
    case Type::Text:
        return plist_new_string(std::get<std::string>(m_value).c_str());
    case Type::Data: {
        const auto& data = std::get<Bytes>(m_value);
        return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
    }
    case Type::Date: {
        double sinceReference = std::get<Date>(m_value).secondsSince1970 - kReferenceDateSince1970;
        double limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
        // The seconds must fit in 32 bits, so far-off dates clamp to about 68 years either side of
        // 2001. The negated test also catches NaN, which fails both comparisons and becomes the
        // reference date itself.
        if (!(sinceReference > -limit && sinceReference < limit))
            sinceReference = std::isnan(sinceReference) ? 0 : (sinceReference < 0 ? -limit : limit);
        // floor, not truncation, keeps the microseconds from going negative before 2001: -0.25
        // becomes -1 second and 750000 microseconds.
        double whole = std::floor(sinceReference);
        auto micro = static_cast<std::int32_t>(std::llround((sinceReference - whole) * 1e6));
        auto seconds = static_cast<std::int32_t>(whole);
        // Rounding can fill up a whole second: a fraction of 0.9999997 rounds to 1000000, which is
        // carried over as one second and 0.
        if (micro >= 1000000) {
            micro -= 1000000;
            seconds += 1;
        }
        return plist_new_date(seconds, micro);
    }
    case Type::Array: {
        plist_t array = plist_new_array();
        for (const auto& element : std::get<Array>(m_value))
            plist_array_append_item(array, static_cast<plist_t>(element.toPlistNode()));
        return array;
    }
    case Type::Dictionary: {
        plist_t dictionary = plist_new_dict();
        for (const auto& [key, member] : std::get<Dictionary>(m_value))
            plist_dict_set_item(dictionary, key.c_str(), static_cast<plist_t>(member.toPlistNode()));
        return dictionary;
    }
    }
    return nullptr;
}

// Takes no ownership of the node. A tree nested too deeply comes back as null, just as a null node
// does; fromPropertyList keeps the two apart.
Value Value::fromPlistNode(const void* node)
{
    return decodeNode(node, 0).value_or(Value());
}

// Copies a node and all below it, so the result outlives the tree. nullopt means nested too deeply
// and is passed up through every level, so no partly read container gets out; node types without a
// case give a null Value instead.
std::optional<Value> Value::decodeNode(const void* constNode, int depth)
{
    auto node = const_cast<plist_t>(constNode);
    if (!node)
        return Value();
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Value(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Undoes the unsigned cast in toPlistNode: -1 went in as 2^64 - 1 and turns back into -1
        // here.
        return Value(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Value(value);
    }
    case PLIST_STRING: {
        // By pointer and length: the copying getter asserts, and so aborts, on a text holding a
        // zero byte.
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return Value::data(std::string_view(bytes ? bytes : "", bytes ? length : 0));
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        // The reverse of toPlistNode's split: -1 second and 750000 microseconds make 0.25 seconds
        // before the reference date.
        return Value(Date{kReferenceDateSince1970 + seconds + micro / 1e6});
    }
    case PLIST_ARRAY: {
        Array array;
        std::uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto element = decodeNode(plist_array_get_item(node, i), depth + 1);
            if (!element)
                return std::nullopt;
            array.push_back(std::move(*element));
        }
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        Dictionary dictionary;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        bool complete = true;
        while (iter) {
            char* key = nullptr;
            plist_t member = nullptr;
            // The key is a copy that this loop must free, while the member still belongs to the
            // tree. A null key marks the end.
            plist_dict_next_item(node, iter, &key, &member);
            if (!key)
                break;
            auto decoded = decodeNode(member, depth + 1);
            if (decoded)
                dictionary[key] = std::move(*decoded);
            // Freed before the failure is looked at, so leaving the loop early does not leak it;
            // the iterator is likewise freed below on both ways out.
            std::free(key);
            if (!decoded) {
                complete = false;
                break;
            }
        }
        std::free(iter);
        if (!complete)
            return std::nullopt;
        return Value(std::move(dictionary));
    }
    default:
        return Value();
    }
}

std::string Value::toXml() const
{
    PlistPtr node(toPlistNode());
    // A lone null has no document of its own and gives an empty string; the node already built is
    // freed by its owner.
    if (isNull())
        return {};
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(node.get()), &xml, &length);
    std::string result = xml ? std::string(xml, length) : std::string();
    // The buffer is libplist's allocation, so its own function frees it once the text has been
    // copied.
    plist_to_xml_free(xml);
    return result;
}

std::string Value::toBinary() const
{
    PlistPtr node(toPlistNode());
    // As in toXml(), null gives no bytes. An empty dictionary is not null and still gives a full
    // document.
    if (isNull())
        return {};
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(static_cast<plist_t>(node.get()), &bin, &length);
    std::string result = bin ? std::string(bin, length) : std::string();
    plist_to_bin_free(bin);
    return result;
}

std::optional<Value> Value::fromPropertyList(std::string_view bytes)
{
    // libplist takes the length as 32 bits; a larger size would be cut short by the cast below.
    if (bytes.size() < 8 || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // Both checks work on the raw bytes and must come before parsing: decodeNode's own depth limit
    // applies only once libplist has built the tree.
    if (!plistNestingWithin(bytes, kMaxDepth) || plist::hasTextWithZeroCharacter(bytes))
        return std::nullopt;
    plist_t node = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &node);
    if (!node)
        return std::nullopt;
    // Keeps the tree alive while decodeNode copies from it, and frees it on return.
    PlistPtr owner(node);
    return decodeNode(node, 0);
}

// A readable form for people, not a format to parse back: quotes inside texts are not escaped, and
// data shows just its size.
std::string Value::description() const
{
    switch (type()) {
    case Type::Null:
        return "null";
    case Type::Boolean:
        return std::get<bool>(m_value) ? "true" : "false";
    case Type::Integer:
    case Type::Real:
        return asText();
    case Type::Text:
        return "\"" + std::get<std::string>(m_value) + "\"";
    case Type::Data:
        return "<" + std::to_string(std::get<Bytes>(m_value).size()) + " bytes>";
    case Type::Date:
        return "@" + realText(std::get<Date>(m_value).secondsSince1970);
    case Type::Array: {
        std::string text = "[";
        // Only the opening bracket is there before the first element, so a length above 1 means a
        // comma is due: 1 and "a" give [1, "a"].
        for (const auto& element : std::get<Array>(m_value))
            text += (text.size() > 1 ? ", " : "") + element.description();
        return text + "]";
    }
    case Type::Dictionary: {
        std::string text = "{";
        for (const auto& [key, member] : std::get<Dictionary>(m_value))
            text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + member.description();
        return text + "}";
    }
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, const Value& value)
{
    return out << value.description();
}

}
