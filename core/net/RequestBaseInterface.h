#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// Base of the request-parameter classes: the common parameters every request carries. A
// parameter object is a snapshot of the session, the current child and the configuration at the
// moment init() ran.
struct RequestBaseInterface {
    std::optional<std::string> access_token;
    std::optional<std::string> current_user_id;
    std::optional<std::string> user_id;
    std::optional<std::string> student_id;
    std::optional<std::string> user_display_name;
    std::optional<std::string> user_avatar;
    std::optional<std::string> class_id;
    std::optional<std::string> school_id;
    std::optional<std::string> user_name;
    std::optional<std::string> client_role;
    std::optional<std::string> user_role;
    std::optional<std::string> request_from;
    std::optional<std::string> app;
    std::optional<std::string> platform;
    std::optional<std::string> build_num;
    std::optional<std::string> module_name;
    std::optional<std::string> channel;
    std::optional<std::string> encrypted;
    std::optional<std::string> api_version;
    std::optional<std::string> is_graduation;

    // Fills the common parameters; missing session, child or configuration values stay absent.
    void init();

    VQ_JSON_FIELDS(RequestBaseInterface, access_token, current_user_id, user_id, student_id, user_display_name,
        user_avatar, class_id, school_id, user_name, client_role, user_role, request_from, app, platform, build_num,
        module_name, channel, encrypted, api_version, is_graduation)
};

}
