#pragma once

#include "core/session/LoginIdentityModel.h"
#include "core/session/ParentInfoModel.h"

#include <functional>

namespace vq {

// The steps of the after-login chain that sign-in and registration share.
namespace afterlogin {

// The new user's id in user defaults, that user's database open, the token and id in the session.
void takeIdentity(const LoginIdentityModel& identity);
// With the parent record: the previous child's state cleared, the record stored, the issue
// reporter's user data, the push alias, the sync (whose completion runs `synced`) and the login date.
void startSession(const ParentInfoModel& parentRecord, std::function<void()> synced);
// Without a parent record no shell may open on the half-made identity: it goes.
void dropIdentity();

}

}
