/*
 * Moves a signed-in user into the shared session and the services around it. takeIdentity comes
 * first; startSession follows once there is a parent record, and dropIdentity undoes the session's
 * identity when there is none.
 */
#include "account/AfterLoginSteps.h"

#include "account/Keys.h"
#include "core/Keys.h"
#include "core/session/LoginDateArchive.h"
#include "core/session/ParentInfoCenter.h"
#include "core/session/SyncManager.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Date.h"
#include "shell/OutsideServices.h"

namespace vq::afterlogin {

void takeIdentity(const LoginIdentityModel& identity)
{
    const auto& userId = identity.current_user_id;
    // Without an id an empty value is passed on, so the save is not skipped.
    saveUserDefault(userId ? platform::Value(*userId) : platform::Value(), kUserDefaultCurrentUserId);
    XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
    ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(identity);
}

void startSession(const ParentInfoModel& parentRecord, std::function<void()> synced)
{
    SyncManager::syncCleanData();
    auto& session = ParentInfoCenter::sharedParentInfoCenter();
    // The record goes in before the reporter and the push client are set up, since both take their
    // values from the session.
    session.updateUserInfo(parentRecord);
    auto& services = OutsideServices::shared();
    services.issueReporter().setUserData(kIssueUserDataUserId, session.current_user_id().value_or(""));
    services.issueReporter().setUserData(kIssueUserDataUserName, session.parent_display_name().value_or(""));
    // The child's id is both the alias and the binding's sequence number.
    const auto child = session.currentChildInfo();
    if (auto push = services.pushClient(); push && child && child->user_id)
        push->bindAlias(*child->user_id);
    // The sync's result flag is ignored: `synced` runs on success and failure alike, and may be
    // empty.
    SyncManager::syncLoadData([synced = std::move(synced)](bool) {
        if (synced)
            synced();
    });
    LoginDateArchive::archive(platform::Value(platform::Date::now()));
}

void dropIdentity()
{
    ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(platform::Json::object());
}

}
