#pragma once

#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The lenient JSON-to-object mapper, driven by each model's field list (JsonModel.h).
//
// Reading, member by member, by key:
// - a missing key or null leaves the member as it was: absent for std::optional, default otherwise;
// - text members take text as it is, a number as its shortest text ("12", never "12.0"; "1.5"),
//   and a Boolean as "1" or "0" (what the phone's number-to-text conversion gave); memberText() is
//   this rule on its own, for the few places that read one member without a model;
// - number and Boolean members take numbers, Booleans, and texts that are wholly numeric
//   ("true"/"yes"/"false"/"no" too for Booleans); a fraction read into an integer is cut toward
//   zero; a value outside the member's range is refused;
// - nested models take objects, lists take arrays element by element (an element that does not map
//   is left out), platform::Json and ParsedJson members take any value as it is;
// - any other type leaves the member as it was. Nothing throws.
//
// Both JSON types are read alike: replies come parsed (ParsedJson), stored dictionaries ordered.
//
// Writing (keyValues): an ordered object in field-list order; absent optionals are left out.
namespace platform::json {

template <class T>
concept Model = requires { T::fields(); };

template <class J>
concept JsonType = std::is_same_v<J, Json> || std::is_same_v<J, ParsedJson>;

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

std::string numberText(const Json& number);
std::string numberText(const ParsedJson& number);
std::optional<double> numberFromText(std::string_view text);
std::optional<bool> booleanFromText(std::string_view text);

template <class Integer>
std::optional<Integer> integerFrom(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double truncated = std::trunc(value);
    // The limits as doubles: the upper one is exclusive (2^63 rather than 2^63 - 1).
    const double lowest = static_cast<double>(std::numeric_limits<Integer>::lowest());
    const double upperBound = std::ldexp(1.0, std::numeric_limits<Integer>::digits);
    if (truncated < lowest || truncated >= upperBound)
        return std::nullopt;
    return static_cast<Integer>(truncated);
}

template <class Integer, JsonType J>
std::optional<Integer> integerFrom(const J& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto number = value.template get<std::int64_t>();
        if (!std::in_range<Integer>(number))
            return std::nullopt;
        return static_cast<Integer>(number);
    }
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (!std::in_range<Integer>(number))
            return std::nullopt;
        return static_cast<Integer>(number);
    }
    if (value.is_number_float())
        return integerFrom<Integer>(value.template get<double>());
    if (value.is_boolean())
        return static_cast<Integer>(value.template get<bool>() ? 1 : 0);
    if (value.is_string()) {
        const auto& text = value.template get_ref<const std::string&>();
        Integer number{};
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data(), end, number);
        if (error == std::errc() && stop == end)
            return number;
        if (auto parsed = numberFromText(text))
            return integerFrom<Integer>(*parsed);
    }
    return std::nullopt;
}

template <class T, JsonType J>
bool read(const J& value, T& out);

template <Model T, JsonType J>
void fill(T& model, const J& object)
{
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    auto found = object.find(field.key);
                    if (found != object.end() && !found->is_null())
                        read(*found, model.*(field.member));
                }(),
                ...);
        },
        T::fields());
}

template <class T, JsonType J>
bool read(const J& value, T& out)
{
    if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!read(value, inner))
            return false;
        out = std::move(inner);
        return true;
    } else if constexpr (JsonType<T>) {
        out = T(value);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.is_string())
            out = value.template get_ref<const std::string&>();
        else if (value.is_boolean())
            out.assign(1, value.template get<bool>() ? '1' : '0');
        else if (value.is_number())
            out = numberText(value);
        else
            return false;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        std::optional<bool> flag;
        if (value.is_boolean())
            flag = value.template get<bool>();
        else if (value.is_number())
            flag = value.template get<double>() != 0;
        else if (value.is_string())
            flag = booleanFromText(value.template get_ref<const std::string&>());
        if (!flag)
            return false;
        out = *flag;
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::optional<T> number = integerFrom<T>(value);
        if (!number)
            return false;
        out = *number;
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        std::optional<double> number;
        if (value.is_number())
            number = value.template get<double>();
        else if (value.is_boolean())
            number = value.template get<bool>() ? 1.0 : 0.0;
        else if (value.is_string())
            number = numberFromText(value.template get_ref<const std::string&>());
        if (!number)
            return false;
        out = static_cast<T>(*number);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array())
            return false;
        T list;
        for (const J& element : value) {
            typename T::value_type item{};
            if (!element.is_null() && read(element, item))
                list.push_back(std::move(item));
        }
        out = std::move(list);
        return true;
    } else if constexpr (Model<T>) {
        if (!value.is_object())
            return false;
        T model{};
        fill(model, value);
        out = std::move(model);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "the JSON mapper does not know this member type");
    }
}

template <class T>
bool isPresent(const T& value)
{
    if constexpr (IsOptional<T>::value)
        return value.has_value();
    else
        return true;
}

template <class T>
Json write(const T& value);

template <Model T>
Json writeModel(const T& model)
{
    Json object = Json::object();
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    const auto& member = model.*(field.member);
                    if (isPresent(member))
                        object[field.key] = write(member);
                }(),
                ...);
        },
        T::fields());
    return object;
}

template <class T>
Json write(const T& value)
{
    if constexpr (IsOptional<T>::value) {
        return write(*value);
    } else if constexpr (IsVector<T>::value) {
        Json list = Json::array();
        for (const auto& element : value)
            list.push_back(write(element));
        return list;
    } else if constexpr (Model<T>) {
        return writeModel(value);
    } else {
        return Json(value);
    }
}

}

// The value as text by the rule above: text as it is, a number as its shortest text, a Boolean as
// "1" or "0"; null, lists and objects give none.
template <JsonType J>
std::optional<std::string> text(const J& value)
{
    std::string out;
    if (value.is_null() || !detail::read(value, out))
        return std::nullopt;
    return out;
}

// The object's member read as T (a text, a number, a model, a list) by the rules above; none when
// the value is no object, or the member is missing, null or of a type T does not take.
template <class T, JsonType J>
std::optional<T> mapMember(const J& object, const std::string& key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    T value{};
    if (found == object.end() || found->is_null() || !detail::read(*found, value))
        return std::nullopt;
    return value;
}

// The object's member as text by the same rule.
template <JsonType J>
std::optional<std::string> memberText(const J& object, const std::string& key)
{
    return mapMember<std::string>(object, key);
}

// The model read from a JSON object; anything but an object gives the default model.
template <Model T, JsonType J>
T mapObject(const J& value)
{
    T model{};
    if (value.is_object())
        detail::fill(model, value);
    return model;
}

// The models read from the objects of a JSON array; other elements are left out.
template <Model T, JsonType J>
std::vector<T> mapList(const J& value)
{
    std::vector<T> list;
    detail::read(value, list);
    return list;
}

// The model as an ordered object: its fields in list order, absent ones left out.
template <Model T>
Json keyValues(const T& model)
{
    return detail::writeModel(model);
}

}
