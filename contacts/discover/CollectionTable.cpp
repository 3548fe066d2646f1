/*
 * Keeps the collected pages as rows of one table in the shared key-value store, each row holding
 * the model as a JSON object. The writes all go through writeCollectionRow, which skips models
 * without an id and fills in a missing time. The reads turn rows back into models and drop those
 * whose object is not a dictionary. The class holds no state of its own, so every caller sees the
 * same rows.
 */
#include "contacts/discover/CollectionTable.h"

#include "contacts/discover/DiscoverKeys.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/json/JsonMapper.h"
#include "kit/DateExtension.h"

namespace vq {

namespace {

XGRKTBTool& collectionStore()
{
    return XGRKTBTool::sharedRKTBManager();
}

// The row's time in milliseconds like every other row, so the row limit and the paging reads
// compare like with like; a model without one counts as collected now.
std::string collectionCreatedTime(const CollectionModel& model)
{
    return isEmptyText(model.created_at) ? getNowTimeStamp() : *model.created_at;
}

// A collection without an id has no row: nothing could find or delete it again.
void writeCollectionRow(const CollectionModel& model, int maxCount, const std::optional<std::string>& address)
{
    if (isEmptyText(model._id))
        return;
    // The id is both the row's key and one of its stored values. The address is also handed over
    // beside the model, for the lookup by address.
    collectionStore().insertDBwithId(model._id, model.type, model._id, collectionCreatedTime(model), platform::json::keyValues(model),
        kTableCollection, maxCount, address, std::nullopt, std::nullopt);
}

// No result from the store gives an empty list, so callers need not tell it from a table without
// matches.
CollectionTable::Models collectionModelsOfRows(const std::optional<XGRKTBTool::Items>& rows)
{
    CollectionTable::Models models;
    if (!rows)
        return models;
    for (const auto& row : *rows)
        if (row.itemResult && row.itemResult->is_object())
            models.push_back(platform::json::mapObject<CollectionModel>(*row.itemResult));
    return models;
}

}

void CollectionTable::replaceAll(const Models& models)
{
    // The old rows go first, so collections that the server no longer lists disappear. An empty
    // list leaves the table empty.
    collectionStore().deleteAllObjfromTable(kTableCollection);
    // Written from the back, so the reply's first model is inserted last: A, B, C goes in as C, B,
    // A.
    for (auto model = models.rbegin(); model != models.rend(); ++model)
        writeCollectionRow(*model, kCollectionRowLimit, model->address);
}

void CollectionTable::writeBack(const Models& models)
{
    // Rows are written in the given order, with 0 in place of the row limit and no separate
    // address. Rows not in the list stay as they are.
    for (const auto& model : models)
        writeCollectionRow(model, 0, std::nullopt);
}

void CollectionTable::writeCollected(const CollectionModel& model)
{
    writeCollectionRow(model, kCollectionRowLimit, model.address);
}

void CollectionTable::remove(const std::string& collectionId)
{
    collectionStore().deleteObjById(collectionId, kTableCollection);
}

bool CollectionTable::isCollected(const std::string& address)
{
    // Compares the address, not the id, because a page that has just loaded knows only its
    // address.
    return collectionStore().getObjectByUrl(address, kTableCollection);
}

CollectionTable::Models CollectionTable::first(int count)
{
    Models models;
    // This read returns the bare objects and not whole rows, so it checks them itself instead of
    // using collectionModelsOfRows. Damaged ones are dropped after the count is applied, so fewer
    // than `count` models may come back.
    const auto objects = collectionStore().getObjOnlyResultWithCount(count, kTableCollection);
    // A damaged row (its object no dictionary) has nothing to show.
    if (objects)
        for (const auto& object : *objects)
            if (object.is_object())
                models.push_back(platform::json::mapObject<CollectionModel>(object));
    return models;
}

CollectionTable::Models CollectionTable::newerThan(const std::optional<std::string>& collectionId)
{
    // The id names the row to page from and is not itself a position or a time.
    return collectionModelsOfRows(collectionStore().getNewTenObjectById(collectionId, kTableCollection));
}

CollectionTable::Models CollectionTable::olderThan(const std::optional<std::string>& collectionId)
{
    return collectionModelsOfRows(collectionStore().getLastTenDBObjectById(collectionId, kTableCollection));
}

}
