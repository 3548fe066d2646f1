#pragma once

#include "core/store/Database.h"
#include "core/store/ObjectArchive.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vq {

// The older single-file cache on "DB.sqlite": tables of (update_time, dict, guid, uuid) rows,
// `dict` holding a JSON text. Kept for completeness; statements take bound values only.
class DBManager {
public:
    DBManager() = default;

    // A manager made on first read.
    DBManager& dbManager();

    bool createTable(const std::string& sql, const SqlValues& values = {});
    bool insertRecord(const std::string& sql, const SqlValues& values = {});
    bool updateRecord(const std::string& sql, const SqlValues& values = {});
    bool deleteRecord(const std::string& sql, const SqlValues& values = {});
    // Opens the shared database when needed and runs the statement.
    bool executeSql(const std::string& sql, const SqlValues& values, const std::string& notice);
    // Each result row as a dictionary of column name to value.
    std::vector<Json> selectRecord(const std::string& sql, const SqlValues& values = {});

    // The `dict` objects of up to 10 rows of uuid "001", ordered by guid. With "update_time" and
    // "last_data_time": no time bound; without "update_time": rows newer than "last_data_time";
    // with "update_time" only: rows older than it. A refused table name gives nothing.
    std::vector<Json> cacheWithParameters(const Json& parameters, const std::string& table);
    // Replaces the table's rows with one row for the dictionary, in one transaction: a failed
    // insert keeps the old rows.
    bool saveData(const Json& dictionary, const std::string& table, const std::string& updateTime);

private:
    static Database& sharedDatabase();
    static std::mutex& databaseMutex();

    std::unique_ptr<DBManager> m_dbManager;
};

}
