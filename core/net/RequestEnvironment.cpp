/*
 * Reads single values out of the shared environment configuration, where a whole group or one
 * value in it may be missing. Nothing is cached here: the getters ask the shared model again on
 * each call, so what updateConfig or reset changed is seen by the next request.
 */
#include "core/net/RequestEnvironment.h"

#include "core/config/EnvironmentConfigModel.h"

namespace vq {

namespace {

EnvironmentConfigModel& configuration()
{
    return EnvironmentConfigModel::sharedEnvironmentConfigModel();
}

// The member pointer picks the address, so the three endpoint getters share one check for a
// missing group.
std::optional<std::string> server(std::optional<std::string> ServerConfigModel::*member)
{
    const auto group = configuration().env_configs();
    return group ? (*group).*member : std::nullopt;
}

std::optional<FIRModel> firRecord()
{
    const auto group = configuration().thirdparty_configs();
    return group ? group->firModel : std::nullopt;
}

}

std::optional<std::string> RequestEnvironment::apiEndpoint() { return server(&ServerConfigModel::api_endpoint); }
std::optional<std::string> RequestEnvironment::zimgUploadEndpoint() { return server(&ServerConfigModel::zimg_upload_endpoint); }
std::optional<std::string> RequestEnvironment::zimgDownloadEndpoint() { return server(&ServerConfigModel::zimg_download_endpoint); }

std::optional<std::string> RequestEnvironment::channel()
{
    const auto group = configuration().channel_configs();
    return group ? group->channel : std::nullopt;
}

std::optional<std::string> RequestEnvironment::firAppID()
{
    const auto record = firRecord();
    return record ? record->appID : std::nullopt;
}

std::optional<std::string> RequestEnvironment::firApiToken()
{
    const auto record = firRecord();
    return record ? record->apiToken : std::nullopt;
}

void RequestEnvironment::updateConfig(const platform::Json& data)
{
    configuration().parseConfig(data);
}

void RequestEnvironment::reset()
{
    auto& model = configuration();
    // With the groups cleared, the getters above return nothing until updateConfig brings new
    // ones.
    model.setEnv_configs(std::nullopt);
    model.setThirdparty_configs(std::nullopt);
    model.setSwitch_configs(std::nullopt);
    model.setFeature_flags(std::nullopt);
    model.setChannel_configs(std::nullopt);
}

}
