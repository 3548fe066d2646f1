#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

// What the store does with a database file it cannot use: the damaged file is moved aside, kept
// for a closer look, and a fresh one takes its place. The server's data comes back on the next
// refresh; only what was never sent is lost, so the log says how much of that there was.
namespace vq {

// Something other than a regular file (a folder, a FIFO, a device) stands at the path.
bool isOccupiedByNonFile(const std::string& path);

// Creates a missing file owner-only, and makes an existing one owner-only again (SQLite gives its
// journals the mode of the database file).
void prepareOwnerOnlyFile(const std::string& path);

// False only for a file SQLite calls not a database or corrupt; a busy or unreadable file is not
// judged.
bool isSoundDatabase(sqlite3* db);

// The table's rows in a damaged file, when they can still be counted.
std::optional<std::int64_t> countRowsOfDamaged(sqlite3* db, const std::string& table);

// Moves the entry and its journal companions to "<name>.corrupt-<time>"; answers the new file
// name, or none when it could not be moved.
std::optional<std::string> setDamagedFileAside(const std::string& path);

// The console line for a file set aside; `kept` counts the rows of the table that cannot come
// back, when there is such a table.
void logDamagedFile(const std::string& path, const std::optional<std::string>& movedTo, bool countsKept,
    const std::optional<std::int64_t>& kept);

// A cache file of ours that cannot be read back (garbled, or a folder or device in its place) is
// moved aside the same way and logged, so the next write starts a fresh file instead of failing
// for good. Answers whether the path is free now.
bool setDamagedCacheFileAside(const std::string& path);

}
