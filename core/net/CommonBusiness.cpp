/*
 * Sends three GET requests and applies each reply to local state before telling the caller:
 * configuration groups go to a replaceable updater, rights to the shared rights tree, devices to
 * their table. A success callback can therefore read the new state already. Callbacks may be null
 * for success; the work on the reply is done all the same.
 */
#include "core/net/CommonBusiness.h"

#include "core/config/EnvironmentConfigModel.h"
#include "core/config/RightManagement.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/store/EquipmentTable.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Log.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

// Built on first use with the shared configuration model as the target, so a reply has somewhere
// to go even if setConfigUpdater is not called.
platform::Guarded<CommonBusiness::ConfigUpdater>& updater()
{
    static platform::Guarded<CommonBusiness::ConfigUpdater> update(
        [](const platform::Json& data) { EnvironmentConfigModel::sharedEnvironmentConfigModel().updateConfig(data); });
    return update;
}

platform::Json commonParameters()
{
    return freshCommonParameters();
}

}

// The function must be callable, since the reply handler invokes it without a test.
void CommonBusiness::setConfigUpdater(ConfigUpdater update)
{
    updater().set(std::move(update));
}

void CommonBusiness::getConfigInfoFromServer(std::function<void(const ConfigInfoResult&)> success, Failure failure)
{
    RequestMethod::request(kPathConfigInfo, kGet, commonParameters(),
        [success](const RequestMethod::Reply& reply) {
            const auto result = platform::json::mapObject<ConfigInfoResult>(reply);
            // Without a usable "data" the configuration stays as it was, yet success still gets
            // the result, so the caller has to look at its status.
            if (result.data) {
                // Called through a local copy, so a replacement set meanwhile does not swap the
                // function while it runs.
                const ConfigUpdater update = updater().get();
                // The mapped groups are turned back into a dictionary, so the updater sees the
                // fields the models declare and not the raw reply.
                update(platform::json::keyValues(*result.data));
            }
            if (success)
                success(result);
        },
        std::move(failure));
}

void CommonBusiness::getRMConfigFromServer(std::function<void(RightManagement&)> success, Failure failure)
{
    RequestMethod::request(kPathDynamicConfigInfo, kGet, commonParameters(),
        [success](const RequestMethod::Reply& reply) {
            // Taken out for the log line alone; parseConfig gets the whole reply.
            const auto data = platform::json::mapMember<platform::Json>(reply, "data");
            platform::Log::write("用户权限配置信息:" + platform::json::dump(data.value_or(platform::Json())));
            auto& rights = RightManagement::sharedRightManagement();
            rights.parseConfig(reply);
            rights.saveRightsConfig();
            if (success)
                success(rights);
        },
        std::move(failure));
}

void CommonBusiness::getMyEquipmentFromServer(std::function<void(const std::vector<MyEquipmentResult>&)> success, Failure failure)
{
    RequestMethod::request(kPathDevice, kGet, commonParameters(),
        [success](const RequestMethod::Reply& reply) {
            const auto devices = EquipmentTable::replaceWithReply(reply);
            if (success)
                success(devices);
        },
        std::move(failure));
}

}
