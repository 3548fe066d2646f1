// What strangers can send the stand-in server: numbers of any length, bodies nested thousands
// deep, another parent's ids, the test hooks without their key, crowds of polls and uploads that
// are no pictures. The server answers each and keeps serving.
#include "platform/crypto/Md5.h"
#include "platform/graphics/Image.h"
#include "server/PushChannel.h"
#include "server/SharedSettings.h"
#include "server/StandInServer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ParameterRequest.h"
#include "tests/support/SourcedConnection.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using vq::server::Json;
using vq::server::StandInServer;

namespace hostile {

constexpr const char* kParentToken = "token-parent";
constexpr const char* kChild = "20001";
constexpr const char* kOtherParentsChild = "20003";
constexpr const char* kTeachersMoment = "m-059";

Json bodyOf(const httplib::Result& result)
{
    return result ? platform::json::parseOrdered(result->body).value_or(Json()) : Json();
}

// A depth of 2 gives {"user_id":[[]]}. The brackets balance, so it is well-formed JSON and depth
// alone is the reason to refuse it.
std::string nestedBody(int depth)
{
    return "{\"user_id\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Starts a server that knows one parent, whose token covers child 20001, and a client that uses
// this token unless a request brings its own. Tests can compare replies with the server's state,
// read directly through moment, so a refusal that still changed something is noticed.
class HostileRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        server->accessTokens().add(kParentToken,
            vqtest::peopleOf("10001", Json::array({Json{{"user_id", kChild}, {"user_display_name", "李小明"}, {"user_avatar", "avatar-20001"}}})));
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(vqtest::kHangGuard);
    }

    httplib::Result send(const std::string& method, const std::string& path, Json parameters)
    {
        if (!parameters.contains("access_token"))
            parameters["access_token"] = kParentToken;
        return vqtest::requestWithParameters(*client, method, path, parameters);
    }

    std::optional<Json> moment(const std::string& id) { return server->momentBoard().findOne(id, ""); }

    bool stillServes()
    {
        const auto answer = client->Get("/vq/common/config_info");
        return answer && answer->status == 200;
    }

    std::unique_ptr<StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(HostileRequestsTest, NumbersOfAnyLengthAreClampedNotOverflowed)
{
    // 32 digits, well past the 19 of the largest signed 64-bit number, so a plain conversion
    // cannot hold it.
    const std::string huge = "99999999999999999999999999999999";
    const auto moments = bodyOf(send("GET", "/vq/moments", Json{{"count", huge}, {"user_id", kChild}}));
    EXPECT_EQ(moments["return_code"], "0");
    EXPECT_EQ(moments["moments"]["add"].size(), server->momentBoard().size()) << "a huge page holds every moment";
    const auto letters = bodyOf(send("GET", "/vq/schoolmail", Json{{"count", huge}, {"max_pos", huge}, {"min_pos", huge}}));
    EXPECT_EQ(letters["return_code"], "0");
    EXPECT_TRUE(stillServes());
}

TEST_F(HostileRequestsTest, BodiesNestedThousandsDeepAreRefusedSignedInOrNot)
{
    struct Case {
        const char* method;
        const char* path;
        bool withToken;
    };
    const std::vector<Case> cases{{"POST", "/vq/sms", false}, {"POST", "/vq/picture", false}, {"POST", "/vq/register/add_user", false},
        {"PUT", "/vq/moments", true}, {"PUT", "/vq/moments/thumbups", true}, {"POST", "/vq/schoolmail", true}};
    const std::string deep = nestedBody(5000);
    const auto moments = server->momentBoard().size();
    for (const auto& c : cases) {
        // Inserting at index 1 puts the token just behind the opening brace, so the body starts
        // with access_token and the deep user_id follows. Cases without a token are routes tried
        // by someone not signed in.
        std::string body = deep;
        if (c.withToken)
            body.insert(1, std::string("\"access_token\":\"") + kParentToken + "\",");
        const auto answer = std::string(c.method) == "PUT" ? client->Put(c.path, body, "application/json")
                                                          : client->Post(c.path, body, "application/json");
        ASSERT_TRUE(answer) << c.path;
        EXPECT_NE(bodyOf(answer).value("return_code", ""), "0") << c.path;
    }
    // The hook gets its right key, so the 400 is about the body; a missing key would give 403. The
    // unchanged moment count then shows nothing was added from it.
    const auto hook = client->Post("/stand-in/moments", {{StandInServer::kHookKeyHeader, server->hookKey()}},
        "{\"add\":" + std::string(5000, '[') + std::string(5000, ']') + "}", "application/json");
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->status, 400);
    EXPECT_EQ(server->momentBoard().size(), moments);
    EXPECT_TRUE(stillServes());
}

// All refusals share return_code 1 and error code 40003, whether the named id is a teacher,
// another parent's child or missing. Deleting in the child's own name is refused too, because the
// moment is the teacher's.
TEST_F(HostileRequestsTest, AParentActsAsThemselfOrTheirChildOnly)
{
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
    };
    const std::vector<Case> cases{
        {"delete a teacher's moment in the teacher's name", "DELETE", "/vq/moments", Json{{"moment_id", kTeachersMoment}, {"user_id", "t-301"}}},
        {"delete a teacher's moment in one's own name", "DELETE", "/vq/moments", Json{{"moment_id", kTeachersMoment}, {"user_id", kChild}}},
        {"post in the principal's name", "PUT", "/vq/moments",
            Json{{"user_id", "t-301"}, {"content", "全园放假"}, {"label_type", "2"}, {"creator_role", "2"}}},
        {"thumbs-up as another parent's child", "PUT", "/vq/moments/thumbups", Json{{"moment_id", kTeachersMoment}, {"user_id", kOtherParentsChild}}},
        {"thumbs-up with no one named", "PUT", "/vq/moments/thumbups", Json{{"moment_id", kTeachersMoment}}},
    };
    // The moment is copied before the attempts and compared whole afterwards, so a changed field
    // or an added thumbs-up would show as well as a deletion.
    const auto before = moment(kTeachersMoment);
    ASSERT_TRUE(before);
    const auto moments = server->momentBoard().size();
    for (const auto& c : cases) {
        const auto reply = bodyOf(send(c.method, c.path, c.parameters));
        EXPECT_EQ(reply["return_code"], "1") << c.name;
        EXPECT_EQ(reply["error_code"], "40003") << c.name;
    }
    EXPECT_EQ(moment(kTeachersMoment), before) << "the teacher's moment is untouched";
    EXPECT_EQ(server->momentBoard().size(), moments) << "nothing was posted";

    // A post in one's own name shows the poster's own record, whatever the parameters claim.
    const auto posted = bodyOf(send("PUT", "/vq/moments", Json{{"user_id", kChild}, {"content", "园长通知"}, {"label_type", "2"},
        {"creator_role", "2"}, {"creator_display_name", "园长"}, {"creator_avatar", "avatar-principal"}}));
    ASSERT_EQ(posted["return_code"], "0");
    // The reply gives the id, and the stored moment is read from the board: role 2 was claimed and
    // role 1 is kept, and name and avatar are those registered with the token in SetUp.
    const auto mine = moment(posted["moment_id"].get<std::string>());
    ASSERT_TRUE(mine);
    EXPECT_EQ((*mine)["creator_id"], kChild);
    EXPECT_EQ((*mine)["creator_role"], "1");
    EXPECT_EQ((*mine)["creator_display_name"], "李小明");
    EXPECT_EQ((*mine)["creator_avatar"], "avatar-20001");
    const auto thumbup = bodyOf(send("PUT", "/vq/moments/thumbups", Json{{"moment_id", kTeachersMoment}, {"user_id", kChild},
        {"user_display_name", "别人"}}));
    EXPECT_EQ(thumbup["return_code"], "0");
    // A new thumbs-up is expected at the end of the list, hence back(). The name sent along is
    // another, but the one from the account is stored.
    const auto given = moment(kTeachersMoment).value()["thumbups"].back();
    EXPECT_EQ(given["user_id"], kChild);
    EXPECT_EQ(given["user_display_name"], "李小明");
}

TEST_F(HostileRequestsTest, TheHooksAnswerOnlyTheKeyTheServerMadeAtStart)
{
    // This body is valid and is used again with the right key at the end, where it does delete the
    // moment. The earlier refusals can therefore come from the key alone.
    const std::string deletion = Json{{"del", Json::array({kTeachersMoment})}, {"access_token", kParentToken}}.dump();
    // As long as the real key, so it is the content and not the length that gets it refused.
    const std::string wrongKey(server->hookKey().size(), '0');
    struct Case {
        const char* name;
        httplib::Headers headers;
        std::string target;
    };
    const std::vector<Case> cases{
        {"no key", {}, "/stand-in/moments"},
        {"a parent's token", {}, std::string("/stand-in/moments?access_token=") + kParentToken},
        {"a parent's token as the key", {{StandInServer::kHookKeyHeader, kParentToken}}, "/stand-in/moments"},
        {"an empty key", {{StandInServer::kHookKeyHeader, ""}}, "/stand-in/moments"},
        {"a wrong key", {{StandInServer::kHookKeyHeader, wrongKey}}, "/stand-in/moments"},
        {"the key with a tail", {{StandInServer::kHookKeyHeader, server->hookKey() + "x"}}, "/stand-in/moments"},
    };
    // Both hooks are tried with the same headers. Afterwards the moment still exists and child
    // 20001 has nothing queued, so the refused calls had no effect.
    for (const auto& c : cases) {
        const auto answer = client->Post(c.target, c.headers, deletion, "application/json");
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 403) << c.name;
        const auto push = client->Post("/push/channel?alias=20001", c.headers, R"({"service_type":"9"})", "application/json");
        ASSERT_TRUE(push) << c.name;
        EXPECT_EQ(push->status, 403) << c.name;
    }
    EXPECT_TRUE(moment(kTeachersMoment));
    EXPECT_EQ(server->pushChannel().queued("20001"), 0u);

    const auto answer = client->Post("/stand-in/moments", {{StandInServer::kHookKeyHeader, server->hookKey()}}, deletion, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_FALSE(moment(kTeachersMoment));
    StandInServer other(vqtest::serverFixturesDirectory());
    EXPECT_NE(other.hookKey(), server->hookKey()) << "every server makes its own";
    EXPECT_EQ(server->hookKey().size(), 32u);
}

TEST_F(HostileRequestsTest, AnonymousLettersNameNobody)
{
    const auto sent = bodyOf(send("POST", "/vq/schoolmail", Json{{"content", "希望增加户外活动"}, {"is_anonymous", "1"},
        {"current_user_id", "10001"}, {"user_display_name", "李小明"}, {"user_avatar", "avatar-20001"}}));
    ASSERT_EQ(sent["return_code"], "0");
    const auto page = bodyOf(send("GET", "/vq/schoolmail", Json{{"count", "50"}}));
    ASSERT_EQ(page["return_code"], "0");
    // The letter in the reply is checked along with those on the page, since the sender's own
    // answer must not name them either.
    std::vector<Json> letters{sent["data"]};
    for (const auto& letter : page["data"])
        letters.push_back(letter);
    std::size_t anonymous = 0;
    for (const auto& letter : letters) {
        // Named letters must still carry a name; without this check, a server that dropped names
        // from all letters would pass.
        if (letter.value("is_anonymous", "") != "1") {
            EXPECT_TRUE(letter.contains("creator_display_name")) << letter.dump();
            continue;
        }
        ++anonymous;
        for (const char* key : {"creator_id", "creator_display_name", "creator_avatar"})
            EXPECT_FALSE(letter.contains(key)) << key << " in " << letter.dump();
    }
    EXPECT_GE(anonymous, 3u) << "the one sent, shown twice, and the fixture's";
}

TEST_F(HostileRequestsTest, LettersOfOnlyBlankLinesOrSpacesAreRefused)
{
    // The count of 50 has to exceed the letters in the fixture; a full page could not grow by one
    // in the last check.
    const auto before = bodyOf(send("GET", "/vq/schoolmail", Json{{"count", "50"}}))["data"].size();
    // The last case is two full-width spaces as used in Chinese text, three bytes each in UTF-8,
    // so looking for ASCII blanks alone would take them for content.
    for (const char* blank : {"", "\n\n\n", " \r\n\t ", "\u3000\u3000"}) {
        const auto answer = bodyOf(send("POST", "/vq/schoolmail", Json{{"content", blank}, {"is_anonymous", "0"}, {"current_user_id", "10001"}}));
        EXPECT_EQ(answer["return_code"], "1") << Json(blank).dump();
        EXPECT_EQ(answer["error_msg"], "内容不能为空") << Json(blank).dump();
    }
    // Line breaks around real text are allowed. This is the single letter accepted here, and it
    // accounts for the + 1 that follows.
    EXPECT_EQ(bodyOf(send("POST", "/vq/schoolmail", Json{{"content", "\n好\n"}, {"is_anonymous", "0"}, {"current_user_id", "10001"}}))["return_code"], "0");
    EXPECT_EQ(bodyOf(send("GET", "/vq/schoolmail", Json{{"count", "50"}}))["data"].size(), before + 1);
}

TEST_F(HostileRequestsTest, AFamilysPollsPastItsCeilingAreTurnedAwayAtOnceAndOtherRoutesAnswer)
{
    constexpr int kCeiling = 4;
    server->pushChannel().setMaxWaitingPollsPerFamily(kCeiling);
    // All five devices, the late one included, belong to one token and so count as one family. As
    // device-late is an owner like the others, its 503 comes from the ceiling and not from a
    // missing right.
    std::vector<vq::server::AccessTokens::Person> owners{{"device-late", "", ""}};
    for (int i = 0; i < kCeiling; ++i)
        owners.push_back({"device-" + std::to_string(i), "", ""});
    server->accessTokens().add("token-devices", owners);
    std::vector<std::thread> devices;
    for (int i = 0; i < kCeiling; ++i) {
        devices.emplace_back([this, i] {
            httplib::Client device("127.0.0.1", server->port());
            device.set_read_timeout(60);
            device.Get("/push/channel?alias=device-" + std::to_string(i) + "&wait=30&access_token=token-devices");
        });
    }
    const auto allWaiting = [this] {
        for (int i = 0; i < kCeiling; ++i)
            if (!server->pushChannel().isPolled("device-" + std::to_string(i)))
                return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + vqtest::kHangGuard;
    // The late poll must not start before all four wait, or it could take a free place. The wait
    // has a deadline, so a poll that fails to arrive does not keep the loop spinning.
    while (!allWaiting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(allWaiting());

    const auto turnedAway = client->Get("/push/channel?alias=device-late&wait=30&access_token=token-devices");
    ASSERT_TRUE(turnedAway);
    EXPECT_EQ(turnedAway->status, 503);
    EXPECT_FALSE(server->pushChannel().isPolled("device-late"));
    EXPECT_TRUE(stillServes());
    // A device already waiting may poll again: its new poll takes the old one's place.
    httplib::Client again("127.0.0.1", server->port());
    // The family is at its ceiling, yet this alias already holds a place. With wait=0 and nothing
    // queued, the poll returns at once, with 204 for no message.
    const auto renewed = again.Get("/push/channel?alias=device-0&wait=0&access_token=token-devices");
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->status, 204);

    // The polls asked for 30 seconds; stopping the server first lets the threads finish, so the
    // joins return soon.
    server->stop();
    for (auto& device : devices)
        device.join();
}

// Adds uploads from two senders: upload goes through the fixture's client, strangerUpload through
// a raw connection bound to a second loopback address, which lets one test tell apart what the
// server keeps for each of them.
class UploadShelfTest : public HostileRequestsTest {
protected:
    httplib::Result upload(const std::string& bytes)
    {
        const std::string time = "1700000000000";
        const std::string token = vq::server::SharedSettings::imageUploadToken().value_or("");
        const httplib::Headers headers{{"time", time}, {"key", platform::crypto::md5Hex(token + time, platform::crypto::HexCase::Upper)}};
        return client->Post("/upload", headers, bytes, "image/jpeg");
    }

    // The same upload from another address, as from another machine: the reply's JSON body.
    Json strangerUpload(const std::string& bytes)
    {
        const std::string time = "1700000000000";
        const std::string token = vq::server::SharedSettings::imageUploadToken().value_or("");
        vqtest::SourcedConnection stranger("127.0.0.2", server->port());
        // The request is written by hand, so Content-Length must equal the bytes that follow the
        // blank line. Connection: close asks the server to end the connection after its reply,
        // which marks where the reply stops.
        stranger.send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: image/jpeg\r\ntime: " + time + "\r\nkey: "
            + platform::crypto::md5Hex(token + time, platform::crypto::HexCase::Upper) + "\r\nContent-Length: "
            + std::to_string(bytes.size()) + "\r\nConnection: close\r\n\r\n" + bytes);
        const auto reply = stranger.receive(vqtest::kHangGuard);
        const auto body = reply.find("\r\n\r\n");
        // The JSON starts 4 bytes on, behind the blank line that ends the headers; a reply without
        // that mark gives a null Json.
        return body == std::string::npos ? Json() : platform::json::parseOrdered(reply.substr(body + 4)).value_or(Json());
    }

    // A real JPEG grown by comment segments to about `bytes`, different for every `n`.
    static std::string paddedJpeg(std::size_t bytes, int n)
    {
        const auto encoded = platform::Image::solid(platform::Color::rgb(0.2, 0.4, n / 255.0), {40, 30})->jpegData(0.7);
        std::string jpeg(encoded.begin(), encoded.end());
        std::string comments;
        // A target of 0 skips the loop and returns the small picture itself. Otherwise segments of
        // 65537 bytes, 4 of them header, are added until the target is reached.
        while (jpeg.size() + comments.size() < bytes) {
            const std::size_t length = 65535;
            comments += std::string{'\xFF', '\xFE', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
            comments += std::string(length - 2, static_cast<char>('a' + n % 26));
        }
        jpeg.insert(2, comments);
        return jpeg;
    }
};

TEST_F(UploadShelfTest, OnlyJpegPicturesOfBoundedSizeAreKept)
{
    const std::string jpeg = paddedJpeg(0, 1);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases go from no JPEG at all to ones that merely begin and end like one. In the
    // eight-byte case the segment claims 7F FF, 32767 bytes, where just a few follow, so a check
    // of the first and last markers alone would accept it.
    const std::vector<Case> refused{
        {"text", "this is no picture"},
        {"a PNG", [] {
             const auto png = platform::Image::solid(platform::Color::rgb(1, 0, 0), {4, 4})->pngData();
             return std::string(png.begin(), png.end());
         }()},
        {"the JPEG start and end markers only", std::string("\xFF\xD8\xFF\xD9", 4)},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2)},
        {"a JPEG whose segment runs past the end", std::string("\xFF\xD8\xFF\xE0\x7F\xFF\xFF\xD9", 8)},
        {"zeros behind a JPEG start", std::string("\xFF\xD8", 2) + std::string(1000, '\0') + std::string("\xFF\xD9", 2)},
        {"a JPEG over the size limit", paddedJpeg(9 * 1024 * 1024, 2)},
    };
    for (const auto& c : refused) {
        const auto reply = bodyOf(upload(c.bytes));
        EXPECT_EQ(reply["ret"], false) << c.name;
        // Pictures are kept under the MD5 of their bytes, so the test works out the id itself;
        // asking for it shows that the refused bytes were not stored all the same.
        EXPECT_FALSE(client->Get("/zimg/" + platform::crypto::md5Hex(c.bytes))->status == 200) << c.name;
    }
    const auto kept = bodyOf(upload(jpeg));
    ASSERT_EQ(kept["ret"], true);
    const auto fetched = client->Get("/zimg/" + kept["info"]["md5"].get<std::string>());
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->body, jpeg);
}

TEST_F(UploadShelfTest, AnUploaderPastItsShareLetsItsOwnOldestGoAndNobodyElses)
{
    // Uploaded before the others, this is the oldest of the test's pictures. A rule that dropped
    // the oldest of all uploads would take it first, so its survival shows that shares are counted
    // by address.
    const std::string familys = paddedJpeg(300 * 1024, 200);
    const auto kept = bodyOf(upload(familys));
    ASSERT_EQ(kept["ret"], true);
    const std::string familysId = kept["info"]["md5"].get<std::string>();

    // A stranger at another address sends 16 pictures of 4.5 MB: every one is taken, and the
    // stranger's own oldest go to keep within its 48 MB.
    std::vector<std::string> strangers;
    for (int n = 0; n < 16; ++n) {
        const auto reply = strangerUpload(paddedJpeg(4 * 1024 * 1024 + 512 * 1024, n));
        ASSERT_EQ(reply.value("ret", false), true) << n << " " << reply.dump();
        strangers.push_back(reply["info"]["md5"].get<std::string>());
    }

    const auto fetched = client->Get("/zimg/" + familysId);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200) << "the family's picture stays";
    // Ten pictures make 45 MB and eleven 49.5 MB, so of the 16 the first 6, numbers 0 to 5, are
    // gone and 6 to 15 remain.
    for (std::size_t n = 0; n < strangers.size(); ++n)
        EXPECT_EQ(client->Get("/zimg/" + strangers[n])->status, n < 6 ? 404 : 200) << "48 MB is the newest ten of 4.5 MB: " << n;
    EXPECT_EQ(bodyOf(upload(paddedJpeg(300 * 1024, 201)))["ret"], true) << "the family's own share is untouched";
}

}
