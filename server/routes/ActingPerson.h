#pragma once

#include "server/AccessTokens.h"
#include "server/Json.h"

#include <httplib.h>

#include <optional>

namespace vq::server {

class StandInServer;

// A route acts for someone only when the request's token may act as them: the parent who signed
// in or one of their children, never another family.
namespace ActingPerson {

constexpr const char* kRefusedCode = "40003";
constexpr const char* kRefusedMessage = "只能以自己的身份操作";

// The person named by the parameter `idKey` when the request's token may act as them, as the
// account has them: names and avatars the request carries are never taken.
std::optional<AccessTokens::Person> named(StandInServer&, const httplib::Request&,
    const std::optional<Json>& parameters, const char* idKey);

// The refusal envelope, in the form the client asked.
void refuse(StandInServer&, const httplib::Request&, httplib::Response&);

// What a class's or the school's teachers alone may read or change: true (with the refusal
// written) unless the token was handed to a teacher or the school.
bool refuseUnlessTeacher(StandInServer&, const httplib::Request&, httplib::Response&);

}

}
