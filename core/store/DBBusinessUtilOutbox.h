#pragma once

#include "core/store/QRMZKeyValueItem.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/json/JsonMapper.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// The outbox of unsent class-circle posts ("table_sendClassnews") in the signed-in user's
// database. The post type is the request layer's; the store only needs its `creat_at`,
// `label_type`, an `init()` that fills the common parameters and a field list.
template <class Post>
class DBBusinessUtilOutbox {
public:
    // A post without `creat_at` is not stored.
    static void saveSendClassnewsInterfaceToDB(const Post& post)
    {
        if (!post.creat_at)
            return;
        XGRKTBTool::sharedRKTBManager().insertDBwithId(post.creat_at, post.label_type, post.creat_at,
            platform::json::keyValues(post), std::string(kTableSendClassnews));
    }

    static void deleteSendClassnewsInterfaceFromDBByCreateTime(const std::optional<std::string>& createTime)
    {
        XGRKTBTool::sharedRKTBManager().deleteObjById(createTime, kTableSendClassnews);
    }

    // Rebuilt posts: common parameters of the current session first, the stored values over them.
    static std::optional<Post> getSendClassnewsFromDBByCreateTime(const std::optional<std::string>& createTime)
    {
        auto row = XGRKTBTool::sharedRKTBManager().getDBObjectById(createTime, kTableSendClassnews);
        if (!row)
            return std::nullopt;
        return rebuilt(*row);
    }

    static std::vector<Post> getAllSendClassnewsFromDB()
    {
        std::vector<Post> posts;
        auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(kTableSendClassnews);
        for (const auto& row : rows.value_or(std::vector<QRMZKeyValueItem> {})) {
            if (auto post = rebuilt(row))
                posts.push_back(std::move(*post));
        }
        return posts;
    }

    static std::optional<Post> getFirstSendClassnewsInterfaceFromDB()
    {
        auto row = XGRKTBTool::sharedRKTBManager().getLastObjFromTable(kTableSendClassnews);
        if (!row)
            return std::nullopt;
        return rebuilt(*row);
    }

private:
    static std::optional<Post> rebuilt(const QRMZKeyValueItem& row)
    {
        if (!row.itemResult || !row.itemResult->is_object())
            return std::nullopt;
        Post fresh;
        fresh.init();
        platform::Json merged = platform::json::keyValues(fresh);
        merged.update(*row.itemResult);
        return platform::json::mapObject<Post>(merged);
    }
};

}
