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
//   and a Boolean as "1" or "0" (what the phone's number-to-text conversion gave);
// - number and Boolean members take numbers, Booleans, and texts that are wholly numeric
//   ("true"/"yes"/"false"/"no" too for Booleans); a fraction read into an integer is cut toward
//   zero; a value outside the member's range is refused;
// - nested models take objects, lists take arrays element by element (an element that does not map
//   is left out), platform::Json members take any value as it is;
// - any other type leaves the member as it was. Nothing throws.
//
// Writing (keyValues): an ordered object in field-list order; absent optionals are left out.
namespace platform::json {

template <class T>
concept Model = requires { T::fields(); };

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

template <class Integer>
std::optional<Integer> integerFrom(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto number = value.get<std::int64_t>();
        if (!std::in_range<Integer>(number))
            return std::nullopt;
        return static_cast<Integer>(number);
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (!std::in_range<Integer>(number))
            return std::nullopt;
        return static_cast<Integer>(number);
    }
    if (value.is_number_float())
        return integerFrom<Integer>(value.get<double>());
    if (value.is_boolean())
        return static_cast<Integer>(value.get<bool>() ? 1 : 0);
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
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

template <class T>
bool read(const Json& value, T& out);

template <Model T>
void fill(T& model, const Json& object)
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

template <class T>
bool read(const Json& value, T& out)
{
    if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!read(value, inner))
            return false;
        out = std::move(inner);
        return true;
    } else if constexpr (std::is_same_v<T, Json>) {
        out = value;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.is_string())
            out = value.get_ref<const std::string&>();
        else if (value.is_boolean())
            out = value.get<bool>() ? "1" : "0";
        else if (value.is_number())
            out = numberText(value);
        else
            return false;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        std::optional<bool> flag;
        if (value.is_boolean())
            flag = value.get<bool>();
        else if (value.is_number())
            flag = value.get<double>() != 0;
        else if (value.is_string())
            flag = booleanFromText(value.get_ref<const std::string&>());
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
            number = value.get<double>();
        else if (value.is_boolean())
            number = value.get<bool>() ? 1.0 : 0.0;
        else if (value.is_string())
            number = numberFromText(value.get_ref<const std::string&>());
        if (!number)
            return false;
        out = static_cast<T>(*number);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array())
            return false;
        T list;
        for (const Json& element : value) {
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

// The model read from a JSON object; anything but an object gives the default model.
template <Model T>
T mapObject(const Json& value)
{
    T model{};
    if (value.is_object())
        detail::fill(model, value);
    return model;
}

// The models read from the objects of a JSON array; other elements are left out.
template <Model T>
std::vector<T> mapList(const Json& value)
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
