// Grants as someone guessing or tampering with a picture's address may write them: each is
// refused as a missing grant is, and the server answers the next request as before.
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vq::server::Json;

namespace {

constexpr const char* kToken = "token-grant-faults";

class PictureGrantFaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        server->accessTokens().add(kToken, {{"10001", "王芳", ""}, {"20001", "李小明", ""}});
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // The cover id the camera list hands this session for cam-1.
    std::string coverOfCam1()
    {
        const auto reply = client->Get(httplib::append_query_params("/vq/video_monitors",
            {{"access_token", kToken}, {"user_id", "20001"}, {"student_id", "20001"}}));
        if (!reply)
            return {};
        for (const auto& camera : platform::json::parseOrdered(reply->body).value_or(Json()).value("data", Json::array()))
            if (camera.value("_id", "") == "cam-1")
                return camera.value("cover", "");
        return {};
    }

    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(PictureGrantFaultsTest, TamperedGrantsAreRefusedLikeMissingOnes)
{
    const auto cover = coverOfCam1();
    ASSERT_EQ(cover.rfind("camera-cover-cam-1.", 0), 0u) << cover;
    const std::string grant = cover.substr(cover.find('.') + 1);
    std::string upper = grant;
    for (auto& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<std::string> refused{
        "/zimg/camera-cover-cam-1." + grant.substr(1),
        "/zimg/camera-cover-cam-1." + grant + "0",
        "/zimg/camera-cover-cam-1." + (upper == grant ? grant.substr(1) + "G" : upper),
        "/zimg/camera-cover-cam-1.",
        "/zimg/camera-cover-cam-1.." + grant,
        "/zimg/camera-cover-cam-1?grant=" + grant,
        "/attendance_photos/in-02a.jpg?grant=" + grant,
        "/attendance_photos/in-02a.jpg?grant=" + std::string(64 * 1024, 'a'),
        "/attendance_photos/in-02a.jpg?grant=..%2F..%2Fetc%2Fpasswd",
        "/attendance_photos/in-02a.jpg?grant=%00" + grant,
        "/attendance_photos/in-02a.jpg?grant=&grant=",
    };
    for (const auto& path : refused) {
        const auto answer = client->Get(path);
        ASSERT_TRUE(answer) << path.substr(0, 120);
        EXPECT_NE(answer->status, 200) << path.substr(0, 120);
        EXPECT_NE(answer->get_header_value("Content-Type"), "image/jpeg") << path.substr(0, 120);
    }
    const auto own = client->Get("/zimg/" + cover + "?w=164&h=122&p=1");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200) << "the server still answers the address it handed out";
}

}
