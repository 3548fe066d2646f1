/*
 * Keeps JSON objects as rows of SQLite tables that share one column layout. Writers archive the
 * object first and then run their statement through inQueue; readers build a SELECT and end in
 * getItemsWithSQL, which copies the rows inside the queue and decodes them afterwards. Table names
 * go into the SQL text after checkTableName, while row values are bound. Inserts, updates and
 * deletes do not create their table, so it has to exist by then; the readers create it themselves.
 * Once the store is closed, writes do nothing and reads find no rows.
 */
#include "core/store/QRMZKeyValueStore.h"

#include "core/store/StoreKeys.h"
#include "core/store/StorePaths.h"
#include "platform/foundation/Clock.h"

#include <cmath>
#include <ctime>

namespace vq {

namespace {

    // Both columns are TEXT and sort as text, so position "9" comes before "10". A Limit added
    // after this keeps the top of this order.
    const std::string kReadOrder = " order by position desc, createdTime desc";

    // A DatabaseRow is valid only inside its callback, so the columns are copied into this, with
    // the archive still as bytes.
    struct RawRow {
        std::string itemId;
        std::optional<Blob> itemObject;
        std::optional<std::string> dicModel;
        double createdTime = 0;
        std::optional<std::string> type, position, text1, text2, text3;
    };

    // SQLite cannot bind a column name, so it goes into the statement as text and only the names
    // listed here may pass. `id` and `position` are not among them, so an update leaves both as
    // they were.
    bool isUpdatableColumn(const std::string& column)
    {
        return column == "json" || column == "dicModel" || column == "createdTime" || column == "type"
            || column == "text1" || column == "text2" || column == "text3";
    }

    // An absent text becomes SQL NULL; an empty one stays an empty string.
    SqlValue bound(const std::optional<std::string>& text)
    {
        if (!text)
            return std::monostate {};
        return *text;
    }


    // Guards the swap of a store's queue pointer on close.
    std::mutex& storeQueueMutex()
    {
        // One mutex serves all stores. It is held just long enough to copy or swap a pointer, not
        // while statements run.
        static std::mutex mutex;
        return mutex;
    }

}

std::shared_ptr<QRMZKeyValueStore> QRMZKeyValueStore::initDBWithName(const std::string& fileName)
{
    return initWithDBWithPath(storeDocumentsDirectory() + "/" + fileName);
}

std::shared_ptr<QRMZKeyValueStore> QRMZKeyValueStore::initWithDBWithPath(const std::string& path)
{
    return std::make_shared<QRMZKeyValueStore>(path);
}

// Names kTableSendClassnews as the table whose rows are counted for the log when a damaged file is
// set aside.
QRMZKeyValueStore::QRMZKeyValueStore(std::string path)
    : m_path(std::move(path))
    , m_dbQueue(std::make_shared<DatabaseQueue>(m_path, kTableSendClassnews))
{
    storeLog("数据库路径:" + m_path);
}

// The pointer is taken out under the mutex but the queue is closed after releasing it, since
// closing waits for a running block and would otherwise hold up every other store. A second close
// finds no pointer and does nothing.
void QRMZKeyValueStore::close()
{
    std::shared_ptr<DatabaseQueue> queue;
    {
        std::lock_guard lock(storeQueueMutex());
        queue.swap(m_dbQueue);
    }
    if (queue)
        queue->close();
}

// The local copy keeps the queue alive while the block runs, even if close drops the member
// meanwhile. The block has ended when this returns, so callers may capture locals by reference. On
// a closed store the block does not run and the caller is not told, so captured results need a
// sensible starting value.
void QRMZKeyValueStore::inQueue(const std::function<void(Database&)>& block)
{
    std::shared_ptr<DatabaseQueue> queue;
    {
        std::lock_guard lock(storeQueueMutex());
        queue = m_dbQueue;
    }
    if (queue)
        queue->inDatabase(block);
}

// Does no escaping: it relies on checkTableName having refused quotes. The quotes let a name begin
// with a digit or equal an SQL keyword.
std::string QRMZKeyValueStore::quoted(const std::string& table)
{
    return "\"" + table + "\"";
}

bool QRMZKeyValueStore::checkTableName(const std::string& table)
{
    if (table.empty())
        return false;
    // The explicit ASCII ranges keep the result independent of the locale: "Table_1" passes, "a-b"
    // does not.
    for (unsigned char c : table) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

void QRMZKeyValueStore::createCustomTableWithName(const std::string& table)
{
    if (!checkTableName(table))
        return;
    // The set of known tables is looked up and changed inside the queue, whose lock guards it
    // here. A name is added only after the statement succeeded, so a failed creation is tried
    // again on the next call.
    inQueue([&](Database& db) {
        if (m_createdTables.count(table))
            return;
        // The column order matters: getItemsWithSQL reads SELECT * by position, from id at 0 to
        // text3 at 8.
        const std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(table)
            + " ( id TEXT NOT NULL, json blob , dicModel TEXT , createdTime TEXT NOT NULL, type TEXT, position TEXT NOT NULL,"
              " text1 TEXT, text2 TEXT, text3 TEXT, PRIMARY KEY(id)) ";
        if (db.executeUpdate(sql))
            m_createdTables.insert(table);
    });
}

void QRMZKeyValueStore::insertwithId(const Text& id, const std::optional<Json>& object, const Text& type,
    const Text& position, const std::string& table, const Text& createdTime, int maxCount, const Text& text1,
    const Text& text2, const Text& text3)
{
    if (!id || !object || !position || !checkTableName(table))
        return;
    // Archived first: an object that cannot be archived must not cost the table a row.
    auto archive = ObjectArchive::archive(*object);
    if (!archive)
        return;
    // A maxCount of 0 means no limit. With a maxCount of 100 and 100 rows, the oldest row goes
    // first and a new id brings the table back to 100.
    if (maxCount != 0 && getDbObjCountIsMoreThanTheDefaultCount(maxCount, table))
        inQueue([&](Database& db) { deleteOldestRow(db, table); });
    const std::string time = createdTime ? *createdTime : getEastEightDistrictsTimeString();
    // The object and createdTime slots stay empty because replaceRow takes the archive and the
    // time as separate arguments.
    const QRMZKeyValueRow row { id, std::nullopt, type, position, std::nullopt, text1, text2, text3 };
    inQueue([&](Database& db) { replaceRow(db, table, row, std::move(*archive), time); });
}

void QRMZKeyValueStore::insertRows(const std::vector<QRMZKeyValueRow>& rows, const std::string& table, int maxCount)
{
    if (!checkTableName(table))
        return;
    // Points at the caller's row instead of copying it, which holds because the queue finishes the
    // block before insertRows returns.
    struct Ready {
        const QRMZKeyValueRow* row;
        Blob archive;
        std::string createdTime;
    };
    // Archiving and the clock stay outside the queue, as they do for single writes.
    std::vector<Ready> ready;
    ready.reserve(rows.size());
    for (const auto& row : rows) {
        if (!row.id || !row.object || !row.position)
            continue;
        auto archive = ObjectArchive::archive(*row.object);
        if (!archive)
            continue;
        ready.push_back({ &row, std::move(*archive),
            row.createdTime ? *row.createdTime : getEastEightDistrictsTimeString() });
    }
    if (ready.empty())
        return;
    inQueue([&](Database& db) {
        db.inTransaction([&] {
            // A row whose statement fails is lost alone, as a single write would be.
            for (auto& one : ready) {
                // Counted again for each row, since earlier rows of the batch may have filled the
                // table: with 9 rows, a maxCount of 10 and three new ids, the second and third
                // each push out the oldest row.
                if (maxCount != 0 && countRows(db, table) >= maxCount)
                    deleteOldestRow(db, table);
                replaceRow(db, table, *one.row, std::move(one.archive), one.createdTime);
            }
            // The answer does not depend on the single rows, so those that were written get
            // committed; a rollback follows only when the commit itself fails.
            return true;
        });
    });
}

// Must be called from inside a queue block. The answer stays 0 when the query fails, for instance
// because the table does not exist.
std::int64_t QRMZKeyValueStore::countRows(Database& db, const std::string& table)
{
    std::int64_t rows = 0;
    db.executeQuery("SELECT count(id) as count from " + quoted(table), {},
        [&](const DatabaseRow& row) { rows = row.intValue(0); });
    return rows;
}

// Used as a value, the inner select yields just its first row, so one row goes at a time, and none
// when the table is empty. The times compare as text, which matches their numeric order while they
// have the same number of digits.
void QRMZKeyValueStore::deleteOldestRow(Database& db, const std::string& table)
{
    db.executeUpdate(
        "DELETE  from " + quoted(table) + " where id = (select id from " + quoted(table) + " order by createdTime) ");
}

// An existing row with the same id is replaced as a whole, so its old optional texts do not
// survive. dicModel is written as NULL, which lets a later read return the archive. Callers must
// have checked id and position, as both are dereferenced here.
bool QRMZKeyValueStore::replaceRow(Database& db, const std::string& table, const QRMZKeyValueRow& row, Blob archive,
    const std::string& createdTime)
{
    return db.executeUpdate("REPLACE INTO " + quoted(table)
            + " (id, json, dicModel, createdTime,type,position,text1,text2,text3) values (?,?,?,?,?,?,?,?,?)",
        { *row.id, std::move(archive), std::monostate {}, createdTime, bound(row.type), *row.position,
            bound(row.text1), bound(row.text2), bound(row.text3) });
}

void QRMZKeyValueStore::insertwithId(const Text& id, const std::optional<Json>& object, const Text& type,
    const Text& position, const std::string& table, const Text& createdTime, int maxCount)
{
    insertwithId(id, object, type, position, table, createdTime, maxCount, std::nullopt, std::nullopt, std::nullopt);
}

void QRMZKeyValueStore::insertwithId(const Text& id, const std::optional<Json>& object, const Text& type,
    const Text& position, const std::string& table, int maxCount)
{
    insertwithId(id, object, type, position, table, std::nullopt, maxCount);
}

void QRMZKeyValueStore::deleteObjectById(const Text& id, const std::string& table)
{
    if (!id || !checkTableName(table))
        return;
    inQueue([&](Database& db) { db.executeUpdate("DELETE from " + quoted(table) + " where id = ?", { *id }); });
}

void QRMZKeyValueStore::deleteObjectsByIdArray(const std::vector<std::string>& ids, const std::string& table)
{
    if (ids.empty() || !checkTableName(table))
        return;
    // One placeholder per id, so three ids give "?,?,?" and the ids themselves are bound as
    // values.
    std::string placeholders;
    SqlValues values;
    for (const auto& id : ids) {
        placeholders += placeholders.empty() ? "?" : ",?";
        values.emplace_back(id);
    }
    inQueue([&](Database& db) {
        db.executeUpdate("DELETE from " + quoted(table) + " where id in ( " + placeholders + " )", values);
    });
}

void QRMZKeyValueStore::deleteObjByCondition(const StoreCondition& condition, const std::string& table)
{
    // An empty condition is refused instead of matching every row; emptying a table is left to
    // clearTable.
    if (condition.isEmpty() || !condition.isValid() || !checkTableName(table))
        return;
    inQueue([&](Database& db) {
        db.executeUpdate("DELETE from " + quoted(table) + " where " + condition.sql(), condition.values());
    });
}

void QRMZKeyValueStore::clearTable(const std::string& table)
{
    if (!checkTableName(table))
        return;
    inQueue([&](Database& db) { db.executeUpdate("DELETE from " + quoted(table)); });
}

// Equality counts as well: 5 rows against a count of 5 answer true, which is what lets an insert
// make room before it writes.
bool QRMZKeyValueStore::getDbObjCountIsMoreThanTheDefaultCount(int count, const std::string& table)
{
    if (!checkTableName(table))
        return false;
    std::int64_t rows = 0;
    inQueue([&](Database& db) { rows = countRows(db, table); });
    return rows >= count;
}

// Changes one column of an existing row. An absent value leaves the column alone instead of
// clearing it, and an unknown id changes nothing.
void QRMZKeyValueStore::updateWithId(const Text& id, const Text& column, const std::optional<Json>& value,
    const std::string& table)
{
    if (!id || !column || !value || !isUpdatableColumn(*column) || !checkTableName(table))
        return;
    if (*column == "json" || *column == "dicModel") {
        auto archive = ObjectArchive::archive(*value);
        if (!archive)
            return;
        // Both names end up writing the archive into json. dicModel has to be cleared because
        // getItemsWithSQL prefers its text over the archive and would go on returning the old
        // value.
        updateOneWithId(id, "dicModel", table);
        inQueue([&](Database& db) {
            db.executeUpdate("UPDATE " + quoted(table) + " set json = ? WHERE id = ?", { std::move(*archive), *id });
        });
        return;
    }
    // A string is stored bare, since dump would put quotes around it; other values are stored as
    // their JSON text, such as 5 or true.
    SqlValue text = value->is_string() ? SqlValue(value->get<std::string>()) : SqlValue(value->dump());
    inQueue([&](Database& db) {
        db.executeUpdate("UPDATE " + quoted(table) + " set " + *column + " = ? WHERE id = ?", { text, *id });
    });
}

// Sets the column to NULL. For createdTime, which is declared NOT NULL, the statement fails and
// the row stays as it was.
void QRMZKeyValueStore::updateOneWithId(const Text& id, const std::string& column, const std::string& table)
{
    if (!id || !isUpdatableColumn(column) || !checkTableName(table))
        return;
    inQueue([&](Database& db) {
        db.executeUpdate("UPDATE " + quoted(table) + " set " + column + " = ? WHERE id = ?", { std::monostate {}, *id });
    });
}

// Updates the row column by column, each with its own statement. The unnamed parameter is the
// position, which is ignored, so a row keeps its place in the read order.
void QRMZKeyValueStore::updateWithId(const Text& id, const std::optional<Json>& object, const Text& type,
    const Text&, const std::string& table, const Text& text1, const Text& text2, const Text& text3)
{
    auto asValue = [](const Text& text) -> std::optional<Json> {
        if (!text)
            return std::nullopt;
        return Json(*text);
    };
    updateWithId(id, std::string("json"), object, table);
    updateWithId(id, std::string("dicModel"), object, table);
    updateWithId(id, std::string("type"), asValue(type), table);
    updateWithId(id, std::string("text1"), asValue(text1), table);
    updateWithId(id, std::string("text2"), asValue(text2), table);
    updateWithId(id, std::string("text3"), asValue(text3), table);
}

void QRMZKeyValueStore::updateWithId(const Text& id, const std::optional<Json>& object, const Text& type,
    const Text& position, const std::string& table)
{
    updateWithId(id, object, type, position, table, std::nullopt, std::nullopt, std::nullopt);
}

std::optional<QRMZKeyValueItem> QRMZKeyValueStore::getobjById(const Text& id, const std::string& table)
{
    if (!id || !checkTableName(table))
        return std::nullopt;
    // The id is the primary key, so at most one row can match. A row whose archive cannot be
    // decoded is dropped on the way and also reads as nothing.
    auto items = getObjItemWithSearchCondition(StoreCondition::where("id", *id), 1, table);
    if (!items || items->empty())
        return std::nullopt;
    return std::move(items->front());
}

// No value means the table name was refused; an empty list means that no rows came back.
std::optional<QRMZKeyValueStore::Items> QRMZKeyValueStore::getObjItemWithSearchCondition(
    const std::optional<StoreCondition>& condition, int count, const std::string& table)
{
    if (!checkTableName(table))
        return std::nullopt;
    createCustomTableWithName(table);
    std::string sql = "SELECT * from " + quoted(table);
    SqlValues values;
    if (condition && !condition->isEmpty()) {
        // A filter on a column outside the layout matches nothing, as a failing query reads.
        if (!condition->isValid())
            return Items {};
        sql += " where " + condition->sql();
        values = condition->values();
    }
    sql += kReadOrder;
    // A count of 0 leaves the limit out and returns all matches.
    if (count != 0) {
        sql += " Limit ?";
        values.emplace_back(static_cast<std::int64_t>(count));
    }
    return getItemsWithSQL(sql, values, table);
}

// Selects rows strictly older or newer than the row with this id: with times 10, 20 and 30 and the
// id at 20, the older side gives 10 and the newer side 30. Rows sharing its createdTime are left
// out. An id not in the table makes the inner select NULL, so nothing matches; no id at all means
// no filter.
std::optional<QRMZKeyValueStore::Items> QRMZKeyValueStore::getCustomObjItemsWithobjId(const Text& id, bool newer,
    int count, const std::string& table)
{
    if (!checkTableName(table))
        return std::nullopt;
    createCustomTableWithName(table);
    std::string sql = "SELECT * from " + quoted(table);
    SqlValues values;
    if (id) {
        sql += std::string(" where createdTime ") + (newer ? ">" : "<") + " (select createdTime from " + quoted(table)
            + " where id= ?)";
        values.emplace_back(*id);
    }
    sql += kReadOrder;
    if (count != 0) {
        sql += " Limit ?";
        values.emplace_back(static_cast<std::int64_t>(count));
    }
    return getItemsWithSQL(sql, values, table);
}

std::optional<QRMZKeyValueStore::Items> QRMZKeyValueStore::getObjItemsWithobjId(const Text& id, int count,
    const std::string& table)
{
    return getCustomObjItemsWithobjId(id, false, count, table);
}

std::optional<QRMZKeyValueStore::Items> QRMZKeyValueStore::getNewObjItemsWithobjId(const Text& id, int count,
    const std::string& table)
{
    return getCustomObjItemsWithobjId(id, true, count, table);
}

std::optional<QRMZKeyValueStore::Items> QRMZKeyValueStore::getAllItemsFromTable(const std::string& table)
{
    return getObjItemsWithobjId(std::nullopt, 0, table);
}

std::optional<QRMZKeyValueStore::Items> QRMZKeyValueStore::getAnyCount(int count, const std::string& table)
{
    return getObjItemsWithobjId(std::nullopt, count, table);
}

// Expects a query that returns the full table layout in its declared order. The table name is
// needed only to delete rows that cannot be decoded.
QRMZKeyValueStore::Items QRMZKeyValueStore::getItemsWithSQL(const std::string& sql, const SqlValues& values,
    const std::string& table)
{
    std::vector<RawRow> rows;
    inQueue([&](Database& db) {
        db.executeQuery(sql, values, [&](const DatabaseRow& row) {
            RawRow raw;
            raw.itemId = row.text(0).value_or("");
            raw.itemObject = row.blob(1);
            raw.dicModel = row.text(2);
            raw.createdTime = row.doubleValue(3);
            raw.type = row.text(4);
            raw.position = row.text(5);
            raw.text1 = row.text(6);
            raw.text2 = row.text(7);
            raw.text3 = row.text(8);
            rows.push_back(std::move(raw));
        });
    });

    // Decoding runs outside the queue; an unreadable row is removed from this store's own file.
    Items items;
    items.reserve(rows.size());
    for (auto& raw : rows) {
        QRMZKeyValueItem item;
        // Only bytes that are present and fail to decode cost the row its place. A NULL or empty
        // archive keeps the row, with itemResult unset.
        if (raw.itemObject && !raw.itemObject->empty()) {
            item.itemResult = ObjectArchive::unarchive(*raw.itemObject);
            if (!item.itemResult) {
                deleteObjectById(raw.itemId, table);
                continue;
            }
        }
        // A dicModel text takes precedence over the decoded archive and is handed out as a JSON
        // string, not parsed.
        if (raw.dicModel)
            item.itemResult = Json(*raw.dicModel);
        item.itemId = std::move(raw.itemId);
        item.createdTime = raw.createdTime;
        item.type = std::move(raw.type);
        item.position = std::move(raw.position);
        item.text1 = std::move(raw.text1);
        item.text2 = std::move(raw.text2);
        item.text3 = std::move(raw.text3);
        items.push_back(std::move(item));
    }
    return items;
}

// Adds the local time zone's current offset to the clock's seconds: in a zone eight hours ahead of
// UTC, 28800 is added, so 1000 becomes 29800.
double QRMZKeyValueStore::getEastEightDistrictsTime()
{
    const double now = platform::Clock::shared().now();
    const std::time_t seconds = static_cast<std::time_t>(std::floor(now));
    std::tm local {};
    localtime_r(&seconds, &local);
    return now + static_cast<double>(local.tm_gmtoff);
}

// The fraction is cut off, so 1700.9 becomes "1700" and rows written within the same second get
// equal times.
std::string QRMZKeyValueStore::getEastEightDistrictsTimeString()
{
    return std::to_string(static_cast<long>(std::trunc(getEastEightDistrictsTime())));
}

}
