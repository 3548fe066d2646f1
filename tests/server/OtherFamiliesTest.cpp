// One family's token never reaches another family's data: every route that acts for a parent or a
// child refuses ids the token may not act as, and what one family changes only that family sees.
#include "server/GrowthArchive.h"
#include "tests/server/TwoFamiliesFixture.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

using vq::server::Json;

namespace otherfamilies {

using namespace twofamilies;

// The error_code that comes with return_code "1" when a token is used with ids it may not act as.
// It is compared as text because replies carry codes as JSON strings. Other refusals have codes of
// their own below, such as "30100003" for a hand-in of another family, so a case that expects this
// one also pins down which check answered.
constexpr const char* kRefused = "40003";

// The `key` member of each entry of a reply's list, in order.
std::vector<std::string> membersOf(const Json& entries, const char* key)
{
    // An entry without the key adds an empty string, so the result has as many elements as the
    // list and keeps its positions. Entries must be JSON objects: value() throws on anything else.
    std::vector<std::string> members;
    for (const auto& entry : entries)
        members.push_back(entry.value(key, ""));
    return members;
}

// The helpers build requests from asWang() and asZhao(), the parameters of the fixture's two
// families, and read replies back as plain vectors and maps. Tests swap single ids or names in
// those parameters while the token stays the same, which is how one family asks for another's
// data.
class OtherFamiliesTest : public twofamilies::TwoFamiliesTest {
protected:
    OtherFamiliesTest()
        : TwoFamiliesTest("avatar-child-20003")
    {
    }

    // Lays the fields of a hand-in to activity fa-1012 over the given family's parameters.
    // update() replaces keys that are already there, so an activity_id in `who` is lost, while
    // ids, names and class set by the caller stay. With sync_to_moment "0" the hand-in is also
    // posted to the class circle, and tests below count on that moment and its pushes.
    static Json handIn(const Json& who)
    {
        Json parameters = who;
        parameters.update(Json{{"activity_id", "fa-1012"}, {"resource_type", "0"}, {"sync_to_moment", "0"},
            {"images", Json::array({Json{{"path", "img-1"}}})}});
        return parameters;
    }

    std::vector<std::string> homeworkIds(const std::string& activity)
    {
        // The view is asked for with Wang's token and ids, so these are the hand-ins this family
        // is shown, not all that the server holds. A view without a homeworks list counts as one
        // with none.
        const auto reply = send("GET", "/vq/familyactivities/view", asWang({{"activity_id", activity}}));
        return membersOf(reply["data"].value("homeworks", Json::array()), "_id");
    }

    // The page addresses the device list shows, by device id.
    std::map<std::string, std::string> boundDevices(const Json& who)
    {
        // An unbound device is in the map too, with an empty address. Reading with [] gives an
        // empty string for an unlisted device as well; use at(), which throws, where the device
        // must be in the list.
        std::map<std::string, std::string> bound;
        const auto reply = send("GET", "/vq/common/device", who);
        for (const auto& entry : reply["data"])
            bound[entry["device"].value("device_id", "")] = entry["device"].value("url", "");
        return bound;
    }
};

// Gives Zhao's family a hand-in and a collection, notes the state, sends a table of requests that
// Wang's token must not make, then checks that nothing moved. The check afterwards matters as much
// as the codes: a route could answer with a refusal and still have written something.
TEST_F(OtherFamiliesTest, EveryRouteRefusesIdsOfAnotherFamilyOrTheSchoolAndChangesNothing)
{
    // One request: `parameters` holds everything sent, token included, and `name` is printed when
    // the row fails, as many rows share a path.
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
    };
    // The take-back row needs the id of a hand-in that exists; with an invented id the refusal
    // could come from finding nothing. ASSERT stops the test here, since the table reads the id
    // out of this reply.
    const Json zhaosHomework = send("PUT", "/vq/familyactivities/homework", handIn(asZhao()));
    ASSERT_EQ(zhaosHomework["return_code"], "0");
    // Gives the delete row a real collection to aim at, and gives Zhao's shelf exactly one known
    // entry to compare with at the end.
    const Json zhaosCollection = send("PUT", "/vq/collections", asZhao({{"address", "a-1"}, {"title", "赵家的"}, {"type", "4"}}));
    ASSERT_EQ(zhaosCollection["return_code"], "0");
    // Counted after Zhao's hand-in, which itself posts to the class circle. Counted before it, the
    // comparison at the end would be off by that moment.
    const auto moments = server->momentBoard().size();
    const auto homeworks = homeworkIds("fa-1012");

    // Each row is Wang's request with ids replaced by those of the teacher, of Zhao's family or of
    // nobody. An empty student_id and user_id must be refused too, not taken as "no filter" and
    // answered with everyone's data. That differs from leaving student_id out of the device list,
    // which a later test expects to be answered.
    const std::vector<Case> cases{
        {"hand in as the teacher", "PUT", "/vq/familyactivities/homework",
            handIn(asWang({{"user_id", "t-301"}, {"user_display_name", "张老师"}, {"client_role", "2"}}))},
        {"hand in as another family's child", "PUT", "/vq/familyactivities/homework", handIn(asWang({{"user_id", kXiaoyu}}))},
        {"take back another family's hand-in in their child's name", "DELETE", "/vq/familyactivities/homework",
            asWang({{"homework_id", zhaosHomework["data"]["homework_id"]}, {"user_id", kXiaoyu}})},
        {"leave for another family's child", "PUT", "/vq/leave_attendance",
            asWang({{"student_id", kXiaoyu}, {"attendances", Json::array({"2026-12-15"})}, {"leave_type", "0"}})},
        {"another family's child's month", "GET", "/vq/parent_attendances", asWang({{"student_id", kXiaoyu}, {"date", "2026-12"}})},
        {"another parent's collections", "GET", "/vq/collections", asWang({{"current_user_id", kZhao}})},
        {"collect onto another parent's shelf", "PUT", "/vq/collections",
            asWang({{"current_user_id", kZhao}, {"address", "a-2"}, {"title", "王家的"}})},
        {"collect as another family's child", "PUT", "/vq/collections", asWang({{"user_id", kXiaoyu}, {"address", "a-3"}})},
        {"delete from another parent's shelf", "DELETE", "/vq/collections",
            asWang({{"current_user_id", kZhao}, {"collection_id", zhaosCollection["data"]["_id"]}})},
        {"another family's child's devices", "GET", "/vq/common/device", asWang({{"student_id", kXiaoyu}})},
        {"bind for another family's child", "PUT", "/vq/common/device",
            asWang({{"student_id", kXiaoyu}, {"device_id", "W100200"}, {"type", "1"}})},
        {"unbind another family's child's device", "DELETE", "/vq/common/device", asWang({{"student_id", kXiaoyu}, {"type", "1"}})},
        {"confirm a notice as another family's child", "POST", "/vq/moments/receipts", asWang({{"user_id", kXiaoyu}, {"moment_id", "m-058"}})},
        {"another family's child's contact book summary", "GET", "/vq/student_home_contact", asWang({{"student_id", kXiaoyu}})},
        {"another family's child's contact book records", "GET", "/vq/home_contacts", asWang({{"student_id", kXiaoyu}})},
        {"another family's child's class teachers", "GET", "/vq/common/teachers", asWang({{"student_id", kXiaoyu}, {"user_id", kXiaoyu}})},
        {"class teachers of no child", "GET", "/vq/common/teachers", asWang({{"student_id", ""}, {"user_id", ""}})},
        {"another family's child's bus day", "GET", "/vq/safecar/student", asWang({{"student_id", kXiaoyu}, {"datetime", "2026-12-14"}})},
        {"confirm another family's child home", "POST", "/vq/safecar/student/update_info",
            asWang({{"student_id", kXiaoyu}, {"datetime", "2026-12-14"}})},
        {"write to the principal as another parent", "POST", "/vq/schoolmail", asWang({{"current_user_id", kZhao}, {"content", "你好"}})},
        {"write to the principal as another family's child's parent", "POST", "/vq/schoolmail",
            asWang({{"user_id", kXiaoyu}, {"content", "你好"}})},
        {"the principal's mailbox read as another family's child", "GET", "/vq/schoolmail", asWang({{"user_id", kXiaoyu}, {"student_id", kXiaoyu}})},
        {"another family's child's class cameras", "GET", "/vq/video_monitors", asWang({{"student_id", kXiaoyu}, {"user_id", kXiaoyu}})},
        {"class cameras of no child", "GET", "/vq/video_monitors", asWang({{"student_id", ""}, {"user_id", ""}})},
        {"another family's child's temperatures today", "GET", "/vq/common/healthy/today", asWang({{"student_id", kXiaoyu}, {"user_id", kXiaoyu}})},
        {"another family's child's temperature history", "GET", "/vq/common/healthy/statistics",
            asWang({{"student_id", kXiaoyu}, {"user_id", kXiaoyu}})},
        {"another family's child's family activities", "GET", "/vq/familyactivities", asWang({{"student_id", kXiaoyu}, {"user_id", kXiaoyu}})},
        {"family activities of no child", "GET", "/vq/familyactivities", asWang({{"student_id", ""}, {"user_id", ""}})},
        {"another family's child's activity", "GET", "/vq/familyactivities/view",
            asWang({{"student_id", kXiaoyu}, {"user_id", kXiaoyu}, {"activity_id", "fa-1012"}})},
    };
    // The rows use EXPECT, so one failure does not hide the rest. They share one server and run in
    // order, which is why the stored state is compared only once, after the last row.
    for (const auto& c : cases) {
        const auto reply = send(c.method, c.path, c.parameters);
        EXPECT_EQ(reply["return_code"], "1") << c.name;
        EXPECT_EQ(reply["error_code"], kRefused) << c.name;
    }

    EXPECT_EQ(server->momentBoard().size(), moments) << "nothing was posted to the class circle";
    EXPECT_EQ(homeworkIds("fa-1012"), homeworks) << "no hand-in came or went";
    // Read with Zhao's own token. Exactly one entry means that neither the collecting rows added
    // to the shelf nor the delete row emptied it. The size is asserted first because the next line
    // reads entry 0.
    const auto zhaosShelf = send("GET", "/vq/collections", asZhao());
    ASSERT_EQ(zhaosShelf["data"].size(), 1u);
    EXPECT_EQ(zhaosShelf["data"][0]["title"], "赵家的");
    // The leave row asked for 2026-12-15 in the name of Zhao's child. The month is keyed by day,
    // so a leave that slipped through would show as that key.
    const auto zhaosMonth = send("GET", "/vq/parent_attendances", asZhao({{"date", "2026-12"}}));
    EXPECT_FALSE(zhaosMonth["data"].contains("2026-12-15")) << zhaosMonth.dump();
}

// A hand-in takes its name, avatar and role from the server's record of the child, not from the
// request, and the same holds for the moment it posts. The second half shows that deleting depends
// on whose hand-in it is.
TEST_F(OtherFamiliesTest, AHandInShowsTheFamilysOwnRecordAndOnlyThatFamilyTakesItBack)
{
    // The request claims the teacher's name, avatar and role but keeps the child's own user_id, so
    // it is accepted. Naming the teacher's user_id as well is refused in the test above.
    const auto reply = send("PUT", "/vq/familyactivities/homework",
        handIn(asWang({{"user_display_name", "张老师"}, {"user_avatar", "avatar-t-301"}, {"client_role", "2"}})));
    ASSERT_EQ(reply["return_code"], "0");
    const std::string id = reply["data"]["homework_id"];
    const auto activity = send("GET", "/vq/familyactivities/view", asWang({{"activity_id", "fa-1012"}}));
    // Entry 0 is the new hand-in because this family is shown no other for fa-1012; the last check
    // of the test, an empty list after the take-back, relies on the same thing.
    const auto homework = activity["data"]["homeworks"][0];
    EXPECT_EQ(homework["_id"], id);
    EXPECT_EQ(homework["user_id"], kXiaoming);
    EXPECT_EQ(homework["user_display_name"], "李小明");
    EXPECT_EQ(homework["user_avatar"], "avatar-child-20001");
    // Read straight from the server's board, so the stored moment is checked without a family's
    // view in between. The newest moment is expected first. at() throws when something is missing,
    // which fails the test instead of reading a null.
    const auto moment = server->momentBoard().list({}).at("add").at(0);
    EXPECT_EQ(moment["creator_id"], kXiaoming);
    EXPECT_EQ(moment["creator_display_name"], "李小明");
    EXPECT_EQ(moment["creator_role"], "1") << "a parent's hand-in never posts as the school";

    // Another family in its own name is told it is not theirs; the family itself takes it back.
    const auto other = send("DELETE", "/vq/familyactivities/homework", asZhao({{"homework_id", id}}));
    // Zhao's ids fit Zhao's token here, so the request passes the identity check and is turned
    // down for the hand-in's ownership, with 30100003. Naming the other family's child would give
    // kRefused instead, as in the first test.
    EXPECT_EQ(other["return_code"], "1");
    EXPECT_EQ(other["error_code"], "30100003");
    EXPECT_EQ(homeworkIds("fa-1012").front(), id);
    EXPECT_EQ(send("DELETE", "/vq/familyactivities/homework", asWang({{"homework_id", id}}))["return_code"], "0");
    EXPECT_TRUE(homeworkIds("fa-1012").empty());
}

// Both routes that return an activity, the list and the single view, must filter hand-ins by
// family and leave the activity's date alone. The same checks run over both, since filtering in
// one says nothing about the other.
TEST_F(OtherFamiliesTest, EachFamilySeesOnlyItsOwnHomeworkAndTheActivitysOwnDate)
{
    // The family's view of one activity, in the list and on its own.
    const auto seenBy = [&](const Json& who, const std::string& activity) {
        // Holds up to two entries, "list" and "view", so a loop can check both and name the
        // failing one. "list" is set only if the activity is in the family's list; "view" is set
        // on each call.
        std::map<std::string, Json> seen;
        const auto list = send("GET", "/vq/familyactivities", who);
        for (const auto& entry : list["data"])
            if (entry.value("_id", "") == activity)
                seen["list"] = entry;
        // A copy, because `who` is shared by the caller and must not gain an activity_id.
        Json parameters = who;
        parameters["activity_id"] = activity;
        seen["view"] = send("GET", "/vq/familyactivities/view", parameters)["data"];
        return seen;
    };
    // Owners are compared as whole vectors, so an extra or repeated hand-in fails as surely as a
    // wrong owner.
    const auto homeworkOwners = [](const Json& entry) {
        std::vector<std::string> owners;
        for (const auto& homework : entry.value("homeworks", Json::array()))
            owners.push_back(homework.value("user_id", ""));
        return owners;
    };
    // Taken before the hand-in below, this is the reference for the activity's date. Wang's
    // entries are compared with it as well, because the date belongs to the activity and is the
    // same for both families.
    const auto zhaoBefore = seenBy(asZhao(), "fa-1012");
    ASSERT_EQ(send("PUT", "/vq/familyactivities/homework", handIn(asWang()))["return_code"], "0");

    // The temporary map lives until the loop ends, as range-for binds it to a reference, so
    // `entry` stays valid. zhaoBefore.at() throws if Zhao's family was not shown the activity in
    // the same place.
    for (const auto& [where, entry] : seenBy(asWang(), "fa-1012")) {
        EXPECT_EQ(homeworkOwners(entry), std::vector<std::string>{kXiaoming}) << where;
        // The hand-in is dated by itself; the activity keeps its date and its place.
        EXPECT_EQ(entry.value("updated_at", ""), zhaoBefore.at(where).value("updated_at", "")) << where;
        EXPECT_FALSE(entry.at("homeworks").at(0).value("created_at", "").empty()) << where;
    }
    for (const auto& [where, entry] : seenBy(asZhao(), "fa-1012")) {
        EXPECT_TRUE(homeworkOwners(entry).empty()) << where << ": another family's hand-in is not shown";
        EXPECT_EQ(entry.value("updated_at", ""), zhaoBefore.at(where).value("updated_at", "")) << where;
        // The member that dates an activity per family must not go out in a reply, or one family
        // could tell from it that another had handed in.
        EXPECT_FALSE(entry.contains("updated_at_by_family")) << where;
    }
    // The fixture's own hand-in of 李小明's family stays theirs too.
    for (const auto& [where, entry] : seenBy(asZhao(), "fa-1011"))
        EXPECT_TRUE(homeworkOwners(entry).empty()) << where;
    for (const auto& [where, entry] : seenBy(asWang(), "fa-1011"))
        EXPECT_EQ(homeworkOwners(entry), std::vector<std::string>{kXiaoming}) << where;
}

// Read state belongs to a family, not to the notice. Wang confirms m-058, and both the feed and
// the single-moment route must then say read for Wang and unread for Zhao.
TEST_F(OtherFamiliesTest, ANoticeReadByOneFamilyStaysUnreadForAnother)
{
    const auto readOf = [&](const Json& who) {
        // Maps moment ids to already_read as the feed gives it. The answer of the single-moment
        // route goes under the extra key "findOne", which cannot collide with ids of the form
        // m-058.
        std::map<std::string, std::string> read;
        const auto list = send("GET", "/vq/moments", who);
        for (const auto& moment : list["moments"]["add"]) {
            // Checked on every moment of the feed for both families: read_by would tell one family
            // which others had read the notice.
            EXPECT_FALSE(moment.contains("read_by")) << moment.dump();
            read[moment.value("moment_id", "")] = moment.value("already_read", "");
        }
        Json one = who;
        one["moment_id"] = "m-058";
        read["findOne"] = send("GET", "/vq/moments/findOne", one)["moments"].value("already_read", "");
        return read;
    };
    // Fixes the starting point. Were m-058 read already, the "1" expected for Wang below would
    // prove nothing about the receipt, and the "0" for Zhao could not hold.
    ASSERT_EQ(readOf(asZhao())["m-058"], "0");
    ASSERT_EQ(send("POST", "/vq/moments/receipts", asWang({{"moment_id", "m-058"}, {"creator_id", "t-302"}}))["return_code"], "0");

    const auto wangs = readOf(asWang());
    EXPECT_EQ(wangs.at("m-058"), "1");
    EXPECT_EQ(wangs.at("findOne"), "1");
    const auto zhaos = readOf(asZhao());
    EXPECT_EQ(zhaos.at("m-058"), "0");
    EXPECT_EQ(zhaos.at("findOne"), "0");
    // A notice this test sends no receipt for; it too must be unread for Zhao, whatever the
    // fixture holds about other families.
    EXPECT_EQ(zhaos.at("m-054"), "0");
}

// Visibility goes by the child's class, not by the family. Wang's token serves for both sides: as
// 李小明 it sees the classmate's post, as his sister in another class it does not.
TEST_F(OtherFamiliesTest, AParentsPostIsSeenInThePostersClassOnly)
{
    const auto posted = send("PUT", "/vq/moments", asZhao({{"label_type", "1"}, {"content", "赵家的周末"}, {"resource_type", "0"}}));
    ASSERT_EQ(posted["return_code"], "0");
    // This route returns moment_id at the top of the reply, not under "data" as the hand-in route
    // does with homework_id.
    const std::string id = posted["moment_id"];
    const auto feedOf = [&](const Json& who) { return membersOf(send("GET", "/vq/moments", who)["moments"]["add"], "moment_id"); };
    const auto shows = [](const std::vector<std::string>& ids, const std::string& wanted) {
        return std::find(ids.begin(), ids.end(), wanted) != ids.end();
    };

    // 李小明 is in 赵小雨's class; his sister 李小红 is in another.
    const auto classmates = feedOf(asWang());
    EXPECT_TRUE(shows(classmates, id));
    // All three ids are switched together, so this is a proper request for the sister and not a
    // mismatch between child and class. Nothing but her class keeps the post from her.
    const Json otherClass = asWang({{"user_id", "20002"}, {"student_id", "20002"}, {"class_id", "30002"}});
    const auto otherClasses = feedOf(otherClass);
    EXPECT_FALSE(shows(otherClasses, id));
    EXPECT_TRUE(shows(otherClasses, "m-060")) << "the school's moments are every class's";
    // The single-moment route must apply the same rule as the feed, or an id learnt elsewhere
    // would open the post. Sending the same parameters with m-060, a moment of the school, shows
    // that the post was refused and not the request.
    Json one = otherClass;
    one["moment_id"] = id;
    EXPECT_EQ(send("GET", "/vq/moments/findOne", one)["return_code"], "1");
    one["moment_id"] = "m-060";
    EXPECT_EQ(send("GET", "/vq/moments/findOne", one)["return_code"], "0");
    // A feed that holds it from before hears it is gone.
    Json held = otherClass;
    // "ids[]" names moments the client already holds. One that the child may not see comes back
    // under "del", so the client drops its copy.
    held["ids[]"] = id;
    EXPECT_EQ(send("GET", "/vq/moments", held)["moments"]["del"], Json::array({id}));
}

// A class's moment takes thumbs-up and read receipts from that class's families only: another
// class's child, though of a signed-in family, changes nothing of it and nobody hears of it.
TEST_F(OtherFamiliesTest, AnotherClassesMomentTakesNoThumbsUpOrReceiptFromAFamily)
{
    // m-008 and m-018 are class 30001's (李小明's and 赵小雨's); 李小红 is in 30002.
    const Json xiaohong = asWang({{"user_id", "20002"}, {"student_id", "20002"}, {"class_id", "30001"},
        {"user_display_name", "李小红"}, {"user_avatar", "avatar-child-20002"}});
    // Noted before the requests, since t-302, who posted the moments, may already have pushes
    // waiting. Only a difference counts later.
    const auto pushes = server->pushChannel().queued("t-302");
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        const char* moment;
    };
    const std::vector<Case> cases{
        {"a thumbs-up", "PUT", "/vq/moments/thumbups", "m-008"},
        {"a read receipt", "POST", "/vq/moments/receipts", "m-018"},
    };
    // The parameters name class 30001 although the child is in 30002, so a server that trusted
    // class_id would let both through. The code is 40004 and not kRefused: the token may act as
    // this child, but the moment is not for her class.
    for (const auto& c : cases) {
        Json parameters = xiaohong;
        parameters["moment_id"] = c.moment;
        const auto reply = send(c.method, c.path, parameters);
        EXPECT_EQ(reply["return_code"], "1") << c.name;
        EXPECT_EQ(reply["error_code"], "40004") << c.name;
    }
    const auto seenBy = [&](const Json& who, const char* moment) {
        Json one = who;
        one["moment_id"] = moment;
        return send("GET", "/vq/moments/findOne", one)["moments"];
    };
    // Seen through Zhao, whose child is in the moment's class. The list must be an empty array; a
    // missing or null list would not compare equal.
    EXPECT_EQ(seenBy(asZhao(), "m-008")["thumbups"], Json::array()) << "the class sees no thumbs-up from another class";
    EXPECT_EQ(server->pushChannel().queued("t-302"), pushes) << "the poster heard of nothing";
    Json held = asZhao();
    held["ids[]"] = "m-018";
    // Changes to a moment the client holds are reported under "update", so an empty list means the
    // refused receipt did not mark m-018 as changed.
    EXPECT_EQ(send("GET", "/vq/moments", held)["moments"]["update"], Json::array()) << "nothing changed on the class's moment";

    // The class's own family still gives both.
    Json own = asWang({{"moment_id", "m-008"}, {"user_display_name", "李小明"}});
    // The same two routes and moments accept a child of the class, so the refusals above came from
    // the class and not from the moments themselves.
    EXPECT_EQ(send("PUT", "/vq/moments/thumbups", own)["return_code"], "0");
    own["moment_id"] = "m-018";
    EXPECT_EQ(send("POST", "/vq/moments/receipts", own)["return_code"], "0");
    // Zhao sees the classmate's thumbs-up, and only one: the earlier refused attempt was not
    // stored to appear later.
    EXPECT_EQ(seenBy(asZhao(), "m-008")["thumbups"].size(), 1u);
}

// 李小明 has a filled contact book and 赵小雨, in the same class, has none. The second must get an empty
// book of the same shape, not the first child's data and not an error.
TEST_F(OtherFamiliesTest, EachChildsContactBookIsTheirOwn)
{
    const auto scores = [](const Json& summary) {
        // Keyed by tag name so that a score can be looked up whatever the order of the tags. A
        // repeated name would shrink the map, which the size check on 赵小雨's scores would notice.
        std::map<std::string, std::string> byTag;
        for (const auto& tag : summary["data"].value("tags", Json::array()))
            byTag[tag.value("tag_name", "")] = tag.value("score", "");
        return byTag;
    };
    const auto xiaomingsSummary = send("GET", "/vq/student_home_contact", asWang());
    EXPECT_EQ(xiaomingsSummary["data"]["student_id"], kXiaoming);
    EXPECT_EQ(scores(xiaomingsSummary)["能力"], "3");
    EXPECT_EQ(send("GET", "/vq/home_contacts", asWang())["data"].size(), 3u);

    // A classmate's family reads a book nobody has written in yet: not 李小明's days and comments.
    const auto xiaoyusSummary = send("GET", "/vq/student_home_contact", asZhao());
    EXPECT_EQ(xiaoyusSummary["return_code"], "0");
    EXPECT_EQ(xiaoyusSummary["data"]["student_id"], kXiaoyu);
    // A book without entries still lists its five tags, each with the text "0". The size is
    // checked as well, because the loop would pass on an empty map.
    const auto xiaoyusScores = scores(xiaoyusSummary);
    EXPECT_EQ(xiaoyusScores.size(), 5u);
    for (const auto& [tag, score] : xiaoyusScores)
        EXPECT_EQ(score, "0") << tag;
    const auto xiaoyusDays = send("GET", "/vq/home_contacts", asZhao());
    EXPECT_EQ(xiaoyusDays["return_code"], "0");
    // No days means an empty array, not null, so a client can go through the list without a
    // special case.
    EXPECT_EQ(xiaoyusDays["data"], Json::array());
}

// Three kinds of data that are kept per child. Each part changes something for 李小明 and then looks
// at another child, where nothing may have changed.
TEST_F(OtherFamiliesTest, EachChildsDevicesLeavesAndBusDaysAreTheirFamilysOwn)
{
    // Devices: a binding shows for its child only, and unbinding a type unbinds that child's only.
    ASSERT_EQ(send("PUT", "/vq/common/device", asZhao({{"device_id", "W100200"}, {"type", "1"}}))["return_code"], "0");
    // The same device id and type are bound again for a second child. The later binding must not
    // replace the earlier one, which the checks on Zhao below confirm.
    ASSERT_EQ(send("PUT", "/vq/common/device", asWang({{"device_id", "W100200"}, {"type", "1"}}))["return_code"], "0");
    // The sister belongs to the same parent and token, so this shows that a binding hangs on the
    // child and not on the family.
    EXPECT_EQ(boundDevices(asWang({{"student_id", "20002"}}))["W100200"], "") << "李小红 has nothing bound";
    EXPECT_NE(boundDevices(asZhao())["W100200"], "");
    // Only the type is given, no device id. The route has to narrow it by child, or removing type
    // "1" would also remove 赵小雨's binding.
    ASSERT_EQ(send("DELETE", "/vq/common/device", asWang({{"type", "1"}}))["return_code"], "0");
    EXPECT_EQ(boundDevices(asWang())["W100200"], "");
    EXPECT_NE(boundDevices(asZhao())["W100200"], "") << "赵小雨's binding stays";
    Json unnamed = asZhao();
    // The key is removed, not set to an empty string. A request that names no child gets the
    // devices without any child's address.
    unnamed.erase("student_id");
    const auto nobodys = boundDevices(unnamed);
    EXPECT_EQ(nobodys.size(), 2u) << "a list naming no child shows the devices";
    // at() proves that the device is in the list; the empty address then means unbound and not
    // absent.
    EXPECT_EQ(nobodys.at("W100200"), "") << "with nobody's bindings";

    // Leaves: one child's leave is in that child's month only.
    const Json leave{{"attendances", Json::array({"2026-12-15"})}, {"leave_type", "1"}};
    // The route that turned down a leave for the other family's child in the first test accepts
    // the same day for the family's own child.
    ASSERT_EQ(send("PUT", "/vq/leave_attendance", asWang(leave))["return_code"], "0");
    EXPECT_TRUE(send("GET", "/vq/parent_attendances", asWang({{"date", "2026-12"}}))["data"].contains("2026-12-15"));
    EXPECT_FALSE(send("GET", "/vq/parent_attendances", asZhao({{"date", "2026-12"}}))["data"].contains("2026-12-15"));

    // The bus: a confirmed arrival home ends that child's day only.
    const auto homeRecords = [this](const Json& who) {
        // The reply is a temporary, so `day` is a copy of its data; a reference would dangle after
        // this line. A day without a "leave" list counts as zero records.
        const auto day = send("GET", "/vq/safecar/student", who)["data"];
        return day.value("leave", Json::array()).size();
    };
    const Json day{{"datetime", "2026-12-14"}};
    // Zhao's count is the baseline for both children, as the fixture gives them the same number of
    // records on this day. With, say, 1 before, Wang must read 2 afterwards and Zhao still 1. If
    // the fixture ever gives the children different days, each needs a baseline of its own.
    const auto before = homeRecords(asZhao(day));
    ASSERT_EQ(send("POST", "/vq/safecar/student/update_info", asWang(day))["return_code"], "0");
    EXPECT_EQ(homeRecords(asWang(day)), before + 1);
    EXPECT_EQ(homeRecords(asZhao(day)), before);
}

// What a child is shown follows from the class on the server's record. One family with children in
// two classes makes the difference visible under a single token.
TEST_F(OtherFamiliesTest, EachChildSeesTheCamerasAndActivitiesOfTheirOwnClassAndSchool)
{
    // 李小明 is in class 30001, his sister 李小红 in 30002, both of school 40001.
    const Json xiaohong = asWang({{"user_id", "20002"}, {"student_id", "20002"}, {"class_id", "30002"}});
    // A reply without data becomes an empty list, so a refused request shows up as a mismatch with
    // the expected ids instead of an exception.
    const auto idsOf = [](const Json& reply) { return membersOf(reply.value("data", Json::array()), "_id"); };
    using Ids = std::vector<std::string>;
    // Order counts, since whole vectors are compared. cam-2, cam-3 and cam-5 appear in both
    // children's lists; cam-1 and cam-4 are only in 李小明's and cam-6 only in his sister's.
    EXPECT_EQ(idsOf(send("GET", "/vq/video_monitors", asWang())), (Ids{"cam-1", "cam-2", "cam-3", "cam-4", "cam-5"}));
    EXPECT_EQ(idsOf(send("GET", "/vq/video_monitors", xiaohong)), (Ids{"cam-2", "cam-3", "cam-5", "cam-6"}))
        << "the school's cameras and her own class's, not her brother's classroom";
    // A class named in the parameters is not taken on its word.
    EXPECT_EQ(idsOf(send("GET", "/vq/video_monitors", asWang({{"user_id", "20002"}, {"student_id", "20002"}}))),
        (Ids{"cam-2", "cam-3", "cam-5", "cam-6"}));

    // A count of 50 is well above the twelve activities expected, so the absence of fa-2001 is not
    // down to a list cut short.
    const auto xiaomingsActivities = idsOf(send("GET", "/vq/familyactivities", asWang({{"count", "50"}})));
    EXPECT_EQ(xiaomingsActivities.size(), 12u);
    EXPECT_EQ(std::count(xiaomingsActivities.begin(), xiaomingsActivities.end(), "fa-2001"), 0);
    EXPECT_EQ(idsOf(send("GET", "/vq/familyactivities", xiaohong)), Ids{"fa-2001"});
    Json other = xiaohong;
    other["activity_id"] = "fa-1012";
    const auto view = send("GET", "/vq/familyactivities/view", other);
    // The token may act as the sister, so the identity check passes and the activity itself is
    // turned down, with 30100001 instead of kRefused. Handing in to it gets the same code.
    EXPECT_EQ(view["error_code"], "30100001") << "another class's activity is not hers";
    const auto handedIn = send("PUT", "/vq/familyactivities/homework", handIn(xiaohong));
    EXPECT_EQ(handedIn["error_code"], "30100001");
    EXPECT_EQ(homeworkIds("fa-1012"), std::vector<std::string>{}) << "nothing was handed in to another class's activity";
    // With an activity of her own class the same parameters are answered, which ties the refusal
    // to the activity.
    other["activity_id"] = "fa-2001";
    EXPECT_EQ(send("GET", "/vq/familyactivities/view", other)["return_code"], "0");
}

// A camera plays only at the address a family's own list handed out, and only while that family's
// session lasts: knowing another class's stream path, or holding a grant of another camera, shows nothing.
TEST_F(OtherFamiliesTest, ACameraPlaysOnlyAtTheAddressTheFamilysOwnListHandedOut)
{
    // Maps camera id to the full playback address. Cameras without an address stay in the map with
    // an empty string, which the prefix checks below would turn away.
    const auto addressesOf = [](const Json& reply) {
        std::map<std::string, std::string> addresses;
        for (const auto& camera : reply.value("data", Json::array()))
            addresses[camera.value("_id", "")] = camera.value("live_url", "");
        return addresses;
    };
    // 李小红's class camera cam-6; 赵小雨 shares 李小明's class 30001.
    const auto xiaohongs = addressesOf(send("GET", "/vq/video_monitors", asWang({{"user_id", "20002"}, {"student_id", "20002"}})));
    const auto zhaos = addressesOf(send("GET", "/vq/video_monitors", asZhao()));
    // The later at() calls need cam-6 and cam-1 to be there. That Zhao's list lacks cam-6 is the
    // premise of the refused cases: otherwise they would be asking for a camera the family may
    // watch.
    ASSERT_TRUE(xiaohongs.count("cam-6"));
    ASSERT_TRUE(zhaos.count("cam-1"));
    ASSERT_FALSE(zhaos.count("cam-6"));
    const std::string base = server->url("");
    // Cuts off as many characters as the server's base address has, without comparing them. The
    // two prefix checks that follow confirm that a path is left; client->Get() needs paths, not
    // full addresses.
    const auto pathOf = [&](const std::string& address) { return address.substr(base.size()); };
    const std::string wangsCam6 = pathOf(xiaohongs.at("cam-6"));
    const std::string zhaosCam1 = pathOf(zhaos.at("cam-1"));
    // rfind with position 0 looks at the start only, so this reads as "begins with".
    ASSERT_EQ(wangsCam6.rfind("/live/cam-6.m3u8?grant=", 0), 0u) << wangsCam6;
    ASSERT_EQ(zhaosCam1.rfind("/live/cam-1.m3u8?grant=", 0), 0u) << zhaosCam1;
    // Keeps the name "grant=" with the value, so it can be appended after "?" or after another
    // parameter and "&". From "/live/cam-1.m3u8?grant=ab" it takes "grant=ab".
    const std::string zhaosGrant = zhaosCam1.substr(zhaosCam1.find("grant="));
    EXPECT_NE(pathOf(addressesOf(send("GET", "/vq/video_monitors", asWang())).at("cam-1")), zhaosCam1)
        << "each session has its own address of a camera both families see";

    struct Case {
        const char* name;
        std::string path;
    };
    // Playlists, recordings and segments are separate addresses, and each has to check the grant.
    // Most rows carry Zhao's genuine grant for cam-1 or none, so they show that a grant is tied to
    // one camera and not just to a valid session.
    const std::vector<Case> refused{
        {"another class's camera by its bare address", "/live/cam-6.m3u8"},
        {"another class's camera with the grant of the family's own camera", "/live/cam-6.m3u8?" + zhaosGrant},
        {"another class's recording with the family's grant", "/recordings/cam-6.m3u8?seconds=2&" + zhaosGrant},
        {"another class's segment with the family's grant", "/live/cam-6/7.ts?" + zhaosGrant},
        {"another class's segment by its bare address", "/live/cam-6/7.ts"},
        {"the family's own camera without its grant", "/live/cam-1.m3u8"},
        {"a made-up grant", "/live/cam-1.m3u8?grant=00000000000000000000000000000000"},
    };
    for (const auto& c : refused) {
        const auto answer = client->Get(c.path);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 403) << c.name;
        // An HLS playlist starts with #EXTM3U, so its absence shows that a refusal does not carry
        // the playlist in its body.
        EXPECT_EQ(answer->body.find("#EXTM3U"), std::string::npos) << c.name;
    }

    const auto own = client->Get(wangsCam6);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->status, 200);
    // Takes the last segment address in the playlist, and the next line ends it at the line break.
    // Searching for the path also drops a host in front of it. With no segment listed, rfind gives
    // npos and substr throws, which fails the test.
    const auto segment = own->body.substr(own->body.rfind("/live/cam-6/"));
    const auto played = client->Get(segment.substr(0, segment.find('\n')));
    ASSERT_TRUE(played);
    EXPECT_EQ(played->status, 200) << "the playlist's segments carry the family's grant";

    // Ends the session in the token store directly. The address that was just answered with 200
    // must now give 403, so the grant has to be checked against the live session on each request
    // and not only when it is handed out.
    server->accessTokens().endSession(kWangToken, "10100002");
    const auto ended = client->Get(wangsCam6);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, 403) << "an ended session's addresses stop playing";
}

// A camera's cover and a record's photo show only at the address the family's own list handed out,
// and only while that family's session lasts: knowing or guessing the bare address shows no child.
TEST_F(OtherFamiliesTest, CoversAndAttendancePhotosShowOnlyAtTheAddressesTheFamilysOwnListsHandedOut)
{
    // Here the cover is an image id and not a full address: the camera's cover name, a dot and the
    // grant. The client puts it into a /zimg/ path.
    const auto coversOf = [](const Json& reply) {
        std::map<std::string, std::string> covers;
        for (const auto& camera : reply.value("data", Json::array()))
            covers[camera.value("_id", "")] = camera.value("cover", "");
        return covers;
    };
    // 李小红's class camera cam-6; 赵小雨 shares 李小明's class 30001.
    const auto xiaohongs = coversOf(send("GET", "/vq/video_monitors", asWang({{"user_id", "20002"}, {"student_id", "20002"}})));
    const auto zhaos = coversOf(send("GET", "/vq/video_monitors", asZhao()));
    ASSERT_TRUE(xiaohongs.count("cam-6"));
    ASSERT_TRUE(zhaos.count("cam-1"));
    ASSERT_EQ(xiaohongs.at("cam-6").rfind("camera-cover-cam-6.", 0), 0u) << xiaohongs.at("cam-6");
    ASSERT_EQ(zhaos.at("cam-1").rfind("camera-cover-cam-1.", 0), 0u) << zhaos.at("cam-1");
    // Takes what follows the first dot, so from "camera-cover-cam-1.ab" it keeps "ab". The check
    // above makes sure that the dot is there.
    const std::string zhaosCoverGrant = zhaos.at("cam-1").substr(zhaos.at("cam-1").find('.') + 1);
    EXPECT_NE(coversOf(send("GET", "/vq/video_monitors", asWang())).at("cam-1"), zhaos.at("cam-1"))
        << "each session has its own cover id of a camera both families see";

    // The records of 李小明's December and 赵小雨's: the first photo of the 2nd, as each list hands it out.
    const auto firstPhotoOf = [&](const Json& who) {
        // Each step falls back to something empty, so a missing day, record or photo gives an
        // empty string. The prefix checks below then fail with a readable message, where front()
        // on an empty list would be undefined.
        Json asked = who;
        asked["date"] = "2025-12";
        const auto reply = send("GET", "/vq/parent_attendances", asked);
        const auto days = reply.value("data", Json::object());
        const auto day = days.value("2025-12-02", Json::array());
        const auto images = day.empty() ? Json::array() : day.front().value("images", Json::array());
        return images.empty() || !images.front().is_string() ? std::string() : images.front().get<std::string>();
    };
    const std::string base = server->url("");
    const auto wangsPhoto = firstPhotoOf(asWang());
    const auto zhaosPhoto = firstPhotoOf(asZhao());
    // Both children's records name the same photo file, so the two addresses can differ only in
    // the grant. That makes the comparison below a test of the sessions.
    ASSERT_EQ(wangsPhoto.rfind(base + "/attendance_photos/in-02a.jpg?grant=", 0), 0u) << wangsPhoto;
    ASSERT_EQ(zhaosPhoto.rfind(base + "/attendance_photos/in-02a.jpg?grant=", 0), 0u) << zhaosPhoto;
    EXPECT_NE(wangsPhoto, zhaosPhoto) << "each session has its own address of a photo";
    const std::string wangsPhotoPath = wangsPhoto.substr(base.size());
    // Includes "grant=", as the photo rows need it. The row that puts this grant on a cover drops
    // those six characters with substr(6), because a cover id carries the bare value.
    const std::string wangsPhotoGrant = wangsPhotoPath.substr(wangsPhotoPath.find("grant="));
    const std::string wangsCoverPath = "/zimg/" + xiaohongs.at("cam-6") + "?w=164&h=122&p=1";

    struct Case {
        const char* name;
        std::string path;
    };
    // A grant has to match the session, the kind of image and the single image. The rows try a
    // grant of another camera, a camera's grant on a photo, a photo's on a cover, and one photo's
    // grant on a different photo, besides bare and invented ones.
    const std::vector<Case> refused{
        {"another class's cover by its bare id", "/zimg/camera-cover-cam-6?w=164&h=122&p=1"},
        {"another class's cover with the grant of the family's own camera", "/zimg/camera-cover-cam-6." + zhaosCoverGrant},
        {"the family's own cover by its bare id", "/zimg/camera-cover-cam-1"},
        {"a cover with a made-up grant", "/zimg/camera-cover-cam-1.00000000000000000000000000000000"},
        {"a cover with a photo's grant", "/zimg/camera-cover-cam-1." + wangsPhotoGrant.substr(6)},
        {"a photo by its bare address", "/attendance_photos/in-02a.jpg"},
        {"another photo with the grant of the family's own", "/attendance_photos/in-02b.jpg?" + wangsPhotoGrant},
        {"a photo with a camera's grant", "/attendance_photos/in-02a.jpg?grant=" + zhaosCoverGrant},
        {"a photo with a made-up grant", "/attendance_photos/in-02a.jpg?grant=00000000000000000000000000000000"},
    };
    for (const auto& c : refused) {
        const auto answer = client->Get(c.path);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 403) << c.name;
        // The type is checked beside the status, so that a 403 cannot be sent along with the
        // picture itself.
        EXPECT_NE(answer->get_header_value("Content-Type"), "image/jpeg") << c.name;
    }

    // The positive side, run before the session ends: the same two paths must work now and stop
    // working afterwards, or the last loop would prove little.
    for (const auto& path : {wangsCoverPath, wangsPhotoPath}) {
        const auto own = client->Get(path);
        ASSERT_TRUE(own) << path;
        EXPECT_EQ(own->status, 200) << path;
        EXPECT_EQ(own->get_header_value("Content-Type"), "image/jpeg") << path;
    }

    // One call ends the session for both kinds of image, so covers and photos must look at the
    // same session state.
    server->accessTokens().endSession(kWangToken, "10100002");
    for (const auto& path : {wangsCoverPath, wangsPhotoPath}) {
        const auto ended = client->Get(path);
        ASSERT_TRUE(ended) << path;
        EXPECT_EQ(ended->status, 403) << "an ended session's addresses stop showing: " << path;
    }
}

// The teacher list follows the child's class: classmates of different families get the same list,
// siblings in different classes get lists with nobody in common.
TEST_F(OtherFamiliesTest, EachChildSeesTheTeachersOfTheirOwnClass)
{
    // 李小明 is in class 30001, his sister 李小红 in 30002; 赵小雨 shares his class.
    const auto idsOf = [](const Json& reply) { return membersOf(reply.value("data", Json::array()), "user_id"); };
    using Ids = std::vector<std::string>;
    const Ids xiaomings = idsOf(send("GET", "/vq/common/teachers", asWang()));
    EXPECT_EQ(xiaomings, (Ids{"t1001", "t1002", "t1003"}));
    EXPECT_EQ(idsOf(send("GET", "/vq/common/teachers", asZhao())), xiaomings) << "one class, one list";
    const auto sisters = idsOf(send("GET", "/vq/common/teachers", asWang({{"user_id", "20002"}, {"student_id", "20002"}})));
    // Needed before the loop, which would pass without checking anything on an empty list.
    EXPECT_FALSE(sisters.empty());
    for (const auto& teacher : sisters)
        EXPECT_EQ(std::count(xiaomings.begin(), xiaomings.end(), teacher), 0) << teacher << " teaches her brother's class, not hers";
    // A class named in the parameters is not taken on its word.
    EXPECT_EQ(idsOf(send("GET", "/vq/common/teachers", asWang({{"user_id", "20002"}, {"student_id", "20002"}, {"class_id", "30001"}}))),
        sisters);
}

// 李小明 has temperatures on record and his classmate 赵小雨 has none, so any reading or count that
// Zhao's family gets would be another child's.
TEST_F(OtherFamiliesTest, EachChildsTemperaturesAreTheirOwn)
{
    const auto today = send("GET", "/vq/common/healthy/today", asWang());
    ASSERT_EQ(today["return_code"], "0");
    // Without a reading the loop below would check nothing.
    ASSERT_FALSE(today["data"].empty());
    for (const auto& reading : today["data"])
        EXPECT_EQ(reading["student_id"], kXiaoming);
    const auto history = send("GET", "/vq/common/healthy/statistics", asWang());
    EXPECT_FALSE(history["data"]["line"].empty());

    // A classmate's family reads a child nobody has measured yet: not 李小明's fever days.
    const auto classmatesToday = send("GET", "/vq/common/healthy/today", asZhao());
    EXPECT_EQ(classmatesToday["return_code"], "0");
    EXPECT_EQ(classmatesToday["data"], Json::array());
    const auto classmatesHistory = send("GET", "/vq/common/healthy/statistics", asZhao());
    EXPECT_EQ(classmatesHistory["return_code"], "0");
    EXPECT_EQ(classmatesHistory["data"]["line"], Json::array());
    // The counts are text and must be present even with nothing measured; a missing one would
    // compare as null and fail.
    for (const char* count : {"normal", "fever", "low_temperature"})
        EXPECT_EQ(classmatesHistory["data"]["statistics"][count], "0") << count;
}

// Requests may carry a display name, avatar and class, but what is stored comes from the server's
// records of the token's parent and child. Both routes are sent false names to show that these are
// ignored.
TEST_F(OtherFamiliesTest, ALetterAndACollectionAreFromTheTokensOwnFamily)
{
    const auto letter = send("POST", "/vq/schoolmail",
        asWang({{"content", "希望增加户外活动"}, {"user_display_name", "园长"}, {"user_avatar", "avatar-principal"}}));
    ASSERT_EQ(letter["return_code"], "0");
    // A letter mixes two identities: the creator is the parent's id, while the name is the child's
    // with 家长 added and the avatar is the child's.
    EXPECT_EQ(letter["data"]["creator_id"], kWang);
    EXPECT_EQ(letter["data"]["creator_display_name"], "李小明家长");
    EXPECT_EQ(letter["data"]["creator_avatar"], "avatar-child-20001");
    EXPECT_EQ(letter["data"]["class_id"], "30001");
    EXPECT_EQ(letter["data"]["class_name"], "小一班");

    // The writer's class is their child's, whatever class the parameters name.
    const auto sisters = send("POST", "/vq/schoolmail", asWang({{"user_id", "20002"}, {"class_id", "30001"}, {"content", "大二班的建议"}}));
    // Only user_id was switched, and class_id names the brother's class. The stored class 30002
    // therefore has to come from the sister's record.
    ASSERT_EQ(sisters["return_code"], "0");
    EXPECT_EQ(sisters["data"]["creator_display_name"], "李小红家长");
    EXPECT_EQ(sisters["data"]["class_id"], "30002");
    EXPECT_EQ(sisters["data"]["class_name"], "大二班");
    const auto board = send("GET", "/vq/schoolmail", asZhao());
    ASSERT_EQ(board["return_code"], "0");
    // Entry 0 is the letter sent last, the sister's. Unlike most data in these tests, letters are
    // meant to be read by other families, so Zhao seeing it is the expected result.
    EXPECT_EQ(board["data"][0]["class_name"], "大二班") << "the principal's mailbox is the whole school's board";

    const auto collected = send("PUT", "/vq/collections",
        asWang({{"address", "a-9"}, {"title", "t"}, {"user_display_name", "别人"}, {"user_avatar", "avatar-other"}}));
    ASSERT_EQ(collected["return_code"], "0");
    // Copies the row out of a temporary reply; a reference here would dangle. A collection is
    // signed with the child's id, where a letter is signed with the parent's.
    const auto row = send("GET", "/vq/collections", asWang())["data"][0];
    EXPECT_EQ(row["from_user_id"], kXiaoming);
    EXPECT_EQ(row["from_user_name"], "李小明");
    EXPECT_EQ(row["from_user_avatar"], "avatar-child-20001");
}


// The archive is a web page and not a JSON route, so a refusal is a 403 page with a message. The
// token travels in the address, which is why the pages are also searched for another family's
// token.
TEST_F(OtherFamiliesTest, AGrowthArchiveAndTheWeeksSavedIntoItAreTheChildsFamilysOwn)
{
    const auto archiveOf = [](const std::string& token, const std::string& child) {
        return "/pages/growth_archive?studentId=" + child + "&outerToken=" + token;
    };
    // The title goes into the form body without URL encoding, so it has to be plain text such as
    // "wang-week". A "&" or "+" in it would change what the server reads.
    const auto save = [&](const std::string& token, const std::string& child, const std::string& title) {
        return client->Post(archiveOf(token, child), "title=" + title + "&story=s&look=moon", "application/x-www-form-urlencoded");
    };
    // Saved first, so that the refused pages have something they could leak and the searches for
    // "wang-week" mean something.
    const auto wangsWeek = save(kWangToken, kXiaoming, "wang-week");
    ASSERT_TRUE(wangsWeek);
    ASSERT_EQ(wangsWeek->status, 200);

    // Holds the reply, not the request. httplib::Result can be moved but not copied, so the rows
    // are added with push_back; a braced vector list would need copies.
    struct Case {
        const char* name;
        httplib::Result reply;
    };
    // The requests are sent while this list is built, the attempted save among them. The checks on
    // the replies start only when all of them have been answered.
    std::vector<Case> cases;
    cases.push_back({"another family's child's archive", client->Get(archiveOf(kZhaoToken, kXiaoming))});
    cases.push_back({"another family's child's template page",
        client->Get("/pages/pqz_templatepage.html?intercept=true&studentId=" + std::string(kXiaoming) + "&outerToken=" + kZhaoToken)});
    cases.push_back({"save into another family's child's archive", save(kZhaoToken, kXiaoming, "zhao-week")});
    cases.push_back({"an archive without a token", client->Get(std::string("/pages/growth_archive?studentId=") + kXiaoming)});
    cases.push_back({"an archive of no child", client->Get(archiveOf(kWangToken, ""))});
    cases.push_back({"an archive of the parent, not a child", client->Get(archiveOf(kZhaoToken, kWang))});
    // A refusal must say why and give nothing away: neither the saved week nor Wang's token may be
    // in the page.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.reply) << c.name;
        EXPECT_EQ(c.reply->status, 403) << c.name;
        EXPECT_NE(c.reply->body.find("只能以自己的身份操作"), std::string::npos) << c.name;
        EXPECT_EQ(c.reply->body.find("wang-week"), std::string::npos) << c.name;
        EXPECT_EQ(c.reply->body.find(kWangToken), std::string::npos) << c.name;
    }

    // The owner's page proves that the week was saved and is findable by this search, which gives
    // the negative searches their value.
    const auto wangs = client->Get(archiveOf(kWangToken, kXiaoming));
    ASSERT_TRUE(wangs);
    EXPECT_NE(wangs->body.find("wang-week"), std::string::npos);
    EXPECT_EQ(wangs->body.find("zhao-week"), std::string::npos) << "the refused save left nothing";
    const auto zhaos = client->Get(archiveOf(kZhaoToken, kXiaoyu));
    ASSERT_TRUE(zhaos);
    EXPECT_EQ(zhaos->status, 200);
    EXPECT_EQ(zhaos->body.find("wang-week"), std::string::npos);
    EXPECT_EQ(zhaos->body.find(kWangToken), std::string::npos);
    // The sister is reached with the same token and gets a page of her own without her brother's
    // week, so stories are kept per child and not per token.
    const auto sisters = client->Get(archiveOf(kWangToken, "20002"));
    ASSERT_TRUE(sisters);
    EXPECT_EQ(sisters->status, 200);
    EXPECT_EQ(sisters->body.find("wang-week"), std::string::npos) << "each child's archive is their own";
}
}

namespace otherfamilies {

// Reading the push channel also empties it, so a refused request must not only hide the notice but
// leave it waiting. The refused rows run first, because the family's own read takes the notice
// away.
TEST_F(OtherFamiliesTest, AChildsPushesAreReadAndTakenOnlyWithTheirFamilysToken)
{
    constexpr const char* kXiaohong = "20002";
    // Puts one notice in the child's queue. Its text contains operate_type, which the searches
    // below use to recognise it.
    ASSERT_TRUE(server->pushChannel().send(kXiaohong, R"({"service_type":"1","operate_type":"2"})"));
    struct Case {
        const char* name;
        std::string query;
    };
    const std::vector<Case> refused{
        {"no token", ""},
        {"another family's token", std::string("&access_token=") + kZhaoToken},
        {"an unknown token", "&access_token=token-nobody"},
    };
    for (const auto& c : refused) {
        // The query is appended as it stands, so each row starts with "&" or is empty. With wait=0
        // the request is answered at once and does not wait for a notice to arrive.
        const auto answer = client->Get(std::string("/push/channel?alias=") + kXiaohong + "&wait=0" + c.query);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 403) << c.name;
        EXPECT_EQ(answer->body.find("operate_type"), std::string::npos) << c.name;
        EXPECT_EQ(server->pushChannel().queued(kXiaohong), 1u) << c.name << ": the notice is still waiting for its family";
    }
    const auto own = client->Get(std::string("/push/channel?alias=") + kXiaohong + "&wait=0&access_token=" + kWangToken);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_NE(own->body.find("operate_type"), std::string::npos);
    // The family's read took the notice, so a second read would not deliver it again.
    EXPECT_EQ(server->pushChannel().queued(kXiaohong), 0u);
}

// Both ways of posting to the class circle, a moment and a shared hand-in, are sent with a wrong
// class or none. The pushes show which class the server really chose, since they go to the
// children of that class.
TEST_F(OtherFamiliesTest, AMomentReachesThePostersOwnClassWhateverClassTheRequestNames)
{
    // 赵小雨 (20003) and 李小明 (20001) are in class 30001, 李小红 (20002) in 30002; 20004 in 30001.
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
    };
    const Json post{{"label_type", "1"}, {"resource_type", "0"}, {"content", "今天的手工"}, {"creator_display_name", "赵小雨家长"}};
    // Copies the request and drops class_id altogether, so the server has nothing to go by but the
    // child's record.
    Json unnamed = asZhao(post);
    unnamed.erase("class_id");
    // The first row builds its parameters in a lambda called on the spot, because it needs the
    // post's fields and then a changed class_id. The hand-in row counts as a post too, through the
    // sync_to_moment value that handIn() sets.
    const std::vector<Case> cases{
        {"a moment naming another class", "PUT", "/vq/moments", [&] {
            Json named = asZhao(post);
            named["class_id"] = "30002";
            return named;
        }()},
        {"a moment naming no class", "PUT", "/vq/moments", unnamed},
        {"a hand-in shared naming another class", "PUT", "/vq/familyactivities/homework",
            handIn(asZhao({{"class_id", "30002"}}))},
    };
    // The queues of all four children are emptied before each row, so the numbers below belong to
    // that row alone. Without this the second row would find 2 for 20001 instead of 1.
    for (const auto& c : cases) {
        for (const char* child : {"20001", "20002", "20003", "20004"})
            server->pushChannel().take(child, std::chrono::milliseconds(0), {});
        const auto reply = send(c.method, c.path, c.parameters);
        ASSERT_EQ(reply["return_code"], "0") << c.name << " " << reply.dump();
        EXPECT_EQ(server->pushChannel().queued("20002"), 0u) << c.name << ": another class heard of it";
        // Exactly one push for each classmate: zero would mean that the class was not told, two
        // that it was told twice.
        EXPECT_EQ(server->pushChannel().queued("20001"), 1u) << c.name;
        EXPECT_EQ(server->pushChannel().queued("20004"), 1u) << c.name;
        EXPECT_EQ(server->pushChannel().queued("20003"), 0u) << c.name << ": the poster hears nothing of their own";
    }
}

// Each row is sent twice, as a parent and as a teacher. The refusal alone could come from a wrong
// path or missing parameters; the teacher's success on the same method and path rules that out.
TEST_F(OtherFamiliesTest, TheClassesAttendanceLeavesAndContactBookAreRefusedToParentsAndAnsweredToTeachers)
{
    constexpr const char* kTeacherToken = "token-teacher";
    // Registers a session for teacher t-301 in the token store, so the test needs no sign-in. The
    // token then works like any other in access_token.
    server->accessTokens().add(kTeacherToken, {{"t-301", "张老师", "", "3"}});
    struct Case {
        const char* name;
        const char* method;
        const char* path;
    };
    const std::vector<Case> cases{
        {"the class's leaves", "GET", "/vq/leave_attendance"},
        {"the class's attendance", "GET", "/vq/attendances"},
        {"saving the class's attendance", "PUT", "/vq/attendances"},
        {"the class's students", "GET", "/vq/common/students"},
        {"the class's contact-book scores", "GET", "/vq/teacher_home_contacts"},
        {"the school's teachers and their phones", "GET", "/vq/common/school_teachers"},
        {"writing in a child's contact book", "PUT", "/vq/home_contacts"},
        {"deleting from a child's contact book", "DELETE", "/vq/home_contacts"},
    };
    const Json day{{"datetime", "2026-12-14"}};
    for (const auto& c : cases) {
        // The parent's request carries genuine ids of Wang's family, so it is refused for the kind
        // of account and not for a mismatch between ids and token.
        const auto parents = send(c.method, c.path, asWang(day));
        EXPECT_EQ(parents["return_code"], "1") << c.name;
        EXPECT_EQ(parents["error_code"], kRefused) << c.name;
        EXPECT_EQ(parents["error_msg"], "仅限老师使用") << c.name;
        // A refusal may leave data out or send it as null or empty, but it must not come with
        // content.
        EXPECT_FALSE(parents.contains("data") && !parents["data"].is_null() && !parents["data"].empty()) << c.name;
        // Only the day and the token are sent, without Wang's ids, so the answer rests on the
        // teacher's session.
        Json teachers = day;
        teachers["access_token"] = kTeacherToken;
        EXPECT_EQ(send(c.method, c.path, teachers)["return_code"], "0") << c.name;
    }
}

// The route is asked with nothing but a token, so the reply depends on the session alone: a
// parent's, none, or a teacher's.
TEST_F(OtherFamiliesTest, TheTeacherRecordAnswersATeachersTokenOnly)
{
    server->accessTokens().add("token-teacher", {{"t-301", "张老师", "", "3"}});
    struct Case {
        const char* name;
        const char* token;
        const char* code;
    };
    // An empty code stands for success. A known parent gets 40003 while an unknown token gets
    // 10100001, so the two refusals stay distinguishable.
    const std::vector<Case> cases{
        {"a parent", kWangToken, "40003"},
        {"another parent", kZhaoToken, "40003"},
        {"no session", "token-nobody", "10100001"},
        {"a teacher", "token-teacher", ""},
    };
    for (const auto& c : cases) {
        const auto reply = send("GET", "/vq/common/teacher_info", Json{{"access_token", c.token}});
        // A reply without error_code reads as an empty string, the same as the code of the
        // teacher's row.
        EXPECT_EQ(reply.value("error_code", ""), c.code) << c.name << " " << reply.dump();
        // Success is expected exactly when the row has no code, so one line covers both outcomes.
        EXPECT_EQ(reply.value("return_code", "") == "0", std::string(c.code).empty()) << c.name;
    }
}

// Fills the archive to its bound, then adds one week more. Only the oldest may go: with a bound of
// 3, weeks 0, 1 and 2 fit, and saving week 3 leaves 1, 2 and 3.
TEST_F(OtherFamiliesTest, AChildsArchiveKeepsItsNewestWeeksUpToItsBound)
{
    const std::string archive = "/pages/growth_archive?studentId=" + std::string(kXiaoming) + "&outerToken=" + kWangToken;
    // The "-end" after the number keeps the search exact: "week-1" would also be found in
    // "week-10", but "week-1-end" is not.
    const auto save = [&](std::size_t week) {
        const auto reply = client->Post(archive, "title=week-" + std::to_string(week) + "-end&story=s&look=moon",
            "application/x-www-form-urlencoded");
        return reply && reply->status == 200;
    };
    // A failed request also reads as "not shown". The checks for weeks 1 and kMost, made right
    // after the one for week 0, show that the page itself still loads.
    const auto shows = [&](std::size_t week) {
        const auto page = client->Get(archive);
        return page && page->body.find("week-" + std::to_string(week) + "-end") != std::string::npos;
    };
    // Taken from the archive class, so the test follows the bound when it changes.
    constexpr auto kMost = vq::server::GrowthArchive::kMaxStories;
    // Saves weeks 0 to kMost - 1, exactly as many as fit. ASSERT stops at the first failed save,
    // as the checks below count on a full archive.
    for (std::size_t week = 0; week < kMost; ++week)
        ASSERT_TRUE(save(week)) << week;
    EXPECT_TRUE(shows(0)) << "a full archive keeps every week";
    EXPECT_TRUE(shows(kMost - 1));
    ASSERT_TRUE(save(kMost));
    EXPECT_FALSE(shows(0)) << "one past the bound lets the oldest go";
    // Week 1 is still there, so going past the bound by one drops a single week and not a batch.
    EXPECT_TRUE(shows(1));
    EXPECT_TRUE(shows(kMost));
}

}
