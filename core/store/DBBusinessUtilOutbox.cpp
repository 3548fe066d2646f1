/*
 * Keeps unsent posts as JSON rows and turns rows back into posts. The reading methods pass what
 * they find through rebuilt(), so a row that does not hold a JSON object comes back as none, or is
 * left out of the full list.
 */
#include "core/store/DBBusinessUtil.h"

#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

    std::optional<SendClassNewsInterface> rebuilt(const QRMZKeyValueItem& row)
    {
        if (!row.itemResult || !row.itemResult->is_object())
            return std::nullopt;
        SendClassNewsInterface fresh;
        fresh.init();
        platform::Json merged = platform::json::keyValues(fresh);
        // A stored key replaces the fresh value of that name, and keys the row lacks keep the
        // fresh one: {a:1, b:2} updated with {b:3} gives {a:1, b:3}. The order matters, since the
        // reverse would overwrite what the user saved.
        merged.update(*row.itemResult);
        return platform::json::mapObject<SendClassNewsInterface>(merged);
    }

}

void DBBusinessUtil::saveSendClassnewsInterfaceToDB(const SendClassNewsInterface& post)
{
    if (!post.creat_at)
        return;
    // `creat_at` is the row's id, the same value the lookup and the delete by creation time search
    // for.
    XGRKTBTool::sharedRKTBManager().insertDBwithId(post.creat_at, post.label_type, post.creat_at,
        platform::json::keyValues(post), std::string(kTableSendClassnews));
}

void DBBusinessUtil::deleteSendClassnewsInterfaceFromDBByCreateTime(const std::optional<std::string>& createTime)
{
    XGRKTBTool::sharedRKTBManager().deleteObjById(createTime, kTableSendClassnews);
}

std::optional<SendClassNewsInterface> DBBusinessUtil::getSendClassnewsFromDBByCreateTime(
    const std::optional<std::string>& createTime)
{
    auto row = XGRKTBTool::sharedRKTBManager().getDBObjectById(createTime, kTableSendClassnews);
    if (!row)
        return std::nullopt;
    return rebuilt(*row);
}

std::vector<SendClassNewsInterface> DBBusinessUtil::getAllSendClassnewsFromDB()
{
    std::vector<SendClassNewsInterface> posts;
    auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(kTableSendClassnews);
    // A missing row list is treated like an empty one, so the caller gets an empty vector either
    // way.
    for (const auto& row : rows.value_or(std::vector<QRMZKeyValueItem> {})) {
        if (auto post = rebuilt(row))
            posts.push_back(std::move(*post));
    }
    return posts;
}

std::optional<SendClassNewsInterface> DBBusinessUtil::getFirstSendClassnewsInterfaceFromDB()
{
    auto row = XGRKTBTool::sharedRKTBManager().getLastObjFromTable(kTableSendClassnews);
    if (!row)
        return std::nullopt;
    return rebuilt(*row);
}

}
