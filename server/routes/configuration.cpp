#include "server/AccountBook.h"
#include "server/Memberships.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

#include <memory>
#include <optional>

namespace vq::server {

namespace {

constexpr const char* kOrderType = "application/json; charset=utf-8";

// The account of the fixture "accounts" whose parent has the id; none for any other id.
std::optional<Json> accountOfParent(const StandInServer& server, const std::string& parentId)
{
    const auto book = server.fixture("accounts");
    if (!book || !book->is_object() || !book->contains("accounts") || !(*book)["accounts"].is_array())
        return std::nullopt;
    for (const auto& account : (*book)["accounts"]) {
        if (!account.is_object() || !account.contains("parent") || !account["parent"].is_object())
            continue;
        if (account["parent"].value("parent_id", Json()) == Json(parentId))
            return account;
    }
    return std::nullopt;
}

// The rights fixture of the parent: the one their account names under "rights", else the common one.
std::string rightsFixtureOf(const StandInServer& server, const std::optional<AccessTokens::Person>& parent)
{
    constexpr const char* kCommon = "dynamic_config_info";
    const auto account = parent ? accountOfParent(server, parent->id) : std::nullopt;
    const auto rights = account ? account->value("rights", Json()) : Json();
    return rights.is_string() ? rights.get<std::string>() : kCommon;
}

// The parent's rights, with what membership opens when their family took it.
void answerRights(StandInServer& server, const Memberships& members, const httplib::Request& request, httplib::Response& response)
{
    const auto parent = server.accessTokens().holder(request);
    const std::string name = rightsFixtureOf(server, parent);
    auto envelope = server.fixture(name);
    if (!envelope) {
        response.status = 500;
        response.set_content("fixture " + name + " is missing or not JSON", "text/plain");
        return;
    }
    if (parent && members.holds(parent->id))
        Memberships::openRights(*envelope, server.fixture("membership").value_or(Json()).value("opens", Json()));
    server.cipher().write(request, response, *envelope);
}

// The member page's order: the family of `current_user_id` (the page's own query, as the client
// opened it) takes membership. Only the accounts' families can, and only with that parent's
// sign-in password: the client opens the page with the parent's id alone, no session, so a
// neighbour who knows an id orders nothing for that family.
void takeOrder(StandInServer& server, AccountBook& accounts, Memberships& members, const httplib::Request& request,
    httplib::Response& response)
{
    const auto parameter = [&request](const char* name) { return request.has_param(name) ? request.get_param_value(name) : std::string(); };
    const std::string parent = parameter("current_user_id");
    if (parent.empty() || !accountOfParent(server, parent)) {
        response.status = 404;
        response.set_content(R"({"member":"0"})", kOrderType);
        return;
    }
    if (!accounts.confirmsParent(parent, parameter("password"))) {
        response.status = 403;
        response.set_content(R"({"member":"0"})", kOrderType);
        return;
    }
    members.take(parent);
    response.set_content(R"({"member":"1"})", kOrderType);
}

}

// The signed-in parent's rights tree (the device list is in devices.cpp), and the member page's
// order that opens what membership opens in it.
void addConfigurationRoutes(StandInServer& server, std::shared_ptr<AccountBook> accounts)
{
    auto members = std::make_shared<Memberships>();
    server.route("GET", "/vq/dynamic_config_info", [&server, members](const httplib::Request& request, httplib::Response& response) {
        answerRights(server, *members, request, response);
    });
    server.route("POST", "/pages/package_payment/order", [&server, accounts, members](const httplib::Request& request, httplib::Response& response) {
        takeOrder(server, *accounts, *members, request, response);
    }, StandInServer::Access::Open);
}

}
