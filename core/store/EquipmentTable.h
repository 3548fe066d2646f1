#pragma once

#include "core/store/MyEquipmentResult.h"
#include "platform/json/Json.h"

#include <vector>

namespace vq {

// "Equipment_Table": the current child's device entries of the last successful device-list
// reply. The launch screen and the device screens both write it through replaceWithReply, so the
// mine page reads the same rows whoever asked last.
class EquipmentTable {
public:
    // Maps the reply's "data" (nothing when it is missing or not a list), empties the table and
    // writes one row per entry with an `_id` (id and position the `_id`, type the entry's type).
    static std::vector<MyEquipmentResult> replaceWithReply(const platform::ParsedJson& reply);
    // The stored entries of type 2 (video monitors), in the store's order.
    static std::vector<MyEquipmentResult> videoMonitorEntries();
};

}
