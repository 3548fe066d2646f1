/*
 * Builds the discover home page's address from the configured endpoint, the session and its
 * current child, and tells by its path whether an address counts as an attention page. The values
 * travel as a plain array, matched to their query keys by position alone.
 */
#include "contacts/discover/DiscoverAddress.h"

#include "contacts/discover/DiscoverKeys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/net/QueryString.h"
#include "platform/net/Url.h"

namespace vq {

namespace {

// The order must match that of sessionValues(): key i names value i. A swap would still compile
// and send values under the wrong keys.
constexpr const char* kDiscoverHomeQueryKeys[DiscoverAddress::kValueCount] = {"parentId", "current_user_id", "parentName",
    "access_token", "studentId", "studentName", "schoolId", "classId", "className", "parentBirthday", "parentGender",
    "parentPhone", "parentAddress", "studentAvatar", "studentBirthday", "studentGender"};

std::string discoverQueryValue(const std::optional<std::string>& value)
{
    // Unset and empty differ: an unset value gives kUnsetQueryValue, an empty one leaves nothing
    // after the equals sign.
    return value ? platform::percentEncode(*value) : std::string(kUnsetQueryValue);
}

}

DiscoverAddress::Values DiscoverAddress::sessionValues()
{
    const auto& session = ParentInfoCenter::sharedParentInfoCenter();
    const auto child = session.currentChildInfo().value_or(ChildInfoModel{});
    return {session.parent_id(), session.current_user_id(), session.parent_display_name(), session.access_token(),
        child.user_id, child.user_display_name, child.school_id, child.class_id, child.class_name, session.birthday(),
        session.gender(), session.phone(), session.address(), child.user_avatar, child.birthday, child.gender};
}

std::string DiscoverAddress::homeAddress(const std::optional<std::string>& endpoint, const Values& values)
{
    std::string address = endpoint.value_or(kUnsetQueryValue);
    for (std::size_t i = 0; i < kValueCount; ++i) {
        // The first pair opens the query, so the endpoint is expected to have none of its own.
        address += i == 0 ? "?" : "&";
        address += kDiscoverHomeQueryKeys[i];
        address += "=";
        address += discoverQueryValue(values[i]);
    }
    return address;
}

std::string DiscoverAddress::homeAddress()
{
    const auto& configs = EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs();
    return homeAddress(configs ? configs->parent_cms_endpoint : std::nullopt, sessionValues());
}

bool DiscoverAddress::isAttentionAddress(const std::string& address)
{
    const auto url = platform::Url::parse(address);
    // Only the path is searched, so a marker in the query does not count; an address that does not
    // parse is searched as an empty path.
    const std::string path = url ? url->path : std::string();
    for (const char* marker : kAttentionPathMarkers)
        if (path.find(marker) != std::string::npos)
            return true;
    return false;
}

}
