#pragma once

#include "core/config/ChannelConfigModel.h"
#include "core/config/FeatureConfigModel.h"
#include "core/config/ServerConfigModel.h"
#include "core/config/SwitchConfigModel.h"
#include "core/config/ThirdPartyConfigModel.h"
#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <filesystem>
#include <mutex>
#include <optional>

namespace vq {

// The process-wide environment configuration: server and page addresses, outside-service keys,
// switches, the channel. Loaded from the caches copy of "EnvironmentConfig.plist" (or the shipped
// one), replaced group by group by the server, saved back to the caches copy. A group never loaded
// is absent. Group reads answer copies, so any thread may read.
class EnvironmentConfigModel {
public:
    // The five groups under their file keys; one field list for reading and writing the file.
    struct Groups {
        std::optional<ServerConfigModel> env_configs;
        std::optional<ThirdPartyConfigModel> thirdparty_configs;
        std::optional<SwitchConfigModel> switch_configs;
        std::optional<FeatureConfigModel> feature_flags;
        std::optional<ChannelConfigModel> channel_configs;

        VQ_JSON_FIELDS(Groups, env_configs, thirdparty_configs, switch_configs, feature_flags, channel_configs)
    };

    // Made once; the first access loads the file.
    static EnvironmentConfigModel& sharedEnvironmentConfigModel();
    // The shared instance re-read from the file (what making a new configuration gives).
    static EnvironmentConfigModel& init();

    // Loads the caches copy, else the shipped file, into the groups. Waits for saves under way.
    void instanceConfig();
    // Replaces each group present in the dictionary as a whole; absent groups stay. An `api_endpoint`
    // that is not an http(s) address never replaces one that is.
    void parseConfig(const platform::Json& dictionary);
    // A server reply's "data": parse, overlay the shipped file after an update, save.
    void updateConfig(const platform::Json& dictionary);
    // On the first start after an update (stored build number lower than the running one), the
    // shipped groups replace the server's.
    void backupConfig();
    // Snapshot now, written to the caches copy on a background queue.
    void saveConfig();
    // Blocks until every save asked for so far is on disk.
    void waitForSaves();

    std::optional<ServerConfigModel> env_configs() const;
    std::optional<ThirdPartyConfigModel> thirdparty_configs() const;
    std::optional<SwitchConfigModel> switch_configs() const;
    std::optional<FeatureConfigModel> feature_flags() const;
    std::optional<ChannelConfigModel> channel_configs() const;
    void setEnv_configs(std::optional<ServerConfigModel> group);
    void setThirdparty_configs(std::optional<ThirdPartyConfigModel> group);
    void setSwitch_configs(std::optional<SwitchConfigModel> group);
    void setFeature_flags(std::optional<FeatureConfigModel> group);
    void setChannel_configs(std::optional<ChannelConfigModel> group);
    Groups groups() const;

    static std::filesystem::path cachesPath();
    static std::optional<std::filesystem::path> shippedPath();
    // The file's dictionary, or nothing when it is missing or does not decode.
    static std::optional<platform::Json> readConfigFile(const std::filesystem::path& path);

private:
    EnvironmentConfigModel() = default;
    // A caches copy saved with an unusable server address takes the shipped one.
    void restoreShippedApiEndpoint();

    mutable std::mutex m_mutex;
    Groups m_groups;
};

}
