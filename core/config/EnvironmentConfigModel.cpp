/*
 * Holds the configuration groups in memory behind a mutex and keeps a copy of them on disk.
 * Loading reads the caches copy or, failing that, the shipped file, and hands the dictionary to
 * parseConfig, which merges it group by group. A server update takes the same merge, then the
 * overlay of shipped groups, then a save. The mutex guards only the groups; file access to the
 * caches copy is ordered by a separate serial queue, so slow disk work does not block readers of
 * the groups.
 */
#include "core/config/EnvironmentConfigModel.h"

#include "core/Keys.h"
#include "core/config/ConfigKeys.h"
#include "core/config/PlistJson.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/json/JsonMapper.h"
#include "platform/net/WebAddress.h"

namespace vq {

namespace {

    // Saves and reloads pass through this one queue, so a reload never meets a file half written.
    platform::dispatch::SerialQueue& fileQueue()
    {
        static platform::dispatch::SerialQueue queue("vq.environment-config");
        return queue;
    }

    // The group, its address and a web address form are all required; a present group alone is not
    // enough.
    bool isServerAddress(const std::optional<ServerConfigModel>& group)
    {
        return group && group->api_endpoint && platform::isWebAddress(*group->api_endpoint);
    }

}

EnvironmentConfigModel& EnvironmentConfigModel::sharedEnvironmentConfigModel()
{
    // The instance is allocated and never deleted, so code that runs during static destruction can
    // still reach it.
    static EnvironmentConfigModel* shared = [] {
        auto* model = new EnvironmentConfigModel();
        model->instanceConfig();
        return model;
    }();
    return *shared;
}

EnvironmentConfigModel& EnvironmentConfigModel::init()
{
    auto& shared = sharedEnvironmentConfigModel();
    // The reload merges into the existing instance, so references to it stay valid and groups the
    // file lacks keep their values in memory.
    shared.instanceConfig();
    return shared;
}

std::filesystem::path EnvironmentConfigModel::cachesPath()
{
    return platform::Sandbox::caches() / kEnvironmentConfigFile;
}

std::optional<std::filesystem::path> EnvironmentConfigModel::shippedPath()
{
    return platform::Bundle::mainBundle().pathForResource(kEnvironmentConfigName, kEnvironmentConfigType);
}

std::optional<platform::Json> EnvironmentConfigModel::readConfigFile(const std::filesystem::path& path)
{
    auto bytes = platform::files::read(path);
    if (!bytes)
        return std::nullopt;
    auto value = platform::Value::fromPropertyList(*bytes);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return PlistJson::toJson(*value);
}

void EnvironmentConfigModel::instanceConfig()
{
    std::optional<platform::Json> dictionary;
    // Running the read on the queue makes it wait for saves queued earlier. The lambda may capture
    // a local by reference because sync returns only after it has run.
    fileQueue().sync([&] {
        std::error_code error;
        // This overload reports trouble through the error code instead of throwing; a failed check
        // then counts as no caches copy.
        if (std::filesystem::exists(cachesPath(), error))
            dictionary = readConfigFile(cachesPath());
    });
    // A caches copy that does not decode must not cost every address: the shipped file stands in.
    const bool fromCaches = dictionary.has_value();
    if (!dictionary) {
        if (auto shipped = shippedPath())
            dictionary = readConfigFile(*shipped);
    }
    if (dictionary)
        parseConfig(*dictionary);
    // Must follow parseConfig, since it inspects the groups just merged. A load from the shipped
    // file skips it, as the repair would only read that same file again.
    if (fromCaches)
        restoreShippedApiEndpoint();
}

void EnvironmentConfigModel::restoreShippedApiEndpoint()
{
    // A usable address already in memory, whether just loaded or kept by parseConfig, ends the
    // repair before the shipped file is read.
    if (isServerAddress(env_configs()))
        return;
    const auto shipped = shippedPath();
    const auto dictionary = shipped ? readConfigFile(*shipped) : std::nullopt;
    if (!dictionary)
        return;
    const auto shippedGroups = platform::json::mapObject<Groups>(*dictionary);
    if (!isServerAddress(shippedGroups.env_configs))
        return;
    // Taken only now, after the file was read and mapped. env_configs() above locks the same
    // non-recursive mutex, so holding the lock from the start would deadlock.
    std::lock_guard lock(m_mutex);
    // The caches copy may have had no server group at all; one is created to carry the address,
    // and its other fields stay absent.
    if (!m_groups.env_configs)
        m_groups.env_configs.emplace();
    m_groups.env_configs->api_endpoint = shippedGroups.env_configs->api_endpoint;
}

void EnvironmentConfigModel::parseConfig(const platform::Json& dictionary)
{
    if (!dictionary.is_object())
        return;
    // Mapping works on a local value, so readers wait only for the moves below and see the old
    // groups or the new ones, not a mixture.
    auto parsed = platform::json::mapObject<Groups>(dictionary);
    std::lock_guard lock(m_mutex);
    if (parsed.env_configs) {
        // Without a server address no request can reach the server again, not even this one.
        if (!isServerAddress(parsed.env_configs) && isServerAddress(m_groups.env_configs))
            parsed.env_configs->api_endpoint = m_groups.env_configs->api_endpoint;
        // The group moves in whole: a field the new group lacks becomes absent even if the old one
        // had it. The address kept above is the one exception.
        m_groups.env_configs = std::move(parsed.env_configs);
    }
    if (parsed.thirdparty_configs)
        m_groups.thirdparty_configs = std::move(parsed.thirdparty_configs);
    if (parsed.switch_configs)
        m_groups.switch_configs = std::move(parsed.switch_configs);
    if (parsed.feature_flags)
        m_groups.feature_flags = std::move(parsed.feature_flags);
    if (parsed.channel_configs)
        m_groups.channel_configs = std::move(parsed.channel_configs);
}

void EnvironmentConfigModel::updateConfig(const platform::Json& dictionary)
{
    // The order matters: the overlay must come after the server's groups to win over them, and the
    // save must come last to write the merged result.
    parseConfig(dictionary);
    backupConfig();
    saveConfig();
}

void EnvironmentConfigModel::backupConfig()
{
    std::optional<std::string> stored;
    if (auto value = userDefaultForKey(kUserDefaultBundleVersion); value && !value->isNull())
        stored = value->asText();
    // Only a stored build number lower than the running one goes on, for example 41 stored and 42
    // running. The stored number is read here, not changed.
    if (isVersionNotLower(stored, appBuildVersion()))
        return;
    if (auto shipped = shippedPath()) {
        if (auto dictionary = readConfigFile(*shipped))
            parseConfig(*dictionary);
    }
}

void EnvironmentConfigModel::saveConfig()
{
    // The groups are copied on the calling thread, so changes made after this call do not reach
    // the queued write. Saves run in the order they were queued, and the last one decides the
    // file.
    platform::Json snapshot = platform::json::keyValues(groups());
    fileQueue().async([snapshot = std::move(snapshot)] {
        const std::string bytes = PlistJson::toValue(snapshot).toBinary();
        platform::files::makeFolders(cachesPath().parent_path());
        // The keys of the outside services are in here: owner-only.
        platform::files::writeAtomically(cachesPath(), bytes, 0600);
    });
}

void EnvironmentConfigModel::waitForSaves()
{
    // An empty task on a serial queue finishes only after every task queued before it, so its
    // return marks those writes as done.
    fileQueue().sync([] {});
}

EnvironmentConfigModel::Groups EnvironmentConfigModel::groups() const
{
    std::lock_guard lock(m_mutex);
    return m_groups;
}

// Generates a locked getter and setter for each group. The getter answers a copy, so changing it
// has no effect until it is set back. Unlike parseConfig, a setter stores what it gets: nullopt
// clears the group, and no address is checked.
#define VQ_CONFIG_GROUP(Type, name, setter)                                                        \
    std::optional<Type> EnvironmentConfigModel::name() const                                       \
    {                                                                                              \
        std::lock_guard lock(m_mutex);                                                             \
        return m_groups.name;                                                                      \
    }                                                                                              \
    void EnvironmentConfigModel::setter(std::optional<Type> group)                                 \
    {                                                                                              \
        std::lock_guard lock(m_mutex);                                                             \
        m_groups.name = std::move(group);                                                          \
    }
VQ_CONFIG_GROUP(ServerConfigModel, env_configs, setEnv_configs)
VQ_CONFIG_GROUP(ThirdPartyConfigModel, thirdparty_configs, setThirdparty_configs)
VQ_CONFIG_GROUP(SwitchConfigModel, switch_configs, setSwitch_configs)
VQ_CONFIG_GROUP(FeatureConfigModel, feature_flags, setFeature_flags)
VQ_CONFIG_GROUP(ChannelConfigModel, channel_configs, setChannel_configs)
#undef VQ_CONFIG_GROUP

}
