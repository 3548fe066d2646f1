// What one fixture links in another exists there: a class-circle moment's family activity opens,
// and the children and classes the other fixtures name are the accounts'.
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using vq::server::Json;

namespace fixturelinks {

// For each child the test reads the feed, then opens the linked activity as that same child, so an
// activity the child may not see fails just like one that does not exist.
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
    // Guards against an empty run: with no links found the loops above would pass without opening
    // anything. A moment shown to both children counts twice.
    EXPECT_GE(links, 6u);
}

// The bus days, the principal's letters and the class teachers name the children and classes
// the accounts hold, so each screen's data is a family's of the demo school.
TEST(FixtureLinks, TheBusTheLettersAndTheTeachersNameTheAccountsChildrenAndClasses)
{
    auto server = vqtest::startStandInServer();
    ASSERT_TRUE(server);
    std::map<std::string, std::string> children;
    std::map<std::string, std::string> classes;
    const auto accounts = *server->fixture("accounts");
    // Collects the accounts' children and classes as maps from id to name, against which the other
    // fixtures are checked. A child listed under two parents is stored once, with the later
    // entry's name.
    for (const auto& account : accounts.at("accounts"))
        for (const auto& student : account["parent"]["students"]) {
            children[student.value("user_id", "")] = student.value("user_display_name", "");
            classes[student.value("class_id", "")] = student.value("class_name", "");
        }

    std::size_t busRecords = 0;
    const auto bus = *server->fixture("safecar_student");
    // Records stand under any_day and under the named days; both are put in one list so a single
    // loop checks them.
    std::vector<Json> days;
    days.push_back(bus.value("any_day", Json::object()));
    // Kept in a named variable because items() refers to the Json it was called on; called on the
    // temporary from value(), it would be left pointing at a destroyed object.
    const Json listed = bus.value("days", Json::object());
    for (const auto& [name, day] : listed.items())
        days.push_back(day);
    for (const auto& day : days)
        for (const auto& [half, records] : day.items())
            for (const auto& record : records) {
                // The fixture keeps one spoiled entry on purpose: the client skips it.
                if (!record.is_object())
                    continue;
                ++busRecords;
                const std::string child = record.value("student_id", "");
                // The membership check comes first and stops the test: children[child] on an
                // unknown id would quietly insert an empty name, and that id would then seem to
                // belong to the accounts.
                ASSERT_TRUE(children.count(child)) << half << " " << record.value("_id", "") << " names " << child;
                EXPECT_EQ(record.value("student_name", ""), children[child]) << record.value("_id", "");
            }
    EXPECT_GT(busRecords, 0u);

    const auto letters = *server->fixture("mailbox");
    for (const auto& letter : letters.at("data")) {
        const std::string classId = letter.value("class_id", "");
        ASSERT_TRUE(classes.count(classId)) << letter.value("_id", "") << " is of class " << classId;
        EXPECT_EQ(letter.value("class_name", ""), classes[classId]) << letter.value("_id", "");
    }

    const auto teachers = *server->fixture("contactbook_teachers");
    // The teachers are matched by class id alone; their class names are not compared as the
    // letters' are.
    for (const auto& teacher : teachers.at("data"))
        EXPECT_TRUE(classes.count(teacher.value("class_id", ""))) << teacher.value("user_id", "");
}

}
