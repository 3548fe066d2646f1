/*
 * Keeps the teacher session in memory in step with the teacher table and user defaults. update()
 * rebuilds the fields from both; updateCurrentClassInfo and updateUserInfo write to storage first
 * and then call it, so what is stored decides what readers see. saveUserIdentifie instead sets the
 * token and user id directly.
 */
#include "core/session/UserInfoCenter.h"

#include "core/Keys.h"
#include "core/store/StoreKeys.h"
#include "core/util/Helpers.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

    // Lists just what the stored record supplies. `url` and `current_classList` are not among it,
    // and update() leaves those two fields as they were.
    struct TeacherRecord {
        std::optional<std::string> user_id, user_display_name, user_avatar, user_type, gender, phone, birthday, school_id;
        std::vector<ClassInfoModel> classes;
        VQ_JSON_FIELDS(TeacherRecord, user_id, user_display_name, user_avatar, user_type, gender, phone, birthday,
            school_id, classes)
    };

}

UserInfoCenter& UserInfoCenter::sharedUserInfoCenter()
{
    return sharedCenter();
}

UserInfoCenter& UserInfoCenter::init()
{
    return rereadSharedCenter();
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
    // Storage is read before the lock is taken, so readers do not wait for the database. Without a
    // stored record an empty object is mapped, and its result still replaces the earlier values.
    auto teacher = platform::json::mapObject<TeacherRecord>(lastSessionRecord(kTableTeacherInfo).value_or(platform::Json::object()));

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
    readIdentity(m_fields);

    const auto selected = sessionDefaultText(kUserDefaultLeftMenuSelectedClass);
    // The pointer leads into m_fields.classes, so it holds only under this lock and while the list
    // is unchanged. With classes "7" and "9" and "9" selected, "9" becomes current; a selection of
    // "8" falls back to "7".
    const ClassInfoModel* current = selectedOrFirst(m_fields.classes, selected, &ClassInfoModel::class_id);
    m_fields.current_class_id = current ? current->class_id : std::nullopt;
    m_fields.current_class_name = current ? current->class_name : std::nullopt;
    m_fields.current_class_type = current ? current->class_type : std::nullopt;
}

void UserInfoCenter::saveUserIdentifie(const platform::Json& reply)
{
    saveIdentity(platform::json::mapObject<LoginIdentityModel>(reply));
}

void UserInfoCenter::updateCurrentClassInfo(const std::string& classId)
{
    // This has to precede update(), which reads the selection back from user defaults.
    saveUserDefault(platform::Value(classId), kUserDefaultLeftMenuSelectedClass);
    update();
}

void UserInfoCenter::updateUserInfo(const platform::Json& teacherRecord)
{
    saveSessionRecord(teacherRecord, platform::json::memberText(teacherRecord, "user_id"), kTableTeacherInfo);
    update();
}

}
