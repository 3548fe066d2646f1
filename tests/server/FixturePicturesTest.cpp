/*
 * Checks that the pictures named in the server's JSON fixtures can be fetched and decoded, and
 * that thumbnails have the expected size. One test walks the fixture files, gathers picture names
 * into a set, turns each name into a request path and fetches it; the set makes a repeated name
 * cost one request. The other goes straight to fixed paths. Both use a server and client made anew
 * in SetUp, where the reader's token is registered because some paths carry a grant issued to it.
 */
#include "platform/graphics/Image.h"
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <span>

using vq::server::Json;
using vq::server::StandInServer;

namespace {

// Decides by the member's name: anything containing avatar, such as creator_avatar, plus cover,
// names ending in _cover, and images. A name like cover_id matches none of these and is passed
// over.
bool namesPicture(const std::string& key)
{
    return key.find("avatar") != std::string::npos || key == "cover" || key.ends_with("_cover") || key == "images";
}

// Every text a fixture gives as a picture: avatars, covers and photo lists, at any depth.
void collectPictures(const Json& value, const std::string& key, std::set<std::string>& found)
{
    if (value.is_string()) {
        if (namesPicture(key) && !value.get<std::string>().empty())
            found.insert(value.get<std::string>());
    } else if (value.is_array()) {
        // Array items keep the array's own key, so the plain strings in an images list count as
        // pictures; objects inside it go on by their own member names.
        for (const auto& item : value)
            collectPictures(item, key, found);
    } else if (value.is_object()) {
        for (const auto& [member, item] : value.items())
            collectPictures(item, member, found);
    }
}

class FixturePicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<StandInServer>(vqtest::serverFixturesDirectory());
        ASSERT_TRUE(server->start(0));
        server->accessTokens().add(kReader);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // The path to ask for: a full address as it stands, an id on the image server as a small
    // thumbnail (drawing every photo at full size would only make the test slow). Camera covers and
    // attendance photos carry a session's grant, as the camera list and the records hand them out.
    std::string pathOf(const std::string& picture) const
    {
        const std::string base = server->baseUrl();
        auto& grants = server->streamGrants();
        if (picture.rfind(base + "/attendance_photos/", 0) == 0) {
            const auto path = picture.substr(base.size());
            return vq::server::StreamGrants::granted(path, grants.grantFor(kReader, path));
        }
        // The grant is made for the id behind the prefix and joined to the picture with a dot: for
        // camera-cover-7 it is issued for 7 and placed before the query.
        if (picture.rfind(kCoverPrefix, 0) == 0)
            return "/zimg/" + picture + "." + grants.grantFor(kReader, picture.substr(std::strlen(kCoverPrefix))) + "?p=1&w=40&h=40";
        return picture.rfind(base, 0) == 0 ? picture.substr(base.size()) : "/zimg/" + picture + "?p=1&w=40&h=40";
    }

    static constexpr const char* kReader = "token-fixture-pictures";
    static constexpr const char* kCoverPrefix = "camera-cover-";

    std::shared_ptr<const platform::Image> fetch(const std::string& path)
    {
        const auto reply = client->Get(path);
        if (!reply || reply->status != 200)
            return nullptr;
        return platform::Image::decode(std::span(reinterpret_cast<const unsigned char*>(reply->body.data()), reply->body.size()));
    }

    std::unique_ptr<StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

}

TEST_F(FixturePicturesTest, EveryPictureTheFixturesNameIsServed)
{
    std::set<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(vqtest::serverFixturesDirectory())) {
        if (entry.path().extension() != ".json")
            continue;
        const auto fixture = server->fixture(entry.path().stem().string());
        ASSERT_TRUE(fixture) << entry.path();
        collectPictures(*fixture, "", pictures);
    }
    // Without this floor, a renamed member or an empty folder could leave nothing to fetch and the
    // test would pass.
    ASSERT_GT(pictures.size(), 20u);
    for (const auto& picture : pictures)
        EXPECT_TRUE(fetch(pathOf(picture))) << picture << " is named by a fixture but not served as a picture";
}

TEST_F(FixturePicturesTest, AThumbnailIsDrawnAtTheSizeAskedAndUnknownIdsAreMissing)
{
    struct Case {
        const char* path;
        int width;
        int height;
    };
    // Without a size the picture comes as it is, 240 by 240 for the avatar; a size given as a
    // decimal is taken too, and 100000 is held to 1024 on both sides.
    const std::vector<Case> served{
        {"/zimg/avatar-child-20001", 240, 240},
        {"/zimg/avatar-child-20001?p=1&w=70.000000&h=70.000000", 70, 70},
        {"/zimg/6f1ed002ab5595859014ebf0951522d9", 480, 360},
        {"/zimg/6f1ed002ab5595859014ebf0951522d9?p=1&w=120&h=90", 120, 90},
        {"/zimg/cover-3102?w=100000&h=100000", 1024, 1024},
    };
    for (const auto& c : served) {
        SCOPED_TRACE(c.path);
        const auto image = fetch(c.path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
    }
    for (const char* missing : {"/zimg/avatar-nobody", "/zimg/0123456789abcdef0123456789abcdef", "/zimg/cover-0"}) {
        const auto reply = client->Get(missing);
        ASSERT_TRUE(reply) << missing;
        EXPECT_EQ(reply->status, 404) << missing;
    }
}
