/*
 * Turns push messages into rows of the push table and reads or removes them by service and operate
 * type. Both inserts fill the blanks on the caller's own objects, so the caller sees the final
 * time, position and id afterwards. Ids made here depend on what the table already holds, so they
 * are chosen just before the rows are written.
 */
#include "core/push/DBBusinessUtil.h"

#include "core/store/QRMZKeyValueStore.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/json/JsonMapper.h"

#include <set>

namespace vq {

namespace {

    // The single and the batch insert pass the same limit, so the table is held to one size
    // whichever is used.
    constexpr int kMaxPushMessages = 50;

    // Shared by reading and clearing, so both select the same rows. An empty or missing operate
    // type drops the second test: a clear without one covers all messages of the service.
    StoreCondition pushCondition(const std::string& serviceType, const std::optional<std::string>& operateType)
    {
        auto condition = StoreCondition::where("type", serviceType);
        if (!isEmptyText(operateType))
            condition.andWhere("text1", *operateType);
        return condition;
    }

}

std::string DBBusinessUtil::getEastEightDistrictsTimeString()
{
    return QRMZKeyValueStore::getEastEightDistrictsTimeString();
}

// A message without an id is stored under its time; another one stored in the same second is
// another message, not this one again: it takes the next "time-n" free in the store and in the
// slice being stored with it.
static std::string freePushIdAt(const std::string& time, const std::set<std::string>& givenHere)
{
    auto& store = XGRKTBTool::sharedRKTBManager();
    std::string id = time;
    // The plain time counts as the first, so numbering starts at 2. If T and T-2 are both taken,
    // the loop tries T, then T-2, and stops with T-3.
    for (int n = 2; givenHere.count(id) || store.getDBObjectById(id, std::string(kTablePushMessage)); ++n)
        id = time + "-" + std::to_string(n);
    return id;
}

void DBBusinessUtil::insertGeTuiInfoToDB(GeTuiResultModel& message)
{
    // The time has to be settled first: the position copies it, and the id is built from it by
    // dereferencing the optional.
    if (isEmptyText(message.operated_at))
        message.operated_at = getEastEightDistrictsTimeString();
    if (isEmptyText(message.pos))
        message.pos = message.operated_at;
    // A single message has no companions in its slice, so the set is empty and only the store is
    // checked.
    if (isEmptyText(message.item_id))
        message.item_id = freePushIdAt(*message.operated_at, {});
    XGRKTBTool::sharedRKTBManager().insertDBwithId(message.item_id, message.service_type, message.pos,
        message.operated_at, platform::json::keyValues(message), std::string(kTablePushMessage), kMaxPushMessages,
        message.operate_type, std::nullopt, std::nullopt);
}

void DBBusinessUtil::insertGeTuiInfosToDB(std::vector<GeTuiResultModel>& messages)
{
    std::vector<QRMZKeyValueRow> rows;
    rows.reserve(messages.size());
    // Ids made during this call. Their rows reach the store only after the loop, so a look into
    // the store alone would miss them: three messages without id, all timed T, get T, T-2 and T-3
    // when T is free.
    std::set<std::string> givenHere;
    for (auto& message : messages) {
        if (isEmptyText(message.operated_at))
            message.operated_at = getEastEightDistrictsTimeString();
        if (isEmptyText(message.pos))
            message.pos = message.operated_at;
        if (isEmptyText(message.item_id)) {
            message.item_id = freePushIdAt(*message.operated_at, givenHere);
            givenHere.insert(*message.item_id);
        }
        rows.push_back({message.item_id, platform::json::keyValues(message), message.service_type, message.pos,
            message.operated_at, message.operate_type, std::nullopt, std::nullopt});
    }
    // An empty batch leaves the store untouched.
    if (!rows.empty())
        XGRKTBTool::sharedRKTBManager().insertRows(rows, kMaxPushMessages, std::string(kTablePushMessage));
}

std::vector<QRMZKeyValueItem> DBBusinessUtil::getGeTuiInfoByServiceType(const std::string& serviceType,
    const std::optional<std::string>& operateType)
{
    auto rows = XGRKTBTool::sharedRKTBManager().getNewTenObjectByCondition(pushCondition(serviceType, operateType),
        kTablePushMessage);
    // A query that gives no value becomes an empty list, so callers cannot tell it from a service
    // without messages.
    return rows.value_or(std::vector<QRMZKeyValueItem> {});
}

void DBBusinessUtil::clearGeTuiInfoByServiceType(const std::string& serviceType,
    const std::optional<std::string>& operateType)
{
    XGRKTBTool::sharedRKTBManager().deleteObjByCondition(pushCondition(serviceType, operateType), kTablePushMessage);
}

void DBBusinessUtil::deleteGeTuiInfoById(const std::optional<std::string>& itemId)
{
    XGRKTBTool::sharedRKTBManager().deleteObjById(itemId, kTablePushMessage);
}

}
