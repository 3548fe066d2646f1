#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// The application store's lookup of the published version.
class APPManager {
public:
    static std::shared_ptr<APPManager> factoryAPPManager();

    // Completion: (true, store version) when the store's version is newer than the running one,
    // else (false, running version). Absent identifier: the application's own.
    void verifyRequireUpdateToNewVersionWithAppId(const std::optional<std::string>& appId,
                                                   std::function<void(bool, const std::string&)> completion);
};

}
