#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform::web {

// The files of the engine's data folder that hold what pages kept: its cache, storage and
// databases of pages; not the engine's own bookkeeping (its cookie, HSTS and resource databases,
// the salts and origin records it names folders by), which it keeps while it runs.
std::vector<std::filesystem::path> clearableFiles(const std::filesystem::path& dataFolder);
// Their bytes.
std::uintmax_t clearableBytes(const std::filesystem::path& dataFolder);
// After the engine's own clearing: removes what it left that it no longer uses (a cache of an
// older engine, say), never a database or journal it may hold open.
void removeLeftoverFiles(const std::filesystem::path& dataFolder);

}
