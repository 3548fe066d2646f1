/*
 * Passes row reads and writes on to one open store, which opens on first use under the signed-in
 * user's file name. Row calls fetch the store through storeManger, which returns a shared pointer,
 * so the mutex covers the pointer but is not held while rows are read or written. Inserts create
 * their table first; deletes, updates and reads use the table name as given. Once the pointer has
 * been cleared, the next call that needs a store opens one again.
 */
#include "core/store/XGRKTBTool.h"

#include "core/store/StoreKeys.h"
#include "core/store/StorePaths.h"
#include "platform/foundation/SequenceChecker.h"

#include <algorithm>
#include <filesystem>

namespace vq {

namespace {

    // No id the server hands out is longer; a longer one would not fit a file name.
    constexpr std::size_t kMaxUserIdLength = 128;

    // An empty text passes, so the caller has to rule it out first. Dots and slashes are refused,
    // which keeps the id from naming another folder, and so are the bytes of non-ASCII characters.
    bool isUsableUserIdText(const std::string& id)
    {
        for (unsigned char c : id) {
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
            if (!ok)
                return false;
        }
        return true;
    }

    // A bare file name inside the documents folder: no folders, nothing that climbs out.
    bool isPlainFileName(const std::string& name)
    {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
            && name.find('\0') == std::string::npos;
    }

}

XGRKTBTool& XGRKTBTool::sharedRKTBManager()
{
    static XGRKTBTool shared;
    return shared;
}

// Each unusable id ends at the same fallback file: "42" gives "42.sqlite", while "a/b" or an empty
// id gives "vxq.sqlite". The length is counted in bytes; 128 still passes and 129 does not.
std::string XGRKTBTool::databaseFileNameForUser(const Text& userId)
{
    if (!userId || userId->empty())
        return kDatabaseFallbackFile;
    if (userId->size() > kMaxUserIdLength) {
        storeLog("用户编号长 " + std::to_string(userId->size()) + " 个字符，超过 128，改用 vxq.sqlite");
        return kDatabaseFallbackFile;
    }
    if (!isUsableUserIdText(*userId)) {
        storeLog("用户编号含有不能用作文件名的字符，改用 vxq.sqlite");
        return kDatabaseFallbackFile;
    }
    return *userId + kDatabaseFileSuffix;
}

std::shared_ptr<QRMZKeyValueStore> XGRKTBTool::openStore(const std::string& fileName)
{
    return QRMZKeyValueStore::initDBWithName(fileName);
}

std::shared_ptr<QRMZKeyValueStore> XGRKTBTool::storeManger()
{
    std::shared_ptr<QRMZKeyValueStore> store;
    {
        // Held across the opening, so two threads arriving together on first use cannot each open
        // a store.
        std::lock_guard lock(m_mutex);
        if (m_storeManger)
            return m_storeManger;
        m_storeManger = openStore(databaseFileNameForUser(storeSignedInUserId()));
        store = m_storeManger;
    }
    // Reached only by the call that opened the store. It works on the local copy after the lock is
    // released, so other threads do not wait for the table and the store stays alive if the member
    // is replaced meanwhile.
    store->createCustomTableWithName(kTableDefault);
    return store;
}

void XGRKTBTool::createCustomDBWithName(const Text& fileName)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    std::string name;
    if (fileName && !fileName->empty()) {
        name = *fileName;
        // Only a name given by the caller needs this test; names built from the user id are
        // already limited to plain characters.
        if (!isPlainFileName(name)) {
            storeLog("数据库文件名不是单纯的文件名，改用 vxq.sqlite");
            name = kDatabaseFallbackFile;
        }
    } else {
        name = databaseFileNameForUser(storeSignedInUserId());
    }
    // Opening happens before the lock is taken and closing after it is released, so other threads
    // wait for no more than the pointer swap.
    auto store = openStore(name);
    std::shared_ptr<QRMZKeyValueStore> previous;
    {
        std::lock_guard lock(m_mutex);
        previous.swap(m_storeManger);
        m_storeManger = store;
    }
    if (previous)
        previous->close();
}

// Drops this object's reference to the replaced store without calling close on it. A null pointer
// makes the next storeManger call open the signed-in user's file.
void XGRKTBTool::setStoreManger(std::shared_ptr<QRMZKeyValueStore> store)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_storeManger = std::move(store);
}

// Only a missing name selects the default table; an empty text is passed on unchanged.
std::string XGRKTBTool::getReturnTableName(const Text& table)
{
    const std::string name = table ? *table : std::string(kTableDefault);
    createTableWithName(name);
    return name;
}

void XGRKTBTool::createTableWithName(const std::string& table)
{
    storeManger()->createCustomTableWithName(table);
}

void XGRKTBTool::createTableWithName(const std::string& table, const std::vector<Json>&)
{
    createTableWithName(table);
}

void XGRKTBTool::deleteAllDbWithDiretory(const std::string& fileName)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    if (!isPlainFileName(fileName))
        return;
    const std::filesystem::path documents = storeDocumentsDirectory();
    {
        std::shared_ptr<QRMZKeyValueStore> open;
        {
            std::lock_guard lock(m_mutex);
            // The store knows its full path, so only the last part is compared with the bare file
            // name.
            if (m_storeManger && std::filesystem::path(m_storeManger->path()).filename() == fileName)
                open.swap(m_storeManger);
        }
        if (open)
            open->close();
    }
    std::error_code error;
    std::string listing;
    // Matches are collected first and removed after the loop, because it is unspecified whether a
    // directory iterator notices changes made while it runs.
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(documents, error)) {
        const std::string name = entry.path().filename().string();
        listing += listing.empty() ? name : ", " + name;
        // SQLite keeps its rollback journal, write-ahead log and shared memory under these
        // suffixes. A journal or log left behind could be taken as belonging to a new database of
        // the same name.
        if (name == fileName || name == fileName + "-journal" || name == fileName + "-wal" || name == fileName + "-shm")
            doomed.push_back(entry.path());
    }
    storeLog("(" + listing + ")");
    for (const auto& path : doomed)
        std::filesystem::remove_all(path, error);
}

void XGRKTBTool::insertDBwithId(const Text& id, const Text& type, const Text& position,
    const std::optional<Json>& object, const Text& table)
{
    // The 0 turns trimming off, and the missing createdTime leaves the time to the store.
    insertDBwithId(id, type, position, std::nullopt, object, table, 0, std::nullopt, std::nullopt, std::nullopt);
}

void XGRKTBTool::insertDBwithId(const Text& id, const Text& type, const Text& position,
    const std::optional<Json>& object, int maxCount, const Text& table)
{
    insertDBwithId(id, type, position, std::nullopt, object, table, maxCount, std::nullopt, std::nullopt, std::nullopt);
}

void XGRKTBTool::insertDBwithId(const Text& id, const Text& type, const Text& position,
    const std::optional<Json>& object, const Text& table, int maxCount, const Text& text1, const Text& text2,
    const Text& text3)
{
    insertDBwithId(id, type, position, std::nullopt, object, table, maxCount, text1, text2, text3);
}

// The other overloads end here. The id is tested before the table name is resolved, so a call
// without an id neither opens a store nor creates a table.
void XGRKTBTool::insertDBwithId(const Text& id, const Text& type, const Text& position, const Text& createdTime,
    const std::optional<Json>& object, const Text& table, int maxCount, const Text& text1, const Text& text2,
    const Text& text3)
{
    if (!id)
        return;
    const std::string name = getReturnTableName(table);
    storeManger()->insertwithId(id, object, type, position, name, createdTime, maxCount, text1, text2, text3);
}

void XGRKTBTool::insterObjArrayWithId(const std::vector<std::string>& ids, const std::vector<Json>& objects,
    const std::vector<std::string>& types, const std::vector<std::string>& positions, int maxCount,
    const Text& table)
{
    // Objects must match the ids in number, while types and positions may be longer and their
    // surplus is ignored. Three ids with three objects, five types and three positions are
    // written; with only two types nothing is.
    if (ids.empty() || ids.size() != objects.size() || types.size() < ids.size() || positions.size() < ids.size())
        return;
    std::vector<Row> rows;
    rows.reserve(ids.size());
    // The values are matched to the row's fields by position, so this order must follow the
    // declaration of QRMZKeyValueRow.
    for (std::size_t i = 0; i < ids.size(); ++i)
        rows.push_back({ ids[i], objects[i], types[i], positions[i], std::nullopt, std::nullopt, std::nullopt, std::nullopt });
    insertRows(rows, maxCount, table);
}

void XGRKTBTool::insertRows(const std::vector<Row>& rows, int maxCount, const Text& table)
{
    // This is also true for an empty list. One row with an id is enough to go on, and the store
    // skips the rows without one.
    if (std::none_of(rows.begin(), rows.end(), [](const Row& row) { return row.id.has_value(); }))
        return;
    const std::string name = getReturnTableName(table);
    storeManger()->insertRows(rows, name, maxCount);
}

void XGRKTBTool::deleteObjById(const Text& id, const std::string& table)
{
    if (!id)
        return;
    storeManger()->deleteObjectById(id, table);
}

void XGRKTBTool::deleteObjByIdArray(const std::vector<std::string>& ids, const std::string& table)
{
    storeManger()->deleteObjectsByIdArray(ids, table);
}

void XGRKTBTool::deleteAllObjfromTable(const std::string& table)
{
    storeManger()->clearTable(table);
}

void XGRKTBTool::deleteObjByCondition(const StoreCondition& condition, const std::string& table)
{
    storeManger()->deleteObjByCondition(condition, table);
}

void XGRKTBTool::updateDbById(const Text& id, const Text& type, const Text& position,
    const std::optional<Json>& object, const std::string& table)
{
    if (!id)
        return;
    storeManger()->updateWithId(id, object, type, position, table);
}

void XGRKTBTool::updateDbByIdArray(const std::vector<std::string>&, const std::vector<Json>&, const std::string&)
{
}

std::optional<XGRKTBTool::Item> XGRKTBTool::getDBObjectById(const Text& id, const std::string& table)
{
    if (!id)
        return std::nullopt;
    return storeManger()->getobjById(id, table);
}

std::optional<XGRKTBTool::Items> XGRKTBTool::getObjectByType(const Text& type, const std::string& table)
{
    if (!type)
        return std::nullopt;
    // The 0 lifts the row limit.
    return storeManger()->getObjItemWithSearchCondition(StoreCondition::where("type", *type), 0, table);
}

bool XGRKTBTool::getObjectByUrl(const std::string& address, const std::string& table)
{
    if (address.empty())
        return false;
    auto rows = storeManger()->getObjItemWithSearchCondition(StoreCondition::where("text1", address), 0, table);
    return rows && !rows->empty();
}

std::optional<XGRKTBTool::Items> XGRKTBTool::getLastTenDBObjectById(const Text& id, const std::string& table)
{
    if (!id)
        return storeManger()->getAllItemsFromTable(table);
    return storeManger()->getObjItemsWithobjId(id, 10, table);
}

std::optional<XGRKTBTool::Items> XGRKTBTool::getNewTenObjectById(const Text& id, const std::string& table)
{
    // Formatting a nil object in Objective-C yields this text, so it is handled like a missing id.
    if (!id || *id == "(null)")
        return std::nullopt;
    return storeManger()->getNewObjItemsWithobjId(id, 10, table);
}

std::optional<XGRKTBTool::Items> XGRKTBTool::getAllObjsFromTable(const std::string& table)
{
    return storeManger()->getAllItemsFromTable(table);
}

// A refused table name and a table without rows both give an empty list here, unlike
// getAllObjsFromTable, which returns nothing for the refused name.
std::vector<Json> XGRKTBTool::getAllObjsOnlyResultFromTable(const std::string& table)
{
    std::vector<Json> objects;
    if (auto rows = getAllObjsFromTable(table)) {
        for (auto& row : *rows) {
            if (row.itemResult)
                objects.push_back(std::move(*row.itemResult));
        }
    }
    return objects;
}

std::optional<XGRKTBTool::Items> XGRKTBTool::getObjWithCount(int count, const std::string& table)
{
    auto rows = storeManger()->getAnyCount(count, table);
    // Merges a refused table name and an empty result into one answer, so a returned list has at
    // least one row.
    if (!rows || rows->empty())
        return std::nullopt;
    return rows;
}

// Takes the first row in read order, which compares positions as text: a row at "9" comes before
// one at "10".
std::optional<XGRKTBTool::Item> XGRKTBTool::getLastObjFromTable(const std::string& table)
{
    auto rows = storeManger()->getAnyCount(1, table);
    if (!rows || rows->empty())
        return std::nullopt;
    return std::move(rows->front());
}

// The list can be shorter than the rows found, or even empty, since rows without an object are
// left out: five rows, two of them without one, give three objects.
std::optional<std::vector<Json>> XGRKTBTool::getObjOnlyResultWithCount(int count, const std::string& table)
{
    auto rows = getObjWithCount(count, table);
    if (!rows)
        return std::nullopt;
    std::vector<Json> objects;
    for (auto& row : *rows) {
        if (row.itemResult)
            objects.push_back(std::move(*row.itemResult));
    }
    return objects;
}

std::optional<XGRKTBTool::Items> XGRKTBTool::getNewTenObjectByCondition(const StoreCondition& condition,
    const std::string& table)
{
    return storeManger()->getObjItemWithSearchCondition(condition, 100, table);
}

// Counts by loading all rows, so the cost grows with the table. A refused table name gives 0, just
// like an empty table.
int XGRKTBTool::getObjCountFromTable(const std::string& table)
{
    auto rows = getAllObjsFromTable(table);
    return rows ? static_cast<int>(rows->size()) : 0;
}

}
