#include "core/net/RequestBaseInterface.h"

#include "core/net/RequestEnvironment.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"

#include <string>

namespace vq {

RequestBaseInterface::RequestBaseInterface()
{
    const auto& session = ParentInfoCenter::sharedParentInfoCenter();
    // The child is read anew per field, as the session may change between reads.
    const auto child = [&session] { return session.currentChildInfo(); };
    const auto childField = [&child](auto member) -> std::optional<std::string> {
        const auto current = child();
        return current ? (*current).*member : std::nullopt;
    };
    user_id = childField(&ChildInfoModel::user_id);
    student_id = user_id;
    user_display_name = childField(&ChildInfoModel::user_display_name);
    user_avatar = childField(&ChildInfoModel::user_avatar);
    class_id = childField(&ChildInfoModel::class_id);
    school_id = childField(&ChildInfoModel::school_id);
    user_name = childField(&ChildInfoModel::user_display_name);
    client_role = std::to_string(1);
    user_role = client_role;
    request_from = "0";
    access_token = session.access_token();
    current_user_id = session.current_user_id();
    app = std::to_string(1);
    platform = std::to_string(0);
    build_num = appBuildVersion();
    channel = RequestEnvironment::channel();
    encrypted = "0";
    api_version = "1.2";
    is_graduation = childField(&ChildInfoModel::status);
}

}
