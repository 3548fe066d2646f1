#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// Where the contact book of one child is kept: its records table and its two user-defaults keys.
// The child's id comes from the server, so it must be letters and digits before it names a table.
class HomeContactCaches {
public:
    // "HomeContact_Table_<id>"; none for an empty id or one with other characters.
    static std::optional<std::string> recordsTable(const std::optional<std::string>& studentId);
    static std::string scoreKey(const std::optional<std::string>& studentId);
    static std::string dayListKey(const std::optional<std::string>& studentId);

    // Stores the summary's tags as received, JSON nulls left out (user defaults hold no null);
    // anything but an array removes the key.
    static void saveScoreTags(const std::optional<std::string>& studentId, const platform::ParsedJson* tags);
    // The stored tags, an empty array when nothing usable is stored.
    static platform::Json scoreTags(const std::optional<std::string>& studentId);

    static void saveDayList(const std::optional<std::string>& studentId, const std::vector<std::string>& days);
    // The stored days; elements that are no text are left out.
    static std::vector<std::string> dayList(const std::optional<std::string>& studentId);
};

// The value with every null member and element left out, nested ones too.
platform::Json withoutNulls(const platform::Json& value);

}
