#pragma once

#include "core/store/DatabaseRow.h"
#include "core/store/SqlValue.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace vq {

// One SQLite connection with a cache of prepared statements. Not thread-safe on its own:
// DatabaseQueue serialises the callers of the per-user store.
class Database {
public:
    using RowHandler = std::function<void(const DatabaseRow&)>;

    // `keptTable` names the table of rows that cannot come back from the server (the unsent
    // posts): when a damaged file is set aside, the log says how many it held.
    explicit Database(std::string path, std::string keptTable = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates the file when it is missing, owner-only. A file that is not a database, or fails its
    // check, is moved aside as "<name>.corrupt-<time>" and a fresh one is opened in its place.
    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

    // Statements with every value bound; the result says whether the statement ran.
    bool executeUpdate(const std::string& sql, const SqlValues& values = {});
    bool executeQuery(const std::string& sql, const SqlValues& values, const RowHandler& onRow);

    // Runs `body` inside BEGIN/COMMIT; a false answer from it, or a failed commit, rolls back.
    bool inTransaction(const std::function<bool()>& body);

private:
    bool openFile();
    bool isInMemory() const { return m_path.empty() || m_path == ":memory:"; }
    sqlite3_stmt* prepared(const std::string& sql);
    bool bind(sqlite3_stmt* statement, const SqlValues& values);
    void finalizeAll();

    static constexpr std::size_t kMaxCachedStatements = 128;

    std::string m_path;
    std::string m_keptTable;
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

}
