/*
 * Decides from the account behind a request's token whom the request may act for, and writes the
 * refusals. A route calls named and, when that gives nobody, refuse; refuseUnlessTeacher does both
 * steps, so after true the reply is already written and the route must return.
 */
#include "server/routes/ActingPerson.h"

#include "server/Envelope.h"
#include "server/ParameterText.h"
#include "server/StandInServer.h"

namespace vq::server::ActingPerson {

namespace {

constexpr const char* kTeachersOnly = "仅限老师使用";
constexpr const char* kSchoolRole = "2";
constexpr const char* kTeacherRole = "3";

}

std::optional<AccessTokens::Person> named(StandInServer& server, const httplib::Request& request,
    const std::optional<Json>& parameters, const char* idKey)
{
    return server.accessTokens().actingAs(request, textParameter(parameters, idKey));
}

void refuse(StandInServer& server, const httplib::Request& request, httplib::Response& response)
{
    server.cipher().write(request, response, Envelope::failure(kRefusedCode, kRefusedMessage));
}

bool refuseUnlessTeacher(StandInServer& server, const httplib::Request& request, httplib::Response& response)
{
    const auto holder = server.accessTokens().holder(request);
    // A request whose token has no holder is refused like one with another role.
    if (holder && (holder->role == kTeacherRole || holder->role == kSchoolRole))
        return false;
    server.cipher().write(request, response, Envelope::failure(kRefusedCode, kTeachersOnly));
    return true;
}

}
