#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform::web {

// The files of the engine's data folder that clearing the web pages' data removes: its cache,
// storage and databases of pages, everything but the engine's own bookkeeping databases, which it
// keeps open while it runs (their rows are what the engine's clearing empties).
std::vector<std::filesystem::path> clearableFiles(const std::filesystem::path& dataFolder);
// Their bytes.
std::uintmax_t clearableBytes(const std::filesystem::path& dataFolder);
// Removes them, with the folders left empty.
void removeClearableFiles(const std::filesystem::path& dataFolder);

}
