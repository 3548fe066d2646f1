#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vq {

// The image cache's disk tier as the settings screen counts it.
namespace cachesize {

// Bytes of every file under the folder, sub-folders included; 0 when it does not exist.
std::uintmax_t folderSize(const std::filesystem::path& folder);
// "%.2fM" of bytes / 1,000,000.
std::string megabytesText(std::uintmax_t bytes);

}

}
