/*
 * Checks that image ids from server data cannot lead a request away from the image server. One
 * list of bad ids serves both tests: the first calls the address functions directly and expects an
 * empty address, the second puts the ids into moments, opens the feed and reads the stub's request
 * log.
 */
#include "classcircle/MomentAddresses.h"
#include "core/net/ImageServerAddress.h"
#include "core/net/RequestEnvironment.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Image ids as a hostile or broken server may send them: each would steer a request elsewhere
// if it were joined into the address as it is.
const std::vector<std::string> kSteeringIds{"../vq/common/device", "../../../../etc/passwd", "file:///etc/passwd",
    "http://127.0.0.1:9/x", "javascript:alert(1)", "a/b", "..", "a\\..\\b", std::string("photo\0x", 7), "line\nbreak", "tab\tid",
    "del\x7f", ".", "...", ""};

class ImageAddressFaultTest : public vqtest::FeedScreenTest {};

TEST_F(ImageAddressFaultTest, IdsThatWouldLeaveTheImageServerGiveNoAddress)
{
    const std::string base = vq::RequestEnvironment::zimgDownloadEndpoint().value_or("");
    // Stops early, because with an empty base the expected addresses below would have no server in
    // them.
    ASSERT_FALSE(base.empty());
    // The id with a zero byte is built with its length, 7, since a plain C string would end after
    // "photo".
    for (const auto& id : kSteeringIds) {
        EXPECT_FALSE(vq::isImageServerId(id)) << id;
        EXPECT_EQ(vq::imageDownloadAddress(id), "") << id;
        EXPECT_EQ(vq::fullPhotoAddress(id), "") << id;
        EXPECT_EQ(vq::thumbnailAddress(id, 70), "") << id;
    }
    // Other ids are one path segment, encoded: nothing in them starts a query or a new segment.
    struct EncodedId {
        // The percent sign is encoded too: "%00" becomes "%2500", so decoding once gives back the
        // id and not a zero byte. ".jpg" passes because only ids made wholly of dots are refused.
        std::string id;
        std::string segment;
    };
    for (const auto& row : {EncodedId{"moment-photo-7", "moment-photo-7"}, EncodedId{"%00", "%2500"}, EncodedId{"a b", "a%20b"},
             EncodedId{"x?p=9#y", "x%3Fp%3D9%23y"}, EncodedId{"照片", "%E7%85%A7%E7%89%87"}, EncodedId{"1:2", "1%3A2"}, EncodedId{".jpg", ".jpg"}}) {
        EXPECT_EQ(vq::imageDownloadAddress(row.id, "?p=0"), base + "/" + row.segment + "?p=0") << row.id;
    }
}

TEST_F(ImageAddressFaultTest, TheFeedRequestsNothingOutsideTheImageServerForSteeringIds)
{
    // Each id is used both as avatar and as photo, so both ways of loading an image are covered.
    for (const auto& id : kSteeringIds)
        stub().momentBoard().add(vq::server::Json{{"label_type", "1"}, {"content", "x"}, {"creator_id", "t-301"},
            {"creator_display_name", "张老师"}, {"creator_avatar", id}, {"creator_role", "3"}, {"images", vq::server::Json::array({id})}});
    stub().momentBoard().add(vq::server::Json{{"label_type", "1"}, {"content", "ok"}, {"creator_id", "t-301"},
        {"creator_display_name", "张老师"}, {"creator_role", "3"}, {"images", vq::server::Json::array({"moment-photo-7"})}});
    open();
    // The good photo shows that the feed does load images; without it, an empty log would pass
    // every check below.
    ASSERT_TRUE(loop().runUntil([&] { return !stub().requestLog().entriesFor("/zimg/moment-photo-7").empty(); }))
        << "the good photo is loaded";
    tester->pumpUntilIdle();
    for (const auto& entry : stub().requestLog().entries()) {
        EXPECT_EQ(entry.path.find("/etc/passwd"), std::string::npos) << entry.path;
        EXPECT_NE(entry.path.rfind("/vq/common/device", 0), 0u) << entry.path;
        EXPECT_EQ(entry.path.find(".."), std::string::npos) << entry.path;
        if (entry.path.rfind("/zimg/", 0) == 0) {
            // "/zimg/" has six characters, so the search for a further slash starts at 6.
            EXPECT_EQ(entry.path.find('/', 6), std::string::npos) << "one segment under the image server: " << entry.path;
            // Cuts off the query: in "/zimg/moment-photo-7?p=0" the question mark is at 20, so 14
            // characters are taken.
            const auto segment = entry.path.substr(6, entry.path.find('?') == std::string::npos ? std::string::npos : entry.path.find('?') - 6);
            EXPECT_NE(segment.find_first_not_of('.'), std::string::npos) << "not the image server's root: " << entry.path;
        }
    }
    EXPECT_FALSE(feed->cellList().empty());
}

}
