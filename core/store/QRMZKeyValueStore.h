#pragma once

#include "core/store/DatabaseQueue.h"
#include "core/store/QRMZKeyValueItem.h"
#include "core/store/QRMZKeyValueRow.h"
#include "core/store/StoreCondition.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vq {

// One per-user database file of object tables, all of one layout (text key, archived object,
// creation time, type, position, three free texts). Every statement runs on the file's one
// serial queue; callers may come from any thread. Table names must match [A-Za-z0-9_]+.
class QRMZKeyValueStore {
public:
    using Text = std::optional<std::string>;
    using Items = std::vector<QRMZKeyValueItem>;

    // Opens (creating) the file of that name in the documents directory.
    static std::shared_ptr<QRMZKeyValueStore> initDBWithName(const std::string& fileName);
    static std::shared_ptr<QRMZKeyValueStore> initWithDBWithPath(const std::string& path);

    explicit QRMZKeyValueStore(std::string path);
    void close();
    const std::string& path() const { return m_path; }

    static bool checkTableName(const std::string& table);
    void createCustomTableWithName(const std::string& table);

    // Inserts or replaces one row; nothing happens without id, object or position, or when the
    // object cannot be archived. A maxCount other than 0 first trims the oldest row of a full table.
    void insertwithId(const Text& id, const std::optional<Json>& object, const Text& type, const Text& position,
        const std::string& table, const Text& createdTime, int maxCount, const Text& text1, const Text& text2,
        const Text& text3);
    void insertwithId(const Text& id, const std::optional<Json>& object, const Text& type, const Text& position,
        const std::string& table, const Text& createdTime, int maxCount);
    void insertwithId(const Text& id, const std::optional<Json>& object, const Text& type, const Text& position,
        const std::string& table, int maxCount);
    // Every row as insertwithId would write it, all in one transaction on one trip through the
    // queue: a reader on the queue sees none of them or all. Rows insertwithId would skip are
    // skipped and the others written; a maxCount other than 0 trims before each row as it does.
    void insertRows(const std::vector<QRMZKeyValueRow>& rows, const std::string& table, int maxCount);

    void deleteObjectById(const Text& id, const std::string& table);
    void deleteObjectsByIdArray(const std::vector<std::string>& ids, const std::string& table);
    void deleteObjByCondition(const StoreCondition& condition, const std::string& table);
    void clearTable(const std::string& table);
    bool getDbObjCountIsMoreThanTheDefaultCount(int count, const std::string& table);

    // One column of one row; "id" and "position" cannot change. For "json" and "dicModel" the
    // value is archived into `json` (and `dicModel` emptied); an unarchivable value changes nothing.
    void updateWithId(const Text& id, const Text& column, const std::optional<Json>& value, const std::string& table);
    // Empties one column of one row.
    void updateOneWithId(const Text& id, const std::string& column, const std::string& table);
    // Object, type and texts, each only when given; the position is not written.
    void updateWithId(const Text& id, const std::optional<Json>& object, const Text& type, const Text& position,
        const std::string& table, const Text& text1, const Text& text2, const Text& text3);
    void updateWithId(const Text& id, const std::optional<Json>& object, const Text& type, const Text& position,
        const std::string& table);

    // Reads, highest position text first, then highest createdTime text; count 0 means all.
    // Nothing (not an empty list) when the table name is refused.
    std::optional<QRMZKeyValueItem> getobjById(const Text& id, const std::string& table);
    std::optional<Items> getObjItemWithSearchCondition(const std::optional<StoreCondition>& condition, int count,
        const std::string& table);
    // Rows older (createdTime text smaller) than the row of `id`; all rows without an id.
    std::optional<Items> getObjItemsWithobjId(const Text& id, int count, const std::string& table);
    std::optional<Items> getNewObjItemsWithobjId(const Text& id, int count, const std::string& table);
    std::optional<Items> getCustomObjItemsWithobjId(const Text& id, bool newer, int count, const std::string& table);
    std::optional<Items> getAllItemsFromTable(const std::string& table);
    std::optional<Items> getAnyCount(int count, const std::string& table);
    // The row reader: decodes every row, dropping (and deleting) rows whose object is unreadable.
    Items getItemsWithSQL(const std::string& sql, const SqlValues& values, const std::string& table);

    // Local wall-clock seconds since 1970 as a decimal text (the default createdTime).
    static std::string getEastEightDistrictsTimeString();
    static double getEastEightDistrictsTime();

private:
    void inQueue(const std::function<void(Database&)>& block);
    static std::int64_t countRows(Database& db, const std::string& table);
    static void deleteOldestRow(Database& db, const std::string& table);
    static bool replaceRow(Database& db, const std::string& table, const QRMZKeyValueRow& row, Blob archive,
        const std::string& createdTime);
    static std::string quoted(const std::string& table);

    std::string m_path;
    std::shared_ptr<DatabaseQueue> m_dbQueue;
    std::unordered_set<std::string> m_createdTables;  // guarded by the queue
};

}
