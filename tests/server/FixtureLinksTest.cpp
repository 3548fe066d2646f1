// What one fixture links in another exists there: a class-circle moment's family activity opens.
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>

using vq::server::Json;

namespace fixturelinks {

TEST(FixtureLinks, EveryFamilyActivityAMomentLinksOpensForTheChildrenWhoSeeTheMoment)
{
    auto server = vqtest::startStandInServer();
    ASSERT_TRUE(server);
    // 李小明 is in class 30001, 李小红 in 30002.
    server->accessTokens().add("token-links", {{"10001", "王芳", ""}, {"20001", "李小明", ""}, {"20002", "李小红", ""}});
    httplib::Client client("127.0.0.1", server->port());
    const auto get = [&client](const std::string& path, const httplib::Params& query) {
        const auto answer = client.Get(httplib::append_query_params(path, query));
        return answer ? platform::json::parseOrdered(answer->body).value_or(Json()) : Json();
    };
    std::size_t links = 0;
    for (const char* child : {"20001", "20002"}) {
        const auto feed = get("/vq/moments", {{"access_token", "token-links"}, {"user_id", child}, {"count", "1000"}});
        ASSERT_EQ(feed.value("return_code", ""), "0") << child;
        for (const auto& moment : feed["moments"]["add"]) {
            if (!moment.contains("relation_obj"))
                continue;
            ++links;
            const std::string id = moment["relation_obj"].value("id", "");
            const auto body = get("/vq/familyactivities/view", {{"activity_id", id}, {"access_token", "token-links"}, {"user_id", child}});
            EXPECT_EQ(body.value("return_code", ""), "0") << child << ": " << moment.value("moment_id", "") << " links " << id;
            EXPECT_EQ(body.value("data", Json::object()).value("_id", ""), id);
        }
    }
    EXPECT_GE(links, 6u);
}

}
