/*
 * Ends a session by overwriting the stored identity and then announcing a new login.
 */
#include "account/SessionEnd.h"

#include "core/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "core/session/ReloginNotice.h"
#include "platform/foundation/NotificationCenter.h"

namespace vq {

namespace {

constexpr int kReloginReasonSignedOut = 1;

}

void endSessionForRelogin()
{
    auto& session = ParentInfoCenter::sharedParentInfoCenter();
    LoginIdentityModel identity;
    identity.current_user_id = session.current_user_id();
    // The fresh model carries over just the user id, and is saved before the notice goes out.
    session.saveUserIdentifie(identity);
    postRelogin(kReloginReasonSignedOut);
}

}
