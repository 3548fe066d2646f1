/*
 * Keeps the parent session in memory as an image of what is stored. The saving methods write to
 * storage and then call update(), which builds a complete new set of fields and swaps it in under
 * the mutex. Getters copy one field under the same mutex, so two getters called in a row can
 * answer from different states when an update falls between them.
 */
#include "core/session/ParentInfoCenter.h"

#include "core/Keys.h"
#include "core/store/StoreKeys.h"
#include "core/util/Helpers.h"
#include "platform/json/JsonMapper.h"

namespace vq {

ParentInfoCenter& ParentInfoCenter::sharedParentInfoCenter()
{
    return sharedCenter();
}

ParentInfoCenter& ParentInfoCenter::init()
{
    return rereadSharedCenter();
}

// Defines one getter per field. It returns by value because a reference would outlive the lock and
// could be read while update() replaces the field.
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

void ParentInfoCenter::update()
{
    // Storage is read before the mutex is taken, so getters wait only for the swap at the end.
    // Without a stored record the mapping starts from an empty object and the parent's fields stay
    // unset.
    const platform::Json record = lastSessionRecord(kTableParentInfo).value_or(platform::Json::object());
    auto parent = platform::json::mapObject<ParentInfoModel>(record);

    Fields fields;
    fields.parent_id = parent.parent_id;
    fields.parent_display_name = parent.parent_display_name;
    fields.user_avatar = parent.user_avatar;
    fields.gender = parent.gender;
    fields.phone = parent.phone;
    fields.birthday = parent.birthday;
    fields.students = parent.students;
    // The identity lives in user defaults, not in the parent record, so it is read separately.
    readIdentity(fields);

    // With children 11 and 12, a stored choice of 12 gives the second child and a choice of 99 the
    // first. Without children the pointer is null and there is no current child.
    const auto selected = sessionDefaultText(kUserDefaultSelectedChild);
    if (const auto* current = selectedOrFirst(fields.students, selected, &ChildInfoModel::user_id))
        fields.currentChildInfo = *current;

    std::lock_guard lock(m_mutex);
    // The address is not taken from the record, so it is carried over from the old fields; the
    // swap would otherwise clear it. It is read under the lock because another thread may be
    // swapping too.
    fields.address = m_fields.address;
    m_fields = std::move(fields);
}

void ParentInfoCenter::saveUserIdentifie(const LoginIdentityModel& identity)
{
    // Must precede update(), which takes the identity from storage and would otherwise bring back
    // the old one.
    saveIdentity(identity);
    update();
}

void ParentInfoCenter::saveUserIdentifie(const platform::Json& reply)
{
    saveUserIdentifie(platform::json::mapObject<LoginIdentityModel>(reply));
}

void ParentInfoCenter::updateCurrentClassInfo(const std::string& childUserId)
{
    // Only the choice is stored; update() then looks the child up among the stored children.
    saveUserDefault(platform::Value(childUserId), kUserDefaultSelectedChild);
    update();
}

void ParentInfoCenter::updateUserInfo(const ParentInfoModel& parentRecord)
{
    updateUserInfo(platform::json::keyValues(parentRecord));
}

void ParentInfoCenter::updateUserInfo(const platform::Json& parentRecord)
{
    // The record is stored under its own `parent_id`.
    saveSessionRecord(parentRecord, platform::json::memberText(parentRecord, "parent_id"), kTableParentInfo);
    update();
}

void ParentInfoCenter::updateCurrentChildInfo(const ChildInfoModel& child)
{
    // Works on the stored JSON rather than on the mapped parent model, so the members other than
    // `students` are written back as they were.
    platform::Json record = lastSessionRecord(kTableParentInfo).value_or(platform::Json::object());
    auto children = platform::json::mapMember<std::vector<ChildInfoModel>>(record, "students").value_or(std::vector<ChildInfoModel>{});
    {
        // The inner block releases the mutex before update() locks it again below; holding it that
        // long could deadlock.
        std::lock_guard lock(m_mutex);
        m_fields.students = children;
    }
    for (auto& stored : children) {
        // Only the first match is replaced. When no stored child has this id, the new one is not
        // added and the same children are written back.
        if (stored.user_id == child.user_id) {
            stored = child;
            break;
        }
    }
    platform::Json list = platform::Json::array();
    for (const auto& stored : children)
        list.push_back(platform::json::keyValues(stored));
    record["students"] = std::move(list);
    // With no stored record there is no `parent_id` either, so nothing is saved and update() reads
    // back the empty state.
    saveSessionRecord(record, platform::json::memberText(record, "parent_id"), kTableParentInfo);
    update();
}

}
