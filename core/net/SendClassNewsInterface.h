/*
 * Carries one post as plain data: optional texts, a typed picture list, and free-form JSON for the
 * video and the two user lists, on top of what the request base holds. An unset member is distinct
 * from an empty one.
 */
#pragma once

#include "core/net/RequestBaseInterface.h"
#include "core/net/SendCLassNewsImageModel.h"
#include "platform/json/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// A class-circle moment being published; the record of the outbox.
struct SendClassNewsInterface : RequestBaseInterface {
    // Creation time in milliseconds since 1970: the post's key in the outbox.
    std::optional<std::string> creat_at;
    std::optional<std::string> label_type;
    std::optional<std::string> content;
    std::optional<std::string> resource_type;
    std::optional<std::vector<SendCLassNewsImageModel>> images;
    std::optional<platform::Json> video;
    std::optional<std::string> creator_display_name;
    std::optional<std::string> creator_avatar;
    std::optional<std::string> creator_role;
    std::optional<std::string> is_for_school;
    std::optional<std::string> is_for_class;
    std::optional<platform::Json> visible_user_list;
    std::optional<platform::Json> notice_list;
    std::optional<std::string> need_send_sms;
    std::optional<std::string> sms_content;

    // The macro cannot see the declarations above, so each member is named here a second time. A
    // field added to the struct but not to this list would be unknown to the JSON mapping.
    VQ_JSON_FIELDS_DERIVED(SendClassNewsInterface, RequestBaseInterface, creat_at, label_type, content, resource_type,
        images, video, creator_display_name, creator_avatar, creator_role, is_for_school, is_for_class,
        visible_user_list, notice_list, need_send_sms, sms_content)
};

}
