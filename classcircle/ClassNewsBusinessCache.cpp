/*
 * Keeps the feed list in memory and its cached rows in step: a reply is merged into the list,
 * deletions go on to the table, and the head of the result is written back. Cached rows come out
 * in numeric position order. Outbox posts travel as records of the same type, so the id matching,
 * the write-back and the category filter each test isUnsent() to leave them alone.
 * getFailRequestList turns stored posts into such records by way of interfaceConvertToModel, then
 * changes their state from sending to retry.
 */
#include "classcircle/ClassNewsBusiness.h"

#include "classcircle/MomentKeys.h"
#include "classcircle/MomentPositions.h"
#include "core/push/DBBusinessUtil.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/json/JsonMapper.h"

#include <algorithm>

namespace vq {

namespace {

constexpr std::size_t kRowsWritten = 20;

// A missing value is read as empty text, so filter and sort treat a record without the field like
// one whose field is empty.
long long integerValue(const std::optional<std::string>& text)
{
    return leadingInteger(text.value_or(""));
}

// The unsent test comes first, so a server id cannot match an outbox post whatever its moment_id
// holds.
bool sameMoment(const ClassNewsModel& record, const std::string& momentId)
{
    return !record.isUnsent() && record.moment_id == momentId;
}

// The position is stored beside the serialized record, so rows can be ordered without unpacking
// it.
XGRKTBTool::Row cacheRow(const ClassNewsModel& record)
{
    return { record.moment_id, platform::json::keyValues(record), record.resource_type, record.pos, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt };
}

}

std::vector<QRMZKeyValueItem> ClassNewsBusiness::getClassNewsListFromDBWith()
{
    auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(kTableClassNews).value_or(std::vector<QRMZKeyValueItem>{});
    // The store orders positions as text; the newest moment must come first whatever its length.
    // Rows of equal position keep the store's order (newest write first).
    std::stable_sort(rows.begin(), rows.end(), [](const QRMZKeyValueItem& a, const QRMZKeyValueItem& b) {
        // The arguments are swapped to put the highest position first: "10" comes before "9",
        // which text order would reverse. A row without a position compares as empty text.
        return positionBefore(b.position.value_or(""), a.position.value_or(""));
    });
    return rows;
}

std::shared_ptr<ClassNewsModel> ClassNewsBusiness::recordFromCachedObject(const platform::Json& object)
{
    return recordFromKeys(object, kCachedMomentKeys);
}

ClassNewsList ClassNewsBusiness::updateClassNewsList(const ClassNewsList& list, const std::optional<GetClassNewsListModel>& reply)
{
    // Additions, updates and deletions are applied in that order, so a moment the reply both adds
    // and deletes ends up outside the list. Without a reply the list comes back as it was and its
    // head is still written to the cache.
    ClassNewsList merged;
    if (reply) {
        for (const auto& added : reply->add)
            merged.push_back(std::make_shared<ClassNewsModel>(added));
    }
    merged.insert(merged.end(), list.begin(), list.end());
    std::vector<std::string> deleted;
    if (reply) {
        for (const auto& updated : reply->update) {
            // An update without an id names no record, and the search below dereferences the id.
            if (!updated.moment_id || updated.moment_id->empty())
                continue;
            auto found = std::find_if(merged.begin(), merged.end(), [&](const auto& r) { return sameMoment(*r, *updated.moment_id); });
            if (found != merged.end())
                *found = std::make_shared<ClassNewsModel>(updated);
        }
        for (const auto& id : reply->del) {
            auto found = std::find_if(merged.begin(), merged.end(), [&](const auto& r) { return sameMoment(*r, id); });
            if (found != merged.end())
                merged.erase(found);
            // Noted even when the list has no such record, because the cache may still hold its
            // row.
            deleted.push_back(id);
        }
    }
    if (!deleted.empty())
        XGRKTBTool::sharedRKTBManager().deleteObjByIdArray(deleted, kTableClassNews);
    // One transaction for the write-back: a pull-down must not wait on a commit per row.
    std::vector<XGRKTBTool::Row> rows;
    for (std::size_t i = 0; i < merged.size() && i < kRowsWritten; ++i) {
        if (!merged[i]->isUnsent())
            rows.push_back(cacheRow(*merged[i]));
    }
    XGRKTBTool::sharedRKTBManager().insertRows(rows, 0, std::string(kTableClassNews));
    return merged;
}

void ClassNewsBusiness::cleanClassNewsFromDB()
{
    XGRKTBTool::sharedRKTBManager().deleteAllObjfromTable(kTableClassNews);
}

ClassNewsList ClassNewsBusiness::classNewsListFilter(const ClassNewsList& list, long type)
{
    ClassNewsList kept;
    // Both sides are compared as integers, so a `lable` of "2" matches type 2.
    std::copy_if(list.begin(), list.end(), std::back_inserter(kept),
        [type](const auto& record) { return !record->isUnsent() && integerValue(record->lable) == type; });
    return kept;
}

ClassNewsList ClassNewsBusiness::getFailRequestList(const ClassNewsList& latest)
{
    ClassNewsList posts;
    for (const auto& post : DBBusinessUtil::getAllSendClassnewsFromDB()) {
        if (isAlreadyOnServer(post, latest)) {
            deleteUnsentPost(post.creat_at);
            continue;
        }
        auto record = interfaceConvertToModel(post);
        // The conversion marks the post as sending; a post read back from the outbox waits for a
        // retry instead, so both flags are turned round.
        record->retry = true;
        record->retrySending = false;
        posts.push_back(record);
    }
    sortClassNewsByTime(posts);
    return posts;
}

// The record gets no moment_id or pos, as both come from the server. Its `created_at` is the
// post's own creat_at, the value sortClassNewsByTime orders by.
std::shared_ptr<ClassNewsModel> ClassNewsBusiness::interfaceConvertToModel(const SendClassNewsInterface& post)
{
    auto record = std::make_shared<ClassNewsModel>();
    record->lable = post.label_type;
    record->content = post.content;
    record->resource_type = post.resource_type;
    // These are outbox entries, not server image ids, so they are kept apart from `images`. A post
    // without photos gives an empty list.
    record->unsentImages = post.images.value_or(std::vector<SendCLassNewsImageModel>{});
    if (post.video && post.video->is_object())
        record->video = platform::json::mapObject<VideoModel>(*post.video);
    record->creator_id = post.user_id;
    record->creator_display_name = post.user_display_name;
    record->creator_avatar = post.user_avatar;
    record->creator_role = post.creator_role;
    record->is_owner = "1";
    record->retry = false;
    record->retrySending = true;
    record->created_at = post.creat_at;
    return record;
}

void ClassNewsBusiness::sortClassNewsByTime(ClassNewsList& list)
{
    // Compared as numbers, 1000 comes before 999; as text it would not. The strict comparison is
    // what keeps equal times in their former order.
    std::stable_sort(list.begin(), list.end(),
        [](const auto& a, const auto& b) { return integerValue(a->created_at) > integerValue(b->created_at); });
}

}
