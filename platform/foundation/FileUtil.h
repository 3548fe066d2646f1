#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

// Whether a write waits for its bytes to reach the disk before the rename. Without the wait, a
// crash of the machine (not of the program) may leave the file empty or cut short: only for files
// that are checked when read and made again, as cached pictures, where the wait would hold the
// writes behind a busy disk.
enum class Flush { ToDisk, Later };

// Writes the bytes to a temporary file beside `path`, then renames it over `path`, so a reader
// sees either the old file or the whole new one. The file gets `mode` (owner-only by default).
// Answers false (and leaves `path` as it was) when any step fails.
bool writeAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600,
                     Flush flush = Flush::ToDisk);

// The whole file, or nullopt when it cannot be read or is not a regular file: a FIFO or a device
// put in place of stored state would otherwise block or never end.
std::optional<std::string> read(const std::filesystem::path& path);

// Creates the folder and any missing parent, each new one with `mode`. Answers whether the
// folder exists afterwards.
bool makeFolders(const std::filesystem::path& path, mode_t mode = 0700);

// Renames whatever stands at `path` to "<path>.corrupt-<seconds since 1970>" (a "-2", "-3", ...
// after it when that is taken), kept for a closer look. Answers the new path, or none when it
// could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

}
