#pragma once

#include "core/session/ChildInfoModel.h"
#include "core/session/LoginIdentityModel.h"
#include "core/session/ParentInfoModel.h"
#include "core/session/SessionCenter.h"
#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// Every property of the parent session (ParentInfoCenter::Fields).
struct ParentInfoFields {
    std::optional<std::string> access_token;
    std::optional<std::string> current_user_id;
    std::optional<std::string> parent_id;
    std::optional<std::string> parent_display_name;
    std::optional<std::string> user_avatar;
    std::optional<std::string> gender;
    std::optional<std::string> birthday;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::vector<ChildInfoModel> students;
    std::optional<ChildInfoModel> currentChildInfo;

    VQ_JSON_FIELDS(ParentInfoFields, access_token, current_user_id, parent_id, parent_display_name, user_avatar,
        gender, birthday, phone, address, students, currentChildInfo)
};

// The process-wide session of the signed-in parent. Everything it holds can be read again from
// storage: the identity from user defaults, the parent record from table "parentInfo"; every change
// is written there first and then read back. Reads answer copies, so any thread may read while
// another applies a change.
class ParentInfoCenter : public SessionCenter<ParentInfoCenter, ParentInfoFields> {
public:
    using Fields = ParentInfoFields;

    // Made once and filled from storage on first use.
    static ParentInfoCenter& sharedParentInfoCenter();
    // The shared session, re-read from storage (what making a new session gives).
    static ParentInfoCenter& init();

    std::optional<std::string> access_token() const;
    std::optional<std::string> current_user_id() const;
    std::optional<std::string> parent_id() const;
    std::optional<std::string> parent_display_name() const;
    std::optional<std::string> user_avatar() const;
    std::optional<std::string> gender() const;
    std::optional<std::string> birthday() const;
    std::optional<std::string> phone() const;
    std::optional<std::string> address() const;
    std::vector<ChildInfoModel> students() const;
    // The child named by "USERINFOSELECTEDCHILD", else the first child, else none.
    std::optional<ChildInfoModel> currentChildInfo() const;

    // Stores the login reply's `access_token` and `current_user_id`, then re-reads.
    void saveUserIdentifie(const LoginIdentityModel& identity);
    void saveUserIdentifie(const platform::Json& reply);
    void updateCurrentClassInfo(const std::string& childUserId);
    // Stores the parent record (a record without `parent_id` stores nothing), then re-reads.
    void updateUserInfo(const ParentInfoModel& parentRecord);
    void updateUserInfo(const platform::Json& parentRecord);
    // Replaces the child of the same `user_id` inside the stored record, then re-reads.
    void updateCurrentChildInfo(const ChildInfoModel& child);
    void update();

private:
    friend class SessionCenter<ParentInfoCenter, ParentInfoFields>;
    ParentInfoCenter() = default;
};

}
