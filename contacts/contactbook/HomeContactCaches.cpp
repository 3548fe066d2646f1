/*
 * Names the places where a child's contact book is kept and moves the summary tags and the day
 * list in and out of user defaults. Writers bring values into a form user defaults can hold, and
 * readers check the stored type again and fall back to an empty result. Only the table name
 * depends on a check of the id.
 */
#include "contacts/contactbook/HomeContactCaches.h"

#include "contacts/contactbook/Keys.h"
#include "core/config/PlistJson.h"
#include "core/util/Helpers.h"

#include <algorithm>

namespace vq {

namespace {

// The ranges are spelled out because `isalnum` depends on the locale. The empty test is needed as
// well, since `all_of` is true for an empty text. "a1B2" passes, "12-3" does not.
bool isPlainChildId(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

}

// Works through all levels: {"a": null, "b": [null, 1]} becomes {"b": [1]}. Later array elements
// move up, so positions can change. A null passed in directly comes back as it is.
platform::Json withoutNulls(const platform::Json& value)
{
    if (value.is_array()) {
        platform::Json list = platform::Json::array();
        for (const auto& element : value)
            if (!element.is_null())
                list.push_back(withoutNulls(element));
        return list;
    }
    if (value.is_object()) {
        platform::Json object = platform::Json::object();
        for (const auto& [key, member] : value.items())
            if (!member.is_null())
                object[key] = withoutNulls(member);
        return object;
    }
    return value;
}

std::optional<std::string> HomeContactCaches::recordsTable(const std::optional<std::string>& studentId)
{
    if (!studentId || !isPlainChildId(*studentId))
        return std::nullopt;
    return std::string(kTableHomeContactPrefix) + "_" + *studentId;
}

// The id is not checked here, as it only becomes part of a key; a missing one gives the bare
// prefix.
std::string HomeContactCaches::scoreKey(const std::optional<std::string>& studentId)
{
    return kUserDefaultStudentScorePrefix + studentId.value_or("");
}

std::string HomeContactCaches::dayListKey(const std::optional<std::string>& studentId)
{
    return kUserDefaultStudentHomContactPrefix + studentId.value_or("");
}

void HomeContactCaches::saveScoreTags(const std::optional<std::string>& studentId, const platform::ParsedJson* tags)
{
    if (!tags || !tags->is_array()) {
        // An empty value removes the key.
        saveUserDefault(platform::Value(), scoreKey(studentId));
        return;
    }
    // Nulls have to go before the conversion, while the value is still JSON.
    saveUserDefault(PlistJson::toValue(withoutNulls(platform::Json(*tags))), scoreKey(studentId));
}

platform::Json HomeContactCaches::scoreTags(const std::optional<std::string>& studentId)
{
    const auto stored = userDefaultForKey(scoreKey(studentId));
    if (!stored || !stored->isArray())
        return platform::Json::array();
    return PlistJson::toJson(*stored);
}

// The order is kept, since the cache read builds its sections in it. No days are saved as an empty
// array, which replaces an earlier list.
void HomeContactCaches::saveDayList(const std::optional<std::string>& studentId, const std::vector<std::string>& days)
{
    platform::Value::Array list;
    for (const auto& day : days)
        list.emplace_back(day);
    saveUserDefault(platform::Value(std::move(list)), dayListKey(studentId));
}

std::vector<std::string> HomeContactCaches::dayList(const std::optional<std::string>& studentId)
{
    std::vector<std::string> days;
    const auto stored = userDefaultForKey(dayListKey(studentId));
    if (!stored || !stored->isArray())
        return days;
    for (const auto& element : stored->asArray())
        if (element.isText())
            days.push_back(element.asText());
    return days;
}

}
