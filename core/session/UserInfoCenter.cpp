#include "core/session/UserInfoCenter.h"

#include "core/Keys.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

    std::optional<std::string> defaultText(const char* key)
    {
        auto value = userDefaultForKey(key);
        if (!value || value->isNull())
            return std::nullopt;
        return value->asText();
    }

    struct TeacherRecord {
        std::optional<std::string> user_id, user_display_name, user_avatar, user_type, gender, phone, birthday, school_id;
        std::vector<ClassInfoModel> classes;
        VQ_JSON_FIELDS(TeacherRecord, user_id, user_display_name, user_avatar, user_type, gender, phone, birthday,
            school_id, classes)
    };

    struct Identity {
        std::optional<std::string> access_token, current_user_id;
        VQ_JSON_FIELDS(Identity, access_token, current_user_id)
    };

    void saveText(const std::optional<std::string>& text, const char* key)
    {
        saveUserDefault(text ? platform::Value(*text) : platform::Value(), key);
    }

}

UserInfoCenter& UserInfoCenter::sharedUserInfoCenter()
{
    static UserInfoCenter* shared = [] {
        auto* center = new UserInfoCenter();
        center->update();
        return center;
    }();
    return *shared;
}

UserInfoCenter& UserInfoCenter::init()
{
    auto& shared = sharedUserInfoCenter();
    shared.update();
    return shared;
}

UserInfoCenter::Fields UserInfoCenter::fields() const
{
    std::lock_guard lock(m_mutex);
    return m_fields;
}

std::optional<std::string> UserInfoCenter::user_id() const
{
    std::lock_guard lock(m_mutex);
    return m_fields.user_id;
}

void UserInfoCenter::update()
{
    platform::Json record = platform::Json::object();
    auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(kTableTeacherInfo);
    if (rows && !rows->empty() && rows->back().itemResult)
        record = *rows->back().itemResult;
    auto teacher = platform::json::mapObject<TeacherRecord>(record);

    std::lock_guard lock(m_mutex);
    m_fields.user_id = teacher.user_id;
    m_fields.user_display_name = teacher.user_display_name;
    m_fields.user_avatar = teacher.user_avatar;
    m_fields.user_type = teacher.user_type;
    m_fields.gender = teacher.gender;
    m_fields.phone = teacher.phone;
    m_fields.birthday = teacher.birthday;
    m_fields.school_id = teacher.school_id;
    m_fields.classes = teacher.classes;
    m_fields.access_token = defaultText(kUserDefaultAccessToken);
    m_fields.current_user_id = defaultText(kUserDefaultCurrentUserId);

    const auto selected = defaultText(kUserDefaultLeftMenuSelectedClass);
    const ClassInfoModel* current = nullptr;
    for (const auto& model : m_fields.classes) {
        if (selected && model.class_id == selected) {
            current = &model;
            break;
        }
    }
    if (!current && !m_fields.classes.empty())
        current = &m_fields.classes.front();
    m_fields.current_class_id = current ? current->class_id : std::nullopt;
    m_fields.current_class_name = current ? current->class_name : std::nullopt;
    m_fields.current_class_type = current ? current->class_type : std::nullopt;
}

void UserInfoCenter::saveUserIdentifie(const platform::Json& reply)
{
    auto identity = platform::json::mapObject<Identity>(reply);
    {
        std::lock_guard lock(m_mutex);
        m_fields.access_token = identity.access_token;
        m_fields.current_user_id = identity.current_user_id;
    }
    saveText(identity.access_token, kUserDefaultAccessToken);
    saveText(identity.current_user_id, kUserDefaultCurrentUserId);
}

void UserInfoCenter::updateCurrentClassInfo(const std::string& classId)
{
    saveUserDefault(platform::Value(classId), kUserDefaultLeftMenuSelectedClass);
    update();
}

void UserInfoCenter::updateUserInfo(const platform::Json& teacherRecord)
{
    const auto id = platform::json::mapObject<TeacherRecord>(teacherRecord).user_id;
    XGRKTBTool::sharedRKTBManager().insertDBwithId(id, std::nullopt, id, teacherRecord, std::string(kTableTeacherInfo));
    update();
}

platform::Json UserInfoCenter::encodeWithCoder() const
{
    std::lock_guard lock(m_mutex);
    return platform::json::keyValues(m_fields);
}

void UserInfoCenter::initWithCoder(const platform::Json& coded)
{
    auto fields = platform::json::mapObject<Fields>(coded);
    std::lock_guard lock(m_mutex);
    m_fields = std::move(fields);
}

}
