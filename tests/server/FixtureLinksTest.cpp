// What one fixture links in another exists there: a class-circle moment's family activity opens.
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>

using vq::server::Json;

namespace fixturelinks {

TEST(FixtureLinks, EveryFamilyActivityAMomentLinksIsOneTheServerHas)
{
    auto server = vqtest::startStandInServer();
    ASSERT_TRUE(server);
    server->accessTokens().add("token-links", {{"10001", "王芳", ""}, {"20001", "李小明", ""}});
    httplib::Client client("127.0.0.1", server->port());
    vq::server::MomentBoard::ListQuery everything;
    everything.count = "1000";
    std::size_t links = 0;
    const auto moments = server->momentBoard().list(everything);
    for (const auto& moment : moments.at("add")) {
        if (!moment.contains("relation_obj"))
            continue;
        ++links;
        const std::string id = moment["relation_obj"].value("id", "");
        const auto answer = client.Get(httplib::append_query_params("/vq/familyactivities/view",
            {{"activity_id", id}, {"access_token", "token-links"}, {"user_id", "20001"}}));
        ASSERT_TRUE(answer);
        const auto body = platform::json::parseOrdered(answer->body).value_or(Json());
        EXPECT_EQ(body.value("return_code", ""), "0") << moment.value("moment_id", "") << " links " << id;
        EXPECT_EQ(body["data"].value("_id", ""), id);
    }
    EXPECT_GE(links, 6u);
}

}
