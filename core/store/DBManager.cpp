/*
 * Caches JSON dictionaries in one SQLite file. Instances share a single static Database, and
 * executeSql, selectRecord and saveData each lock the same mutex before using it, so their work
 * runs one at a time. The four record and table methods all end in executeSql; cacheWithParameters
 * builds a query and reads through selectRecord, while saveData holds the lock itself around its
 * transaction.
 */
#include "core/store/DBManager.h"

#include "core/store/QRMZKeyValueStore.h"
#include "core/store/StoreKeys.h"
#include "core/store/StorePaths.h"

namespace vq {

namespace {

    constexpr const char* kRowUuid = "001";

    // Makes a JSON value bindable: a string goes in without quotes, null as SQL NULL, anything
    // else as its JSON text. The string "5" and the number 5 therefore both bind the text 5.
    SqlValue textValue(const Json& value)
    {
        if (value.is_string())
            return value.get<std::string>();
        if (value.is_null())
            return std::monostate {};
        return value.dump();
    }

}

// Callers must hold databaseMutex() for this call and for as long as they use the reference,
// because a changed path destroys the previous Database.
Database& DBManager::sharedDatabase()
{
    // Follows the sandbox: a new documents folder (another data root) gets its own file.
    static std::unique_ptr<Database> shared;
    const std::string path = storeDocumentsDirectory() + "/" + kLegacyDatabaseFile;
    if (!shared || shared->path() != path)
        shared = std::make_unique<Database>(path);
    return *shared;
}

// The mutex is not recursive, so code that holds it must not call executeSql or selectRecord,
// which lock it again.
std::mutex& DBManager::databaseMutex()
{
    static std::mutex mutex;
    return mutex;
}

DBManager& DBManager::dbManager()
{
    // The nested manager works on the same static database and mutex as this one, so either can be
    // used for the same tables.
    if (!m_dbManager)
        m_dbManager = std::make_unique<DBManager>();
    return *m_dbManager;
}

bool DBManager::createTable(const std::string& sql, const SqlValues& values)
{
    return executeSql(sql, values, "创建表");
}

bool DBManager::insertRecord(const std::string& sql, const SqlValues& values)
{
    return executeSql(sql, values, "插入数据");
}

bool DBManager::updateRecord(const std::string& sql, const SqlValues& values)
{
    return executeSql(sql, values, "更新数据");
}

bool DBManager::deleteRecord(const std::string& sql, const SqlValues& values)
{
    return executeSql(sql, values, "删除数据");
}

bool DBManager::executeSql(const std::string& sql, const SqlValues& values, const std::string&)
{
    std::lock_guard lock(databaseMutex());
    auto& db = sharedDatabase();
    // False stands for both a database that did not open and a statement that failed.
    return db.open() && db.executeUpdate(sql, values);
}

std::vector<Json> DBManager::selectRecord(const std::string& sql, const SqlValues& values)
{
    std::vector<Json> rows;
    std::lock_guard lock(databaseMutex());
    auto& db = sharedDatabase();
    // To the caller, a database that cannot be opened looks the same as a query without rows.
    if (!db.open())
        return rows;
    db.executeQuery(sql, values, [&](const DatabaseRow& row) {
        Json record = Json::object();
        for (int i = 0; i < row.columnCount(); ++i) {
            // Values are fetched as text, so a number column arrives as a JSON string; a column
            // that gives no text becomes JSON null.
            auto text = row.text(i);
            record[row.columnName(i)] = text ? Json(*text) : Json(nullptr);
        }
        rows.push_back(std::move(record));
    });
    return rows;
}

std::vector<Json> DBManager::cacheWithParameters(const Json& parameters, const std::string& table)
{
    // SQLite cannot bind a table name, so it becomes part of the SQL text below and has to pass
    // this check first.
    if (!QRMZKeyValueStore::checkTableName(table))
        return {};
    const bool hasUpdateTime = parameters.is_object() && parameters.contains("update_time");
    const bool hasLastDataTime = parameters.is_object() && parameters.contains("last_data_time");
    const std::string from = "SELECT * FROM \"" + table + "\" WHERE uuid = ?";
    const std::string order = " ORDER BY guid ASC LIMIT 10;";
    std::string sql;
    // Values are bound in the order of the question marks: the uuid first, then the time bound
    // where a branch adds one.
    SqlValues values { std::string(kRowUuid) };
    if (hasUpdateTime && hasLastDataTime) {
        sql = from + order;
    } else if (!hasUpdateTime) {
        sql = from + " AND update_time > ?" + order;
        values.push_back(hasLastDataTime ? textValue(parameters["last_data_time"]) : SqlValue(std::string()));
    } else {
        sql = from + " AND update_time < ?" + order;
        values.push_back(textValue(parameters["update_time"]));
    }
    std::vector<Json> objects;
    // No lock is held here, since selectRecord takes it.
    for (const auto& row : selectRecord(sql, values)) {
        const auto& dict = row.contains("dict") ? row["dict"] : Json();
        if (!dict.is_string())
            continue;
        // With exceptions turned off, text that does not parse yields a discarded value, so one
        // bad row is skipped and the rest are still returned.
        Json parsed = Json::parse(dict.get<std::string>(), nullptr, false);
        if (!parsed.is_discarded())
            objects.push_back(std::move(parsed));
    }
    return objects;
}

bool DBManager::saveData(const Json& dictionary, const std::string& table, const std::string& updateTime)
{
    if (!QRMZKeyValueStore::checkTableName(table) || !dictionary.is_object())
        return false;
    const std::string quoted = "\"" + table + "\"";
    // A dictionary without `guid` is stored with NULL in that column.
    const SqlValue guid = dictionary.contains("guid") ? textValue(dictionary["guid"]) : SqlValue(std::monostate {});
    std::lock_guard lock(databaseMutex());
    auto& db = sharedDatabase();
    if (!db.open())
        return false;
    return db.inTransaction([&] {
        // The insert runs only if the delete succeeded, and the combined result tells the
        // transaction whether both steps worked.
        return db.executeUpdate("DELETE FROM " + quoted)
            && db.executeUpdate("INSERT INTO " + quoted + "(update_time, dict, guid, uuid) VALUES(?, ?, ?, ?);",
                { updateTime, dictionary.dump(4), guid, std::string(kRowUuid) });
    });
}

}
