/*
 * Checks the record that goes with a published photo, from the picked picture to the JSON it is
 * stored or sent as. One table feeds photos through pickedPhotoRecord and compares the texts with
 * the reduced picture and its JPEG; a second maps stored JSON to a record and writes it back. A
 * last test covers the hand-in's own record type.
 */
#include "classcircle/PickedPhotoRecord.h"
#include "classcircle/familyactive/FamilyActivePublishInterface.h"
#include "platform/graphics/Color.h"
#include "platform/json/JsonMapper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The fixed moment of the tap, 08:00:00 UTC on its day. It supplies the name a photo lacks and,
// for a photo without an asset, the time as 1765612800000 milliseconds.
const platform::Date kTap{1765612800};

struct PhotoCase {
    const char* what;
    platform::Size picture;
    std::optional<platform::PhotoAsset> asset;
    const char* name;
    const char* datetime;
    std::optional<std::string> gpsLatitude;
    std::optional<std::string> gpsLongitude;
    const char* imageWidth;
    const char* imageLength;
};

const platform::PhotoAsset kFarAway{"a1", "IMG_0001.JPG", platform::Date{1700000000}, platform::PhotoLocation{31.2304, 121.4737}};
// The half second must survive: 1700000001.5 becomes 1700000001500 in milliseconds.
const platform::PhotoAsset kNowhere{"a2", "IMG_0002.JPG", platform::Date{1700000001.5}, std::nullopt};
// The double nearest to -1.005 lies slightly closer to zero, so rounding to two decimals gives
// -1.00 and not -1.01.
const platform::PhotoAsset kNameless{"a3", "", platform::Date{1700000002}, platform::PhotoLocation{-1.005, 2}};

const PhotoCase kCases[] = {
    {"a taken photo: the tap's name and time, no place", {1280, 960}, std::nullopt,
        "2025-12-13 08:00:00 +0000", "1765612800000", std::nullopt, std::nullopt, "665", "505"},
    {"an album photo with a place", {960, 1280}, kFarAway,
        "IMG_0001.JPG", "1700000000000", "31.23", "121.47", "505", "665"},
    {"an album photo without a place", {20, 10}, kNowhere,
        "IMG_0002.JPG", "1700000001500", "0.00", "0.00", "20", "10"},
    {"an album file without a name: the tap's name, the photo's time", {640, 640}, kNameless,
        "2025-12-13 08:00:00 +0000", "1700000002000", "-1.00", "2.00", "690", "690"},
};

class PickedPhotoRecordTest : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(PickedPhotoRecordTest, TheRecordSaysWhatThePhotoGivesAndMeasuresThePictureSent)
{
    const auto& c = GetParam();
    const vq::PublishMedia item{platform::Image::solid(platform::Color::rgb(0.2, 0.6, 0.4), c.picture), c.asset};
    const auto picked = vq::pickedPhotoRecord(item, vq::PhotoRecordDefaults::at(kTap));
    const auto& record = picked.record;
    EXPECT_EQ(record.name, c.name);
    EXPECT_EQ(record.datetime, c.datetime);
    EXPECT_EQ(record.gpsLatitude, c.gpsLatitude);
    EXPECT_EQ(record.gpsLongitude, c.gpsLongitude);
    EXPECT_EQ(record.imageWidth, c.imageWidth);
    EXPECT_EQ(record.imageLength, c.imageLength);
    ASSERT_TRUE(picked.reduced);
    // The texts are read back as numbers, which ties them to the real size of the reduced picture
    // and not just to the table.
    EXPECT_EQ(picked.reduced->size().width, std::stod(c.imageWidth));
    EXPECT_EQ(picked.reduced->size().height, std::stod(c.imageLength));
    ASSERT_FALSE(picked.jpeg.empty());
    EXPECT_EQ(record.size, std::to_string(picked.jpeg.size()));
    EXPECT_EQ(picked.jpeg, picked.reduced->jpegData(1.0));
    // Where it goes is the caller's: the outbox's file, the hand-in's upload.
    EXPECT_FALSE(record.imagePath);
    EXPECT_FALSE(record.path);
    EXPECT_FALSE(record.photo);
}

// Test names may hold just letters, digits and underscores, so the row's index is used and not its
// description, which has spaces.
INSTANTIATE_TEST_SUITE_P(Photos, PickedPhotoRecordTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<PhotoCase>& row) { return "case" + std::to_string(row.index); });

// The outbox's rows hold a photo's keys in the order they were written in, the path of its file
// first; a hand-in's body names the photo first. Either order reads back as the same record.
struct StoredCase {
    const char* what;
    const char* json;
};

// The rows differ only in where imagePath stands, before or after the name.
const StoredCase kStored[] = {
    {"an outbox row", R"({"imagePath":"1765612800000/0.png","name":"IMG_0001.JPG","datetime":"1700000000000","imageWidth":"480","imageLength":"640","size":"1024","gpsLatitude":"31.23","gpsLongitude":"121.47"})"},
    {"a hand-in's order", R"({"name":"IMG_0001.JPG","imagePath":"1765612800000/0.png","datetime":"1700000000000","imageWidth":"480","imageLength":"640","size":"1024","gpsLatitude":"31.23","gpsLongitude":"121.47"})"},
};

class StoredPhotoRecordTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredPhotoRecordTest, ReadsBackWhateverTheKeyOrder)
{
    const auto json = platform::json::parse(GetParam().json);
    ASSERT_TRUE(json);
    const auto record = platform::json::mapObject<vq::SendCLassNewsImageModel>(*json);
    EXPECT_EQ(record.imagePath, "1765612800000/0.png");
    EXPECT_EQ(record.name, "IMG_0001.JPG");
    EXPECT_EQ(record.datetime, "1700000000000");
    EXPECT_EQ(record.imageWidth, "480");
    EXPECT_EQ(record.imageLength, "640");
    EXPECT_EQ(record.size, "1024");
    EXPECT_EQ(record.gpsLatitude, "31.23");
    EXPECT_EQ(record.gpsLongitude, "121.47");
    EXPECT_FALSE(record.path);
    const auto written = platform::json::keyValues(record);
    // Compared as whole text: keys come out in one fixed order, so the second row's imagePath
    // moves from second place to first, and the unset path is left out.
    EXPECT_EQ(written.dump(), R"({"imagePath":"1765612800000/0.png","name":"IMG_0001.JPG","datetime":"1700000000000","imageWidth":"480","imageLength":"640","size":"1024","gpsLatitude":"31.23","gpsLongitude":"121.47"})");
}

INSTANTIATE_TEST_SUITE_P(Orders, StoredPhotoRecordTest, ::testing::ValuesIn(kStored),
    [](const ::testing::TestParamInfo<StoredCase>& row) { return "order" + std::to_string(row.index); });

// What a hand-in sends of a photo: the filled texts only, never the picture.
TEST(HandInPhotoRecord, TravelsAsItsFilledTexts)
{
    vq::FamilyActivePublishInterfaceImageModel record;
    record.photo = platform::Image::solid(platform::Color::white(), {4, 4});
    record.path = "d41d8cd98f00b204e9800998ecf8427e";
    record.name = "IMG_0001.JPG";
    // The picture is set yet leaves no trace, and fields without a value are left out rather than
    // written as null.
    EXPECT_EQ(platform::json::keyValues(record).dump(), R"({"path":"d41d8cd98f00b204e9800998ecf8427e","name":"IMG_0001.JPG"})");
}

}
