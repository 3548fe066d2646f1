#pragma once

#include "core/config/RightControls.h"
#include "platform/json/Json.h"

#include <filesystem>
#include <mutex>
#include <optional>

namespace vq {

// The signed-in user's feature rights: one process-wide tree, kept in
// "RightsManagementConfig.plist" in the caches folder (the tree under the single key "data").
class RightManagement {
public:
    static RightManagement& sharedRightManagement();

    std::optional<ModuleControl> moduleControl() const;

    void readRightsConfig();
    void instanceConfig();
    // A value under "data" replaces the tree; without one (or with null) the tree stays.
    void parseConfig(const platform::Json& dictionary);
    // Written atomically, on the calling thread; a failed write is not reported.
    void saveRightsConfig() const;

    // The whole tree as the file holds it: {"data": {...}}, absent parts left out.
    platform::Json dictionary() const;
    static std::filesystem::path configPath();
    // Forgets the tree (a fresh process).
    void reset();

    RightManagement(const RightManagement&) = delete;
    RightManagement& operator=(const RightManagement&) = delete;

private:
    RightManagement() = default;

    mutable std::mutex m_mutex;
    std::optional<ModuleControl> m_moduleControl;
};

// An entry is hidden exactly when its feature exists and does not display.
bool isFeatureHidden(const std::optional<FeatureControl>& feature);

}
