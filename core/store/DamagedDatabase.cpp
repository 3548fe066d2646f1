/*
 * Recognises damaged SQLite files and moves them out of the way, so that a new file can take their
 * place. The functions share no state: some check a path or an open connection, one counts the
 * rows still readable, one moves the file, and logDamagedFile reports the outcomes of the count
 * and the move. setDamagedCacheFileAside does the move and its log line in one call.
 */
#include "core/store/DamagedDatabase.h"

#include "core/store/StorePaths.h"
#include "platform/foundation/FileUtil.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vq {

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr const char* kCompanions[] = { "-journal", "-wal", "-shm" };

// SQLite's extended codes carry the primary code in their low byte. SQLITE_CORRUPT_VTAB is 267,
// and 267 & 0xFF is 11, which is SQLITE_CORRUPT.
bool isDamageCode(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

}

// stat follows links, so a link to a regular file counts as a file. A path that does not exist
// answers false.
bool isOccupiedByNonFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

void prepareOwnerOnlyFile(const std::string& path)
{
    // O_EXCL makes the call fail when the path is taken, so a new file is owner-only from the
    // moment it exists, and an existing one goes on to the check below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    struct stat status {};
    // An existing regular file with mode 0644 is set to 0600; one already at 0600 is left alone.
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0777) != kOwnerOnly)
        ::chmod(path.c_str(), kOwnerOnly);
}

// Errors that do not indicate damage, such as a busy database, count as sound, so a passing
// failure is not mistaken for a broken file.
bool isSoundDatabase(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    // The argument 1 stops the check at the first problem. An intact database answers with a
    // single row, "ok".
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return !isDamageCode(sqlite3_extended_errcode(db));
    }
    bool sound = true;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sound = text && std::string(text) == "ok";
    } else if (rc != SQLITE_DONE) {
        sound = !isDamageCode(sqlite3_extended_errcode(db));
    }
    sqlite3_finalize(statement);
    return sound;
}

std::optional<std::int64_t> countRowsOfDamaged(sqlite3* db, const std::string& table)
{
    // Lets SQLite read a file shorter than its header says; the connection only reads, and closes.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT count(*) FROM \"" + table + "\"";
    // Stays empty when the table cannot be read, which callers can tell apart from a count of 0.
    std::optional<std::int64_t> count;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

std::optional<std::string> setDamagedFileAside(const std::string& path)
{
    const auto target = platform::files::moveAside(path);
    if (!target)
        return std::nullopt;
    // The companions follow under the new name, so SQLite does not apply an old journal or WAL to
    // the next file at this path. Renaming one that does not exist fails, and that is ignored.
    for (const char* companion : kCompanions)
        ::rename((path + companion).c_str(), (target->string() + companion).c_str());
    return fileNameOf(target->string());
}

// `kept` matters only when countsKept is true; an empty value is then logged as not countable, not
// as zero.
void logDamagedFile(const std::string& path, const std::optional<std::string>& movedTo, bool countsKept,
    const std::optional<std::int64_t>& kept)
{
    std::string line = "数据库文件 " + fileNameOf(path) + " 已损坏";
    line += movedTo ? "，已移到 " + *movedTo + "，改用新文件" : "，无法移开";
    if (countsKept)
        line += kept ? "；其中未发出的动态 " + std::to_string(*kept) + " 条" : "；其中未发出的动态无法统计";
    storeLog(line);
}

// The result reflects the main file's move alone; the log line is written in both cases.
bool setDamagedCacheFileAside(const std::string& path)
{
    const auto movedTo = setDamagedFileAside(path);
    std::string line = "缓存文件 " + fileNameOf(path) + " 已损坏";
    line += movedTo ? "，已移到 " + *movedTo + "，改用新文件" : "，无法移开";
    storeLog(line);
    return movedTo.has_value();
}

}
