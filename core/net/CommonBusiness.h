#pragma once

#include "core/net/ConfigInfoResult.h"
#include "core/store/MyEquipmentResult.h"
#include "platform/json/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

class RightManagement;

// The core's own server requests: the environment configuration, the feature rights and the
// child's device list. Each is a GET with fresh common parameters; failures pass the engine's
// text through and change nothing local.
class CommonBusiness {
public:
    using Failure = std::function<void(const std::optional<std::string>&)>;

    // A "data" dictionary updates the configuration; success gets the whole reply.
    static void getConfigInfoFromServer(std::function<void(const ConfigInfoResult&)> success, Failure failure);
    // Fills and saves the rights tree; success gets the shared rights.
    static void getRMConfigFromServer(std::function<void(RightManagement&)> success, Failure failure);
    // Replaces the rows of "Equipment_Table"; success gets the devices.
    static void getMyEquipmentFromServer(std::function<void(const std::vector<MyEquipmentResult>&)> success, Failure failure);

    // Where a configuration reply's "data" goes (the shared configuration model).
    using ConfigUpdater = std::function<void(const platform::Json& data)>;
    static void setConfigUpdater(ConfigUpdater);
};

}
