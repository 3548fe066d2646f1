#pragma once

#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The common parameters of every request, filled at construction from the session, the current
// child and the configuration. Parameter classes derive from it and add their own fields with
// VQ_JSON_FIELDS_DERIVED; keyValues() is what goes to the request engine.
struct RequestBaseInterface {
    RequestBaseInterface();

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

    VQ_JSON_FIELDS(RequestBaseInterface, access_token, current_user_id, user_id, student_id, user_display_name,
        user_avatar, class_id, school_id, user_name, client_role, user_role, request_from, app, platform, build_num,
        module_name, channel, encrypted, api_version, is_graduation)
};

// The parameter dictionary of any parameter object: present fields only, in declaration order.
template <class Interface>
platform::Json keyValuesOf(const Interface& interface);

}

#include "platform/json/JsonMapper.h"

template <class Interface>
platform::Json vq::keyValuesOf(const Interface& interface)
{
    return platform::json::keyValues(interface);
}
