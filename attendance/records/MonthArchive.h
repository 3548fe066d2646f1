#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

namespace vq {

// A dictionary of month entries kept whole in one file of the caches folder.
class MonthArchive {
public:
    // Something other than a file in its place is moved aside (and logged) first.
    static bool write(const std::string& fileName, const platform::Json& months);
    // None when the file is missing or is no archive of a dictionary; a damaged one is moved
    // aside and logged.
    static std::optional<platform::Json> read(const std::string& fileName);
};

}
