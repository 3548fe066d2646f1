#pragma once

#include "account/SettingInterface.h"
#include "core/net/RequestBaseResult.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The settings screen's server call. Stateless.
class SettingBussiness {
public:
    using Success = std::function<void(const RequestBaseResult&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // "/vq/common/password", enciphered: the cipher key must be stored first.
    static void postRevisepassWordfromSeviceWithInterface(SettingInterface interface, Success success, Failure failure);
};

}
