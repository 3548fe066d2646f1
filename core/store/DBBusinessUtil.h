#pragma once

#include "core/push/GeTuiResultModel.h"
#include "core/store/QRMZKeyValueItem.h"
#include "core/store/SendClassNewsInterface.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// The stored push messages ("PushMessage_Table", at most 50) and the outbox of unsent
// class-circle posts ("table_sendClassnews"), both in the signed-in user's database.
class DBBusinessUtil {
public:
    // Push messages. Fill-ins first (they change the message): an empty `operated_at` becomes
    // now, an empty `pos` and an empty `item_id` become `operated_at`.
    static void insertGeTuiInfoToDB(GeTuiResultModel& message);
    // Rows of the service, and of the operate type when one is given; at most 100, newest first.
    static std::vector<QRMZKeyValueItem> getGeTuiInfoByServiceType(const std::string& serviceType,
        const std::optional<std::string>& operateType);
    static void clearGeTuiInfoByServiceType(const std::string& serviceType,
        const std::optional<std::string>& operateType);
    static void deleteGeTuiInfoById(const std::optional<std::string>& itemId);
    static std::string getEastEightDistrictsTimeString();

    // Outbox. A post without `creat_at` is not stored.
    static void saveSendClassnewsInterfaceToDB(const SendClassNewsInterface& post);
    static void deleteSendClassnewsInterfaceFromDBByCreateTime(const std::optional<std::string>& createTime);
    // Rebuilt posts: common parameters of the current session first, the stored values over them.
    static std::optional<SendClassNewsInterface> getSendClassnewsFromDBByCreateTime(
        const std::optional<std::string>& createTime);
    static std::vector<SendClassNewsInterface> getAllSendClassnewsFromDB();
    static std::optional<SendClassNewsInterface> getFirstSendClassnewsInterfaceFromDB();
};

}
