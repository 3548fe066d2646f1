#include "core/session/ParentInfoCenter.h"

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

    // The reply's member as text, the mapper's way (a number becomes its text).
    std::optional<std::string> memberText(const platform::Json& object, const char* key)
    {
        struct One {
            std::optional<std::string> value;
            VQ_JSON_FIELDS(One, value)
        };
        if (!object.is_object() || !object.contains(key))
            return std::nullopt;
        return platform::json::mapObject<One>(platform::Json { { "value", object[key] } }).value;
    }

    void saveText(const std::optional<std::string>& text, const char* key)
    {
        saveUserDefault(text ? platform::Value(*text) : platform::Value(), key);
    }

}

ParentInfoCenter& ParentInfoCenter::sharedParentInfoCenter()
{
    static ParentInfoCenter* shared = [] {
        auto* center = new ParentInfoCenter();
        center->update();
        return center;
    }();
    return *shared;
}

ParentInfoCenter& ParentInfoCenter::init()
{
    auto& shared = sharedParentInfoCenter();
    shared.update();
    return shared;
}

#define VQ_SESSION_GETTER(Type, name)                                                              \
    Type ParentInfoCenter::name() const                                                            \
    {                                                                                              \
        std::lock_guard lock(m_mutex);                                                             \
        return m_fields.name;                                                                      \
    }
VQ_SESSION_GETTER(std::optional<std::string>, access_token)
VQ_SESSION_GETTER(std::optional<std::string>, current_user_id)
VQ_SESSION_GETTER(std::optional<std::string>, parent_id)
VQ_SESSION_GETTER(std::optional<std::string>, parent_display_name)
VQ_SESSION_GETTER(std::optional<std::string>, user_avatar)
VQ_SESSION_GETTER(std::optional<std::string>, gender)
VQ_SESSION_GETTER(std::optional<std::string>, birthday)
VQ_SESSION_GETTER(std::optional<std::string>, phone)
VQ_SESSION_GETTER(std::optional<std::string>, address)
VQ_SESSION_GETTER(std::vector<ChildInfoModel>, students)
VQ_SESSION_GETTER(std::optional<ChildInfoModel>, currentChildInfo)
#undef VQ_SESSION_GETTER

std::optional<platform::Json> ParentInfoCenter::storedRecord()
{
    auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(kTableParentInfo);
    if (!rows || rows->empty() || !rows->back().itemResult || !rows->back().itemResult->is_object())
        return std::nullopt;
    return rows->back().itemResult;
}

void ParentInfoCenter::update()
{
    const platform::Json record = storedRecord().value_or(platform::Json::object());
    struct Record {
        std::optional<std::string> parent_id, parent_display_name, user_avatar, gender, phone, birthday;
        std::vector<ChildInfoModel> students;
        VQ_JSON_FIELDS(Record, parent_id, parent_display_name, user_avatar, gender, phone, birthday, students)
    };
    auto parent = platform::json::mapObject<Record>(record);

    Fields fields;
    fields.parent_id = parent.parent_id;
    fields.parent_display_name = parent.parent_display_name;
    fields.user_avatar = parent.user_avatar;
    fields.gender = parent.gender;
    fields.phone = parent.phone;
    fields.birthday = parent.birthday;
    fields.students = parent.students;
    fields.access_token = defaultText(kUserDefaultAccessToken);
    fields.current_user_id = defaultText(kUserDefaultCurrentUserId);

    const auto selected = defaultText(kUserDefaultSelectedChild);
    for (const auto& child : fields.students) {
        if (selected && child.user_id == selected) {
            fields.currentChildInfo = child;
            break;
        }
    }
    if (!fields.currentChildInfo && !fields.students.empty())
        fields.currentChildInfo = fields.students.front();

    std::lock_guard lock(m_mutex);
    fields.address = m_fields.address;
    m_fields = std::move(fields);
}

void ParentInfoCenter::saveUserIdentifie(const platform::Json& reply)
{
    const auto token = memberText(reply, "access_token");
    const auto userId = memberText(reply, "current_user_id");
    {
        std::lock_guard lock(m_mutex);
        m_fields.access_token = token;
        m_fields.current_user_id = userId;
    }
    saveText(token, kUserDefaultAccessToken);
    saveText(userId, kUserDefaultCurrentUserId);
    update();
}

void ParentInfoCenter::updateCurrentClassInfo(const std::string& childUserId)
{
    saveUserDefault(platform::Value(childUserId), kUserDefaultSelectedChild);
    update();
}

void ParentInfoCenter::updateUserInfo(const platform::Json& parentRecord)
{
    const auto id = memberText(parentRecord, "parent_id");
    XGRKTBTool::sharedRKTBManager().insertDBwithId(id, std::nullopt, id, parentRecord, std::string(kTableParentInfo));
    update();
}

void ParentInfoCenter::updateCurrentChildInfo(const ChildInfoModel& child)
{
    platform::Json record = storedRecord().value_or(platform::Json::object());
    auto children = platform::json::mapList<ChildInfoModel>(record.contains("students") ? record["students"] : platform::Json());
    {
        std::lock_guard lock(m_mutex);
        m_fields.students = children;
    }
    for (auto& stored : children) {
        if (stored.user_id == child.user_id) {
            stored = child;
            break;
        }
    }
    platform::Json list = platform::Json::array();
    for (const auto& stored : children)
        list.push_back(platform::json::keyValues(stored));
    record["students"] = std::move(list);
    const auto id = memberText(record, "parent_id");
    XGRKTBTool::sharedRKTBManager().insertDBwithId(id, std::nullopt, id, record, std::string(kTableParentInfo));
    update();
}

platform::Json ParentInfoCenter::encodeWithCoder() const
{
    std::lock_guard lock(m_mutex);
    return platform::json::keyValues(m_fields);
}

void ParentInfoCenter::initWithCoder(const platform::Json& coded)
{
    auto fields = platform::json::mapObject<Fields>(coded);
    std::lock_guard lock(m_mutex);
    m_fields = std::move(fields);
}

}
