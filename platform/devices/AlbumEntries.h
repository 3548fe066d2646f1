#pragma once

#include "platform/foundation/Date.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A file of an album folder that may be a picture: a regular file (a link followed to one) whose
// first bytes start a PNG or a JPEG, with its modification date. Nothing is decoded.
struct AlbumEntry {
    std::string name;
    Date modified;
};

// The folder's picture files among the names `wanted` accepts, in the folder's own order. Each is
// opened once, by name within the folder, for its first bytes and its date; a few threads share
// the opening (`wanted` runs on the calling thread only).
std::vector<AlbumEntry> albumEntries(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& wanted);
// The one file of that name, if it is a picture file as above.
std::optional<Date> albumEntryDate(const std::filesystem::path& folder, const std::string& name);

}
