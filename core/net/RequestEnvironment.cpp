#include "core/net/RequestEnvironment.h"

#include <mutex>

namespace vq {

namespace {

std::mutex& treeMutex()
{
    static std::mutex mutex;
    return mutex;
}

platform::Json& tree()
{
    static platform::Json groups = platform::Json::object();
    return groups;
}

constexpr const char* kGroups[] = {"env_configs", "thirdparty_configs", "switch_configs", "feature_flags", "channel_configs"};

std::optional<std::string> textAt(const platform::Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

}

std::optional<std::string> RequestEnvironment::apiEndpoint() { return text("env_configs", "api_endpoint"); }
std::optional<std::string> RequestEnvironment::zimgUploadEndpoint() { return text("env_configs", "zimg_upload_endpoint"); }
std::optional<std::string> RequestEnvironment::zimgDownloadEndpoint() { return text("env_configs", "zimg_download_endpoint"); }
std::optional<std::string> RequestEnvironment::channel() { return text("channel_configs", "channel"); }
std::optional<std::string> RequestEnvironment::firAppID() { return text("thirdparty_configs", "FIR", "appID"); }
std::optional<std::string> RequestEnvironment::firApiToken() { return text("thirdparty_configs", "FIR", "apiToken"); }

void RequestEnvironment::updateConfig(const platform::Json& data)
{
    if (!data.is_object())
        return;
    std::lock_guard lock(treeMutex());
    for (const char* group : kGroups) {
        const auto found = data.find(group);
        if (found != data.end() && found->is_object())
            tree()[group] = *found;
    }
}

void RequestEnvironment::reset()
{
    std::lock_guard lock(treeMutex());
    tree() = platform::Json::object();
}

std::optional<std::string> RequestEnvironment::text(const char* group, const char* key)
{
    std::lock_guard lock(treeMutex());
    const auto found = tree().find(group);
    return found == tree().end() ? std::nullopt : textAt(*found, key);
}

std::optional<std::string> RequestEnvironment::text(const char* group, const char* record, const char* key)
{
    std::lock_guard lock(treeMutex());
    const auto found = tree().find(group);
    if (found == tree().end() || !found->is_object())
        return std::nullopt;
    const auto inner = found->find(record);
    return inner == found->end() ? std::nullopt : textAt(*inner, key);
}

}
