/*
 * Converts recursively between property-list values and JSON, one switch for each direction.
 * Arrays and dictionaries are rebuilt element by element, and scalars map to their nearest
 * counterpart. A round trip can change types: a date returns as a real number and data returns as
 * null.
 */
#include "core/config/PlistJson.h"

#include <limits>

namespace vq {

platform::Json PlistJson::toJson(const platform::Value& value)
{
    using Type = platform::Value::Type;
    switch (value.type()) {
    case Type::Boolean:
        return value.asBool();
    case Type::Integer:
        return value.asInt();
    case Type::Real:
        return value.asReal();
    case Type::Text:
        return value.asText();
    case Type::Date:
        return value.asDate()->secondsSince1970;
    case Type::Array: {
        // Made an array explicitly because a default Json is null; an empty list thus stays an
        // empty list. The dictionary case does the same.
        platform::Json array = platform::Json::array();
        for (const auto& element : value.asArray())
            array.push_back(toJson(element));
        return array;
    }
    case Type::Dictionary: {
        platform::Json object = platform::Json::object();
        for (const auto& [key, element] : value.asDictionary())
            object[key] = toJson(element);
        return object;
    }
    case Type::Null:
    case Type::Data:
        break;
    }
    return nullptr;
}

platform::Value PlistJson::toValue(const platform::Json& json)
{
    switch (json.type()) {
    case platform::Json::value_t::boolean:
        return json.get<bool>();
    case platform::Json::value_t::number_integer:
        return json.get<std::int64_t>();
    case platform::Json::value_t::number_unsigned: {
        const auto number = json.get<std::uint64_t>();
        // Property-list integers are signed here. 9223372036854775807 still fits, while
        // 9223372036854775809 becomes a double and is rounded to 9223372036854775808.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<double>(number);
        return static_cast<std::int64_t>(number);
    }
    case platform::Json::value_t::number_float:
        return json.get<double>();
    case platform::Json::value_t::string:
        return json.get<std::string>();
    case platform::Json::value_t::array: {
        platform::Value::Array array;
        for (const auto& element : json)
            array.push_back(toValue(element));
        return array;
    }
    case platform::Json::value_t::object: {
        platform::Value::Dictionary dictionary;
        for (const auto& [key, element] : json.items())
            dictionary[key] = toValue(element);
        return dictionary;
    }
    // JSON null lands here, as do the library's binary and discarded kinds.
    default:
        return {};
    }
}

}
