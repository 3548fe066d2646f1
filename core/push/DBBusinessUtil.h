#pragma once

#include "core/net/SendClassNewsInterface.h"
#include "core/push/GeTuiResultModel.h"
#include "core/store/DBBusinessUtilOutbox.h"
#include "core/store/QRMZKeyValueItem.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// The stored push messages ("PushMessage_Table", at most 50) and, from the store, the outbox of
// unsent class-circle posts, both in the signed-in user's database.
class DBBusinessUtil : public DBBusinessUtilOutbox<SendClassNewsInterface> {
public:
    // Fill-ins first (they change the message): an empty `operated_at` becomes now, an empty
    // `pos` and an empty `item_id` become `operated_at`.
    static void insertGeTuiInfoToDB(GeTuiResultModel& message);
    // Each as above, all in one transaction.
    static void insertGeTuiInfosToDB(std::vector<GeTuiResultModel>& messages);
    // Rows of the service, and of the operate type when one is given; at most 100, newest first.
    static std::vector<QRMZKeyValueItem> getGeTuiInfoByServiceType(const std::string& serviceType,
        const std::optional<std::string>& operateType);
    static void clearGeTuiInfoByServiceType(const std::string& serviceType,
        const std::optional<std::string>& operateType);
    static void deleteGeTuiInfoById(const std::optional<std::string>& itemId);
    static std::string getEastEightDistrictsTimeString();
};

}
