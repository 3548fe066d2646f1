#pragma once

#include "core/store/QRMZKeyValueStore.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The one door to the local object tables: owns the open store, chooses the signed-in user's
// database file and creates tables on first use. Process-wide; any thread may read and write rows
// (each store's DatabaseQueue runs one block at a time on its caller's thread). Choosing, replacing
// or deleting the open file follows the session, which changes on the main thread: those three are
// main-thread only (Debug builds check).
class XGRKTBTool {
public:
    using Text = std::optional<std::string>;
    using Item = QRMZKeyValueItem;
    using Items = std::vector<QRMZKeyValueItem>;
    using Row = QRMZKeyValueRow;

    static XGRKTBTool& sharedRKTBManager();

    // The open store; the first use opens "<user id>.sqlite" (or "vxq.sqlite" without a usable id)
    // and creates the default table.
    std::shared_ptr<QRMZKeyValueStore> storeManger();
    // A non-empty name opens that file; none opens the signed-in user's file. The old store closes.
    void createCustomDBWithName(const Text& fileName);
    void setStoreManger(std::shared_ptr<QRMZKeyValueStore> store);

    // No name means the default table; the table is created.
    std::string getReturnTableName(const Text& table);
    void createTableWithName(const std::string& table);
    void createTableWithName(const std::string& table, const std::vector<Json>& objArray);
    // Removes the file of that name from the documents folder with SQLite's companion files; when
    // it is the open file, the store is closed first and reopens on next use.
    void deleteAllDbWithDiretory(const std::string& fileName);

    // Inserts (nothing without an id); no table means the default one.
    void insertDBwithId(const Text& id, const Text& type, const Text& position, const std::optional<Json>& object,
        const Text& table);
    void insertDBwithId(const Text& id, const Text& type, const Text& position, const std::optional<Json>& object,
        int maxCount, const Text& table);
    void insertDBwithId(const Text& id, const Text& type, const Text& position, const std::optional<Json>& object,
        const Text& table, int maxCount, const Text& text1, const Text& text2, const Text& text3);
    void insertDBwithId(const Text& id, const Text& type, const Text& position, const Text& createdTime,
        const std::optional<Json>& object, const Text& table, int maxCount, const Text& text1, const Text& text2,
        const Text& text3);
    // The rows as insertDBwithId would write them one by one, in one transaction; no table means
    // the default one, created only when some row has an id.
    void insertRows(const std::vector<Row>& rows, int maxCount, const Text& table);
    void insterObjArrayWithId(const std::vector<std::string>& ids, const std::vector<Json>& objects,
        const std::vector<std::string>& types, const std::vector<std::string>& positions, int maxCount,
        const Text& table);

    void deleteObjById(const Text& id, const std::string& table);
    void deleteObjByIdArray(const std::vector<std::string>& ids, const std::string& table);
    void deleteAllObjfromTable(const std::string& table);
    void deleteObjByCondition(const StoreCondition& condition, const std::string& table);
    // Writes the object and the type; the position is not written.
    void updateDbById(const Text& id, const Text& type, const Text& position, const std::optional<Json>& object,
        const std::string& table);
    // Changes no row.
    void updateDbByIdArray(const std::vector<std::string>& ids, const std::vector<Json>& objects,
        const std::string& table);

    // Reads, highest position text first, then highest createdTime text.
    std::optional<Item> getDBObjectById(const Text& id, const std::string& table);
    std::optional<Items> getObjectByType(const Text& type, const std::string& table);
    bool getObjectByUrl(const std::string& address, const std::string& table);
    // The 10 rows older than the row of `id`; all rows without an id.
    std::optional<Items> getLastTenDBObjectById(const Text& id, const std::string& table);
    // The 10 rows newer than the row of `id`; nothing without an id or for "(null)".
    std::optional<Items> getNewTenObjectById(const Text& id, const std::string& table);
    std::optional<Items> getAllObjsFromTable(const std::string& table);
    // Rows without a stored object are left out.
    std::vector<Json> getAllObjsOnlyResultFromTable(const std::string& table);
    // Nothing (not an empty list) when there are no rows; count 0 means all.
    std::optional<Items> getObjWithCount(int count, const std::string& table);
    std::optional<Item> getLastObjFromTable(const std::string& table);
    std::optional<std::vector<Json>> getObjOnlyResultWithCount(int count, const std::string& table);
    // At most 100 rows.
    std::optional<Items> getNewTenObjectByCondition(const StoreCondition& condition, const std::string& table);
    int getObjCountFromTable(const std::string& table);

    // The file the signed-in user's id names, or "vxq.sqlite" when it is missing or unusable.
    static std::string databaseFileNameForUser(const Text& userId);

private:
    std::shared_ptr<QRMZKeyValueStore> openStore(const std::string& fileName);

    std::mutex m_mutex;
    std::shared_ptr<QRMZKeyValueStore> m_storeManger;
};

}
