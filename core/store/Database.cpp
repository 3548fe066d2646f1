#include "core/store/Database.h"

#include "core/store/DamagedDatabase.h"

#include <sqlite3.h>

namespace vq {

Database::Database(std::string path, std::string keptTable)
    : m_path(std::move(path))
    , m_keptTable(std::move(keptTable))
{
}

Database::~Database()
{
    close();
}

bool Database::open()
{
    if (m_db)
        return true;
    if (!isInMemory() && isOccupiedByNonFile(m_path))
        logDamagedFile(m_path, setDamagedFileAside(m_path), false, std::nullopt);
    if (!openFile())
        return false;
    if (isInMemory() || isSoundDatabase(m_db))
        return true;
    const auto kept = m_keptTable.empty() ? std::nullopt : countRowsOfDamaged(m_db, m_keptTable);
    close();
    const auto movedTo = setDamagedFileAside(m_path);
    logDamagedFile(m_path, movedTo, !m_keptTable.empty(), kept);
    return movedTo && openFile();
}

bool Database::openFile()
{
    if (!isInMemory())
        prepareOwnerOnlyFile(m_path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    // A second writer (the legacy managers, a test) waits a little instead of failing at once.
    sqlite3_busy_timeout(m_db, 2000);
    // A commit appends to the write-ahead log without waiting for the disk: a rollback journal
    // costs three syncs and a file created and removed per transaction, which a busy disk turns
    // into milliseconds per screen update. The file stays consistent after a crash; only the
    // last commits before a power loss can be missing.
    if (!isInMemory()) {
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    return true;
}

void Database::close()
{
    finalizeAll();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::finalizeAll()
{
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
}

sqlite3_stmt* Database::prepared(const std::string& sql)
{
    if (!m_db)
        return nullptr;
    if (auto found = m_statements.find(sql); found != m_statements.end()) {
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    // Table names vary (one contact-book table per child), so the cache is bounded.
    if (m_statements.size() >= kMaxCachedStatements)
        finalizeAll();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.emplace(sql, statement);
    return statement;
}

bool Database::bind(sqlite3_stmt* statement, const SqlValues& values)
{
    if (sqlite3_bind_parameter_count(statement) != static_cast<int>(values.size()))
        return false;
    int index = 1;
    for (const auto& value : values) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(value)) {
            rc = sqlite3_bind_null(statement, index);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else if (const auto* blob = std::get_if<Blob>(&value)) {
            // An empty blob is still a value, not NULL.
            rc = blob->empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                               : sqlite3_bind_blob(statement, index, blob->data(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
        } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *integer);
        } else {
            rc = sqlite3_bind_double(statement, index, std::get<double>(value));
        }
        if (rc != SQLITE_OK)
            return false;
        ++index;
    }
    return true;
}

bool Database::executeUpdate(const std::string& sql, const SqlValues& values)
{
    sqlite3_stmt* statement = prepared(sql);
    if (!statement || !bind(statement, values))
        return false;
    int rc;
    do {
        rc = sqlite3_step(statement);
    } while (rc == SQLITE_ROW);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool Database::executeQuery(const std::string& sql, const SqlValues& values, const RowHandler& onRow)
{
    sqlite3_stmt* statement = prepared(sql);
    if (!statement || !bind(statement, values))
        return false;
    DatabaseRow row(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        onRow(row);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool Database::inTransaction(const std::function<bool()>& body)
{
    if (!executeUpdate("BEGIN IMMEDIATE"))
        return false;
    if (body() && executeUpdate("COMMIT"))
        return true;
    executeUpdate("ROLLBACK");
    return false;
}

}
