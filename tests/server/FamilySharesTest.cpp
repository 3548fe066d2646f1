// One family cannot spoil another's service: what the server keeps from a request is bounded and
// names people as their accounts do, a parent's post stays in the child's class, a crowd of other
// families' polls, trickling connections and uploads from the address every local client shares
// leave each family served.
#include "platform/crypto/Md5.h"
#include "platform/graphics/Image.h"
#include "server/GuardedHttpServer.h"
#include "server/SharedSettings.h"
#include "server/StandInServer.h"
#include "tests/server/TwoFamiliesFixture.h"
#include "tests/support/HangGuard.h"
#include "tests/support/SourcedConnection.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vq::server::Json;

namespace familyshares {

using namespace std::chrono_literals;
using namespace twofamilies;

// Beside the two families, 陈小乐 (20004) is in class 30001 too.

// Far more than any name, avatar, flag or letter holds.
const std::string kHuge(1 << 20, 'x');
// A run far shorter than kHuge, so a value cut down but still long would be found as well; a cut
// to fewer than 512 characters passes the search.
const std::string kHugeTrace(512, 'x');

class FamilySharesTest : public twofamilies::TwoFamiliesTest {
protected:
    // The account gives 赵磊 and 赵小雨 no avatar: nothing the request says fills it.
    FamilySharesTest()
        : TwoFamiliesTest("")
    {
    }

    // Empties the children's push queues.
    void hearNothingYet()
    {
        // A wait of 0ms keeps the call from blocking on a child with nothing queued. Without this
        // step the second case of the class test would still count the first one's push, and a
        // check for exactly 1 queued message would see 2.
        for (const char* child : {"20001", "20002", "20003", "20004"})
            server->pushChannel().take(child, 0ms, {});
    }

    std::vector<std::string> feedOf(const Json& who)
    {
        std::vector<std::string> ids;
        const auto reply = send("GET", "/vq/moments", who);
        for (const auto& moment : reply["moments"]["add"])
            ids.push_back(moment.value("moment_id", ""));
        return ids;
    }

    // Posts the bytes with two headers: a time, and the upper-case MD5 of the shared token
    // followed by that time. Returns the md5 the server reports, which is also the id under
    // /zimg/, or an empty text when the reply's ret is false or absent, so callers assert on
    // emptiness.
    static std::string upload(httplib::Client& uploader, const std::string& bytes)
    {
        const std::string time = "1700000000000";
        const std::string token = vq::server::SharedSettings::imageUploadToken().value_or("");
        const httplib::Headers headers{{"time", time}, {"key", platform::crypto::md5Hex(token + time, platform::crypto::HexCase::Upper)}};
        const auto reply = uploader.Post("/upload", headers, bytes, "image/jpeg");
        const auto body = reply ? platform::json::parseOrdered(reply->body).value_or(Json()) : Json();
        return body.value("ret", false) ? body["info"].value("md5", "") : std::string();
    }

    // A real JPEG grown by comment segments to about `bytes`, different for every `n`.
    static std::string paddedJpeg(std::size_t bytes, int n)
    {
        const auto encoded = platform::Image::solid(platform::Color::rgb(0.3, n / 255.0, 0.5), {40, 30})->jpegData(0.7);
        std::string jpeg(encoded.begin(), encoded.end());
        std::string comments;
        // One pass adds 65537 bytes: a 2-byte marker, a 2-byte length and 65533 letters. The loop
        // stops at the first size not below the target, so the result may overshoot by almost one
        // segment: 480 KB is 491520 bytes, and with a base picture of a few KB it takes 8
        // segments, 524296 bytes, plus the picture itself.
        while (jpeg.size() + comments.size() < bytes) {
            const std::size_t length = 65535;
            // A JPEG segment length is stored high byte first and counts its own two bytes but not
            // the marker, so 65535, the largest it can hold, leaves length - 2 bytes of text.
            comments += std::string{'\xFF', '\xFE', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
            // The letter repeats every 26 values of n, such as 0 and 26, but the green share of
            // the solid colour then differs by 26/255, so the files still differ.
            comments += std::string(length - 2, static_cast<char>('a' + n % 26));
        }
        // Offset 2 is just behind the FF D8 start marker, where the format allows comment
        // segments; decoders skip them, so the file stays a whole picture.
        jpeg.insert(2, comments);
        return jpeg;
    }
};

// The write is sent first, then the named route is read and its raw text searched for the long
// run. The cases share one server, so a huge value kept by an early case would also fail later
// cases that read the same route.
TEST_F(FamilySharesTest, NothingARequestSendsGrowsWhatAnotherFamilyReadsOrNamesSomebodyOtherThanTheAccountDoes)
{
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
        // Where it would show: read by 王芳's family unless the route is the sender's own.
        const char* readPath;
        Json reader;
    };
    const Json huge{{"user_avatar", kHuge}, {"user_display_name", kHuge}};
    const auto withHuge = [&](Json parameters) {
        parameters.update(huge);
        return parameters;
    };
    const std::vector<Case> cases{
        {"a thumbs-up naming a huge avatar and name", "PUT", "/vq/moments/thumbups", asZhao(withHuge({{"moment_id", "m-060"}})),
            "/vq/moments", asWang()},
        {"a moment naming a huge creator", "PUT", "/vq/moments",
            asZhao(withHuge(Json{{"label_type", "1"}, {"resource_type", "0"}, {"content", "周末"}, {"creator_avatar", kHuge},
                {"creator_display_name", kHuge}})), "/vq/moments", asWang()},
        {"a moment of a huge category", "PUT", "/vq/moments", asZhao({{"label_type", kHuge}, {"resource_type", "0"}, {"content", "周末"}}),
            "/vq/moments", asWang()},
        {"a moment of a huge media kind", "PUT", "/vq/moments", asZhao({{"label_type", "1"}, {"resource_type", kHuge}, {"content", "周末"}}),
            "/vq/moments", asWang()},
        {"a hand-in shared naming a huge family", "PUT", "/vq/familyactivities/homework",
            asZhao(withHuge({{"activity_id", "fa-1012"}, {"resource_type", "0"}, {"sync_to_moment", "0"},
                {"images", Json::array({Json{{"path", "img-1"}}})}})), "/vq/moments", asWang()},
        {"a letter with a huge anonymous flag", "POST", "/vq/schoolmail", asZhao({{"content", "您好"}, {"is_anonymous", kHuge}}),
            "/vq/schoolmail", asWang()},
        {"a letter naming a huge child", "POST", "/vq/schoolmail", asZhao(withHuge({{"content", "您好"}, {"is_anonymous", "0"}})),
            "/vq/schoolmail", asWang()},
        {"a collection of a huge title", "PUT", "/vq/collections", asZhao({{"address", "a-huge"}, {"title", kHuge}, {"type", "4"}}),
            "/vq/collections", asZhao()},
        {"a child's huge avatar", "POST", "/vq/common/student/avatar", asZhao({{"avatar", kHuge}}), "/vq/common/parent_info", asZhao()},
    };
    // The write's reply is not checked: refusing the value, cutting it and taking the account's
    // own value all satisfy the case. What counts is the later read.
    for (const auto& c : cases) {
        send(c.method, c.path, c.parameters);
        const auto read = request("GET", c.readPath, c.reader);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->body.find(kHugeTrace), std::string::npos) << c.name << ": " << read->body.size() << " bytes read";
    }
}

TEST_F(FamilySharesTest, AFlagOutsideItsValuesOrAListPastItsLengthIsRefused)
{
    Json manyDays = Json::array();
    // Builds dates with two-digit days: day 8 gives 2026-01-09, day 9 gives 2026-01-10 without the
    // extra zero, and day 31 goes over to 2026-02-01.
    for (int day = 0; day < 63; ++day)
        manyDays.push_back("2026-" + std::string(day < 31 ? "01-" : "02-") + (day % 31 < 9 ? "0" : "") + std::to_string(day % 31 + 1));
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
    };
    const std::vector<Case> cases{
        {"a letter neither anonymous nor named", "POST", "/vq/schoolmail", asZhao({{"content", "您好"}, {"is_anonymous", "2"}})},
        {"a moment of no category", "PUT", "/vq/moments", asZhao({{"label_type", "7"}, {"resource_type", "0"}, {"content", "周末"}})},
        {"a moment of no media kind", "PUT", "/vq/moments", asZhao({{"label_type", "1"}, {"resource_type", "2"}, {"content", "周末"}})},
        {"a leave of more than two months of days", "PUT", "/vq/leave_attendance", asZhao({{"attendances", manyDays}, {"leave_type", "0"}})},
    };
    for (const auto& c : cases) {
        const auto reply = send(c.method, c.path, c.parameters);
        // A reply without a return_code reads as an empty text here and so counts as refused; the
        // case name and whole reply are printed to tell the two apart.
        EXPECT_NE(reply.value("return_code", ""), "0") << c.name << " " << reply.dump();
    }
}

TEST_F(FamilySharesTest, TheMailboxAnswersAPageHoweverManyLettersAreAskedFor)
{
    // At least 120 letters stand in the mailbox before the pages are asked for, more than the 100
    // expected at most, so the page limit and not a shortage of letters decides the result.
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(send("POST", "/vq/schoolmail", asZhao({{"content", "建议" + std::to_string(n)}, {"is_anonymous", "0"}}))
                      .value("return_code", ""), "0") << n;
    for (int n = 0; n < 20; ++n)
        ASSERT_EQ(send("POST", "/vq/schoolmail", asWang({{"content", "建议" + std::to_string(n)}, {"is_anonymous", "0"}}))
                      .value("return_code", ""), "0") << n;
    struct Case {
        const char* count;
        std::size_t letters;
    };
    // The counts sit on both sides of the limit: 101 gives 100 letters and 99 gives 99. A count
    // that is empty or no number falls back to 10 and still answers with return_code 0.
    for (const auto& c : std::vector<Case>{{"1000000000", 100}, {"101", 100}, {"100", 100}, {"99", 99}, {"", 10}, {"abc", 10}}) {
        const auto page = send("GET", "/vq/schoolmail", asWang({{"count", c.count}}));
        EXPECT_EQ(page.value("return_code", ""), "0") << c.count;
        EXPECT_EQ(page["data"].size(), c.letters) << c.count;
    }
}

// Posts a moment three ways under the parent's own id and checks two separate effects: the push
// queued for children and the feed read afterwards. Both have to agree that class 30001 is reached
// and class 30002 is not.
TEST_F(FamilySharesTest, AParentPostingUnderTheirOwnIdReachesTheirChildsClassOnly)
{
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
    };
    const auto asZhaoHimself = [](Json changes) {
        Json parameters = asZhao(changes);
        parameters["user_id"] = kZhao;
        return parameters;
    };
    const Json post{{"label_type", "1"}, {"resource_type", "0"}, {"content", "赵家的周末"}};
    Json unnamed = asZhaoHimself(post);
    unnamed.erase("class_id");
    Json elsewhere = asZhaoHimself(post);
    elsewhere["class_id"] = "30002";
    const std::vector<Case> cases{
        {"a moment naming no class", "PUT", "/vq/moments", unnamed},
        {"a moment naming a class none of the family's children is in", "PUT", "/vq/moments", elsewhere},
        {"a moment naming the child's class", "PUT", "/vq/moments", asZhaoHimself(post)},
    };
    const Json otherClass = asWang({{"user_id", "20002"}, {"student_id", "20002"}, {"class_id", "30002"}});
    for (const auto& c : cases) {
        hearNothingYet();
        const auto reply = send(c.method, c.path, c.parameters);
        ASSERT_EQ(reply.value("return_code", ""), "0") << c.name << " " << reply.dump();
        const std::string id = reply.value("moment_id", "");
        EXPECT_EQ(server->pushChannel().queued("20001"), 1u) << c.name << ": the child's classmates hear of it";
        EXPECT_EQ(server->pushChannel().queued("20004"), 1u) << c.name;
        EXPECT_EQ(server->pushChannel().queued("20002"), 0u) << c.name << ": another class heard of it";
        const auto classmates = feedOf(asWang());
        EXPECT_NE(std::find(classmates.begin(), classmates.end(), id), classmates.end()) << c.name;
        const auto others = feedOf(otherClass);
        EXPECT_EQ(std::find(others.begin(), others.end(), id), others.end()) << c.name << ": another class sees it";
    }

    // A parent none of whose children is in a class posts nothing the whole school would see.
    server->accessTokens().add("token-childless", {{"10009", "孙丽", ""}});
    // The token was registered for the parent alone, with no child beside them, so there is no
    // class the server could take for the post.
    Json childless = asFamily("token-childless", "10009", "10009", post);
    EXPECT_NE(send("PUT", "/vq/moments", childless).value("return_code", ""), "0");
}

TEST_F(FamilySharesTest, ACrowdOfOtherFamiliesPollsNeverTurnsAFamilysPollAway)
{
    constexpr int kCeiling = 4;
    server->pushChannel().setMaxWaitingPolls(kCeiling);
    std::vector<std::thread> crowd;
    for (int i = 0; i < kCeiling; ++i) {
        const std::string alias = "crowd-" + std::to_string(i);
        // A token of its own makes each crowd member a separate family, so the per-family ceiling
        // stays out of play and the server-wide one is what fills up.
        server->accessTokens().add("token-" + alias, {{alias, "", ""}});
        crowd.emplace_back([this, alias] {
            httplib::Client device("127.0.0.1", server->port());
            device.set_read_timeout(60);
            device.Get("/push/channel?alias=" + alias + "&wait=30&access_token=token-" + alias);
        });
    }
    const auto crowdWaits = [this] {
        for (int i = 0; i < kCeiling; ++i)
            if (!server->pushChannel().isPolled("crowd-" + std::to_string(i)))
                return false;
        return true;
    };
    // The family's poll must start after the ceiling is full; otherwise it would simply find a
    // free place and the test would show nothing.
    while (!crowdWaits())
        std::this_thread::yield();

    // 赵小雨's device polls while the crowd fills the ceiling: it waits, and hears what comes.
    std::atomic<bool> answered{false};
    // Sends once the poll is seen waiting, which shows that a waiting poll is woken. The answered
    // flag is the other way out: a poll turned away at once might never be seen as polled, and the
    // loop would then spin for ever and block the join.
    std::thread sender([this, &answered] {
        while (!server->pushChannel().isPolled(kXiaoyu) && !answered)
            std::this_thread::yield();
        server->pushChannel().send(kXiaoyu, "{\"service_type\":\"1\"}");
    });
    httplib::Client device("127.0.0.1", server->port());
    device.set_read_timeout(60);
    const auto heard = device.Get(std::string("/push/channel?alias=") + kXiaoyu + "&wait=30&access_token=" + kZhaoToken);
    answered = true;
    sender.join();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->status, 200) << heard->body;
    EXPECT_NE(heard->body.find("service_type"), std::string::npos);

    server->stop();
    for (auto& poll : crowd)
        poll.join();
}

TEST_F(FamilySharesTest, TricklingConnectionsFromTheFamiliesOwnAddressLeaveTheirClientsServedAndTheirWorkersRetire)
{
    // The server is replaced so that the retirement time can be set before start. With 0ms an idle
    // worker has no grace period, so the count can fall to zero at the end of the test.
    server->stop();
    server = std::make_unique<vq::server::StandInServer>(vqtest::serverFixturesDirectory());
    server->setWorkerIdleRetirement(0ms);
    ASSERT_TRUE(server->start());

    constexpr int kTrickles = 1100;
    std::vector<std::unique_ptr<vqtest::SourcedConnection>> trickles;
    for (int i = 0; i < kTrickles; ++i) {
        trickles.push_back(std::make_unique<vqtest::SourcedConnection>("127.0.0.1", server->port()));
        ASSERT_TRUE(trickles.back()->isConnected()) << i;
        // The head stops short of the blank line that would end it, so the server has a started
        // request it cannot answer yet.
        trickles.back()->send("GET /vq/common/config_info HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickler([&] {
        // About once a second, one more header line goes to each connection, so none falls silent
        // yet none completes its request. The pause is cut into steps of 100ms to notice done
        // quickly.
        for (int line = 0; !done; ++line) {
            for (auto& trickle : trickles)
                trickle->send("X-Trickle: " + std::to_string(line) + "\r\n");
            for (int pause = 0; pause < 10 && !done; ++pause)
                std::this_thread::sleep_for(100ms);
        }
    });
    // Ordinary requests of the families' own clients, from the same address.
    httplib::Client parent("127.0.0.1", server->port());
    parent.set_connection_timeout(15);
    parent.set_read_timeout(15);
    // Results are gathered here and compared after the trickler is joined: an assertion that
    // returned early would destroy a running std::thread and end the process. A request without an
    // answer is noted as 0.
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        const auto answer = parent.Get("/vq/common/config_info");
        statuses.push_back(answer ? answer->status : 0);
    }
    done = true;
    trickler.join();
    EXPECT_EQ(statuses, std::vector<int>(5, 200));

    // The trickler walks this vector, so it is cleared after the join. Destroying the connections
    // ends the unfinished requests their workers are busy with.
    trickles.clear();
    // Once the crowd has gone its workers end: none stays idle.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (server->workerCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(server->workerCount(), 0u);
}

TEST_F(FamilySharesTest, AnUploadAtAnOrdinaryPaceOutlastsTheIdleConnectionsOfItsOwnAddress)
{
    // A neighbour's client holds its address's whole share of connections open, sending nothing.
    const auto idleConnection = [this] {
        auto idle = std::make_unique<vqtest::SourcedConnection>("127.0.0.1", server->port());
        idle->send("POST /upload HTTP/1.1\r\n");
        return idle;
    };
    std::vector<std::unique_ptr<vqtest::SourcedConnection>> idle;
    for (std::size_t i = 0; i < vq::server::GuardedHttpServer::kMaxSendingPerAddress; ++i)
        idle.push_back(idleConnection());

    // A family uploads a picture at a phone's ordinary pace, 16 KB every 100 ms, while the
    // neighbour opens more idle connections beside it, far past the address's share.
    const std::string jpeg = paddedJpeg(480 * 1024, 7);
    const std::string time = "1700000000000";
    const std::string key = platform::crypto::md5Hex(vq::server::SharedSettings::imageUploadToken().value_or("") + time,
        platform::crypto::HexCase::Upper);
    vqtest::SourcedConnection upload("127.0.0.1", server->port());
    ASSERT_TRUE(upload.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: image/jpeg\r\ntime: " + time + "\r\nkey: " + key
        + "\r\nContent-Length: " + std::to_string(jpeg.size()) + "\r\nConnection: close\r\n\r\n"));
    constexpr std::size_t kPiece = 16 * 1024;
    // The padded picture is a little over 512 KB, so the loop makes about 33 rounds: over 3
    // seconds of sending, with nearly 200 further idle connections opened meanwhile.
    for (std::size_t at = 0; at < jpeg.size(); at += kPiece) {
        ASSERT_TRUE(upload.send(jpeg.substr(at, kPiece))) << "cut after " << at << " bytes";
        for (int i = 0; i < 6; ++i)
            idle.push_back(idleConnection());
        std::this_thread::sleep_for(100ms);
    }
    const auto reply = upload.receive(vqtest::kHangGuard);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 200);
    EXPECT_NE(reply.find(platform::crypto::md5Hex(jpeg, platform::crypto::HexCase::Lower)), std::string::npos) << reply.substr(0, 400);

    // The idle ones were let go: the first of them is closed, and the family is served.
    EXPECT_TRUE(idle.front()->closedWithin(5s));
    httplib::Client family("127.0.0.1", server->port());
    const auto answer = family.Get("/vq/common/config_info");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST_F(FamilySharesTest, AnUploaderOfTheFamiliesSharedAddressNeverLocksOutAnotherFamilysUploads)
{
    // Every local client uploads from 127.0.0.1: one sends 12 pictures of 4.5 MB, past 48 MB.
    std::vector<std::string> first;
    // Twelve pictures of 4.5 MB make 54 MB. Ten fit in 48 MB and an eleventh would bring 49.5 MB,
    // so the oldest has to go while the last one stays.
    for (int n = 0; n < 12; ++n) {
        const auto id = upload(*client, paddedJpeg(4 * 1024 * 1024 + 512 * 1024, n));
        ASSERT_FALSE(id.empty()) << n;
        first.push_back(id);
    }
    httplib::Client family("127.0.0.1", server->port());
    const std::string jpeg = paddedJpeg(300 * 1024, 100);
    const auto id = upload(family, jpeg);
    ASSERT_FALSE(id.empty()) << "another family's upload is taken";
    const auto fetched = family.Get("/zimg/" + id);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->body, jpeg);
    EXPECT_EQ(family.Get("/zimg/" + first.front())->status, 404) << "the oldest picture went to make room";
    EXPECT_EQ(family.Get("/zimg/" + first.back())->status, 200) << "the newest stay";
}

TEST_F(FamilySharesTest, AChildsAvatarChangesOnlyForTheirOwnFamily)
{
    // The token is one family's but user_id names another family's child, so the request is
    // refused with 40003. The same call without the foreign user_id succeeds below, which shows
    // that the id and not the route caused the refusal.
    const auto reply = send("POST", "/vq/common/student/avatar", asZhao({{"user_id", kXiaoming}, {"avatar", "avatar-from-zhao"}}));
    EXPECT_EQ(reply.value("return_code", ""), "1") << reply.dump();
    EXPECT_EQ(reply.value("error_code", ""), "40003") << reply.dump();
    const auto own = send("POST", "/vq/common/student/avatar", asZhao({{"avatar", "avatar-new"}}));
    EXPECT_EQ(own.value("return_code", ""), "0") << own.dump();
    const auto wangs = send("GET", "/vq/common/parent_info", asWang());
    EXPECT_EQ(wangs.dump().find("avatar-from-zhao"), std::string::npos);
    EXPECT_NE(send("GET", "/vq/common/parent_info", asZhao()).dump().find("avatar-new"), std::string::npos);
}

}
