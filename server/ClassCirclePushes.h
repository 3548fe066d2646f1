#pragma once

#include "server/AccessTokens.h"
#include "server/Json.h"

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

namespace vq::server {

class StandInServer;

// The class circle's pushes (service "1") as the devices read them: a new moment (operate "1"),
// a notice (operate "2") for the parents of the class, and a thumbs-up (operate "3") for the
// moment's creator. Payloads are JSON objects of texts; aliases are the children's `user_id`s.
class ClassCirclePushes {
public:
    static constexpr const char* kService = "1";
    static constexpr const char* kOperateMoment = "1";
    static constexpr const char* kOperateNotice = "2";
    static constexpr const char* kOperateInteraction = "3";
    // Summaries are cut to this many characters, like a notification's preview.
    static constexpr std::size_t kSummaryCharacters = 60;

    // The payload telling of a moment just posted.
    static Json momentPayload(const Json& moment);
    // The payload telling of a thumbs-up record given on a moment.
    static Json thumbupPayload(const Json& moment, const Json& thumbup);
    // The children of the accounts whose class is `classId` (nobody when it is empty).
    static std::vector<std::string> classAliases(const std::optional<Json>& accounts, const std::string& classId);
    // Every child of the accounts, of every class.
    static std::vector<std::string> schoolAliases(const std::optional<Json>& accounts);
    // The class of the accounts' child `childId`; empty when no child has that id.
    static std::string classOf(const std::optional<Json>& accounts, const std::string& childId);
    // The class a moment posted through the request by `poster` reaches: the poster's own when they
    // are a child; for a parent, `named` when one of the token's own children is in it, else the
    // class of the token's first child that has one; for the school's staff (who are nobody's
    // family: no sign-in hands their tokens out), `named`; otherwise none (a parent without a
    // child in a class posts nothing). A parent's request is never taken on its word.
    static std::string posterClass(StandInServer&, const httplib::Request&, const AccessTokens::Person& poster,
        const std::string& named);
    // The school's and the teachers' people: theirs alone are the moments without a class.
    static bool isStaff(const AccessTokens::Person&);

    // Sends the moment's payload to the aliases but its poster's; answers how many took it.
    static std::size_t announceMoment(StandInServer&, const Json& moment, const std::vector<std::string>& aliases);
    // Sends the thumbs-up's payload to the moment's creator unless they gave it; true when sent.
    static bool announceThumbup(StandInServer&, const Json& moment, const Json& thumbup);
};

}
