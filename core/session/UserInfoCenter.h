#pragma once

#include "core/session/ClassInfoModel.h"
#include "core/session/SessionCenter.h"
#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// Every property of the teacher session (UserInfoCenter::Fields).
struct UserInfoFields {
    std::optional<std::string> access_token;
    std::optional<std::string> current_user_id;
    std::optional<std::string> user_id;
    std::optional<std::string> user_display_name;
    std::optional<std::string> user_avatar;
    std::optional<std::string> user_type;
    std::optional<std::string> gender;
    std::optional<std::string> phone;
    std::optional<std::string> birthday;
    std::optional<std::string> school_id;
    std::vector<ClassInfoModel> classes;
    std::optional<std::string> current_class_id;
    std::optional<std::string> current_class_name;
    std::optional<std::string> current_class_type;
    std::optional<std::string> url;
    std::vector<platform::Json> current_classList;

    VQ_JSON_FIELDS(UserInfoFields, access_token, current_user_id, user_id, user_display_name, user_avatar, user_type,
        gender, phone, birthday, school_id, classes, current_class_id, current_class_name, current_class_type, url,
        current_classList)
};

// The session of a signed-in teacher, twin of the parent session, kept in table "teacherInfo".
// In the parents' client nothing writes that table, so only the token and user id get filled.
class UserInfoCenter : public SessionCenter<UserInfoCenter, UserInfoFields> {
public:
    static UserInfoCenter& sharedUserInfoCenter();
    static UserInfoCenter& init();

    using Fields = UserInfoFields;

    // A copy of every property.
    Fields fields() const;
    std::optional<std::string> user_id() const;

    // Stores the token and user id in user defaults; does not re-read.
    void saveUserIdentifie(const platform::Json& reply);
    void updateCurrentClassInfo(const std::string& classId);
    void updateUserInfo(const platform::Json& teacherRecord);
    void update();

private:
    friend class SessionCenter<UserInfoCenter, UserInfoFields>;
    UserInfoCenter() = default;
};

}
