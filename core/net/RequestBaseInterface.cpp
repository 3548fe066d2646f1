/*
 * Fills the common request fields from the parent session, the current child, the build version
 * and the channel configuration, with fixed values for the rest.
 */
#include "core/net/RequestBaseInterface.h"

#include "core/config/EnvironmentConfigModel.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"

namespace vq {

void RequestBaseInterface::init()
{
    const auto& session = ParentInfoCenter::sharedParentInfoCenter();
    const auto child = session.currentChildInfo();
    // Without a current child, this and the other child fields become absent, so no value from an
    // earlier child remains.
    user_id = child ? child->user_id : std::nullopt;
    // Copies the field set just above, so it must come after it; user_role depends on client_role
    // in the same way.
    student_id = user_id;
    user_display_name = child ? child->user_display_name : std::nullopt;
    user_avatar = child ? child->user_avatar : std::nullopt;
    class_id = child ? child->class_id : std::nullopt;
    school_id = child ? child->school_id : std::nullopt;
    // Takes the display name, the same source as user_display_name.
    user_name = child ? child->user_display_name : std::nullopt;
    client_role = std::to_string(1);
    user_role = client_role;
    request_from = "0";
    access_token = session.access_token();
    current_user_id = session.current_user_id();
    app = std::to_string(1);
    platform = std::to_string(0);
    build_num = appBuildVersion();
    const auto channelGroup = EnvironmentConfigModel::sharedEnvironmentConfigModel().channel_configs();
    channel = channelGroup ? channelGroup->channel : std::nullopt;
    encrypted = "0";
    api_version = "1.2";
    is_graduation = child ? child->status : std::nullopt;
}

}
