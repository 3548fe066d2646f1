/*
 * Keeps the device entries of the latest reply in one table of the shared store and picks the
 * video monitors out of it again.
 */
#include "core/store/EquipmentTable.h"

#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/LeadingInteger.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

constexpr long kVideoMonitorType = 2;

}

std::vector<MyEquipmentResult> EquipmentTable::replaceWithReply(const platform::ParsedJson& reply)
{
    const auto devices =
        platform::json::mapMember<std::vector<MyEquipmentResult>>(reply, "data").value_or(std::vector<MyEquipmentResult>{});
    auto& store = XGRKTBTool::sharedRKTBManager();
    // This runs even when the reply held no usable list, so the table is then left empty.
    store.deleteAllObjfromTable(kTableEquipment);
    for (const auto& device : devices)
        store.insertDBwithId(device._id, device.type, device._id, platform::json::keyValues(device),
            std::string(kTableEquipment));
    // Entries without an `_id` get no row but are still part of the answer.
    return devices;
}

std::vector<MyEquipmentResult> EquipmentTable::videoMonitorEntries()
{
    std::vector<MyEquipmentResult> monitors;
    for (const auto& stored : XGRKTBTool::sharedRKTBManager().getAllObjsOnlyResultFromTable(kTableEquipment)) {
        auto entry = platform::json::mapObject<MyEquipmentResult>(stored);
        // The type is text, so its leading integer is compared; a missing type counts as empty
        // text.
        if (leadingInteger(entry.type.value_or("")) == kVideoMonitorType)
            monitors.push_back(std::move(entry));
    }
    return monitors;
}

}
