#include "classcircle/familyactive/UnsentHandIns.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Color.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using vq::UnsentHandIns;

class UnsentHandInsTest : public vqtest::SandboxTest {
protected:
    vq::FamilyActivePublishInterface handIn(const std::string& activity, const std::string& sync = "0")
    {
        vq::FamilyActivePublishInterface interface;
        interface.activity_id = activity;
        interface.sync_to_moment = sync;
        interface.resource_type = "0";
        return interface;
    }

    platform::PhotoAsset albumPhoto()
    {
        platform::PhotoLibrary album(root / "album");
        const auto id = album.save(*platform::Image::solid(platform::Color::hex("#20C040"), {64, 48}));
        EXPECT_TRUE(id.has_value());
        return album.asset(id.value_or("")).value_or(platform::PhotoAsset{});
    }
};

// An album photo is kept by its album and asset, a taken one (only in memory) as a file beside
// the record; the activity and its switch go along, and the record is gone once forgotten.
TEST_F(UnsentHandInsTest, AConfirmedHandInIsKeptWholeUntilForgotten)
{
    const auto asset = albumPhoto();
    const auto taken = platform::Image::solid(platform::Color::hex("#E02030"), {32, 24});
    const auto key = UnsentHandIns::keep(handIn("fa-7", "1"), {{nullptr, asset}, {taken, std::nullopt}}, root / "album");
    ASSERT_TRUE(key.has_value());

    const auto kept = UnsentHandIns::kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].key, *key);
    EXPECT_EQ(kept[0].interface.activity_id, "fa-7");
    EXPECT_EQ(kept[0].interface.sync_to_moment, "1");
    EXPECT_EQ(kept[0].interface.resource_type, "0");
    ASSERT_EQ(kept[0].photos.size(), 2u);
    EXPECT_EQ(kept[0].photos[0].album, root / "album");
    EXPECT_EQ(kept[0].photos[0].id, asset.id);
    // The taken picture reads back from beside the record.
    platform::PhotoLibrary beside(kept[0].photos[1].album);
    const auto stored = beside.asset(kept[0].photos[1].id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(beside.fullImage(*stored));

    UnsentHandIns::forget(*key);
    EXPECT_TRUE(UnsentHandIns::kept().empty());
    EXPECT_FALSE(fs::exists(UnsentHandIns::folder() / *key));
}

TEST_F(UnsentHandInsTest, NothingIsKeptWithoutPhotosOrActivity)
{
    EXPECT_FALSE(UnsentHandIns::keep(handIn("fa-1"), {}, root / "album"));
    EXPECT_FALSE(UnsentHandIns::keep(vq::FamilyActivePublishInterface{}, {{nullptr, albumPhoto()}}, root / "album"));
    EXPECT_TRUE(UnsentHandIns::kept().empty());
}

// A record damaged on disk is dropped (nothing is offered from it) and the good ones still read;
// a key that is not one of ours names nothing to remove.
TEST_F(UnsentHandInsTest, ADamagedRecordIsDroppedAndAForeignKeyRemovesNothing)
{
    const auto good = UnsentHandIns::keep(handIn("fa-2"), {{nullptr, albumPhoto()}}, root / "album");
    ASSERT_TRUE(good.has_value());
    const struct {
        const char* folder;
        const char* record;
    } damaged[] = {
        {"1-1", "not json"},
        {"1-2", R"({"activity_id":"fa-3","photos":[]})"},
        {"1-3", R"({"photos":[{"album":"","id":"a"}]})"},
        {"1-4", R"({"activity_id":"fa-3","photos":[{"album":7,"id":"a"}]})"},
        {"1-5", R"([1,2,3])"},
    };
    for (const auto& row : damaged) {
        fs::create_directories(UnsentHandIns::folder() / row.folder);
        ASSERT_TRUE(platform::files::writeAtomically(UnsentHandIns::folder() / row.folder / "handin.json", row.record));
    }
    const auto kept = UnsentHandIns::kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].key, *good);
    for (const auto& row : damaged)
        EXPECT_FALSE(fs::exists(UnsentHandIns::folder() / row.folder)) << row.folder;

    fs::create_directories(root / "elsewhere");
    for (const char* foreign : {"../../elsewhere", "..", "", "/tmp"})
        UnsentHandIns::forget(foreign);
    EXPECT_TRUE(fs::exists(root / "elsewhere"));
    EXPECT_EQ(UnsentHandIns::kept().size(), 1u);
}

}

namespace {

vq::Homework homework(const std::string& id, std::size_t photos)
{
    vq::Homework made;
    made._id = id;
    made.images = std::vector<std::string>(photos, "img");
    return made;
}

vq::FamilyActiveModel entry(const std::string& activity, std::vector<vq::Homework> homeworks)
{
    vq::FamilyActiveModel made;
    made._id = activity;
    made.homeworks = std::move(homeworks);
    return made;
}

}

// A kept hand-in of two photos for "fa-7" is on the server when the activity's entry holds a
// homework of as many photos that the entry stored before the hand-in lacked; every other way
// it is not, and it is offered again.
TEST(UnsentHandInOnServer, OnlyANewHomeworkOfAsManyPhotosIsTheHandIn)
{
    UnsentHandIns::HandIn kept;
    kept.key = "1700000000000-1";
    kept.interface.activity_id = "fa-7";
    kept.photos = {{"/album", "a"}, {"/album", "b"}};
    const auto before = entry("fa-7", {homework("hw-1", 2)});
    struct Row {
        std::string name;
        vq::FamilyActiveModel server;
        std::optional<vq::FamilyActiveModel> stored;
        bool onServer;
    };
    const std::vector<Row> rows{
        {"a new homework of two photos", entry("fa-7", {homework("hw-2", 2), homework("hw-1", 2)}), before, true},
        {"only the homework seen before", entry("fa-7", {homework("hw-1", 2)}), before, false},
        {"a new homework of another count", entry("fa-7", {homework("hw-2", 3), homework("hw-1", 2)}), before, false},
        {"no entry stored before", entry("fa-7", {homework("hw-2", 2)}), std::nullopt, false},
        {"another activity's entry", entry("fa-8", {homework("hw-2", 2)}), before, false},
        {"a stored entry without homework", entry("fa-7", {homework("hw-2", 2)}), entry("fa-7", {}), true},
        {"no homework on the server", entry("fa-7", {}), before, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UnsentHandIns::isOnServer(kept, row.server, row.stored), row.onServer) << row.name;
}
